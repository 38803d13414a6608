// What a copy of each game component carries from its original (settings, references remapped
// into the copy) and what it starts afresh (what the original built or learned while running).
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/Animation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/base/FiniteStateMachine.h"
#include "game/base/TimeManager.h"
#include "game/race/DataForUI.h"
#include "game/support/TrackKit.h"
#include "game/track/BranchNode.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/track/LevelObject.h"
#include "game/track/LevelRoot.h"
#include "game/track/Mark.h"
#include "game/track/MarkManager.h"
#include "game/track/Track.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/SpawnManager.h"
#include "game/vehicles/PlayerBackwash.h"
#include "game/vehicles/PlayerDynamics.h"
#include "game/vehicles/PlayerEffects.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

// What a build function works with: the engine that creates and holds the objects, and a callback
// that forwards to the fixture's own frame stepping. The callback captures the running test, so a
// build may call it but must not keep it for later.
struct CopyKit {
    engine::Engine& e;
    std::function<void(int)> frame;
};

// One row of the table below. The test calls build, instantiates what it returns, then hands both
// objects to check, so whatever check expects of the copy depends on values that the matching
// build set.
struct ComponentCopyCase {
    const char* name;
    // The original: a template, or a scene object that has run (deactivated when its copy must
    // not be created, so that only what was copied shows).
    std::function<GameObject&(CopyKit&)> build;
    // Takes the original as well as the copy, because some expectations are relative (a reference
    // that must equal the original's, or must differ from it), and because a check may have to
    // tidy up the original afterwards.
    std::function<void(GameObject& original, GameObject& copy)> check;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when it prints the
// parameter, so a failure shows the case name instead of a raw dump of the struct.
void PrintTo(const ComponentCopyCase& c, std::ostream* os) {
    *os << c.name;
}

// Returns a reference so that checks can read fields directly, and names the component type and
// the object in the failure message, which tells apart the original, the copy and their children.
template <class T>
T& componentOn(GameObject& o) {
    T* c = o.getComponent<T>();
    EXPECT_NE(c, nullptr) << "no " << engine::typeNameOf<T>() << " on " << o.name();
    return *c;
}

// Every float a car's feel is tuned with: the upgrade table's ends and the handling.
using game::PlayerDynamics;
// Pointers to members let the build fill these fields and the check compare them with the same
// loop. A field added here is covered on both sides at once; a tuning field left out of the list
// is not compared by that loop.
constexpr float PlayerDynamics::*kCarTuning[] = {
    &PlayerDynamics::minSideAccRatio,
    &PlayerDynamics::maxSideAccRatio,
    &PlayerDynamics::laneDelta,
    &PlayerDynamics::laneDelta2,
    &PlayerDynamics::startSideAccLane,
    &PlayerDynamics::endSideAccLane,
    &PlayerDynamics::sideAcc,
    &PlayerDynamics::sideAcc2,
    &PlayerDynamics::forwardAcc,
    &PlayerDynamics::forwardAccNitro,
    &PlayerDynamics::nitroSpeedMin,
    &PlayerDynamics::nitroSpeedMax,
    &PlayerDynamics::forwardAccMin,
    &PlayerDynamics::forwardAccMax,
    &PlayerDynamics::maxSpeedMin,
    &PlayerDynamics::maxSpeedMax,
    &PlayerDynamics::resistanceMin,
    &PlayerDynamics::resistanceMax,
    &PlayerDynamics::grip,
    &PlayerDynamics::rotCoeff,
    &PlayerDynamics::maxSpeedInc,
    &PlayerDynamics::limitMaxSpeed,
    &PlayerDynamics::initialMaxSpeed,
    &PlayerDynamics::backwardAcc,
    &PlayerDynamics::speedReductionHit,
};

// Fills the car in two halves: settings that the copy must carry, then run state that it must
// drop. The run values differ from the fresh ones the check expects, for example maxSpeed 321
// against 0, so a value carried by mistake shows up.
GameObject& copyCarBuild(CopyKit& k) {
    GameObject& referee = k.e.createObject("Referee");
    GameObject& tpl = k.e.createTemplate("CopyCar");
    tpl.setActive(false);  // so the copy is not created: what it holds is what was copied
    GameObject& model = k.e.createObject("Model", &tpl);
    auto& anim = model.addComponent<engine::Animation>();
    auto& pd = tpl.addComponent<PlayerDynamics>();
    // Counting up gives each field its own number: minSideAccRatio gets 1000, maxSideAccRatio
    // 1001, laneDelta 1002, and so on. Two fields swapped during copying would therefore fail the
    // comparison, which equal values would hide. Whole numbers of this size are exact in a float,
    // so comparing for equality is sound.
    float v = 1000;
    for (auto field : kCarTuning)
        pd.*field = v++;
    // Four different figures, so that a mix-up between them is visible. The third one, 5, is what
    // the check reads back as maxResistance.
    pd.playerGData = game::PlayerGData{3, 4, 5, 6};
    pd.carId = game::CarId::Car_4;
    pd.forceOnLane = 7;
    pd.currentLane = 6;
    // Points at a component inside the template, so in the copy it has to lead to the copy's own
    // Model and not back to this one.
    pd.anim = &anim;
    // What a car learns in a run.
    pd.firstFrame = false;
    // The referee stands outside the template, so remapping alone would leave this reference as it
    // is. Finding it unset in the copy shows that it was dropped on purpose.
    pd.cameraRef = &referee;
    // The opposite situation to cameraRef: this component sits on the car itself, so it has a
    // counterpart in the copy that the reference could have been remapped to. The check still
    // wants it unset.
    pd.playerData = &tpl.addComponent<game::EndlessPlayer>();
    pd.isDead = pd.isStopping = pd.nitroActive = pd.shieldOn = pd.draftOn = pd.justStarted = true;
    pd.inputLeft = pd.inputUp = true;
    pd.maxSpeed = 321;
    pd.nitroSpeed = 99;
    pd.prevLane = 5;
    pd.isChangingLane = 4;
    pd.keepSpeedTimer = 2;
    pd.timeLostForHit = 1;
    pd.distance = 1234;
    return tpl;
}

// The first half compares settings, the second half run state. The run state is checked against
// fixed fresh values and not against the original, whose fields still hold the run's numbers.
void copyCarCheck(GameObject& original, GameObject& copy) {
    const auto& o = componentOn<PlayerDynamics>(original);
    auto& c = componentOn<PlayerDynamics>(copy);
    for (auto field : kCarTuning)
        EXPECT_EQ(c.*field, o.*field);
    // Visits indices 0, 5 and 10 for four data types, twelve lookups in all. This goes through the
    // method that derives values from the tuning, so it also catches a copy whose fields match but
    // whose derived figures do not.
    for (int i = 0; i <= 10; i += 5) {
        for (auto type :
             {PlayerDynamics::PlayerDataType::Acceleration,
              PlayerDynamics::PlayerDataType::MaxSpeed, PlayerDynamics::PlayerDataType::Resistance,
              PlayerDynamics::PlayerDataType::nitroSpeed}) {
            EXPECT_EQ(c.GetDataFromPlayerDataIndex(type, i), o.GetDataFromPlayerDataIndex(type, i));
        }
    }
    // Has to be an ASSERT, because the next line dereferences the optional and must not run when
    // it is empty.
    ASSERT_TRUE(c.playerGData.has_value());
    EXPECT_EQ(c.playerGData->maxResistance, 5);
    EXPECT_EQ(c.carId, game::CarId::Car_4);
    EXPECT_EQ(c.forceOnLane, 7);
    EXPECT_EQ(c.currentLane, 6) << "a copy starts in the original's lane";
    EXPECT_EQ(c.anim.get(), copy.findChild("Model")->getComponent<engine::Animation>());

    EXPECT_TRUE(c.firstFrame);
    EXPECT_TRUE(c.cameraRef.isUnset());
    EXPECT_TRUE(c.playerData.isUnset()) << "found again when the copy starts";
    EXPECT_FALSE(c.isDead || c.isStopping || c.nitroActive || c.shieldOn || c.draftOn ||
                 c.justStarted || c.inputLeft || c.inputUp);
    EXPECT_EQ(c.maxSpeed, 0);
    // Not every fresh value is zero: nitroSpeed starts at 0.5, and isChangingLane and the two
    // timers below start at -1. A copy that merely zeroed its run state would fail here.
    EXPECT_EQ(c.nitroSpeed, 0.5f);
    EXPECT_EQ(c.prevLane, 0);
    EXPECT_EQ(c.isChangingLane, -1);
    EXPECT_EQ(c.keepSpeedTimer, -1);
    EXPECT_EQ(c.timeLostForHit, -1);
    EXPECT_EQ(c.distance, 0);
}

// Mixes references that lie outside the road (the block type) with ones that lie inside it (the
// pooled child), since the copy must keep the first and forget the second.
GameObject& copyRoadBuild(CopyKit& k) {
    GameObject& blockType = k.e.createTemplate("CopyBlockType");
    GameObject& tpl = k.e.createTemplate("CopyRoad");
    tpl.setActive(false);
    // A child of the road, so a copy has a matching object of its own. The copy's empty pool is
    // thus a matter of the pool being dropped, not of there being nothing to point at.
    GameObject& pooled = k.e.createObject("Pooled", &tpl);
    auto& road = tpl.addComponent<game::EndlessTrack>();
    road.blocks = {&blockType};
    road.randomSetSize = 3;
    road.minDistance = 77;
    road.relaxDeltaTimeMin = 11;
    road.noRelaxAfterMeters = 5;
    road.worldBlockID = game::TrackID::WORLD_CHUNK_3;
    // Only the sizes matter here: the check counts 2 and 4 entries and does not look inside them.
    road.worldBlockList.resize(2);
    road.stageConfiguration.resize(4);
    // A road laid by a run.
    road.gameStarted = true;
    road.blocksCache = {{&pooled}};
    // The road owns its branches through unique_ptr, while the open branch on the next line holds
    // a bare pointer to the first one. The branch must therefore be pushed first, and a copy that
    // kept the bare pointer would refer to a branch owned by the original.
    road.branches.push_back(std::make_unique<game::BlocksBranch>());
    road.openBranches.push_back({road.branches[0].get(), nullptr, 0});
    road.blockIdsLRU = {0, 1, 2};
    road.nextRelaxTime = 40;
    road.relaxRailsLength = 8;
    road.firstblock = &pooled;
    road.firstAmbientBlocksCache = {&pooled};
    road.ambientJustChanged = true;
    road.ambientsBlockListIndexes.resize(2);
    return tpl;
}

// Settings come first, then everything a run lays down, which must be empty or at its fresh value.
// The last lines look back at the original, because taking ownership away from it would also leave
// the copy looking right.
void copyRoadCheck(GameObject& original, GameObject& copy) {
    const auto& o = componentOn<game::EndlessTrack>(original);
    const auto& c = componentOn<game::EndlessTrack>(copy);
    // Stops the check before blocks[0] is read if the list arrived empty.
    ASSERT_EQ(c.blocks.size(), 1u);
    EXPECT_EQ(c.blocks[0].get(), o.blocks[0].get()) << "block types are outside the road";
    EXPECT_EQ(c.randomSetSize, 3);
    EXPECT_EQ(c.minDistance, 77);
    EXPECT_EQ(c.relaxDeltaTimeMin, 11);
    EXPECT_EQ(c.noRelaxAfterMeters, 5);
    EXPECT_EQ(c.worldBlockID, game::TrackID::WORLD_CHUNK_3);
    EXPECT_EQ(c.worldBlockList.size(), 2u);
    EXPECT_EQ(c.stageConfiguration.size(), 4u);

    EXPECT_FALSE(c.gameStarted);
    EXPECT_TRUE(c.blocksCache.empty()) << "the pool stays with the original";
    EXPECT_TRUE(c.branches.empty());
    EXPECT_EQ(c.FirstBranch(), nullptr);
    EXPECT_TRUE(c.openBranches.empty());
    EXPECT_TRUE(c.blockIdsLRU.empty());
    EXPECT_EQ(c.nextRelaxTime, -1);
    EXPECT_EQ(c.relaxRailsLength, -1);
    EXPECT_EQ(c.instancesCreated(), 0u);
    EXPECT_TRUE(c.firstblock.isUnset());
    EXPECT_TRUE(c.firstAmbientBlocksCache.empty());
    EXPECT_FALSE(c.ambientJustChanged);
    EXPECT_TRUE(c.ambientsBlockListIndexes.empty());
    EXPECT_EQ(c.ambientChanges(), 0);
    // The original's road is untouched.
    EXPECT_EQ(o.branches.size(), 1u);
    EXPECT_EQ(o.openBranches[0].branch, o.FirstBranch());
}

// Builds a small track by hand: two marks chained a to b under one node, a branch node spanning
// them, and a track that knows both. Hand-set references between marks and nodes must survive
// inside the copy, while the branch structure made from them must not.
GameObject& copyTrackBuild(CopyKit& k) {
    GameObject& tpl = k.e.createTemplate("CopyTrack");
    tpl.setActive(false);
    GameObject& start = k.e.createObject("Start", &tpl);
    GameObject& node = k.e.createObject("Node", &tpl);
    game::Mark& a = track_kit::addMark(k.e, node, "a", 0, 10);
    game::Mark& b = track_kit::addMark(k.e, node, "b", 10, 10);
    track_kit::chain(a, b);
    a.width = 12;
    a.trackBranchIndex = 3;
    auto& track = tpl.addComponent<game::Track>();
    track.startTransforms = {&start};
    track.startTokens = {&a};
    track.startOffsets = {5};
    track.maxLength = 20;
    auto& bn = node.addComponent<game::BranchNode>();
    bn.mask = 2;
    bn.startToken = &a;
    bn.endToken = &b;
    bn.noThrough = true;
    // Links the node to itself, so the entry points inside the template and would still be valid
    // after remapping. An empty list in the copy then means that the links were dropped.
    bn.prevLinks = {&bn};
    // Needs the branch node in place, since it uses the branch that node holds. The check relies
    // on it in two ways: the original mark still answers with this branch, and the copied mark
    // answers with none.
    a.LinkToTrack(bn.branch, 0);
    track.rootBranches = {bn.branch};
    track.branchNodes[bn.branch.get()] = &bn;
    return tpl;
}

// Of the track's own data only startTransforms is expected to come across, remapped to the copy's
// Start. The tokens, offsets, branches and length are results of building the track, so the copy
// has to begin without them.
void copyTrackCheck(GameObject& original, GameObject& copy) {
    const auto& ot = componentOn<game::Track>(original);
    const auto& ct = componentOn<game::Track>(copy);
    ASSERT_EQ(ct.startTransforms.size(), 1u);
    EXPECT_EQ(ct.startTransforms[0].get(), copy.findChild("Start"));
    EXPECT_TRUE(ct.startTokens.empty() && ct.startOffsets.empty() && ct.rootBranches.empty() &&
                ct.branchNodes.empty());
    EXPECT_EQ(ct.maxLength, 0);
    EXPECT_EQ(ot.maxLength, 20);

    GameObject& copyNode = *copy.findChild("Node");
    const auto& on = componentOn<game::BranchNode>(*original.findChild("Node"));
    const auto& cn = componentOn<game::BranchNode>(copyNode);
    EXPECT_EQ(cn.mask, 2);
    EXPECT_EQ(cn.startToken.get(), copyNode.findChild("a")->getComponent<game::Mark>());
    EXPECT_EQ(cn.endToken.get(), copyNode.findChild("b")->getComponent<game::Mark>());
    ASSERT_NE(cn.branch, nullptr);
    EXPECT_NE(cn.branch, on.branch) << "each node builds a branch of its own";
    EXPECT_FALSE(cn.noThrough);
    EXPECT_TRUE(cn.prevLinks.empty());

    const auto& om = componentOn<game::Mark>(*original.findChild("Node/a"));
    const auto& cm = componentOn<game::Mark>(*copyNode.findChild("a"));
    // Marks carry an identity of their own, so a copied mark must not share the number of its
    // original even though settings such as width match.
    EXPECT_NE(cm.uniqueId, om.uniqueId);
    EXPECT_EQ(cm.width, 12);
    ASSERT_EQ(cm.nextLinks.size(), 1u);
    // The chain has to stay within the copy: its a leads to its own b. A link back to the
    // original's b would join the two tracks together.
    EXPECT_EQ(cm.nextLinks[0].get(), copyNode.findChild("b")->getComponent<game::Mark>());
    EXPECT_EQ(cm.TrackBranch(), nullptr);
    EXPECT_EQ(cm.trackBranchIndex, -1);
    EXPECT_EQ(om.TrackBranch(), on.branch);
}

// A level with bounds and one object to file. The original is really initialized, because the
// check needs it to have a tree and a cell that the copy could wrongly share.
GameObject& copyRegistryBuild(CopyKit& k) {
    GameObject& tpl = k.e.createTemplate("CopyLevel");
    tpl.setActive(false);
    auto& root = tpl.addComponent<game::LevelRoot>();
    root.worldBoundsMin = {-50, 0, -50};
    root.worldBoundsMax = {50, 10, 50};
    root.maxPlayerSpeed = 77;
    auto& filed = k.e.createObject("Filed", &tpl).addComponent<game::LevelObject>();
    filed.category = "props";
    filed.layersMask = 6;
    // Comes last, once the bounds are set and the object is in place. Afterwards the check expects
    // the original to report itself initialized and Filed to have a cell.
    root.Initialize();
    return tpl;
}

void copyRegistryCheck(GameObject& original, GameObject& copy) {
    const auto& o = componentOn<game::LevelRoot>(original);
    const auto& c = componentOn<game::LevelRoot>(copy);
    ASSERT_TRUE(o.IsInitialized());
    EXPECT_FALSE(c.IsInitialized()) << "a copy builds its own tree";
    EXPECT_EQ(c.maxPlayerSpeed, 77);
    EXPECT_EQ(c.worldBoundsMax.x, 50);
    // The bounds carry over even though the tree does not: the copy has the same worldBounds as
    // the original while still reporting itself uninitialized.
    EXPECT_EQ(c.worldBounds.max().x, o.worldBounds.max().x);
    const auto& of = componentOn<game::LevelObject>(*original.findChild("Filed"));
    const auto& cf = componentOn<game::LevelObject>(*copy.findChild("Filed"));
    EXPECT_NE(of.Cell(), nullptr);
    EXPECT_EQ(cf.Cell(), nullptr) << "filed in the original's tree";
    EXPECT_EQ(cf.Category(), "props");
    EXPECT_EQ(cf.LayersMask(), 6);
}

// Sets nothing but run state, so this case is purely about what is dropped. The mark is a child of
// the template, which gives lastToken a possible target inside the copy.
GameObject& copyRunnerBuild(CopyKit& k) {
    GameObject& tpl = k.e.createTemplate("CopyRunner");
    tpl.setActive(false);
    game::Mark& under = track_kit::addMark(k.e, tpl, "under", 0, 10);
    auto& r = tpl.addComponent<game::EndlessPlayer>();
    r.trackPos = 500;
    r.sessionMeters = 300;
    r.lastTokenIndex = 4;
    r.died = true;
    r.lastToken = &under;
    return tpl;
}

// The original is left unnamed because each expectation here is a fixed fresh value.
void copyRunnerCheck(GameObject&, GameObject& copy) {
    const auto& c = componentOn<game::EndlessPlayer>(copy);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(c.trackPos, 0);
    EXPECT_EQ(c.sessionMeters, 0);
    EXPECT_EQ(c.lastTokenIndex, 0);
    EXPECT_FALSE(c.died);
    EXPECT_TRUE(c.lastToken.isUnset()) << "not even into the copy's own marks";
}

// Covers single and listed references to children, along with plain values. Unlike the flags in
// the car case, canActiveHorn and lightsActive are expected to come across as they were set.
GameObject& copyEffectsBuild(CopyKit& k) {
    GameObject& tpl = k.e.createTemplate("CopyEffects");
    tpl.setActive(false);
    GameObject& shield = k.e.createObject("Shield", &tpl);
    auto& flame = k.e.createObject("Flame", &tpl).addComponent<engine::ParticleSystem>();
    auto& fx = tpl.addComponent<game::PlayerEffects>();
    fx.shield = &shield;
    fx.rearNitro = {&flame};
    fx.hornEffectDistance = 33;
    fx.canActiveHorn = false;
    fx.lightsActive = true;
    return tpl;
}

void copyEffectsCheck(GameObject&, GameObject& copy) {
    const auto& c = componentOn<game::PlayerEffects>(copy);
    EXPECT_EQ(c.shield.get(), copy.findChild("Shield"));
    ASSERT_EQ(c.rearNitro.size(), 1u);
    EXPECT_EQ(c.rearNitro[0].get(),
              copy.findChild("Flame")->getComponent<engine::ParticleSystem>());
    EXPECT_EQ(c.hornEffectDistance, 33);
    EXPECT_FALSE(c.canActiveHorn);
    EXPECT_TRUE(c.lightsActive);
}

// A flame that has been burning: its copy starts out cold.
GameObject& copyFlameBuild(CopyKit& k) {
    // A scene object and not a template, since it has to run for some frames to have live
    // particles when it is copied.
    GameObject& o = k.e.createObject("CopyFlame");
    auto& ps = o.addComponent<engine::ParticleSystem>();
    ps.rateOverTime = 600;
    ps.bursts = {{0, 5}};
    ps.shape = engine::ParticleSystem::Shape::Sphere;
    ps.Play();
    k.frame(5);
    return o;
}

void copyFlameCheck(GameObject& original, GameObject& copy) {
    const auto& o = componentOn<engine::ParticleSystem>(original);
    const auto& c = componentOn<engine::ParticleSystem>(copy);
    // These two guard the test itself: if the original were not playing or had no particles, the
    // zeros expected of the copy would prove nothing.
    ASSERT_TRUE(o.isPlaying());
    ASSERT_GT(o.particleCount(), 0u);
    EXPECT_FALSE(c.isPlaying());
    EXPECT_EQ(c.particleCount(), 0u);
    EXPECT_EQ(c.time(), 0);
    EXPECT_EQ(c.rateOverTime, 600);
    ASSERT_EQ(c.bursts.size(), 1u);
    EXPECT_EQ(c.bursts[0].count, 5);
    EXPECT_EQ(c.shape, engine::ParticleSystem::Shape::Sphere);
}

// Services that have run a while, then switched off so that their copies stay uncreated.
GameObject& copyServicesBuild(CopyKit& k) {
    // The order matters. The mark goes in before the mark manager, the frames run while the object
    // is active, the pause comes after them, and switching the object off is last so that the copy
    // is not created.
    GameObject& o = k.e.createObject("CopyServices");
    auto& time = o.addComponent<game::TimeManager>();
    time.manageFocus = false;
    auto& fsm = o.addComponent<game::FiniteStateMachine>();
    fsm.states = {{1, "", "", ""}, {2, "", "", ""}};
    fsm.startState = 2;
    track_kit::addMark(k.e, o, "seen", 0, 10);
    auto& marks = o.addComponent<game::MarkManager>();  // lists the marks when created
    marks.longitudinalExt = 0.25f;
    k.frame(2);
    time.onApplicationPause(true);
    o.setActive(false);
    return o;
}

void copyServicesCheck(GameObject& original, GameObject& copy) {
    const auto& ot = componentOn<game::TimeManager>(original);
    const auto& ct = componentOn<game::TimeManager>(copy);
    // Requires the original to have sources and to be paused first, so that the copy's empty list
    // and cleared flag are a real difference. The state machine and mark manager checks below open
    // with the same kind of guard.
    ASSERT_FALSE(ot.Sources().empty());
    ASSERT_TRUE(ot.appIsPaused);
    EXPECT_TRUE(ct.Sources().empty()) << "a copy makes its own master when created";
    EXPECT_FALSE(ct.appIsPaused);
    EXPECT_FALSE(ct.manageFocus);

    auto& of = componentOn<game::FiniteStateMachine>(original);
    auto& cf = componentOn<game::FiniteStateMachine>(copy);
    ASSERT_NE(of.fsmObject(), nullptr);
    EXPECT_EQ(cf.fsmObject(), nullptr) << "each copy builds its own machine";
    EXPECT_EQ(cf.states.size(), 2u);
    EXPECT_EQ(cf.startState, 2);

    const auto& om = componentOn<game::MarkManager>(original);
    const auto& cm = componentOn<game::MarkManager>(copy);
    ASSERT_FALSE(om.Tokens().empty());
    EXPECT_TRUE(cm.Tokens().empty());
    EXPECT_EQ(cm.longitudinalExt, 0.25f);
}

// Prepares a car in the middle of a draft, with references of three kinds: the effect template and
// the collider ahead are outside the car, the rear effect is a child, and kinematics sits on the
// car itself. Only the effect template is a setting; the other three must be unset in the copy.
GameObject& copySlipstreamBuild(CopyKit& k) {
    GameObject& fx = k.e.createTemplate("CopyBackwashFx");
    GameObject& ahead = k.e.createObject("CopyAhead");
    auto& aheadBox = ahead.addComponent<engine::BoxCollider>();
    GameObject& tpl = k.e.createTemplate("CopySlipCar");
    tpl.setActive(false);
    auto& pd = tpl.addComponent<PlayerDynamics>();
    auto& rear = k.e.createObject("RearBackwashL", &tpl).addComponent<engine::ParticleSystem>();
    auto& pb = tpl.addComponent<game::PlayerBackwash>();
    pb.draftDuration = 2;
    pb.draftDeltaSpeed = 30;
    pb.draftAcceleration = 12;
    pb.waitForDraftDuration = 0.2f;
    pb.ignoreLayers = 1 << 5;
    pb.backwashFx = &fx;
    pb.horizontalOffset2[0] = 0.4f;
    // A chain in progress.
    pb.kinematics = &pd;
    pb.isInDraft = true;
    pb.endDraftTimer = 1;
    pb.waitForDraftTimer = 0.1f;
    pb.lastHitCollider = &aheadBox;
    pb.currentBackwashFXLevel = 2;
    pb.fxSetUp = true;
    pb.backwashFX_type[0] = &rear;
    pb.currentFxs[0] = &rear;
    pb.currentFxCount = 1;
    return tpl;
}

void copySlipstreamCheck(GameObject& original, GameObject& copy) {
    const auto& o = componentOn<game::PlayerBackwash>(original);
    const auto& c = componentOn<game::PlayerBackwash>(copy);
    EXPECT_EQ(c.draftDuration, 2);
    EXPECT_EQ(c.draftDeltaSpeed, 30);
    EXPECT_EQ(c.draftAcceleration, 12);
    EXPECT_EQ(c.waitForDraftDuration, 0.2f);
    EXPECT_EQ(c.ignoreLayers, 1 << 5);
    EXPECT_EQ(c.backwashFx.get(), o.backwashFx.get()) << "the effect template is outside the car";
    EXPECT_EQ(c.horizontalOffset2[0], 0.4f);
    // The build never touches horizontalOffset1, so 0.65 is the component's own starting value. It
    // shows that setting one offset table leaves the other alone through the copy.
    EXPECT_EQ(c.horizontalOffset1[0], 0.65f);

    EXPECT_TRUE(c.kinematics.isUnset());
    EXPECT_FALSE(c.IsInDraft());
    EXPECT_EQ(c.endDraftTimer, -1);
    EXPECT_EQ(c.waitForDraftTimer, -1);
    EXPECT_EQ(c.LastHitCollider(), nullptr);
    EXPECT_EQ(c.CurrentBackwashFXLevel(), -1);
    EXPECT_FALSE(c.fxSetUp);
    EXPECT_EQ(c.RearEffect(0), nullptr) << "set up again under the copy's own nodes";
    EXPECT_EQ(c.PlayingEffectCount(), 0);
}

// The run's figures are written straight into the fields and read back through accessors. The
// player's car is a separate object, so a reference that was simply carried over would still point
// at it.
GameObject& copyFiguresBuild(CopyKit& k) {
    GameObject& car = k.e.createObject("CopyFiguresCar");
    auto& pd = car.addComponent<PlayerDynamics>();
    GameObject& tpl = k.e.createTemplate("CopyFigures");
    tpl.setActive(false);
    auto& f = tpl.addComponent<game::DataForUI>();
    f.maxBackwashMultiplier = 6;
    f.scoreForCollision = 3;
    // A run's figures.
    f.interfaceDistance = 500;
    f.scoreDistanceMultiplier = 2;
    f.wrongDirectionMultiplier = 2;
    f.checkpointDistance = 100;
    f.baseCheckpointDistance = 600;
    f.maxCheckpointDistance = 1200;
    f.playerKinematics = &pd;
    return tpl;
}

void copyFiguresCheck(GameObject&, GameObject& copy) {
    const auto& c = componentOn<game::DataForUI>(copy);
    EXPECT_EQ(c.MaxComboIndex(), 6);
    EXPECT_EQ(c.scoreForCollision, 3);
    EXPECT_EQ(c.InterfaceDistance(), 0);
    EXPECT_EQ(c.ScoreDistanceMultiplier(), 0);
    // A fresh multiplier is 1, which leaves a product unchanged, whereas ScoreDistanceMultiplier
    // starts at 0. The build sets both to 2 so that neither fresh value can be mistaken for a
    // carried one.
    EXPECT_EQ(c.WrongDirectionMultiplier(), 1);
    EXPECT_EQ(c.CheckpointDistance(), 0);
    EXPECT_EQ(c.BaseCheckPointDistance(), 0);
    EXPECT_EQ(c.MaxCheckpointDistance(), 0);
    EXPECT_EQ(c.PlayerKinematics(), nullptr);
}

// The template is left active here, unlike the other template cases, so the copy is created during
// instantiation. The check therefore sees copied settings together with what creation works out
// from them.
GameObject& copyTrafficCarBuild(CopyKit& k) {
    GameObject& tpl = k.e.createTemplate("CopyTrafficCar");
    GameObject& arrow = k.e.createObject("Arrow", &tpl);
    auto& v = tpl.addComponent<game::OpponentDynamics>();
    v.maxSpeed = 123;
    v.sideAcc = 77;
    v.vehicleId = game::OpponentId::Traffic7;
    v.Arrowleft = &arrow;
    // What a vehicle learns on the road.
    v.minPlayerDistance = 5;
    v.exploded = true;
    v._currentLane = 3;
    v.laneAlreadyChanged = false;
    v.changeLaneTime = 2;
    return tpl;
}

void copyTrafficCarCheck(GameObject&, GameObject& copy) {
    const auto& c = componentOn<game::OpponentDynamics>(copy);
    EXPECT_EQ(c.maxSpeed, 123);
    EXPECT_EQ(c.sideAcc, 77);
    EXPECT_EQ(c.vehicleId, game::OpponentId::Traffic7);
    EXPECT_EQ(c.Arrowleft.get(), copy.findChild("Arrow"));
    EXPECT_EQ(c.arrowLeft.get(), copy.findChild("Arrow")) << "its own indicator, found on creation";
    // The build never sets backupSideAcc; it is expected to equal the sideAcc of 77 that the copy
    // carried.
    EXPECT_EQ(c.backupSideAcc, 77);
    // The largest float stands for no distance recorded yet: whatever distance is measured first
    // will be no greater. The build's 5 would otherwise make the copy look as if a player had
    // already come close.
    EXPECT_EQ(c.MinDistanceFromFromPlayer(), std::numeric_limits<float>::max());
    EXPECT_FALSE(c.IsExploded());
    EXPECT_EQ(c.CurrentLane(), 0);
    // The fresh value is true, which is why the build sets false: leaving it true would not tell a
    // reset flag from a copied one.
    EXPECT_TRUE(c.laneAlreadyChanged);
    EXPECT_EQ(c.changeLaneTime, -1);
    EXPECT_FALSE(c.IsLinked()) << "no spawner to join here";
}

// Runs a real spawner for one frame, then switches it off and adds more run state by hand. Filling
// the lists after switching it off keeps the original inactive from there on, and the copy of an
// inactive object is not created.
GameObject& copySpawnerBuild(CopyKit& k) {
    GameObject& o = k.e.createObject("CopySpawner");
    auto& s = o.addComponent<game::SpawnManager>();
    s.checkpointDistance = 5000;
    s.placeCheckpoints = false;
    s.objectsToSpawn = {{game::ObjectType::TrafficVehicle, 0, 100, 150, 120, 150},
                        {game::ObjectType::BonusCoin, 1, 0, 0, 0, 0}};
    s.UpdateTrafficDataByPlayerLevel();
    s.OnStartGame();
    k.frame(1);
    o.setActive(false);
    GameObject& car = k.e.createObject("ListedCar");
    // Switched off before the component is added, so the car stays out of play and is listed only
    // through the two lines below.
    car.setActive(false);
    auto& v = car.addComponent<game::OpponentDynamics>();
    s.opponentsList.Add(&v);
    s.opponents.emplace_back(&car);
    s.trafficSpawned = 4;
    s.roadWorksLane = 2;
    s.carCounter = 3;
    s.freeLanes[1] = 2;
    return o;
}

void copySpawnerCheck(GameObject& original, GameObject& copy) {
    const auto& o = componentOn<game::SpawnManager>(original);
    const auto& c = componentOn<game::SpawnManager>(copy);
    // The list must hold exactly the one car added by hand, so that a count of 0 in the copy means
    // the list was dropped and not that it was empty all along.
    ASSERT_EQ(o.opponentsList.Count(), 1);
    EXPECT_EQ(c.checkpointDistance, 5000);
    EXPECT_FALSE(c.placeCheckpoints);
    ASSERT_EQ(c.objectsToSpawn.size(), 2u);
    // The fifth value of the first entry in the build, picked because it differs from its
    // neighbours (100, 150, 120, 150) and so shows that the entry's fields kept their places.
    EXPECT_EQ(c.objectsToSpawn[0].endMinSpawnDistance, 120);
    EXPECT_EQ(c.opponentsList.Count(), 0) << "the original's cars stay in its list";
    EXPECT_TRUE(c.ActiveOpponents().empty());
    EXPECT_FALSE(c.started);
    EXPECT_EQ(c.TrafficSpawned(), 0);
    EXPECT_EQ(c.roadWorksLane, -1);
    EXPECT_EQ(c.carCounter, 0);
    EXPECT_EQ(c.freeLanes[1], -1);
    // The listed car was never enabled, so it would not unlink itself when it goes.
    componentOn<game::SpawnManager>(original).opponentsList.Clear();
}

// Each row pairs a build with the check written for it, and they must stay together because the
// checks repeat the build's numbers. The names become part of the test names, so they must be
// unique and hold only letters, digits or underscores.
const ComponentCopyCase kComponentCopyCases[] = {
    {"CarTuning", copyCarBuild, copyCarCheck},
    {"EndlessRoad", copyRoadBuild, copyRoadCheck},
    {"HandBuiltTrack", copyTrackBuild, copyTrackCheck},
    {"LevelRegistry", copyRegistryBuild, copyRegistryCheck},
    {"Runner", copyRunnerBuild, copyRunnerCheck},
    {"CarEffects", copyEffectsBuild, copyEffectsCheck},
    {"Particles", copyFlameBuild, copyFlameCheck},
    {"Services", copyServicesBuild, copyServicesCheck},
    {"Slipstream", copySlipstreamBuild, copySlipstreamCheck},
    {"RunFigures", copyFiguresBuild, copyFiguresCheck},
    {"TrafficCar", copyTrafficCarBuild, copyTrafficCarCheck},
    {"Spawner", copySpawnerBuild, copySpawnerCheck},
};

// Joins the engine fixture, which supplies eng() and frame(), with GoogleTest's parameter
// interface, which supplies the case through GetParam().
class GameComponentCopyTest : public testing_support::EngineTest,
                              public testing::WithParamInterface<ComponentCopyCase> {};

// Runs once for each row, with its own fixture. The copy is taken only after build has finished,
// so it sees the original's final state, including whether it is active.
TEST_P(GameComponentCopyTest, CopiesCarrySettingsAndStartTheirRuntimeAfresh) {
    CopyKit kit{eng(), [this](int n) { frame(n); }};
    GameObject& original = GetParam().build(kit);
    GameObject& copy = eng().instantiate(original);
    GetParam().check(original, copy);
}

// The last argument turns a case into its name, so a test ends in, say, /CarTuning instead of a
// bare index, and can be picked out by a filter.
INSTANTIATE_TEST_SUITE_P(Components, GameComponentCopyTest, testing::ValuesIn(kComponentCopyCases),
                         [](const testing::TestParamInfo<ComponentCopyCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
