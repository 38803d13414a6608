// How the simulated advert networks behave: whether the device is online, how often and how
// fast each network fills a request, what a rewarded viewer does and whether shows fail. Read
// from a settings file (JSON) and the command line; a bad field is named and its default kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the simulated viewer of a rewarded advert does: watches to the end, taps skip once it
// is offered, or closes the advert as soon as it opens.
enum class RewardedOutcome { Paid, Skipped, ClosedEarly };

struct AdNetworkSettings {
    int fillPercent = 100;       // 0 .. 100: loads that get an advert
    float loadDelaySeconds = 1;  // until a load answers, real seconds
    std::string noFillMessage = "No fill";
    bool showFails = false;  // every show fails to open
    std::string showFailureMessage = "Internal error";
    RewardedOutcome rewardedOutcome = RewardedOutcome::Paid;
    float showSeconds = 5;       // an advert's length; its close button comes after it
    float skipAfterSeconds = 2;  // a rewarded advert offers skip after this
};

struct AdSettings {
    static constexpr const char* kOfflineMessage = "Network error: the device is offline";
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    bool online = true;
    // The simulated viewer closes adverts by itself (headless runs); unset: headless only.
    std::optional<bool> autoClose;
    AdNetworkSettings tavix;
    AdNetworkSettings mervo;

    // The settings of a network by name ("Tavix", "Mervo"); null for another name.
    AdNetworkSettings* network(std::string_view name);
    const AdNetworkSettings* network(std::string_view name) const;

    // Reads settings from JSON text into `out`, over the values it already holds. Every problem
    // is a line naming `file` and the field; a field with a problem keeps its value, and text
    // that is not a JSON object changes nothing. Never throws.
    static std::vector<std::string> read(std::string_view text, const std::string& file,
                                         AdSettings& out);
    // The same from a file; a file that cannot be read is one problem.
    static std::vector<std::string> readFile(const std::string& path, AdSettings& out);
};

std::string_view toString(RewardedOutcome outcome);

}  // namespace engine
