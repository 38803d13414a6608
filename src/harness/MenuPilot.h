// A first, simple player for --autoplay: it goes through the menus as a player does, moving
// the keyboard focus to the button it wants and pressing it (landing, where it claims the
// daily bonus when one is offered → garage, where it buys an upgrade step it can afford →
// game mode → map → booster shop, where it buys a booster it can afford), drives the race
// with the race bot on the keys, takes the continue a rewarded video pays for once a run when
// one is offered and otherwise declines it, reads the results and goes back to the landing
// page; N times. While an advert is on screen it waits, as a player watches. It keeps what the
// report says: the pages shown, the purchases and each run's outcome.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiRect.h"
#include "harness/BotLevel.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace harness {

class MenuPilot : public engine::Component {
  public:
    // Seconds between two of the pilot's actions, as a quick player's.
    static constexpr float kThinkSeconds = 0.35f;
    // The results count up for two seconds; the pilot reads them afterwards.
    static constexpr float kReadResultsSeconds = 2.5f;
    // Focus moves before the pilot gives up on navigating and takes the button directly.
    static constexpr int kMaxMoves = 16;

    int runs = 1;
    // How well the race bot drives the races.
    BotLevel botLevel = defaultBotLevel();

    struct RunRecord {
        std::string result;  // "time" or "health"
        int distance = 0;    // displayed metres
        int coinsCollected = 0;
        int coinsCredited = 0;
        int xpCredited = 0;
        std::string missionType;
        int missionProgress = 0;
        int missionTarget = 0;
        bool missionDone = false;
        int advertContinues = 0;  // second chances a rewarded video paid for
        int pooledObjects = 0;    // copies in every object pool when the results came
    };
    std::vector<std::string> pages;
    std::vector<float> pageTimes;  // seconds of the engine's clock at which each came
    std::vector<RunRecord> records;
    struct Purchase {
        std::string kind;
        int cost = 0;
    };
    std::vector<Purchase> purchases;
    // "claimed", "already claimed", or empty before the landing page came.
    std::string dailyBonus;
    int startCoins = 0;     // the profile's coins when the pilot sat down
    int focusMoves = 0;     // focus moves made
    int directSelects = 0;  // buttons the focus could not reach

    void start() override;
    void update() override;

  private:
    void notePage(std::string_view page);
    std::string_view visiblePage() const;
    // Moves the focus one step towards `target`, or presses it once it is focused. True when
    // it pressed.
    bool pressByFocus(engine::Button* target);
    engine::Button* buttonAt(const char* path) const;
    void actOnPage(std::string_view page);
    void readResults();
    void onLanding();
    void onGarage();
    void onBoosterShop();
    void driving(bool on);

    float nextActionAt_ = 0;
    float resultsSince_ = -1;
    bool runRecorded_ = false;
    int movesForTarget_ = 0;
    engine::UiVec lastDir_{};
    engine::Ref<engine::Button> target_;
    bool upgradeTried_ = false;  // this garage visit
    bool boosterTried_ = false;  // this booster shop visit
    int advertContinues_ = 0;    // this run
};

}  // namespace harness
