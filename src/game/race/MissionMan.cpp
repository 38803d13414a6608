/*
 * Turns a fixed table into a list of missions, makes one of them current by index and counts its
 * progress. Selecting a mission writes its texts and starts it from zero. A matching report then
 * goes from RegisterMissionEvent() through SetMissionProgress(), which updates the label and tests
 * the target. An index of -1 means no mission is current, and the counting methods then do
 * nothing.
 */
#include "game/race/MissionMan.h"

#include <array>
#include <charconv>
#include <string_view>

#include "engine/app/Engine.h"
#include "engine/ui/Text.h"
#include "game/base/SafeMath.h"

namespace game {

namespace {

// One row of the table: `target` is the progress at which the mission is done, `reward` the coins
// named in the reward text.
struct CatalogueEntry {
    MissionType type;
    const char* title;
    int target;
    int reward;
};

// The draw works on this order, which is not the order of MissionType.
constexpr std::array<CatalogueEntry, 11> kCatalogue{{
    {MissionType::BumpOnTraffic, "Bump on Traffic", 5, 100},
    {MissionType::MoveAwayTraffic, "Move Away Traffic", 5, 100},
    {MissionType::CheckPointWithNitro, "Cross Checkpoint with Nitro", 5, 100},
    {MissionType::ReachCheckpoint, "Reach Checkpoint", 1, 100},
    {MissionType::CollectCoins, "Collect Coins", 300, 100},
    {MissionType::CollectMagnet, "Collect Magnet", 5, 100},
    {MissionType::CollectNitro, "Collect Nitro", 5, 100},
    {MissionType::CollectShield, "Collect Shield", 5, 100},
    {MissionType::CollectSpecialCoins, "Collect Special Coins", 20, 100},
    {MissionType::DriveForMeters, "Drive For", 2000, 120},
    {MissionType::ActivateNitro, "Activate Nitro", 1, 100},
}};

// A label that is not set is skipped, so a scene may leave some of them out.
void setText(const engine::Ref<engine::Text>& label, std::string_view value) {
    if (engine::Text* t = label.get()) t->text.assign(value);
}

// "progress/target" into a stack buffer: two ints and a slash fit, and the label's string
// keeps its capacity.
std::string_view formatProgress(std::array<char, 32>& buf, int progress, int target) {
    // A 32-bit int takes at most 11 characters, so the longest text is 11 + 1 + 11 = 23 of the 32
    // bytes. Progress 3 of 5 gives "3/5".
    char* end = buf.data() + buf.size();
    char* p = std::to_chars(buf.data(), end, progress).ptr;
    if (p != end) *p++ = '/';
    p = std::to_chars(p, end, target).ptr;
    return {buf.data(), static_cast<size_t>(p - buf.data())};
}

}  // namespace

void MissionMan::awake() {
    Init();
}

void MissionMan::Init() {
    missions.clear();
    missions.reserve(kCatalogue.size());
    for (const CatalogueEntry& e : kCatalogue)
        missions.emplace_back(e.type, e.title, e.target, e.reward);
    // Rebuilding drops the choice too, so reports count nothing until a mission is selected again.
    run_->current = -1;
}

GameMission* MissionMan::CurrentMission() {
    const int i = run_->current;
    // The pointer leads into the vector, so it must not be kept across a call of Init().
    return i >= 0 && i < static_cast<int>(missions.size()) ? &missions[i] : nullptr;
}

const GameMission* MissionMan::CurrentMission() const {
    const int i = run_->current;
    return i >= 0 && i < static_cast<int>(missions.size()) ? &missions[i] : nullptr;
}

void MissionMan::SelectAndFillMission() {
    if (missions.empty()) return;
    // An integer draw never reaches its upper bound: every entry, the last one too.
    SelectMission(engine().random().range(0, static_cast<int>(missions.size())));
}

void MissionMan::SelectMission(int index) {
    if (index < 0 || index >= static_cast<int>(missions.size())) return;
    run_->current = index;
    GameMission& m = missions[index];
    // The number comes from the target and the unit from the type: the driving entry ends in "2000
    // Meters", the others in "Times".
    const std::string description = m.prefixString + " " + std::to_string(m.targetState) + " " +
                                    GetPostFix(static_cast<int>(m.type));
    const std::string rewardText = "Reward Coins: " + std::to_string(m.reward);
    for (const auto& label : missionDesc)
        setText(label, description);
    setText(missionDescGameUI, m.prefixString);
    for (const auto& label : rewardDesc)
        setText(label, rewardText);
    // The catalogue entry may have been done in an earlier run.
    SetMissionProgress(0);
    // Cleared here because the progress methods only ever set the mark; lowering the progress does
    // not take it back.
    m.isDone = false;
}

void MissionMan::RegisterMissionEvent(MissionType type) {
    const GameMission* m = CurrentMission();
    if (!m || m->type != type) return;
    // One per event, whatever it was worth; counting goes on past the target.
    SetMissionProgress(saturatingAdd(m->currState, 1));
}

int MissionMan::MissionProgress() const {
    const GameMission* m = CurrentMission();
    return m ? m->currState : 0;
}

void MissionMan::SetMissionProgress(int progress) {
    GameMission* m = CurrentMission();
    if (!m) return;
    m->currState = progress;
    std::array<char, 32> buf;
    setText(missionProgress, formatProgress(buf, progress, m->targetState));
    NotifyMissionCompleted();
}

void MissionMan::NotifyMissionCompleted() {
    GameMission* m = CurrentMission();
    // At least, not equal, because progress can jump over the target: a distance going from 1998
    // to 2003 still completes a target of 2000.
    if (m && m->currState >= m->targetState) m->isDone = true;
}

// `index` is the value of a MissionType, not a position in the catalogue, whose order differs.
const char* MissionMan::GetPostFix(int index) {
    return index == static_cast<int>(MissionType::DriveForMeters) ? "Meters" : "Times";
}

}  // namespace game
