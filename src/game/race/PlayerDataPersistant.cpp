/*
 * Keeps coins, rank, experience, car records and world locks in memory and mirrors them in the
 * preference store under text keys. Load() fills the memory, falling back on defaults and the
 * GameSetup asset where a key is absent; later changes are made in memory and then written. Save()
 * writes the single values and flushes, whereas SaveCars() writes cars and worlds without
 * flushing, so a Save() has to follow it. The purchase methods check first, take the coins, apply
 * and store what was bought, and tell the listeners last.
 */
#include "game/race/PlayerDataPersistant.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/base/GameSetup.h"
#include "game/base/SafeMath.h"
#include "game/base/links/RacePages.h"
#include "game/race/RankPrizes.h"

namespace game {

namespace {

// These names are the save format: under a changed name Load() would not find the old value and
// would use its default.
constexpr const char* kBackwashKey = "BK_ACTIVE_BACKWASH";
constexpr const char* kRankKey = "R_RANK";
constexpr const char* kXPKey = "P_XP";
constexpr const char* kCoinsKey = "_COINS_";
constexpr int kStartingCoins = 10000;
constexpr int kUpgradeCount = 4;
// Suffixes after the car name, by upgrade index. The nitro one has no separator: saved
// profiles spell it that way.
constexpr std::array<const char*, kUpgradeCount> kUpgradeSuffixes = {
    "_P_ACC", "_MAX_SPEED", "_P_RESISTANCE", "NITRO_SPEED"};

// A static inside a function is built at its first use, so the slot is ready even if another
// static's initialiser asks for the profile.
std::unique_ptr<PlayerDataPersistant>& instanceSlot() {
    static std::unique_ptr<PlayerDataPersistant> slot;
    return slot;
}

// Without a running engine (tools, some tests) the profile lives in memory only.
engine::PreferenceStore* store() {
    engine::Engine* e = engine::Engine::current();
    return e ? &e->prefs() : nullptr;
}

int readInt(const std::string& key, int defaultValue) {
    engine::PreferenceStore* s = store();
    return s ? s->getInt(key, defaultValue) : defaultValue;
}

void writeInt(const std::string& key, int value) {
    // carKey() and ownedKey() give an empty key for an invalid car; such a value is dropped here.
    if (key.empty()) return;
    if (engine::PreferenceStore* s = store()) s->setInt(key, value);
}

void flush() {
    if (engine::PreferenceStore* s = store()) s->save();
}

int clampLevel(int level) {
    return std::clamp(level, 0, MAX_UPGRADE_LEVEL);
}

// A CarId can be cast from any int, so it is tested before it becomes part of a key.
bool validCar(CarId car) {
    const int n = static_cast<int>(car);
    return n >= 0 && n < kCarIdCount;
}

// Gives a pointer so that one level can be read and changed by index. The order must match
// kUpgradeSuffixes and GetStatAmountByIndex(), or levels would be stored under each other's keys.
// It is null outside 0 to 3, so callers test the index first.
int* levelField(PlayerData& record, int upgradeIndex) {
    switch (upgradeIndex) {
        case 0:
            return &record.acceleration;
        case 1:
            return &record.maxSpeed;
        case 2:
            return &record.resistance;
        case 3:
            return &record.nitroSpeed;
        default:
            return nullptr;
    }
}

// What a car starts with: the asset's levels and price, or plain defaults for a car the asset
// does not list.
PlayerData startingRecord(CarId car) {
    const auto& cars = GameSetup::Instance().GameCars;
    const int n = static_cast<int>(car);
    PlayerGData levels;
    int cost = 0;
    if (n >= 0 && n < static_cast<int>(cars.size())) {
        levels = cars[n].playerGData;
        cost = cars[n].cost;
    }
    return PlayerData(car, clampLevel(levels.maxAcceleration), clampLevel(levels.maxMaxSpeed),
                      clampLevel(levels.maxResistance), clampLevel(levels.maxNitroSpeed), false,
                      cost);
}

void refreshCoinLabels() {
    engine::RoleRef<RacePages> pages;
    // With no page role present the refresh is skipped, so coins can change while no page is up.
    if (RacePages* p = pages.get()) p->UpdateCoinsCount();
}

}  // namespace

std::string_view toString(PurchaseKind kind) {
    switch (kind) {
        case PurchaseKind::Upgrade:
            return "upgrade";
        case PurchaseKind::Car:
            return "car";
        case PurchaseKind::World:
            return "world";
        case PurchaseKind::Booster:
            return "booster";
    }
    return "unknown";
}

PlayerDataPersistant& PlayerDataPersistant::Instance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<PlayerDataPersistant>();
    return *slot;
}

void PlayerDataPersistant::ResetInstance() {
    // References obtained earlier from Instance() end with the old object. Values already in the
    // store are untouched.
    instanceSlot() = std::make_unique<PlayerDataPersistant>();
}

std::string PlayerDataPersistant::carKey(CarId car, int upgradeIndex) {
    if (!validCar(car) || upgradeIndex < 0 || upgradeIndex >= kUpgradeCount) return {};
    return carIdName(car) + kUpgradeSuffixes[upgradeIndex];
}

std::string PlayerDataPersistant::ownedKey(CarId car) {
    if (!validCar(car)) return {};
    return carIdName(car) + "P_OWNEDD";
}

std::string PlayerDataPersistant::worldLockKey(int world) {
    // Worlds are numbered from 0, so the third one has the key "LOT2_LOCKED".
    return "LOT" + std::to_string(world) + "_LOCKED";
}

// On a repeated call the car records already held stay, while coins and world locks are read anew.
void PlayerDataPersistant::Load() {
    altBackwashActive = readInt(kBackwashKey, 0) == 1;
    // The lower bound is itself capped at kMaxRank, because std::clamp needs its low bound not to
    // exceed the high one.
    playerRank =
        std::clamp(readInt(kRankKey, playerRank), std::min(startPlayerLevel, kMaxRank), kMaxRank);
    playerXP = std::max(0, readInt(kXPKey, playerXP));

    GameSetup& setup = GameSetup::Instance();
    const int carCount = std::min(static_cast<int>(setup.GameCars.size()), MAX_CARS);
    for (int n = 0; n < carCount; ++n) {
        const CarId id = static_cast<CarId>(n);
        const PlayerGData& start = setup.GameCars[n].playerGData;
        const int acc = clampLevel(readInt(carKey(id, 0), start.maxAcceleration));
        const int speed = clampLevel(readInt(carKey(id, 1), start.maxMaxSpeed));
        const int resistance = clampLevel(readInt(carKey(id, 2), start.maxResistance));
        const int nitro = clampLevel(readInt(carKey(id, 3), start.maxNitroSpeed));
        // Exactly 1 means owned; a missing key or any other number reads as not owned.
        const bool owned = readInt(ownedKey(id), 0) == 1;
        // A record already held wins: it may carry upgrades not yet written.
        playerDataList.try_emplace(id, id, acc, speed, resistance, nitro, owned,
                                   setup.GameCars[n].cost);
    }

    const int worldCount = setup.WorldCount();
    // A negative count would turn into a huge size_t, so it is raised to 0 first.
    worldLockStatus.assign(static_cast<size_t>(std::max(0, worldCount)), false);
    for (int i = 0; i < worldCount; ++i) {
        bool priced = false;
        // The world count may exceed the entries in `worldInfo`; a world without an entry has no
        // price and starts open.
        if (i < static_cast<int>(setup.worldInfo.size())) {
            const GameSetup::WorldInfo& w = setup.worldInfo[i];
            priced = w.coinsNeededToUnlock > 0 || w.xpNeededToUnlock > 0;
        }
        // The price decides only while no lock is stored: a world costing 500 coins starts locked,
        // and once 0 is stored it stays open.
        worldLockStatus[i] = readInt(worldLockKey(i), priced ? 1 : 0) != 0;
    }

    // Not through SetCoins: the profile is written once, below.
    _coins = std::max(0, readInt(kCoinsKey, kStartingCoins));
    refreshCoinLabels();

    // Derived from the rank, so it comes after the rank has been read.
    SetNextLevelExperienceThreshold();
    // Writes the corrected values back, so an out-of-range rank or a negative coin count does not
    // stay in the store.
    Save();
}

void PlayerDataPersistant::Save() {
    writeInt(kBackwashKey, altBackwashActive ? 1 : 0);
    writeInt(kCoinsKey, _coins);
    writeInt(kRankKey, playerRank);
    writeInt(kXPKey, playerXP);
    flush();
}

void PlayerDataPersistant::SaveCars() {
    for (const auto& [id, record] : playerDataList) {
        // The first car is free and counts as owned; only its upgrades are stored, one by one.
        if (!validCar(id) || id == CarId::Car_1) continue;
        writeInt(carKey(id, 0), record.acceleration);
        writeInt(carKey(id, 1), record.maxSpeed);
        writeInt(carKey(id, 2), record.resistance);
        writeInt(carKey(id, 3), record.nitroSpeed);
        writeInt(ownedKey(id), record.owned ? 1 : 0);
    }
    // While the list is empty nothing is written, and stored locks keep their values.
    for (size_t i = 0; i < worldLockStatus.size(); ++i)
        writeInt(worldLockKey(static_cast<int>(i)), worldLockStatus[i] ? 1 : 0);
}

// Gives a reference to the held record, so changes through it are changes to the profile. Adding
// other cars does not invalidate it.
PlayerData& PlayerDataPersistant::GetPlayerData(CarId carId) {
    auto it = playerDataList.find(carId);
    if (it != playerDataList.end()) return it->second;
    // Only reached when the profile was not loaded or the asset lost a car; the record made
    // here is found next time, so this is reported once per car.
    engine::Log::error("[PlayerDataPersistant] no record for car ", static_cast<int>(carId),
                       "; using its starting values");
    return playerDataList.emplace(carId, startingRecord(carId)).first->second;
}

// Lifts each level to at least 1: a 0 becomes 1, a 3 stays 3. Only memory changes; storing is left
// to the caller.
void PlayerDataPersistant::InitPlayerData(CarId carId) {
    PlayerData& record = GetPlayerData(carId);
    for (int i = 0; i < kUpgradeCount; ++i) {
        int* level = levelField(record, i);
        *level = std::max(*level, 1);
    }
}

// Overwrites all four levels, even with lower ones, so a caller that wants to keep the higher ones
// merges them first, as the profile's BuyCar() does.
void PlayerDataPersistant::UpdateValues(const PlayerGData& gameData, int garageCarIndex) {
    const int carCount =
        std::min(static_cast<int>(GameSetup::Instance().GameCars.size()), MAX_CARS);
    if (garageCarIndex < 0 || garageCarIndex >= carCount) {
        engine::Log::error("[PlayerDataPersistant] no garage car ", garageCarIndex);
        return;
    }
    PlayerData& record = GetPlayerData(static_cast<CarId>(garageCarIndex));
    record.acceleration = clampLevel(gameData.maxAcceleration);
    record.maxSpeed = clampLevel(gameData.maxMaxSpeed);
    record.resistance = clampLevel(gameData.maxResistance);
    record.nitroSpeed = clampLevel(gameData.maxNitroSpeed);
    // Marks the record owned and saves cars and coins, so the levels must be set before this and
    // any payment already taken.
    record.BuyCar();
}

int PlayerDataPersistant::GetCarUpgradeValue(CarId carID, int upgradeID) const {
    if (upgradeID < 0 || upgradeID >= kUpgradeCount) return 0;
    auto it = playerDataList.find(carID);
    // A car without a record is answered from its starting values, and none is added, unlike in
    // GetPlayerData().
    const PlayerData record = it != playerDataList.end() ? it->second : startingRecord(carID);
    return record.GetStatAmountByIndex(upgradeID);
}

void PlayerDataPersistant::SetCarUpgradeValue(CarId cID, int upgradeID, int val) {
    if (upgradeID >= 0 && upgradeID < kUpgradeCount) {
        const int level = clampLevel(val);
        *levelField(GetPlayerData(cID), upgradeID) = level;
        // Writes the single key at once. For Car_1 this matters most, since SaveCars() passes it
        // over.
        writeInt(carKey(cID, upgradeID), level);
    }
    flush();
}

// The start level has its own threshold, the next one the base, and each later one adds the delta.
// With start level 1, base 500 and delta 200, level 2 needs 500 and level 4 needs 500 + 2 * 200 =
// 900.
int PlayerDataPersistant::GetExperienceThresholdByLevel(int currLevel) const {
    if (currLevel == startPlayerLevel) return firstXPThreshold;
    // 64 bits hold the step count; the product may not, so it is checked.
    const int64_t steps = static_cast<int64_t>(currLevel) - startPlayerLevel - 1;
    int64_t extra = 0;
    // Equal signs mean the true product is positive, so it is held at the upper limit, otherwise
    // at the lower one.
    if (__builtin_mul_overflow(steps, static_cast<int64_t>(deltaXPThreshold), &extra))
        return (steps < 0) == (deltaXPThreshold < 0) ? INT_MAX : INT_MIN;
    int64_t total = 0;
    // A sum overflows only when both terms have the same sign, so the sign of `extra` tells which
    // limit was passed.
    if (__builtin_add_overflow(extra, static_cast<int64_t>(baseXPThreshold), &total))
        return extra > 0 ? INT_MAX : INT_MIN;
    return saturate(total);
}

// The threshold is held, not worked out on demand, so this must run after each change of rank.
void PlayerDataPersistant::SetNextLevelExperienceThreshold() {
    nextLevelXpThreshold = GetExperienceThresholdByLevel(playerRank);
}

float PlayerDataPersistant::CurrentXPPerc() const {
    // Avoids dividing by zero. The result is a fraction, 150 of 600 giving 0.25, and it can exceed
    // 1 when a gain was worth more than one rank.
    if (nextLevelXpThreshold == 0) return 0.0f;
    return static_cast<float>(playerXP) / static_cast<float>(nextLevelXpThreshold);
}

// One call raises the rank by one at most. With 100 points held and a threshold of 300, adding 700
// leaves 800 - 300 = 500 at the new rank. Zero or a negative amount adds nothing, but the
// threshold is still tested.
void PlayerDataPersistant::UpdateExperiencePoints(int pointToAdd) {
    if (pointToAdd > 0) playerXP = saturate(static_cast<int64_t>(playerXP) + pointToAdd);
    if (playerXP >= nextLevelXpThreshold) {
        const int reached = nextLevelXpThreshold;
        const int before = playerRank;
        // At kMaxRank the rank stays as it is while the points are still taken off; no prize is
        // due then, and the Save() at the end stores the result.
        playerRank = std::min(saturate(static_cast<int64_t>(playerRank) + 1), kMaxRank);
        playerXP = saturate(static_cast<int64_t>(playerXP) - reached);
        SetNextLevelExperienceThreshold();
        // The new rank pays its prize, stored in the same save as the rank.
        if (playerRank > before) {
            RankPrizes().Pay(playerRank, *this);
            return;
        }
    }
    // Experience is stored as soon as it is earned; a crash must not take it back.
    Save();
}

bool PlayerDataPersistant::IsWorldLocked(int index) const {
    // An unknown world counts as locked, so a wrong index does not open one.
    if (index < 0 || index >= static_cast<int>(worldLockStatus.size())) return true;
    return worldLockStatus[index];
}

void PlayerDataPersistant::UnlockWorld(int index) {
    if (index < 0 || index >= static_cast<int>(worldLockStatus.size())) {
        engine::Log::warning("[PlayerDataPersistant] no world ", index, " to unlock");
        return;
    }
    worldLockStatus[index] = false;
    // Paid for already: stored at once.
    SaveCars();
    Save();
}

int PlayerDataPersistant::StoredCoins() {
    // Asks the store, not `_coins`. The coin setters never go below 0, so -1 can only mean that no
    // amount was found.
    return readInt(kCoinsKey, -1);
}

bool PlayerDataPersistant::CanAfford(int cost) const {
    // A double holds each 32-bit int exactly, so nothing is lost in the comparison, and a cost
    // equal to the coins can be paid.
    return static_cast<double>(_coins) >= static_cast<double>(cost);
}

void PlayerDataPersistant::BuyItem(int cost) {
    // Affordability is for the caller to check: a cost of 250 with 100 coins gives -150, which
    // SetCoins() raises to 0.
    SetCoins(saturate(int64_t{_coins} - cost));
}

void PlayerDataPersistant::SetCoins(int coins) {
    _coins = std::max(0, coins);
    refreshCoinLabels();
    // Coins earned or spent are stored at once.
    Save();
}

void PlayerDataPersistant::AddCoins(int coins) {
    // The sum is made in 64 bits and held at the int limit, so a large gain does not wrap into a
    // negative amount.
    SetCoins(saturate(int64_t{_coins} + coins));
}

void PlayerDataPersistant::AddCoinsWith(
    int coins, const std::function<void(engine::PreferenceStore&)>& alongside) {
    _coins = std::max(0, saturate(int64_t{_coins} + coins));
    // The caller's values go into the store before the Save() below, so they are flushed together
    // with the coins. Without a store the callback is not run.
    if (engine::PreferenceStore* s = store(); s && alongside) alongside(*s);
    refreshCoinLabels();
    Save();
}

// Does not save: the purchase method stores the payment together with the item, since a save in
// between could record the one without the other.
void PlayerDataPersistant::takeCoins(int cost) {
    _coins = std::max(0, saturate(int64_t{_coins} - cost));
    refreshCoinLabels();
}

// Called after storing, so listeners see the finished purchase. One added during the round is
// first called at the next purchase.
void PlayerDataPersistant::paid(PurchaseKind kind, int cost) {
    // From a copy: a listener may add another.
    const std::vector<PurchaseListener> listeners = purchaseListeners_;
    for (const PurchaseListener& l : listeners)
        if (l) l(kind, cost);
}

// Ownership is not required, as levels may be bought ahead of the car. A level at the maximum is
// refused before coins are taken.
bool PlayerDataPersistant::BuyUpgrade(CarId car, int upgradeId, int cost) {
    if (upgradeId < 0 || upgradeId >= kUpgradeCount || !validCar(car)) return false;
    int* level = levelField(GetPlayerData(car), upgradeId);
    if (*level >= MAX_UPGRADE_LEVEL || !CanAfford(cost)) return false;
    takeCoins(cost);
    *level = clampLevel(*level + 1);
    writeInt(carKey(car, upgradeId), *level);
    Save();
    paid(PurchaseKind::Upgrade, cost);
    return true;
}

bool PlayerDataPersistant::BuyCar(CarId car, const PlayerGData& startLevels, int cost) {
    const int listed = static_cast<int>(GameSetup::Instance().GameCars.size());
    if (!validCar(car) || static_cast<int>(car) >= listed || !CanAfford(cost)) return false;
    // Steps bought before the car are kept: the higher level wins.
    const PlayerData& held = GetPlayerData(car);
    // Merged into a new value because UpdateValues() overwrites the record `held` refers to. Held
    // levels 3 and 1 against starting levels 2 and 2 give 3 and 2.
    const PlayerGData levels{std::max(held.acceleration, startLevels.maxAcceleration),
                             std::max(held.maxSpeed, startLevels.maxMaxSpeed),
                             std::max(held.resistance, startLevels.maxResistance),
                             std::max(held.nitroSpeed, startLevels.maxNitroSpeed)};
    takeCoins(cost);
    // Stores the car list and the coins.
    UpdateValues(levels, static_cast<int>(car));
    paid(PurchaseKind::Car, cost);
    return true;
}

bool PlayerDataPersistant::BuyWorld(int index, int cost) {
    if (index < 0 || index >= static_cast<int>(worldLockStatus.size()) || !CanAfford(cost))
        return false;
    takeCoins(cost);
    // Saves as well, so the coins taken above and the opened world are stored together.
    UnlockWorld(index);
    paid(PurchaseKind::World, cost);
    return true;
}

bool PlayerDataPersistant::BuyBooster(int cost) {
    if (!CanAfford(cost)) return false;
    takeCoins(cost);
    // Only the payment is recorded here; granting the booster is left to the caller once true
    // comes back.
    Save();
    paid(PurchaseKind::Booster, cost);
    return true;
}

}  // namespace game
