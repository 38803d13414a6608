// The engine's advertising service: the two simulated networks that stand in for the ad SDKs,
// their settings, the queue that hands their notifications to the main loop (never before the
// next frame), the advert on screen with its countdown and close, the banner, and the list of
// adverts shown. In a window the overlay draws them; headless the same runs without drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdSettings.h"
#include "engine/base/Random.h"

namespace engine {

class AdOverlay;
class Engine;
class SimulatedAdNetwork;

class AdService {
  public:
    static constexpr const char* kTavix = "Tavix";
    static constexpr const char* kMervo = "Mervo";

    explicit AdService(Engine& engine);
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    const AdSettings& settings() const { return settings_; }
    // Also tells the application whether the device is online.
    void setSettings(const AdSettings& settings);
    bool online() const { return settings_.online; }
    bool autoClose() const;

    // A network by name; null for another name.
    AdNetwork* network(std::string_view name);
    SimulatedAdNetwork* simulated(std::string_view name);

    // Once a frame, by the engine: due notifications, the advert on screen, the overlay.
    void update();

    // ---- the advert on screen -----------------------------------------------------------------
    bool showing() const { return show_.active; }
    AdFormat showingFormat() const { return show_.format; }
    std::string_view showingNetwork() const;
    double showingSeconds() const { return show_.elapsed; }
    // Seconds until the advert can be closed (an interstitial) or pays (a rewarded one).
    double secondsLeft() const;
    bool rewardEarned() const { return show_.earned; }
    // The close (or a rewarded advert's skip) is offered.
    bool closeOffered() const;
    // The viewer closes the advert, as the overlay's button does; nothing unless offered.
    void close();

    // ---- what was shown -----------------------------------------------------------------------
    struct Record {
        AdFormat format = AdFormat::Interstitial;
        std::string network;
        // "shown" (an interstitial or banner), "paid", "skipped", "closed_early", "failed".
        std::string outcome;
    };
    const std::vector<Record>& history() const { return history_; }
    // Every load asked of the networks and those filled.
    int loadsRequested() const;
    int loadsFilled() const;

    // The widgets that draw the adverts.
    const AdOverlay& overlay() const { return *overlay_; }

    // ---- for the simulated networks -----------------------------------------------------------
    Random& random() { return random_; }
    void post(SimulatedAdNetwork& network, AdId ad, uint32_t serial, AdNotice notice,
              float delaySeconds);
    void postResult(AdResultListener listener, AdResult result);
    void beginShow(SimulatedAdNetwork& network, AdId ad, AdFormat format);
    // The advert was destroyed while on screen: it goes without a word.
    void abortShow(SimulatedAdNetwork& network, AdId ad);
    void recordFailedShow(SimulatedAdNetwork& network, AdFormat format);

  private:
    struct Pending {
        SimulatedAdNetwork* network = nullptr;
        AdId ad = 0;
        uint32_t serial = 0;
        AdNotice notice;
        AdResultListener result;  // a placement's result, when set
        uint64_t frame = 0;       // not before this frame
        double at = 0;            // nor before this real second
    };
    struct Show {
        bool active = false;
        SimulatedAdNetwork* network = nullptr;
        AdId ad = 0;
        AdFormat format = AdFormat::Interstitial;
        double elapsed = 0;
        bool earned = false;
        float length = 5;
        float skipAfter = 2;
        RewardedOutcome viewer = RewardedOutcome::Paid;
    };
    void deliverDue();
    void advanceShow(float dt);
    // Takes the advert off the screen; null: the outcome follows from how far it ran.
    void end(const char* outcome);
    void noteBanner();
    uint64_t frame() const;
    double now() const;

    Engine& engine_;
    AdSettings settings_;
    Random random_;
    std::unique_ptr<SimulatedAdNetwork> tavix_;
    std::unique_ptr<SimulatedAdNetwork> mervo_;
    std::vector<Pending> queue_;
    std::vector<Pending> due_;
    Show show_;
    std::vector<Record> history_;
    // The banner last seen on screen: each time one comes up it is listed once.
    const SimulatedAdNetwork* bannerNetwork_ = nullptr;
    AdId bannerAd_ = 0;
    std::unique_ptr<AdOverlay> overlay_;
};

}  // namespace engine
