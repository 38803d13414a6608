// The player's profile: coins, rank and experience, every car's upgrades and ownership, the
// world locks and one driving option, kept in the engine's preference store under fixed keys.
// A plain object that lives for the whole process.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/base/CarId.h"
#include "game/base/links/RaceProfile.h"
#include "game/race/PlayerData.h"

namespace engine {
class PreferenceStore;
}

namespace game {

struct PlayerGData;

// What coins are spent on between runs (the autoplay report lists each purchase).
enum class PurchaseKind { Upgrade, Car, World, Booster };
std::string_view toString(PurchaseKind kind);

class PlayerDataPersistant : public RaceProfile {
  public:
    bool altBackwashActive = true;
    std::map<CarId, PlayerData> playerDataList;
    int startPlayerLevel = 1;
    int playerRank = 1;
    int playerXP = 0;
    int nextLevelXpThreshold = 0;
    std::vector<bool> worldLockStatus;
    int firstXPThreshold = 5000;
    int baseXPThreshold = 10000;
    int deltaXPThreshold = 2000;

    // Ranks above this are treated as damaged data and brought back to it.
    static constexpr int kMaxRank = 1000;

    static PlayerDataPersistant& Instance();
    // Forgets the profile (tests, and a new engine with a new store).
    static void ResetInstance();

    int Rank() const { return playerRank; }
    void SetRank(int rank) { playerRank = rank; }
    int XP() const { return playerXP; }
    void SetXP(int xp) { playerXP = xp; }
    int NextXPLevelThreshold() const { return nextLevelXpThreshold; }
    float CurrentXPPerc() const;
    int Coins() const { return _coins; }
    // The coins as the preference store holds them (what the next start reads), or -1 when
    // it holds none.
    static int StoredCoins();
    // Stores the value (never below 0) and refreshes the coin labels.
    void SetCoins(int coins);
    const std::map<CarId, PlayerData>& CarList() const { return playerDataList; }
    int BestMeters() const { return _bestMeters; }
    void SetBestMeters(int meters) override { _bestMeters = meters; }

    void Load();
    void Save();
    void SaveCars();
    PlayerData& GetPlayerData(CarId carId);
    void InitPlayerData(CarId carId) override;
    void UpdateValues(const PlayerGData& gameData, int garageCarIndex);
    int GetCarUpgradeValue(CarId carID, int upgradeID) const override;
    bool AltBackwashActive() const override { return altBackwashActive; }
    void SetCarUpgradeValue(CarId cID, int upgradeID, int val);
    // Adds experience and rises at most one rank; a rank reached pays its prize (RankPrizes).
    void UpdateExperiencePoints(int pointToAdd);
    int GetExperienceThresholdByLevel(int currLevel) const;
    void SetNextLevelExperienceThreshold();
    bool IsWorldLocked(int index) const;
    bool IsWorldLockedByEnv(int env) const { return IsWorldLocked(env); }
    void UnlockWorld(int index);
    bool CanAfford(int cost) const;
    void BuyItem(int cost);
    // Adds coins earned (results, daily bonus, coin packs) without overflowing, and stores them.
    void AddCoins(int coins);
    // Adds coins and stores them in the same save as what `alongside` writes (the daily bonus
    // keeps its date with the coins it paid).
    void AddCoinsWith(int coins, const std::function<void(engine::PreferenceStore&)>& alongside);

    // Purchases. Each pays `cost` when the coins suffice and stores the coins together with
    // what was bought, in one save, then tells the purchase listeners; otherwise nothing is
    // paid or changed and the answer is false.
    // One more step of a car's stat; refused at the top step.
    bool BuyUpgrade(CarId car, int upgradeId, int cost);
    // The car becomes owned with its starting levels, or with the steps already bought for it
    // where those are higher.
    bool BuyCar(CarId car, const PlayerGData& startLevels, int cost);
    bool BuyWorld(int index, int cost);
    bool BuyBooster(int cost);
    using PurchaseListener = std::function<void(PurchaseKind, int cost)>;
    void AddPurchaseListener(PurchaseListener listener) {
        purchaseListeners_.push_back(std::move(listener));
    }

    // Key names, spelled as stored.
    static std::string carKey(CarId car, int upgradeIndex);
    static std::string ownedKey(CarId car);
    static std::string worldLockKey(int world);

  private:
    void paid(PurchaseKind kind, int cost);
    // Coins without a save: a purchase stores them with what it bought.
    void takeCoins(int cost);

    std::vector<PurchaseListener> purchaseListeners_;
    int _coins = 10000;
    int _bestMeters = 0;
};

}  // namespace game
