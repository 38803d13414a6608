/*
 * Gives an advert format its lower-case name for log lines, and "interstitial" for a value outside
 * the enum.
 */
#include "engine/ads/AdNetwork.h"

namespace engine {

std::string_view toString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "interstitial";
}

}  // namespace engine
