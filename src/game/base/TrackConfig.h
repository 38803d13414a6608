// The track description a world brings in the configuration asset: its ambients (each with
// its block types and optional transition blocks) and its stages. Blocks are named by their
// templates.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Ambient identifier of a world's road (EndlessTrack.TrackID).
enum class TrackID {
    WORLD_CHUNK_1 = 0,
    WORLD_CHUNK_2 = 1,
    WORLD_CHUNK_3 = 2,
    WORLD_CHUNK_4 = 3,
    WORLD_CHUNK_5 = 4,
    WORLD_CHUNK_6 = 5,
    WORLD_CHUNK_7 = 6
};

inline constexpr int kTrackIdCount = 7;

std::string_view toString(TrackID id);
std::optional<TrackID> trackIdFromString(std::string_view s);

// The index an ambient value uses in a world's ambient tables: 4 and 5 reuse 0 and 1; 6 has
// none (-2).
int foldAmbient(int value);

// One ambient of a world (EndlessTrack.TrackData).
struct EndlessTrackData {
    TrackID trackStartID = TrackID::WORLD_CHUNK_1;
    std::string startBlock;  // template name; empty: none
    std::string endBlock;    // template name; empty: none
    std::vector<std::string> blocks;
};

// One stage of a run (TrackController.StageConfiguration).
struct StageConfiguration {
    std::vector<TrackID> ambientIdList;
    float minDurationInMeters = 700;
    float maxDurationInMeters = 750;
    float minSingleAmbientDurationInMeters = -1;
    float maxSingleAmbientDurationInMeters = -1;
};

}  // namespace game
