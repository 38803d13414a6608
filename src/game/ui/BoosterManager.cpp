/*
 * Carries the shop page from its opening to the start of the race. onEnable numbers the buttons
 * and requests the level through StartGameNow; when the level comes, OnLevelLoaded either leaves
 * the shop open or, if Play has set startOnLoad, goes on to LevelLoaded, which prepares the car,
 * moves the race through its states and hands over the boosters. Two flags in run_ steer this:
 * `requested` blocks a second request, and `startOnLoad` tells a load meant for racing from one
 * meant for shopping. Both are set before the load call, because the answer can arrive inside it.
 */
#include "game/ui/BoosterManager.h"

#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/base/GameEvents.h"
#include "game/base/GameSetup.h"
#include "game/base/SoundTypes.h"
#include "game/base/links/RaceSounds.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/MissionMan.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/LevelRoot.h"
#include "game/ui/Booster.h"
#include "game/ui/UIGaragePage.h"
#include "game/ui/UIManager.h"
#include "game/vehicles/PlayerBackwash.h"
#include "game/vehicles/PlayerInputs.h"
#include "game/vehicles/PlayerShadow.h"

namespace game {

using State = GamePlay::GameplayStates;

namespace {

// An object without the component is passed over, so a car may lack some of the parts
// ActivatePlayer switches.
template <class T>
void enableOn(engine::GameObject& o, bool enable) {
    if (T* c = o.getComponent<T>()) c->setEnabled(enable);
}

}  // namespace

// The views point at string literals, so the result stays valid however long the caller keeps it.
BoosterManager::BoosterInfo BoosterManager::InfoOf(BoosterType type) {
    switch (type) {
        case BoosterType::Nitro:
            return {"Nitro Boost", "This Booster Lets you move fast and destroy everything"};
        case BoosterType::Shield:
            return {"Shield Boost", "This Booster help you retain speed for first collision"};
        case BoosterType::StartMagnet:
            return {"Magnet", "Start Game with extra seconds of magnet"};
        case BoosterType::DoubleCoins:
            return {"Double Coins", "Coins has double power"};
        case BoosterType::DoubleExp:
            return {"Double XP", "Earn more XPs with this booster active"};
    }
    return {};
}

BoosterManager* BoosterManager::Instance() {
    engine::Engine* e = engine::Engine::current();
    if (!e) return nullptr;
    // The engine's per-type slot holds the cache, so a new engine starts without it.
    auto& slot = e->singletonSlot(engine::roleKey<BoosterManager>());
    if (auto* page = static_cast<BoosterManager*>(slot.instance.get())) return page;
    BoosterManager* page = e->findObjectOfType<BoosterManager>(true);
    // A search that finds nothing stores null, so the next call searches again instead of
    // remembering the failure.
    slot.instance = page;
    return page;
}

// ---- the page -------------------------------------------------------------------------------

void BoosterManager::awake() {
    // A button that already has a listener gets no second one, so one press is not handled twice.
    if (PlayButton && PlayButton->listenerCount() == 0) {
        PlayButton->addListener([page = engine::Ref<BoosterManager>(this)] {
            if (page) page->OnClickedPlay();
        });
    }
}

void BoosterManager::onEnable() {
    findBoosters();
    const int n = static_cast<int>(boosters.size());
    // Bounded by both counts: missing buttons end the loop early, and buttons beyond the last type
    // are never numbered.
    for (int i = 0; i < n && i < kBoosterTypeCount; ++i) {
        if (Booster* b = boosters[i].get()) b->Initialize(i);
    }
    if (MissionMan* missions = MissionMan::Instance()) missions->SelectAndFillMission();
    // The world is asked for at once; the race waits for Play.
    run_->startOnLoad = false;
    // startOnLoad has to be cleared before this call: a world that is ready at once reports back
    // inside it, and a leftover true would start the race without showing the shop.
    StartGameNow();
    refreshPlayButton();
}

void BoosterManager::onDisable() {
    // Left before the level came: the next opening asks again.
    run_->requested = false;
    // A Play press does not outlive the page. A level arriving after this is treated by
    // OnLevelLoaded as one loaded for shopping.
    run_->startOnLoad = false;
}

bool BoosterManager::ReadyToPlay() const {
    const GamePlay* gp = GamePlay::Existing();
    // A hidden page is never ready, even with the level loaded and no request open.
    return !run_->requested && gp && !gp->IsLoadingLevel() && gameObject().activeInHierarchy();
}

void BoosterManager::update() {
    // The loading state belongs to the race controller and can change without a call to this page,
    // so it is polled every frame.
    refreshPlayButton();
}

void BoosterManager::findBoosters() {
    // Emptied first, or each opening would add the same buttons again.
    boosters.clear();
    engine::GameObject* holder = gameObject().findChild(kBoostersPath);
    if (holder) {
        for (engine::GameObject* child : holder->children()) {
            // A child without a Booster is left out and takes no number, so the index given in
            // onEnable counts buttons and not children.
            if (Booster* b = child->getComponent<Booster>()) boosters.emplace_back(b);
        }
    }
    if (run_->layoutReported) return;
    const int buttons = static_cast<int>(boosters.size());
    const int icons = static_cast<int>(boosterSp.size());
    if (buttons < kBoosterTypeCount) {
        engine::Log::warning("BoosterManager: \"", kBoostersPath, "\" holds ", buttons,
                             " booster buttons of ", kBoosterTypeCount,
                             "; the missing boosters are not sold");
    }
    if (icons < kBoosterTypeCount) {
        engine::Log::warning("BoosterManager: boosterSp holds ", icons, " icons of ",
                             kBoosterTypeCount, "; the buttons without one keep their own");
    }
    // Stays false while the layout is complete, so later openings go on checking until one
    // shortage has been reported.
    run_->layoutReported = buttons < kBoosterTypeCount || icons < kBoosterTypeCount;
}

void BoosterManager::refreshPlayButton() {
    if (!PlayButton) return;
    const GamePlay* gp = GamePlay::Existing();
    // A second request while the world loads would start a run without one.
    PlayButton->interactable = !run_->requested && !(gp && gp->IsLoadingLevel());
}

void BoosterManager::OnClickedPlay() {
    if (RaceSounds* s = engine::findRole<RaceSounds>()) s->PlaySFX(SFXType::Click);
    // Set before the request, since the level may be reported inside StartGameNow. If a load is
    // already under way, StartGameNow returns early and this flag alone makes OnLevelLoaded start
    // the race.
    run_->startOnLoad = true;
    StartGameNow();
}

void BoosterManager::StartGameNow() {
    GamePlay* gp = GamePlay::Existing();
    // Leaves before `requested` is set, so a later press can ask again.
    if (!gp) {
        engine::Log::warning("BoosterManager: no race controller; the run cannot start");
        return;
    }
    // The loading world would read as unchanged and the level would count as loaded at once.
    if (run_->requested || gp->IsLoadingLevel()) return;
    // Must come before LoadNewLevel: OnLevelLoaded may clear the flag within that call, and
    // setting it afterwards would leave Play switched off with nothing loading.
    run_->requested = true;
    engine::send(&gp->gameObject(), GameEvents::ReactivatePlayer);
    // Done ahead of the load, because LevelLoaded can run inside it and record the boosters
    // through UpdateRunParameter; a later reset would come after them.
    gp->ResetRunParameter();
    PlayerDataPersistant::Instance().Save();
    // The same world again is ready at once: LevelLoaded runs inside this call.
    gp->LoadNewLevel(false);
}

// ---- buying ---------------------------------------------------------------------------------

bool BoosterManager::BuyBoosterIfCan(BoosterType type) {
    const int index = static_cast<int>(type);
    // Guards the price lookup. Booster::BuyClicked gets the same false for an unknown type as for
    // a refused payment.
    if (index < 0 || index >= kBoosterTypeCount) return false;
    return PlayerDataPersistant::Instance().BuyBooster(GameSetup::Instance().boostersPrices[index]);
}

void BoosterManager::ShowBoosterInfoPanel(BoosterType type) {
    const BoosterInfo info = InfoOf(type);
    if (engine::Text* t = boosterInfoTitleText.get()) t->text = info.title;
    if (engine::Text* t = boosterInfoDescText.get()) t->text = info.description;
}

void BoosterManager::UpdateAllButtons() {
    for (const engine::Ref<Booster>& b : boosters) {
        if (b) b->UpdatePurchaseStatus();
    }
}

// ---- the run --------------------------------------------------------------------------------

engine::GameObject* BoosterManager::chosenCarTemplate() {
    // The first car stands in when there is no UI manager, garage page or garage component to ask.
    int index = 0;
    UIManager* ui = UIManager::Existing();
    engine::GameObject* garageObject = ui ? ui->garagePage.get() : nullptr;
    if (auto* garage = garageObject ? garageObject->getComponent<UIGaragePage>() : nullptr)
        index = garage->CurrCarID();
    const auto& cars = GameSetup::Instance().GameCars;
    // Also catches an empty car list, where even index 0 fails because 0 >= 0.
    if (index < 0 || index >= static_cast<int>(cars.size())) {
        engine::Log::error("BoosterManager: the garage's car ", index, " is not in the car list");
        return nullptr;
    }
    engine::GameObject* carTemplate = engine().findTemplate(cars[index].car);
    if (!carTemplate)
        engine::Log::error("BoosterManager: no car template \"", cars[index].car, "\"");
    return carTemplate;
}

void BoosterManager::OnLevelLoaded() {
    // Cleared before refreshPlayButton, which keeps Play off while a request is open.
    run_->requested = false;
    // Loaded on opening: the shop stays until Play, which comes on now.
    if (!run_->startOnLoad) {
        refreshPlayButton();
        return;
    }
    run_->startOnLoad = false;
    LevelLoaded();
}

void BoosterManager::LevelLoaded() {
    // Cleared here as well, since this method is public and can be called without going through
    // OnLevelLoaded.
    run_->requested = false;
    run_->startOnLoad = false;
    GamePlay* gp = GamePlay::Existing();
    if (!gp) return;
    // Hides this page: from here on the race controller no longer finds it.
    if (UIManager* ui = UIManager::Existing()) ui->ShowPage(UIPages::InGame);
    gp->ChangeState(State::Racing);
    gp->ChangeState(State::Start);
    engine::GameObject* camera = gp->MainCamera();
    engine::send(camera, GameEvents::OnSlideshowEvent);
    engine::send(camera, GameEvents::OnResetCameraEvent);
    GameCore* core = GameCore::Existing();
    // The selected car is switched on before a new one is made, so if no template turns up it is
    // already active and tagged as the player.
    ActivatePlayer(core ? core->selectedCar.get() : nullptr, true);
    // Without a template the car of the last run stays.
    if (engine::GameObject* carTemplate = chosenCarTemplate())
        gp->CreatePlayerCarByRef(carTemplate);
    gp->ChangeState(State::ReadyToRace);
    gp->ChangeState(State::Racing);
    gp->StartReadyGoSequence();
    // The ready sequence asks for the boosters of a hidden page in vain; what it could not
    // equip is equipped now, still before the race starts (each booster once).
    ActivateEquippedBoosters();
}

void BoosterManager::ActivatePlayer(engine::GameObject* playerRef, bool activate) {
    if (!playerRef || playerRef->isTemplate()) return;
    playerRef->setActive(activate);
    // The tag follows the state, so a car switched off no longer counts as the object tagged
    // "Player".
    playerRef->setTag(activate ? "Player" : "Untagged");
    enableOn<engine::BoxCollider>(*playerRef, activate);
    enableOn<PlayerInputs>(*playerRef, activate);
    enableOn<EndlessPlayer>(*playerRef, activate);
    enableOn<PlayerBackwash>(*playerRef, activate);
    engine::GameObject* shadowObject = playerRef->findChild("veh_shadow");
    auto* shadow = shadowObject ? shadowObject->getComponent<PlayerShadow>() : nullptr;
    if (!shadow) return;
    shadow->setEnabled(activate);
    Tessel::Vector3G p = shadowObject->transform().localPosition();
    // Only the height is replaced; the shadow keeps its own x and z under the car.
    p.y = shadow->shadowVerticalOffset;
    shadowObject->transform().setLocalPosition(p);
}

void BoosterManager::ActivateEquippedBoosters() {
    GamePlay* gp = GamePlay::Existing();
    LevelRoot* level = LevelRoot::Existing();
    engine::GameObject* root = level ? &level->gameObject() : nullptr;
    // Uses the list gathered at the last opening, so it works while the page is hidden.
    for (const engine::Ref<Booster>& ref : boosters) {
        Booster* b = ref.get();
        // Because the flag is cleared below, a second call finds nothing left to equip. That lets
        // the ready sequence and LevelLoaded both call this without handing a booster over twice.
        if (!b || !b->equipped) continue;
        engine::Log::info("Booster is Equipped ", toString(b->type));
        if (gp) gp->UpdateRunParameter(RunParameters::Booster, static_cast<int>(b->type));
        engine::broadcast(root, GameEvents::OnEquipBooster, b->type);
        // One run only: bought again for the next.
        b->equipped = false;
    }
}

}  // namespace game
