/*
 * Turns the words of a command line into Options by way of two static tables: one holds how each
 * option is spelled, checked and stored, the other which options need or exclude each other.
 * parseCommandLine walks the words once, stops at the first fault, and looks at the pairings only
 * after the last word. givenOptions walks the words in the same way but checks nothing, so it
 * relies on a command line that parses. The usage text comes from the option table too, so a new
 * row there is parsed and listed at once.
 */
#include "main/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string_view>

#include "engine/time/Calendar.h"
#include "harness/BotLevel.h"

namespace rushline {

namespace {

// The whole text must be digits. "12x" stops at the x, short of the end, and is refused, as is a
// number too big for 64 bits. By then out may have been written ("12x" leaves 12 in it), so its
// value counts only when this returns true.
bool parseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// A finite number, 0 or more.
bool parseNonNegative(const std::string& text, double& out) {
    if (text.empty()) return false;
    // stod stops quietly at the first character it cannot use and throws when there is no number
    // or it is out of range. The count of characters used catches the first case: "1.5s" uses 3 of
    // 4.
    size_t used = 0;
    try {
        out = std::stod(text, &used);
    } catch (...) {
        return false;
    }
    // stod also reads "inf" and "nan" as numbers, which isfinite refuses.
    return used == text.size() && std::isfinite(out) && out >= 0;
}

// A positive finite number.
bool parsePositive(const std::string& text, double& out) {
    return parseNonNegative(text, out) && out > 0;
}

// A positive number that a float holds: beyond its range it would turn into infinity, and so
// small it rounds to 0 it would switch the option off.
bool parsePositive(const std::string& text, float& out) {
    double d = 0;
    // 1e39 is a fine double but lies above the largest float, about 3.4e38. 1e-50 passes this
    // line, becomes 0 in the cast and is refused by the last test.
    if (!parsePositive(text, d) || d > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return out > 0;
}

// A whole number from 0 to max.
bool parseIndex(const std::string& text, uint64_t max, int& out) {
    uint64_t n = 0;
    // The range is tested in 64 bits, before the cast: 4294967296 would otherwise shrink to 0 in
    // an int and pass. For the same reason max itself has to fit an int. A refused text leaves out
    // as it was.
    if (!parseUnsigned(text, n) || n > max) return false;
    out = static_cast<int>(n);
    return true;
}

// A whole number from 1 to max.
bool parseCount(const std::string& text, uint64_t max, uint64_t& out) {
    // Unlike parseIndex, this parses straight into out, so a number that is out of range is still
    // stored there when the result is false.
    return parseUnsigned(text, out) && out > 0 && out <= max;
}

// WIDTHxHEIGHT in window points, from a usable 320 x 240 to what any display could hold.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    // Splits at the first x. In "640x480x2" the height part is "480x2", which parseUnsigned
    // refuses; "x480" has an empty width and fails as well.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!parseUnsigned(text.substr(0, x), w) || !parseUnsigned(text.substr(x + 1), h)) return false;
    constexpr uint64_t kMax = 16384;
    // Both sizes are checked before either is stored, so width and height change together or not
    // at all.
    if (w < 320 || h < 240 || w > kMax || h > kMax) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

constexpr uint64_t kDefaultBenchFrames = 300;
// The window driver counts the benchmark's frames in an int.
constexpr uint64_t kMaxBenchFrames = std::numeric_limits<int>::max();

// One row of the option table. apply() checks the value, stores it in Options and returns false to
// refuse it; value and help then become part of the error message. A row with valueOptional set
// needs a value text too, since that is what the usage shows.
struct OptionDef {
    const char* name;
    const char* value;  // null: a flag without value
    const char* help;
    std::function<bool(Options&, const std::string&)> apply;
    bool valueOptional = false;  // the value may be left out (then apply() gets "")
};

// Built on the first call and never changed after that. findOption hands out pointers to its rows
// and GivenOptions uses a row's position as its index, so rows must stay where they are. Their
// order is the order of the usage text.
const std::vector<OptionDef>& optionTable() {
    static const std::vector<OptionDef> list = {
        {"--headless", nullptr, "run without window or sound device",
         [](Options& o, const std::string&) { return o.headless = true; }},
        {"--frames", "N", "stop after N frames (N > 0)",
         [](Options& o, const std::string& v) {
             // In Options 0 frames means no limit, so 0 is refused as a value rather than silently
             // lifting the limit.
             return parseUnsigned(v, o.frames) && o.frames > 0;
         }},
        {"--seconds", "S", "stop after S simulated seconds (S > 0)",
         [](Options& o, const std::string& v) { return parsePositive(v, o.seconds); }},
        {"--seed", "N", "seed of the random generator, for reproducible runs (N > 0)",
         [](Options& o, const std::string& v) {
             // 0 stands for a seed taken from the clock, so it cannot be asked for by number;
             // seedGiven tells the two cases apart for other code.
             o.seedGiven = true;
             return parseUnsigned(v, o.seed) && o.seed > 0;
         }},
        {"--data-dir", "DIR", "folder of the saved preferences and profile",
         [](Options& o, const std::string& v) {
             o.dataDir = v;
             return !v.empty();
         }},
        {"--config", "FILE", "configuration asset to load instead of the shipped one",
         [](Options& o, const std::string& v) {
             o.configFile = v;
             return !v.empty();
         }},
        {"--report", "FILE", "write a JSON summary of the run to FILE",
         [](Options& o, const std::string& v) {
             o.reportFile = v;
             return !v.empty();
         }},
        {"--audio-out", "FILE", "with --headless: write what the run sounds like to FILE (WAV)",
         [](Options& o, const std::string& v) {
             o.audioOutFile = v;
             return !v.empty();
         }},
        {"--track-test", "SPEED", "drive a stand-in car down the road at SPEED units/s (> 0)",
         [](Options& o, const std::string& v) { return parsePositive(v, o.trackTestSpeed); }},
        {"--world", "N", "world of a --race, --track-test or --bench-render run (0 is the first)",
         [](Options& o, const std::string& v) {
             // World 0 is both the default and a valid choice, so only this flag shows that the
             // option was given. The limit of 1000 bounds the number; whether such a world exists
             // is not checked here.
             o.worldGiven = true;
             return parseIndex(v, 1000, o.world);
         }},
        {"--race", nullptr, "start a run at once, without the menus",
         [](Options& o, const std::string&) { return o.race = true; }},
        {"--car", "N", "car of a --race or --bench-render run (0 is the first)",
         [](Options& o, const std::string& v) {
             o.carGiven = true;
             return parseIndex(v, 1000, o.car);
         }},
        {"--gates-every", "N", "with --race: a checkpoint gate every N units (N > 0)",
         [](Options& o, const std::string& v) { return parsePositive(v, o.gatesEvery); }},
        {"--no-traffic", nullptr,
         "with --race or --bench-render: an empty road (no traffic, pickups or checkpoints)",
         [](Options& o, const std::string&) { return o.noTraffic = true; }},
        {"--nitro", "N", "with --race: nitro charges to start the run with (0 .. 99)",
         [](Options& o, const std::string& v) { return parseIndex(v, 99, o.nitro); }},
        {"--mode", "MODE",
         "with --race: the game mode of a world that lets the player choose (oneway, twoway, "
         "police)",
         [](Options& o, const std::string& v) {
             // A mode is stored as its place in this list, so the order has to match the numbers
             // described at Options::mode: "police" gives 2.
             const char* modes[] = {"oneway", "twoway", "police"};
             for (int i = 0; i < 3; ++i) {
                 if (v == modes[i]) o.mode = i;
             }
             // mode starts at -1 and an unknown name leaves it there, which makes this false. That
             // works because an option given twice is refused before apply() runs again; an
             // earlier valid mode would otherwise hide a bad second one.
             return o.mode >= 0;
         }},
        {"--autoplay", nullptr,
         "a bot plays the game: menus, race, results, back to the landing page; with --race, "
         "just the race",
         [](Options& o, const std::string&) { return o.autoplay = true; }},
        {"--runs", "N", "with --autoplay: the runs to play before quitting (1 .. 1000)",
         [](Options& o, const std::string& v) {
             // runs is an int, so it goes through parseIndex, which lets 0 pass; the second test
             // removes it.
             return parseIndex(v, 1000, o.runs) && o.runs > 0;
         }},
        {"--bot-level", "LEVEL",
         "with --autoplay: how well the bot drives (novice, good, expert; default good)",
         [](Options& o, const std::string& v) {
             o.botLevel = v;
             // The accepted names come from the harness's own list of levels, so a level added
             // there is accepted here, while the help text above has to be changed by hand.
             return std::any_of(harness::kBotLevels.begin(), harness::kBotLevels.end(),
                                [&v](const harness::BotLevel& l) { return l.name == v; });
         }},
        {"--screenshot", "FILE",
         "in a window on a simulated clock: save the frame at --at as a PNG and exit",
         [](Options& o, const std::string& v) {
             o.screenshotFile = v;
             return !v.empty();
         }},
        {"--at", "S", "with --screenshot: the simulated second to save (S >= 0)",
         [](Options& o, const std::string& v) {
             o.atGiven = true;
             return parseNonNegative(v, o.at);
         }},
        {"--bench-render", "[N]",
         "race in a window on a simulated clock and time N drawn frames (default 300)",
         [](Options& o, const std::string& v) {
             // An empty value means that no number followed the option, and the default count is
             // used.
             if (v.empty()) {
                 o.benchRenderFrames = kDefaultBenchFrames;
                 return true;
             }
             return parseCount(v, kMaxBenchFrames, o.benchRenderFrames);
         },
         true},
        {"--window-size", "WxH",
         "open the game window at W x H points (320x240 or more) instead of the size it was "
         "left at",
         [](Options& o, const std::string& v) {
             return parseWindowSize(v, o.windowWidth, o.windowHeight);
         }},
        {"--date", "YYYY-MM-DD",
         "the UTC date the run starts on, moving on with its clock (the daily bonus counts "
         "days by it)",
         [](Options& o, const std::string& v) {
             // Options keeps 0 for today's date, so only a positive tick count is accepted as a
             // given day.
             o.dateTicks = engine::Calendar::parseDate(v);
             return o.dateTicks > 0;
         }},
        {"--page", "NAME",
         "with --screenshot: open a page or popup first (landing, garage, gamemode, map, "
         "booster, daily, ranks, options, store), or show a test advert over the landing "
         "page (interstitial, rewarded)",
         [](Options& o, const std::string& v) {
             o.page = v;
             return std::find(pageNames().begin(), pageNames().end(), v) != pageNames().end();
         }},
        {"--ads-settings", "FILE",
         "how the simulated advert networks behave (JSON: fill, delays, outcomes)",
         [](Options& o, const std::string& v) {
             o.adsSettingsFile = v;
             return !v.empty();
         }},
        {"--ads-fill", "PERCENT",
         "the share of advert loads the networks fill (0 .. 100, default 100)",
         [](Options& o, const std::string& v) { return parseIndex(v, 100, o.adsFill); }},
        {"--ads-delay", "SECONDS", "how long an advert load takes (0 .. 3600, default 1)",
         [](Options& o, const std::string& v) {
             // 0 is a valid delay, which is why the field starts at -1 to mean not given.
             return parseNonNegative(v, o.adsDelay) && o.adsDelay <= 3600;
         }},
        {"--ads-offline", nullptr, "the device has no network: no advert loads",
         [](Options& o, const std::string&) { return o.adsOffline = true; }},
        {"--record", "FILE",
         "write the run's inputs, options and starting profile to FILE, to be replayed",
         [](Options& o, const std::string& v) {
             o.recordFile = v;
             return !v.empty();
         }},
        {"--replay", "FILE",
         "play the run recorded in FILE again, its inputs in place of the live ones",
         [](Options& o, const std::string& v) {
             o.replayFile = v;
             return !v.empty();
         }},
        {"--bench-start", nullptr,
         "in a window: time the start to the first frame of the landing page, then exit",
         [](Options& o, const std::string&) { return o.benchStart = true; }},
        {"--help", nullptr, "print this help and exit",
         [](Options& o, const std::string&) { return o.help = true; }},
    };
    return list;
}

// How options go together. Each option that needs another or rules one out has a line here;
// the first line a command line breaks is the error.
enum class Rule { Needs, Excludes };

// One line of the pairing rules. It matters only when option is on the command line; others is
// then read as the rule says, and message goes to the user as it stands.
struct Pairing {
    Rule rule;
    const char* option;
    // Needs: one of these must be given too. Excludes: none of these may be.
    std::vector<const char*> others;
    const char* message;
};

// The order decides which message the user sees when several rules are broken. An exclusion needs
// one row for both directions, since it fires only when both options are there. A need works one
// way: --at and --screenshot need each other, so they take two rows.
const std::vector<Pairing>& pairingTable() {
    static const std::vector<Pairing> list = {
        {Rule::Needs, "--at", {"--screenshot"}, "--at needs --screenshot FILE"},
        {Rule::Needs,
         "--screenshot",
         {"--at"},
         "--screenshot needs --at S (the simulated second to save)"},
        {Rule::Excludes,
         "--screenshot",
         {"--headless"},
         "--screenshot draws in a window and cannot go with --headless"},
        {Rule::Excludes,
         "--bench-render",
         {"--headless"},
         "--bench-render draws in a window and cannot go with --headless"},
        {Rule::Excludes,
         "--bench-render",
         {"--screenshot"},
         "--bench-render and --screenshot cannot go together"},
        {Rule::Excludes,
         "--bench-render",
         {"--frames", "--seconds"},
         "--bench-render runs its own number of frames; leave out --frames and --seconds"},
        {Rule::Excludes,
         "--window-size",
         {"--headless"},
         "--window-size sizes the window and cannot go with --headless"},
        {Rule::Excludes,
         "--window-size",
         {"--bench-render"},
         "--window-size cannot go with --bench-render: its frames are timed at a fixed size"},
        {Rule::Excludes,
         "--track-test",
         {"--race"},
         "--track-test and --race cannot go together: each drives a run of its own"},
        {Rule::Excludes,
         "--track-test",
         {"--bench-render"},
         "--track-test and --bench-render cannot go together: the benchmark times a race"},
        {Rule::Excludes,
         "--track-test",
         {"--car"},
         "--track-test drives a stand-in car and cannot go with --car"},
        {Rule::Needs,
         "--audio-out",
         {"--headless"},
         "--audio-out needs --headless: a window plays its sound on the device"},
        {Rule::Needs, "--gates-every", {"--race"}, "--gates-every needs --race"},
        {Rule::Needs, "--nitro", {"--race"}, "--nitro needs --race"},
        {Rule::Needs, "--mode", {"--race"}, "--mode needs --race"},
        {Rule::Needs, "--runs", {"--autoplay"}, "--runs needs --autoplay"},
        {Rule::Excludes,
         "--autoplay",
         {"--track-test", "--bench-render"},
         "--autoplay plays the game and cannot go with --track-test or --bench-render"},
        {Rule::Needs, "--bot-level", {"--autoplay"}, "--bot-level needs --autoplay"},
        {Rule::Excludes,
         "--runs",
         {"--race"},
         "--runs counts runs through the menus and cannot go with --race (one race)"},
        {Rule::Needs,
         "--no-traffic",
         {"--race", "--bench-render"},
         "--no-traffic needs --race or --bench-render"},
        {Rule::Needs, "--page", {"--screenshot"}, "--page needs --screenshot FILE"},
        {Rule::Excludes,
         "--page",
         {"--race", "--track-test", "--bench-render", "--autoplay"},
         "--page opens a page of the menus and cannot go with --race, --track-test, "
         "--bench-render or --autoplay"},
        {Rule::Needs,
         "--car",
         {"--race", "--bench-render", "--page"},
         "--car needs --race, --bench-render or --page"},
        {Rule::Excludes,
         "--record",
         {"--replay"},
         "--record and --replay cannot go together: a replay plays the inputs of a recording"},
        {Rule::Excludes,
         "--replay",
         {"--data-dir"},
         "--replay starts from the profile kept in the recording and never saves it; leave out "
         "--data-dir"},
        {Rule::Needs,
         "--world",
         {"--race", "--track-test", "--bench-render"},
         "--world needs --race, --track-test or --bench-render"},
        {Rule::Excludes,
         "--bench-start",
         {"--headless"},
         "--bench-start times the start in a window and cannot go with --headless"},
        {Rule::Excludes,
         "--bench-start",
         {"--race", "--track-test", "--bench-render", "--screenshot", "--autoplay", "--frames",
          "--seconds"},
         "--bench-start times the game's own start and stops at the landing page; it cannot go "
         "with --race, --track-test, --bench-render, --screenshot, --autoplay, --frames or "
         "--seconds"},
    };
    return list;
}

// Which options of the table a command line gave.
class GivenOptions {
  public:
    // One flag for each row of the option table, all off at first.
    GivenOptions() : given_(optionTable().size(), false) {}
    // The index is the distance from the table's first row, so def must be a reference to a row of
    // the table itself; a copy of a row would give a meaningless index.
    void add(const OptionDef& def) { given_[&def - optionTable().data()] = true; }
    bool has(const OptionDef& def) const { return given_[&def - optionTable().data()]; }
    bool has(const char* name) const {
        for (const OptionDef& def : optionTable()) {
            if (std::string_view(def.name) == name) return has(def);
        }
        // A name that is not in the table counts as not given. The names in a pairing row must
        // therefore be spelled exactly as in the option table: a misspelt option there would never
        // trigger its rule.
        return false;
    }

  private:
    std::vector<bool> given_;
};

std::optional<std::string> brokenPairing(const GivenOptions& given) {
    for (const Pairing& p : pairingTable()) {
        if (!given.has(p.option)) continue;
        const bool any = std::any_of(p.others.begin(), p.others.end(),
                                     [&](const char* other) { return given.has(other); });
        // Needs is broken when none of the others is given, Excludes when at least one is, and
        // this one comparison covers both. With --car alone, any is false and the rule is not
        // Excludes, so false == false returns the message. With --bench-render and --frames, any
        // is true and the rule is Excludes, so true == true does.
        if (any == (p.rule == Rule::Excludes)) return p.message;
    }
    return std::nullopt;
}

// Compares whole words, so neither a shortened name nor the form --seed=5 is found. The pointer
// leads into the static table and stays valid; null means no such option.
const OptionDef* findOption(const std::string& arg) {
    for (const OptionDef& def : optionTable()) {
        if (arg == def.name) return &def;
    }
    return nullptr;
}

}  // namespace

const std::vector<std::string>& pageNames() {
    static const std::vector<std::string> names = {"landing", "garage",       "gamemode", "map",
                                                   "booster", "daily",        "ranks",    "options",
                                                   "store",   "interstitial", "rewarded"};
    return names;
}

// Where a run shows and what it writes: a recording does not keep these.
constexpr std::string_view kPlaceOptions[] = {
    "--headless", "--data-dir",    "--report", "--audio-out", "--screenshot",
    "--at",       "--window-size", "--help",   "--record",    "--replay",
};

// Works by exclusion: whatever is not in kPlaceOptions counts as part of the run, even a name that
// is no option at all. A new option that only says where a run shows or writes has to be added to
// that list, or recordings will keep it.
bool isRunOption(std::string_view name) {
    return std::find(std::begin(kPlaceOptions), std::end(kPlaceOptions), name) ==
           std::end(kPlaceOptions);
}

std::vector<GivenOption> givenOptions(const std::vector<std::string>& args) {
    std::vector<GivenOption> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const OptionDef* def = findOption(args[i]);
        // Unknown words are passed over without an error, as reporting them is the work of
        // parseCommandLine.
        if (!def) continue;
        GivenOption g{def->name, std::nullopt};
        // Values have to be taken by the same rules as in parseCommandLine, or a value could be
        // read here as an option. "--bench-render 500 --world 2" gives two entries, with the
        // values 500 and 2; without the 500 the first entry has no value.
        if (def->valueOptional) {
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) g.value = args[++i];
        } else if (def->value && i + 1 < args.size()) {
            g.value = args[++i];
        }
        given.push_back(std::move(g));
    }
    return given;
}

std::string usage() {
    std::ostringstream out;
    out << "Usage: rushline [options]\n\nOptions:\n";
    for (const auto& s : optionTable()) {
        std::string left = std::string("  ") + s.name + (s.value ? std::string(" ") + s.value : "");
        out << left;
        // Pads the left part to 22 characters and adds one space, so the help texts line up. "
        // --seed N" has 10 characters and gets 12 spaces here; a part of 22 or more gets just the
        // single space below.
        for (size_t i = left.size(); i < 22; ++i)
            out << ' ';
        out << ' ' << s.help << '\n';
    }
    return out.str();
}

// When error is set, options holds whatever was applied before the fault, perhaps with the refused
// value among it, so callers have to look at error first.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    GivenOptions given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const OptionDef* def = findOption(arg);
        if (!def) {
            r.error = "unknown option '" + arg + "'";
            return r;
        }
        // Tested before apply() runs, so a repeated option never overwrites the first value.
        if (given.has(*def)) {
            r.error = std::string("option ") + def->name + " is given twice";
            return r;
        }
        given.add(*def);
        std::string value;
        // Only a word that starts with two dashes is left for the next round. "--bench-render -5"
        // therefore takes -5 as its value, and parseUnsigned refuses the sign.
        if (def->valueOptional) {
            // Taken when the next word is not an option.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) value = args[++i];
        } else if (def->value) {
            // A required value is simply the next word, even one that looks like an option:
            // "--report --headless" names a file --headless. Only the end of the command line
            // counts as a missing value.
            if (i + 1 >= args.size()) {
                r.error = std::string("option ") + def->name + " needs a value " + def->value;
                return r;
            }
            value = args[++i];
        }
        // The message appends def->value, which is null for a flag, so the apply() of a flag must
        // never return false. The flags in the table return the true they have just assigned.
        if (!def->apply(r.options, value)) {
            r.error = std::string("bad value '") + value + "' for " + def->name + " " + def->value +
                      ": " + def->help;
            return r;
        }
    }
    // Pairings wait until all words are read because their order is free: in "--at 5 --screenshot
    // a.png" the option that --at needs comes later. With no rule broken this is nullopt, which
    // means success.
    r.error = brokenPairing(given);
    return r;
}

}  // namespace rushline
