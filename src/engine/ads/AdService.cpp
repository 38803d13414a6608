/*
 * Runs the simulated adverts from the main loop. A network calls post, postResult and beginShow;
 * update then hands out the due notifications, moves the advert on screen forward and shows the
 * banner. An advert lives in show_ from beginShow until end or abortShow: end writes it to the
 * history and tells its network, abortShow does neither. The two networks share the service's
 * queue, clock and random generator.
 */
#include "engine/ads/AdService.h"

#include <algorithm>
#include <utility>

#include "engine/ads/AdOverlay.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/app/Engine.h"
#include "engine/base/Log.h"

namespace engine {

AdService::AdService(Engine& engine)
    : engine_(engine),
      // Apart from the game's generator, so adverts never change a seeded race.
      random_((engine.config().seed != 0 ? engine.config().seed : Random::clockSeed()) ^
              0x9e3779b97f4a7c15ull),
      tavix_(std::make_unique<SimulatedAdNetwork>(*this, kTavix)),
      mervo_(std::make_unique<SimulatedAdNetwork>(*this, kMervo)),
      overlay_(std::make_unique<AdOverlay>(engine, *this)) {
    queue_.reserve(64);
    due_.reserve(64);
    history_.reserve(64);
}

AdService::~AdService() = default;

void AdService::setSettings(const AdSettings& settings) {
    settings_ = settings;
    engine_.application().setInternetReachability(settings_.online
                                                      ? NetworkReachability::ViaLocalAreaNetwork
                                                      : NetworkReachability::NotReachable);
}

// When the setting is unset the mode decides: headless, with no window to press the button in,
// adverts close by themselves.
bool AdService::autoClose() const {
    return settings_.autoClose.value_or(engine_.headless());
}

AdNetwork* AdService::network(std::string_view name) {
    return simulated(name);
}

SimulatedAdNetwork* AdService::simulated(std::string_view name) {
    if (name == kTavix) return tavix_.get();
    if (name == kMervo) return mervo_.get();
    return nullptr;
}

uint64_t AdService::frame() const {
    return engine_.time().frameCount();
}

double AdService::now() const {
    return engine_.time().realtimeSinceStartup();
}

int AdService::loadsRequested() const {
    return tavix_->loadsRequested() + mervo_->loadsRequested();
}

int AdService::loadsFilled() const {
    return tavix_->loadsFilled() + mervo_->loadsFilled();
}

void AdService::post(SimulatedAdNetwork& network, AdId ad, uint32_t serial, AdNotice notice,
                     float delaySeconds) {
    Pending p;
    p.network = &network;
    p.ad = ad;
    p.serial = serial;
    p.notice = std::move(notice);
    p.frame = frame() + 1;
    p.at = now() + std::max(0.0f, delaySeconds);
    queue_.push_back(std::move(p));
}

void AdService::postResult(AdResultListener listener, AdResult result) {
    Pending p;
    p.result = std::move(listener);
    // The result travels as a number in the notice and deliverDue casts it back. With an empty
    // listener the entry is dropped there, as it has no network either.
    p.notice.amount = static_cast<int>(result);
    p.frame = frame() + 1;
    p.at = now();
    queue_.push_back(std::move(p));
}

void AdService::deliverDue() {
    if (queue_.empty()) return;
    const uint64_t f = frame();
    const double t = now();
    // Taken out first, in order: what the listeners post waits for a later frame. By hand, as
    // the library's stable partition may take a buffer from the heap.
    due_.clear();
    // With A due, B waiting and C due, due_ gets A and C, and B moves to the front of queue_.
    size_t kept = 0;
    for (size_t i = 0; i < queue_.size(); ++i) {
        if (queue_[i].frame <= f && queue_[i].at <= t) {
            due_.push_back(std::move(queue_[i]));
        } else {
            if (kept != i) queue_[kept] = std::move(queue_[i]);
            ++kept;
        }
    }
    queue_.resize(kept);
    // post() adds to queue_ and not to due_, so a listener may post during this loop; a nested
    // deliverDue could clear the list being walked.
    for (Pending& p : due_) {
        if (p.result) {
            p.result(static_cast<AdResult>(p.notice.amount));
        } else if (p.network) {
            p.network->deliver(p.ad, p.serial, p.notice);
        }
    }
    due_.clear();
}

void AdService::beginShow(SimulatedAdNetwork& network, AdId ad, AdFormat format) {
    const AdNetworkSettings* s = settings_.network(network.name());
    show_ = {};
    show_.active = true;
    show_.network = &network;
    show_.ad = ad;
    show_.format = format;
    // These settings are copied in, so a change made during an advert counts from the next one; an
    // unknown name keeps the defaults of Show.
    if (s) {
        show_.length = s->showSeconds;
        show_.skipAfter = s->skipAfterSeconds;
        show_.viewer = s->rewardedOutcome;
    }
    Log::info("[", network.name(), "] showing a test ", toString(format), " advert");
    overlay_->showAdvert(network.name(), format);
}

void AdService::abortShow(SimulatedAdNetwork& network, AdId ad) {
    if (!show_.active || show_.network != &network || show_.ad != ad) return;
    show_.active = false;
    overlay_->hideAdvert();
}

void AdService::recordFailedShow(SimulatedAdNetwork& network, AdFormat format) {
    history_.push_back({format, std::string(network.name()), "failed"});
}

std::string_view AdService::showingNetwork() const {
    return show_.active && show_.network ? show_.network->name() : std::string_view();
}

double AdService::secondsLeft() const {
    if (!show_.active) return 0;
    return std::max(0.0, static_cast<double>(show_.length) - show_.elapsed);
}

// With a length of 5 and a skipAfter of 2, a rewarded advert offers its close from second 2 and an
// interstitial from second 5. If skipAfter is longer than the advert, earning the reward opens it.
bool AdService::closeOffered() const {
    if (!show_.active) return false;
    if (show_.format == AdFormat::Rewarded) return show_.earned || show_.elapsed >= show_.skipAfter;
    return show_.elapsed >= show_.length;
}

void AdService::close() {
    if (closeOffered()) end(nullptr);
}

void AdService::end(const char* outcome) {
    // Copied and cleared before the network is told, so whatever runs from showEnded finds no
    // advert showing and may begin another.
    Show ended = show_;
    show_.active = false;
    overlay_->hideAdvert();
    if (!outcome) {
        outcome = "shown";
        if (ended.format == AdFormat::Rewarded) outcome = ended.earned ? "paid" : "skipped";
    }
    history_.push_back({ended.format, std::string(ended.network->name()), outcome});
    ended.network->showEnded(ended.ad, ended.earned);
}

void AdService::advanceShow(float dt) {
    if (!show_.active) return;
    show_.elapsed += dt;
    const bool rewarded = show_.format == AdFormat::Rewarded;
    // Set once, and before the viewer's choice below, so the network hears of the reward before it
    // hears of the end.
    if (rewarded && !show_.earned && show_.elapsed >= show_.length) {
        show_.earned = true;
        show_.network->earned(show_.ad);
    }
    if (autoClose()) {
        if (!rewarded) {
            if (closeOffered()) end(nullptr);
        } else if (show_.viewer == RewardedOutcome::Paid) {
            if (show_.earned) end(nullptr);
        } else if (show_.viewer == RewardedOutcome::Skipped) {
            if (closeOffered()) end(nullptr);
        } else if (!show_.earned && show_.elapsed > 0) {
            // Gone after a frame on screen, before the advert offered a skip.
            end("closed_early");
        }
    }
    if (show_.active) overlay_->updateAdvert(secondsLeft(), closeOffered(), show_.earned);
}

void AdService::noteBanner() {
    SimulatedAdNetwork::BannerView view;
    const SimulatedAdNetwork* net = nullptr;
    // One banner is drawn at a time, and Tavix goes first when both have one.
    if (tavix_->visibleBanner(view)) {
        net = tavix_.get();
    } else if (mervo_->visibleBanner(view)) {
        net = mervo_.get();
    }
    if (!net) {
        if (bannerAd_ != 0) overlay_->hideBanner();
        bannerNetwork_ = nullptr;
        // Forgetting the banner makes the same one count as new when it comes back.
        bannerAd_ = 0;
        return;
    }
    if (net != bannerNetwork_ || view.id != bannerAd_) {
        bannerNetwork_ = net;
        bannerAd_ = view.id;
        history_.push_back({AdFormat::Banner, std::string(net->name()), "shown"});
    }
    overlay_->showBanner(net->name(), view.size, view.position);
}

void AdService::update() {
    // Notifications go first, so an advert that a listener begins gets its first step in this same
    // frame; the banner goes last and sees what both changed.
    deliverDue();
    advanceShow(engine_.time().unscaledDeltaTime());
    noteBanner();
}

}  // namespace engine
