// One row of the rank list: the rank's number, the prize it announces and the prize's icon.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/race/RankPrizes.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class UIRankItem : public engine::Component {
  public:
    using PrizeType = RankPrizeType;

    engine::Ref<engine::Text> rankNo;
    engine::Ref<engine::Text> rankPrizeDesc;
    engine::Ref<engine::Image> prizeIcon;
    PrizeType prizeType = PrizeType::Fuel;
    // What joins this row to the next one; the list hides the last row's.
    engine::Ref<engine::GameObject> linkObject;

    void SetValues(int _rankNo, const std::string& _prizeDesc, PrizeType pType,
                   const std::string& sp);
};

}  // namespace game
