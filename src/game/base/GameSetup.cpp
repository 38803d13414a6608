/*
 * Keeps the game's configuration in one shared object, offers small editing helpers that hold it
 * within its limits, and replaces it from a JSON text. Loading runs in steps: a file is read up to
 * a size cap, the text is parsed, and SetupChecker walks the tree section by section, writing
 * values into a new GameSetup while collecting errors. The target is overwritten by a move at the
 * end, and only when the error count is zero, so a rejected text leaves the earlier configuration
 * as it was. Loading writes to the object the caller passes; making it the shared one takes a
 * separate SetInstance call. Editing helpers and loader start a world from the same defaults and
 * share the limit on blocked lanes.
 */
#include "game/base/GameSetup.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <utility>

#include "engine/base/OutsideFile.h"
#include "game/base/AssetCatalogue.h"
#include "game/base/JsonChecker.h"

namespace game {

// ---------------------------------------------------------------------------------------------
// The instance and the editing helpers

GameSetup& GameSetup::Instance() {
    // Built on the first call and kept until the program ends. The language makes that first
    // construction happen once even with several threads; later reads and writes get no locking
    // here.
    static GameSetup instance;
    return instance;
}

// Moves into the existing object rather than swapping a pointer, so a reference from Instance()
// stays valid and sees the new values. References to elements of the old lists, such as one world,
// do not survive the call.
void GameSetup::SetInstance(GameSetup setup) {
    Instance() = std::move(setup);
}

namespace {

// Used by SetLaneBlockValues when editing and by checkLanesToBlock when loading, so both accept
// the same worlds.
constexpr int kMaxBlockedLanes = 3;
// How many blank coin packs WorldCount() adds when it has to fill an empty setup; the loader does
// not ask for this number.
constexpr int kIapSlots = 5;

// Starting point for worlds added by the helpers and for worlds being loaded. In the loader it
// supplies the track of a world that leaves out trackInfo.
GameSetup::WorldInfo defaultWorld() {
    GameSetup::WorldInfo world;
    GameSetup::FillDefaultValues(world.trackInfo);
    return world;
}

}  // namespace

// Not a plain getter: on an empty list it adds a default world first, so the result is at least 1
// and the object may change. Code that must not modify the setup should read worldInfo directly.
int GameSetup::WorldCount() {
    if (worldInfo.empty()) {
        // There is always a world to race in, even on an asset nobody filled in.
        worldInfo.push_back(defaultWorld());
        // boostersPrices is a fixed array, so it is there already; the shop wants its slots.
        if (iapItems.empty()) iapItems.resize(kIapSlots);
    }
    return static_cast<int>(worldInfo.size());
}

// Only grows the list. With 3 worlds, asking for 2 does nothing, asking for 5 adds two default
// worlds if MAX_WORLDS allows it, and a number above MAX_WORLDS is ignored as a whole rather than
// cut down to the limit.
void GameSetup::SetWorldCount(int n) {
    if (n > MAX_WORLDS || n <= static_cast<int>(worldInfo.size())) return;
    while (static_cast<int>(worldInfo.size()) < n)
        worldInfo.push_back(defaultWorld());
}

// An index outside the list is ignored. Worlds behind the removed one move down by one, so indexes
// held elsewhere shift. Removing the last remaining world leaves the list empty until WorldCount()
// puts a default one back.
void GameSetup::RemoveAtIndex(int i) {
    if (i < 0 || i >= static_cast<int>(worldInfo.size())) return;
    worldInfo.erase(worldInfo.begin() + i);
}

// Replaces both lists rather than adding to them, so calling it twice gives the same track. The
// one ambient, the world block and the one stage use the same id, which keeps the stage's
// reference pointing at an ambient that exists.
void GameSetup::FillDefaultValues(TrackData& trackData) {
    trackData.worldBlockID = TrackID::WORLD_CHUNK_1;
    // One ambient with one empty slot: the world core's default block takes it at run time.
    EndlessTrackData ambient;
    ambient.trackStartID = TrackID::WORLD_CHUNK_1;
    ambient.blocks = {""};
    trackData.trackDataList = {ambient};
    StageConfiguration stage;
    stage.ambientIdList = {TrackID::WORLD_CHUNK_1};
    // Both ranges follow the rules checkStage applies to loaded stages: 50000 is not above 60000,
    // and 2000 and 3000 are above 0 and in order.
    stage.minDurationInMeters = 50000;
    stage.maxDurationInMeters = 60000;
    stage.minSingleAmbientDurationInMeters = 2000;
    stage.maxSingleAmbientDurationInMeters = 3000;
    trackData.stageConfiguration = {stage};
}

// Takes no count: it resets the world to five lanes and AskUser, whatever was set before. Five
// lies within the range the loader accepts for laneCount.
void GameSetup::WorldInfo::SetLaneCount() {
    laneCount = 5;
    trafficDirection = TrafficDirection::AskUser;
}

// Returns false and changes nothing when the index is out of range or the limit is reached.
// Clearing a lane skips the count, so it succeeds for a valid index even if too many lanes are
// blocked.
bool GameSetup::WorldInfo::SetLaneBlockValues(bool val, int index) {
    if (index < 0 || index >= static_cast<int>(lanesToBlock.size())) return false;
    if (val) {
        // The lane being set is left out of the count, so blocking it again is not refused. With
        // lanes 0, 1 and 2 blocked, setting lane 2 finds two others and passes; setting lane 4
        // finds three and fails.
        int others = 0;
        for (int i = 0; i < static_cast<int>(lanesToBlock.size()); ++i)
            if (i != index && lanesToBlock[i]) ++others;
        // A fourth blocked lane would leave too little road to get through.
        if (others >= kMaxBlockedLanes) return false;
    }
    lanesToBlock[index] = val;
    return true;
}

// An index outside the array reads as an open lane, so callers need no range check of their own.
bool GameSetup::WorldInfo::isLaneBlocked(int index) const {
    if (index < 0 || index >= static_cast<int>(lanesToBlock.size())) return false;
    return lanesToBlock[index];
}

bool GameSetup::IsWebLink(std::string_view url) {
    auto startsWith = [url](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i) {
            // The cast matters because std::tolower is undefined for negative values other than
            // EOF, which a signed char above 0x7f would give. Only the link's side is lowered, so
            // the schemes passed in must be lower case.
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        }
        return true;
    };
    size_t rest = 0;
    if (startsWith("https://")) {
        rest = 8;
    } else if (startsWith("http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (url.size() <= rest) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Compared as unsigned so that bytes from 0x80 up, as in UTF-8 text, count as large
        // values. As signed chars they would be negative and wrongly fall under the test for
        // values up to a space.
        const auto u = static_cast<unsigned char>(c);
        return u <= ' ' || u == 0x7f;
    });
}

// Joins the errors with line breaks between them and none at the end; without errors the text is
// empty.
std::string GameSetup::LoadResult::message() const {
    std::string text;
    for (const std::string& e : errors) {
        if (!text.empty()) text += '\n';
        text += e;
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Loading

namespace {

using Json = JsonChecker::Json;
using Need = JsonChecker::Need;

// The root's "format" must equal this text exactly, including letter case, or the load fails.
constexpr std::string_view kFormat = "rushline-gamesetup";
// Compared for equality, so a higher or lower version number is refused and nothing is converted.
constexpr int kVersion = 1;
// The lane positions are spread over laneCount - 1 gaps.
constexpr int kMinLanes = 2;
// Both limits go to checkWorld for laneCount. Two lanes leave one gap; a single lane would leave
// none to spread positions over.
constexpr int kMaxLanes = 10;
// Ambient values fold onto indexes 0 to 3, so a world has at most four distinct ambients.
constexpr int kMaxAmbients = 4;
// Used only in the error text. The real length check in checkPrices uses the size of its output
// array, so this number and that array's type must change together.
constexpr int kPriceCount = 5;

// Says what sort of content a name refers to. It picks both the catalogue lookup in exists() and
// the word shown in error messages, so a new kind needs a case in both switches.
enum class Kind { Template, Clip, Sprite, Material, Block };

// The switch has no default, which lets a compiler warn when a new kind lacks a case; the "?"
// covers a value outside the enum.
std::string kindName(Kind kind) {
    switch (kind) {
        case Kind::Template:
            return "template";
        case Kind::Clip:
            return "clip";
        case Kind::Sprite:
            return "sprite";
        case Kind::Material:
            return "material";
        case Kind::Block:
            return "block";
    }
    return "?";
}

// Types the spawn list may name: what the spawner knows how to place.
bool spawnable(ObjectType t) {
    return isBonusType(t) || t == ObjectType::Checkpoint || t == ObjectType::TrafficVehicle ||
           t == ObjectType::BonusGallon;
}
// The configuration's fields; the generic checks come from JsonChecker.
class SetupChecker : public JsonChecker {
  public:
    // The catalogue may be null, in which case names are checked for form but not for existence.
    // Only the pointer is kept, so the catalogue must outlive the checker.
    SetupChecker(std::string_view file, const AssetCatalogue* catalogue)
        : JsonChecker(file), catalogue_(catalogue) {}

    // Sections are checked one after another without stopping at the first error, so one load can
    // report mistakes from several of them. The object passed in should be new, because cars,
    // worlds and coin packs are appended to its lists.
    void checkRoot(const Json& root, GameSetup& s) {
        if (!isObject(root, "")) return;
        // This list and the reads below belong together: a new section needs its key here as well
        // as its own check.
        onlyKnown(root, "",
                  {"format", "version", "GameCars", "worldInfo", "iapItems", "dailyRewardPrices",
                   "boostersPrices", "flags", "links", "race", "spawn"});
        const std::string formatWhat = "\"" + std::string(kFormat) + "\"";
        read(root, "", "format", Need::Required, formatWhat, [&](const Json& v, auto& p) {
            if (!v.is_string() || v.get<std::string>() != kFormat) expected(p, formatWhat, v);
        });
        const std::string versionWhat = std::to_string(kVersion);
        read(root, "", "version", Need::Required, versionWhat, [&](const Json& v, auto& p) {
            // The integer test comes first because the JSON library compares numbers by value: 1.0
            // would equal 1 and slip through without it.
            if (!v.is_number_integer() || v != kVersion) expected(p, versionWhat, v);
        });
        checkCars(root, s);
        checkWorlds(root, s);
        checkIapItems(root, s);
        checkPrices(root, "dailyRewardPrices", s.dailyRewardPrices);
        checkPrices(root, "boostersPrices", s.boostersPrices);
        checkFlags(root, s);
        checkLinks(root, s.links);
        checkRace(root, s.race);
        checkSpawn(root, s.spawn);
    }

  private:
    const AssetCatalogue* catalogue_;

    // Uses the catalogue without a null test; checkName makes that test before calling.
    bool exists(Kind kind, const std::string& name) const {
        switch (kind) {
            case Kind::Template:
                return catalogue_->hasTemplate(name);
            case Kind::Clip:
                return catalogue_->hasClip(name);
            case Kind::Sprite:
                return catalogue_->hasSprite(name);
            case Kind::Material:
                return catalogue_->hasMaterial(name);
            case Kind::Block:
                return catalogue_->hasBlock(name);
        }
        return false;
    }

    std::string nameWhat(Kind kind, bool nonEmpty) const {
        return (nonEmpty ? "a non-empty " : "a ") + kindName(kind) + " name";
    }

    // A reference to something the content makes; an empty one means "none" where allowed.
    std::optional<std::string> checkName(const Json& v, const std::string& path, Kind kind,
                                         bool nonEmpty) {
        // Works in two steps: first the value must be a string, non-empty where required, then the
        // catalogue must know it. An allowed empty name skips the lookup, and so does a null
        // catalogue. A result without a value means the name was refused.
        auto name = checkString(v, path, nameWhat(kind, nonEmpty), nonEmpty);
        if (!name) return std::nullopt;
        if (!name->empty() && catalogue_ && !exists(kind, *name)) {
            // A template that is no block (a car, say) is a different mistake from a typo.
            if (kind == Kind::Block && catalogue_->hasTemplate(*name))
                expected(path, "the name of a template that is a track block", v);
            else
                expected(path, "the name of an existing " + kindName(kind), v);
            return std::nullopt;
        }
        return name;
    }

    // The target is written only when the name passes, so a refused name leaves the value it had
    // before.
    void readName(const Json& obj, const std::string& path, std::string_view key, Need need,
                  std::string& out, Kind kind, bool nonEmpty) {
        read(obj, path, key, need, nameWhat(kind, nonEmpty), [&](const Json& v, auto& p) {
            if (auto s = checkName(v, p, kind, nonEmpty)) out = std::move(*s);
        });
    }

    void checkCars(const Json& root, GameSetup& s) {
        const std::string what = "an array of 1 to " + std::to_string(MAX_CARS) + " cars";
        read(root, "", "GameCars", Need::Required, what, [&](const Json& v, auto& p) {
            // A list of the wrong length is reported, yet its entries are still checked, so
            // mistakes inside the cars show up in the same run. Only a value that is no array ends
            // the check, as it has no entries to walk.
            if (!v.is_array() || v.empty() || v.size() > static_cast<size_t>(MAX_CARS))
                expected(p, what, v);
            if (!v.is_array()) return;
            // Lives outside the loop so that each car's name can be compared with those of the
            // cars before it.
            std::map<std::string, size_t> names;
            for (size_t i = 0; i < v.size(); ++i) {
                GameSetup::CarData car;
                checkCar(v[i], element(p, i), car);
                checkDistinct(names, car._name, p, i, "_name", "a name no other car has");
                // Added even if the car had errors. That does no harm, because LoadFromText drops
                // the whole object once an error is counted.
                s.GameCars.push_back(std::move(car));
            }
        });
    }

    void checkCar(const Json& v, const std::string& p, GameSetup::CarData& car) {
        if (!isObject(v, p)) return;
        onlyKnown(v, p, {"_name", "car", "carPreview", "cost", "playerGData"});
        readString(v, p, "_name", Need::Required, car._name, true);
        // The car's own template is required and must be named; the preview may be left out or be
        // an empty string.
        readName(v, p, "car", Need::Required, car.car, Kind::Template, true);
        readName(v, p, "carPreview", Need::Optional, car.carPreview, Kind::Template, false);
        readInt(v, p, "cost", Need::Required, car.cost, 0);
        read(v, p, "playerGData", Need::Optional, "an object", [&](const Json& g, auto& gp) {
            if (!isObject(g, gp)) return;
            onlyKnown(g, gp, {"maxAcceleration", "maxMaxSpeed", "maxResistance", "maxNitroSpeed"});
            // The four limits are optional on their own and stay between 0 and MAX_UPGRADE_LEVEL.
            // One that is left out keeps the value PlayerGData starts with.
            PlayerGData& d = car.playerGData;
            readInt(g, gp, "maxAcceleration", Need::Optional, d.maxAcceleration, 0,
                    MAX_UPGRADE_LEVEL);
            readInt(g, gp, "maxMaxSpeed", Need::Optional, d.maxMaxSpeed, 0, MAX_UPGRADE_LEVEL);
            readInt(g, gp, "maxResistance", Need::Optional, d.maxResistance, 0, MAX_UPGRADE_LEVEL);
            readInt(g, gp, "maxNitroSpeed", Need::Optional, d.maxNitroSpeed, 0, MAX_UPGRADE_LEVEL);
        });
    }

    void checkWorlds(const Json& root, GameSetup& s) {
        const std::string what = "an array of 1 to " + std::to_string(MAX_WORLDS) + " worlds";
        read(root, "", "worldInfo", Need::Required, what, [&](const Json& v, auto& p) {
            if (!v.is_array() || v.empty() || v.size() > static_cast<size_t>(MAX_WORLDS))
                expected(p, what, v);
            if (!v.is_array()) return;
            for (size_t i = 0; i < v.size(); ++i) {
                // Starts from a full default world, so optional fields that are left out, the
                // track above all, still hold usable values.
                GameSetup::WorldInfo world = defaultWorld();
                checkWorld(v[i], element(p, i), world);
                s.worldInfo.push_back(std::move(world));
            }
        });
    }

    // Only the name is required. Each field is read on its own, so one bad value does not keep the
    // others from being checked.
    void checkWorld(const Json& v, const std::string& p, GameSetup::WorldInfo& w) {
        if (!isObject(v, p)) return;
        onlyKnown(v, p,
                  {"worldName", "xpNeededToUnlock", "coinsNeededToUnlock", "missionCount",
                   "worldIcon", "skyboxMat", "trafficDirection", "inGameMusic", "trafficPrefabs",
                   "lanesToBlock", "includeRoadBlock", "laneCount", "trackInfo"});
        readString(v, p, "worldName", Need::Required, w.worldName, true);
        readInt(v, p, "xpNeededToUnlock", Need::Optional, w.xpNeededToUnlock, 0);
        readInt(v, p, "coinsNeededToUnlock", Need::Optional, w.coinsNeededToUnlock, 0);
        readInt(v, p, "missionCount", Need::Optional, w.missionCount, 0);
        readName(v, p, "worldIcon", Need::Optional, w.worldIcon, Kind::Sprite, false);
        readName(v, p, "skyboxMat", Need::Optional, w.skyboxMat, Kind::Material, false);
        readName(v, p, "inGameMusic", Need::Optional, w.inGameMusic, Kind::Clip, false);

        // Builds the list of accepted names from the enum itself for the error text. The loop
        // needs the values to run from 0 without gaps and AvoidLaneCustom to stay the last; a
        // direction added after it would be missing from the message.
        std::string directions;
        for (int i = 0; i <= static_cast<int>(TrafficDirection::AvoidLaneCustom); ++i) {
            if (!directions.empty()) directions += ", ";
            directions += "\"" + std::string(toString(static_cast<TrafficDirection>(i))) + "\"";
        }
        const std::string directionWhat = "one of " + directions;
        read(v, p, "trafficDirection", Need::Optional, directionWhat, [&](const Json& d, auto& dp) {
            // Stays empty both for a value that is no string and for an unknown name, so one
            // branch reports either mistake.
            std::optional<TrafficDirection> dir;
            if (d.is_string()) dir = trafficDirectionFromString(d.get<std::string>());
            if (dir)
                w.trafficDirection = *dir;
            else
                expected(dp, directionWhat, d);
        });

        read(v, p, "trafficPrefabs", Need::Optional, "an object",
             [&](const Json& t, auto& tp) { checkPool(t, tp, w.trafficPrefabs); });
        checkLanesToBlock(v, p, w);
        readBool(v, p, "includeRoadBlock", w.includeRoadBlock);
        readInt(v, p, "laneCount", Need::Optional, w.laneCount, kMinLanes, kMaxLanes);
        read(v, p, "trackInfo", Need::Optional, "an object",
             [&](const Json& t, auto& tp) { checkTrack(t, tp, w.trackInfo); });
    }

    // A world either takes the whole default track or describes its own whole track.
    void checkTrack(const Json& v, const std::string& p, GameSetup::TrackData& track) {
        if (!isObject(v, p)) return;
        onlyKnown(v, p, {"worldBlockID", "trackDataList", "stageConfiguration"});
        // Drops the default track that defaultWorld() put in. Without this reset the loaded
        // ambients and stages would be appended behind the default ones, and list positions would
        // no longer match ambient numbers.
        track = GameSetup::TrackData{};
        // Ambient references are only checked against a list that could be read.
        std::optional<size_t> ambients;
        const std::string listWhat =
            "an array of 1 to " + std::to_string(kMaxAmbients) + " ambients";
        // Has to be read before worldBlockID and the stages, because their ambient references are
        // checked against the list length found here.
        read(v, p, "trackDataList", Need::Required, listWhat, [&](const Json& list, auto& lp) {
            if (!list.is_array() || list.empty() || list.size() > static_cast<size_t>(kMaxAmbients))
                expected(lp, listWhat, list);
            if (!list.is_array()) return;
            // An empty list leaves the length unset. Otherwise each reference would be reported as
            // well, repeating the one mistake already named. A list that is too long still sets
            // it, so references go on being checked.
            if (!list.empty()) ambients = list.size();
            for (size_t i = 0; i < list.size(); ++i) {
                EndlessTrackData ambient;
                checkAmbient(list[i], element(lp, i), i, ambient);
                track.trackDataList.push_back(std::move(ambient));
            }
        });
        // Optional: when it is left out, the value comes from a new TrackData and not from the
        // default world, since the track was reset above.
        read(v, p, "worldBlockID", Need::Optional, ambientWhat(), [&](const Json& id, auto& ip) {
            if (auto a = checkAmbientRef(id, ip, ambients)) track.worldBlockID = *a;
        });
        const std::string stagesWhat = "a non-empty array of stages";
        read(v, p, "stageConfiguration", Need::Required, stagesWhat,
             [&](const Json& list, auto& lp) {
                 if (!list.is_array() || list.empty()) {
                     expected(lp, stagesWhat, list);
                     return;
                 }
                 for (size_t i = 0; i < list.size(); ++i) {
                     StageConfiguration stage;
                     checkStage(list[i], element(lp, i), ambients, stage);
                     track.stageConfiguration.push_back(std::move(stage));
                 }
             });
    }

    // Casts the number straight to TrackID, so callers must pass a value that has a name.
    static std::string quotedAmbient(int value) {
        // Appended step by step: g++ 12 at -O3 takes "\"" + string for an overlapping copy.
        std::string quoted = "\"";
        quoted += toString(static_cast<TrackID>(value));
        quoted += '"';
        return quoted;
    }

    // Names the first and last ambient as a range, which relies on the ids running from 0 to
    // kTrackIdCount - 1.
    static std::string ambientWhat() {
        return "an ambient name from " + quotedAmbient(0) + " to " +
               quotedAmbient(kTrackIdCount - 1);
    }

    // A value that is no string and a name that is unknown end in the same error and an empty
    // result. Whether the world has that ambient is left to checkAmbientRef.
    std::optional<TrackID> checkAmbientName(const Json& v, const std::string& path) {
        std::optional<TrackID> id;
        if (v.is_string()) id = trackIdFromString(v.get<std::string>());
        if (!id) expected(path, ambientWhat(), v);
        return id;
    }

    // The values that land on one of the world's ambients once folded.
    static std::string describedWhat(size_t ambients) {
        // Produces the text for a reference the world cannot satisfy: first the range of ambients
        // it describes, then the higher names that fold back onto one of them and are therefore
        // valid too.
        const int n = static_cast<int>(ambients);
        std::string text = "an ambient the world describes (" + quotedAmbient(0);
        if (n > 1) text += " to " + quotedAmbient(n - 1);
        std::vector<int> reused;
        // Starts at n because the lower values are already covered by the range in the text. A
        // value is listed only if its folded index falls inside the world's list.
        for (int value = n; value < kTrackIdCount; ++value) {
            const int folded = foldAmbient(value);
            if (folded >= 0 && folded < n) reused.push_back(value);
        }
        if (reused.size() == 1) {
            text += "; " + quotedAmbient(reused[0]) + " reuses " +
                    quotedAmbient(foldAmbient(reused[0]));
        } else if (reused.size() > 1) {
            std::string names;
            std::string targets;
            for (size_t i = 0; i < reused.size(); ++i) {
                // Places commas and a final "and": one, two and three entries give "A", "A and B"
                // and "A, B and C". Names and targets are built in step, so the second name
                // belongs to the second target.
                const std::string sep = i == 0 ? "" : i + 1 == reused.size() ? " and " : ", ";
                names += sep + quotedAmbient(reused[i]);
                targets += sep + quotedAmbient(foldAmbient(reused[i]));
            }
            text += "; " + names + " reuse " + targets;
        }
        return text + ")";
    }

    // A reference to one of the world's ambients; without a readable list only the name is
    // checked.
    std::optional<TrackID> checkAmbientRef(const Json& v, const std::string& path,
                                           std::optional<size_t> ambients) {
        auto id = checkAmbientName(v, path);
        // An unreadable name and an unknown list length both end here: the first returns nothing,
        // the second returns the name without checking it against the world.
        if (!id || !ambients) return id;
        // The test is on the folded index, not the raw value. In a world with two ambients, a name
        // folding to 1 passes and one folding to 2 is refused, since the list holds only indexes 0
        // and 1.
        const int folded = foldAmbient(static_cast<int>(*id));
        if (folded < 0 || folded >= static_cast<int>(*ambients)) {
            expected(path, describedWhat(*ambients), v);
            return std::nullopt;
        }
        // Hands back the id as written rather than the folded one, so whoever uses it as an index
        // has to fold it again.
        return id;
    }

    void checkAmbient(const Json& v, const std::string& p, size_t index, EndlessTrackData& a) {
        if (!isObject(v, p)) return;
        onlyKnown(v, p, {"trackStartID", "startBlock", "endBlock", "blocks"});
        // An entry's position and its name must agree: entry 1 has to name ambient 1. References
        // are judged by comparing a folded id with the list length, which only works if entry i
        // describes ambient i.
        read(v, p, "trackStartID", Need::Required, ambientWhat(), [&](const Json& id, auto& ip) {
            auto name = checkAmbientName(id, ip);
            if (!name) return;
            // Past the fourth entry the list length is reported already.
            if (index < static_cast<size_t>(kMaxAmbients) && static_cast<size_t>(*name) != index) {
                expected(ip,
                         quotedAmbient(static_cast<int>(index)) + " (entry " +
                             std::to_string(index) + " describes ambient " + std::to_string(index) +
                             ")",
                         id);
                return;
            }
            a.trackStartID = *name;
        });
        readName(v, p, "startBlock", Need::Optional, a.startBlock, Kind::Block, false);
        readName(v, p, "endBlock", Need::Optional, a.endBlock, Kind::Block, false);
        const std::string blocksWhat = "a non-empty array of block names";
        read(v, p, "blocks", Need::Required, blocksWhat, [&](const Json& list, auto& lp) {
            if (!list.is_array() || list.empty()) {
                expected(lp, blocksWhat, list);
                return;
            }
            // Entries are checked one by one, so several bad block names are reported together.
            // Except for the one slot explained below, an empty name is an error.
            for (size_t k = 0; k < list.size(); ++k) {
                // The world core's default block fills an empty first slot of the first ambient.
                const bool mayBeEmpty = index == 0 && k == 0;
                if (auto name = checkName(list[k], element(lp, k), Kind::Block, !mayBeEmpty))
                    a.blocks.push_back(std::move(*name));
            }
        });
    }

    void checkStage(const Json& v, const std::string& p, std::optional<size_t> ambients,
                    StageConfiguration& stage) {
        if (!isObject(v, p)) return;
        onlyKnown(v, p,
                  {"ambientIdList", "minDurationInMeters", "maxDurationInMeters",
                   "minSingleAmbientDurationInMeters", "maxSingleAmbientDurationInMeters"});
        const std::string listWhat = "a non-empty array of ambient names";
        read(v, p, "ambientIdList", Need::Required, listWhat, [&](const Json& list, auto& lp) {
            if (!list.is_array() || list.empty()) {
                expected(lp, listWhat, list);
                return;
            }
            // Order and repeats are kept: an ambient named twice is stored twice.
            for (size_t i = 0; i < list.size(); ++i) {
                if (auto id = checkAmbientRef(list[i], element(lp, i), ambients))
                    stage.ambientIdList.push_back(*id);
            }
        });

        // A drawn length of 0 or less ends the stage changes for the run, which a world may
        // want; only a range that is upside down is a mistake.
        Json minRaw = numberJson(stage.minDurationInMeters);
        // The raw values exist for the error text. They begin with the stage's own defaults, so a
        // message can still show a number for a bound that was left out.
        Json maxRaw = numberJson(stage.maxDurationInMeters);
        // The count is remembered so that the two bounds are compared only if reading them added
        // no error. Comparing after a failed read would blame a leftover default. A bound that is
        // merely left out does take part, with its default.
        const size_t before = errorCount();
        readFloat(v, p, "minDurationInMeters", stage.minDurationInMeters, minRaw);
        readFloat(v, p, "maxDurationInMeters", stage.maxDurationInMeters, maxRaw);
        // Equal bounds are fine and give a fixed length. A minimum of 60000 with a maximum of
        // 50000 is reported at the maximum.
        if (errorCount() == before && stage.minDurationInMeters > stage.maxDurationInMeters)
            expected(member(p, "maxDurationInMeters"),
                     "a number of at least minDurationInMeters (" + describe(minRaw) + ")", maxRaw);

        // -1 switches the draws inside a stage off; 0 would draw again on every frame.
        Json singleMinRaw = numberJson(stage.minSingleAmbientDurationInMeters);
        Json singleMaxRaw = numberJson(stage.maxSingleAmbientDurationInMeters);
        const size_t beforeSingle = errorCount();
        readFloat(v, p, "minSingleAmbientDurationInMeters", stage.minSingleAmbientDurationInMeters,
                  singleMinRaw);
        readFloat(v, p, "maxSingleAmbientDurationInMeters", stage.maxSingleAmbientDurationInMeters,
                  singleMaxRaw);
        // The rules below look at both values together, so they make sense only if both were read
        // without error.
        if (errorCount() != beforeSingle) return;
        const float lo = stage.minSingleAmbientDurationInMeters;
        const float hi = stage.maxSingleAmbientDurationInMeters;
        // Off needs -1 in both fields; the exact comparison works because a float holds -1
        // exactly. So -1 and 3000 is refused as a mix, 0 and 3000 is refused for the zero, and
        // 3000 and 2000 passes this rule but fails the order test that follows.
        const bool off = lo == -1 && hi == -1;
        if (!off && !(lo > 0 && hi > 0)) {
            // Reported on the stage as a whole, as either field could be the one to change.
            report(p,
                   "expected minSingleAmbientDurationInMeters and maxSingleAmbientDurationInMeters "
                   "both -1 (off) or both above 0, found " +
                       describe(singleMinRaw) + " and " + describe(singleMaxRaw));
        } else if (!off && lo > hi) {
            expected(member(p, "maxSingleAmbientDurationInMeters"),
                     "a number of at least minSingleAmbientDurationInMeters (" +
                         describe(singleMinRaw) + ")",
                     singleMaxRaw);
        }
    }

    // Fields left out keep what the pool already holds, which for a loaded world comes from the
    // default world.
    void checkPool(const Json& v, const std::string& p, PoolData& pool) {
        if (!isObject(v, p)) return;
        onlyKnown(v, p, {"objType", "obj_Prefab", "quantity"});
        const std::string typeWhat = "an object type name such as \"TrafficVehicle\"";
        read(v, p, "objType", Need::Optional, typeWhat, [&](const Json& t, auto& tp) {
            std::optional<ObjectType> type;
            if (t.is_string()) type = objectTypeFromString(t.get<std::string>());
            if (type)
                pool.objType = *type;
            else
                expected(tp, typeWhat, t);
        });
        read(v, p, "obj_Prefab", Need::Optional, "an array of template names",
             [&](const Json& list, auto& lp) {
                 if (!list.is_array()) {
                     expected(lp, "an array of template names", list);
                     return;
                 }
                 // A given list replaces the earlier one instead of extending it, so an empty
                 // array clears the templates while a missing key keeps them.
                 pool.obj_Prefab.clear();
                 for (size_t i = 0; i < list.size(); ++i) {
                     if (auto name = checkName(list[i], element(lp, i), Kind::Template, true))
                         pool.obj_Prefab.push_back(std::move(*name));
                 }
             });
        readInt(v, p, "quantity", Need::Optional, pool.quantity, 0);
    }

    // The accepted length follows the size of the world's own array. A shorter list is allowed and
    // leaves the remaining lanes at their default.
    void checkLanesToBlock(const Json& v, const std::string& p, GameSetup::WorldInfo& w) {
        const size_t slots = w.lanesToBlock.size();
        const std::string what = "an array of at most " + std::to_string(slots) + " booleans";
        read(v, p, "lanesToBlock", Need::Optional, what, [&](const Json& list, auto& lp) {
            if (!list.is_array() || list.size() > slots) expected(lp, what, list);
            if (!list.is_array()) return;
            int blocked = 0;
            for (size_t i = 0; i < list.size(); ++i) {
                // A wrong entry is reported and skipped, and the lanes after it keep their
                // positions because i still advances.
                if (!list[i].is_boolean()) {
                    expected(element(lp, i), "a boolean", list[i]);
                    continue;
                }
                const bool b = list[i].get<bool>();
                // Counts entries beyond the array too, while the line below writes only to lanes
                // that exist. A list that is too long is thus reported without writing past the
                // end.
                if (b) ++blocked;
                if (i < slots) w.lanesToBlock[i] = b;
            }
            // Checked once after the loop, so four blocked lanes give one error that names the
            // total. The values are already written, but the error makes the load discard them.
            if (blocked > kMaxBlockedLanes)
                report(lp, "expected at most " + std::to_string(kMaxBlockedLanes) +
                               " blocked lanes, found " + std::to_string(blocked));
        });
    }

    void checkIapItems(const Json& root, GameSetup& s) {
        read(root, "", "iapItems", Need::Optional, "an array of coin packs",
             [&](const Json& v, auto& p) {
                 if (!v.is_array()) {
                     expected(p, "an array of coin packs", v);
                     return;
                 }
                 // Shared by the whole list, so that an id used again in a later coin pack is
                 // noticed.
                 std::map<std::string, size_t> ids;
                 for (size_t i = 0; i < v.size(); ++i) {
                     GameSetup::IAPItem item;
                     const std::string ip = element(p, i);
                     if (isObject(v[i], ip)) {
                         onlyKnown(v[i], ip, {"id", "title", "coins", "price"});
                         readString(v[i], ip, "id", Need::Required, item.id, true);
                         readString(v[i], ip, "title", Need::Required, item.title, false);
                         // A pack has to hold at least one coin. Title and price may be empty
                         // strings, as both are plain text here; the id may not.
                         readInt(v[i], ip, "coins", Need::Required, item.coins, 1);
                         readString(v[i], ip, "price", Need::Required, item.price, false);
                         checkDistinct(ids, item.id, p, i, "id", "an id no other coin pack has");
                     }
                     s.iapItems.push_back(std::move(item));
                 }
             });
    }

    // Serves both price lists. Each needs exactly as many entries as the output array, and no
    // price may be below 0.
    void checkPrices(const Json& root, std::string_view key, std::array<int, 5>& out) {
        const std::string what = "an array of " + std::to_string(kPriceCount) + " integers";
        read(root, "", key, Need::Required, what, [&](const Json& v, auto& p) {
            if (!v.is_array() || v.size() != out.size()) expected(p, what, v);
            if (!v.is_array()) return;
            for (size_t i = 0; i < v.size(); ++i) {
                auto n = checkInt(v[i], element(p, i), 0);
                // The index test protects the fixed array: in a list of seven, the last two
                // entries are still checked but not stored.
                if (n && i < out.size()) out[i] = *n;
            }
        });
    }

    // The section and its fields are optional; whatever is left out keeps the value of a new
    // GameSetup.
    void checkFlags(const Json& root, GameSetup& s) {
        read(root, "", "flags", Need::Optional, "an object", [&](const Json& v, auto& p) {
            if (!isObject(v, p)) return;
            onlyKnown(v, p,
                      {"useAds", "showAdBeforeGame", "showAdAfterGame", "useIAP", "enableSocial",
                       "freeFuelCount", "freeCoinCount", "useFb"});
            readBool(v, p, "useAds", s.useAds);
            readBool(v, p, "showAdBeforeGame", s.showAdBeforeGame);
            readBool(v, p, "showAdAfterGame", s.showAdAfterGame);
            readBool(v, p, "useIAP", s.useIAP);
            readBool(v, p, "enableSocial", s.enableSocial);
            readInt(v, p, "freeFuelCount", Need::Optional, s.freeFuelCount, 0);
            readInt(v, p, "freeCoinCount", Need::Optional, s.freeCoinCount, 0);
            readBool(v, p, "useFb", s.useFb);
        });
    }

    void checkLinks(const Json& root, GameSetup::Links& links) {
        read(root, "", "links", Need::Optional, "an object", [&](const Json& v, auto& p) {
            if (!isObject(v, p)) return;
            onlyKnown(v, p, {"rateUs", "moreGames", "privacyPolicy"});
            readLink(v, p, "rateUs", links.rateUs);
            readLink(v, p, "moreGames", links.moreGames);
            readLink(v, p, "privacyPolicy", links.privacyPolicy);
        });
    }

    // The browser is handed nothing but a web page: an http or https link without spaces or
    // control characters, or an empty string for no link.
    void readLink(const Json& obj, const std::string& path, std::string_view key,
                  std::string& out) {
        const std::string what = "an http:// or https:// link (or \"\" for none)";
        read(obj, path, key, Need::Optional, what, [&](const Json& v, auto& p) {
            if (!v.is_string()) {
                expected(p, what, v);
                return;
            }
            const std::string url = v.get<std::string>();
            // The empty string must be let through before the link test, because IsWebLink refuses
            // it.
            if (!url.empty() && !GameSetup::IsWebLink(url)) {
                expected(p, what, v);
                return;
            }
            out = url;
        });
    }

    // Each value is optional and independent of the rest. The last argument of the number checks
    // decides about zero: true demands a value above 0, false lets zero through.
    void checkRace(const Json& root, GameSetup::RaceTuning& race) {
        read(root, "", "race", Need::Optional, "an object", [&](const Json& v, auto& p) {
            if (!isObject(v, p)) return;
            onlyKnown(v, p,
                      {"checkpointTimeList", "checkpointInitTime", "checkpointDecreaseTime",
                       "checkpointMinTime", "collisionProtectionTime", "coinsExponent", "coinsBase",
                       "coinsStep", "nitroDur"});
            const std::string listWhat = "a non-empty array of numbers";
            read(v, p, "checkpointTimeList", Need::Optional, listWhat,
                 [&](const Json& list, auto& lp) {
                     if (!list.is_array() || list.empty()) {
                         expected(lp, listWhat, list);
                         return;
                     }
                     // The defaults go only after the new value proved to be a non-empty array, so
                     // the written times replace them instead of following them.
                     race.checkpointTimeList.clear();
                     for (size_t i = 0; i < list.size(); ++i) {
                         if (auto t = checkNumber(list[i], element(lp, i), true))
                             race.checkpointTimeList.push_back(*t);
                     }
                 });
            readNumber(v, p, "checkpointInitTime", race.checkpointInitTime, false);
            readNumber(v, p, "checkpointDecreaseTime", race.checkpointDecreaseTime, false);
            readNumber(v, p, "checkpointMinTime", race.checkpointMinTime, false);
            readNumber(v, p, "collisionProtectionTime", race.collisionProtectionTime, false);
            readNumber(v, p, "coinsExponent", race.coinsExponent, false);
            readNumber(v, p, "coinsBase", race.coinsBase, false);
            readNumber(v, p, "coinsStep", race.coinsStep, false);
            // A zero-length nitro would end on the frame it starts.
            readNumber(v, p, "nitroDur", race.nitroDur, true);
        });
    }

    // Entries are judged on their own first; the rules about how many of a type may appear come
    // afterwards, over the finished list.
    void checkSpawn(const Json& root, SpawnSetup& spawn) {
        read(root, "", "spawn", Need::Optional, "an object", [&](const Json& v, auto& p) {
            if (!isObject(v, p)) return;
            onlyKnown(v, p, {"checkpointDistance", "objectsToSpawn"});
            // The limits come from GameSetup's own constants, so changing them there changes what
            // a file may contain.
            readInt(v, p, "checkpointDistance", Need::Optional, spawn.checkpointDistance,
                    GameSetup::kMinCheckpointDistance, GameSetup::kMaxCheckpointDistance);
            read(v, p, "objectsToSpawn", Need::Optional, "an array of spawn entries",
                 [&](const Json& list, auto& lp) {
                     if (!list.is_array()) {
                         expected(lp, "an array of spawn entries", list);
                         return;
                     }
                     // Replaces the default entries as a whole. A file that gives this list must
                     // therefore name its traffic entry itself; an empty array is refused by
                     // checkSpawnCounts, which would find none.
                     spawn.objectsToSpawn.clear();
                     bool allRead = true;
                     for (size_t i = 0; i < list.size(); ++i) {
                         SpawnableObjectClass e;
                         if (checkSpawnEntry(list[i], element(lp, i), e))
                             spawn.objectsToSpawn.push_back(e);
                         else
                             allRead = false;
                     }
                     // Counting what could not be read would only repeat its error.
                     if (allRead) checkSpawnCounts(spawn.objectsToSpawn, lp);
                 });
        });
    }

    // Returns true when the entry's values were read without error, and the caller then keeps it.
    // The entry is filled field by field, so after false it may be partly written and should not
    // be used.
    bool checkSpawnEntry(const Json& v, const std::string& p, SpawnableObjectClass& e) {
        if (!isObject(v, p)) return false;
        onlyKnown(v, p, {"type", "priority", "spacing", "alwaysSpawn", "avoidSpecialEvents"});
        // Taken after the check for unknown keys, so a stray key is an error for the load but does
        // not make the entry count as unread.
        const size_t before = errorCount();
        const std::string typeWhat =
            "a spawnable type (a bonus, \"Checkpoint\" or "
            "\"TrafficVehicle\")";
        // Separates a type that was read from the one a new entry starts with. If the type is bad,
        // spacing becomes optional, so a second error is not raised on the strength of a type
        // nobody wrote.
        bool typeRead = false;
        read(v, p, "type", Need::Required, typeWhat, [&](const Json& t, auto& tp) {
            std::optional<ObjectType> type;
            if (t.is_string()) type = objectTypeFromString(t.get<std::string>());
            if (type && spawnable(*type)) {
                e.type = *type;
                typeRead = true;
            } else {
                expected(tp, typeWhat, t);
            }
        });
        readInt(v, p, "priority", Need::Optional, e.priority, 0, 999);
        readBool(v, p, "alwaysSpawn", e.alwaysSpawn);
        readBool(v, p, "avoidSpecialEvents", e.avoidSpecialEvents);
        // Pickups and checkpoints are paced by the spawner's own tables; traffic by its entry.
        const Need spacingNeed =
            typeRead && e.type == ObjectType::TrafficVehicle ? Need::Required : Need::Optional;
        const std::string spacingWhat = "an array of four distances above 0";
        // Read after the type because the type decides whether spacing is required. For other
        // types it may be given too and then has to meet the same rules.
        read(v, p, "spacing", spacingNeed, spacingWhat, [&](const Json& list, auto& sp) {
            if (!list.is_array() || list.size() != 4) {
                expected(sp, spacingWhat, list);
                return;
            }
            // Ties the order in the file to the fields: [10, 20, 30, 40] means 10 to 20 at the
            // start and 30 to 40 at the end. Changing this order changes the meaning of existing
            // files.
            float* out[4] = {&e.startMinSpawnDistance, &e.startMaxSpawnDistance,
                             &e.endMinSpawnDistance, &e.endMaxSpawnDistance};
            for (size_t i = 0; i < 4; ++i) {
                if (auto d = checkNumber(list[i], element(sp, i), true)) *out[i] = *d;
            }
        });
        return errorCount() == before;
    }

    // The spawner paces traffic by its one traffic entry and places one kind of checkpoint.
    void checkSpawnCounts(const std::vector<SpawnableObjectClass>& list, const std::string& p) {
        // Each comparison adds 1 or 0. One traffic entry is required, so zero and two are both
        // errors, while a list without a checkpoint is fine.
        int traffic = 0, checkpoints = 0;
        for (const SpawnableObjectClass& e : list) {
            traffic += e.type == ObjectType::TrafficVehicle;
            checkpoints += e.type == ObjectType::Checkpoint;
        }
        if (traffic != 1)
            report(p, "expected exactly one \"TrafficVehicle\" entry, found " +
                          std::to_string(traffic));
        if (checkpoints > 1)
            report(p, "expected at most one \"Checkpoint\" entry, found " +
                          std::to_string(checkpoints));
    }
};

}  // namespace

// Gives either ok with the new setup in out, or a list of errors with out untouched. The file name
// only labels the messages; nothing is opened here.
GameSetup::LoadResult GameSetup::LoadFromText(std::string_view text, std::string_view fileName,
                                              const AssetCatalogue* catalogue, GameSetup& out) {
    LoadResult result;
    SetupChecker checker(fileName, catalogue);
    if (std::optional<Json> root = checker.parse(text)) {
        // Loads into a new object and not into out, so optional fields that are missing get their
        // defaults rather than whatever out held before.
        GameSetup loaded;
        checker.checkRoot(*root, loaded);
        if (checker.errorCount() == 0) {
            // The only place where out is written, reached when parsing worked and no check
            // reported anything.
            out = std::move(loaded);
            result.ok = true;
            return result;
        }
    }
    // Reached from both kinds of failure, a text that could not be parsed and a tree that broke a
    // rule, so callers handle them alike.
    result.errors = checker.takeErrors();
    return result;
}

// Adds only the reading step to LoadFromText. The path doubles as the file name shown in errors,
// and the size cap is passed to the read.
GameSetup::LoadResult GameSetup::LoadFromFile(const std::string& path,
                                              const AssetCatalogue* catalogue, GameSetup& out) {
    const engine::OutsideFile file = engine::OutsideFile::read(path, kMaxFileBytes);
    if (!file.ok()) {
        LoadResult result;
        // A file that cannot be read is reported in the same form as a bad setup, and out is left
        // alone.
        result.errors.push_back(path + ": cannot be read: " + file.error);
        return result;
    }
    // The text is passed as a view into file, which stays alive until the call has returned.
    return LoadFromText(file.text, path, catalogue, out);
}

}  // namespace game
