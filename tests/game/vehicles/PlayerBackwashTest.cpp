/*
 * Drives a real PlayerBackwash on a car that stands still and checks when vehicles ahead of it
 * count towards a draft chain, how the chain ends and what it shows meanwhile. The fixture builds
 * the car, its rear nodes and fake services; tests then place box vehicles, run frames and read
 * the outcome from the component, the journal j, the flags of PlayerDynamics and the calls kept by
 * the effects probe. Counting happens while frames run, so a vehicle has to be in place, and the
 * tuning set, before stepping. Parameterized suites cover interrupts, the ray's reach, layers,
 * effect levels, offsets and events.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/RaceStates.h"
#include "game/base/links/RaceSlipstream.h"
#include "game/support/RaceFakes.h"
#include "game/vehicles/PlayerBackwash.h"
#include "game/vehicles/PlayerDynamics.h"
#include "support/EngineFixture.h"
#include "support/NamedCase.h"

using engine::GameObject;
using game::PlayerBackwash;
using Tessel::Vector3G;
namespace Ev = game::GameEvents;

namespace {

constexpr float kSlipDt = 1.0f / 60.0f;  // one physics step per frame
// Far down the road the ray's direction (the point ahead of the car) runs straight along it.
constexpr float kSlipCarZ = 1000;
constexpr float kSlipVehicleHalf = 2.25f;
// The name matters: a template called this has its halves moved by the horizontal offsets, while
// one called Fx_Plain keeps the positions it was made with.
constexpr const char* kSlipFxName = "Fx_Backwash1";

using testing_support::PrintTo;

int slipSteps(float seconds) {
    // Adding one half rounds to the nearest step. The cast alone cuts off the fraction, so a
    // quotient that float arithmetic leaves just under 27 for 0.45 s would give 26 steps.
    return static_cast<int>(seconds / kSlipDt + 0.5f);
}

// What the car's effects component is told about the draft streaks.
class SlipDraftFxProbe : public engine::Component {
  public:
    // One entry per call in order of arrival, so a repeated call shows up as well as the last
    // state.
    std::vector<bool> calls;
    static void registerEvents(engine::EventTable& t) {
        // This binding lets a message sent to the object reach the method; without it calls would
        // stay empty.
        t.on(Ev::ActivateDraftFx, &SlipDraftFxProbe::ActivateDraftFx);
    }
    void ActivateDraftFx(bool on) { calls.push_back(on); }
};

// A stopped player car far down the road with its slipstream, the nodes of its rear effect and
// an effect template; stand-in vehicles are boxes with a body that the test places ahead of it.
// The race has started; one frame has run.
class SlipstreamTest : public testing_support::EngineTest {
  protected:
    SlipstreamTest() {
        // With one physics step per frame, slipSteps(seconds) is a number of frames too, which the
        // timed tests depend on.
        eng().time().setFixedDeltaTime(kSlipDt);
        GameObject& services = make("Services");
        rules = &services.addComponent<race_fakes::FakeRules>(&j);
        stats = &services.addComponent<race_fakes::FakeStats>(&j);
        services.addComponent<race_fakes::FakeSounds>(&j);

        fxTemplate = &eng().createTemplate(kSlipFxName);
        fxTemplate->addComponent<engine::ParticleSystem>();
        for (const char* half : {"fx_1", "fx_2"}) {
            GameObject& h = eng().createObject(half, fxTemplate);
            // No coordinate is zero, so a test can tell an x overwritten with 0 from one left
            // alone, and can see that y stays at 0.2.
            h.transform().setLocalPosition({0.1f, 0.2f, 0.3f});
        }

        car = &make("Player");
        car->setTag("Player");
        car->setLayer(layer("Player"));
        car->transform().setPosition({0, 0, kSlipCarZ});
        auto& body = car->addComponent<engine::Rigidbody>();
        // The scene has no ground, so gravity would drop the car below the vehicles placed ahead
        // of it.
        body.setUseGravity(false);
        auto& box = car->addComponent<engine::BoxCollider>();
        box.setSize({2, 1.4f, 4.4f});
        box.setCenter({0, 0.7f, 0});
        pd = &car->addComponent<game::PlayerDynamics>();
        pd->setEnabled(false);  // the flags are the test's; the car stands still
        probe = &car->addComponent<SlipDraftFxProbe>();
        // The left node lies one level deeper, under Body, while the right one hangs directly on
        // the car, so the search for them has to work at both depths.
        left = &make("RearBackwashL", &make("Body", car));
        right = &make("RearBackwashR", car);
        pb = &car->addComponent<PlayerBackwash>();
        pb->backwashFx = fxTemplate;
        // In its first frame the component reports its initial streak state. Probe and journal are
        // emptied afterwards, so tests count from zero.
        frame();
        probe->calls.clear();
        j.lines.clear();
    }

    int layer(const char* name) { return eng().physics().layers().NameToLayer(name); }

    // A vehicle across the lane whose rear is nearZ ahead of the car's centre.
    GameObject& vehicle(const std::string& name, float nearZ, const char* layerName = "Traffic",
                        float x = 0) {
        GameObject& v = make(name);
        v.setTag("Traffic");
        v.setLayer(layer(layerName));
        auto& body = v.addComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        auto& c = v.addComponent<engine::BoxCollider>();
        c.setSize({2, 1.5f, 2 * kSlipVehicleHalf});
        c.setCenter({0, 0.75f, 0});
        place(v, nearZ, x);
        return v;
    }
    void place(GameObject& v, float nearZ, float x = 0) {
        // For nearZ = 5 the centre goes to 1000 + 5 + 2.25 = 1007.25, which puts the rear face at
        // 1005, five units from the car's centre.
        const Vector3G p{x, 0, kSlipCarZ + nearZ + kSlipVehicleHalf};
        v.transform().setPosition(p);
        // Transform and body are both moved, so neither is left holding the old place when the
        // next physics step runs.
        v.getComponent<engine::Rigidbody>()->setPosition(p);
    }
    // Puts the vehicle at x = 50 and far behind the car, out of the ray's way. The object stays
    // alive, so its collider can still be compared with LastHitCollider.
    void away(GameObject& v) { place(v, -200, 50); }

    size_t combos() const { return j.count("stats:combo"); }
    size_t resets() const { return j.count("stats:resetMultiplier"); }
    // Steps until one more vehicle has counted; false if none did within a second.
    bool stepUntilCounted() {
        // The journal keeps growing during a test, so progress is measured against the count at
        // the start of this call.
        const size_t before = combos();
        // Runs at most 60 frames and leaves on the frame in which the count rises, so a test that
        // measures time afterwards starts from that frame.
        for (int i = 0; i < slipSteps(1) && combos() == before; ++i)
            frame();
        return combos() > before;
    }
    // n different vehicles, each brought right ahead of the car once the one before counted.
    void draftBehind(int n) {
        for (int i = 0; i < n; ++i) {
            // The number goes on across calls, which keeps names distinct. The previous vehicle is
            // sent away before the next frame runs, so no physics step has both ahead of the car.
            GameObject& v = vehicle("V" + std::to_string(drafted++), 5);
            if (ahead) away(*ahead);
            ahead = &v;
            // A failed assertion returns from this helper alone; the calling test goes on.
            ASSERT_TRUE(stepUntilCounted()) << "vehicle " << i;
        }
    }
    // Started and not stopped since.
    bool playing(int slot) const {
        // Slot 0 is the left effect and slot 1 the right. An effect that was never set up gives
        // null and counts as not playing.
        engine::ParticleSystem* ps = pb->RearEffect(slot);
        return ps && ps->isEmitting();
    }

    race_fakes::FakeRules* rules = nullptr;
    race_fakes::FakeStats* stats = nullptr;
    GameObject* fxTemplate = nullptr;
    GameObject* car = nullptr;
    game::PlayerDynamics* pd = nullptr;
    SlipDraftFxProbe* probe = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    PlayerBackwash* pb = nullptr;
    GameObject* ahead = nullptr;  // the last vehicle draftBehind brought in
    int drafted = 0;
};

TEST_F(SlipstreamTest, AVehicleAheadStartsAChainThatCountsOnce) {
    GameObject& v = vehicle("Ahead", 5);
    ASSERT_TRUE(stepUntilCounted());
    EXPECT_TRUE(pb->IsInDraft());
    EXPECT_TRUE(pd->DraftOn());
    EXPECT_EQ(pb->LastHitCollider(), v.getComponent<engine::Collider>());
    EXPECT_EQ(rules->runParameters[static_cast<int>(game::RunParameters::Backwash)], 1);
    // The whoosh plays once, on the car's own source.
    EXPECT_EQ(j.count("sounds:playSource(false)"), 1u);
    ASSERT_NE(car->getComponent<engine::AudioSource>(), nullptr);
    EXPECT_EQ(probe->calls, std::vector<bool>{true});
    // The car reads its slipstream's tuning through the role it plays.
    pb->draftDeltaSpeed = 40;
    ASSERT_EQ(car->getComponent<game::RaceSlipstream>(), pb);
    EXPECT_FLOAT_EQ(car->getComponent<game::RaceSlipstream>()->DraftDeltaSpeed(), 40);

    // Another second behind the same vehicle adds nothing: the count goes by vehicle, not by time
    // spent in the draft.
    frame(slipSteps(1));
    EXPECT_EQ(combos(), 1u);
}

TEST_F(SlipstreamTest, BehindTheSameVehicleTheChainEndsAfterItsDuration) {
    vehicle("Ahead", 5);
    ASSERT_TRUE(stepUntilCounted());
    int lasted = 0;
    // The limit of 180 frames ends the loop if the chain never does; the check on the duration
    // then fails instead of the test hanging.
    while (pb->IsInDraft() && lasted < slipSteps(3)) {
        frame();
        ++lasted;
    }
    EXPECT_NEAR(lasted * kSlipDt, pb->draftDuration, 2 * kSlipDt);
    EXPECT_FALSE(pd->DraftOn());
    EXPECT_EQ(resets(), 1u);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
}

TEST_F(SlipstreamTest, ANewVehicleWithinTheDurationKeepsTheChainGoing) {
    GameObject& a = vehicle("A", 5);
    ASSERT_TRUE(stepUntilCounted());
    // The two waits of 1.5 s add up to more than one chain lasts by itself, since a chain left
    // alone is over within 2 s in another test here. Only a timer restarted by the second vehicle
    // keeps the draft on to the end.
    frame(slipSteps(1.5f));
    GameObject& b = vehicle("B", 4);
    away(a);
    ASSERT_TRUE(stepUntilCounted());
    frame(slipSteps(1.5f));
    EXPECT_TRUE(pb->IsInDraft());
    EXPECT_EQ(resets(), 0u);
    EXPECT_EQ(pb->LastHitCollider(), b.getComponent<engine::Collider>());
    EXPECT_EQ(rules->runParameters[static_cast<int>(game::RunParameters::Backwash)], 2);
    // The streaks went on once for the whole chain.
    EXPECT_EQ(probe->calls, std::vector<bool>{true});
}

TEST_F(SlipstreamTest, AContactBreaksTheChainAndTheTouchedVehicleCannotStartAnother) {
    draftBehind(2);
    GameObject& touched = *ahead;
    // The contact works at once, with no frame in between. Unlike the interrupts further down, it
    // resets the combo and switches the streaks off.
    engine::send(car, Ev::PalyerHasCollided);
    EXPECT_FALSE(pb->IsInDraft());
    EXPECT_FALSE(pd->DraftOn());
    EXPECT_EQ(resets(), 1u);
    EXPECT_EQ(probe->calls.back(), false);
    EXPECT_EQ(pb->CurrentBackwashFXLevel(), -1);
    EXPECT_FALSE(playing(0));
    // The collider is kept on purpose of the rule tested next: while it is remembered, the touched
    // vehicle is not a new one and cannot count.
    EXPECT_EQ(pb->LastHitCollider(), touched.getComponent<engine::Collider>());

    frame(slipSteps(2));
    // The two counts are those from draftBehind; two seconds behind the touched vehicle add none.
    EXPECT_EQ(combos(), 2u);
    EXPECT_FALSE(pb->IsInDraft());

    GameObject& next = vehicle("Next", 4);
    away(touched);
    ASSERT_TRUE(stepUntilCounted());
    EXPECT_TRUE(pb->IsInDraft());
    EXPECT_EQ(pb->LastHitCollider(), next.getComponent<engine::Collider>());
}

TEST_F(SlipstreamTest, NothingCountsDuringTheCountdown) {
    rules->started = false;
    vehicle("Ahead", 5);
    frame(slipSteps(1));
    EXPECT_EQ(combos(), 0u);
    EXPECT_FALSE(pb->IsInDraft());
}

TEST_F(SlipstreamTest, AChainRunningWhenTheClockStopsEndsWithItsStreaks) {
    vehicle("Ahead", 5);
    ASSERT_TRUE(stepUntilCounted());
    rules->started = false;
    // The stopped clock is noticed in the component's own update, so one frame has to pass before
    // the checks.
    frame();
    EXPECT_FALSE(pb->IsInDraft());
    EXPECT_FALSE(pd->DraftOn());
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
    // The clock stopping resets the combo itself.
    EXPECT_EQ(resets(), 0u);
}

TEST_F(SlipstreamTest, ACarCoastingToAHaltAfterTheTimeStillDrafts) {
    rules->started = false;
    // The stopping flag outweighs the stopped clock; without it this set-up is the same as the
    // countdown test, where nothing counts.
    pd->SetPlayerIsStopping(true);
    vehicle("Ahead", 5);
    EXPECT_TRUE(stepUntilCounted());
    EXPECT_TRUE(pb->IsInDraft());
}

struct SlipInterruptCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*apply)(game::PlayerDynamics&);
};

class SlipstreamInterrupts : public SlipstreamTest,
                             public ::testing::WithParamInterface<SlipInterruptCase> {};

// Nitro, a hit and death reset the combo themselves: the chain ends here without that, and the
// draft streaks are theirs to handle.
TEST_P(SlipstreamInterrupts, EndTheChainWithoutTheComboOrTheStreaks) {
    vehicle("Ahead", 5);
    ASSERT_TRUE(stepUntilCounted());
    // The fixture's PlayerDynamics is disabled, so the value set here is not run down by its
    // update and the interrupt lasts for the rest of the test.
    GetParam().apply(*pd);
    frame();
    EXPECT_FALSE(pb->IsInDraft());
    EXPECT_FALSE(pd->DraftOn());
    // The last vehicle is forgotten here, whereas a contact keeps it. That is why the final check
    // matters: the vehicle would be new again, and only the lasting interrupt stops it from
    // counting.
    EXPECT_EQ(pb->LastHitCollider(), nullptr);
    EXPECT_EQ(pb->CurrentBackwashFXLevel(), -1);
    EXPECT_FALSE(playing(0));
    EXPECT_EQ(resets(), 0u);
    EXPECT_EQ(probe->calls, std::vector<bool>{true});
    // While it lasts nothing counts, not even the vehicle it forgot.
    frame(slipSteps(1));
    EXPECT_EQ(combos(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlipstreamInterrupts,
    ::testing::Values(
        SlipInterruptCase{"Nitro", [](game::PlayerDynamics& p) { p.nitroActive = true; }},
        SlipInterruptCase{"HitSlowdown", [](game::PlayerDynamics& p) { p.timeLostForHit = 0.5f; }},
        SlipInterruptCase{"Death", [](game::PlayerDynamics& p) { p.isDead = true; }}),
    testing_support::CaseName());

struct SlipRayCase {
    const char* name;
    bool oncoming;
    float nearZ;  // the vehicle's rear, ahead of the car's centre
    bool counts;
};

class SlipstreamRay : public SlipstreamTest, public ::testing::WithParamInterface<SlipRayCase> {};

// The ray covers 3 to 13 units ahead of the car, or 30 to 40 in an oncoming lane. So a rear at
// 12.5 counts and one at 13.5 does not, and in the oncoming lane 32 counts and 40.5 does not. A
// vehicle at 5 spans 5 to 9.5, which ends before the oncoming ray begins.
TEST_P(SlipstreamRay, StartsThreeAheadOrThirtyInAnOncomingLaneAndReachesTen) {
    const SlipRayCase& c = GetParam();
    pd->wrongDirection = c.oncoming;
    vehicle("Ahead", c.nearZ);
    EXPECT_EQ(stepUntilCounted(), c.counts);
}

INSTANTIATE_TEST_SUITE_P(Cases, SlipstreamRay,
                         ::testing::Values(SlipRayCase{"Near", false, 5, true},
                                           SlipRayCase{"AtTheEndOfTheRay", false, 12.5f, true},
                                           SlipRayCase{"BeyondTheRay", false, 13.5f, false},
                                           SlipRayCase{"OncomingLaneAhead", false, 32, false},
                                           SlipRayCase{"NearInOncomingLane", true, 5, false},
                                           SlipRayCase{"AheadInOncomingLane", true, 32, true},
                                           SlipRayCase{"BeyondInOncomingLane", true, 40.5f, false}),
                         testing_support::CaseName());

struct SlipLayerCase {
    // Serves both as the layer handed to vehicle and as the source of the test's name.
    const char* name;  // the layer's
    bool counts;
};

class SlipstreamLayers : public SlipstreamTest,
                         public ::testing::WithParamInterface<SlipLayerCase> {};

TEST_P(SlipstreamLayers, OnlyVehiclesOnLayersTheRaySeesCount) {
    vehicle("Ahead", 5, GetParam().name);
    EXPECT_EQ(stepUntilCounted(), GetParam().counts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlipstreamLayers,
    ::testing::Values(SlipLayerCase{"Traffic", true}, SlipLayerCase{"Default", true},
                      SlipLayerCase{"Ignore Raycast", false}, SlipLayerCase{"Blocks", false},
                      SlipLayerCase{"Bonus", false}, SlipLayerCase{"Player", false}),
    [](const ::testing::TestParamInfo<SlipLayerCase>& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, so the space in
        // "Ignore Raycast" has to go.
        std::erase(n, ' ');
        return n;
    });

TEST_F(SlipstreamTest, LayersTheSceneAddsAreIgnoredToo) {
    // The mask has one bit per layer. Or-ing the bit in keeps the layers that are ignored already;
    // a plain assignment would drop them.
    pb->ignoreLayers |= 1 << layer("Checkpoint");
    vehicle("Gate", 5, "Checkpoint");
    EXPECT_FALSE(stepUntilCounted());
}

TEST_F(SlipstreamTest, AVehicleMustStayAheadForTheWaitBeforeItCounts) {
    // The wait is 30 steps. The vehicle is ahead for 18, gone for one and back for 27: 45 in all,
    // which would count if the wait were summed. Six more make 33 in a row, and it counts.
    pb->waitForDraftDuration = 0.5f;
    frame();
    GameObject& v = vehicle("Ahead", 5);
    frame(slipSteps(0.3f));
    away(v);
    frame();
    place(v, 5);
    frame(slipSteps(0.45f));
    EXPECT_EQ(combos(), 0u);  // the wait began again when it was lost
    frame(slipSteps(0.1f));
    EXPECT_EQ(combos(), 1u);
}

struct SlipLevelCase {
    const char* name;
    int maxCombo;
    int vehicles;
    // Works out as the smaller of vehicles and maxCombo, less one: five vehicles with a limit of 4
    // give 3, and a limit of 0 gives -1, the value for no effect.
    int level;
    bool left, right;
};

class SlipstreamEffectLevels : public SlipstreamTest,
                               public ::testing::WithParamInterface<SlipLevelCase> {};

// The left effect plays at levels 0 to 2 and the right one at levels 2 and 3, so level 2 is the
// one where both run.
TEST_P(SlipstreamEffectLevels, EachVehicleRaisesTheRearEffectUpToTheComboLimit) {
    const SlipLevelCase& c = GetParam();
    stats->maxCombo = c.maxCombo;
    draftBehind(c.vehicles);
    EXPECT_EQ(pb->CurrentBackwashFXLevel(), c.level);
    EXPECT_EQ(playing(0), c.left);
    EXPECT_EQ(playing(1), c.right);
    EXPECT_EQ(pb->PlayingEffectCount(), int(c.left) + int(c.right));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlipstreamEffectLevels,
    ::testing::Values(SlipLevelCase{"First", 4, 1, 0, true, false},
                      SlipLevelCase{"Second", 4, 2, 1, true, false},
                      SlipLevelCase{"Third", 4, 3, 2, true, true},
                      SlipLevelCase{"Fourth", 4, 4, 3, false, true},
                      SlipLevelCase{"FifthStaysAtTheTop", 4, 5, 3, false, true},
                      SlipLevelCase{"LimitTwo", 2, 3, 1, true, false},
                      SlipLevelCase{"LimitOne", 1, 2, 0, true, false},
                      SlipLevelCase{"LimitZeroShowsNothing", 0, 2, -1, false, false}),
    testing_support::CaseName());

TEST_F(SlipstreamTest, TheRearEffectsAreCopiedOnceUnderTheirNodesAndReused) {
    // Three vehicles are needed to reach level 2, where the right effect plays along with the
    // left.
    draftBehind(3);
    ASSERT_EQ(left->childCount(), 1u);
    ASSERT_EQ(right->childCount(), 1u);
    GameObject& l = *left->child(0);
    EXPECT_EQ(l.name(), kSlipFxName);
    EXPECT_EQ(l.transform().localPosition(), Vector3G::zero);
    EXPECT_EQ(pb->RearEffect(0), l.getComponent<engine::ParticleSystem>());
    EXPECT_EQ(pb->RearEffect(1), right->child(0)->getComponent<engine::ParticleSystem>());

    // The chain ends by its timer: the effects stop and are kept for the next chain.
    away(*ahead);
    frame(slipSteps(2));
    EXPECT_FALSE(pb->IsInDraft());
    EXPECT_FALSE(playing(0));
    EXPECT_FALSE(playing(1));
    // The new chain begins again at level 0 with the left effect, and the child count shows that
    // the first copy was taken up again.
    draftBehind(1);
    EXPECT_EQ(left->childCount(), 1u);
    EXPECT_TRUE(playing(0));
    EXPECT_EQ(pb->CurrentBackwashFXLevel(), 0);
}

TEST_F(SlipstreamTest, AnEffectAlreadyUnderTheNodeIsUsedInsteadOfACopy) {
    // The name starts with the template's name but is not equal to it, and the node still gets no
    // copy.
    GameObject& placed = make(std::string(kSlipFxName) + "_placed", left);
    auto& ps = placed.addComponent<engine::ParticleSystem>();
    draftBehind(1);
    EXPECT_EQ(left->childCount(), 1u);
    EXPECT_EQ(pb->RearEffect(0), &ps);
    EXPECT_TRUE(ps.isEmitting());
}

TEST_F(SlipstreamTest, WithoutTheLeftNodeOrATemplateThereIsNoRearEffectButTheChainCounts) {
    pb->backwashFx = nullptr;
    draftBehind(1);
    EXPECT_EQ(pb->RearEffect(0), nullptr);
    EXPECT_EQ(pb->PlayingEffectCount(), 0);
    EXPECT_TRUE(pb->IsInDraft());

    // The fixture's pointer is not reset, so left must not be used after this. The checks below
    // look at the right node, which stays empty although the template is back.
    eng().destroy(left);
    frame();
    pb->backwashFx = fxTemplate;
    draftBehind(1);
    EXPECT_EQ(right->childCount(), 0u);
    EXPECT_EQ(j.count("stats:combo"), 2u);
}

struct SlipOffsetCase {
    const char* name;
    bool world;  // a world core is there
    int index;
    float x;
};

class SlipstreamEffectOffset : public SlipstreamTest,
                               public ::testing::WithParamInterface<SlipOffsetCase> {};

TEST_P(SlipstreamEffectOffset, TheHalvesSitSymmetricallyByWorld) {
    const SlipOffsetCase& c = GetParam();
    // World and offsets have to be set before draftBehind, because the effect is brought in when
    // the vehicle counts.
    if (c.world) make("World").addComponent<race_fakes::FakeWorld>().world = c.index;
    pb->horizontalOffset1[0] = 0.5f;
    pb->horizontalOffset2[0] = 0.7f;
    pb->horizontalOffset3[0] = 0.9f;
    draftBehind(1);
    GameObject* fx = left->child(0);
    ASSERT_NE(fx, nullptr);
    EXPECT_FLOAT_EQ(fx->findChild("fx_1")->transform().localPosition().x, c.x);
    // The second half mirrors the first. Where no offset applies both go to 0, not to the 0.1 they
    // have in the template.
    EXPECT_FLOAT_EQ(fx->findChild("fx_2")->transform().localPosition().x, -c.x);
    EXPECT_FLOAT_EQ(fx->findChild("fx_1")->transform().localPosition().y, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SlipstreamEffectOffset,
                         ::testing::Values(SlipOffsetCase{"World0", true, 0, 0.5f},
                                           SlipOffsetCase{"World1", true, 1, 0.7f},
                                           SlipOffsetCase{"World2", true, 2, 0.9f},
                                           SlipOffsetCase{"World3", true, 3, 0},
                                           SlipOffsetCase{"NoWorldCore", false, 0, 0}),
                         testing_support::CaseName());

TEST_F(SlipstreamTest, OnlyTheOffsetEffectIsOffset) {
    GameObject& other = eng().createTemplate("Fx_Plain");
    other.addComponent<engine::ParticleSystem>();
    // The half bears the same name as in the offset effect, and no world is present. If the offset
    // were applied here, x would become 0 instead of staying 0.1.
    GameObject& half = eng().createObject("fx_1", &other);
    half.transform().setLocalPosition({0.1f, 0, 0});
    pb->backwashFx = &other;
    draftBehind(1);
    EXPECT_FLOAT_EQ(left->child(0)->findChild("fx_1")->transform().localPosition().x, 0.1f);
}

struct SlipEventCase {
    const char* name;
    std::string_view event;
    int arg;  // -1: none, else the bool
    // The exact calls expected; an empty list means that the event must not touch the streaks, as
    // when nitro ends.
    std::vector<bool> streaks;
};

class SlipstreamEvents : public SlipstreamTest,
                         public ::testing::WithParamInterface<SlipEventCase> {};

TEST_P(SlipstreamEvents, SwitchTheDraftStreaks) {
    const SlipEventCase& c = GetParam();
    if (c.arg < 0) {
        // The event goes out without an argument here and with a bool below, since the receiver's
        // signature has to match. The reaction is immediate, so no frame is run before the check.
        engine::send(car, c.event);
    } else {
        engine::send(car, c.event, c.arg == 1);
    }
    EXPECT_EQ(probe->calls, c.streaks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlipstreamEvents,
    ::testing::Values(SlipEventCase{"NitroOn", Ev::OnNitroActive, 1, {false}},
                      SlipEventCase{"NitroOff", Ev::OnNitroActive, 0, {}},
                      SlipEventCase{"StartGame", Ev::OnStartGame, -1, {false}},
                      SlipEventCase{"TimeEnded", Ev::OnTimeEnded, -1, {false}},
                      SlipEventCase{"StartRunning", Ev::OnStartRunning, -1, {false}},
                      SlipEventCase{"ParticlesOn", Ev::ActivateDraftParticles, 1, {true}},
                      SlipEventCase{"ParticlesOff", Ev::ActivateDraftParticles, 0, {false}}),
    testing_support::CaseName());

TEST_F(SlipstreamTest, StartingToRunForgetsTheLastVehicle) {
    vehicle("Ahead", 5);
    ASSERT_TRUE(stepUntilCounted());
    engine::send(car, Ev::OnStartRunning);
    EXPECT_EQ(pb->LastHitCollider(), nullptr);
    // The same vehicle ahead is a new one now.
    EXPECT_TRUE(stepUntilCounted());
}

TEST_F(SlipstreamTest, BeforeItsFirstFrameTheCarShowsItsStreaksUnlessItIsStopping) {
    for (bool stopping : {false, true}) {
        GameObject& other = make(stopping ? "Stopping" : "Driving");
        auto& kin = other.addComponent<game::PlayerDynamics>();
        // Disabled like the fixture's own, so the stopping flag stays as the test sets it.
        kin.setEnabled(false);
        kin.SetPlayerIsStopping(stopping);
        auto& streaks = other.addComponent<SlipDraftFxProbe>();
        other.addComponent<PlayerBackwash>();
        frame();
        // Exactly one call is expected either way: true for the driving car and false for the
        // stopping one. This is the call that the fixture clears away for the other tests.
        EXPECT_EQ(streaks.calls, std::vector<bool>{!stopping}) << other.name();
    }
}

}  // namespace
