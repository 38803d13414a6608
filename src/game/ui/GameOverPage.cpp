#include "game/ui/GameOverPage.h"

#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/ads/AdHandler.h"
#include "game/base/SafeMath.h"
#include "game/base/TimeManager.h"
#include "game/race/DataForUI.h"
#include "game/race/GamePlay.h"
#include "game/race/MissionMan.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/ui/GameOverItem.h"
#include "game/ui/UIManager.h"

namespace game {

void GameOverPage::awake() {
    gameOverItems.clear();
    engine::GameObject* parent = gameOverItemsParent.get();
    if (!parent) return;
    // The rows may sit on a panel that is hidden when the page is first shown.
    std::vector<GameOverItem*> rows;
    parent->getComponentsInChildren(rows, true);
    for (GameOverItem* row : rows) {
        // The rows are created after this page on the first opening; they need their number now.
        row->TakePlace();
        gameOverItems.emplace_back(row);
    }
}

void GameOverPage::SetActive(bool state) {
    gameObject().setActive(state);
}

void GameOverPage::onEnable() {
    run_->credited = false;
    // Every opening offers the second chance first. The advert one is shown again so that its
    // trigger looks whether a rewarded video is ready (and hides it if not); without a trigger
    // it stays hidden.
    if (engine::GameObject* p = saveMePanel.get()) p->setActive(true);
    if (engine::GameObject* p = gameOverPanel.get()) p->setActive(false);
    if (engine::GameObject* b = saveMeAdBtn.get()) {
        b->setActive(false);
        if (b->getComponent<AdHandler>()) b->setActive(true);
    }
    ComputeProgress();
    freezePlayer();
}

void GameOverPage::onDisable() {
    TimeManager* tm = TimeManager::Existing();
    if (tm && tm->MasterSource().IsPaused()) tm->MasterSource().Resume();
}

DataForUI* GameOverPage::figures() {
    if (UIManager* ui = UIManager::Existing()) {
        if (DataForUI* d = ui->data4UI.get()) return d;
    }
    return engine().findObjectOfType<DataForUI>();
}

void GameOverPage::freezePlayer() {
    engine::GameObject* player = engine().findWithTag("Player");
    engine::Rigidbody* body = player ? player->getComponent<engine::Rigidbody>() : nullptr;
    run_->frozenBody = body;
    if (!body) return;
    run_->bodyWasKinematic = body->isKinematic();
    body->setIsKinematic(true);
}

void GameOverPage::releasePlayer() {
    if (engine::Rigidbody* body = run_->frozenBody.get()) {
        body->setIsKinematic(run_->bodyWasKinematic);
    }
    run_->frozenBody = nullptr;
}

int GameOverPage::GetRandomHighSpeedCount() {
    DataForUI* data = figures();
    const int distance = data ? data->ReadInterfaceDistance() : 0;
    const float r = engine().random().range(0.1f, 0.4f);
    return saturate(static_cast<int64_t>(static_cast<double>(r) * distance));
}

void GameOverPage::ComputeProgress() {
    const GamePlay* gp = GamePlay::Existing();
    DataForUI* data = figures();
    const int distance = data ? data->ReadInterfaceDistance() : 0;
    const int checkpoints = gp ? gp->checkpointCounter : 0;
    const int coins = gp ? gp->coinsForSession : 0;
    const int counts[] = {checkpoints, distance, gp ? gp->backwashCounter : 0,
                          GetRandomHighSpeedCount(), coins};
    const size_t rows = gameOverItems.size();
    for (size_t i = 0; i < std::size(counts) && i < rows; ++i) {
        if (GameOverItem* row = gameOverItems[i].get()) row->SetValue(counts[i]);
    }
    if (rows > 5) {
        if (GameOverItem* row = gameOverItems[5].get()) row->SetValueMission_GameOver();
    }
    int64_t sum = 0;
    for (const auto& ref : gameOverItems) {
        if (const GameOverItem* row = ref.get()) sum += row->currency;
    }
    totalCurrency = saturate(sum);
    totalScore =
        saturate(static_cast<int64_t>(coins) + static_cast<int64_t>(checkpoints) * distance);

    stopAllRoutines();
    engine::Log::warning("Score is ", totalScore, " & Coins are ", totalCurrency);
    startTotalsCountUp();
}

void GameOverPage::startTotalsCountUp() {
    stopAllRoutines();
    startRoutine(countUp(totalCurrencyWonText, totalCurrency, 0));
    startRoutine(countUp(totalScoreText, totalScore, 0));
}

engine::Routine GameOverPage::countUp(engine::Ref<engine::Text> label, int target, int from) {
    return GameOverItem::CountUp(engine().time(), label, target, from, kTotalCountUpSeconds);
}

void GameOverPage::creditRun() {
    if (run_->credited) return;
    run_->credited = true;
    const GamePlay* gp = GamePlay::Existing();
    DataForUI* data = figures();
    const int distance = data ? data->ReadInterfaceDistance() : 0;
    // The Double Exp booster doubles what the run earns.
    const int multiplier = gp ? gp->ExperienceMultiplier() : 1;
    Credit credit;
    credit.xp = saturate(static_cast<int64_t>(distance / 100) * multiplier);
    credit.coins = gp ? gp->coinsForSession : 0;
    const MissionMan* missions = MissionMan::Existing();
    const GameMission* mission = missions ? missions->CurrentMission() : nullptr;
    credit.missionReward = mission && mission->isDone ? mission->reward : 0;
    run_->lastCredit = credit;

    // Both store the profile at once: a run's earnings survive the game being killed on the map.
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    profile.UpdateExperiencePoints(credit.xp);
    profile.AddCoins(saturatingAdd(credit.coins, credit.missionReward));
}

void GameOverPage::OnClickSaveMe() {
    // A car that can drive again: physics moves it, and the page no longer covers the race.
    releasePlayer();
    if (GamePlay* gp = GamePlay::Existing()) gp->OnSaveMeHelpingHandPressed(kSaveMeSeconds);
    SetActive(false);
}

void GameOverPage::OnClickAgainstCoins() {
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    if (!profile.CanAfford(SAVE_ME_COST)) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowPurchaseScreen();
        return;
    }
    profile.SetCoins(profile.Coins() - SAVE_ME_COST);
    OnClickSaveMe();
}

void GameOverPage::PlayAd() {
    if (GamePlay* gp = GamePlay::Existing()) ++gp->saveMeCounter;
}

void GameOverPage::DontContinue() {
    if (engine::GameObject* p = saveMePanel.get()) p->setActive(false);
    if (engine::GameObject* p = gameOverPanel.get()) p->setActive(true);
    // The rows were hidden behind the offer while they were filled: they count up now, where
    // they can be seen.
    for (const auto& ref : gameOverItems) {
        if (GameOverItem* row = ref.get()) row->RestartCountUp();
    }
    startTotalsCountUp();
}

void GameOverPage::OnClickQuitRestart(bool /*quit*/) {
    creditRun();
    if (UIManager* ui = UIManager::Instance()) ui->QuitFromGame();
}

void GameOverPage::BacktoMainMenu() {
    creditRun();
    if (UIManager* ui = UIManager::Instance()) ui->BacktoMain();
}

}  // namespace game
