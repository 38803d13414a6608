// Shared pieces of the physics tests: a fixture that builds bodies and colliders in one line,
// and a component that writes every physics callback to the journal.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace physics_test {

using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::GameObject;
using engine::Rigidbody;
using Tessel::QuaternionG;
using Tessel::Vector3G;

// The physics step the tests run at.
inline constexpr float kDt = 0.02f;

// Journal lines: "<object>:hit:<other object>", "<object>:enter:<other object>",
// "<object>:exit:<other object>".
class Recorder : public engine::Component {
  public:
    explicit Recorder(testing_support::Journal* j) : journal(j) {}

    void onCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        journal->add(gameObject().name() + ":hit:" + c.gameObject->name());
        if (onHit) onHit(c);
    }
    void onTriggerEnter(Collider& other) override {
        journal->add(gameObject().name() + ":enter:" + other.gameObject().name());
        if (onEnter) onEnter(other);
    }
    void onTriggerExit(Collider& other) override {
        journal->add(gameObject().name() + ":exit:" + other.gameObject().name());
    }

    testing_support::Journal* journal;
    std::vector<Collision> collisions;
    std::function<void(const Collision&)> onHit;
    std::function<void(Collider&)> onEnter;
};

class PhysicsTest : public testing_support::EngineTest {
  protected:
    engine::PhysicsWorld& world() { return eng().physics(); }

    // One physics step, straight through the world (as the engine does at its fixed step).
    void step(int n = 1, float dt = kDt) {
        for (int i = 0; i < n; ++i)
            world().step(dt);
    }

    GameObject& object(const std::string& name, const Vector3G& at = Vector3G::zero,
                       GameObject* parent = nullptr) {
        GameObject& o = make(name, parent);
        o.transform().setPosition(at);
        return o;
    }

    BoxCollider& box(GameObject& o, const Vector3G& size = Vector3G::one, bool trigger = false) {
        auto& b = o.addComponent<BoxCollider>();
        b.setSize(size);
        b.setIsTrigger(trigger);
        return b;
    }

    // A body without gravity: most tests want straight lines.
    Rigidbody& body(GameObject& o, const Vector3G& velocity = Vector3G::zero) {
        auto& r = o.addComponent<Rigidbody>();
        r.setUseGravity(false);
        r.setVelocity(velocity);
        return r;
    }

    Recorder& recorder(GameObject& o) { return o.addComponent<Recorder>(&j); }

    // A static box (no body), optionally a trigger.
    GameObject& staticBox(const std::string& name, const Vector3G& at, const Vector3G& size,
                          bool trigger = false) {
        GameObject& o = object(name, at);
        box(o, size, trigger);
        recorder(o);
        return o;
    }

    // A moving box with a recorder.
    GameObject& movingBox(const std::string& name, const Vector3G& at, const Vector3G& velocity,
                          const Vector3G& size = Vector3G::one) {
        GameObject& o = object(name, at);
        body(o, velocity);
        box(o, size);
        recorder(o);
        return o;
    }
};

inline ::testing::AssertionResult near(const Vector3G& actual, const Vector3G& expected,
                                       float tolerance = 1e-4f) {
    if (Vector3G::approximately(actual, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within "
           << tolerance << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace physics_test
