// The player's profile: coins, rank and experience, every car's upgrades and ownership, the
// world locks and one driving option, kept in the engine's preference store under fixed keys.
// A plain object that lives for the whole process.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/base/CarId.h"
#include "game/base/links/RaceProfile.h"
#include "game/race/PlayerData.h"

namespace game {

struct PlayerGData;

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

    // Key names, spelled as stored.
    static std::string carKey(CarId car, int upgradeIndex);
    static std::string ownedKey(CarId car);
    static std::string worldLockKey(int world);

  private:
    int _coins = 10000;
    int _bestMeters = 0;
};

}  // namespace game
