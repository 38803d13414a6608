#include "game/track/EndlessBlockLink.h"

#include "game/base/GameEvents.h"
#include "game/track/EndlessBlock.h"

namespace game {

void EndlessBlockLink::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnPopFromTrack, &EndlessBlockLink::OnPopFromTrack);
}

bool EndlessBlockLink::Accepts(int blockId) const {
    // A white list, when there is one, is the whole rule; the black list then does not count.
    if (!whiteList.empty()) {
        for (const auto& b : whiteList) {
            if (b && b->id == blockId) return true;
        }
        return false;
    }
    for (const auto& b : blackList) {
        if (b && b->id == blockId) return false;
    }
    return true;
}

}  // namespace game
