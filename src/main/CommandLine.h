// The rushline command line: parsing and validation, kept apart from main() so that tests can
// feed it bad values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rushline {

struct Options {
    bool headless = false;
    uint64_t frames = 0;  // 0: no limit
    double seconds = 0;   // 0: no limit
    uint64_t seed = 0;    // 0: seeded from the clock
    bool seedGiven = false;
    std::string dataDir;     // empty: the user's data folder
    std::string configFile;  // empty: the shipped configuration asset
    bool help = false;
    std::string reportFile;    // empty: no report
    std::string audioOutFile;  // headless: the run's mix as a WAV file; empty: none
    float trackTestSpeed = 0;  // > 0: run the track test at this speed
    int world = 0;
    bool worldGiven = false;
    bool race = false;  // start a run at once, without the menus
    int car = 0;
    bool carGiven = false;
    float gatesEvery = 0;  // > 0: a checkpoint gate every so many units (and none of the spawner's)
    bool noTraffic = false;  // an empty road: no spawner
    int nitro = 0;           // nitro charges at the start of a --race run
    // With --race: how traffic drives where the world lets the player choose (0 one way,
    // 1 two way, 2 police chase); -1 as the game left it.
    int mode = -1;
    bool autoplay = false;          // a simple player goes through the menus and races
    int runs = 1;                   // runs of an --autoplay session
    std::string botLevel = "good";  // how well the --autoplay bot drives (a harness::BotLevel)
    // In a window on a simulated clock: save the frame at simulated second `at` and exit.
    std::string screenshotFile;
    double at = 0;
    bool atGiven = false;
    // With --screenshot: a page of the menus or a popup to open (one of pageNames()).
    std::string page;
    // In a window on a simulated clock, racing: time this many frames after a warm-up.
    uint64_t benchRenderFrames = 0;  // 0: no benchmark
    // In a window: time the start up to the first frame of the landing page, then exit.
    bool benchStart = false;
    // The game window's size; 0: the one the player left it at.
    int windowWidth = 0;
    int windowHeight = 0;
    // The simulated advert networks: a settings file, and what the command line sets over it
    // (fill percent 0 .. 100 and load delay in seconds; -1 where not given).
    std::string adsSettingsFile;
    int adsFill = -1;
    double adsDelay = -1;
    bool adsOffline = false;
    // The UTC day the run starts on (engine::Calendar ticks of its midnight); 0: today's.
    int64_t dateTicks = 0;
    // --record: the file the run's inputs are written to; --replay: the file they are played from.
    std::string recordFile;
    std::string replayFile;
    // Set for a replay: whether the harness drove the recorded run (as headless, screenshot and
    // benchmark races are) rather than a player; unset: worked out from this run's options.
    std::optional<bool> scripted;
};

struct ParseResult {
    Options options;
    // Set when the command line is wrong: what was wrong, for the user.
    std::optional<std::string> error;
};

// Also refuses an option given twice and options that cannot go together (--at without
// --screenshot, a screenshot or a benchmark without a window, --track-test with --race, ...).
// Never throws: every fault is an error message.
ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usage();
// What --page takes.
const std::vector<std::string>& pageNames();

// One option of a command line, as given.
struct GivenOption {
    std::string name;
    std::optional<std::string> value;
};
// The options of a command line that parses, in the order given.
std::vector<GivenOption> givenOptions(const std::vector<std::string>& args);
// Whether the option shapes the run itself (its seed, world, mode, length...), so that a
// recording keeps it, rather than where the run shows and what it writes (--headless,
// --report, --data-dir, --screenshot...).
bool isRunOption(std::string_view name);

}  // namespace rushline
