/*
 * Reads advert settings from JSON and lays them over the values already in `out`. read checks the
 * document and walks its keys, and FieldReader checks each value; a value that fails adds a
 * message and leaves its field alone, and reading goes on. So one call can both change settings
 * and return problems. A text that is no JSON object, or a file that cannot be read, leaves `out`
 * untouched.
 */
#include "engine/ads/AdSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/OutsideFile.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Holds references to the file name and problem list of read(), so it must not outlive that call.
// Its methods write to `out` only once the value has passed.
struct FieldReader {
    const std::string& file;
    std::vector<std::string>& problems;

    void complain(const std::string& field, const std::string& what) {
        problems.push_back(file + ": field \"" + field + "\" " + what + "; its default is kept");
    }

    // Both ends of the range are allowed. The test needs isfinite because NaN is neither below min
    // nor above max; the casts to int make the message say 600 and not 600.000000.
    void number(const Json& v, const std::string& field, float min, float max, float& out) {
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min ||
            v.get<double>() > max) {
            complain(field, "must be a number from " + std::to_string(static_cast<int>(min)) +
                                " to " + std::to_string(static_cast<int>(max)));
            return;
        }
        out = v.get<float>();
    }

    // 5.0 is refused, as the parser stores it as a float. The range is checked in 64 bits before
    // the cast: 4294967296 cast first would arrive as 0.
    void whole(const Json& v, const std::string& field, int min, int max, int& out) {
        if (!v.is_number_integer() || v.get<int64_t>() < min || v.get<int64_t>() > max) {
            complain(field, "must be a whole number from " + std::to_string(min) + " to " +
                                std::to_string(max));
            return;
        }
        out = static_cast<int>(v.get<int64_t>());
    }

    void flag(const Json& v, const std::string& field, bool& out) {
        if (!v.is_boolean()) {
            complain(field, "must be true or false");
            return;
        }
        out = v.get<bool>();
    }

    void text(const Json& v, const std::string& field, std::string& out) {
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
            complain(field, "must be a text that is not empty");
            return;
        }
        out = v.get<std::string>();
    }

    void outcome(const Json& v, const std::string& field, RewardedOutcome& out) {
        // The words accepted are those toString gives out, so a new outcome must be added to this
        // list as well as there.
        constexpr RewardedOutcome all[] = {RewardedOutcome::Paid, RewardedOutcome::Skipped,
                                           RewardedOutcome::ClosedEarly};
        if (v.is_string()) {
            for (RewardedOutcome o : all) {
                if (v.get_ref<const std::string&>() == toString(o)) {
                    out = o;
                    return;
                }
            }
        }
        complain(field, "must be \"paid\", \"skipped\" or \"closed_early\"");
    }

    void network(const Json& v, const std::string& name, AdNetworkSettings& out) {
        const std::string at = "networks." + name;
        if (!v.is_object()) {
            complain(at, "must be an object");
            return;
        }
        for (const auto& [key, value] : v.items()) {
            const std::string field = at + "." + key;
            if (key == "fill_percent") {
                whole(value, field, 0, 100, out.fillPercent);
            } else if (key == "load_delay") {
                number(value, field, 0, 3600, out.loadDelaySeconds);
            } else if (key == "no_fill_message") {
                text(value, field, out.noFillMessage);
            } else if (key == "show_fails") {
                flag(value, field, out.showFails);
            } else if (key == "show_failure_message") {
                text(value, field, out.showFailureMessage);
            } else if (key == "rewarded_outcome") {
                outcome(value, field, out.rewardedOutcome);
            } else if (key == "show_seconds") {
                // number() accepts 0, so a copy is tried first. For 0 the copy becomes 0, the
                // field keeps its value and a message follows; for -3 number() complains, the copy
                // stays as it was and is stored back unchanged.
                float s = out.showSeconds;
                number(value, field, 0, 600, s);
                // An advert of no length could not be seen; the close needs a frame.
                if (s > 0) {
                    out.showSeconds = s;
                } else if (value.is_number()) {
                    complain(field, "must be more than 0");
                }
            } else if (key == "skip_after") {
                number(value, field, 0, 600, out.skipAfterSeconds);
            } else {
                complain(field, "is not a setting of a network");
            }
        }
    }
};

}  // namespace

std::string_view toString(RewardedOutcome outcome) {
    switch (outcome) {
        case RewardedOutcome::Paid:
            return "paid";
        case RewardedOutcome::Skipped:
            return "skipped";
        case RewardedOutcome::ClosedEarly:
            return "closed_early";
    }
    return "paid";
}

// Names are matched exactly, case included. The pointer leads into this object, so writing through
// it changes these settings.
AdNetworkSettings* AdSettings::network(std::string_view name) {
    if (name == "Tavix") return &tavix;
    if (name == "Mervo") return &mervo;
    return nullptr;
}

// The cast only borrows the lookup above, which writes nothing; the result is const again.
const AdNetworkSettings* AdSettings::network(std::string_view name) const {
    return const_cast<AdSettings*>(this)->network(name);
}

std::vector<std::string> AdSettings::read(std::string_view text, const std::string& file,
                                          AdSettings& out) {
    std::vector<std::string> problems;
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problems.push_back(file + ": not a JSON object of advert settings; the defaults are used");
        return problems;
    }
    // Fields land in a copy first, so that a fault halfway leaves whole values only.
    AdSettings next = out;
    FieldReader r{file, problems};
    for (const auto& [key, value] : doc.items()) {
        if (key == "online") {
            r.flag(value, key, next.online);
        } else if (key == "auto_close") {
            bool b = next.autoClose.value_or(false);
            // auto_close must stay unset when its value is bad, or adverts would stop following
            // headless mode. flag() reports only through the problem list, so its length tells
            // whether b was accepted.
            const size_t before = problems.size();
            r.flag(value, key, b);
            if (problems.size() == before) next.autoClose = b;
        } else if (key == "networks") {
            if (!value.is_object()) {
                r.complain(key, "must be an object of networks by name");
                continue;
            }
            for (const auto& [name, settings] : value.items()) {
                if (AdNetworkSettings* n = next.network(name)) {
                    r.network(settings, name, *n);
                } else {
                    r.complain("networks." + name, "is not a network (Tavix or Mervo)");
                }
            }
        } else {
            r.complain(key, "is not an advert setting");
        }
    }
    // Reached with problems in the list too: the fields that passed take effect.
    out = std::move(next);
    return problems;
}

std::vector<std::string> AdSettings::readFile(const std::string& path, AdSettings& out) {
    const OutsideFile f = OutsideFile::read(path, kMaxFileBytes);
    if (!f.ok())
        return {path + ": cannot read the advert settings (" + f.error +
                "); the defaults are used"};
    // The path doubles as the file name that starts each message.
    return read(f.text, path, out);
}

}  // namespace engine
