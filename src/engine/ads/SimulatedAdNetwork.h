// A stand-in for an advertising network: adverts that load after a delay with a fill rate,
// fail offline, open on the advert overlay and report through the service's queue, so every
// notification comes on the main loop at least one frame after the call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdSettings.h"

namespace engine {

class AdService;

class SimulatedAdNetwork : public AdNetwork {
  public:
    // The placement showPlacement() and isReady() use when given none.
    static constexpr std::string_view kDefaultPlacement = "video";

    SimulatedAdNetwork(AdService& service, std::string name);

    std::string_view name() const override { return name_; }
    void initialize(const std::string& appId, bool testMode) override;
    bool initialized() const override { return initialized_; }
    const std::string& appId() const { return appId_; }
    bool testMode() const { return testMode_; }

    AdId create(AdFormat format, const std::string& unitId, AdListener listener,
                AdBannerSize size = AdBannerSize::Adaptive,
                AdPosition position = AdPosition::Top) override;
    void load(AdId ad) override;
    bool isLoaded(AdId ad) const override;
    void show(AdId ad) override;
    void hide(AdId ad) override;
    void setPosition(AdId ad, AdPosition position) override;
    void destroy(AdId ad) override;
    int bannerWidth(AdId ad) const override;
    int bannerHeight(AdId ad) const override;
    bool isReady(std::string_view placement = {}) override;
    void showPlacement(std::string_view placement, AdResultListener onResult = {}) override;

    // Adverts made and not destroyed (placements included), and banners among them.
    size_t liveAdverts() const { return adverts_.size(); }
    size_t liveBanners() const;
    // Loads asked for, and how many of them got an advert.
    int loadsRequested() const { return loads_; }
    int loadsFilled() const { return filled_; }

    // The banner that is loaded and not hidden, if any (the newest).
    struct BannerView {
        AdId id = 0;
        AdBannerSize size = AdBannerSize::Adaptive;
        AdPosition position = AdPosition::Top;
    };
    bool visibleBanner(BannerView& out) const;
    // The unit of an advert, for the overlay ("" when unknown).
    std::string_view unitOf(AdId ad) const;

    // From the service: a queued notice is due; a show on the overlay has ended.
    void deliver(AdId ad, uint32_t serial, const AdNotice& notice);
    void earned(AdId ad);
    void showEnded(AdId ad, bool earned);

  private:
    enum class State { Idle, Loading, Loaded, Showing };
    struct Advert {
        AdId id = 0;
        AdFormat format = AdFormat::Interstitial;
        std::string unit;  // a placement's name for placements
        bool placement = false;
        AdListener listener;
        AdResultListener onResult;
        AdBannerSize size = AdBannerSize::Adaptive;
        AdPosition position = AdPosition::Top;
        State state = State::Idle;
        bool hidden = false;
        // Bumped by each load, so the answer of a load that was replaced is dropped.
        uint32_t serial = 0;
    };
    Advert* find(AdId ad);
    const Advert* find(AdId ad) const;
    Advert& placementAdvert(std::string_view placement);
    void post(const Advert& a, AdEvent event, std::string message = {}, float delay = 0);
    const AdNetworkSettings& settings() const;

    AdService& service_;
    std::string name_;
    std::string appId_;
    bool initialized_ = false;
    bool testMode_ = false;
    AdId nextId_ = 1;
    std::vector<Advert> adverts_;
    int loads_ = 0;
    int filled_ = 0;
};

}  // namespace engine
