/*
 * Drives a player car's effects component through the event system and checks what is shown,
 * sounded or moved as a result. The fixture builds the car and hands PlayerEffects its objects
 * before the first frame; a test then runs a frame for the set-up, sends events and reads back
 * active flags, renderers, the component's own flags and two probes. One probe on the car records
 * the sounds asked for, and another on the target vehicles counts lane changes. Horn and flash run
 * over time and share the headlights, so their tests step frames between presses and depend on the
 * elapsed times.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/vehicles/PlayerDynamics.h"
#include "game/vehicles/PlayerEffects.h"
#include "math/QuaternionG.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using game::PlayerEffects;
using Sound = game::PlayerDynamics::PlayerSoundsType;
using Tessel::Vector3G;
namespace Ev = game::GameEvents;

namespace {

// Half the car's length. It sizes the car's collider and places the horn point, and the horn cases
// measure their gaps from it, so the three must stay in step.
constexpr float kEffectsHornZ = 2.2f;  // the front bumper of a 4.4-long car
constexpr float kEffectsTargetHalfLength = 2.25f;
constexpr int kEffectsFramesPerSecond = 60;

// Adding 0.5 before the cast rounds to the nearest frame, so a product that lands just under a
// whole number does not lose one. For example 0.15 s gives 9 frames and 0.3 s gives 18.
int effectsFrames(float seconds) {
    return static_cast<int>(seconds * kEffectsFramesPerSecond + 0.5f);
}

// Has to sit on the car itself, because the sound request is expected there. The list keeps the
// order of arrival, so its size also tells whether a press was ignored.
class EffectsSoundProbe : public engine::Component {
  public:
    std::vector<Sound> sounds;
    static void registerEvents(engine::EventTable& t) {
        t.on(Ev::PlayPlayerSound, &EffectsSoundProbe::OnSound);
    }
    void OnSound(Sound s) { sounds.push_back(s); }
};

// Stands on a target vehicle and counts the horn's requests to change lane. A count rather than a
// flag lets a test tell one request from two.
class EffectsLaneProbe : public engine::Component {
  public:
    int moves = 0;
    static void registerEvents(engine::EventTable& t) {
        t.on(Ev::OnChangeLaneDipper, &EffectsLaneProbe::OnChangeLaneDipper);
    }
    void OnChangeLaneDipper() { ++moves; }
};

// A player car with every effect object the component drives, each one shown so that the set-up
// has something to hide, and a box collider so that the horn ray starts on the car's own front.
class PlayerEffectsTest : public testing_support::EngineTest {
  protected:
    // The objects are assigned after the component is added, and the headlights are created later
    // still, so the component's set-up has to wait for the first frame to find them.
    PlayerEffectsTest() {
        car = &make("Player");
        car->setTag("Player");
        car->setLayer(eng().physics().layers().NameToLayer("Player"));
        auto& box = car->addComponent<engine::BoxCollider>();
        box.setSize({2, 1.4f, 2 * kEffectsHornZ});
        box.setCenter({0, 0.7f, 0});
        sounds = &car->addComponent<EffectsSoundProbe>();
        fx = &car->addComponent<PlayerEffects>();

        fx->shadow = &child("Shadow");
        // Unlike the other effects the shadow starts hidden, so a test can tell that set-up leaves
        // it alone and that the start of the run is what shows it.
        fx->shadow->setActive(false);
        fx->nitroExp = &child("NitroBurst").addComponent<engine::ParticleSystem>();
        fx->shield = &child("Shield");
        fx->brokenShield = &child("BrokenShield");
        fx->MagnetFx = &child("MagnetAura");
        model = &child("Model");
        model->addComponent<engine::MeshRenderer>();
        wheel = &child("Wheel_FL");
        wheel->addComponent<engine::MeshRenderer>();
        fx->blinkingParts = {model, wheel};
        for (const char* name : {"NitroFlame_L", "NitroFlame_R"})
            fx->rearNitro.push_back(&child(name).addComponent<engine::ParticleSystem>());
        for (const char* name : {"Draft_L", "Draft_R"})
            fx->draftEffect.push_back(&child(name).addComponent<engine::ParticleSystem>());
        headlights = &child("Headlights");
        headlights->setTag("TunnelLights");
        // Tagged but not a direct child: not one of the car's headlights.
        make("Glow", model).setTag("TunnelLights");
        // At height 0.6 the horn point lies within the target boxes, which reach from 0 to 1.5, so
        // a level ray meets them.
        child("Smoke_pos").transform().setLocalPosition({0, 0.6f, kEffectsHornZ});
    }

    GameObject& child(const char* name) { return make(name, car); }
    // Reads the object's own active flag. A child that does not exist counts as not shown, so
    // names passed here must match those given in the constructor.
    bool shown(const char* name) const {
        GameObject* o = car->findChild(name);
        return o && o->activeSelf();
    }
    // Blinking is read from the renderer's enabled flag, not from the object's active state. The
    // renderer is not checked for null, so the constructor must have added it.
    bool modelVisible() const { return model->getComponent<engine::MeshRenderer>()->enabled(); }
    bool wheelVisible() const { return wheel->getComponent<engine::MeshRenderer>()->enabled(); }

    // A solid box across the lane at z (its near face), tagged, with a probe for the horn.
    EffectsLaneProbe& vehicle(const std::string& name, const std::string& tag, float nearZ,
                              const char* layer = "Traffic", bool trigger = false) {
        GameObject& v = make(name);
        v.setTag(tag);
        v.setLayer(eng().physics().layers().NameToLayer(layer));
        // The centre lies half a length beyond the wanted near face. With nearZ 20 the centre is
        // at 22.25 and the box spans 20 to 24.5.
        v.transform().setPosition({0, 0, nearZ + kEffectsTargetHalfLength});
        auto& c = v.addComponent<engine::BoxCollider>();
        c.setSize({2, 1.5f, 2 * kEffectsTargetHalfLength});
        c.setCenter({0, 0.75f, 0});
        c.setIsTrigger(trigger);
        return v.addComponent<EffectsLaneProbe>();
    }
    void event(std::string_view name) { engine::send(car, name); }
    void event(std::string_view name, bool arg) { engine::send(car, name, arg); }

    GameObject* car = nullptr;
    GameObject* model = nullptr;
    GameObject* wheel = nullptr;
    GameObject* headlights = nullptr;
    EffectsSoundProbe* sounds = nullptr;
    PlayerEffects* fx = nullptr;
};

// Nothing but the first frame has run here, so the result is the set-up's own work. The single
// collected light shows that the tagged object under the model was passed over.
TEST_F(PlayerEffectsTest, SetUpHidesEveryEffectAndCollectsTheDirectHeadlights) {
    frame();
    for (const char* name : {"NitroFlame_L", "NitroFlame_R", "Draft_L", "Draft_R", "MagnetAura",
                             "Shield", "BrokenShield", "Headlights"}) {
        EXPECT_FALSE(shown(name)) << name;
    }
    ASSERT_EQ(fx->tunnelLights.size(), 1u);
    EXPECT_EQ(fx->tunnelLights[0].get(), headlights);
    EXPECT_FALSE(fx->lightsActive);
    EXPECT_FALSE(shown("Shadow"));  // until the run starts
}

// One on/off event and the objects it governs. Those in hiddenByTrue work in reverse: true hides
// them and false shows them.
struct EffectSwitchCase {
    const char* name;
    std::string_view event;
    std::vector<const char*> shownByTrue;
    std::vector<const char*> hiddenByTrue;
};

class EffectSwitches : public PlayerEffectsTest,
                       public ::testing::WithParamInterface<EffectSwitchCase> {};

TEST_P(EffectSwitches, TrueAndFalseSwitchTheirObjectsOnlyAndTheOthersStayHidden) {
    const EffectSwitchCase& c = GetParam();
    frame();
    const std::vector<const char*> all = {"NitroFlame_L", "NitroFlame_R", "Draft_L",     "Draft_R",
                                          "MagnetAura",   "Shield",       "BrokenShield"};
    auto involved = [&](const char* n) {
        for (const auto* list : {&c.shownByTrue, &c.hiddenByTrue}) {
            for (const char* m : *list) {
                // Compared as strings because comparing two char pointers would compare addresses,
                // not names.
                if (std::string(m) == n) return true;
            }
        }
        return false;
    };
    // True comes first so that false has something to switch off. After both steps the effects
    // outside the case must still be hidden, which catches an event wired to the wrong object.
    for (bool value : {true, false}) {
        event(c.event, value);
        for (const char* n : c.shownByTrue)
            EXPECT_EQ(shown(n), value) << n << " after " << value;
        for (const char* n : c.hiddenByTrue)
            EXPECT_EQ(shown(n), !value) << n << " after " << value;
        for (const char* n : all) {
            if (!involved(n)) {
                EXPECT_FALSE(shown(n)) << n << " after " << value;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    PlayerEffects, EffectSwitches,
    ::testing::Values(
        EffectSwitchCase{"Nitro", Ev::ActivateNitroFx, {"NitroFlame_L", "NitroFlame_R"}, {}},
        EffectSwitchCase{"Draft", Ev::ActivateDraftFx, {"Draft_L", "Draft_R"}, {}},
        EffectSwitchCase{"Magnet", Ev::ActivateMagnetFx, {"MagnetAura"}, {}},
        // Turning the shield off shows it broken.
        EffectSwitchCase{"Shield", Ev::ActivateShieldFx, {"Shield"}, {"BrokenShield"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerEffectsTest, TheNitroBurstPlaysWhenNitroStartsAndAfterACarChange) {
    frame();
    auto* burst = fx->nitroExp.get();
    event(Ev::OnNitroActive, false);
    EXPECT_FALSE(burst->isPlaying());
    event(Ev::OnNitroActive, true);
    EXPECT_TRUE(burst->isPlaying());
    // Stopped and emptied so that the last check can pass only if the car change starts the burst
    // again.
    burst->Stop();
    burst->Clear();
    event(Ev::OnChangePlayerEffect);
    EXPECT_TRUE(burst->isPlaying());
}

TEST_F(PlayerEffectsTest, TheShadowShowsWhenTheRunStarts) {
    GameObject& root = make("LevelRoot");
    // The start event is broadcast from the level root, so the car has to be below it to hear it.
    car->setParent(&root);
    frame();
    engine::broadcast(&root, Ev::OnStartGame);
    EXPECT_TRUE(shown("Shadow"));
}

// The event's argument means "force visible", not "on": false flips the current state, true shows
// the car whatever the state was. blinkingActive is true while the parts are hidden.
TEST_F(PlayerEffectsTest, BlinkTogglesTheCarAndForceVisibleAlwaysShowsIt) {
    fx->blinkingParts.push_back(nullptr);  // a part that is gone is skipped
    frame();
    event(Ev::ActivateBlink, false);
    EXPECT_FALSE(modelVisible());
    EXPECT_FALSE(wheelVisible());
    EXPECT_TRUE(fx->blinkingActive);
    event(Ev::ActivateBlink, false);
    EXPECT_TRUE(modelVisible());
    EXPECT_TRUE(wheelVisible());
    EXPECT_FALSE(fx->blinkingActive);

    // Hides the car first, so the forced call has something to undo. The second forced call then
    // shows that true does not toggle.
    event(Ev::ActivateBlink, false);
    event(Ev::ActivateBlink, true);
    EXPECT_TRUE(modelVisible());
    EXPECT_FALSE(fx->blinkingActive);
    event(Ev::ActivateBlink, true);
    EXPECT_TRUE(modelVisible());
    EXPECT_TRUE(wheelVisible());
}

TEST_F(PlayerEffectsTest, HeadlightsHiddenWhileMeantToBeOnAreShownAgain) {
    frame();
    fx->OnActivateLights(true);
    // Hides the lights behind the component's back. The next frame must restore them while they
    // are meant to be on, and after they are switched off a frame must leave them hidden.
    headlights->setActive(false);
    frame();
    EXPECT_TRUE(headlights->activeSelf());
    fx->OnActivateLights(false);
    EXPECT_FALSE(headlights->activeSelf());
    frame();
    EXPECT_FALSE(headlights->activeSelf());
}

// ---- horn -----------------------------------------------------------------------------------

enum class HornBlocker { None, Police, Pickup, IgnoreRaycast };

// One obstacle layout for the horn ray. The gaps of 69 and 71 place the limit of its reach between
// those two distances, measured from the horn and not from the car's centre.
struct HornCase {
    const char* name;
    float gap;  // from the horn to the vehicle's near face
    HornBlocker blocker;
    bool reached;
};

class HornRay : public PlayerEffectsTest, public ::testing::WithParamInterface<HornCase> {};

TEST_P(HornRay, OnlyATrafficVehicleFirstOnTheRayWithinReachIsMoved) {
    const HornCase& c = GetParam();
    EffectsLaneProbe& traffic = vehicle("Truck", "Traffic", kEffectsHornZ + c.gap);
    EffectsLaneProbe* blocker = nullptr;
    // Halfway leaves room for the whole blocker. With a gap of 30 it spans 17.2 to 21.7, well
    // short of the truck's face at 32.2.
    const float blockerZ = kEffectsHornZ + c.gap / 2;
    // The name the log should hold for the first thing hit. It stays empty when the ray should hit
    // nothing, and then the name check is skipped.
    std::string firstHit = c.reached ? "Truck" : "";
    switch (c.blocker) {
        case HornBlocker::None:
            break;
        case HornBlocker::Police:
            // This one shares the truck's layer and differs in its tag, so the case shows that the
            // tag decides who is asked to move.
            blocker = &vehicle("Police", "Police", blockerZ);
            firstHit = "Police";
            break;
        case HornBlocker::Pickup:
            // A trigger on another layer still ends the ray, so the truck behind it is not
            // reached.
            blocker = &vehicle("ShieldPickup", "Bonus", blockerZ, "Bonus", true);
            firstHit = "ShieldPickup";
            break;
        case HornBlocker::IgnoreRaycast:
            // The ray passes through this layer, so the truck stays the expected first hit.
            blocker = &vehicle("Sign", "Untagged", blockerZ, "Ignore Raycast");
            break;
    }
    frame();
    engine::LogCapture log;
    event(Ev::ActivateHorn);
    // Long enough for the delayed cast to have happened, but short of the 0.7 s lock.
    frame(effectsFrames(0.3f));

    EXPECT_EQ(traffic.moves, c.reached ? 1 : 0);
    if (blocker) {
        EXPECT_EQ(blocker->moves, 0);
    }
    bool named = false;
    for (const auto& e : log.entries())
        named = named || e.text == firstHit;
    if (!firstHit.empty()) {
        EXPECT_TRUE(named) << firstHit;
    }
    EXPECT_EQ(log.contains("Changing Lane ===!==="), c.reached);
}

INSTANTIATE_TEST_SUITE_P(PlayerEffects, HornRay,
                         ::testing::Values(HornCase{"Ahead", 20, HornBlocker::None, true},
                                           HornCase{"JustInReach", 69, HornBlocker::None, true},
                                           HornCase{"OutOfReach", 71, HornBlocker::None, false},
                                           HornCase{"BehindPolice", 30, HornBlocker::Police, false},
                                           HornCase{"BehindPickup", 30, HornBlocker::Pickup, false},
                                           HornCase{"BehindIgnoredLayer", 30,
                                                    HornBlocker::IgnoreRaycast, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerEffectsTest, TheHornRayFollowsTheCarsHeading) {
    EffectsLaneProbe& straight = vehicle("Straight", "Traffic", 20);
    EffectsLaneProbe& side = vehicle("Side", "Traffic", 0);
    // Moved before the first frame. A yaw of 90 degrees points the car along +x, so this vehicle
    // is ahead of it, while the one at z = 20 would be hit only by a ray that ignored the heading.
    side.transform().setPosition({25, 0, 0});
    car->transform().setRotation(Tessel::QuaternionG::euler(0, 90, 0));
    frame();
    event(Ev::ActivateHorn);
    frame(effectsFrames(0.3f));
    EXPECT_EQ(side.moves, 1);
    EXPECT_EQ(straight.moves, 0);
}

// Elapsed time runs 0, 0.15, 0.3, 0.6 and 0.75 s. The cast falls between the second and third
// marks and the lock opens between the last two. The press at 0.3 s must add neither a sound nor a
// lane change.
TEST_F(PlayerEffectsTest, TheHornSoundsAtOnceCastsAfterTheLightsAndIsLockedFor0_7s) {
    EffectsLaneProbe& traffic = vehicle("Truck", "Traffic", 20);
    frame();
    event(Ev::ActivateHorn);
    ASSERT_EQ(sounds->sounds, std::vector<Sound>{Sound::Horn});
    EXPECT_TRUE(headlights->activeSelf());
    frame(effectsFrames(0.15f));
    EXPECT_EQ(traffic.moves, 0);  // the lights come first
    frame(effectsFrames(0.15f));
    EXPECT_EQ(traffic.moves, 1);

    event(Ev::ActivateHorn);  // 0.3 s after the first press
    frame(effectsFrames(0.3f));
    EXPECT_EQ(sounds->sounds.size(), 1u);
    EXPECT_EQ(traffic.moves, 1);
    EXPECT_FALSE(fx->canActiveHorn);

    frame(effectsFrames(0.15f));  // 0.75 s
    EXPECT_TRUE(fx->canActiveHorn);
    EXPECT_FALSE(headlights->activeSelf());
    event(Ev::ActivateHorn);
    EXPECT_EQ(sounds->sounds.size(), 2u);
    frame(effectsFrames(0.3f));
    EXPECT_EQ(traffic.moves, 2);
}

TEST_F(PlayerEffectsTest, TheFlashLightsUpFor1_5sAndIgnoresPressesMeanwhile) {
    frame();
    event(Ev::ActivateDipper);
    EXPECT_EQ(sounds->sounds, std::vector<Sound>{Sound::Dipper});
    EXPECT_TRUE(headlights->activeSelf());
    frame(effectsFrames(1.0f));
    // An ignored press must not restart the 1.5 s either: counted from here the flash would last
    // until 2.5 s, yet it has to be over by 1.6 s.
    event(Ev::ActivateDipper);
    EXPECT_EQ(sounds->sounds.size(), 1u);
    EXPECT_TRUE(headlights->activeSelf());
    frame(effectsFrames(0.4f));
    EXPECT_FALSE(fx->canActiveDipper);
    frame(effectsFrames(0.2f));  // 1.6 s
    EXPECT_TRUE(fx->canActiveDipper);
    EXPECT_FALSE(headlights->activeSelf());
    EXPECT_FALSE(fx->lightsActive);
}

// The flash starts at 0 and the horn at 0.1 s, so at 0.9 s only the horn's 0.7 s have passed. Both
// use the same lights and lightsActive flag, with no count of users, but each keeps its own lock.
TEST_F(PlayerEffectsTest, WhicheverRoutineEndsFirstPutsTheLightsOut) {
    frame();
    event(Ev::ActivateDipper);
    frame(effectsFrames(0.1f));
    event(Ev::ActivateHorn);
    frame(effectsFrames(0.8f));  // the horn is over, the flash is not
    EXPECT_FALSE(headlights->activeSelf());
    EXPECT_FALSE(fx->lightsActive);
    EXPECT_TRUE(fx->canActiveHorn);
    EXPECT_FALSE(fx->canActiveDipper);
    frame(effectsFrames(0.7f));
    EXPECT_TRUE(fx->canActiveDipper);
    EXPECT_FALSE(headlights->activeSelf());
}

TEST_F(PlayerEffectsTest, ACarDeactivatedMidHornCanSoundItAgainOnceBack) {
    frame();
    event(Ev::ActivateHorn);
    event(Ev::ActivateDipper);
    frame(effectsFrames(0.1f));
    car->setActive(false);
    event(Ev::ActivateHorn);  // an inactive car stays silent
    EXPECT_EQ(sounds->sounds.size(), 2u);
    car->setActive(true);
    // Checked with no frame in between, so the locks and lights must be reset by the switch off
    // and on, not by the old routines running out.
    EXPECT_TRUE(fx->canActiveHorn);
    EXPECT_TRUE(fx->canActiveDipper);
    EXPECT_FALSE(fx->lightsActive);
    EXPECT_FALSE(headlights->activeSelf());
    event(Ev::ActivateHorn);
    EXPECT_EQ(sounds->sounds.size(), 3u);
}

TEST_F(PlayerEffectsTest, TheSoundNeedsNoReceiver) {
    // The fixture's pointer to the probe must not be used after this.
    eng().destroy(sounds);
    frame();
    engine::LogCapture log;
    event(Ev::ActivateHorn);
    event(Ev::ActivateDipper);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

TEST_F(PlayerEffectsTest, ACarWithoutEffectObjectsTakesEveryEvent) {
    GameObject& bare = make("Bare");
    auto& plain = bare.addComponent<PlayerEffects>();
    // Null entries in the lists must be skipped, just like the effect objects that were never
    // assigned.
    plain.blinkingParts = {nullptr};
    plain.rearNitro = {nullptr};
    frame();
    for (std::string_view name : {Ev::ActivateNitroFx, Ev::ActivateDraftFx, Ev::ActivateShieldFx,
                                  Ev::ActivateMagnetFx, Ev::OnNitroActive, Ev::ActivateBlink}) {
        engine::send(&bare, name, true);
        engine::send(&bare, name, false);
    }
    engine::send(&bare, Ev::OnChangePlayerEffect);
    engine::send(&bare, Ev::OnStartGame);
    engine::send(&bare, Ev::ActivateHorn);
    engine::send(&bare, Ev::ActivateDipper);
    // Outlasts both the 0.7 s horn and the 1.5 s flash, so the locks must have opened again even
    // with no lights to switch.
    frame(effectsFrames(2.0f));
    EXPECT_TRUE(plain.canActiveHorn);
    EXPECT_TRUE(plain.canActiveDipper);
    EXPECT_TRUE(plain.tunnelLights.empty());
}

}  // namespace
