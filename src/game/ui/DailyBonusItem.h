// One day of the daily bonus: its name, its reward, an icon and a background that shows
// whether it is today's.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class DailyBonusItem : public engine::Component {
  public:
    static constexpr float kHighlightScale = 1.2f;

    engine::Ref<engine::Text> dayTextField;
    engine::Ref<engine::Text> prizeTextField;
    engine::Ref<engine::Image> iconImg;
    engine::Ref<engine::Image> bgImg;

    void SetValues(const std::string& dayVal, const std::string& prize, const std::string& sp);
    // Today's day: background `sp`, grown to 1.2 in x and y.
    void HighlightPrizeDay(const std::string& sp);
    // Any other day: background `sp` at its own size.
    void ShowAsOtherDay(const std::string& sp);
    // The entry's size factor, 1 as laid out.
    void SetScale(float scale);
    float Scale() const;
};

}  // namespace game
