/*
 * Keeps a list of adverts, each moving from Idle through Loading and Loaded to Showing and back to
 * Idle, except that a banner stays Loaded while it is on screen. Calls change the state at once
 * and queue a notice with the service, which later hands it to deliver, where the listeners are
 * called. The service also reports the end of a show through showEnded. Placements share the list
 * but are made on first use and answer through a result listener instead of single events.
 */
#include "engine/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <utility>

#include "engine/ads/AdService.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

struct Size {
    int width, height;
};

// In the layout's pixels (1280 wide); an adaptive banner spans the width.
Size pixelsOf(AdBannerSize size) {
    switch (size) {
        case AdBannerSize::Adaptive:
            return {1280, 64};
        case AdBannerSize::Smart:
            return {1280, 50};
        case AdBannerSize::Standard:
            return {320, 50};
        case AdBannerSize::Large:
            return {320, 100};
        case AdBannerSize::MediumRectangle:
            return {300, 250};
        case AdBannerSize::FullSize:
            return {468, 60};
        case AdBannerSize::Leaderboard:
            return {728, 90};
    }
    // Reached only by a value outside the listed sizes, which is then measured as Adaptive.
    return {1280, 64};
}

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(AdService& service, std::string name)
    : service_(service), name_(std::move(name)) {
    adverts_.reserve(16);
}

// Looked up anew on each call, so a changed setting applies from the next load or show. A network
// whose name has no settings runs on the defaults.
const AdNetworkSettings& SimulatedAdNetwork::settings() const {
    const AdNetworkSettings* s = service_.settings().network(name_);
    static const AdNetworkSettings defaults;
    return s ? *s : defaults;
}

// The first call wins: a later one with another id or mode changes nothing.
void SimulatedAdNetwork::initialize(const std::string& appId, bool testMode) {
    if (initialized_) return;
    initialized_ = true;
    appId_ = appId;
    testMode_ = testMode;
    Log::info("[", name_, "] initialised with app id ", appId, testMode ? " (test mode)" : "");
}

// The pointer holds only until the list changes: create or a new placement may move the adverts,
// and destroy shifts those behind the erased one.
SimulatedAdNetwork::Advert* SimulatedAdNetwork::find(AdId ad) {
    for (Advert& a : adverts_) {
        if (a.id == ad) return &a;
    }
    return nullptr;
}

const SimulatedAdNetwork::Advert* SimulatedAdNetwork::find(AdId ad) const {
    // The cast selects the non-const overload; without it this function would call itself
    // endlessly.
    return const_cast<SimulatedAdNetwork*>(this)->find(ad);
}

AdId SimulatedAdNetwork::create(AdFormat format, const std::string& unitId, AdListener listener,
                                AdBannerSize size, AdPosition position) {
    Advert a;
    // Ids count up and are not handed out again after destroy, so a late notice cannot reach a
    // newer advert.
    a.id = nextId_++;
    a.format = format;
    a.unit = unitId;
    a.listener = std::move(listener);
    a.size = size;
    a.position = position;
    adverts_.push_back(std::move(a));
    return adverts_.back().id;
}

// The notice is stamped with the serial of this moment, which deliver compares with the advert's
// serial when a load is answered.
void SimulatedAdNetwork::post(const Advert& a, AdEvent event, std::string message, float delay) {
    AdNotice n;
    n.event = event;
    n.message = std::move(message);
    if (event == AdEvent::Earned) {
        n.amount = 1;
        n.rewardType = "Reward";
    }
    service_.post(*this, a.id, a.serial, std::move(n), delay);
}

// Loading again starts over: after two calls on a new advert serial is 2, and the answer stamped 1
// is dropped. A Loaded advert gives up its content until the new answer comes, while one on screen
// is left alone.
void SimulatedAdNetwork::load(AdId ad) {
    Advert* a = find(ad);
    if (!a || a->state == State::Showing) return;
    ++a->serial;
    ++loads_;
    if (!initialized_) {
        a->state = State::Idle;
        post(*a, AdEvent::FailedToLoad, "Internal error: the network is not initialised");
        return;
    }
    a->state = State::Loading;
    const AdNetworkSettings& s = settings();
    // Connectivity counts at the time of the call, not when the answer is due. An offline load
    // returns before the draw below and so uses up no random number.
    if (!service_.online()) {
        post(*a, AdEvent::FailedToLoad, AdSettings::kOfflineMessage, s.loadDelaySeconds);
        return;
    }
    // Drawn when asked, so a seed gives the same fills whatever the timing.
    const bool fill = service_.random().range(0, 100) < s.fillPercent;
    // With fillPercent at 30, a draw of 29 fills the request and a draw of 30 does not.
    if (fill) {
        post(*a, AdEvent::Loaded, {}, s.loadDelaySeconds);
    } else {
        post(*a, AdEvent::FailedToLoad, s.noFillMessage, s.loadDelaySeconds);
    }
}

bool SimulatedAdNetwork::isLoaded(AdId ad) const {
    const Advert* a = find(ad);
    return a && a->state == State::Loaded;
}

void SimulatedAdNetwork::show(AdId ad) {
    Advert* a = find(ad);
    if (!a) return;
    // Banners bypass the overlay and may be shown before they load: clearing the flag is enough
    // for visibleBanner to pick them once Loaded.
    if (a->format == AdFormat::Banner) {
        a->hidden = false;
        return;
    }
    // Without a loaded advert an interstitial's show ends silently; a rewarded one tells its
    // listener.
    if (a->state != State::Loaded) {
        if (a->format == AdFormat::Rewarded)
            post(*a, AdEvent::FailedToShow, "The advert is not loaded");
        return;
    }
    // When both reasons apply, the busy overlay is the one reported, ahead of the configured
    // message.
    if (settings().showFails || service_.showing()) {
        const std::string why =
            service_.showing() ? "Another advert is showing" : settings().showFailureMessage;
        service_.recordFailedShow(*this, a->format);
        if (a->format == AdFormat::Rewarded) {
            // A rewarded advert is used up by its failed show; an interstitial stays loaded.
            a->state = State::Idle;
            post(*a, AdEvent::FailedToShow, why);
        }
        return;
    }
    a->state = State::Showing;
    service_.beginShow(*this, a->id, a->format);
    post(*a, AdEvent::Opened);
}

void SimulatedAdNetwork::hide(AdId ad) {
    if (Advert* a = find(ad)) a->hidden = true;
}

void SimulatedAdNetwork::setPosition(AdId ad, AdPosition position) {
    if (Advert* a = find(ad)) a->position = position;
}

void SimulatedAdNetwork::destroy(AdId ad) {
    auto it = std::find_if(adverts_.begin(), adverts_.end(),
                           [ad](const Advert& a) { return a.id == ad; });
    if (it == adverts_.end()) return;
    // The show is aborted while the advert is still in the list, before its id stops being found.
    if (it->state == State::Showing) service_.abortShow(*this, ad);
    adverts_.erase(it);
}

// Zero until the banner has loaded, and again during a reload; a hidden banner still reports its
// size.
int SimulatedAdNetwork::bannerWidth(AdId ad) const {
    const Advert* a = find(ad);
    return a && a->format == AdFormat::Banner && a->state == State::Loaded ? pixelsOf(a->size).width
                                                                           : 0;
}

int SimulatedAdNetwork::bannerHeight(AdId ad) const {
    const Advert* a = find(ad);
    return a && a->format == AdFormat::Banner && a->state == State::Loaded
               ? pixelsOf(a->size).height
               : 0;
}

size_t SimulatedAdNetwork::liveBanners() const {
    return static_cast<size_t>(std::count_if(adverts_.begin(), adverts_.end(), [](const Advert& a) {
        return a.format == AdFormat::Banner;
    }));
}

bool SimulatedAdNetwork::visibleBanner(BannerView& out) const {
    // New adverts go to the back and erasing keeps their order, so walking backwards meets the
    // newest first. `out` is left untouched when none qualifies.
    for (auto it = adverts_.rbegin(); it != adverts_.rend(); ++it) {
        if (it->format == AdFormat::Banner && it->state == State::Loaded && !it->hidden) {
            out = {it->id, it->size, it->position};
            return true;
        }
    }
    return false;
}

// The view points into the advert's own string, so copy it before anything creates or destroys
// adverts.
std::string_view SimulatedAdNetwork::unitOf(AdId ad) const {
    const Advert* a = find(ad);
    return a ? std::string_view(a->unit) : std::string_view();
}

SimulatedAdNetwork::Advert& SimulatedAdNetwork::placementAdvert(std::string_view placement) {
    for (Advert& a : adverts_) {
        // The placement flag keeps an advert made by create apart, even when its unit has the same
        // name.
        if (a.placement && a.unit == placement) return a;
    }
    Advert a;
    a.id = nextId_++;
    // The default placement plays as an interstitial; a named one pays out.
    a.format = placement == kDefaultPlacement ? AdFormat::Interstitial : AdFormat::Rewarded;
    a.unit = std::string(placement);
    a.placement = true;
    adverts_.push_back(std::move(a));
    return adverts_.back();
}

// Asking also starts the load, so the first call for a placement returns false and the caller has
// to ask again later.
bool SimulatedAdNetwork::isReady(std::string_view placement) {
    if (!initialized_) return false;
    if (placement.empty()) placement = kDefaultPlacement;
    Advert& a = placementAdvert(placement);
    // A placement without an advert asks again when it is wanted, never on its own.
    if (a.state == State::Idle) load(a.id);
    return a.state == State::Loaded;
}

// Starts no load itself: a placement that isReady has not yet requested is created Idle here and
// its show fails.
void SimulatedAdNetwork::showPlacement(std::string_view placement, AdResultListener onResult) {
    if (placement.empty()) placement = kDefaultPlacement;
    if (!initialized_) {
        if (onResult) service_.postResult(std::move(onResult), AdResult::Failed);
        return;
    }
    Advert& a = placementAdvert(placement);
    a.onResult = std::move(onResult);
    if (a.state != State::Loaded || settings().showFails || service_.showing()) {
        // Counted as a failed show only if there was an advert to open; that advert stays Loaded
        // for another try.
        if (a.state == State::Loaded) service_.recordFailedShow(*this, a.format);
        if (a.onResult) service_.postResult(std::move(a.onResult), AdResult::Failed);
        // A moved-from listener is not sure to be empty, so it is cleared explicitly.
        a.onResult = nullptr;
        return;
    }
    a.state = State::Showing;
    service_.beginShow(*this, a.id, a.format);
}

void SimulatedAdNetwork::deliver(AdId ad, uint32_t serial, const AdNotice& notice) {
    Advert* a = find(ad);
    if (!a) return;  // destroyed meanwhile: nobody hears it
    if (notice.event == AdEvent::Loaded || notice.event == AdEvent::FailedToLoad) {
        // Load answers count only for the current load. Other events skip this check, since they
        // belong to a show.
        if (serial != a->serial || a->state != State::Loading) return;
        if (notice.event == AdEvent::Loaded) {
            a->state = State::Loaded;
            a->hidden = false;
            ++filled_;
        } else {
            a->state = State::Idle;
        }
    }
    if (a->placement) {
        if (notice.event == AdEvent::Closed) {
            // The listener is moved out and the next load started before the call, because the
            // callback may show this placement again or change the list. Nothing may use `a` after
            // it.
            AdResultListener result = std::move(a->onResult);
            a->onResult = nullptr;
            load(a->id);
            if (result) result(notice.amount > 0 ? AdResult::Finished : AdResult::Skipped);
        }
        return;
    }
    if (!a->listener) return;
    // A copy: the listener may destroy this advert.
    AdListener listener = a->listener;
    listener(ad, notice);
}

// A placement gets no separate reward notice; its reward travels in the amount of Closed.
void SimulatedAdNetwork::earned(AdId ad) {
    Advert* a = find(ad);
    if (a && !a->placement) post(*a, AdEvent::Earned);
}

void SimulatedAdNetwork::showEnded(AdId ad, bool earned) {
    Advert* a = find(ad);
    if (!a) return;
    // Idle is set before Closed is queued, so the advert can be loaded again at once. The amount
    // carries the outcome: deliver turns 1 into Finished and 0 into Skipped for a placement.
    a->state = State::Idle;
    AdNotice n;
    n.event = AdEvent::Closed;
    n.amount = earned ? 1 : 0;
    service_.post(*this, a->id, a->serial, std::move(n), 0);
}

}  // namespace engine
