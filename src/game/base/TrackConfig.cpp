/*
 * Maps track identifiers to names and back through one table, and folds ambient values into table
 * indexes.
 */
#include "game/base/TrackConfig.h"

#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, kTrackIdCount> kTrackIdNames = {
    "WORLD_CHUNK_1", "WORLD_CHUNK_2", "WORLD_CHUNK_3", "WORLD_CHUNK_4",
    "WORLD_CHUNK_5", "WORLD_CHUNK_6", "WORLD_CHUNK_7"};
}

std::string_view toString(TrackID id) {
    const int i = static_cast<int>(id);
    return i >= 0 && i < kTrackIdCount ? kTrackIdNames[i] : std::string_view("?");
}

std::optional<TrackID> trackIdFromString(std::string_view s) {
    for (int i = 0; i < kTrackIdCount; ++i) {
        if (kTrackIdNames[i] == s) return static_cast<TrackID>(i);
    }
    return std::nullopt;
}

// 0 to 3 pass unchanged, 5 becomes 1 and 6 becomes -2. Values above 6 first drop by 12, so 12
// gives 0 but 7 gives -5; check for a negative result before indexing.
int foldAmbient(int a) {
    if (a > 6) a -= 12;
    if (a >= 6) {
        a -= 8;
    } else if (a >= 4) {
        a -= 4;
    }
    return a;
}

}  // namespace game
