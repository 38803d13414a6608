/*
 * Adds ambients to the base road: groups of block types, each with an optional start and end
 * block. awake flattens the block names of all ambients into one template list and records the
 * index range of each, which inCurrentAmbient uses to filter the base class's choice.
 * ChangeAmbient only queues the change; the following GetFreeBlock calls hand out the old
 * ambient's end block, then the new one's start block, then regular blocks again. firstblock and
 * lastblock refer to instances held in the two ambient caches, so whatever empties or releases
 * those caches must reset them as well.
 */
#include "game/track/EndlessTrack.h"

#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/links/RaceWorld.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/TrackController.h"

namespace game {

void EndlessTrack::registerEvents(engine::EventTable& t) {
    EndlessTrackInternal::registerEvents(t);
    t.on(GameEvents::ChangeAmbient, &EndlessTrack::ChangeAmbient);
    t.on(GameEvents::OnTutorialEnd, &EndlessTrack::OnTutorialEnd);
}

EndlessTrack* EndlessTrack::Instance() {
    engine::Engine* e = engine::Engine::current();
    if (!e) return nullptr;
    // The search below the named world object includes inactive children, as the true argument
    // asks. The search of the whole scene is the fallback when the role, the object or the track
    // below it is absent.
    if (RaceWorld* core = e->roles().find<RaceWorld>()) {
        if (engine::GameObject* world = e->find(core->TrackObjectName())) {
            if (auto* track = world->getComponentInChildren<EndlessTrack>(true)) return track;
        }
    }
    return e->findObjectOfType<EndlessTrack>();
}

engine::GameObject* EndlessTrack::resolveBlock(const std::string& name) const {
    // An empty name is a normal way to leave a slot out and is not logged; a name without a
    // template, or whose template has no EndlessBlock, is an error. Both give null.
    if (name.empty()) return nullptr;
    engine::GameObject* t = const_cast<EndlessTrack*>(this)->engine().findTemplate(name);
    if (!t || !t->getComponent<EndlessBlock>()) {
        engine::Log::error("Track block \"", name, "\" does not exist");
        return nullptr;
    }
    return t;
}

// ---- creation -------------------------------------------------------------------------------

void EndlessTrack::awake() {
    RaceWorld* core = engine::findRole<RaceWorld>();
    if (core) {
        const GameSetup::TrackData& info = core->CurrentWorldInfo().trackInfo;
        worldBlockList = info.trackDataList;
        worldBlockID = info.worldBlockID;
        stageConfiguration = info.stageConfiguration;
    }
    randomSetSize = static_cast<int>(worldBlockList.size());
    minDistance = 250;
    distForDeletion = 10;
    relaxDeltaTimeMin = 50;
    relaxDeltaTimeMax = 105;
    relaxLengthRatio = 3;
    noRelaxAfterMeters = 0;

    // OnStartGame asks this component for the starting ambient, so one is added if the world
    // object has none.
    if (!gameObject().getComponent<TrackController>()) gameObject().addComponent<TrackController>();
    if (engine::GameObject* player = engine().findWithTag("Player")) {
        controller = player->getComponent<EndlessPlayer>();
    }

    blocks.clear();
    ambientRun_->startTemplates.clear();
    ambientRun_->endTemplates.clear();
    ambientsBlockListIndexes.clear();
    firstAmbientBlocksCache.clear();
    lastAmbientBlocksCache.clear();
    for (size_t a = 0; a < worldBlockList.size(); ++a) {
        const TrackData& data = worldBlockList[a];
        // Both caches and both template lists get one entry per ambient even when there is no
        // start or end block, so that an ambient's index is valid in all of them.
        firstAmbientBlocksCache.emplace_back();
        lastAmbientBlocksCache.emplace_back();
        ambientRun_->startTemplates.emplace_back(resolveBlock(data.startBlock));
        ambientRun_->endTemplates.emplace_back(resolveBlock(data.endBlock));
        MinMaxIndexes range;
        // Ids are positions in the flattened list: ambients with 3 and 2 blocks get the ranges 0
        // to 2 and 3 to 4. An ambient without blocks ends up with maxIndex one below minIndex and
        // so contains no id. Unresolved names still take a place, which keeps the numbering
        // intact.
        range.minIndex = static_cast<int>(blocks.size());
        for (size_t k = 0; k < data.blocks.size(); ++k) {
            engine::GameObject* type = resolveBlock(data.blocks[k]);
            // An empty first slot of the first ambient takes the world core's default block.
            if (!type && a == 0 && k == 0 && core) type = core->DefaultEndlessBlock();
            blocks.emplace_back(type);
        }
        range.maxIndex = static_cast<int>(blocks.size()) - 1;
        ambientsBlockListIndexes.push_back(range);
    }
    buildPool();
    // Keeps start() from building the pool a second time.
    pool_->poolBuilt = true;

    // The world's sky becomes the environment's.
    if (core) {
        const std::string& sky = core->CurrentWorldInfo().skyboxMat;
        engine::RenderWorld& render = engine().render();
        if (!sky.empty() && !render.applySkyMaterial(sky)) {
            engine::Log::warning("EndlessTrack: no sky material \"", sky, "\"");
        }
        render.refreshEnvironmentLighting();
    }
}

void EndlessTrack::buildPool() {
    buildRegularPool();
    for (size_t a = 0; a < worldBlockList.size(); ++a) {
        // Ambient blocks get id -1 because they are not in the regular list and must never be
        // found through blocksCache.
        if (ambientRun_->endTemplates[a])
            lastAmbientBlocksCache[a] = CreateInstanceForCache(*ambientRun_->endTemplates[a], -1);
        if (ambientRun_->startTemplates[a]) {
            firstAmbientBlocksCache[a] =
                CreateInstanceForCache(*ambientRun_->startTemplates[a], -1);
        }
    }
}

// ---- ambients -------------------------------------------------------------------------------

bool EndlessTrack::inCurrentAmbient(int id) const {
    const int a = AmbientIndex();
    if (a < 0 || a >= static_cast<int>(ambientsBlockListIndexes.size())) return false;
    const MinMaxIndexes& r = ambientsBlockListIndexes[a];
    return id >= r.minIndex && id <= r.maxIndex;
}

void EndlessTrack::SetupAmbientIndex() {
    const int a = AmbientIndex();
    // Writes the folded index back, so that worldBlockID itself names one of the ambients; a
    // negative index leaves it unchanged.
    if (a >= 0) worldBlockID = static_cast<TrackID>(a);
}

engine::GameObject* EndlessTrack::ambientInstance(
    std::vector<engine::Ref<engine::GameObject>>& cache, bool start, int ambient) {
    if (ambient < 0 || ambient >= static_cast<int>(cache.size())) return nullptr;
    // An empty slot is filled on demand if the ambient has a template, so callers see null only
    // when the ambient has no such block or the index is out of range.
    if (!cache[ambient]) {
        auto& templates = start ? ambientRun_->startTemplates : ambientRun_->endTemplates;
        if (ambient < static_cast<int>(templates.size()) && templates[ambient]) {
            cache[ambient] = CreateInstanceForCache(*templates[ambient], -1);
        }
    }
    return cache[ambient].get();
}

engine::GameObject* EndlessTrack::GetAmbientFirstBlock(int id, bool startGame) {
    engine::GameObject* g = ambientInstance(firstAmbientBlocksCache, true, AmbientIndex());
    EndlessBlock* b = g ? g->getComponent<EndlessBlock>() : nullptr;
    // There is a single instance per ambient. While it is in use, the start of a game falls back
    // to a regular block, and an ambient change simply goes without a start block.
    if (b && !b->used) {
        b->used = true;
        g->setActive(true);
        return g;
    }
    return startGame ? GetFreeBlock(id, false) : nullptr;
}

engine::GameObject* EndlessTrack::GetAmbientLastBlock() {
    const int a = AmbientIndex();
    engine::GameObject* g = ambientInstance(lastAmbientBlocksCache, false, a);
    EndlessBlock* b = g ? g->getComponent<EndlessBlock>() : nullptr;
    if (!b) return nullptr;
    if (b->used) {
        engine::Log::info("Loaded Last Block ", toString(worldBlockID));
        return nullptr;
    }
    // Marked as used but not activated: the block only waits in lastblock, and GetFreeBlock shows
    // it when its turn comes.
    b->used = true;
    return g;
}

engine::GameObject* EndlessTrack::GetFreeBlock(int id, bool updateFirstAmbientBlock) {
    // Empties the pending reference before handing the block over, so the same block cannot be
    // placed twice.
    auto take = [](engine::Ref<engine::GameObject>& pending) {
        engine::GameObject* g = pending.get();
        pending.reset();
        if (!g) return g;
        if (auto* b = g->getComponent<EndlessBlock>()) b->used = true;
        g->setActive(true);
        return g;
    };
    // After a change with both blocks present, the first call returns the end block and leaves
    // spawnFirstAmbientBlock set, the second returns the start block, and the third reaches the
    // regular pool. Without an end block the first call already returns the start block.
    if (ambientJustChanged) {
        ambientJustChanged = false;
        spawnFirstAmbientBlock = true;
        // A start block still waiting from an earlier change goes back to its pool first.
        if (engine::GameObject* stale = firstblock.get()) releaseInstance(*stale);
        firstblock = GetAmbientFirstBlock(id, false);
        if (engine::GameObject* f = firstblock.get()) f->setActive(false);  // waits its turn
        if (lastblock) return take(lastblock);
        spawnFirstAmbientBlock = false;
        if (firstblock) return take(firstblock);
    } else if (spawnFirstAmbientBlock && firstblock) {
        spawnFirstAmbientBlock = false;
        return take(firstblock);
    }
    if (updateFirstAmbientBlock) spawnFirstAmbientBlock = false;
    return EndlessTrackInternal::GetFreeBlock(id, updateFirstAmbientBlock);
}

void EndlessTrack::ChangeAmbient(TrackID ambient) {
    const int folded = foldAmbient(static_cast<int>(ambient));
    if (folded < 0 || folded >= static_cast<int>(worldBlockList.size())) {
        engine::Log::error("Ambient ", toString(ambient), " is not one of this world's ",
                           worldBlockList.size(), " ambients; the road keeps its ambient");
        return;
    }
    // An end block still waiting from an earlier change goes back to its pool first.
    if (engine::GameObject* stale = lastblock.get()) releaseInstance(*stale);
    // Must run before worldBlockID changes, since GetAmbientLastBlock picks the end block of
    // whichever ambient is current, here the one being left.
    lastblock = GetAmbientLastBlock();
    ambientJustChanged = true;
    worldBlockID = static_cast<TrackID>(folded);
    ++ambientRun_->changes;
}

void EndlessTrack::releasePending() {
    for (engine::Ref<engine::GameObject>* pending : {&firstblock, &lastblock}) {
        if (engine::GameObject* g = pending->get()) releaseInstance(*g);
        pending->reset();
    }
    spawnFirstAmbientBlock = false;
    ambientJustChanged = false;
}

// ---- run ------------------------------------------------------------------------------------

void EndlessTrack::scheduleRelax() {
    nextRelaxTime = now() + engine().random().range(relaxDeltaTimeMin, relaxDeltaTimeMax);
}

void EndlessTrack::OnStartGame() {
    if (TrackController* stages = gameObject().getComponent<TrackController>()) {
        // The ambient is settled and waiting blocks are released before the base class runs,
        // because that call already places the first blocks and takes the start block of the
        // current ambient.
        const int folded = foldAmbient(static_cast<int>(stages->CurrentAmbient()));
        if (folded >= 0 && folded < static_cast<int>(worldBlockList.size())) {
            worldBlockID = static_cast<TrackID>(folded);
        }
    }
    releasePending();
    EndlessTrackInternal::OnStartGame();
    scheduleRelax();
}

void EndlessTrack::OnTutorialEnd() {
    scheduleRelax();
}

void EndlessTrack::OnGameover() {
    EndlessTrackInternal::OnGameover();
    // The base class releases only the regular pool, so the ambient instances are returned here.
    // The pending references point into these same caches and need no release of their own.
    for (auto* cache : {&firstAmbientBlocksCache, &lastAmbientBlocksCache}) {
        for (auto& ref : *cache) {
            if (engine::GameObject* g = ref.get()) releaseInstance(*g);
        }
    }
    firstblock.reset();
    lastblock.reset();
    spawnFirstAmbientBlock = false;
    ambientJustChanged = false;
    worldBlockID = TrackID::WORLD_CHUNK_1;
}

void EndlessTrack::afterFrame() {
    EndlessPlayer* runner = controller.get();
    if (!runner) return;
    const float t = now();
    // voidRailsLength below 0 means no void stretch is under way. A relax stretch covers 100 units
    // of road, which PlaceBlock uses up block by block, and the next time is drawn as soon as this
    // one starts.
    if (runner->sessionMeters < noRelaxAfterMeters && nextRelaxTime > 0 && t >= nextRelaxTime &&
        voidRailsLength < 0) {
        relaxRailsLength = 100;
        scheduleRelax();
    }
}

void EndlessTrack::DestroyAllFromScene() {
    for (auto& list : blocksCache) {
        for (auto& ref : list)
            engine().destroy(ref.get());
    }
    // With the caches emptied, the bounds checks in GetFreeBlock and ambientInstance answer null,
    // so no new blocks are made from the templates afterwards.
    blocksCache.clear();
    for (auto* cache : {&firstAmbientBlocksCache, &lastAmbientBlocksCache}) {
        for (auto& ref : *cache) {
            engine().destroy(ref.get());
            ref.reset();
        }
        cache->clear();
    }
    firstblock.reset();
    lastblock.reset();
    resetRoad();
    gameStarted = false;
}

void EndlessTrack::TakeRunner(engine::GameObject& car, bool startRunning) {
    // A car without an EndlessPlayer leaves controller null, and update then does nothing. With
    // startRunning the car joins the oldest branch still on the road; without a road it is only
    // remembered.
    controller = car.getComponent<EndlessPlayer>();
    if (startRunning && controller && FirstBranch()) controller->StartRunning(FirstBranch());
}

}  // namespace game
