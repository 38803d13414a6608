// A plain garage until the real one comes: the selected car's name, arrows over the cars the
// profile owns, and Play, which picks the car and leads on to the game-mode page.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace game {

class StandInGaragePage : public engine::Component {
  public:
    engine::Ref<engine::Text> carName;
    int CurrCarID() const { return current_; }
    // Wraps round the cars the profile owns (the first car always counts as owned).
    void MoveLeftRightGarage(bool isNext);
    void SetCar(int index);
    void OnClickPlay();
    void onEnable() override;

  private:
    void refresh();
    int current_ = 0;
};

}  // namespace game
