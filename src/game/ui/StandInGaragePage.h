// A plain garage until the real one comes: the selected car's name, arrows over the cars the
// profile owns, and Play, which picks the car and leads on to the game-mode page.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"

namespace engine {
class Text;
}

namespace game {

class StandInGaragePage : public engine::Component {
  public:
    engine::Ref<engine::Text> carName;
    int CurrCarID() const { return run_->current; }
    // Wraps round the cars the profile owns (the first car always counts as owned).
    void MoveLeftRightGarage(bool isNext);
    // Selects a car the profile owns; any other index is refused.
    void SetCar(int index);
    // Any car of the configuration, owned or not: a test drive (the harness's --race --car).
    void SetTestDriveCar(int index);
    // The first car, a free one and one bought count as owned.
    static bool IsOwned(int index);
    void OnClickPlay();
    void onEnable() override;

  private:
    void refresh();
    struct Runtime {
        int current = 0;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
