// The runner: follows the player car along the endless road after every frame, finding the
// mark under it, its token coordinates, the road point and direction, and its track position;
// steps from mark to mark, block to block and, at forks, into the next branch.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "math/Matrix4x4G.h"
#include "math/Vector3G.h"

namespace game {

struct BlocksBranch;
struct BlockNode;
class EndlessBlock;
class Mark;

// Where a running car is on the road. A copied car is not running.
struct EndlessPlayerRun {
    float tokenLongitudinal = 0;
    float tokenTrasversal = 0;
    int lastTokenIndex = 0;
    float trackPos = 0;
    Tessel::Vector3G tokenPos = Tessel::Vector3G::zero;
    Tessel::Vector3G tokenTan = Tessel::Vector3G::zero;
    BlocksBranch* activeBranch = nullptr;
    BlockNode* prevBlock = nullptr;
    BlockNode* activeBlock = nullptr;
    Tessel::Matrix4x4G blockWorld;
    bool died = false;
    float startTrackPos = 0;
    float sessionMeters = 0;
    engine::Ref<Mark> lastToken;
};

class EndlessPlayer : public engine::Component, public engine::ResetOnCopyBase<EndlessPlayerRun> {
  public:
    // After the marks and the chain have moved, before the HUD reads the distance.
    static constexpr int kExecutionOrder = -100;

    float StartTrackPos() const { return startTrackPos; }
    float Meters() const { return trackPos - startTrackPos > 0 ? trackPos - startTrackPos : 0; }
    float SessionMeters() const { return sessionMeters; }
    float TrackPos() const { return trackPos; }
    const Tessel::Vector3G& TokenTangent() const { return tokenTan; }
    float TokenTrasversal() const { return tokenTrasversal; }
    float TokenLongitudinal() const { return tokenLongitudinal; }
    const Tessel::Matrix4x4G& BlockWorld() const { return blockWorld; }
    BlocksBranch* ActiveBranch() const { return activeBranch; }
    BlockNode* ActiveBlock() const { return activeBlock; }
    bool IsDied() const { return died; }
    int LastTokenIndex() const { return lastTokenIndex; }
    bool IsRunning() const { return activeBranch != nullptr; }

    virtual void StartRunning(BlocksBranch* firstBranch);
    void EndRunning();
    // The road is being destroyed: forget it without the end-of-run steps.
    void ForgetRoad();
    // One step per 20 units of the run, at most 100.
    virtual int GetDifficultyValue() const;
    virtual bool SelectBranch(EndlessBlock& block, int linkIndex) const;

    static void registerEvents(engine::EventTable& t);
    void OnTutorialEnd() { startTrackPos = trackPos; }
    void OnDie() { died = true; }

    void lateUpdate() override;
};

}  // namespace game
