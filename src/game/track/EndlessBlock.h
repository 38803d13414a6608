// A track block of the endless road: its road marks, one entry and one or more exits, its
// difficulty layers and the pooling flags the endless track keeps on each instance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class EndlessBlockLink;
class Mark;
class TrackBranch;

class EndlessBlock : public engine::Component {
  public:
    // How often the type is offered: 2f + 1 entries of the selection list.
    enum class Frequency { Lowest = 0, Low = 1, Medium = 2, High = 3, Highest = 4 };
    // Instances built in advance: 1, 2 or 3.
    enum class CacheSize { Small = 0, Medium = 1, Big = 2 };

    struct Layer {
        std::string name = "Layer";  // a name containing "Relax" marks a relax layer
        float perc = 0;
        int diffMin = 1;
        int diffMax = 100;
        bool isRelax() const;
    };

    // links[0] is the entry; exit j is links[j + 1].
    std::vector<engine::Ref<EndlessBlockLink>> links;
    engine::Ref<Mark> firstToken;
    Frequency frequency = Frequency::Medium;
    CacheSize cacheSize = CacheSize::Small;
    bool excludeFromRelax = false;
    bool used = false;
    int id = -1;
    bool toDelete = false;
    int activeLayer = -1;
    std::vector<float> endTrackPositions;
    std::vector<Layer> layers;

    static int selectionEntries(Frequency f) { return 2 * static_cast<int>(f) + 1; }
    static int instanceCount(CacheSize c) { return static_cast<int>(c) + 1; }

    const std::vector<Layer>& Layers() const { return layers; }

    // Appends the block's marks to the branch being extended and fills endTrackPositions; the
    // branches a fork creates go to newBranches (cleared first), in exit order.
    virtual void AddToBranch(const std::shared_ptr<TrackBranch>& startBranch,
                             std::vector<std::shared_ptr<TrackBranch>>& newBranches);
    void FillBranch(Mark* startToken, const std::shared_ptr<TrackBranch>& branch,
                    std::vector<std::shared_ptr<TrackBranch>>& newBranches);
    float GetEndTrackPosition(int nextLinkIndex) const;
    float GetMaxEndTrackPosition() const;
    bool IsDifficultyInRange(int index, int difficulty) const;
    bool IsDifficultyInRange(int difficulty) const;
    int GetDifficultyMin() const;
    int GetDifficultyMax() const;
    int ExitCount() const { return links.empty() ? 0 : static_cast<int>(links.size()) - 1; }

    static void registerEvents(engine::EventTable& t);
    void OnMove();
    void awake() override;

  private:
    void sizeEndPositions();
};

}  // namespace game
