/*
 * Fills one day's entry and marks it as today's or another day's. Each part is optional, and an
 * unbound one is skipped.
 */
#include "game/ui/DailyBonusItem.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

void DailyBonusItem::SetValues(const std::string& dayVal, const std::string& prize,
                               const std::string& sp) {
    if (dayTextField) dayTextField->text = dayVal;
    if (prizeTextField) prizeTextField->text = prize;
    if (iconImg) iconImg->sprite = sp;
}

void DailyBonusItem::HighlightPrizeDay(const std::string& sp) {
    if (bgImg) bgImg->sprite = sp;
    // The scale is set, not multiplied, so highlighting twice still gives 1.2 and ShowAsOtherDay
    // brings it back to 1.
    SetScale(kHighlightScale);
}

void DailyBonusItem::ShowAsOtherDay(const std::string& sp) {
    if (bgImg) bgImg->sprite = sp;
    SetScale(1);
}

void DailyBonusItem::SetScale(float scale) {
    if (auto* rt = gameObject().getComponent<engine::RectTransform>()) rt->scale = {scale, scale};
}

float DailyBonusItem::Scale() const {
    const auto* rt = gameObject().getComponent<engine::RectTransform>();
    // SetScale writes x and y alike, so x speaks for both.
    return rt ? rt->scale.x : 1.0f;
}

}  // namespace game
