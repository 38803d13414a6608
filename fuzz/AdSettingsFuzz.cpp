// Fuzzes the advert settings reader: any text is read or refused, never a crash; every
// problem names the file; whatever is read stays in its range; reading the same text again
// over the result changes nothing.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/ads/AdSettings.h"
#include "engine/base/Log.h"

namespace {

// Calls abort itself, so the check also holds in builds that define NDEBUG, and libFuzzer reports
// the abort as a crash with its input.
void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "AdSettingsFuzz: %s\n", what);
    std::abort();
}

void inRange(const engine::AdNetworkSettings& n) {
    require(n.fillPercent >= 0 && n.fillPercent <= 100, "fill within 0 .. 100");
    // Infinity would pass the comparison alone, hence isfinite; a delay of 0 is allowed, a show
    // length of 0 is not.
    require(std::isfinite(n.loadDelaySeconds) && n.loadDelaySeconds >= 0, "a load delay");
    require(std::isfinite(n.showSeconds) && n.showSeconds > 0, "an advert has a length");
    require(std::isfinite(n.skipAfterSeconds) && n.skipAfterSeconds >= 0, "a skip time");
    require(!n.noFillMessage.empty() && !n.showFailureMessage.empty(), "messages say something");
}

// Exact comparison of the numbers is enough, since both sides come from the same text; a NaN would
// never equal itself, but inRange has already ruled that out for s. A new settings field must be
// added here by hand.
bool same(const engine::AdNetworkSettings& a, const engine::AdNetworkSettings& b) {
    return a.fillPercent == b.fillPercent && a.loadDelaySeconds == b.loadDelaySeconds &&
           a.noFillMessage == b.noFillMessage && a.showFails == b.showFails &&
           a.showFailureMessage == b.showFailureMessage &&
           a.rewardedOutcome == b.rewardedOutcome && a.showSeconds == b.showSeconds &&
           a.skipAfterSeconds == b.skipAfterSeconds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once, on the first input; require writes to stderr directly, so its message still
    // appears.
    static const bool quiet = [] {
        engine::Log::setStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::AdSettings s;
    const auto problems = engine::AdSettings::read(text, "fuzz.json", s);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    for (const std::string& p : problems)
        require(p.rfind("fuzz.json: ", 0) == 0, "a problem names the file");
    inRange(s.tavix);
    inRange(s.mervo);
    // Starts from the first result, not from defaults, so a value that read adds to or toggles
    // would show up as a difference.
    engine::AdSettings again = s;
    engine::AdSettings::read(text, "fuzz.json", again);
    require(again.online == s.online && again.autoClose == s.autoClose &&
                same(again.tavix, s.tavix) && same(again.mervo, s.mervo),
            "reading the same text twice gives the same settings");
    return 0;
}
