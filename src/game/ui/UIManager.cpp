/*
 * Switches the game's pages and keeps what they share: the input mode, the player references and
 * the routine that starts a race. ShowPage records the page, tells the listeners and then applies
 * a row of kPageTable, while ShowScreen picks one object out of gameScreens. currPage is the page
 * last requested; run_->backPage is where OnBack starts from, and overlays leave it alone. awake
 * sets the input mode and references before start shows the first screen, and both ways out of a
 * race go through leaveRace.
 */
#include "game/ui/UIManager.h"

#include <algorithm>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/base/GameEvents.h"
#include "game/base/GameSetup.h"
#include "game/base/TrafficDirection.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/ui/GameOverPage.h"
#include "game/ui/InGameUIPage.h"
#include "game/ui/LandingPage.h"
#include "game/ui/PopupsMan.h"
#include "game/vehicles/PlayerDynamics.h"

namespace game {

namespace {

constexpr float kReadyFirstWait = 3;
constexpr float kReadySecondWait = 0.5f;

// The pages the table switches, one bit each.
enum PageBit : unsigned {
    // Bit i stands for pages[i] in ShowPage, so both orders must match: kMap is 1 << 2 and mapPage
    // is the third entry there.
    kGarage = 1u << 0,
    kHud = 1u << 1,
    kMap = 1u << 2,
    kPopups = 1u << 3,
    kQuit = 1u << 4,
    kBooster = 1u << 5,
    kLanding = 1u << 6,
    kGameMode = 1u << 7,
    kDaily = 1u << 8,
    // A count, not a mask: it sizes the array in ShowPage and bounds its loops, so it has to grow
    // with each new bit.
    kPageBitCount = 9,
};

struct PageRow {
    UIPages page;
    unsigned hide;
    unsigned show;
};

// Each row hides what it names and shows its own page; pages it does not name keep their state.
constexpr PageRow kPageTable[] = {
    {UIPages::Map, kGarage | kHud | kPopups | kQuit, kMap},
    {UIPages::Garage, kLanding | kHud | kMap | kQuit | kBooster, kGarage},
    {UIPages::BuyBooster, kGarage | kQuit, kBooster},
    {UIPages::InGame, kGarage | kGameMode | kMap | kQuit | kBooster, kHud},
    {UIPages::LandingPage, kGarage | kHud | kPopups | kQuit, kLanding},
    {UIPages::GameMode, kGarage | kHud | kPopups | kQuit, kGameMode},
    {UIPages::DailyBonus, 0, kDaily},
    {UIPages::QuitPage, kGarage | kHud | kPopups | kLanding, kQuit},
    {UIPages::TopBar, 0, 0},
};

// Null means the page has no row. ShowPage then still records it and tells the listeners, but
// switches nothing and leaves backPage alone.
const PageRow* rowOf(UIPages page) {
    for (const PageRow& row : kPageTable) {
        if (row.page == page) return &row;
    }
    return nullptr;
}

void setActive(engine::GameObject* page, bool active) {
    // A layout may lack a page, so null is passed over and the tables need no special cases.
    if (page) page->setActive(active);
}

}  // namespace

// ---- creation -------------------------------------------------------------------------------

void UIManager::awake() {
    // An empty store reads 3, which the setter brings back to 2 (and stores).
    SetInputMode(engine().prefs().getInt(INPUT_MODE, 3));
    // Only a root object is asked to outlive scene loads; one with a parent is left as it is.
    if (!gameObject().parent()) engine().scenes().dontDestroyOnLoad(gameObject());
    transform().setLocalPosition(Tessel::Vector3G::zero);
    transform().setLocalRotation(Tessel::QuaternionG::identity);
    RefreshPlayerReferences();
}

void UIManager::start() {
    ShowScreen(0);
    // ShowPage clears this flag for InGame, and leaveRace sets it again.
    mainMenu = true;
}

// ---- pages ----------------------------------------------------------------------------------

void UIManager::ShowPage(UIPages newPage) {
    // Set before the listeners run, so a listener that reads currPage sees the new page.
    currPage = newPage;
    // Before the switch: a page that asks for the next one as it opens is heard first.
    for (const auto& listener : run_->pageListeners) {
        if (listener) listener(newPage);
    }
    if (const PageRow* row = rowOf(newPage)) {
        // Collected in the order of the page bits. Three of the references are components, so
        // their game objects are taken, and an empty reference becomes null.
        engine::GameObject* pages[kPageBitCount] = {
            garagePage.get(),
            inGamePage ? &inGamePage->gameObject() : nullptr,
            mapPage.get(),
            popupsMan ? &popupsMan->gameObject() : nullptr,
            QuitPanelMode.get(),
            getBoosterPage.get(),
            landingPage ? &landingPage->gameObject() : nullptr,
            gameModePage.get(),
            dailyBonusPage.get(),
        };
        // Hiding comes before showing. For Map the mask is 1 + 2 + 8 + 16 = 27, so entries 0, 1, 3
        // and 4 are hidden before entry 2 is shown.
        for (unsigned i = 0; i < kPageBitCount; ++i) {
            if (row->hide & (1u << i)) setActive(pages[i], false);
        }
        for (unsigned i = 0; i < kPageBitCount; ++i) {
            if (row->show & (1u << i)) setActive(pages[i], true);
        }
        // The daily bonus lies over a page and the top bar is no page: Back still leads from
        // the page underneath.
        if (newPage != UIPages::DailyBonus && newPage != UIPages::TopBar) run_->backPage = newPage;
        // Traffic and police chase the player only while the menus are gone.
        if (newPage == UIPages::InGame) mainMenu = false;
    }
}

void UIManager::ShowScreen(int index) {
    if (index < 0 || index >= static_cast<int>(gameScreens.size())) {
        // A layout without screens (a race without menus) has nothing to show.
        if (!gameScreens.empty())
            engine::Log::warning("UIManager: there is no screen ", index, " (", gameScreens.size(),
                                 " screens); nothing changes");
        return;
    }
    // Runs in list order, so for index 0 the new screen is switched on before the later ones go
    // off.
    for (size_t i = 0; i < gameScreens.size(); ++i) {
        setActive(gameScreens[i].get(), static_cast<int>(i) == index);
    }
    // Screen 0 counts as the landing page for Back. currPage is not changed here, so
    // OnClickBackBtn still goes by the last ShowPage.
    if (index == 0) run_->backPage = UIPages::LandingPage;
}

void UIManager::ShowPopup(int id) {
    if (PopupsMan* p = popupsMan.get()) p->SetPanelActive(id, false);
}

void UIManager::ShowPurchaseScreen() {
    if (PopupsMan* p = popupsMan.get()) p->SetPanelActive(PopupsMan::kPurchase, false);
}

void UIManager::UpdateCoinsCount() {
    // The labels show the balance as it is at this call, so a later change needs another call to
    // appear.
    const std::string coins = std::to_string(PlayerDataPersistant::Instance().Coins());
    for (const auto& label : coinCountText) {
        if (label) label->text = coins;
    }
}

bool UIManager::IsHudActive() const {
    // activeInHierarchy takes the parents into account, so a HUD under a hidden object does not
    // count.
    return inGamePage && inGamePage->gameObject().activeInHierarchy();
}

bool UIManager::RaceOnScreen() const {
    if (!IsHudActive()) return false;
    // IsHudActive has already shown that inGamePage is set. A results page open over the HUD means
    // the race no longer counts as on screen.
    const GameOverPage* results = inGamePage->gameOverPage.get();
    return !(results && results->gameObject().activeInHierarchy());
}

// ---- input mode and the player --------------------------------------------------------------

void UIManager::SetInputMode(int mode) {
    // Modes run from 0 to 2, so -1 becomes 0. The clamped value is the one shown and stored, and
    // it is stored even without a HUD.
    _inputMode = std::clamp(mode, 0, 2);
    if (InGameUIPage* hud = inGamePage.get()) {
        for (size_t i = 0; i < hud->inputModeUI.size(); ++i) {
            setActive(hud->inputModeUI[i].get(), static_cast<int>(i) == _inputMode);
        }
    }
    engine().prefs().setInt(INPUT_MODE, _inputMode);
    engine().prefs().save();
}

void UIManager::RefreshPlayerReferences() {
    // A player that is still active is kept. Otherwise the tag is searched, and if that finds
    // nothing the old reference stays.
    if (!player || !player->activeInHierarchy()) {
        if (engine::GameObject* p = engine().findWithTag("Player")) player = p;
    }
    // Fetched again when missing or when it belongs to another object, so a replaced car does not
    // leave the old car's component in use.
    if (player && (!playerKinematics || &playerKinematics->gameObject() != player.get())) {
        playerKinematics = player->getComponent<PlayerDynamics>();
    }
}

void UIManager::OnCheckpointEnter() {
    // Comes first because the message to the player and the nitro test below use these references.
    RefreshPlayerReferences();
    if (RaceStats* s = stats.get()) s->IncMileStoneDistance();
    GamePlay* gp = GamePlay::Existing();
    engine::GameObject* gameplay = gp ? &gp->gameObject() : nullptr;
    // The traffic spawner on the race controller takes the next checkpoint's settings.
    engine::send(gameplay, GameEvents::OnChangeVehicleSpawnData);
    engine::send(gameplay, GameEvents::OnUpdateGameplayTime, false);
    engine::send(player.get(), GameEvents::OnCheckpointEnter);
    if (RaceMissions* m = missions.get()) {
        m->RegisterMissionEvent(MissionType::ReachCheckpoint);
        // A checkpoint reached under nitro is registered twice, once for each mission type.
        if (playerKinematics && playerKinematics->NitroActive()) {
            m->RegisterMissionEvent(MissionType::CheckPointWithNitro);
        }
    }
    if (RaceSounds* s = sounds.get()) {
        s->PlayCheckpointSound();
        s->StopEndingTimeSound();
    }
}

// ---- the ready routine ----------------------------------------------------------------------

void UIManager::StartReadyRoutine() {
    GamePlay* gp = GamePlay::Existing();
    if (!gp) {
        engine::Log::warning("UIManager: no race controller to run the ready routine on");
        return;
    }
    // The routine runs on the race controller, not on this object, so OnReadyEnded looks the
    // manager up again after each wait.
    gp->startRoutine(OnReadyEnded());
}

engine::Routine UIManager::OnReadyEnded() {
    // Music that is already playing is not started over.
    if (RaceSounds* s = engine::findRole<RaceSounds>(); s && !s->IsInGameMusicPlaying())
        s->PlayInGameMusic();
    co_await engine::WaitForSecondsRealtime{kReadyFirstWait};
    if (UIManager* ui = Existing()) ui->RefreshPlayerReferences();
    co_await engine::WaitForSecondsRealtime{kReadySecondWait};
    UIManager* ui = Existing();
    if (ui) ui->RefreshPlayerReferences();
    GamePlay* gp = GamePlay::Existing();
    // The manager's own player is preferred, with the race controller's as the fallback. The car
    // is sent RaceStarted before the controller is.
    engine::GameObject* car = ui && ui->player ? ui->player.get() : nullptr;
    if (!car && gp) car = gp->PlayerObject();
    engine::send(car, GameEvents::RaceStarted, engine::Delivery::Silent);
    engine::send(gp ? &gp->gameObject() : nullptr, GameEvents::RaceStarted,
                 engine::Delivery::Silent);
}

// ---- leaving a race -------------------------------------------------------------------------

void UIManager::leaveRace(UIPages to) {
    // The race is taken out of play and its environment reset before a menu page opens. Without a
    // race controller the page still changes.
    if (GamePlay* gp = GamePlay::Existing()) {
        gp->ChangeState(GamePlay::GameplayStates::Offgame);
        gp->ResetEnvironment();
    }
    ShowPage(to);
    mainMenu = true;
}

void UIManager::QuitFromGame() {
    leaveRace(UIPages::Map);
}

void UIManager::BacktoMain() {
    leaveRace(UIPages::LandingPage);
}

// ---- controls -------------------------------------------------------------------------------

void UIManager::OnClickBackBtn() {
    // Goes by currPage, unlike OnBack, and knows two steps: booster to garage and garage to map.
    // On other pages the press has no effect.
    if (currPage == UIPages::BuyBooster) {
        ShowPage(UIPages::Garage);
    } else if (currPage == UIPages::Garage) {
        ShowPage(UIPages::Map);
    }
}

void UIManager::OnBack() {
    // The layers are tried from the top down: popup, race, daily bonus, then the page in backPage.
    // Each of the first three ends the press, so one press deals with one layer.
    if (PopupsMan* p = popupsMan.get(); p && p->OpenPopup() >= 0) {
        p->OnClickBack();
        return;
    }
    if (RaceOnScreen()) {
        // The press is used up even when CanPause refuses, so Back cannot change menu pages during
        // a race.
        if (inGamePage->CanPause()) inGamePage->PauseClicked();
        return;
    }
    if (dailyBonusPage && dailyBonusPage->activeInHierarchy()) {
        dailyBonusPage->setActive(false);
        return;
    }
    // With the daily bonus opened over the landing page, currPage is DailyBonus while backPage is
    // still LandingPage, so after the bonus closes the next press opens the quit panel.
    switch (run_->backPage) {
        case UIPages::QuitPage:
            QuitNo();
            break;
        case UIPages::LandingPage:
            QuitGamePanel();
            break;
        case UIPages::Garage:
            // ShowScreen(0) also sets backPage to LandingPage, so another press from there leads
            // to the quit panel.
            ShowScreen(0);
            break;
        // Going back closes the page left: the table keeps the pages it does not name, and this
        // one would stay over the page it goes back to.
        case UIPages::GameMode:
            setActive(gameModePage.get(), false);
            ShowPage(UIPages::Garage);
            break;
        case UIPages::Map:
            setActive(mapPage.get(), false);
            ShowPage(UIPages::GameMode);
            break;
        default:
            // The booster page is loading a run; the results page has its own buttons.
            break;
    }
}

void UIManager::SetTrafficDirection(int direction) {
    // The raw number is checked before the cast, which relies on OneWay and AvoidLaneCustom
    // staying the lowest and highest values of the enum.
    if (direction < static_cast<int>(TrafficDirection::OneWay) ||
        direction > static_cast<int>(TrafficDirection::AvoidLaneCustom)) {
        engine::Log::warning("UIManager: no traffic direction ", direction, "; the choice is kept");
        return;
    }
    // Without a GameCore the choice is not kept, yet the map still opens.
    if (GameCore* core = GameCore::Existing()) {
        core->SetAskUserDir(static_cast<TrafficDirection>(direction));
    }
    ShowPage(UIPages::Map);
}

void UIManager::QuitGamePanel() {
    // Going through ShowPage makes QuitPage the backPage, so a Back press on the panel answers No.
    ShowPage(UIPages::QuitPage);
}

void UIManager::QuitYes() {
    engine().application().quit();
}

void UIManager::QuitNo() {
    ShowPage(UIPages::LandingPage);
}

void UIManager::OnClickRestart() {
    if (RaceSounds* s = sounds.get()) s->PlaySFX(SFXType::Click);
}

void UIManager::RestartFromGame() {
    if (RaceSounds* s = sounds.get()) s->PlaySFX(SFXType::Click);
}

void UIManager::FncLinkRateUs() {
    // The second argument is only the setting's name for the warning in openLink.
    openLink(rateUsUrl, "rateUsUrl");
}

void UIManager::FncLinkMoreGames() {
    openLink(moreGamesUrl, "moreGamesUrl");
}

void UIManager::FncLinkPrivacyPolicy() {
    openLink(privacyPolicyUrl, "privacyPolicyUrl");
}

void UIManager::openLink(const std::string& url, std::string_view setting) {
    // The check stands before openURL, so a link that IsWebLink refuses does not reach the
    // platform, and the warning names the setting to correct.
    if (!GameSetup::IsWebLink(url)) {
        engine::Log::warning("UIManager: the ", setting, " link \"", url,
                             "\" is no http or https link; it is not opened");
        return;
    }
    engine().application().openURL(url);
}

}  // namespace game
