// The configuration asset: the player cars, the worlds, the price tables and the race tuning.
// Loaded once at start-up from a JSON file and validated; every error names the file, the
// place in it and what was expected.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/base/PoolTypes.h"
#include "game/base/RaceTuning.h"
#include "game/base/SpawnableObjectClass.h"
#include "game/base/TrackConfig.h"
#include "game/base/TrafficDirection.h"

namespace game {

class AssetCatalogue;

inline constexpr int MAX_WORLDS = 10;
// Cars are numbered by CarId, which has nine of them.
inline constexpr int MAX_CARS = 9;
// Upgrade steps per car stat (the garage's progress bars).
inline constexpr int MAX_UPGRADE_LEVEL = 10;

// A car's starting upgrade levels, which the profile takes for a car it has no record of.
struct PlayerGData {
    int maxAcceleration = 1;
    int maxMaxSpeed = 1;
    int maxResistance = 1;
    int maxNitroSpeed = 1;
};

class GameSetup {
  public:
    struct CarData {
        std::string car;         // template of the player car
        std::string carPreview;  // template of the garage preview; may be empty
        std::string _name;
        int cost = 0;
        PlayerGData playerGData;
    };

    struct TrackData {
        TrackID worldBlockID = TrackID::WORLD_CHUNK_1;  // the ambient a run starts in
        std::vector<EndlessTrackData> trackDataList;    // entry i describes ambient i
        std::vector<StageConfiguration> stageConfiguration;
    };

    struct WorldInfo {
        std::string worldName = "New World ";
        int xpNeededToUnlock = 5;  // the rank at which the world unlocks
        int coinsNeededToUnlock = 1000;
        int missionCount = 5;
        std::string worldIcon;  // sprite; may be empty
        std::string skyboxMat;  // sky material; may be empty
        TrafficDirection trafficDirection = TrafficDirection::AskUser;
        std::string inGameMusic;  // clip; may be empty
        PoolData trafficPrefabs;
        std::array<bool, 5> lanesToBlock{};
        bool includeRoadBlock = false;
        int laneCount = 5;
        TrackData trackInfo;

        int LaneCount() const { return laneCount; }
        void SetLaneCount();
        // Refuses to block a fourth lane; clearing is always accepted. Returns whether it took.
        bool SetLaneBlockValues(bool val, int index);
        // Entries past the five stored flags count as not blocked.
        bool isLaneBlocked(int index) const;
    };

    struct IAPItem {
        std::string id;
        std::string title;
        int coins = 0;
        std::string price;  // shown as it stands, e.g. "0.99"
    };

    // Pages the options open in the system browser: the game's store page, the publisher's
    // store page and the privacy policy. Empty: no link. Only http and https links load.
    struct Links {
        std::string rateUs;
        std::string moreGames;
        std::string privacyPolicy;
    };

    using RaceTuning = game::RaceTuning;

    std::vector<CarData> GameCars;
    std::vector<WorldInfo> worldInfo;
    std::vector<IAPItem> iapItems;
    std::array<int, 5> dailyRewardPrices{};
    std::array<int, 5> boostersPrices{};
    bool useAds = true;
    bool showAdBeforeGame = true;
    bool showAdAfterGame = true;
    bool useIAP = false;
    bool enableSocial = false;
    int freeFuelCount = 2;
    int freeCoinCount = 10;
    bool useFb = false;
    Links links;
    RaceTuning race;
    SpawnSetup spawn = defaultSpawnSetup();
    static constexpr int kMinCheckpointDistance = 200;
    static constexpr int kMaxCheckpointDistance = 10000000;

    // The loaded asset; an empty one until something is loaded.
    static GameSetup& Instance();
    static void SetInstance(GameSetup setup);

    // An http or https link with something after the scheme and no spaces or control
    // characters: what may be handed to the system browser.
    static bool IsWebLink(std::string_view url);

    // Reading it on an asset without worlds adds one default world first.
    int WorldCount();
    // Grows the world list up to n (at most MAX_WORLDS); other values are ignored.
    void SetWorldCount(int n);
    void RemoveAtIndex(int i);
    static void FillDefaultValues(TrackData& trackData);

    struct LoadResult {
        bool ok = false;
        // "file: path.to.field: what was expected, and what was found"
        std::vector<std::string> errors;
        std::string message() const;
    };
    // A larger file is no configuration of ours.
    static constexpr size_t kMaxFileBytes = size_t{4} << 20;
    // Reads and validates; on success out holds the asset. References to templates, clips,
    // sprites and materials are checked against the catalogue when one is given.
    static LoadResult LoadFromFile(const std::string& path, const AssetCatalogue* catalogue,
                                   GameSetup& out);
    static LoadResult LoadFromText(std::string_view text, std::string_view fileName,
                                   const AssetCatalogue* catalogue, GameSetup& out);
};

}  // namespace game
