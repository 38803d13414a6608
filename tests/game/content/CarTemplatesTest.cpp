/*
 * Checks the player car templates against what the code that drives them relies on: named child
 * parts with the right component, place, direction and starting visibility. A table lists the
 * parts once, and loops apply it to every car. The other tests read the meshes directly, measuring
 * bounds, vertex colours and triangle areas. Most checks look at the templates themselves, without
 * running them; the last test makes copies and runs frames to see the particles behave.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/CarModels.h"
#include "content/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"
#include "engine/render/Billboard.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using engine::BlendMode;
using engine::GameObject;
using Tessel::Vector3G;

namespace {

class CarTemplatesTest : public testing_support::EngineTest {
  protected:
    CarTemplatesTest() { content::registerTemplates(eng()); }

    // Returns the registered template itself and not a copy, so a test that wants to play or show
    // something has to instantiate it first.
    GameObject& car(int index) {
        GameObject* t = eng().findTemplate(content::playerCarTemplateName(index));
        EXPECT_NE(t, nullptr);
        return *t;
    }
    static GameObject* part(const GameObject& car, const char* name) { return car.findChild(name); }
    // Null both when there is no mesh filter and when the filter holds no mesh.
    static const engine::Mesh* meshOf(const GameObject& o) {
        const auto* f = o.getComponent<engine::MeshFilter>();
        return f ? f->mesh.get() : nullptr;
    }
};

// What each named child must hold: the kind of component the feedback code drives and whether
// the template shows it.
enum class CarPartKind { Mesh, Particles, Billboards, Empty };
struct CarPartCase {
    const char* name;
    CarPartKind kind;
    // The state in the template, before any game code has shown or hidden the part.
    bool active;
    // Compared for billboards as well; a part of kind Empty ignores it.
    BlendMode blend;  // for meshes and particles
};

// One row for each part that a car must have. Effects which stream while visible start hidden. The
// nitro burst is active from the start, as it stays silent until it is played.
const CarPartCase kCarParts[] = {
    {content::carpart::kModel, CarPartKind::Mesh, true, BlendMode::Opaque},
    {content::carpart::kWheels[0], CarPartKind::Mesh, true, BlendMode::Opaque},
    {content::carpart::kWheels[1], CarPartKind::Mesh, true, BlendMode::Opaque},
    {content::carpart::kWheels[2], CarPartKind::Mesh, true, BlendMode::Opaque},
    {content::carpart::kWheels[3], CarPartKind::Mesh, true, BlendMode::Opaque},
    {content::carpart::kShadow, CarPartKind::Mesh, true, BlendMode::Alpha},
    {content::carpart::kHornOrigin, CarPartKind::Empty, true, BlendMode::Opaque},
    {content::carpart::kHeadlights, CarPartKind::Billboards, false, BlendMode::Additive},
    {content::carpart::kBrakeLights, CarPartKind::Billboards, true, BlendMode::Additive},
    {content::carpart::kNitroFlames[0], CarPartKind::Particles, false, BlendMode::Additive},
    {content::carpart::kNitroFlames[1], CarPartKind::Particles, false, BlendMode::Additive},
    {content::carpart::kNitroBurst, CarPartKind::Particles, true, BlendMode::Additive},
    {content::carpart::kDrafts[0], CarPartKind::Particles, false, BlendMode::Additive},
    {content::carpart::kDrafts[1], CarPartKind::Particles, false, BlendMode::Additive},
    {content::carpart::kShield, CarPartKind::Mesh, false, BlendMode::Alpha},
    {content::carpart::kBrokenShield, CarPartKind::Mesh, false, BlendMode::Alpha},
    {content::carpart::kMagnetAura, CarPartKind::Mesh, false, BlendMode::Additive},
};

TEST_F(CarTemplatesTest, EveryCarHasEveryNamedPartWithItsComponentAndActivity) {
    for (int i = 0; i < content::kPlayerCarCount; ++i) {
        SCOPED_TRACE(content::playerCarTemplateName(i));
        const GameObject& c = car(i);
        for (const CarPartCase& pc : kCarParts) {
            SCOPED_TRACE(pc.name);
            GameObject* p = part(c, pc.name);
            ASSERT_NE(p, nullptr);
            // The part must sit directly under the car's root, not deeper in the tree, so its
            // local position is its place on the car.
            EXPECT_EQ(p->parent(), &c);
            EXPECT_EQ(p->activeSelf(), pc.active);
            switch (pc.kind) {
                case CarPartKind::Mesh: {
                    const auto* r = p->getComponent<engine::MeshRenderer>();
                    ASSERT_NE(r, nullptr);
                    ASSERT_NE(meshOf(*p), nullptr);
                    // A mesh without triangles would draw nothing yet still pass the null check
                    // above.
                    EXPECT_GT(meshOf(*p)->triangleCount(), 0u);
                    EXPECT_EQ(r->blend, pc.blend);
                    break;
                }
                case CarPartKind::Particles: {
                    const auto* ps = p->getComponent<engine::ParticleSystem>();
                    ASSERT_NE(ps, nullptr);
                    EXPECT_EQ(ps->blend, pc.blend);
                    // A lifetime of 0 would end each particle as soon as it was born.
                    EXPECT_GT(ps->startLifetime, 0);
                    break;
                }
                case CarPartKind::Billboards: {
                    std::vector<engine::Billboard*> lights;
                    // Inactive children are asked for too, because the headlights are hidden in
                    // the template and would otherwise yield no lamps.
                    p->getComponentsInChildren(lights, true);
                    ASSERT_GE(lights.size(), 2u);
                    for (const engine::Billboard* b : lights)
                        EXPECT_EQ(b->blend, pc.blend);
                    break;
                }
                case CarPartKind::Empty:
                    // This part only marks a place and a direction, so it must carry nothing that
                    // draws or acts.
                    EXPECT_EQ(p->componentCount(), 0u);
                    break;
            }
        }
        // The root keeps its physics shape.
        const auto* box = c.getComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->size(), content::kPlayerCarSize);
        const auto* body = c.getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        // A car made for a run after the start freeze must not sink or tip over when hit.
        EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezePositionY |
                                           engine::RigidbodyConstraints::FreezeRotation);
        // The animation sits on the model child, so it can move the visible body without moving
        // the root and its collider.
        EXPECT_NE(part(c, content::carpart::kModel)->getComponent<engine::Animation>(), nullptr);
    }
}

TEST_F(CarTemplatesTest, WheelsSpinInPlaceAtTheirAxlesOnTheGround) {
    // Front-left, front-right, rear-left, rear-right: the side of x and of z each must have.
    const float sideX[4] = {-1, 1, -1, 1}, sideZ[4] = {1, 1, -1, -1};
    for (int i = 0; i < content::kPlayerCarCount; ++i) {
        SCOPED_TRACE(content::playerCarTemplateName(i));
        const float radius = content::playerCarWheelRadius(i);
        EXPECT_GT(radius, 0.25f);
        EXPECT_LT(radius, 0.5f);
        for (int w = 0; w < 4; ++w) {
            SCOPED_TRACE(content::carpart::kWheels[w]);
            const GameObject& wheel = *part(car(i), content::carpart::kWheels[w]);
            // These bounds are in the mesh's own space, so the centre check concerns the wheel's
            // pivot and not its place on the car.
            const Tessel::BoundsG& b = meshOf(wheel)->bounds();
            // Centred on its object: a turn about local x leaves the wheel where it is.
            EXPECT_NEAR(b.center.magnitude(), 0, 1e-3f);
            // Extents are half sizes, so a wheel that turns about x has its radius in both y and
            // z.
            EXPECT_NEAR(b.extents.y, radius, 0.02f);
            EXPECT_NEAR(b.extents.z, radius, 0.02f);
            // The half width must be below the radius: the axle runs along x, and a wheel modelled
            // about another axis would fail here.
            EXPECT_LT(b.extents.x, radius);
            const Vector3G at = wheel.transform().localPosition();
            EXPECT_NEAR(at.y, radius, 1e-4f);  // touching the road
            // Multiplying by the expected sign lets one check serve both sides. A left wheel at x
            // = -0.8 gives 0.8 and passes; the same wheel on the right gives -0.8 and fails.
            EXPECT_GT(at.x * sideX[w], 0.5f);
            EXPECT_GT(at.z * sideZ[w], 0.8f);
            // Inside the car's box.
            EXPECT_LE(std::fabs(at.x) + b.extents.x, content::kPlayerCarSize.x / 2 + 1e-3f);
        }
    }
}

TEST_F(CarTemplatesTest, TheNineCarsDifferInPaintAndInShape) {
    // Equal paints collapse into one entry, so the set is as large as the number of cars only if
    // no two share a colour.
    std::set<std::tuple<float, float, float>> paints;
    std::vector<const engine::Mesh*> bodies;
    for (int i = 0; i < content::kPlayerCarCount; ++i) {
        SCOPED_TRACE(content::playerCarTemplateName(i));
        const engine::Color paint = content::playerCarPaint(i);
        paints.insert({paint.r, paint.g, paint.b});
        const engine::Mesh* body = meshOf(*part(car(i), content::carpart::kModel));
        ASSERT_NE(body, nullptr);
        // The paint is the body's colour (not a tint over it) and covers the most of it.
        std::map<std::tuple<float, float, float>, float> areas;
        // The index list holds three entries per triangle, hence the step of 3.
        for (size_t t = 0; t < body->triangles.size(); t += 3) {
            const Vector3G& a = body->vertices[body->triangles[t]];
            const Vector3G& b = body->vertices[body->triangles[t + 1]];
            const Vector3G& c = body->vertices[body->triangles[t + 2]];
            // The first corner's colour stands for the whole triangle, which is right as long as
            // each face has one flat colour.
            const engine::Color& col = body->colors[body->triangles[t]];
            // The cross product of two edges is twice the triangle's area: legs of 2 and 1 at a
            // right angle give a length of 2 and so an area of 1. Summing areas, not counting
            // triangles, keeps small detailed parts from outweighing big panels.
            areas[{col.r, col.g, col.b}] += Vector3G::cross(b - a, c - a).magnitude() / 2;
        }
        const auto largest = std::max_element(areas.begin(), areas.end(),
                                              [](auto& x, auto& y) { return x.second < y.second; });
        // The colours are compared exactly, so the paint must reach the vertices unchanged,
        // without shading or rounding.
        EXPECT_EQ(largest->first, std::make_tuple(paint.r, paint.g, paint.b));
        bodies.push_back(body);
    }
    EXPECT_EQ(paints.size(), static_cast<size_t>(content::kPlayerCarCount));
    for (size_t a = 0; a < bodies.size(); ++a) {
        // Starting at a + 1 takes each pair once and never sets a car against itself; nine cars
        // make 36 pairs.
        for (size_t b = a + 1; b < bodies.size(); ++b) {
            SCOPED_TRACE(std::to_string(a) + " vs " + std::to_string(b));
            // Compares the vertex lists, so a body that is merely repainted does not count as a
            // different car.
            EXPECT_NE(bodies[a]->vertices, bodies[b]->vertices);
        }
    }
}

TEST_F(CarTemplatesTest, BodiesFitTheColliderAndShowDarkWindowsAndLightBumpers) {
    // A weighted brightness in which green counts most and blue least: white gives 1, pure red
    // only 0.3.
    auto luminance = [](const engine::Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    for (int i = 0; i < content::kPlayerCarCount; ++i) {
        SCOPED_TRACE(content::playerCarTemplateName(i));
        const engine::Mesh& body = *meshOf(*part(car(i), content::carpart::kModel));
        const Tessel::BoundsG& b = body.bounds();
        const Vector3G half = content::kPlayerCarSize * 0.5f;
        // A few centimetres of bumper may stand proud of the box; no more.
        EXPECT_LE(b.max().x, half.x + 0.05f);
        EXPECT_GE(b.min().x, -half.x - 0.05f);
        EXPECT_LE(b.max().z, half.z + 0.05f);
        EXPECT_GE(b.min().z, -half.z - 0.05f);
        // Height is measured from the ground and not from the middle: the body starts at y = 0 or
        // above and ends at the full height of the box, while x and z are centred on the root.
        EXPECT_LE(b.max().y, content::kPlayerCarSize.y + 1e-3f);
        EXPECT_GE(b.min().y, 0);
        // Keeps the body from being much shorter than the box, which would make the car collide
        // with things it does not seem to touch.
        EXPECT_GT(b.size().z, content::kPlayerCarSize.z * 0.85f);
        // Each starts at the opposite end of the scale, so the first colour read can replace it.
        float darkest = 1, lightest = 0;
        for (const engine::Color& c : body.colors) {
            darkest = std::min(darkest, luminance(c));
            lightest = std::max(lightest, luminance(c));
        }
        // One very dark and one very light colour must occur somewhere in the body; the check does
        // not look at where they are.
        EXPECT_LT(darkest, 0.15f);
        EXPECT_GT(lightest, 0.8f);
    }
}

TEST_F(CarTemplatesTest, LightsShadowAndHornSitWhereTheFeedbackExpectsThem) {
    const Vector3G half = content::kPlayerCarSize * 0.5f;
    for (int i = 0; i < content::kPlayerCarCount; ++i) {
        SCOPED_TRACE(content::playerCarTemplateName(i));
        const GameObject& c = car(i);
        const GameObject& horn = *part(c, content::carpart::kHornOrigin);
        // The horn's origin lies on the front face of the box, in the middle, and points ahead.
        EXPECT_NEAR(horn.transform().localPosition().z, half.z, 1e-4f);
        EXPECT_NEAR(horn.transform().localPosition().x, 0, 1e-4f);
        EXPECT_TRUE(Vector3G::approximately(horn.transform().forward(), Vector3G::forward));

        const GameObject& headlights = *part(c, content::carpart::kHeadlights);
        EXPECT_EQ(headlights.tag(), content::carpart::kHeadlightsTag);
        std::vector<engine::Billboard*> lamps;
        headlights.getComponentsInChildren(lamps, true);
        // World positions can be compared with the half length only because the template's root
        // stands unturned at the origin.
        for (const engine::Billboard* b : lamps)
            EXPECT_GT(b->transform().position().z, half.z - 0.5f);
        std::vector<engine::Billboard*> brakes;
        part(c, content::carpart::kBrakeLights)->getComponentsInChildren(brakes, true);
        for (const engine::Billboard* b : brakes) {
            EXPECT_LT(b->transform().position().z, -half.z + 0.5f);
            // Red must be more than twice the stronger of the other two, so white or orange-yellow
            // lamps fail.
            EXPECT_GT(b->color.r, 2 * std::max(b->color.g, b->color.b));
        }

        const GameObject& shadow = *part(c, content::carpart::kShadow);
        const auto& r = *shadow.getComponent<engine::MeshRenderer>();
        EXPECT_TRUE(r.unlit);
        // The overall strength of the shadow, separate from the fade in the mesh's vertex colours
        // checked below.
        EXPECT_NEAR(r.color.a, 0.5f, 0.15f);
        // Slightly above the road: at exactly the same height the two surfaces would flicker
        // against each other.
        EXPECT_GT(shadow.transform().localPosition().y, 0);
        EXPECT_LT(shadow.transform().localPosition().y, 0.1f);
        const Tessel::BoundsG& sb = meshOf(shadow)->bounds();
        // The shadow is larger than the car in both directions, so its soft rim shows around the
        // body instead of being hidden under it.
        EXPECT_GT(sb.size().x, content::kPlayerCarSize.x);
        EXPECT_GT(sb.size().z, content::kPlayerCarSize.z);
        EXPECT_NEAR(sb.size().y, 0, 1e-4f);
        // Soft edge: the rim fades out.
        float lowest = 1, highest = 0;
        for (const engine::Color& col : meshOf(shadow)->colors) {
            lowest = std::min(lowest, col.a);
            highest = std::max(highest, col.a);
        }
        // Exactly 0 somewhere and exactly 1 somewhere else: the alpha has to run over the whole
        // range, or the shadow would show a hard edge or a pale core.
        EXPECT_EQ(lowest, 0);
        EXPECT_EQ(highest, 1);
    }
}

TEST_F(CarTemplatesTest, FlamesAndStreaksBlowBackwardsFromTheRear) {
    for (int i = 0; i < content::kPlayerCarCount; ++i) {
        SCOPED_TRACE(content::playerCarTemplateName(i));
        const GameObject& c = car(i);
        for (const char* name :
             {content::carpart::kNitroFlames[0], content::carpart::kNitroFlames[1],
              content::carpart::kDrafts[0], content::carpart::kDrafts[1]}) {
            SCOPED_TRACE(name);
            const GameObject& o = *part(c, name);
            // The direction of the object is what is tested here; backwards for the car is -z.
            EXPECT_TRUE(Vector3G::approximately(o.transform().forward(), Vector3G::back, 1e-4f));
            const auto& ps = *o.getComponent<engine::ParticleSystem>();
            // A looping system with a steady rate streams for as long as it is visible, so showing
            // and hiding the object is enough to control it.
            EXPECT_TRUE(ps.loop);
            EXPECT_GT(ps.rateOverTime, 0);
        }
        for (int s = 0; s < 2; ++s) {
            const GameObject& flame = *part(c, content::carpart::kNitroFlames[s]);
            // Half the length is the rear face of the box, so 0.45 puts the flame in the last
            // twentieth of the car or behind it.
            EXPECT_LT(flame.transform().localPosition().z, -content::kPlayerCarSize.z * 0.45f);
            // Two truth values are compared: the first of the pair must lie on the left, the
            // second must not.
            EXPECT_EQ(flame.transform().localPosition().x < 0, s == 0);
            const GameObject& draft = *part(c, content::carpart::kDrafts[s]);
            // Beyond half the width, so the streaks run beside the body and not through it.
            EXPECT_GT(std::fabs(draft.transform().localPosition().x),
                      content::kPlayerCarSize.x * 0.5f);
            EXPECT_EQ(draft.transform().localPosition().x < 0, s == 0);
        }
        const auto& burst =
            *part(c, content::carpart::kNitroBurst)->getComponent<engine::ParticleSystem>();
        // Unlike the flames, the burst neither loops nor starts by itself, so it can stay active
        // and wait to be played.
        EXPECT_FALSE(burst.loop);
        EXPECT_FALSE(burst.playOnAwake);
    }
}

// Copies of the effect objects behave as their names promise once the engine runs them.
TEST_F(CarTemplatesTest, TheBurstFiresOnceWhenPlayedAndAShownFlameStreams) {
    // A copy is run, so the registered template keeps its state.
    GameObject& burstCopy = eng().instantiate(*part(car(0), content::carpart::kNitroBurst));
    auto& burst = *burstCopy.getComponent<engine::ParticleSystem>();
    frame(3);
    EXPECT_EQ(burst.particleCount(), 0u);  // waits for the event
    burst.Play();
    frame();
    const size_t fired = burst.particleCount();
    // The particles come out together in the first frame after the call; a steady rate would
    // release only a few by then.
    EXPECT_GE(fired, 20u);
    frame(5);
    // The count may fall as particles die but must not rise, since a rise would mean that the
    // burst was still emitting.
    EXPECT_LE(burst.particleCount(), fired);  // no second wave

    GameObject& flameCopy = eng().instantiate(*part(car(0), content::carpart::kNitroFlames[0]));
    auto& flame = *flameCopy.getComponent<engine::ParticleSystem>();
    // The copy takes over the template's hidden state, so these frames must produce nothing.
    frame(3);
    EXPECT_EQ(flame.particleCount(), 0u);  // hidden
    // Showing the object is all it takes: the flame starts to stream without a call to Play.
    flameCopy.setActive(true);
    frame(6);
    EXPECT_GT(flame.particleCount(), 0u);
}

}  // namespace
