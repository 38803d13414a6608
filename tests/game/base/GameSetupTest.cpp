/*
 * Checks how the game's setup is read from JSON, how faults in it are reported, and how the loaded
 * object is edited. Many load tests take a copy of the shipped asset, change it in one place, turn
 * it back into text with load() and compare the result with exact values or messages. A fake
 * catalogue says which templates, clips, sprites, materials and blocks exist; a null one switches
 * those lookups off. Failing loads write to sentinel(), so that expectUntouched() can show that
 * the destination was left alone. The remaining tests cover worlds, lanes, the shared instance and
 * web links.
 */
#include "game/base/GameSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "game/base/AssetCatalogue.h"

using game::GameSetup;
using game::ObjectType;
using game::TrackID;
using game::TrafficDirection;

namespace {

using Json = nlohmann::ordered_json;

// The folder comes from the build as RL_ASSET_DIR, so these tests read the real asset. An edit
// that breaks one of the rules shows up here.
const std::string kShippedPath = std::string(RL_ASSET_DIR) + "/gamesetup.json";
// The name LoadFromText is given in these tests; every message starts with it.
const std::string kFile = "setup.json";

// Answers the loader's questions from plain sets, so a test decides what exists by inserting
// strings. The comparator std::less<> lets contains() take a string_view without building a
// std::string first. The sets know nothing of each other: a block's name must be inserted into
// templates as well as into blocks, or the loader would be told that no such template exists.
class FakeCatalogue final : public game::AssetCatalogue {
  public:
    // A block is a template too; blocks lists the templates that are track blocks.
    std::set<std::string, std::less<>> templates, clips, sprites, materials, blocks;
    bool hasTemplate(std::string_view n) const override { return templates.contains(n); }
    bool hasClip(std::string_view n) const override { return clips.contains(n); }
    bool hasSprite(std::string_view n) const override { return sprites.contains(n); }
    bool hasMaterial(std::string_view n) const override { return materials.contains(n); }
    bool hasBlock(std::string_view n) const override { return blocks.contains(n); }
};

// The themes that have both a set of blocks and a sky. The words become part of the names, as in
// "Block_Snow_Start" and "Sky_Snow".
const std::vector<std::string> kThemes = {"Coast", "City", "Desert", "Snow", "Night"};

// Gives the four straight blocks of a theme in rising length, for example "Block_Coast_Straight40"
// up to "Block_Coast_Straight120". The order matters, because the shipped block lists are compared
// with this result element by element.
std::vector<std::string> straightBlocks(const std::string& theme) {
    std::vector<std::string> names;
    for (int length : {40, 60, 80, 120})
        names.push_back("Block_" + theme + "_Straight" + std::to_string(length));
    return names;
}

// The block templates and the sky materials the content library builds for every theme.
void addTrackBlocks(FakeCatalogue& c) {
    for (const std::string& theme : kThemes) {
        c.materials.insert("Sky_" + theme);
        // Six blocks for each theme: the four straight ones, the start and the end.
        std::vector<std::string> names = straightBlocks(theme);
        names.push_back("Block_" + theme + "_Start");
        names.push_back("Block_" + theme + "_End");
        for (const std::string& name : names) {
            // Entered in both sets, because the loader tells two faults apart: a name that does
            // not exist, and a template that is not a track block.
            c.templates.insert(name);
            c.blocks.insert(name);
        }
    }
}

// What the content provides today, plus one name of each kind for the reference checks.
// The shipped worlds' traffic sets.
void addTraffic(FakeCatalogue& c) {
    // Four worlds with eight vehicles each, from "Traffic_W0_0" to "Traffic_W3_7".
    for (int world = 0; world < 4; ++world) {
        for (int i = 0; i < 8; ++i)
            c.templates.insert("Traffic_W" + std::to_string(world) + "_" + std::to_string(i));
    }
}

// The player cars and their garage previews.
void addPlayerCars(FakeCatalogue& c) {
    // Numbered from 1 as in the asset, so the car at index 0 uses "PlayerCar_1" and the one at
    // index 8 uses "PlayerCar_9".
    for (int i = 1; i <= 9; ++i) {
        c.templates.insert("PlayerCar_" + std::to_string(i));
        c.templates.insert("PlayerCarPreview_" + std::to_string(i));
    }
}

// The shipped worlds' race music.
void addMusic(FakeCatalogue& c) {
    for (const char* music : {"music_coast", "music_desert", "music_mountain", "music_city"})
        c.clips.insert(music);
}

// Adds to the shipped content four names that the asset itself does not need: a sedan, a clip, an
// icon and a sky. The hand-written document uses them. The cases about unknown names depend on
// other names being absent, such as "PlayerCar_10" or "Traffic_Bus", so take care when adding to
// this list.
FakeCatalogue catalogue() {
    FakeCatalogue c;
    addPlayerCars(c);
    addTrackBlocks(c);
    c.templates.insert("Traffic_Sedan");
    addTraffic(c);
    c.clips.insert("music_drive");
    addMusic(c);
    c.sprites.insert("icon_city");
    c.materials.insert("sky_night");
    return c;
}

// Reads in binary mode so that the bytes arrive unchanged. A file that cannot be opened gives an
// empty string and no error of its own.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file is parsed once and kept, and each caller gets a copy, so a test can break its document
// without touching the next one's. If the file is missing or malformed, the parse throws.
Json shippedJson() {
    static const Json parsed = Json::parse(readFile(kShippedPath));
    return parsed;
}

// A failed load must leave the destination as it was; these values say whether it did.
GameSetup sentinel() {
    // The marks are one car called "Untouched", a nitro duration of 42 and a raised flag, while
    // worlds and coin packs stay empty. A load that filled any of these lists before it found an
    // error would be noticed.
    GameSetup s;
    GameSetup::CarData car;
    car._name = "Untouched";
    s.GameCars.push_back(car);
    s.race.nitroDur = 42;
    s.useFb = true;
    return s;
}

void expectUntouched(const GameSetup& s) {
    // Asserted first, because the next line reads the first car. A failed assertion leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(s.GameCars.size(), 1u);
    EXPECT_EQ(s.GameCars[0]._name, "Untouched");
    EXPECT_TRUE(s.worldInfo.empty());
    EXPECT_TRUE(s.iapItems.empty());
    EXPECT_EQ(s.race.nitroDur, 42);
    EXPECT_TRUE(s.useFb);
}

// Writes the document out as text and loads that, so a changed document takes the same way through
// the parser as a file does. The ordered JSON type keeps the fields in the order they had in the
// file. With a null catalogue the names are not looked up.
GameSetup::LoadResult load(const Json& j, GameSetup& out, const FakeCatalogue* c) {
    return GameSetup::LoadFromText(j.dump(2), kFile, c, out);
}

// One ambient whose only slot the world core's default block fills, in one long stage.
void expectDefaultTrack(const GameSetup::TrackData& t) {
    // Used for a world loaded without trackInfo, for worlds that the editing functions add, and
    // for FillDefaultValues(). All of them have to end up with the same track, so a change of the
    // defaults is made once here.
    EXPECT_EQ(t.worldBlockID, TrackID::WORLD_CHUNK_1);
    ASSERT_EQ(t.trackDataList.size(), 1u);
    const game::EndlessTrackData& a = t.trackDataList[0];
    EXPECT_EQ(a.trackStartID, TrackID::WORLD_CHUNK_1);
    EXPECT_EQ(a.startBlock, "");
    EXPECT_EQ(a.endBlock, "");
    // One slot holding an empty name, which is not the same as an empty list: the loader refuses
    // an ambient without slots.
    EXPECT_EQ(a.blocks, std::vector<std::string>{""});
    ASSERT_EQ(t.stageConfiguration.size(), 1u);
    const game::StageConfiguration& s = t.stageConfiguration[0];
    EXPECT_EQ(s.ambientIdList, std::vector<TrackID>{TrackID::WORLD_CHUNK_1});
    EXPECT_EQ(s.minDurationInMeters, 50000);
    EXPECT_EQ(s.maxDurationInMeters, 60000);
    EXPECT_EQ(s.minSingleAmbientDurationInMeters, 2000);
    EXPECT_EQ(s.maxSingleAmbientDurationInMeters, 3000);
}

// ---------------------------------------------------------------------------------------------
// The shipped asset

TEST(GameSetupShippedAsset, LoadsWithoutErrorAgainstTheContentTemplates) {
    // Built without the extra names of catalogue(), which proves that the shipped asset needs none
    // of them.
    FakeCatalogue content;
    addPlayerCars(content);
    addTrackBlocks(content);
    addTraffic(content);
    addMusic(content);
    GameSetup setup;
    const auto result = GameSetup::LoadFromFile(kShippedPath, &content, setup);
    EXPECT_TRUE(result.ok);
    // A good load leaves no text behind, so a message can be shown whenever it is not empty.
    EXPECT_EQ(result.message(), "");
    EXPECT_EQ(setup.GameCars.size(), 9u);
}

// Loads the shipped asset again for each test. If the load fails, the assertion in SetUp() stops
// the test before its body runs, so the tests can rely on setup being filled.
class GameSetupShippedContent : public testing::Test {
  protected:
    void SetUp() override {
        const FakeCatalogue c = catalogue();
        const auto result = GameSetup::LoadFromFile(kShippedPath, &c, setup);
        ASSERT_TRUE(result.ok) << result.message();
    }
    GameSetup setup;
};

TEST_F(GameSetupShippedContent, NineDistinctCarsOnTheirTemplatesWithRisingPrices) {
    ASSERT_EQ(setup.GameCars.size(), 9u);
    std::set<std::string> names;
    for (size_t i = 0; i < setup.GameCars.size(); ++i) {
        const auto& car = setup.GameCars[i];
        SCOPED_TRACE(car._name);
        EXPECT_FALSE(car._name.empty());
        names.insert(car._name);
        // Position and number run together: index 0 uses template 1, index 8 uses template 9.
        // Reordering the cars in the asset means renaming their templates too.
        EXPECT_EQ(car.car, "PlayerCar_" + std::to_string(i + 1));
        EXPECT_EQ(car.carPreview, "PlayerCarPreview_" + std::to_string(i + 1));
        // Strictly rising, so no two cars cost the same. The first car has no neighbour before it
        // and is checked for a cost of 0 after the loop.
        if (i > 0) {
            EXPECT_GT(car.cost, setup.GameCars[i - 1].cost);
        }
    }
    // A repeated name would leave the set smaller than nine.
    EXPECT_EQ(names.size(), 9u);
    EXPECT_EQ(setup.GameCars.front().cost, 0);
}

TEST_F(GameSetupShippedContent, StartingUpgradesRiseWithThePriceAndLeaveRoomInTheGarage) {
    // The sum of the four levels stands for how good a car is when it is bought; the single levels
    // may rise and fall between cars.
    auto total = [](const game::PlayerGData& d) {
        return d.maxAcceleration + d.maxMaxSpeed + d.maxResistance + d.maxNitroSpeed;
    };
    for (size_t i = 0; i < setup.GameCars.size(); ++i) {
        const game::PlayerGData& d = setup.GameCars[i].playerGData;
        SCOPED_TRACE(setup.GameCars[i]._name);
        for (int level : {d.maxAcceleration, d.maxMaxSpeed, d.maxResistance, d.maxNitroSpeed}) {
            EXPECT_GE(level, 1);
            // The top level itself is excluded. A car that started there would have no upgrade
            // left to buy for that value.
            EXPECT_LT(level, game::MAX_UPGRADE_LEVEL);
        }
        if (i > 0) {
            // Neighbours may be equal here. Only the last car has to beat the first, which is
            // checked after the loop.
            EXPECT_GE(total(d), total(setup.GameCars[i - 1].playerGData));
        }
    }
    EXPECT_GT(total(setup.GameCars.back().playerGData), total(setup.GameCars.front().playerGData));
}

TEST_F(GameSetupShippedContent, WorldsCoverTheLaneCountsAndTrafficRulesAndUnlockInOrder) {
    ASSERT_GE(setup.worldInfo.size(), 4u);
    // These sets collect values over all worlds and are judged after the loop, because no single
    // world has to cover each lane count or each traffic rule.
    std::set<int> lanes;
    std::set<TrafficDirection> rules;
    std::set<std::string> music;
    int roadBlocks = 0;
    for (size_t i = 0; i < setup.worldInfo.size(); ++i) {
        const auto& w = setup.worldInfo[i];
        SCOPED_TRACE(w.worldName);
        lanes.insert(w.laneCount);
        rules.insert(w.trafficDirection);
        if (w.includeRoadBlock) ++roadBlocks;
        EXPECT_EQ(w.trafficPrefabs.objType, ObjectType::TrafficVehicle);
        // Each world drives its own traffic set.
        EXPECT_GE(w.trafficPrefabs.obj_Prefab.size(), 6u);
        // rfind() with position 0 can match only at the start, so a result of 0 means that the
        // name begins with the prefix. For the world at index 2 that prefix is "Traffic_W2_", so a
        // vehicle borrowed from another world fails.
        for (const std::string& name : w.trafficPrefabs.obj_Prefab)
            EXPECT_EQ(name.rfind("Traffic_W" + std::to_string(i) + "_", 0), 0u) << name;
        EXPECT_EQ(w.trafficPrefabs.quantity, 3);
        EXPECT_GT(w.missionCount, 0);
        EXPECT_EQ(w.worldIcon, "");
        EXPECT_EQ(w.skyboxMat.rfind("Sky_", 0), 0u) << w.skyboxMat;
        // Each world races to its own music.
        EXPECT_EQ(w.inGameMusic.rfind("music_", 0), 0u) << w.inGameMusic;
        // insert() returns false in second when the clip is already in the set, so a second world
        // with the same music fails here.
        EXPECT_TRUE(music.insert(w.inGameMusic).second) << w.inGameMusic;
        // Both prices of a world must be higher than those of the world before it, so the worlds
        // open in the order of the list.
        if (i > 0) {
            EXPECT_GT(w.xpNeededToUnlock, setup.worldInfo[i - 1].xpNeededToUnlock);
            EXPECT_GT(w.coinsNeededToUnlock, setup.worldInfo[i - 1].coinsNeededToUnlock);
        }
    }
    EXPECT_TRUE(lanes.contains(3) && lanes.contains(4) && lanes.contains(5));
    // "AvoidLaneCustom" is not asked of the shipped worlds; the hand-written document further down
    // covers it.
    for (auto rule : {TrafficDirection::OneWay, TrafficDirection::TwoWay,
                      TrafficDirection::OneOnOne, TrafficDirection::AskUser})
        EXPECT_TRUE(rules.contains(rule)) << toString(rule);
    EXPECT_GE(roadBlocks, 1);
    // The first world must cost nothing, or a new player would have no world to race in.
    EXPECT_EQ(setup.worldInfo[0].xpNeededToUnlock, 0);
    EXPECT_EQ(setup.worldInfo[0].coinsNeededToUnlock, 0);
}

// The themes each shipped world drives through, ambient by ambient.
const std::vector<std::pair<std::string, std::vector<std::string>>> kWorldThemes = {
    {"Coastal Highway", {"Coast", "City"}},
    {"Desert Crossing", {"Desert", "Night"}},
    {"Mountain Pass", {"Snow", "City"}},
    {"Night City", {"Night", "City", "Coast"}},
};

TEST_F(GameSetupShippedContent, EveryWorldDescribesItsAmbientsAndItsStagesUseOnlyThose) {
    // The sizes must agree before the loop, because the table of themes is read with the same
    // index.
    ASSERT_EQ(setup.worldInfo.size(), kWorldThemes.size());
    for (size_t w = 0; w < setup.worldInfo.size(); ++w) {
        const GameSetup::WorldInfo& world = setup.worldInfo[w];
        const auto& [name, themes] = kWorldThemes[w];
        SCOPED_TRACE(world.worldName);
        EXPECT_EQ(world.worldName, name);
        const GameSetup::TrackData& track = world.trackInfo;
        EXPECT_EQ(track.worldBlockID, TrackID::WORLD_CHUNK_1);
        ASSERT_EQ(track.trackDataList.size(), themes.size());
        for (size_t i = 0; i < themes.size(); ++i) {
            const game::EndlessTrackData& a = track.trackDataList[i];
            SCOPED_TRACE(themes[i]);
            // An entry must name its own position: the first entry is the first enumerator, the
            // second entry the next. The rule cases below show that the loader refuses another
            // order.
            EXPECT_EQ(a.trackStartID, static_cast<TrackID>(i));
            EXPECT_EQ(a.blocks, straightBlocks(themes[i]));
            EXPECT_EQ(a.startBlock, "Block_" + themes[i] + "_Start");
            EXPECT_EQ(a.endBlock, "Block_" + themes[i] + "_End");
        }

        EXPECT_GE(track.stageConfiguration.size(), 2u);
        EXPECT_LE(track.stageConfiguration.size(), 3u);
        // A run starts in the world's first ambient whatever index the last run drew.
        ASSERT_FALSE(track.stageConfiguration.empty());
        // The list holds the starting ambient and nothing else, so the draw has only one possible
        // outcome.
        EXPECT_EQ(track.stageConfiguration[0].ambientIdList,
                  std::vector<TrackID>{track.worldBlockID});
        // Gathers the ambients that some stage can choose, so that one which is described but
        // never driven through is found at the end.
        std::set<int> reached;
        for (size_t k = 0; k < track.stageConfiguration.size(); ++k) {
            const game::StageConfiguration& stage = track.stageConfiguration[k];
            SCOPED_TRACE("stage " + std::to_string(k));
            EXPECT_FALSE(stage.ambientIdList.empty());
            for (TrackID id : stage.ambientIdList) {
                // Folding turns a name that reuses an ambient into the index of the ambient it
                // reuses. The range check is therefore made on the folded value; a check on the
                // name itself would refuse allowed names such as "WORLD_CHUNK_5".
                const int a = game::foldAmbient(static_cast<int>(id));
                EXPECT_GE(a, 0) << toString(id);
                EXPECT_LT(a, static_cast<int>(themes.size())) << toString(id);
                reached.insert(a);
            }
            EXPECT_GT(stage.minDurationInMeters, 0);
            // The shipped stages are held to more than the loader asks. It would accept a length
            // of 0 or less, which ends the stage changes, but no shipped stage may do that.
            EXPECT_LE(stage.minDurationInMeters, stage.maxDurationInMeters);
            const float lo = stage.minSingleAmbientDurationInMeters;
            const float hi = stage.maxSingleAmbientDurationInMeters;
            // With both values at -1 no new ambient is drawn inside the stage, and there is
            // nothing to check. One value other than -1 is enough to get in here, and a
            // half-filled pair then fails: -1 with 500 on the lower bound, 500 with -1 on the
            // order.
            if (lo != -1 || hi != -1) {
                EXPECT_GT(lo, 0);
                EXPECT_LE(lo, hi);
                // Drawing again inside a stage only changes something with a choice to draw.
                EXPECT_GE(stage.ambientIdList.size(), 2u);
                // The longest draw must be shorter than the longest stage, or the stage could be
                // over before a second draw came.
                EXPECT_LT(hi, stage.maxDurationInMeters);
            }
        }
        // The set holds each index once, so its size equals the number of themes only if each
        // ambient was reached.
        EXPECT_EQ(reached.size(), themes.size()) << "an ambient no stage drives through";
    }
}

TEST_F(GameSetupShippedContent, PriceTablesCoinPacksAndRaceTuning) {
    // The rewards must be positive and strictly rising from the first entry to the last. The
    // loader itself asks only that they are not negative.
    for (size_t i = 0; i < setup.dailyRewardPrices.size(); ++i) {
        EXPECT_GT(setup.dailyRewardPrices[i], 0);
        if (i > 0) {
            EXPECT_GT(setup.dailyRewardPrices[i], setup.dailyRewardPrices[i - 1]);
        }
    }
    // A price of 0 is allowed for a booster, so the check fails only when not a single booster has
    // a price.
    EXPECT_TRUE(std::any_of(setup.boostersPrices.begin(), setup.boostersPrices.end(),
                            [](int p) { return p > 0; }));
    EXPECT_GE(setup.iapItems.size(), 3u);
    EXPECT_LE(setup.iapItems.size(), 4u);
    for (const auto& item : setup.iapItems) {
        EXPECT_FALSE(item.title.empty()) << item.id;
        EXPECT_FALSE(item.price.empty()) << item.id;
    }

    // The shipped race section repeats the values built into RaceTuning. If one side were changed
    // without the other, a setup without that section would race differently from the shipped one,
    // so both have to be edited together.
    const GameSetup::RaceTuning defaults;
    EXPECT_EQ(setup.race.checkpointTimeList, defaults.checkpointTimeList);
    EXPECT_EQ(setup.race.checkpointInitTime, defaults.checkpointInitTime);
    EXPECT_EQ(setup.race.checkpointDecreaseTime, defaults.checkpointDecreaseTime);
    EXPECT_EQ(setup.race.checkpointMinTime, defaults.checkpointMinTime);
    EXPECT_EQ(setup.race.collisionProtectionTime, defaults.collisionProtectionTime);
    EXPECT_EQ(setup.race.coinsExponent, defaults.coinsExponent);
    EXPECT_EQ(setup.race.coinsBase, defaults.coinsBase);
    EXPECT_EQ(setup.race.coinsStep, defaults.coinsStep);
    EXPECT_EQ(setup.race.nitroDur, defaults.nitroDur);
}

TEST_F(GameSetupShippedContent, TheOptionsLinksAreSecureWebPages) {
    for (const std::string* link :
         {&setup.links.rateUs, &setup.links.moreGames, &setup.links.privacyPolicy}) {
        EXPECT_EQ(link->rfind("https://", 0), 0u) << *link;
        EXPECT_TRUE(GameSetup::IsWebLink(*link)) << *link;
    }
    EXPECT_NE(setup.links.rateUs, setup.links.moreGames);
}

// ---------------------------------------------------------------------------------------------
// What a successful load carries over

TEST(GameSetupLoad, EveryFieldReachesTheAsset) {
    // Cars and worlds come in pairs on purpose: the first of each leaves out what may be left out,
    // and the second fills in everything. One load thus shows the defaults and the values carried
    // over side by side. The load runs with catalogue(), so a name added to this text must exist
    // there.
    const Json j = Json::parse(R"({
      "format": "rushline-gamesetup", "version": 1,
      "GameCars": [
        {"_name": "Alpha", "car": "PlayerCar_1", "cost": 0},
        {"_name": "Beta", "car": "PlayerCar_2", "carPreview": "PlayerCar_3", "cost": 750,
         "playerGData": {"maxAcceleration": 2, "maxMaxSpeed": 3, "maxResistance": 4,
                         "maxNitroSpeed": 0}}
      ],
      "worldInfo": [
        {"worldName": "Plain"},
        {"worldName": "Full", "xpNeededToUnlock": 7, "coinsNeededToUnlock": 3000,
         "missionCount": 9, "worldIcon": "icon_city", "skyboxMat": "sky_night",
         "trafficDirection": "AvoidLaneCustom", "inGameMusic": "music_drive",
         "trafficPrefabs": {"objType": "Police", "obj_Prefab": ["Traffic_Sedan"],
                            "quantity": 6},
         "lanesToBlock": [false, true, false, true], "includeRoadBlock": true,
         "laneCount": 2,
         "trackInfo": {
           "worldBlockID": "WORLD_CHUNK_6",
           "trackDataList": [
             {"trackStartID": "WORLD_CHUNK_1", "blocks": ["", "Block_Snow_Straight40"]},
             {"trackStartID": "WORLD_CHUNK_2", "startBlock": "Block_Night_Start",
              "endBlock": "Block_Night_End", "blocks": ["Block_Night_Straight120"]}
           ],
           "stageConfiguration": [
             {"ambientIdList": ["WORLD_CHUNK_2"]},
             {"ambientIdList": ["WORLD_CHUNK_5", "WORLD_CHUNK_2"], "minDurationInMeters": -10,
              "maxDurationInMeters": 0.5, "minSingleAmbientDurationInMeters": 250.5,
              "maxSingleAmbientDurationInMeters": 250.5}
           ]}}
      ],
      "iapItems": [{"id": "a", "title": "A pack", "coins": 12, "price": "1.49"}],
      "dailyRewardPrices": [1, 2, 3, 4, 5],
      "boostersPrices": [6, 7, 8, 9, 2.0e1],
      "flags": {"useAds": false, "showAdBeforeGame": false, "showAdAfterGame": false,
                "useIAP": true, "enableSocial": true, "freeFuelCount": 4,
                "freeCoinCount": 0, "useFb": true},
      "links": {"rateUs": "https://a.example/rate", "moreGames": "http://b.example/more",
                "privacyPolicy": ""},
      "race": {"checkpointTimeList": [30, 25.5], "checkpointInitTime": 8,
               "checkpointDecreaseTime": 0.5, "checkpointMinTime": 3,
               "collisionProtectionTime": 2.25, "coinsExponent": 2, "coinsBase": 3,
               "coinsStep": 4, "nitroDur": 7.5}
    })");
    const FakeCatalogue c = catalogue();
    GameSetup s;
    const auto result = load(j, s, &c);
    ASSERT_TRUE(result.ok) << result.message();

    ASSERT_EQ(s.GameCars.size(), 2u);
    EXPECT_EQ(s.GameCars[0]._name, "Alpha");
    // No preview was written, which is no error; the field stays empty.
    EXPECT_EQ(s.GameCars[0].carPreview, "");
    // Without playerGData the levels start at 1.
    EXPECT_EQ(s.GameCars[0].playerGData.maxAcceleration, 1);
    EXPECT_EQ(s.GameCars[0].playerGData.maxNitroSpeed, 1);
    const auto& beta = s.GameCars[1];
    EXPECT_EQ(beta._name, "Beta");
    EXPECT_EQ(beta.car, "PlayerCar_2");
    EXPECT_EQ(beta.carPreview, "PlayerCar_3");
    EXPECT_EQ(beta.cost, 750);
    EXPECT_EQ(beta.playerGData.maxAcceleration, 2);
    EXPECT_EQ(beta.playerGData.maxMaxSpeed, 3);
    EXPECT_EQ(beta.playerGData.maxResistance, 4);
    // A level written as 0 is kept and is not lifted to the default of 1.
    EXPECT_EQ(beta.playerGData.maxNitroSpeed, 0);

    ASSERT_EQ(s.worldInfo.size(), 2u);
    const auto& plain = s.worldInfo[0];
    // The comparison is made with a freshly built world, so the test follows the code when a
    // default changes.
    const GameSetup::WorldInfo defaults;
    EXPECT_EQ(plain.worldName, "Plain");
    EXPECT_EQ(plain.xpNeededToUnlock, defaults.xpNeededToUnlock);
    EXPECT_EQ(plain.coinsNeededToUnlock, defaults.coinsNeededToUnlock);
    EXPECT_EQ(plain.missionCount, defaults.missionCount);
    EXPECT_EQ(plain.trafficDirection, defaults.trafficDirection);
    EXPECT_EQ(plain.laneCount, defaults.laneCount);
    // A world that says nothing about its pool gets a pool of traffic vehicles with a quantity of
    // 3.
    EXPECT_EQ(plain.trafficPrefabs.objType, ObjectType::TrafficVehicle);
    EXPECT_EQ(plain.trafficPrefabs.quantity, 3);
    EXPECT_EQ(plain.lanesToBlock, defaults.lanesToBlock);
    EXPECT_FALSE(plain.includeRoadBlock);
    // Leaving out trackInfo as a whole gives the default track. Writing it without its ambients or
    // its stages is an error, as the rule cases show.
    expectDefaultTrack(plain.trackInfo);
    const auto& full = s.worldInfo[1];
    EXPECT_EQ(full.worldName, "Full");
    EXPECT_EQ(full.xpNeededToUnlock, 7);
    EXPECT_EQ(full.coinsNeededToUnlock, 3000);
    EXPECT_EQ(full.missionCount, 9);
    EXPECT_EQ(full.worldIcon, "icon_city");
    EXPECT_EQ(full.skyboxMat, "sky_night");
    EXPECT_EQ(full.inGameMusic, "music_drive");
    EXPECT_EQ(full.trafficDirection, TrafficDirection::AvoidLaneCustom);
    // The type is carried over as written; the pool is not turned back into a traffic pool.
    EXPECT_EQ(full.trafficPrefabs.objType, ObjectType::Police);
    EXPECT_EQ(full.trafficPrefabs.obj_Prefab, std::vector<std::string>{"Traffic_Sedan"});
    EXPECT_EQ(full.trafficPrefabs.quantity, 6);
    // Four flags were written, and the fifth lane, which was not mentioned, stays open.
    EXPECT_EQ(full.lanesToBlock, (std::array<bool, 5>{false, true, false, true, false}));
    EXPECT_TRUE(full.includeRoadBlock);
    // Two is the smallest number of lanes the rules allow.
    EXPECT_EQ(full.laneCount, 2);
    const GameSetup::TrackData& track = full.trackInfo;
    // Values that reuse an ambient are kept as written; the road folds them when it runs.
    EXPECT_EQ(track.worldBlockID, TrackID::WORLD_CHUNK_6);
    ASSERT_EQ(track.trackDataList.size(), 2u);
    EXPECT_EQ(track.trackDataList[0].trackStartID, TrackID::WORLD_CHUNK_1);
    // The first ambient names no transition blocks and the second names both, so the absent and
    // the written form are covered by one track.
    EXPECT_EQ(track.trackDataList[0].startBlock, "");
    EXPECT_EQ(track.trackDataList[0].endBlock, "");
    // The first slot of the first ambient may be empty. The empty name keeps its place, so the
    // block after it is still at index 1.
    EXPECT_EQ(track.trackDataList[0].blocks,
              (std::vector<std::string>{"", "Block_Snow_Straight40"}));
    EXPECT_EQ(track.trackDataList[1].trackStartID, TrackID::WORLD_CHUNK_2);
    EXPECT_EQ(track.trackDataList[1].startBlock, "Block_Night_Start");
    EXPECT_EQ(track.trackDataList[1].endBlock, "Block_Night_End");
    EXPECT_EQ(track.trackDataList[1].blocks, std::vector<std::string>{"Block_Night_Straight120"});
    ASSERT_EQ(track.stageConfiguration.size(), 2u);
    // Taken from the type itself, like the world's defaults above, so the two lengths of a stage
    // are not repeated here.
    const game::StageConfiguration stageDefaults;
    const auto& first = track.stageConfiguration[0];
    EXPECT_EQ(first.ambientIdList, std::vector<TrackID>{TrackID::WORLD_CHUNK_2});
    EXPECT_EQ(first.minDurationInMeters, stageDefaults.minDurationInMeters);
    EXPECT_EQ(first.maxDurationInMeters, stageDefaults.maxDurationInMeters);
    // Neither value was written, and -1 for both means that nothing is drawn inside the stage.
    EXPECT_EQ(first.minSingleAmbientDurationInMeters, -1);
    EXPECT_EQ(first.maxSingleAmbientDurationInMeters, -1);
    const auto& second = track.stageConfiguration[1];
    // The order of the names is kept, and "WORLD_CHUNK_5" is not replaced by the name it reuses.
    EXPECT_EQ(second.ambientIdList,
              (std::vector<TrackID>{TrackID::WORLD_CHUNK_5, TrackID::WORLD_CHUNK_2}));
    // A minimum below zero is accepted, because the rule only asks that the maximum is not smaller
    // than the minimum.
    EXPECT_EQ(second.minDurationInMeters, -10);
    // An exact comparison works because 0.5 has an exact binary form, as have 250.5, 25.5, 2.25
    // and 7.5 in the same document. A value such as 0.1 would need the f suffix and more care.
    EXPECT_EQ(second.maxDurationInMeters, 0.5f);
    EXPECT_EQ(second.minSingleAmbientDurationInMeters, 250.5f);
    EXPECT_EQ(second.maxSingleAmbientDurationInMeters, 250.5f);

    ASSERT_EQ(s.iapItems.size(), 1u);
    EXPECT_EQ(s.iapItems[0].id, "a");
    EXPECT_EQ(s.iapItems[0].title, "A pack");
    EXPECT_EQ(s.iapItems[0].coins, 12);
    EXPECT_EQ(s.iapItems[0].price, "1.49");
    EXPECT_EQ(s.dailyRewardPrices, (std::array<int, 5>{1, 2, 3, 4, 5}));
    // A whole number written with an exponent is still an integer.
    EXPECT_EQ(s.boostersPrices, (std::array<int, 5>{6, 7, 8, 9, 20}));

    EXPECT_FALSE(s.useAds);
    EXPECT_FALSE(s.showAdBeforeGame);
    EXPECT_FALSE(s.showAdAfterGame);
    EXPECT_TRUE(s.useIAP);
    EXPECT_TRUE(s.enableSocial);
    EXPECT_EQ(s.freeFuelCount, 4);
    // Zero is a real setting here and must not be taken for a missing one.
    EXPECT_EQ(s.freeCoinCount, 0);
    EXPECT_TRUE(s.useFb);

    EXPECT_EQ(s.links.rateUs, "https://a.example/rate");
    EXPECT_EQ(s.links.moreGames, "http://b.example/more");
    EXPECT_EQ(s.links.privacyPolicy, "");

    EXPECT_EQ(s.race.checkpointTimeList, (std::vector<float>{30, 25.5f}));
    EXPECT_EQ(s.race.checkpointInitTime, 8);
    EXPECT_EQ(s.race.checkpointDecreaseTime, 0.5f);
    EXPECT_EQ(s.race.checkpointMinTime, 3);
    EXPECT_EQ(s.race.collisionProtectionTime, 2.25f);
    EXPECT_EQ(s.race.coinsExponent, 2);
    EXPECT_EQ(s.race.coinsBase, 3);
    EXPECT_EQ(s.race.coinsStep, 4);
    EXPECT_EQ(s.race.nitroDur, 7.5f);
}

TEST(GameSetupLoad, AbsentOptionalSectionsKeepTheirDefaults) {
    Json j = shippedJson();
    // These four sections may be missing. The cars, the worlds and the two price tables may not,
    // which the rule cases check.
    j.erase("flags");
    j.erase("race");
    j.erase("iapItems");
    j.erase("links");
    const FakeCatalogue c = catalogue();
    // Starting from the sentinel shows that a good load begins with the defaults. The raised flag
    // and the nitro duration of 42 must be gone afterwards, although the document says nothing
    // about them.
    GameSetup s = sentinel();
    const auto result = load(j, s, &c);
    ASSERT_TRUE(result.ok) << result.message();
    const GameSetup defaults;
    EXPECT_TRUE(s.iapItems.empty());
    EXPECT_EQ(s.links.rateUs, "");
    EXPECT_EQ(s.links.moreGames, "");
    EXPECT_EQ(s.links.privacyPolicy, "");
    EXPECT_EQ(s.useAds, defaults.useAds);
    EXPECT_EQ(s.useIAP, defaults.useIAP);
    EXPECT_EQ(s.useFb, defaults.useFb);
    EXPECT_EQ(s.freeFuelCount, defaults.freeFuelCount);
    EXPECT_EQ(s.freeCoinCount, defaults.freeCoinCount);
    EXPECT_EQ(s.race.checkpointTimeList, defaults.race.checkpointTimeList);
    EXPECT_EQ(s.race.nitroDur, defaults.race.nitroDur);
}

TEST(GameSetupLoad, WithoutASpawnSectionTheRaceHasTheShippedTrafficAndCheckpoints) {
    // The spawn list built into the code has to agree with the one in the asset, in the same
    // order. Whoever changes a type, a priority or a flag in one place must change it in the other
    // as well.
    Json j = shippedJson();
    const FakeCatalogue c = catalogue();
    GameSetup shipped;
    // The complete asset is loaded before the section is removed, to have something to compare
    // with.
    ASSERT_TRUE(load(j, shipped, &c).ok);
    j.erase("spawn");
    GameSetup s = sentinel();
    ASSERT_TRUE(load(j, s, &c).ok);
    EXPECT_EQ(s.spawn.checkpointDistance, shipped.spawn.checkpointDistance);
    // Asserted, because the loop reads both lists with the same index.
    ASSERT_EQ(s.spawn.objectsToSpawn.size(), shipped.spawn.objectsToSpawn.size());
    for (size_t i = 0; i < s.spawn.objectsToSpawn.size(); ++i) {
        const auto& a = s.spawn.objectsToSpawn[i];
        const auto& b = shipped.spawn.objectsToSpawn[i];
        SCOPED_TRACE(std::string(game::toString(b.type)));
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.priority, b.priority);
        EXPECT_EQ(a.alwaysSpawn, b.alwaysSpawn);
        EXPECT_EQ(a.avoidSpecialEvents, b.avoidSpecialEvents);
        EXPECT_EQ(a.endMinSpawnDistance, b.endMinSpawnDistance);
        EXPECT_EQ(a.newObjectDistance, -1);
    }
}

TEST(GameSetupLoad, ASpawnListReachesTheAssetInItsOrder) {
    Json j = shippedJson();
    // The list replaces the shipped one as a whole and is not merged with it. It has one traffic
    // entry, which the rules demand, and no checkpoint entry, which they allow.
    j["spawn"] = Json::parse(R"({"checkpointDistance": 900, "objectsToSpawn": [
        {"type": "TrafficVehicle", "priority": 7, "spacing": [10, 20, 30, 40]},
        {"type": "BonusGallon", "alwaysSpawn": true, "avoidSpecialEvents": true}]})");
    const FakeCatalogue c = catalogue();
    GameSetup s;
    const auto result = load(j, s, &c);
    ASSERT_TRUE(result.ok) << result.message();
    EXPECT_EQ(s.spawn.checkpointDistance, 900);
    ASSERT_EQ(s.spawn.objectsToSpawn.size(), 2u);
    const auto& t = s.spawn.objectsToSpawn[0];
    EXPECT_EQ(t.type, game::ObjectType::TrafficVehicle);
    EXPECT_EQ(t.priority, 7);
    // The four spacing numbers are, in this order, the smallest and largest distance at the start,
    // then the smallest and largest at the end.
    EXPECT_EQ(t.startMinSpawnDistance, 10);
    EXPECT_EQ(t.startMaxSpawnDistance, 20);
    EXPECT_EQ(t.endMinSpawnDistance, 30);
    EXPECT_EQ(t.endMaxSpawnDistance, 40);
    // A flag that is not written is off.
    EXPECT_FALSE(t.alwaysSpawn);
    const auto& g = s.spawn.objectsToSpawn[1];
    // This entry has no spacing and still loads; a traffic entry without it is refused.
    EXPECT_EQ(g.type, game::ObjectType::BonusGallon);
    EXPECT_TRUE(g.alwaysSpawn);
    EXPECT_TRUE(g.avoidSpecialEvents);
}

TEST(GameSetupLoad, ThreeBlockedLanesAreAccepted) {
    Json j = shippedJson();
    // Three blocked lanes are the most the rules allow. Only four flags are written, so the fifth
    // reads as false and does not add to the count.
    j["worldInfo"][0]["lanesToBlock"] = Json::array({true, false, true, true});
    const FakeCatalogue c = catalogue();
    GameSetup s;
    const auto result = load(j, s, &c);
    ASSERT_TRUE(result.ok) << result.message();
    EXPECT_EQ(s.worldInfo[0].lanesToBlock, (std::array<bool, 5>{true, false, true, true, false}));
}

TEST(GameSetupLoad, WithoutACatalogueNamesAreNotLookedUpButMustStillBeThere) {
    Json j = shippedJson();
    // A template, a clip and a block that catalogue() does not know. All three pass, because
    // without a catalogue nobody can be asked.
    j["GameCars"][0]["car"] = "NoSuchTemplate";
    j["worldInfo"][0]["inGameMusic"] = "no_such_clip";
    j["worldInfo"][0]["trackInfo"]["trackDataList"][1]["blocks"][0] = "NoSuchBlock";
    GameSetup s;
    auto result = load(j, s, nullptr);
    ASSERT_TRUE(result.ok) << result.message();
    EXPECT_EQ(s.GameCars[0].car, "NoSuchTemplate");
    EXPECT_EQ(s.worldInfo[0].inGameMusic, "no_such_clip");
    EXPECT_EQ(s.worldInfo[0].trackInfo.trackDataList[1].blocks[0], "NoSuchBlock");

    // The unknown clip and block are still in the document, yet only the empty car name is
    // reported. A name may go unchecked, but it may not be missing.
    j["GameCars"][0]["car"] = "";
    // The destination was filled by the load before, so it is set back to the marks that
    // expectUntouched() looks for.
    s = sentinel();
    result = load(j, s, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message(),
              kFile + ": GameCars[0].car: expected a non-empty template name, found \"\"");
    expectUntouched(s);
}

// Track descriptions at the edge of what the rules allow; each changes the shipped asset in one
// place and says what the load made of it.
struct AcceptedTrackCase {
    // Becomes part of the test's name, so it must be unique in the table and consist of letters,
    // digits and underscores.
    std::string name;
    std::function<void(Json&)> mutate;
    std::function<void(const GameSetup::TrackData&)> check;  // of worldInfo[0]
};

// GoogleTest finds this function through the type's namespace and uses it to print the parameter.
// Without it a failing case would be shown as a dump of bytes.
void PrintTo(const AcceptedTrackCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<AcceptedTrackCase> acceptedTrackCases() {
    // The return type is written out because a lambda would otherwise return a copy, and the
    // change would not reach the document.
    auto track = [](Json& j) -> Json& { return j["worldInfo"][0]["trackInfo"]; };
    return {
        {"EmptyFirstSlotOfTheFirstAmbient",
         [&](Json& j) { track(j)["trackDataList"][0]["blocks"][0] = ""; },
         [](const GameSetup::TrackData& t) {
             // The neighbour is checked too, to show that the empty name did not shift the list.
             EXPECT_EQ(t.trackDataList[0].blocks[0], "");
             EXPECT_EQ(t.trackDataList[0].blocks[1], "Block_Coast_Straight60");
         }},
        {"NoTransitionBlocks",
         [&](Json& j) {
             // Two ways of saying that an ambient has no transition block: leaving the field out
             // and writing an empty name. Both end up the same.
             track(j)["trackDataList"][1].erase("startBlock");
             track(j)["trackDataList"][1]["endBlock"] = "";
         },
         [](const GameSetup::TrackData& t) {
             EXPECT_EQ(t.trackDataList[1].startBlock, "");
             EXPECT_EQ(t.trackDataList[1].endBlock, "");
         }},
        {"StartAmbientLeftOut", [&](Json& j) { track(j).erase("worldBlockID"); },
         [](const GameSetup::TrackData& t) { EXPECT_EQ(t.worldBlockID, TrackID::WORLD_CHUNK_1); }},
        {"StartAmbientReusingTheSecond",
         [&](Json& j) { track(j)["worldBlockID"] = "WORLD_CHUNK_6"; },
         [](const GameSetup::TrackData& t) { EXPECT_EQ(t.worldBlockID, TrackID::WORLD_CHUNK_6); }},
        {"OneAmbientOnly",
         [&](Json& j) {
             // With the second ambient gone, a stage that names it would be refused, so just the
             // first stage is kept. "WORLD_CHUNK_5" reuses the first ambient and is therefore
             // allowed even in a world that has only one.
             track(j)["trackDataList"].erase(1);
             track(j)["stageConfiguration"] = Json::array({track(j)["stageConfiguration"][0]});
             track(j)["stageConfiguration"][0]["ambientIdList"].push_back("WORLD_CHUNK_5");
         },
         [](const GameSetup::TrackData& t) {
             EXPECT_EQ(t.trackDataList.size(), 1u);
             ASSERT_EQ(t.stageConfiguration.size(), 1u);
             EXPECT_EQ(t.stageConfiguration[0].ambientIdList,
                       (std::vector<TrackID>{TrackID::WORLD_CHUNK_1, TrackID::WORLD_CHUNK_5}));
         }},
        {"FourAmbients",
         [&](Json& j) {
             // Both new ambients are copies of the second one under the next two names, which
             // brings the list to four, the most a world may describe.
             Json& list = track(j)["trackDataList"];
             for (const char* id : {"WORLD_CHUNK_3", "WORLD_CHUNK_4"}) {
                 Json extra = list[1];
                 extra["trackStartID"] = id;
                 list.push_back(extra);
             }
             // Uses the six names that can have an ambient: the first four have one of their own,
             // and the last two reuse the first and the second. "WORLD_CHUNK_7" is left out
             // because it has none even in a world with four.
             track(j)["stageConfiguration"][2]["ambientIdList"] =
                 Json::array({"WORLD_CHUNK_1", "WORLD_CHUNK_2", "WORLD_CHUNK_3", "WORLD_CHUNK_4",
                              "WORLD_CHUNK_5", "WORLD_CHUNK_6"});
         },
         [](const GameSetup::TrackData& t) {
             ASSERT_EQ(t.trackDataList.size(), 4u);
             EXPECT_EQ(t.trackDataList[3].trackStartID, TrackID::WORLD_CHUNK_4);
             EXPECT_EQ(t.stageConfiguration[2].ambientIdList.size(), 6u);
         }},
        {"StageOfOneLength",
         [&](Json& j) { track(j)["stageConfiguration"][0]["minDurationInMeters"] = 1500; },
         [](const GameSetup::TrackData& t) {
             // The shipped maximum of this stage is 1500, and the minimum was raised to meet it.
             // Equal bounds are accepted and fix the length.
             EXPECT_EQ(t.stageConfiguration[0].minDurationInMeters, 1500);
             EXPECT_EQ(t.stageConfiguration[0].maxDurationInMeters, 1500);
         }},
        // A length of 0 or less ends the stage changes for the run.
        {"StageThatEndsTheChanges",
         [&](Json& j) {
             // The two values still have to be in order, and -200 is below 0, so the stage passes.
             track(j)["stageConfiguration"][1]["minDurationInMeters"] = -200;
             track(j)["stageConfiguration"][1]["maxDurationInMeters"] = 0;
         },
         [](const GameSetup::TrackData& t) {
             EXPECT_EQ(t.stageConfiguration[1].minDurationInMeters, -200);
             EXPECT_EQ(t.stageConfiguration[1].maxDurationInMeters, 0);
         }},
        {"SingleDrawsOfOneLength",
         [&](Json& j) {
             // A length only has to be above 0, and equal bounds are accepted here as well. A
             // quarter has an exact binary form, which allows the exact comparison below.
             track(j)["stageConfiguration"][2]["minSingleAmbientDurationInMeters"] = 0.25;
             track(j)["stageConfiguration"][2]["maxSingleAmbientDurationInMeters"] = 0.25;
         },
         [](const GameSetup::TrackData& t) {
             EXPECT_EQ(t.stageConfiguration[2].minSingleAmbientDurationInMeters, 0.25f);
             EXPECT_EQ(t.stageConfiguration[2].maxSingleAmbientDurationInMeters, 0.25f);
         }},
        {"SingleDrawsSwitchedOffExplicitly",
         [&](Json& j) {
             // Written once as an integer and once as a fraction. Both give the same value, so the
             // pair is off.
             track(j)["stageConfiguration"][2]["minSingleAmbientDurationInMeters"] = -1;
             track(j)["stageConfiguration"][2]["maxSingleAmbientDurationInMeters"] = -1.0;
         },
         [](const GameSetup::TrackData& t) {
             EXPECT_EQ(t.stageConfiguration[2].minSingleAmbientDurationInMeters, -1);
             EXPECT_EQ(t.stageConfiguration[2].maxSingleAmbientDurationInMeters, -1);
         }},
        {"TrackInfoLeftOut", [](Json& j) { j["worldInfo"][0].erase("trackInfo"); },
         [](const GameSetup::TrackData& t) { expectDefaultTrack(t); }},
    };
}

class GameSetupAcceptedTrack : public testing::TestWithParam<AcceptedTrackCase> {};

// Loads the shipped asset after one allowed change and hands the first world's track to the case.
// Only that world is looked at, so a new case has to make its change there.
TEST_P(GameSetupAcceptedTrack, LoadsAndKeepsWhatWasWritten) {
    Json j = shippedJson();
    GetParam().mutate(j);
    const FakeCatalogue c = catalogue();
    GameSetup s;
    const auto result = load(j, s, &c);
    ASSERT_TRUE(result.ok) << result.message();
    // check() gets the first world, so the list must not be empty.
    ASSERT_FALSE(s.worldInfo.empty());
    GetParam().check(s.worldInfo[0].trackInfo);
}

// The function at the end names each test after its row and not after a number, so a single case
// can be picked with a filter and stays the same when rows are added.
INSTANTIATE_TEST_SUITE_P(GameSetupEachCase, GameSetupAcceptedTrack,
                         testing::ValuesIn(acceptedTrackCases()),
                         [](const testing::TestParamInfo<AcceptedTrackCase>& info) {
                             return info.param.name;
                         });

// ---------------------------------------------------------------------------------------------
// The validation rules: each case breaks the shipped asset in one place.

struct RuleCase {
    std::string name;
    std::function<void(Json&)> mutate;
    std::string error;  // the whole message after "file: "
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<RuleCase> ruleCases() {
    // These helpers return references into the document, so assigning to the result changes it.
    // The numbers are positions: the world first, then the entry inside that world.
    auto car = [](Json& j, int i) -> Json& { return j["GameCars"][i]; };
    auto world = [](Json& j, int i) -> Json& { return j["worldInfo"][i]; };
    auto track = [](Json& j, int i) -> Json& { return j["worldInfo"][i]["trackInfo"]; };
    auto ambient = [](Json& j, int w, int i) -> Json& {
        return j["worldInfo"][w]["trackInfo"]["trackDataList"][i];
    };
    auto stage = [](Json& j, int w, int i) -> Json& {
        return j["worldInfo"][w]["trackInfo"]["stageConfiguration"][i];
    };
    // Appends copies of the first ambient as the ambients after the last one.
    auto addAmbients = [](Json& j, int w, size_t count) {
        // The id follows from the position: a list of two gets "WORLD_CHUNK_3" next. That keeps
        // the ids in step with the entries, so the copies add no error of their own to the one a
        // case is about. A list that is already long enough stays as it is.
        Json& list = j["worldInfo"][w]["trackInfo"]["trackDataList"];
        while (list.size() < count) {
            Json extra = list[0];
            extra["trackStartID"] = "WORLD_CHUNK_" + std::to_string(list.size() + 1);
            list.push_back(extra);
        }
    };
    // The long messages are put together from shared pieces, so a change of wording is made in one
    // place. The result must match the loader's text letter for letter.
    const std::string ambientName =
        "expected an ambient name from \"WORLD_CHUNK_1\" to \"WORLD_CHUNK_7\", found ";
    // Fits worlds with two, three or four ambients. A world with one has nothing for
    // "WORLD_CHUNK_6" to reuse, so that case writes out its own, shorter message.
    const std::string reuseTwo =
        "; \"WORLD_CHUNK_5\" and \"WORLD_CHUNK_6\" reuse \"WORLD_CHUNK_1\" and \"WORLD_CHUNK_2\")";
    // The three variants differ in the last ambient they name, which depends on how many the world
    // describes: two in the world at index 0, three in the one at index 3, and four after
    // addAmbients().
    const std::string describedTwo =
        "expected an ambient the world describes (\"WORLD_CHUNK_1\" to \"WORLD_CHUNK_2\"" +
        reuseTwo + ", found ";
    const std::string describedThree =
        "expected an ambient the world describes (\"WORLD_CHUNK_1\" to \"WORLD_CHUNK_3\"" +
        reuseTwo + ", found ";
    const std::string describedFour =
        "expected an ambient the world describes (\"WORLD_CHUNK_1\" to \"WORLD_CHUNK_4\"" +
        reuseTwo + ", found ";
    // The loader adds the two values it found, for example "-1 and 500". A value that was left out
    // is shown as -1.
    const std::string singlePair =
        "expected minSingleAmbientDurationInMeters and maxSingleAmbientDurationInMeters both -1 "
        "(off) or both above 0, found ";
    // The rows depend on the shipped asset, because they pick its cars, worlds, stages, coin packs
    // and spawn entries by position. Reordering the asset can therefore break a row although the
    // rule is unchanged. A message gives the path of the field, then what was expected, then what
    // was found; an absent required field is called missing. Strings are shown with their quotes,
    // and arrays by their number of entries.
    return {
        // The document
        {"RootNotAnObject", [](Json& j) { j = Json::array(); },
         "top level: expected an object, found an empty array"},
        {"FormatMissing", [](Json& j) { j.erase("format"); },
         "format: missing (expected \"rushline-gamesetup\")"},
        {"FormatWrong", [](Json& j) { j["format"] = "rushline-profile"; },
         "format: expected \"rushline-gamesetup\", found \"rushline-profile\""},
        {"VersionMissing", [](Json& j) { j.erase("version"); }, "version: missing (expected 1)"},
        {"VersionWrong", [](Json& j) { j["version"] = 2; }, "version: expected 1, found 2"},
        {"VersionAsString", [](Json& j) { j["version"] = "1"; },
         "version: expected 1, found \"1\""},
        {"UnknownRootField", [](Json& j) { j["worlds"] = Json::array(); }, "worlds: unknown field"},

        // Cars
        {"CarsMissing", [](Json& j) { j.erase("GameCars"); },
         "GameCars: missing (expected an array of 1 to 9 cars)"},
        {"CarsNotAnArray", [](Json& j) { j["GameCars"] = "Sparrow"; },
         "GameCars: expected an array of 1 to 9 cars, found \"Sparrow\""},
        {"NoCars", [](Json& j) { j["GameCars"] = Json::array(); },
         "GameCars: expected an array of 1 to 9 cars, found an empty array"},
        {"TenCars",
         [&](Json& j) {
             // The copy gets a name of its own, so the rule against equal names has nothing to
             // report and only the count is wrong.
             Json extra = car(j, 0);
             extra["_name"] = "Extra";
             j["GameCars"].push_back(extra);
         },
         "GameCars: expected an array of 1 to 9 cars, found an array of 10 entries"},
        {"CarNotAnObject", [&](Json& j) { car(j, 1) = 5; },
         "GameCars[1]: expected an object, found 5"},
        {"CarUnknownField", [&](Json& j) { car(j, 0)["price"] = 10; },
         "GameCars[0].price: unknown field"},
        {"CarNameMissing", [&](Json& j) { car(j, 3).erase("_name"); },
         "GameCars[3]._name: missing (expected a non-empty string)"},
        {"CarNameEmpty", [&](Json& j) { car(j, 0)["_name"] = ""; },
         "GameCars[0]._name: expected a non-empty string, found \"\""},
        {"CarNameNotAString", [&](Json& j) { car(j, 0)["_name"] = 7; },
         "GameCars[0]._name: expected a non-empty string, found 7"},
        {"CarNameDuplicate", [&](Json& j) { car(j, 4)["_name"] = car(j, 1)["_name"]; },
         "GameCars[4]._name: expected a name no other car has, found \"" +
             shippedJson()["GameCars"][1]["_name"].get<std::string>() +
             "\" (also GameCars[1]._name)"},
        {"CarTemplateMissing", [&](Json& j) { car(j, 0).erase("car"); },
         "GameCars[0].car: missing (expected a non-empty template name)"},
        {"CarTemplateEmpty", [&](Json& j) { car(j, 0)["car"] = ""; },
         "GameCars[0].car: expected a non-empty template name, found \"\""},
        {"CarTemplateUnknown", [&](Json& j) { car(j, 5)["car"] = "PlayerCar_10"; },
         "GameCars[5].car: expected the name of an existing template, found \"PlayerCar_10\""},
        {"CarPreviewUnknown", [&](Json& j) { car(j, 1)["carPreview"] = "Preview_2"; },
         "GameCars[1].carPreview: expected the name of an existing template, found "
         "\"Preview_2\""},
        {"CarPreviewNotAString", [&](Json& j) { car(j, 1)["carPreview"] = 3; },
         "GameCars[1].carPreview: expected a template name, found 3"},
        {"CostMissing", [&](Json& j) { car(j, 2).erase("cost"); },
         "GameCars[2].cost: missing (expected an integer of at least 0)"},
        {"CostNegative", [&](Json& j) { car(j, 2)["cost"] = -1; },
         "GameCars[2].cost: expected an integer of at least 0, found -1"},
        {"CostFraction", [&](Json& j) { car(j, 2)["cost"] = 2.5; },
         "GameCars[2].cost: expected an integer of at least 0, found 2.5"},
        {"CostBeyondInt32AsFloat", [&](Json& j) { car(j, 2)["cost"] = 1e20; },
         "GameCars[2].cost: expected an integer of at most 2147483647, found 1e+20"},
        {"CostBeyondInt32", [&](Json& j) { car(j, 2)["cost"] = 3000000000LL; },
         "GameCars[2].cost: expected an integer of at most 2147483647, found 3000000000"},
        {"CostNotANumber", [&](Json& j) { car(j, 2)["cost"] = "free"; },
         "GameCars[2].cost: expected an integer of at least 0, found \"free\""},
        {"UpgradesNotAnObject",
         [&](Json& j) {
             // The two numbers do not matter; the message describes an array by its size and not
             // by its contents.
             car(j, 0)["playerGData"] = Json::array({1, 2});
         },
         "GameCars[0].playerGData: expected an object, found an array of 2 entries"},
        {"UpgradesUnknownField", [&](Json& j) { car(j, 0)["playerGData"]["maxSpeed"] = 1; },
         "GameCars[0].playerGData.maxSpeed: unknown field"},
        {"UpgradeAboveMax", [&](Json& j) { car(j, 8)["playerGData"]["maxNitroSpeed"] = 11; },
         "GameCars[8].playerGData.maxNitroSpeed: expected an integer of at most 10, found 11"},
        {"UpgradeNegative", [&](Json& j) { car(j, 0)["playerGData"]["maxAcceleration"] = -1; },
         "GameCars[0].playerGData.maxAcceleration: expected an integer of at least 0, found -1"},
        {"UpgradeNotANumber", [&](Json& j) { car(j, 0)["playerGData"]["maxResistance"] = true; },
         "GameCars[0].playerGData.maxResistance: expected an integer from 0 to 10, found true"},

        // Worlds
        {"WorldsMissing", [](Json& j) { j.erase("worldInfo"); },
         "worldInfo: missing (expected an array of 1 to 10 worlds)"},
        {"NoWorlds", [](Json& j) { j["worldInfo"] = Json::array(); },
         "worldInfo: expected an array of 1 to 10 worlds, found an empty array"},
        {"ElevenWorlds",
         [&](Json& j) {
             // Four worlds are shipped, so seven copies are added. They share one name, and still
             // only the count is reported.
             while (j["worldInfo"].size() < 11)
                 j["worldInfo"].push_back(world(j, 0));
         },
         "worldInfo: expected an array of 1 to 10 worlds, found an array of 11 entries"},
        {"WorldNotAnObject", [&](Json& j) { world(j, 2) = "Mountain"; },
         "worldInfo[2]: expected an object, found \"Mountain\""},
        {"WorldUnknownField", [&](Json& j) { world(j, 0)["laneCont"] = 4; },
         "worldInfo[0].laneCont: unknown field"},
        {"WorldNameMissing", [&](Json& j) { world(j, 1).erase("worldName"); },
         "worldInfo[1].worldName: missing (expected a non-empty string)"},
        {"WorldNameEmpty", [&](Json& j) { world(j, 1)["worldName"] = ""; },
         "worldInfo[1].worldName: expected a non-empty string, found \"\""},
        {"UnlockRankNegative", [&](Json& j) { world(j, 1)["xpNeededToUnlock"] = -2; },
         "worldInfo[1].xpNeededToUnlock: expected an integer of at least 0, found -2"},
        {"UnlockCoinsNegative", [&](Json& j) { world(j, 2)["coinsNeededToUnlock"] = -5; },
         "worldInfo[2].coinsNeededToUnlock: expected an integer of at least 0, found -5"},
        {"MissionCountNegative", [&](Json& j) { world(j, 3)["missionCount"] = -1; },
         "worldInfo[3].missionCount: expected an integer of at least 0, found -1"},
        {"OneLane", [&](Json& j) { world(j, 2)["laneCount"] = 1; },
         "worldInfo[2].laneCount: expected an integer of at least 2, found 1"},
        {"ElevenLanes", [&](Json& j) { world(j, 2)["laneCount"] = 11; },
         "worldInfo[2].laneCount: expected an integer of at most 10, found 11"},
        {"LaneCountAsString", [&](Json& j) { world(j, 0)["laneCount"] = "4"; },
         "worldInfo[0].laneCount: expected an integer from 2 to 10, found \"4\""},
        {"SixLaneFlags", [&](Json& j) { world(j, 0)["lanesToBlock"].push_back(false); },
         "worldInfo[0].lanesToBlock: expected an array of at most 5 booleans, found an array "
         "of 6 entries"},
        {"FourBlockedLanes",
         [&](Json& j) {
             // Four of the five lanes are blocked, one above the limit. The error belongs to the
             // whole list, so its path has no index.
             world(j, 0)["lanesToBlock"] = Json::array({true, true, false, true, true});
         },
         "worldInfo[0].lanesToBlock: expected at most 3 blocked lanes, found 4"},
        {"LaneFlagNotABoolean", [&](Json& j) { world(j, 0)["lanesToBlock"][2] = 1; },
         "worldInfo[0].lanesToBlock[2]: expected a boolean, found 1"},
        {"LaneFlagsNotAnArray", [&](Json& j) { world(j, 0)["lanesToBlock"] = true; },
         "worldInfo[0].lanesToBlock: expected an array of at most 5 booleans, found true"},
        {"TrafficDirectionUnknown", [&](Json& j) { world(j, 0)["trafficDirection"] = "Oneway"; },
         "worldInfo[0].trafficDirection: expected one of \"OneWay\", \"TwoWay\", \"OneOnOne\", "
         "\"AskUser\", \"AvoidLaneCustom\", found \"Oneway\""},
        {"TrafficDirectionAsNumber", [&](Json& j) { world(j, 0)["trafficDirection"] = 1; },
         "worldInfo[0].trafficDirection: expected one of \"OneWay\", \"TwoWay\", \"OneOnOne\", "
         "\"AskUser\", \"AvoidLaneCustom\", found 1"},
        {"RoadBlockNotABoolean", [&](Json& j) { world(j, 2)["includeRoadBlock"] = "yes"; },
         "worldInfo[2].includeRoadBlock: expected a boolean, found \"yes\""},
        {"PoolNotAnObject", [&](Json& j) { world(j, 1)["trafficPrefabs"] = Json::array(); },
         "worldInfo[1].trafficPrefabs: expected an object, found an empty array"},
        {"PoolUnknownField", [&](Json& j) { world(j, 1)["trafficPrefabs"]["count"] = 3; },
         "worldInfo[1].trafficPrefabs.count: unknown field"},
        {"PoolTypeUnknown", [&](Json& j) { world(j, 1)["trafficPrefabs"]["objType"] = "Car"; },
         "worldInfo[1].trafficPrefabs.objType: expected an object type name such as "
         "\"TrafficVehicle\", found \"Car\""},
        {"PoolTypeIsTheCountMarker",
         [&](Json& j) { world(j, 1)["trafficPrefabs"]["objType"] = "Count"; },
         "worldInfo[1].trafficPrefabs.objType: expected an object type name such as "
         "\"TrafficVehicle\", found \"Count\""},
        {"PoolTemplateUnknown",
         [&](Json& j) {
             // The first name exists and the second does not, which shows that the path carries
             // the position of the bad one.
             world(j, 1)["trafficPrefabs"]["obj_Prefab"] =
                 Json::array({"Traffic_Sedan", "Traffic_Bus"});
         },
         "worldInfo[1].trafficPrefabs.obj_Prefab[1]: expected the name of an existing template, "
         "found \"Traffic_Bus\""},
        {"PoolTemplateEmpty",
         [&](Json& j) { world(j, 1)["trafficPrefabs"]["obj_Prefab"] = Json::array({""}); },
         "worldInfo[1].trafficPrefabs.obj_Prefab[0]: expected a non-empty template name, found "
         "\"\""},
        {"PoolTemplatesNotAnArray",
         [&](Json& j) { world(j, 1)["trafficPrefabs"]["obj_Prefab"] = "Traffic_Sedan"; },
         "worldInfo[1].trafficPrefabs.obj_Prefab: expected an array of template names, found "
         "\"Traffic_Sedan\""},
        {"PoolQuantityNegative", [&](Json& j) { world(j, 3)["trafficPrefabs"]["quantity"] = -3; },
         "worldInfo[3].trafficPrefabs.quantity: expected an integer of at least 0, found -3"},
        {"TrackNotAnObject", [&](Json& j) { world(j, 0)["trackInfo"] = 0; },
         "worldInfo[0].trackInfo: expected an object, found 0"},
        {"TrackUnknownField", [&](Json& j) { world(j, 0)["trackInfo"]["trackID"] = 0; },
         "worldInfo[0].trackInfo.trackID: unknown field"},

        // The world's track: which ambient a run starts in
        {"StartAmbientAsNumber", [&](Json& j) { track(j, 3)["worldBlockID"] = 0; },
         "worldInfo[3].trackInfo.worldBlockID: " + ambientName + "0"},
        {"StartAmbientUnknownName", [&](Json& j) { track(j, 3)["worldBlockID"] = "WORLD_CHUNK_8"; },
         "worldInfo[3].trackInfo.worldBlockID: " + ambientName + "\"WORLD_CHUNK_8\""},
        {"StartAmbientNotDescribed",
         [&](Json& j) { track(j, 0)["worldBlockID"] = "WORLD_CHUNK_3"; },
         "worldInfo[0].trackInfo.worldBlockID: " + describedTwo + "\"WORLD_CHUNK_3\""},
        {"StartAmbientWithoutATable",
         [&](Json& j) { track(j, 3)["worldBlockID"] = "WORLD_CHUNK_7"; },
         "worldInfo[3].trackInfo.worldBlockID: " + describedThree + "\"WORLD_CHUNK_7\""},

        // The world's track: the ambients
        {"TrackGivenWithoutAmbients", [&](Json& j) { track(j, 1).erase("trackDataList"); },
         "worldInfo[1].trackInfo.trackDataList: missing (expected an array of 1 to 4 ambients)"},
        {"TrackGivenWithoutStages", [&](Json& j) { track(j, 1).erase("stageConfiguration"); },
         "worldInfo[1].trackInfo.stageConfiguration: missing (expected a non-empty array of "
         "stages)"},
        {"NoAmbients", [&](Json& j) { track(j, 0)["trackDataList"] = Json::array(); },
         "worldInfo[0].trackInfo.trackDataList: expected an array of 1 to 4 ambients, found an "
         "empty array"},
        {"FiveAmbients", [&](Json& j) { addAmbients(j, 0, 5); },
         "worldInfo[0].trackInfo.trackDataList: expected an array of 1 to 4 ambients, found an "
         "array of 5 entries"},
        {"AmbientsNotAnArray", [&](Json& j) { track(j, 0)["trackDataList"] = Json::object(); },
         "worldInfo[0].trackInfo.trackDataList: expected an array of 1 to 4 ambients, found an "
         "empty object"},
        {"AmbientNotAnObject", [&](Json& j) { ambient(j, 0, 1) = "City"; },
         "worldInfo[0].trackInfo.trackDataList[1]: expected an object, found \"City\""},
        {"AmbientUnknownField", [&](Json& j) { ambient(j, 0, 0)["blockList"] = Json::array(); },
         "worldInfo[0].trackInfo.trackDataList[0].blockList: unknown field"},
        {"AmbientIdMissing", [&](Json& j) { ambient(j, 2, 1).erase("trackStartID"); },
         "worldInfo[2].trackInfo.trackDataList[1].trackStartID: missing (expected an ambient "
         "name from \"WORLD_CHUNK_1\" to \"WORLD_CHUNK_7\")"},
        {"AmbientIdUnknown", [&](Json& j) { ambient(j, 0, 0)["trackStartID"] = "WORLD_CHUNK_0"; },
         "worldInfo[0].trackInfo.trackDataList[0].trackStartID: " + ambientName +
             "\"WORLD_CHUNK_0\""},
        {"SecondEntryDescribesTheFirstAmbient",
         [&](Json& j) { ambient(j, 0, 1)["trackStartID"] = "WORLD_CHUNK_1"; },
         "worldInfo[0].trackInfo.trackDataList[1].trackStartID: expected \"WORLD_CHUNK_2\" "
         "(entry 1 describes ambient 1), found \"WORLD_CHUNK_1\""},
        // 5 folds onto the first ambient, but the table is written by the plain names.
        {"FirstEntryNamedByAReusingValue",
         [&](Json& j) { ambient(j, 3, 0)["trackStartID"] = "WORLD_CHUNK_5"; },
         "worldInfo[3].trackInfo.trackDataList[0].trackStartID: expected \"WORLD_CHUNK_1\" "
         "(entry 0 describes ambient 0), found \"WORLD_CHUNK_5\""},
        {"BlocksMissing", [&](Json& j) { ambient(j, 1, 0).erase("blocks"); },
         "worldInfo[1].trackInfo.trackDataList[0].blocks: missing (expected a non-empty array "
         "of block names)"},
        {"NoBlocks", [&](Json& j) { ambient(j, 1, 1)["blocks"] = Json::array(); },
         "worldInfo[1].trackInfo.trackDataList[1].blocks: expected a non-empty array of block "
         "names, found an empty array"},
        {"BlocksNotAnArray",
         [&](Json& j) { ambient(j, 1, 1)["blocks"] = "Block_Night_Straight40"; },
         "worldInfo[1].trackInfo.trackDataList[1].blocks: expected a non-empty array of block "
         "names, found \"Block_Night_Straight40\""},
        {"BlockUnknown", [&](Json& j) { ambient(j, 0, 1)["blocks"][2] = "Block_City_Straight100"; },
         "worldInfo[0].trackInfo.trackDataList[1].blocks[2]: expected the name of an existing "
         "block, found \"Block_City_Straight100\""},
        {"BlockIsATemplateButNoBlock",
         [&](Json& j) { ambient(j, 0, 0)["blocks"][1] = "PlayerCar_1"; },
         "worldInfo[0].trackInfo.trackDataList[0].blocks[1]: expected the name of a template "
         "that is a track block, found \"PlayerCar_1\""},
        {"BlockNotAString", [&](Json& j) { ambient(j, 0, 0)["blocks"][0] = 40; },
         "worldInfo[0].trackInfo.trackDataList[0].blocks[0]: expected a block name, found 40"},
        // Only the first slot of the first ambient has a default block to fall back on.
        {"EmptyFirstSlotOfTheSecondAmbient", [&](Json& j) { ambient(j, 0, 1)["blocks"][0] = ""; },
         "worldInfo[0].trackInfo.trackDataList[1].blocks[0]: expected a non-empty block name, "
         "found \"\""},
        {"EmptySecondSlotOfTheFirstAmbient", [&](Json& j) { ambient(j, 0, 0)["blocks"][1] = ""; },
         "worldInfo[0].trackInfo.trackDataList[0].blocks[1]: expected a non-empty block name, "
         "found \"\""},
        {"StartBlockUnknown", [&](Json& j) { ambient(j, 2, 0)["startBlock"] = "Block_Snow_Begin"; },
         "worldInfo[2].trackInfo.trackDataList[0].startBlock: expected the name of an existing "
         "block, found \"Block_Snow_Begin\""},
        {"EndBlockIsATemplateButNoBlock",
         [&](Json& j) { ambient(j, 2, 1)["endBlock"] = "Traffic_Sedan"; },
         "worldInfo[2].trackInfo.trackDataList[1].endBlock: expected the name of a template "
         "that is a track block, found \"Traffic_Sedan\""},
        {"StartBlockNotAString", [&](Json& j) { ambient(j, 2, 1)["startBlock"] = false; },
         "worldInfo[2].trackInfo.trackDataList[1].startBlock: expected a block name, found "
         "false"},

        // The world's track: the stages
        {"NoStages", [&](Json& j) { track(j, 2)["stageConfiguration"] = Json::array(); },
         "worldInfo[2].trackInfo.stageConfiguration: expected a non-empty array of stages, "
         "found an empty array"},
        {"StageNotAnObject", [&](Json& j) { stage(j, 2, 1) = Json::array(); },
         "worldInfo[2].trackInfo.stageConfiguration[1]: expected an object, found an empty "
         "array"},
        {"StageUnknownField", [&](Json& j) { stage(j, 2, 0)["durationInMeters"] = 900; },
         "worldInfo[2].trackInfo.stageConfiguration[0].durationInMeters: unknown field"},
        {"StageAmbientsMissing", [&](Json& j) { stage(j, 1, 2).erase("ambientIdList"); },
         "worldInfo[1].trackInfo.stageConfiguration[2].ambientIdList: missing (expected a "
         "non-empty array of ambient names)"},
        {"StageWithoutAmbients", [&](Json& j) { stage(j, 1, 2)["ambientIdList"] = Json::array(); },
         "worldInfo[1].trackInfo.stageConfiguration[2].ambientIdList: expected a non-empty "
         "array of ambient names, found an empty array"},
        {"StageAmbientAsNumber", [&](Json& j) { stage(j, 1, 2)["ambientIdList"][1] = 1; },
         "worldInfo[1].trackInfo.stageConfiguration[2].ambientIdList[1]: " + ambientName + "1"},
        {"StageAmbientBeyondTheTable",
         [&](Json& j) { stage(j, 0, 2)["ambientIdList"][1] = "WORLD_CHUNK_3"; },
         "worldInfo[0].trackInfo.stageConfiguration[2].ambientIdList[1]: " + describedTwo +
             "\"WORLD_CHUNK_3\""},
        {"StageAmbientSeven",
         [&](Json& j) { stage(j, 3, 2)["ambientIdList"].push_back("WORLD_CHUNK_7"); },
         "worldInfo[3].trackInfo.stageConfiguration[2].ambientIdList[3]: " + describedThree +
             "\"WORLD_CHUNK_7\""},
        // With four ambients every value but 7 has a table.
        {"StageAmbientSevenWithFourAmbients",
         [&](Json& j) {
             // The world at index 3 describes three ambients and gets a fourth here. That makes
             // "WORLD_CHUNK_4" valid, so the error can only come from the second name in the list.
             addAmbients(j, 3, 4);
             stage(j, 3, 0)["ambientIdList"] = Json::array({"WORLD_CHUNK_4", "WORLD_CHUNK_7"});
         },
         "worldInfo[3].trackInfo.stageConfiguration[0].ambientIdList[1]: " + describedFour +
             "\"WORLD_CHUNK_7\""},
        {"StageAmbientOfAOneAmbientWorld",
         [&](Json& j) {
             // Takes the world down to one ambient. "WORLD_CHUNK_5" still has something to reuse
             // and passes, while "WORLD_CHUNK_2" has no ambient any more. The new stage gives
             // nothing but its names, so its lengths are the defaults and cause no error.
             track(j, 0)["trackDataList"].erase(1);
             Json only = Json::object();
             only["ambientIdList"] = Json::array({"WORLD_CHUNK_5", "WORLD_CHUNK_2"});
             track(j, 0)["stageConfiguration"] = Json::array({only});
         },
         "worldInfo[0].trackInfo.stageConfiguration[0].ambientIdList[1]: expected an ambient "
         "the world describes (\"WORLD_CHUNK_1\"; \"WORLD_CHUNK_5\" reuses \"WORLD_CHUNK_1\"), "
         "found \"WORLD_CHUNK_2\""},
        {"StageLongerMinThanMax", [&](Json& j) { stage(j, 0, 0)["minDurationInMeters"] = 1600; },
         "worldInfo[0].trackInfo.stageConfiguration[0].maxDurationInMeters: expected a number "
         "of at least minDurationInMeters (1600), found 1500"},
        // An absent minimum is 700, which a short maximum undercuts.
        {"StageMaxBelowTheDefaultMin",
         [&](Json& j) {
             // The written minimum has to be removed, or the loader would compare 650.5 with that
             // value and name it in the message.
             stage(j, 0, 1).erase("minDurationInMeters");
             stage(j, 0, 1)["maxDurationInMeters"] = 650.5;
         },
         "worldInfo[0].trackInfo.stageConfiguration[1].maxDurationInMeters: expected a number "
         "of at least minDurationInMeters (700), found 650.5"},
        {"StageDurationAsString", [&](Json& j) { stage(j, 0, 1)["minDurationInMeters"] = "1200"; },
         "worldInfo[0].trackInfo.stageConfiguration[1].minDurationInMeters: expected a number, "
         "found \"1200\""},
        {"StageDurationBeyondFloat",
         [&](Json& j) { stage(j, 0, 1)["maxDurationInMeters"] = -1e39; },
         "worldInfo[0].trackInfo.stageConfiguration[1].maxDurationInMeters: expected a number "
         "from -3.4e+38 to 3.4e+38, found -1e+39"},
        {"SingleDurationsZero",
         [&](Json& j) {
             // Zero is neither off nor a length. The path stops at the stage and names no field,
             // because the fault lies in the pair.
             stage(j, 0, 2)["minSingleAmbientDurationInMeters"] = 0;
             stage(j, 0, 2)["maxSingleAmbientDurationInMeters"] = 0;
         },
         "worldInfo[0].trackInfo.stageConfiguration[2]: " + singlePair + "0 and 0"},
        {"SingleDurationsHalfOff",
         [&](Json& j) {
             // Each value would be allowed beside a matching one; the mixture is refused.
             stage(j, 0, 2)["minSingleAmbientDurationInMeters"] = -1;
             stage(j, 0, 2)["maxSingleAmbientDurationInMeters"] = 500;
         },
         "worldInfo[0].trackInfo.stageConfiguration[2]: " + singlePair + "-1 and 500"},
        // An absent one is -1, so giving only the other half is the same mistake.
        {"SingleDurationGivenAlone",
         [&](Json& j) { stage(j, 0, 0)["maxSingleAmbientDurationInMeters"] = 500; },
         "worldInfo[0].trackInfo.stageConfiguration[0]: " + singlePair + "-1 and 500"},
        {"SingleDurationsNegative",
         [&](Json& j) {
             // Only -1 means off. Another negative value is not read that way, even when its
             // partner is -1.
             stage(j, 0, 2)["minSingleAmbientDurationInMeters"] = -2;
             stage(j, 0, 2)["maxSingleAmbientDurationInMeters"] = -1;
         },
         "worldInfo[0].trackInfo.stageConfiguration[2]: " + singlePair + "-2 and -1"},
        {"SingleLongerMinThanMax",
         [&](Json& j) {
             // Both values are above 0, so the pair is accepted as such, and its order is judged
             // next: 900 is below 1000. The error is placed at the maximum, as it is for the
             // length of the stage.
             stage(j, 0, 2)["minSingleAmbientDurationInMeters"] = 1000;
             stage(j, 0, 2)["maxSingleAmbientDurationInMeters"] = 900;
         },
         "worldInfo[0].trackInfo.stageConfiguration[2].maxSingleAmbientDurationInMeters: "
         "expected a number of at least minSingleAmbientDurationInMeters (1000), found 900"},
        {"SingleDurationAsBoolean",
         [&](Json& j) { stage(j, 0, 2)["maxSingleAmbientDurationInMeters"] = true; },
         "worldInfo[0].trackInfo.stageConfiguration[2].maxSingleAmbientDurationInMeters: "
         "expected a number, found true"},

        {"IconUnknown", [&](Json& j) { world(j, 0)["worldIcon"] = "icon_beach"; },
         "worldInfo[0].worldIcon: expected the name of an existing sprite, found \"icon_beach\""},
        {"IconNotAString", [&](Json& j) { world(j, 0)["worldIcon"] = Json::object(); },
         "worldInfo[0].worldIcon: expected a sprite name, found an empty object"},
        {"SkyUnknown", [&](Json& j) { world(j, 0)["skyboxMat"] = "sky_beach"; },
         "worldInfo[0].skyboxMat: expected the name of an existing material, found "
         "\"sky_beach\""},
        {"MusicUnknown", [&](Json& j) { world(j, 0)["inGameMusic"] = "music_beach"; },
         "worldInfo[0].inGameMusic: expected the name of an existing clip, found "
         "\"music_beach\""},

        // Coin packs
        {"CoinPacksNotAnArray", [](Json& j) { j["iapItems"] = Json::object(); },
         "iapItems: expected an array of coin packs, found an empty object"},
        {"CoinPackNotAnObject", [](Json& j) { j["iapItems"][0] = "coins"; },
         "iapItems[0]: expected an object, found \"coins\""},
        {"CoinPackUnknownField", [](Json& j) { j["iapItems"][0]["sku"] = "x"; },
         "iapItems[0].sku: unknown field"},
        {"CoinPackIdMissing", [](Json& j) { j["iapItems"][1].erase("id"); },
         "iapItems[1].id: missing (expected a non-empty string)"},
        {"CoinPackIdEmpty", [](Json& j) { j["iapItems"][1]["id"] = ""; },
         "iapItems[1].id: expected a non-empty string, found \"\""},
        {"CoinPackIdDuplicate", [](Json& j) { j["iapItems"][2]["id"] = j["iapItems"][0]["id"]; },
         "iapItems[2].id: expected an id no other coin pack has, found \"" +
             shippedJson()["iapItems"][0]["id"].get<std::string>() + "\" (also iapItems[0].id)"},
        {"CoinPackNoCoins", [](Json& j) { j["iapItems"][1]["coins"] = 0; },
         "iapItems[1].coins: expected an integer of at least 1, found 0"},
        {"CoinPackCoinsMissing", [](Json& j) { j["iapItems"][1].erase("coins"); },
         "iapItems[1].coins: missing (expected an integer of at least 1)"},
        {"CoinPackTitleNotAString", [](Json& j) { j["iapItems"][0]["title"] = 5; },
         "iapItems[0].title: expected a string, found 5"},
        {"CoinPackPriceAsNumber", [](Json& j) { j["iapItems"][3]["price"] = 0.99; },
         "iapItems[3].price: expected a string, found 0.99"},
        {"CoinPackPriceMissing", [](Json& j) { j["iapItems"][3].erase("price"); },
         "iapItems[3].price: missing (expected a string)"},

        // Price tables
        {"DailyRewardsMissing", [](Json& j) { j.erase("dailyRewardPrices"); },
         "dailyRewardPrices: missing (expected an array of 5 integers)"},
        {"FourDailyRewards", [](Json& j) { j["dailyRewardPrices"].erase(4); },
         "dailyRewardPrices: expected an array of 5 integers, found an array of 4 entries"},
        {"DailyRewardNegative", [](Json& j) { j["dailyRewardPrices"][2] = -100; },
         "dailyRewardPrices[2]: expected an integer of at least 0, found -100"},
        {"SixBoosterPrices", [](Json& j) { j["boostersPrices"].push_back(100); },
         "boostersPrices: expected an array of 5 integers, found an array of 6 entries"},
        {"BoosterPricesNotAnArray", [](Json& j) { j["boostersPrices"] = 250; },
         "boostersPrices: expected an array of 5 integers, found 250"},
        {"BoosterPriceNegative", [](Json& j) { j["boostersPrices"][4] = -1; },
         "boostersPrices[4]: expected an integer of at least 0, found -1"},
        {"BoosterPriceFraction", [](Json& j) { j["boostersPrices"][0] = 2.5; },
         "boostersPrices[0]: expected an integer of at least 0, found 2.5"},

        // Flags
        {"FlagsNotAnObject", [](Json& j) { j["flags"] = true; },
         "flags: expected an object, found true"},
        {"FlagUnknown", [](Json& j) { j["flags"]["useAdds"] = true; },
         "flags.useAdds: unknown field"},
        {"FlagNotABoolean", [](Json& j) { j["flags"]["useAds"] = 1; },
         "flags.useAds: expected a boolean, found 1"},
        {"SocialFlagNotABoolean", [](Json& j) { j["flags"]["enableSocial"] = "no"; },
         "flags.enableSocial: expected a boolean, found \"no\""},
        {"FreeFuelNotANumber", [](Json& j) { j["flags"]["freeFuelCount"] = true; },
         "flags.freeFuelCount: expected an integer of at least 0, found true"},
        {"FreeCoinsNegative", [](Json& j) { j["flags"]["freeCoinCount"] = -1; },
         "flags.freeCoinCount: expected an integer of at least 0, found -1"},

        // Links
        {"LinksNotAnObject", [](Json& j) { j["links"] = "https://x.example"; },
         "links: expected an object, found \"https://x.example\""},
        {"LinkUnknown", [](Json& j) { j["links"]["rateMe"] = "https://x.example"; },
         "links.rateMe: unknown field"},
        {"LinkNotAString", [](Json& j) { j["links"]["rateUs"] = 5; },
         "links.rateUs: expected an http:// or https:// link (or \"\" for none), found 5"},
        {"LinkOfAnotherScheme", [](Json& j) { j["links"]["moreGames"] = "file:///etc/passwd"; },
         "links.moreGames: expected an http:// or https:// link (or \"\" for none), found "
         "\"file:///etc/passwd\""},
        {"LinkWithASpace", [](Json& j) { j["links"]["privacyPolicy"] = "https://x.example/a b"; },
         "links.privacyPolicy: expected an http:// or https:// link (or \"\" for none), found "
         "\"https://x.example/a b\""},
        {"LinkWithoutAPlace", [](Json& j) { j["links"]["rateUs"] = "https://"; },
         "links.rateUs: expected an http:// or https:// link (or \"\" for none), found "
         "\"https://\""},

        // Race tuning
        {"RaceNotAnObject", [](Json& j) { j["race"] = Json::array(); },
         "race: expected an object, found an empty array"},
        {"RaceUnknownField", [](Json& j) { j["race"]["nitroDuration"] = 5; },
         "race.nitroDuration: unknown field"},
        {"EmptyCheckpointTimes", [](Json& j) { j["race"]["checkpointTimeList"] = Json::array(); },
         "race.checkpointTimeList: expected a non-empty array of numbers, found an empty array"},
        {"CheckpointTimesNotAnArray", [](Json& j) { j["race"]["checkpointTimeList"] = 120; },
         "race.checkpointTimeList: expected a non-empty array of numbers, found 120"},
        {"CheckpointTimeZero", [](Json& j) { j["race"]["checkpointTimeList"][3] = 0; },
         "race.checkpointTimeList[3]: expected a number greater than 0, found 0"},
        {"CheckpointTimeNotANumber", [](Json& j) { j["race"]["checkpointTimeList"][0] = "125"; },
         "race.checkpointTimeList[0]: expected a number greater than 0, found \"125\""},
        {"NitroDurationZero", [](Json& j) { j["race"]["nitroDur"] = 0; },
         "race.nitroDur: expected a number greater than 0, found 0"},
        {"InitTimeNegative", [](Json& j) { j["race"]["checkpointInitTime"] = -1; },
         "race.checkpointInitTime: expected a number of at least 0, found -1"},
        {"DecreaseTimeNegative", [](Json& j) { j["race"]["checkpointDecreaseTime"] = -0.5; },
         "race.checkpointDecreaseTime: expected a number of at least 0, found -0.5"},
        {"MinTimeNegative", [](Json& j) { j["race"]["checkpointMinTime"] = -12; },
         "race.checkpointMinTime: expected a number of at least 0, found -12"},
        {"ProtectionTimeNegative", [](Json& j) { j["race"]["collisionProtectionTime"] = -1; },
         "race.collisionProtectionTime: expected a number of at least 0, found -1"},
        {"CoinsExponentNegative", [](Json& j) { j["race"]["coinsExponent"] = -1.5; },
         "race.coinsExponent: expected a number of at least 0, found -1.5"},
        {"CoinsBaseNegative", [](Json& j) { j["race"]["coinsBase"] = -1; },
         "race.coinsBase: expected a number of at least 0, found -1"},
        {"CoinsStepAsString", [](Json& j) { j["race"]["coinsStep"] = "1"; },
         "race.coinsStep: expected a number of at least 0, found \"1\""},
        {"RaceNumberBeyondFloat", [](Json& j) { j["race"]["coinsBase"] = 1e39; },
         "race.coinsBase: expected a number of at most 3.4e+38, found 1e+39"},

        // The spawn list
        {"SpawnNotAnObject", [](Json& j) { j["spawn"] = 5; }, "spawn: expected an object, found 5"},
        {"SpawnUnknownField", [](Json& j) { j["spawn"]["objects"] = Json::array(); },
         "spawn.objects: unknown field"},
        {"CheckpointDistanceTooShort", [](Json& j) { j["spawn"]["checkpointDistance"] = 150; },
         "spawn.checkpointDistance: expected an integer of at least 200, found 150"},
        {"SpawnListNotAnArray", [](Json& j) { j["spawn"]["objectsToSpawn"] = "traffic"; },
         "spawn.objectsToSpawn: expected an array of spawn entries, found \"traffic\""},
        {"SpawnTypeUnknown", [](Json& j) { j["spawn"]["objectsToSpawn"][1]["type"] = "Coin"; },
         "spawn.objectsToSpawn[1].type: expected a spawnable type (a bonus, \"Checkpoint\" or "
         "\"TrafficVehicle\"), found \"Coin\""},
        {"SpawnTypeNotPlaceable",
         [](Json& j) { j["spawn"]["objectsToSpawn"][1]["type"] = "Explosion"; },
         "spawn.objectsToSpawn[1].type: expected a spawnable type (a bonus, \"Checkpoint\" or "
         "\"TrafficVehicle\"), found \"Explosion\""},
        {"SpawnTypeMissing", [](Json& j) { j["spawn"]["objectsToSpawn"][1].erase("type"); },
         "spawn.objectsToSpawn[1].type: missing (expected a spawnable type (a bonus, "
         "\"Checkpoint\" or "
         "\"TrafficVehicle\"))"},
        {"TrafficSpacingMissing", [](Json& j) { j["spawn"]["objectsToSpawn"][5].erase("spacing"); },
         "spawn.objectsToSpawn[5].spacing: missing (expected an array of four distances above "
         "0)"},
        {"TrafficSpacingOfThree",
         [](Json& j) {
             // One distance is missing. Position 5 is the traffic entry of the shipped list, the
             // type that cannot do without spacing.
             j["spawn"]["objectsToSpawn"][5]["spacing"] = Json::array({1, 2, 3});
         },
         "spawn.objectsToSpawn[5].spacing: expected an array of four distances above 0, found an "
         "array of 3 entries"},
        {"TrafficSpacingZero", [](Json& j) { j["spawn"]["objectsToSpawn"][5]["spacing"][2] = 0; },
         "spawn.objectsToSpawn[5].spacing[2]: expected a number greater than 0, found 0"},
        {"PriorityNegative", [](Json& j) { j["spawn"]["objectsToSpawn"][2]["priority"] = -1; },
         "spawn.objectsToSpawn[2].priority: expected an integer of at least 0, found -1"},
        {"NoTrafficEntry", [](Json& j) { j["spawn"]["objectsToSpawn"].erase(5); },
         "spawn.objectsToSpawn: expected exactly one \"TrafficVehicle\" entry, found 0"},
        {"TwoTrafficEntries",
         [](Json& j) {
             // A copy of the traffic entry brings their number to two. The row before removes it
             // and leaves none; exactly one is accepted.
             Json& list = j["spawn"]["objectsToSpawn"];
             list.push_back(list[5]);
         },
         "spawn.objectsToSpawn: expected exactly one \"TrafficVehicle\" entry, found 2"},
        {"TwoCheckpointEntries",
         [](Json& j) {
             // Position 0 holds the checkpoint entry. Unlike traffic it may be absent, so the
             // message says "at most" and not "exactly".
             Json& list = j["spawn"]["objectsToSpawn"];
             list.push_back(list[0]);
         },
         "spawn.objectsToSpawn: expected at most one \"Checkpoint\" entry, found 2"},
    };
}

class GameSetupRule : public testing::TestWithParam<RuleCase> {};

// Breaks a copy of the shipped asset, loads it over the sentinel and expects a failure. The
// expected text is the test's file name followed by the row's message, and the destination must
// look as it did before the load.
TEST_P(GameSetupRule, IsReportedWithItsPathAndTheLoadChangesNothing) {
    Json j = shippedJson();
    GetParam().mutate(j);
    const FakeCatalogue c = catalogue();
    GameSetup out = sentinel();
    const auto result = load(j, out, &c);
    EXPECT_FALSE(result.ok);
    // The whole list is compared and not just its first entry, so a single fault that also caused
    // a second, follow-up message would fail the test.
    EXPECT_EQ(result.errors, std::vector<std::string>{kFile + ": " + GetParam().error});
    expectUntouched(out);
}

INSTANTIATE_TEST_SUITE_P(GameSetupEachRule, GameSetupRule, testing::ValuesIn(ruleCases()),
                         [](const testing::TestParamInfo<RuleCase>& info) {
                             return info.param.name;
                         });

TEST(GameSetupRuleTable, TheUnbrokenAssetPassesSoEachCaseTestsOnlyItsMutation) {
    const FakeCatalogue c = catalogue();
    GameSetup out;
    // If the shipped asset had an error of its own, the rule cases would report it next to theirs
    // and fail together. This test then points at the cause.
    const auto result = load(shippedJson(), out, &c);
    EXPECT_TRUE(result.ok) << result.message();
}

// ---------------------------------------------------------------------------------------------
// Reporting

TEST(GameSetupReport, AllErrorsAreCollectedInOneLoad) {
    Json j = shippedJson();
    // Four faults in three sections. None of them may keep another from being found.
    j["GameCars"][2]["cost"] = -1;
    j["worldInfo"][1]["laneCount"] = 1;
    j["worldInfo"][3]["laneCont"] = 4;
    j["race"]["nitroDur"] = 0;
    const FakeCatalogue c = catalogue();
    GameSetup out = sentinel();
    const auto result = load(j, out, &c);
    EXPECT_FALSE(result.ok);
    // The expected order is the cars, then the worlds by index, then the race. The entries are
    // compared as a list, so the order is part of the test.
    const std::vector<std::string> expected = {
        kFile + ": GameCars[2].cost: expected an integer of at least 0, found -1",
        kFile + ": worldInfo[1].laneCount: expected an integer of at least 2, found 1",
        kFile + ": worldInfo[3].laneCont: unknown field",
        kFile + ": race.nitroDur: expected a number greater than 0, found 0",
    };
    EXPECT_EQ(result.errors, expected);
    // The errors are joined by line breaks, with none after the last.
    EXPECT_EQ(result.message(),
              expected[0] + "\n" + expected[1] + "\n" + expected[2] + "\n" + expected[3]);
    expectUntouched(out);
}

TEST(GameSetupReport, ARepeatedFieldIsReportedWithItsPath) {
    // The text is changed directly, because a parsed object holds a field name only once and could
    // not carry the repetition.
    std::string text = readFile(kShippedPath);
    // Has to match the spacing of the asset file, comma included. If the file is laid out in
    // another way, the search finds nothing and the assertion below says so.
    const std::string once = "\"laneCount\": 3,";
    const size_t at = text.find(once);
    ASSERT_NE(at, std::string::npos);
    // The file then has the field twice with the same value, so the repetition itself is the fault
    // and not a contradiction between two values.
    text.insert(at, once + " ");
    // worldInfo[1] is the shipped three-lane world.
    ASSERT_EQ(shippedJson()["worldInfo"][1]["laneCount"], 3);
    const FakeCatalogue c = catalogue();
    GameSetup out = sentinel();
    const auto result = GameSetup::LoadFromText(text, kFile, &c, out);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message(), kFile + ": worldInfo[1].laneCount: duplicate field");
    expectUntouched(out);
}

// One broken text with the beginning of its message and a piece of the reason. The two are checked
// separately, so the wording between them can come from the JSON library without being fixed here.
struct SyntaxCase {
    std::string name;
    std::string text;
    std::string prefix;  // the message up to and including the position
    std::string reason;  // a piece of what the parser said
};

class GameSetupSyntax : public testing::TestWithParam<SyntaxCase> {};

TEST_P(GameSetupSyntax, IsReportedWithItsPosition) {
    const SyntaxCase& c = GetParam();
    GameSetup out = sentinel();
    // No catalogue is needed, as the text fails before a name could be looked up.
    const auto result = GameSetup::LoadFromText(c.text, kFile, nullptr, out);
    EXPECT_FALSE(result.ok);
    // Asserted, because the next lines read the first error. It also shows that a text which
    // cannot be parsed gives one message and no list of missing fields.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].rfind(kFile + ": invalid JSON" + c.prefix, 0), 0u)
        << result.errors[0];
    EXPECT_NE(result.errors[0].find(c.reason), std::string::npos) << result.errors[0];
    // The JSON library begins its messages with a tag that contains this word. It says nothing to
    // someone who edits the asset, so it must not appear in the report.
    EXPECT_EQ(result.errors[0].find("json.exception"), std::string::npos) << result.errors[0];
    expectUntouched(out);
}

INSTANTIATE_TEST_SUITE_P(
    GameSetupCases, GameSetupSyntax,
    testing::Values(
        // The '1' is byte 49: 2 bytes of line 1, 34 of line 2, then 13 into line 3.
        SyntaxCase{"MissingColon", "{\n  \"format\": \"rushline-gamesetup\",\n  \"version\" 1\n}",
                   " at line 3, column 13 (byte 49): ", "expected ':'"},
        SyntaxCase{"TrailingComma", "{\"version\": 1,}",
                   " at line 1, column 15 (byte 15): ", "expected string literal"},
        SyntaxCase{"Truncated", "{\n  \"GameCars\": [\n", " at line 3, column 1", "end of input"},
        SyntaxCase{"Empty", "", " at line 1, column 1", "end of input"},
        SyntaxCase{"NumberTooLarge", "{\"version\": 1e400}", ": ", "1e400"}),
    [](const testing::TestParamInfo<SyntaxCase>& info) { return info.param.name; });

class GameSetupFile : public testing::Test {
  protected:
    // Runs after each test, also after one that wrote no file and has an empty path. This overload
    // of remove() puts a failure into ec and does not throw, so a file that was never made does no
    // harm.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    // The file is named after the running test, so the tests of this suite do not overwrite each
    // other's files. Only one file is remembered, so a test should call this once.
    std::string write(const std::string& text) {
        path_ = testing::TempDir() + "GameSetupTest_" +
                testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
        // The stream is a temporary object and is closed at the end of this statement, so the file
        // is complete before the test loads it.
        std::ofstream(path_, std::ios::binary) << text;
        return path_;
    }
    // Kept for TearDown(); empty until write() is called.
    std::string path_;
};

TEST_F(GameSetupFile, AMissingFileIsOneErrorNamingIt) {
    // The folder in the path does not exist either, so a leftover file cannot get in the way. The
    // end of the expected message is the system's own text for this error.
    const std::string path = testing::TempDir() + "GameSetupTest_no_such_folder/gamesetup.json";
    GameSetup out = sentinel();
    const auto result = GameSetup::LoadFromFile(path, nullptr, out);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errors,
              std::vector<std::string>{path + ": cannot be read: No such file or directory"});
    expectUntouched(out);
}

TEST_F(GameSetupFile, AFolderCannotBeRead) {
    GameSetup out = sentinel();
    // A folder does exist, so it is not reported like a missing file but gets a message that says
    // what is wrong with it.
    const auto result = GameSetup::LoadFromFile(RL_ASSET_DIR, nullptr, out);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message(), std::string(RL_ASSET_DIR) + ": cannot be read: it is a folder");
    expectUntouched(out);
}

TEST_F(GameSetupFile, ErrorsInAFileNameThatFile) {
    Json j = shippedJson();
    j["worldInfo"][0]["laneCount"] = 1;
    const std::string path = write(j.dump(2));
    const FakeCatalogue c = catalogue();
    GameSetup out = sentinel();
    const auto result = GameSetup::LoadFromFile(path, &c, out);
    EXPECT_FALSE(result.ok);
    // The message starts with the path that was passed in, so the reader knows which file to open.
    // The rest is the same as for a load from text.
    EXPECT_EQ(result.message(),
              path + ": worldInfo[0].laneCount: expected an integer of at least 2, found 1");
    expectUntouched(out);
}

TEST_F(GameSetupFile, AGoodFileIsLoadedWhole) {
    Json j = shippedJson();
    j["worldInfo"][0]["worldName"] = "Renamed";
    // Written without indentation or line breaks, to show that the layout of the file makes no
    // difference.
    const std::string path = write(j.dump());
    const FakeCatalogue c = catalogue();
    GameSetup out = sentinel();
    const auto result = GameSetup::LoadFromFile(path, &c, out);
    ASSERT_TRUE(result.ok) << result.message();
    EXPECT_EQ(out.GameCars.size(), j["GameCars"].size());
    EXPECT_EQ(out.worldInfo[0].worldName, "Renamed");
}

// ---------------------------------------------------------------------------------------------
// Editing the asset

GameSetup::WorldInfo namedWorld(const std::string& name) {
    // The other fields keep their defaults, since these tests tell the worlds apart by name only.
    GameSetup::WorldInfo w;
    w.worldName = name;
    return w;
}

// Reduces the list to names, so the number and the order of the worlds can be compared in one
// step.
std::vector<std::string> worldNames(const GameSetup& s) {
    std::vector<std::string> names;
    for (const auto& w : s.worldInfo)
        names.push_back(w.worldName);
    return names;
}

TEST(GameSetupWorlds, ReadingTheCountOfAnEmptyAssetAddsOneDefaultWorldAndShopSlots) {
    GameSetup s;
    // More than a getter: on an empty setup the call first adds a world and five blank coin packs
    // and then counts. Code that wants to look without changing anything has to read worldInfo.
    EXPECT_EQ(s.WorldCount(), 1);
    ASSERT_EQ(s.worldInfo.size(), 1u);
    const auto& w = s.worldInfo[0];
    // The space at the end belongs to the default name.
    EXPECT_EQ(w.worldName, "New World ");
    EXPECT_EQ(w.laneCount, 5);
    EXPECT_EQ(w.trafficDirection, TrafficDirection::AskUser);
    EXPECT_EQ(w.xpNeededToUnlock, 5);
    EXPECT_EQ(w.coinsNeededToUnlock, 1000);
    expectDefaultTrack(w.trackInfo);
    ASSERT_EQ(s.iapItems.size(), 5u);
    for (const auto& item : s.iapItems) {
        EXPECT_EQ(item.id, "");
        EXPECT_EQ(item.coins, 0);
    }
    // The second call finds a world and adds nothing, neither a world nor more coin packs.
    EXPECT_EQ(s.WorldCount(), 1);
    EXPECT_EQ(s.iapItems.size(), 5u);
}

TEST(GameSetupWorlds, ReadingTheCountKeepsWhatIsThere) {
    GameSetup withWorlds;
    withWorlds.worldInfo = {namedWorld("A"), namedWorld("B")};
    EXPECT_EQ(withWorlds.WorldCount(), 2);
    EXPECT_EQ(worldNames(withWorlds), (std::vector<std::string>{"A", "B"}));
    // Where worlds exist, an empty list of coin packs is left empty. The five blank ones come
    // together with the first world.
    EXPECT_TRUE(withWorlds.iapItems.empty());

    GameSetup withPacks;
    // The other way round: no worlds, but two coin packs. The missing world is added, and the
    // packs are neither filled up to five nor replaced.
    withPacks.iapItems.resize(2);
    withPacks.iapItems[0].id = "pack";
    EXPECT_EQ(withPacks.WorldCount(), 1);
    ASSERT_EQ(withPacks.iapItems.size(), 2u);
    EXPECT_EQ(withPacks.iapItems[0].id, "pack");
}

TEST(GameSetupWorlds, SetWorldCountOnlyGrowsAndNotPastTheLimit) {
    GameSetup s;
    s.worldInfo = {namedWorld("First")};
    // A count above the limit is ignored as a whole and not cut down to the limit, so the single
    // world stays alone.
    s.SetWorldCount(game::MAX_WORLDS + 1);
    EXPECT_EQ(worldNames(s), std::vector<std::string>{"First"});
    s.SetWorldCount(3);
    // The existing world stays in front, and the new ones follow with the default name and the
    // default track.
    EXPECT_EQ(worldNames(s), (std::vector<std::string>{"First", "New World ", "New World "}));
    expectDefaultTrack(s.worldInfo[2].trackInfo);
    // A smaller count removes nothing, and a negative one is ignored in the same way. Worlds are
    // taken away with RemoveAtIndex().
    s.SetWorldCount(2);
    EXPECT_EQ(s.worldInfo.size(), 3u);
    s.SetWorldCount(-1);
    EXPECT_EQ(s.worldInfo.size(), 3u);
    // The limit itself can still be reached, and growing this far leaves the first world in its
    // place.
    s.SetWorldCount(game::MAX_WORLDS);
    EXPECT_EQ(s.worldInfo.size(), static_cast<size_t>(game::MAX_WORLDS));
    EXPECT_EQ(s.worldInfo[0].worldName, "First");
}

TEST(GameSetupWorlds, RemoveAtIndexDropsThatWorldAndIgnoresOthers) {
    GameSetup s;
    s.worldInfo = {namedWorld("A"), namedWorld("B"), namedWorld("C")};
    s.RemoveAtIndex(1);
    EXPECT_EQ(worldNames(s), (std::vector<std::string>{"A", "C"}));
    s.RemoveAtIndex(-1);
    // Two worlds are left after the first removal, so index 2 is one past the end and is ignored
    // like -1.
    s.RemoveAtIndex(2);
    EXPECT_EQ(worldNames(s), (std::vector<std::string>{"A", "C"}));
    s.RemoveAtIndex(1);
    EXPECT_EQ(worldNames(s), std::vector<std::string>{"A"});
}

TEST(GameSetupWorlds, DefaultTrackAndLaneValues) {
    // Whatever was there before is replaced, not added to.
    GameSetup::TrackData track;
    // Filled with three ambients and two stages, more than the default track has, so a leftover
    // would show in the sizes.
    track.worldBlockID = TrackID::WORLD_CHUNK_3;
    track.trackDataList.resize(3);
    track.trackDataList[0].trackStartID = TrackID::WORLD_CHUNK_2;
    track.trackDataList[0].startBlock = "Block_City_Start";
    track.trackDataList[0].blocks = {"Block_City_Straight40"};
    track.stageConfiguration.resize(2);
    track.stageConfiguration[0].ambientIdList = {TrackID::WORLD_CHUNK_2};
    GameSetup::FillDefaultValues(track);
    expectDefaultTrack(track);

    GameSetup::WorldInfo w;
    // Both values differ from the ones SetLaneCount() sets. It takes no number and puts the world
    // back to five lanes and to "AskUser".
    w.laneCount = 3;
    w.trafficDirection = TrafficDirection::OneWay;
    w.SetLaneCount();
    EXPECT_EQ(w.LaneCount(), 5);
    EXPECT_EQ(w.trafficDirection, TrafficDirection::AskUser);
}

TEST(GameSetupWorlds, AtMostThreeLanesCanBeBlocked) {
    GameSetup::WorldInfo w;
    for (int lane : {0, 1, 2})
        EXPECT_TRUE(w.SetLaneBlockValues(true, lane)) << lane;
    // Lanes 0, 1 and 2 have used up the limit of three. The refusal is reported by the return
    // value, and the flag of lane 4 stays clear.
    EXPECT_FALSE(w.SetLaneBlockValues(true, 4));
    EXPECT_FALSE(w.isLaneBlocked(4));
    // A lane already blocked is not counted against itself.
    EXPECT_TRUE(w.SetLaneBlockValues(true, 2));
    // Freeing lane 1 makes room again, so the call for lane 4 that was refused before succeeds.
    EXPECT_TRUE(w.SetLaneBlockValues(false, 1));
    EXPECT_FALSE(w.isLaneBlocked(1));
    EXPECT_TRUE(w.SetLaneBlockValues(true, 4));
    EXPECT_EQ(w.lanesToBlock, (std::array<bool, 5>{true, false, true, false, true}));
    // Clearing a lane that is not blocked is accepted too.
    EXPECT_TRUE(w.SetLaneBlockValues(false, 3));
}

TEST(GameSetupWorlds, LanesOutsideTheFiveFlagsAreNeitherSetNorBlocked) {
    GameSetup::WorldInfo w;
    w.lanesToBlock = {true, false, false, false, true};
    // One below, one above and well above the five flags. A world may have up to ten lanes, so
    // numbers from 5 on can occur; they have no flag, cannot be set and count as open.
    for (int lane : {-1, 5, 10}) {
        EXPECT_FALSE(w.SetLaneBlockValues(true, lane)) << lane;
        EXPECT_FALSE(w.SetLaneBlockValues(false, lane)) << lane;
        EXPECT_FALSE(w.isLaneBlocked(lane)) << lane;
    }
    // The refused calls have left the flags as they were, including the two at the ends.
    EXPECT_EQ(w.lanesToBlock, (std::array<bool, 5>{true, false, false, false, true}));
    EXPECT_TRUE(w.isLaneBlocked(0));
    EXPECT_TRUE(w.isLaneBlocked(4));
    EXPECT_FALSE(w.isLaneBlocked(1));
}

TEST(GameSetupInstance, HoldsWhatWasSetUntilTheNextSet) {
    // A copy of what was there, put back at the end, because the instance is shared and other
    // tests in the same program could see the change.
    const GameSetup previous = GameSetup::Instance();
    GameSetup setup;
    GameSetup::CarData car;
    car._name = "Held";
    setup.GameCars.push_back(car);
    GameSetup::SetInstance(setup);
    GameSetup& a = GameSetup::Instance();
    // Repeated calls give the same object and not a copy, so a change made through the reference
    // stays.
    EXPECT_EQ(&a, &GameSetup::Instance());
    ASSERT_EQ(a.GameCars.size(), 1u);
    EXPECT_EQ(a.GameCars[0]._name, "Held");
    GameSetup::SetInstance(GameSetup{});
    EXPECT_TRUE(GameSetup::Instance().GameCars.empty());
    // SetInstance() assigns into the existing object and does not move it. A reference taken
    // earlier stays valid and sees the new contents, which is why the cars are gone from it now.
    EXPECT_EQ(&a, &GameSetup::Instance());
    GameSetup::SetInstance(previous);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Links for the browser

struct WebLinkCase {
    // Used as the test's name, so it has to be unique and may not contain spaces or signs.
    const char* name;
    std::string url;
    bool web;
};

class GameSetupWebLink : public testing::TestWithParam<WebLinkCase> {};

TEST_P(GameSetupWebLink, OnlyHttpAndHttpsPagesCount) {
    // The link is printed when the check fails, since the name of the case does not show it.
    EXPECT_EQ(GameSetup::IsWebLink(GetParam().url), GetParam().web) << GetParam().url;
}

// A scheme in capitals counts as well. A scheme with nothing behind it does not, nor does a link
// that contains a space, a tab or a line break, even when it starts correctly.
INSTANTIATE_TEST_SUITE_P(
    GameSetupEachLink, GameSetupWebLink,
    testing::Values(WebLinkCase{"Https", "https://rushline.example/privacy", true},
                    WebLinkCase{"Http", "http://rushline.example", true},
                    WebLinkCase{"SchemeInCapitals", "HTTPS://rushline.example", true},
                    WebLinkCase{"Empty", "", false}, WebLinkCase{"SchemeOnly", "http://", false},
                    WebLinkCase{"NoScheme", "rushline.example", false},
                    WebLinkCase{"File", "file:///etc/passwd", false},
                    WebLinkCase{"Script", "javascript:alert(1)", false},
                    WebLinkCase{"Mail", "mailto:team@rushline.example", false},
                    WebLinkCase{"Space", "https://rushline.example/a b", false},
                    WebLinkCase{"NewLine", "https://rushline.example/\nrm", false},
                    WebLinkCase{"Tab", "https://rushline.example/\t", false}),
    [](const testing::TestParamInfo<WebLinkCase>& info) { return std::string(info.param.name); });
