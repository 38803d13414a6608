/*
 * Fills one rank row from the caller's values; a missing text or icon is skipped, while the prize
 * type is stored regardless.
 */
#include "game/ui/UIRankItem.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void UIRankItem::SetValues(int _rankNo, const std::string& _prizeDesc, PrizeType pType,
                           const std::string& sp) {
    if (rankNo) rankNo->text = std::to_string(_rankNo);
    if (rankPrizeDesc) rankPrizeDesc->text = _prizeDesc;
    prizeType = pType;
    if (prizeIcon) prizeIcon->sprite = sp;
}

}  // namespace game
