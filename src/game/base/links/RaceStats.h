// What the race controller asks of the run statistics shown during a run.
#pragma once

namespace game {

class RaceStats {
  public:
    virtual ~RaceStats() = default;
    virtual void ResetScoreMultiplier() = 0;
    // A new run: distance, combo and checkpoint target start again.
    virtual void Restart() = 0;
    // The car drives in lanes of oncoming traffic / left them.
    virtual void IncreaseWrongDirectionMultiplier() = 0;
    virtual void ResetWrongDirectionMultiplier() = 0;
    // One more checkpoint: the next one is a base distance further.
    virtual void IncMileStoneDistance() = 0;
    // One more vehicle slipstreamed in a chain: the combo goes up and pays its coins.
    virtual void IncreaseScoreMultiplier() = 0;
    // The highest combo multiplier.
    virtual int MaxComboIndex() const = 0;
};

}  // namespace game
