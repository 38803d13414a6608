/*
 * Keeps one index into the configured cars as the garage's choice and shows that car's name. The
 * arrows and SetCar accept only cars that pass IsOwned, while SetTestDriveCar checks the range
 * alone. Each change ends in refresh, and OnClickPlay hands the chosen car's template to GameCore
 * before it changes page.
 */
#include "game/ui/StandInGaragePage.h"

#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "game/base/GameSetup.h"
#include "game/base/SoundTypes.h"
#include "game/base/links/RaceSounds.h"
#include "game/race/GameCore.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

int carCount() {
    return static_cast<int>(GameSetup::Instance().GameCars.size());
}

}  // namespace

// The range test comes first, so an empty list owns nothing, not even car 0.
bool StandInGaragePage::IsOwned(int index) {
    const auto& cars = GameSetup::Instance().GameCars;
    if (index < 0 || index >= static_cast<int>(cars.size())) return false;
    if (index == 0 || cars[index].cost == 0) return true;
    const auto& list = PlayerDataPersistant::Instance().CarList();
    auto it = list.find(static_cast<CarId>(index));
    return it != list.end() && it->second.owned;
}

// A test-drive car that is not owned is dropped here too: the next opening goes back to car 0.
void StandInGaragePage::onEnable() {
    // The car shown last may have been sold off the list since (a new configuration).
    if (!IsOwned(run_->current)) run_->current = 0;
    refresh();
}

void StandInGaragePage::MoveLeftRightGarage(bool isNext) {
    const int n = carCount();
    // Also keeps the remainder below from dividing by zero.
    if (n == 0) return;
    // Going left is a step of n - 1, which keeps the index from turning negative: with 5 cars, 0
    // goes to (0 + 4) % 5 = 4.
    const int step = isNext ? 1 : n - 1;
    int index = run_->current;
    // Tries the n - 1 other cars at most once each; if none is owned, the choice stays.
    for (int tried = 1; tried < n; ++tried) {
        index = (index + step) % n;
        if (IsOwned(index)) {
            run_->current = index;
            break;
        }
    }
    refresh();
}

void StandInGaragePage::SetCar(int index) {
    if (!IsOwned(index)) {
        engine::Log::warning("StandInGaragePage: car ", index, " is not owned; the choice is kept");
        return;
    }
    run_->current = index;
    refresh();
}

void StandInGaragePage::SetTestDriveCar(int index) {
    if (index < 0 || index >= carCount()) return;
    run_->current = index;
    refresh();
}

void StandInGaragePage::refresh() {
    const auto& cars = GameSetup::Instance().GameCars;
    if (!carName) return;
    const int i = run_->current;
    carName->text = i >= 0 && i < static_cast<int>(cars.size()) ? cars[i]._name : std::string();
}

void StandInGaragePage::OnClickPlay() {
    if (RaceSounds* s = engine::findRole<RaceSounds>()) s->PlaySFX(SFXType::Click);
    const auto& cars = GameSetup::Instance().GameCars;
    const int i = run_->current;
    if (i < 0 || i >= static_cast<int>(cars.size())) return;
    // Without a GameCore the car is not recorded, but the page still changes.
    if (GameCore* core = GameCore::Existing())
        core->selectedCar = engine().findTemplate(cars[i].car);
    if (UIManager* ui = UIManager::Existing()) ui->ShowPage(UIPages::GameMode);
}

}  // namespace game
