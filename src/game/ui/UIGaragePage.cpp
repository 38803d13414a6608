/*
 * Lets the player look through the configured cars, buy them and take an owned one on to a race.
 * run_->currentCarIndex holds the selection, and ChangeSelectedCar redraws previews, stat rows,
 * texts and buttons from it, so a change of index needs that call to become visible. A car's index
 * is at once its place in GameCars, its CarId and its preview slot. awake binds the buttons, and
 * start builds previews and rows before the first redraw. While enabled, the page holds the menu
 * camera's state machine off and the player's car hidden; onDisable gives both back.
 */
#include "game/ui/UIGaragePage.h"

#include <algorithm>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/base/CarId.h"
#include "game/base/FiniteStateMachine.h"
#include "game/base/GameSetup.h"
#include "game/base/SoundTypes.h"
#include "game/base/links/RaceSounds.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/ui/CarPreview.h"
#include "game/ui/GarageCarPowerData.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

int carCount() {
    return static_cast<int>(GameSetup::Instance().GameCars.size());
}

// Without configured cars no index passes, not even the 0 that SetCurrCarID stores then.
bool validIndex(int index) {
    return index >= 0 && index < carCount();
}

void clickSound() {
    if (RaceSounds* s = engine::findRole<RaceSounds>()) s->PlaySFX(SFXType::Click);
}

void setShown(engine::Button* button, bool shown) {
    if (button) button->gameObject().setActive(shown);
}

}  // namespace

int UIGaragePage::CurrCarID() const {
    return run_->currentCarIndex;
}

void UIGaragePage::SetCurrCarID(int index) {
    const int n = carCount();
    // With 5 cars, 9 becomes 4 and -2 becomes 0. Without cars the upper bound would be -1, below
    // the lower one, which std::clamp does not allow, so 0 is stored directly.
    run_->currentCarIndex = n > 0 ? std::clamp(index, 0, n - 1) : 0;
}

bool UIGaragePage::IsOwned(int index) {
    if (!validIndex(index)) return false;
    // Car 0 and cars that cost 0 are owned without a look at the profile, so they need no record
    // there. Other cars need a record with owned set.
    if (index == 0 || GameSetup::Instance().GameCars[static_cast<size_t>(index)].cost == 0)
        return true;
    const auto& list = PlayerDataPersistant::Instance().CarList();
    auto it = list.find(static_cast<CarId>(index));
    return it != list.end() && it->second.owned;
}

void UIGaragePage::MoveLeftRightGarage(bool isNext) {
    const int n = carCount();
    const int c = run_->currentCarIndex;
    int to = 0;
    // With 5 cars, next from 4 gives 0 and previous from 0 gives 4. Without cars, previous gives
    // -1, which SetCurrCarID turns into 0.
    if (isNext) {
        to = c + 1 < n ? c + 1 : 0;
    } else {
        to = c - 1 >= 0 ? c - 1 : n - 1;
    }
    SetCurrCarID(to);
    ChangeSelectedCar();
}

void UIGaragePage::ChangeSelectedCar() {
    // The click belongs to the redraw, so it also sounds when start shows the first car and after
    // a purchase.
    clickSound();
    const int index = run_->currentCarIndex;
    auto& previews = run_->carPreview;
    for (size_t i = 0; i < previews.size(); ++i) {
        // Slot i is car i's, so at most one preview is left active. An empty slot is skipped, and
        // the stage then shows no car.
        if (CarPreview* p = previews[i].get()) p->SetActive(static_cast<int>(i) == index);
    }
    if (!validIndex(index)) {
        // No cars in the configuration: nothing to show, nothing to buy or drive.
        if (priceTxt) priceTxt->text.clear();
        if (carTitleTxt) carTitleTxt->text.clear();
        setShown(playBtn.get(), false);
        setShown(purchaseBtn.get(), false);
        return;
    }
    const GameSetup::CarData& car = GameSetup::Instance().GameCars[static_cast<size_t>(index)];
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    const CarId id = static_cast<CarId>(index);
    // The row number doubles as the stat number asked of the profile, and rows past the fourth are
    // not touched.
    for (size_t row = 0; row < run_->barData.size() && row < 4; ++row) {
        if (GarageCarPowerData* bar = run_->barData[row].get())
            bar->SetProgress(profile.GetCarUpgradeValue(id, static_cast<int>(row)));
    }
    if (priceTxt) priceTxt->text = std::to_string(car.cost);
    if (carTitleTxt) carTitleTxt->text = car._name;
    const bool owned = IsOwned(index);
    // A free car is stored as owned with the other records.
    if (owned) {
        // Only an existing record is marked; none is created here.
        auto it = profile.playerDataList.find(id);
        if (it != profile.playerDataList.end()) it->second.owned = true;
    }
    // Both buttons follow the same flag, so one is shown as the other is hidden.
    setShown(playBtn.get(), owned);
    setShown(purchaseBtn.get(), !owned);
}

void UIGaragePage::OnClickPlay() {
    const int index = run_->currentCarIndex;
    // IsOwned also refuses an index out of range, which keeps the GameCars lookup below within the
    // list.
    if (!IsOwned(index)) {
        // Play is hidden for such a car; a stale press must not hand it out.
        engine::Log::warning("UIGaragePage: car ", index, " is not owned; Play is ignored");
        return;
    }
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    profile.SaveCars();
    profile.Save();
    clickSound();
    // The race receives a template found by the car's configured name, not an index. It is set
    // before the page changes, so a page that reads it while opening finds the new car; without a
    // GameCore only the page changes.
    if (GameCore* core = GameCore::Existing())
        core->selectedCar =
            engine().findTemplate(GameSetup::Instance().GameCars[static_cast<size_t>(index)].car);
    if (UIManager* ui = UIManager::Existing()) ui->ShowPage(UIPages::GameMode);
}

void UIGaragePage::OnClickBuy() {
    const int index = run_->currentCarIndex;
    // A car already owned ends here, so a repeated press does not reach BuyCar again.
    if (!validIndex(index) || IsOwned(index)) return;
    const GameSetup::CarData& car = GameSetup::Instance().GameCars[static_cast<size_t>(index)];
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    if (profile.BuyCar(static_cast<CarId>(index), car.playerGData, car.cost)) {
        // The redraw asks IsOwned again and so updates the Play and Buy buttons.
        ChangeSelectedCar();
        return;
    }
    // The balance is checked only after a refusal, to tell too few coins, which opens the purchase
    // screen, from another cause, which is logged.
    if (!profile.CanAfford(car.cost)) {
        if (UIManager* ui = UIManager::Existing()) ui->ShowPurchaseScreen();
        return;
    }
    engine::Log::warning("UIGaragePage: the profile refused car ", index, " (", car._name, ")");
}

void UIGaragePage::OnClickBackBtn() {
    if (UIManager* ui = UIManager::Existing()) ui->ShowScreen(0);
}

const std::vector<engine::Ref<GarageCarPowerData>>& UIGaragePage::BarData() const {
    return run_->barData;
}

const std::vector<engine::Ref<CarPreview>>& UIGaragePage::Previews() const {
    return run_->carPreview;
}

void UIGaragePage::makePreviews() {
    auto& previews = run_->carPreview;
    previews.clear();
    const auto& cars = GameSetup::Instance().GameCars;
    engine::GameObject* stage = parentCarPreview.get();
    if (!stage && !cars.empty()) {
        engine::Log::warning("UIGaragePage: no preview stage; the cars show without previews");
    }
    for (size_t i = 0; i < cars.size(); ++i) {
        // The slot is added before anything can fail, so places stay in step with the cars. With
        // three cars and no template for car 1, slots 0 and 2 are filled and slot 1 stays empty.
        previews.emplace_back();
        if (!stage) continue;
        const std::string& name = cars[i].carPreview;
        const engine::GameObject* tpl = name.empty() ? nullptr : engine().findTemplate(name);
        if (!tpl) {
            engine::Log::warning("UIGaragePage: car ", i, " (", cars[i]._name, ") has ",
                                 name.empty() ? "no preview template"
                                              : "an unknown preview template \"" + name + "\"",
                                 "; it shows without a preview");
            continue;
        }
        engine::GameObject& o = engine().instantiate(*tpl, stage);
        o.transform().setLocalPosition(Tessel::Vector3G::zero);
        CarPreview* preview = o.getComponent<CarPreview>();
        // A template without the component gets one, so ChangeSelectedCar can switch each preview
        // made here.
        if (!preview) preview = &o.addComponent<CarPreview>();
        // New previews share the stage's origin, so each starts hidden until ChangeSelectedCar
        // picks one.
        preview->SetActive(false);
        previews.back() = preview;
    }
}

void UIGaragePage::start() {
    makePreviews();
    run_->barData.clear();
    if (engine::GameObject* parent = parentBarData.get()) {
        std::vector<GarageCarPowerData*> rows;
        parent->getComponentsInChildren(rows, true);
        run_->barData.assign(rows.begin(), rows.end());
    }
    // The stored index is clamped before the redraw, as it may not fit the configured cars.
    SetCurrCarID(run_->currentCarIndex);
    ChangeSelectedCar();
}

void UIGaragePage::awake() {
    // Bound as the page first opens, so a press in that same frame already reaches the page.
    if (playBtn) playBtn->addListener([this] { OnClickPlay(); });
    if (purchaseBtn) purchaseBtn->addListener([this] { OnClickBuy(); });
}

void UIGaragePage::showStage(bool shown) {
    if (engine::GameObject* stage = parentCarPreview.get()) stage->setActive(shown);
}

void UIGaragePage::onEnable() {
    // Cleared first, so that onDisable does not enable a state machine from an earlier opening
    // when this one finds none.
    run_->fsmManager = nullptr;
    if (engine::GameObject* camera = engine().findWithTag("MainCamera"))
        run_->fsmManager = camera->getComponent<FiniteStateMachine>();
    // The menu camera stays where it is while the car is shown in front of it.
    if (FiniteStateMachine* fsm = run_->fsmManager.get()) fsm->setEnabled(false);
    // The car on the road would stand in the part of the screen the preview has.
    GamePlay* gp = GamePlay::Existing();
    engine::GameObject* player = gp ? gp->PlayerObject() : nullptr;
    // Only a car that is itself active is hidden and remembered, so one switched off by other code
    // is not switched on when the page closes.
    if (player && player->activeSelf()) {
        player->setActive(false);
        run_->hiddenPlayer = player;
    }
    showStage(true);
}

void UIGaragePage::onDisable() {
    if (FiniteStateMachine* fsm = run_->fsmManager.get()) fsm->setEnabled(true);
    // No car is left standing in the world behind the other pages, and the race's is back.
    showStage(false);
    // Only if it is still the race's car: a car replaced meanwhile stays as the race left it.
    GamePlay* gp = GamePlay::Existing();
    engine::GameObject* player = run_->hiddenPlayer.get();
    if (player && gp && gp->PlayerObject() == player) player->setActive(true);
    // Forgotten in either case, so a later close cannot bring back a car hidden during this visit.
    run_->hiddenPlayer = nullptr;
}

}  // namespace game
