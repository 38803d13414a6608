// What the game's ad manager asks of an advertising network: initialise it, create banner,
// interstitial and rewarded adverts that load, show and report through their listener, and
// show video placements with a result. Every notification arrives on the main loop, at least
// one frame after the call that caused it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class AdFormat : uint8_t { Banner, Interstitial, Rewarded };

enum class AdEvent : uint8_t {
    Loaded,
    FailedToLoad,
    Opened,
    FailedToShow,
    Earned,
    Closed,
    LeftApplication,
};

// The result of a video placement shown with a callback.
enum class AdResult : uint8_t { Failed, Skipped, Finished };

enum class AdBannerSize : uint8_t {
    Adaptive,  // anchored, the full width of the screen
    Smart,
    Standard,
    Large,
    MediumRectangle,
    FullSize,
    Leaderboard,
};

enum class AdPosition : uint8_t { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// 0 is never an advert.
using AdId = uint32_t;

struct AdNotice {
    AdEvent event = AdEvent::Loaded;
    // Why a load or a show failed.
    std::string message;
    // What a rewarded advert pays, as the network reports it.
    int amount = 0;
    std::string rewardType;
};

using AdListener = std::function<void(AdId, const AdNotice&)>;
using AdResultListener = std::function<void(AdResult)>;

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    virtual std::string_view name() const = 0;
    // Once before any advert is created; later calls change nothing.
    virtual void initialize(const std::string& appId, bool testMode) = 0;
    virtual bool initialized() const = 0;

    // An advert object of a unit; it loads when asked. The listener hears each of its events
    // at most once per load or show, and never after destroy().
    virtual AdId create(AdFormat format, const std::string& unitId, AdListener listener,
                        AdBannerSize size = AdBannerSize::Adaptive,
                        AdPosition position = AdPosition::Top) = 0;
    virtual void load(AdId ad) = 0;
    virtual bool isLoaded(AdId ad) const = 0;
    // A loaded full-screen advert opens over the game; a banner shows again after hide().
    virtual void show(AdId ad) = 0;
    virtual void hide(AdId ad) = 0;
    virtual void setPosition(AdId ad, AdPosition position) = 0;
    // Safe from inside the advert's own listener; unknown ids are ignored.
    virtual void destroy(AdId ad) = 0;
    // A banner's size in pixels (0 before it has loaded).
    virtual int bannerWidth(AdId ad) const = 0;
    virtual int bannerHeight(AdId ad) const = 0;

    // Video placements, fetched by the network itself from the first time each is asked for
    // (and again after each show or failed load). Empty: the default placement.
    virtual bool isReady(std::string_view placement = {}) = 0;
    // Shows a ready placement; the result (if a listener is given) comes when it closes.
    virtual void showPlacement(std::string_view placement, AdResultListener onResult = {}) = 0;
};

std::string_view toString(AdFormat format);

}  // namespace engine
