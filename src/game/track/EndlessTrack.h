// The endless road of a world: the chain of blocks with the world's ambients (each with its
// block types and optional start and end blocks placed at an ambient change). Lives on the
// world object with the stage controller, and is what the race controller hands the runner.
#pragma once

#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/base/TrackConfig.h"
#include "game/base/links/RaceTrack.h"
#include "game/track/EndlessTrackInternal.h"

namespace game {

// The ambient blocks a running track has made and where each ambient's types lie in the list.
// A copy starts with none and works them out again.
struct EndlessTrackAmbients {
    struct MinMaxIndexes {
        int minIndex = 0;
        int maxIndex = -1;
    };

    engine::Ref<engine::GameObject> firstblock;
    engine::Ref<engine::GameObject> lastblock;
    std::vector<engine::Ref<engine::GameObject>> firstAmbientBlocksCache;
    std::vector<engine::Ref<engine::GameObject>> lastAmbientBlocksCache;
    bool ambientJustChanged = false;
    bool spawnFirstAmbientBlock = false;
    std::vector<MinMaxIndexes> ambientsBlockListIndexes;
};

class EndlessTrack : public EndlessTrackInternal,
                     public RaceTrack,
                     public engine::ResetOnCopyBase<EndlessTrackAmbients> {
  public:
    using TrackData = EndlessTrackData;

    std::vector<TrackData> worldBlockList;
    TrackID worldBlockID = TrackID::WORLD_CHUNK_1;
    std::vector<StageConfiguration> stageConfiguration;

    // The track of the current world (found under the world object, since worlds come and go).
    static EndlessTrack* Instance();

    engine::GameObject* GetFreeBlock(int id, bool updateFirstAmbientBlock) override;
    engine::GameObject* GetAmbientFirstBlock(int id, bool startGame);
    engine::GameObject* GetAmbientLastBlock();
    void SetupAmbientIndex();
    int AmbientIndex() const { return foldAmbient(static_cast<int>(worldBlockID)); }
    int ambientChanges() const { return ambientRun_->changes; }

    // RaceTrack
    void DestroyAllFromScene() override;
    void TakeRunner(engine::GameObject& car, bool startRunning) override;

    static void registerEvents(engine::EventTable& t);
    void OnStartGame() override;
    void OnGameover() override;
    void OnTutorialEnd();
    void ChangeAmbient(TrackID ambient);

    void awake() override;

  protected:
    bool inCurrentAmbient(int id) const override;
    engine::GameObject* takeFirstBlock(int id) override { return GetAmbientFirstBlock(id, true); }
    void afterFrame() override;
    void buildPool() override;

  private:
    engine::GameObject* resolveBlock(const std::string& name) const;
    engine::GameObject* ambientInstance(std::vector<engine::Ref<engine::GameObject>>& cache,
                                        bool start, int ambient);
    void releasePending();
    void scheduleRelax();

    // Looked up on creation, so a copy looks them up again.
    struct AmbientRuntime {
        std::vector<engine::Ref<engine::GameObject>> startTemplates;
        std::vector<engine::Ref<engine::GameObject>> endTemplates;
        int changes = 0;
    };
    engine::ResetOnCopy<AmbientRuntime> ambientRun_;
};

}  // namespace game
