// The results: stops the car, fills six rows and two totals and counts them up, offers a
// second chance for coins (or an advert), and on leaving credits the run's coins, experience
// and a done mission's reward once, saved at once, then goes to the map or the landing page.
#pragma once

#include <vector>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "engine/scene/ResetOnCopyBase.h"

namespace engine {
class Button;
class Rigidbody;
class Text;
}  // namespace engine

namespace game {

class DataForUI;
class GameOverItem;

// The rows found on creation and the totals of the current opening.
struct GameOverPageRun {
    std::vector<engine::Ref<GameOverItem>> gameOverItems;
    int totalCurrency = 0;
    int totalScore = 0;
};

class GameOverPage : public engine::Component, public engine::ResetOnCopyBase<GameOverPageRun> {
  public:
    static constexpr int SAVE_ME_COST = 100;
    static constexpr float kTotalCountUpSeconds = 2;
    static constexpr int kSaveMeSeconds = 10;

    engine::Ref<engine::Button> saveMeBtn;
    // The advert continue; shown while a rewarded video can pay for it (its trigger decides).
    engine::Ref<engine::GameObject> saveMeAdBtn;
    engine::Ref<engine::GameObject> saveMePanel;
    engine::Ref<engine::GameObject> gameOverPanel;
    engine::Ref<engine::GameObject> gameOverItemsParent;
    engine::Ref<engine::Text> totalScoreText;
    engine::Ref<engine::Text> totalCurrencyWonText;

    // What the last leaving credited (the autoplay report reads it).
    struct Credit {
        int coins = 0;
        int xp = 0;
        int missionReward = 0;
    };
    const Credit& LastCredit() const { return run_->lastCredit; }
    // The current opening has credited the run.
    bool Credited() const { return run_->credited; }

    void SetActive(bool state);
    void ComputeProgress();
    int GetRandomHighSpeedCount();

    void OnClickSaveMe();
    void OnClickAgainstCoins();
    void PlayAd();
    void DontContinue();
    void OnClickQuitRestart(bool quit);
    void BacktoMainMenu();

    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    // Experience, coins and a done mission's reward, once per opening; saved at once.
    void creditRun();
    void freezePlayer();
    void releasePlayer();
    DataForUI* figures();
    void startTotalsCountUp();
    engine::Routine countUp(engine::Ref<engine::Text> label, int target, int from);

    struct Runtime {
        bool credited = false;
        Credit lastCredit;
        // The body this opening made kinematic, and what it was before.
        engine::Ref<engine::Rigidbody> frozenBody;
        bool bodyWasKinematic = false;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
