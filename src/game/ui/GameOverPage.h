// The results: stops the car, fills six rows and two totals and counts them up, offers a
// second chance for coins (or an advert), and on leaving credits the run's coins, experience
// and a done mission's reward once, saved at once, then goes to the map or the landing page.
#pragma once

#include <vector>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class GameOverItem;

class GameOverPage : public engine::Component {
  public:
    static constexpr int SAVE_ME_COST = 100;
    static constexpr float kTotalCountUpSeconds = 2;

    engine::Ref<engine::Button> saveMeBtn;
    // The advert continue; hidden until a rewarded advert can pay for it.
    engine::Ref<engine::GameObject> saveMeAdBtn;
    engine::Ref<engine::GameObject> saveMePanel;
    engine::Ref<engine::GameObject> gameOverPanel;
    engine::Ref<engine::GameObject> gameOverItemsParent;
    engine::Ref<engine::Text> totalScoreText;
    engine::Ref<engine::Text> totalCurrencyWonText;
    std::vector<engine::Ref<GameOverItem>> gameOverItems;
    int totalCurrency = 0;
    int totalScore = 0;

    // What the last leaving credited (the autoplay report reads it).
    struct Credit {
        int coins = 0;
        int xp = 0;
        int missionReward = 0;
    };
    const Credit& LastCredit() const { return lastCredit_; }
    bool Credited() const { return credited_; }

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
    engine::Routine countUp(engine::Ref<engine::Text> label, int target, int from);

    bool credited_ = false;
    Credit lastCredit_;
};

}  // namespace game
