#include "game/ui/InGameUIPage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/app/Engine.h"
#include "engine/events/Events.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "game/base/GameEvents.h"
#include "game/base/RaceStates.h"
#include "game/base/SafeMath.h"
#include "game/base/TimeManager.h"
#include "game/effects/TankOperation.h"
#include "game/race/DataForUI.h"
#include "game/race/GamePlay.h"
#include "game/track/EndlessPlayer.h"
#include "game/ui/GameOverPage.h"
#include "game/ui/PopupsMan.h"
#include "game/ui/TickTock.h"
#include "game/ui/Timer.h"
#include "game/ui/UIManager.h"
#include "game/vehicles/PlayerDynamics.h"
#include "math/GameUtils.h"

namespace game {

static_assert(InGameUIPage::kExecutionOrder > EndlessPlayer::kExecutionOrder,
              "the run's distances are read after the runner has moved");

namespace {

// Room for any label the page writes, reserved once so that a refresh never allocates.
constexpr size_t kLabelRoom = 32;

TimeSource* masterSource() {
    TimeManager* tm = TimeManager::Instance();
    return tm ? &tm->MasterSource() : nullptr;
}

// The whole part of a non-negative value, kept within an int.
int wholePart(float v) {
    if (!(v > 0)) return 0;
    if (v >= 2147483520.0f) return 2147483520;  // the largest float below 2^31
    return static_cast<int>(v);
}

float clamp01(float v) {
    return v > 0 ? std::min(v, 1.0f) : 0.0f;  // NaN reads 0
}

// Appends value with at least `width` digits, zeros in front ("{0:00}", "{0:0000000}").
void appendPadded(std::string& out, long long value, int width) {
    if (value < 0) {
        out.push_back('-');
        value = -value;
    }
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    const int n = ec == std::errc() ? static_cast<int>(end - digits) : 0;
    for (int i = n; i < width; ++i)
        out.push_back('0');
    out.append(digits, static_cast<size_t>(n));
}

void reserveLabel(engine::Text* label) {
    if (label) label->text.reserve(kLabelRoom);
}

void setShown(engine::GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

void InGameUIPage::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnTimeEnded, &InGameUIPage::OnTimeEnded);
}

// ---- lifecycle ------------------------------------------------------------------------------

void InGameUIPage::awake() {
    engine::Ref<InGameUIPage> self(this);
    if (engine::Button* b = pauseButton.get()) {
        b->addListener([self] {
            if (InGameUIPage* p = self.get()) p->PauseClicked();
        });
    }
    if (engine::Button* b = nitroBtn.get()) {
        b->addListener([self] {
            if (InGameUIPage* p = self.get()) p->ActivateNitro();
        });
    }
    if (engine::Button* b = dipperBtn.get()) {
        b->addListener([self] {
            if (InGameUIPage* p = self.get()) p->OnClickActivateDipper();
        });
    }
    meterTextItem.clear();
    if (engine::GameObject* bar = tickTockBar.get()) {
        std::vector<TickTock*> digits;
        bar->getComponentsInChildren(digits, true);
        meterTextItem.assign(digits.begin(), digits.end());
    }
    for (engine::Text* label : {coinsText.get(), timeText.get(), mileStoneDistance.get(),
                                speedText.get(), nitroCountText.get()})
        reserveLabel(label);
    run_->scratch.reserve(kLabelRoom);
}

void InGameUIPage::onEnable() {
    startRoutine(ShowMissionNCountDown());
    if (GameOverPage* results = gameOverPage.get()) results->SetActive(false);
    SetPauseButtonInteractable(false);
    // Only a pause the HUD itself holds is released here, never somebody else's.
    if (run_->pausedByHud) ActivatePausePanel(false);
    GamePlay* gp = GamePlay::Existing();
    engine::send(gp ? &gp->gameObject() : nullptr, GameEvents::OnInitGameplayTime);
    UpdateIngameCoinsText();
    SetSpeedData(true);
    UpdateDistanceTime();
}

void InGameUIPage::onDisable() {
    // A hidden page ends its start sequence and a pause still waiting for the frame's end.
    stopAllRoutines();
    run_->pauseQueued = false;
}

void InGameUIPage::lateUpdate() {
    // The run's figures first, so that the labels show this frame's distances.
    if (DataForUI* data = figures()) data->UpdateSharedData();
    TimeSource* master = masterSource();
    updateTimer -= master ? master->DeltaTime() : 0.0f;
    if (updateTimer < 0) {
        updateTimer = kRefreshSeconds;
        UpdateDistanceTime();
    }
    refreshPlayer();
    SetSpeedData(false);
}

engine::Routine InGameUIPage::ShowMissionNCountDown() {
    // Real time: pausing the race does not hold the countdown.
    setShown(missionDisplayPanel.get(), true);
    co_await engine::WaitForSecondsRealtime{kMissionSeconds};
    setShown(missionDisplayPanel.get(), false);
    setShown(countDownPanel.get(), true);
    co_await engine::WaitForSecondsRealtime{kCountdownSeconds};
    sendToPlayer(GameEvents::RestoreMaxSpeed);
    if (RaceSounds* s = sounds.get()) s->PlaySFX(SFXType::Go);
}

// ---- lookups --------------------------------------------------------------------------------

void InGameUIPage::refreshPlayer() {
    // The tagged car is looked up again only when ours is gone, hidden or no longer tagged (a
    // car change hides and untags the old one), so a frame does not walk the scene.
    engine::GameObject* current = player.get();
    if (current && current->activeInHierarchy() && current->compareTag("Player")) return;
    engine::GameObject* tagged = engine().findWithTag("Player");
    if (tagged == current) return;
    player = tagged;
    playerKinematics = tagged ? tagged->getComponent<PlayerDynamics>() : nullptr;
    // A new car: the fire button only for a car with a gun.
    EnableDisableUIButtons(tagged && tagged->getComponent<TankOperation>());
}

DataForUI* InGameUIPage::figures() {
    if (DataForUI* cached = run_->figures.get()) return cached;
    // Through the page manager; without one, whoever keeps the run's statistics.
    DataForUI* found = nullptr;
    if (UIManager* ui = UIManager::Existing()) found = ui->data4UI.get();
    if (!found) found = dynamic_cast<DataForUI*>(engine::findRole<RaceStats>());
    run_->figures = found;
    return found;
}

void InGameUIPage::sendToPlayer(std::string_view event) {
    refreshPlayer();
    // Without a car there is nobody to tell.
    if (engine::GameObject* p = player.get()) engine::send(p, event);
}

// ---- labels ---------------------------------------------------------------------------------

void InGameUIPage::writeScratch(engine::Text* label) {
    if (!label) return;
    const std::string& s = run_->scratch;
    if (label->text == s) return;
    label->text.assign(s.data(), s.size());
}

void InGameUIPage::writeNumber(engine::Text* label, long long value) {
    run_->scratch.clear();
    appendPadded(run_->scratch, value, 1);
    writeScratch(label);
}

void InGameUIPage::AppendClock(float time, std::string& out) {
    const float t = time > 0 ? time : 0.0f;  // NaN reads 0 as well
    const int minutes = wholePart(t / 60.0f);
    const int seconds = wholePart(std::fmod(t, 60.0f));
    // In single precision, as the clock counts: 0.7 s shows 07, not 06.
    const int tenths = wholePart(std::fmod(t * 10.0f, 10.0f));
    appendPadded(out, minutes, 2);
    out.push_back(':');
    appendPadded(out, seconds, 2);
    out.push_back(':');
    appendPadded(out, tenths, 2);
}

std::string InGameUIPage::MillisecondsToSeconds(float time) {
    std::string s;
    AppendClock(time, s);
    return s;
}

void InGameUIPage::SetTickTockBar(int val) {
    std::string& s = run_->scratch;
    s.clear();
    appendPadded(s, val, kOdometerDigits);
    // Exactly seven digits: a longer number shows its leading ones.
    const size_t n = std::min<size_t>(meterTextItem.size(), kOdometerDigits);
    for (size_t i = 0; i < n && i < s.size(); ++i) {
        if (TickTock* digit = meterTextItem[i].get()) digit->SetValue(std::string_view(&s[i], 1));
    }
}

void InGameUIPage::UpdateDistanceTime() {
    if (GamePlay* gp = GamePlay::Existing()) {
        run_->scratch.clear();
        AppendClock(gp->gameplayTime, run_->scratch);
        writeScratch(timeText.get());
        if (gp->initGameplayTime > 0) {
            if (engine::Image* bar = timerBarFill.get())
                bar->setFillAmount(clamp01(gp->gameplayTime / gp->initGameplayTime));
        }
    }
    DataForUI* data = figures();
    if (!data) return;
    const int left = data->CheckpointDistance();
    const int base = data->BaseCheckPointDistance();
    writeNumber(mileStoneDistance.get(),
                wholePart(Tessel::GameUtils::ToCarMeters * static_cast<float>(left)));
    // A spacing of 0 shows full bars rather than dividing by it.
    const float progress =
        base != 0 ? 1.0f - static_cast<float>(left) / static_cast<float>(base) : 1.0f;
    if (engine::Image* bar = checkBarFill.get()) bar->setFillAmount(progress);
    if (engine::Scrollbar* bar = mileStoneBar.get()) bar->setValue(progress);
    SetTickTockBar(data->ReadInterfaceDistance());
}

void InGameUIPage::SetSpeedData(bool first) {
    if (first) {
        run_->scratch.assign(1, '0');
        writeScratch(speedText.get());
        if (engine::Image* bar = SpeedBar.get()) bar->setFillAmount(0);
        return;
    }
    // No car: nothing to show, and nothing to read from.
    PlayerDynamics* car = playerKinematics.get();
    if (!car) return;
    const float v = car->Speed();
    if (std::fabs(v - prevVal) > 1) {
        prevVal = v;
        writeNumber(speedText.get(), std::isfinite(v) ? static_cast<long long>(std::trunc(v)) : 0);
        // Not clamped here: the image keeps its fill within 0..1.
        if (engine::Image* bar = SpeedBar.get()) bar->setFillAmount(prevVal / car->maxSpeedMin);
    }
    if (Timer* t = timerHighSpeed.get()) t->ShowHighSpeed(v > PlayerDynamics::HIGH_SPEED);
}

// ---- displays the race controller calls -----------------------------------------------------

void InGameUIPage::UpdateIngameCoinsText() {
    if (GamePlay* gp = GamePlay::Existing()) ShowCoins(gp->coinsForSession);
}

void InGameUIPage::ShowCoins(int coins) {
    writeNumber(coinsText.get(), coins);
}

void InGameUIPage::UpdateHealth() {
    if (GamePlay* gp = GamePlay::Existing()) ShowHealth(gp->CarHealth());
}

void InGameUIPage::ShowHealth(int health) {
    // Health runs from 0 to MAX_HEALTH (2).
    if (engine::Image* bar = healthBar.get()) bar->setFillAmount(static_cast<float>(health) * 0.5f);
}

void InGameUIPage::OnNitroActive(bool active) {
    if (engine::Image* bar = nitroBarIndicator.get()) bar->gameObject().setActive(active);
}

void InGameUIPage::OnNitroBarUpdate(float ratio) {
    engine::Image* bar = nitroBarIndicator.get();
    if (!bar) return;
    bar->gameObject().setActive(true);
    bar->setFillAmount(clamp01(ratio));
}

void InGameUIPage::ShowNitroCount(int count) {
    if (engine::UiAnimator* a = nitroAnimator.get()) a->SetBool("HasNitro", count > 0);
    writeNumber(nitroCountText.get(), count);
}

void InGameUIPage::EnableDisableUIButtons(bool isTank) {
    // Only the ordinary cars' controls; the other groups keep their state.
    if (!tankNonTankBtn.empty()) setShown(tankNonTankBtn[0].get(), !isTank);
    setShown(tankBtn.get(), isTank);
}

void InGameUIPage::OnTimeEnded() {
    // The run is over: no pause over the results.
    SetPauseButtonInteractable(false);
    if (GameOverPage* results = gameOverPage.get()) results->SetActive(true);
}

// ---- coins ----------------------------------------------------------------------------------

void InGameUIPage::addCoins(long long coins) {
    GamePlay* gp = GamePlay::Existing();
    if (gp) gp->SetCoinsCollected(saturatingAdd(gp->coinsForSession, coins));
}

void InGameUIPage::OnCoinsForCollision(const Tessel::Vector3G& /*worldPos*/, int howManyCoins,
                                       bool /*waterfallEffect*/) {
    GamePlay* gp = GamePlay::Existing();
    if (gp) addCoins(static_cast<long long>(howManyCoins) * gp->moneyMultiplier);
}

void InGameUIPage::OnScoreForCollision(const Tessel::Vector3G& /*worldPos*/) {
    if (DataForUI* data = figures()) {
        addCoins(static_cast<long long>(data->scoreForCollision) * data->ScoreDistanceMultiplier());
    }
}

void InGameUIPage::OnPoliceDestroyed() {
    addCoins(100);
}

void InGameUIPage::MissionCompleted() {
    if (RaceSounds* s = sounds.get()) s->PlayGeneralGameSound(GeneralGameSounds::MissionCompleted);
}

void InGameUIPage::TrueMainMenu() {
    UIManager::mainMenu = true;
}

// ---- controls -------------------------------------------------------------------------------

void InGameUIPage::OnLeftPointer(bool down) {
    sendToPlayer(down ? GameEvents::OnLeftInputDown : GameEvents::OnLeftInputUp);
}

void InGameUIPage::OnRightPointer(bool down) {
    sendToPlayer(down ? GameEvents::OnRightInputDown : GameEvents::OnRightInputUp);
}

void InGameUIPage::OnUpPointer(bool down) {
    sendToPlayer(down ? GameEvents::OnUpInputDown : GameEvents::OnUpInputUp);
}

void InGameUIPage::OnDownPointer(bool down) {
    sendToPlayer(down ? GameEvents::OnDownInputDown : GameEvents::OnDownInputUp);
}

void InGameUIPage::OnClickHorn() {
    sendToPlayer(GameEvents::ActivateHorn);
}

void InGameUIPage::OnClickActivateDipper() {
    sendToPlayer(GameEvents::ActivateDipper);
}

void InGameUIPage::OnClickFireTank() {
    sendToPlayer(GameEvents::FireTank);
}

void InGameUIPage::ActivateNitro() {
    if (GamePlay* gp = GamePlay::Existing()) gp->ActivateNitroBooster();
}

// ---- pause ----------------------------------------------------------------------------------

void InGameUIPage::SetPauseButtonInteractable(bool interactable) {
    run_->pauseAllowed = interactable;
    if (engine::Button* b = pauseButton.get()) b->interactable = interactable;
}

bool InGameUIPage::CanPause() const {
    if (!isActiveAndEnabled() || !run_->pauseAllowed) return false;
    const engine::Button* b = pauseButton.get();
    if (b && !b->interactable) return false;
    // One pause at a time: a second press in the same frame, or while paused, does nothing.
    if (run_->pauseQueued || run_->pausedByHud) return false;
    const GamePlay* gp = GamePlay::Existing();
    return !gp || gp->GameState() != GameplayStates::Paused;
}

void InGameUIPage::PauseClicked() {
    if (!CanPause()) return;
    run_->pauseQueued = true;
    startRoutine(PauseGameTask());
}

engine::Routine InGameUIPage::PauseGameTask() {
    if (RaceSounds* s = sounds.get()) s->PlaySFX(SFXType::Click);
    co_await engine::EndOfFrame{};
    run_->pauseQueued = false;
    if (GamePlay* gp = GamePlay::Existing()) gp->ChangeState(GameplayStates::Paused);
    ActivatePausePanel(true);
}

void InGameUIPage::ActivatePausePanel(bool activate) {
    TimeSource* master = masterSource();
    if (activate) {
        UIManager* ui = UIManager::Existing();
        if (PopupsMan* popups = ui ? ui->popupsMan.get() : nullptr) popups->ShowPauseInGame();
        // Pauses once however often it is asked, so one resume always unfreezes the race.
        if (master && !run_->pausedByHud) {
            master->Pause();
            run_->pausedByHud = true;
        }
        return;
    }
    if (master && master->IsPaused()) master->Resume();
    run_->pausedByHud = false;
}

void InGameUIPage::OnClickResume() {
    ActivatePausePanel(false);
    if (GamePlay* gp = GamePlay::Existing()) gp->ChangeState(GameplayStates::Racing);
    // Whoever else paused the race (a stray pause from elsewhere), the player asked to drive on.
    TimeSource* master = masterSource();
    while (master && master->IsPaused())
        master->Resume();
}

void InGameUIPage::OnClickQuit() {
    if (UIManager* ui = UIManager::Existing()) ui->QuitFromGame();
}

}  // namespace game
