/*
 * Draws the test adverts that AdService runs and keeps no clock of its own. The show calls build
 * their widget tree when its Ref is empty, then fill in the texts and switch the tree on; the hide
 * calls only switch it off, so it is ready for the next advert. While an advert is up, the service
 * passes in the time left and two flags, and updateAdvert turns them into the countdown and the
 * button. Control goes back one way only: a press of that button calls AdService::close.
 */
#include "engine/ads/AdOverlay.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/ads/AdService.h"
#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

GameObject& widget(GameObject& parent, const char* name) {
    GameObject& o = parent.engine().createObject(name, &parent);
    o.addComponent<RectTransform>().stretch();
    return o;
}

// Anchor and pivot are both the middle of the top edge, so the y in `at` runs down from the
// parent's top: the title at 70 with a height of 90 ends at 160, above the caption at 180.
Text& text(GameObject& parent, const char* name, UiVec at, UiVec size, float fontSize,
           Color color) {
    GameObject& o = widget(parent, name);
    o.getComponent<RectTransform>()->place({0.5f, 0}, at, size, {0.5f, 0});
    auto& t = o.addComponent<Text>();
    t.fontSize = fontSize;
    t.color = color;
    t.bestFit = true;
    // Room for the longest label, so that a countdown never allocates.
    t.text.reserve(48);
    return t;
}

GameObject& canvasObject(Engine& e, const char* name, int order, bool navigable) {
    GameObject& o = e.createObject(name);
    auto& c = o.addComponent<Canvas>();
    c.sortingOrder = order;
    c.navigable = navigable;
    e.scenes().dontDestroyOnLoad(o);
    return o;
}

struct BannerPlace {
    UiVec size;
    UiVec anchor;
};

// The anchor counts from 0 to 1, x from the left and y from the top. Standard at BottomRight gives
// {320, 50} and {1, 1}. The starting values, those of Adaptive and Top, also serve a value outside
// the enums.
BannerPlace placeOf(AdBannerSize size, AdPosition position) {
    UiVec s{1280, 64};
    switch (size) {
        case AdBannerSize::Adaptive:
            s = {1280, 64};
            break;
        case AdBannerSize::Smart:
            s = {1280, 50};
            break;
        case AdBannerSize::Standard:
            s = {320, 50};
            break;
        case AdBannerSize::Large:
            s = {320, 100};
            break;
        case AdBannerSize::MediumRectangle:
            s = {300, 250};
            break;
        case AdBannerSize::FullSize:
            s = {468, 60};
            break;
        case AdBannerSize::Leaderboard:
            s = {728, 90};
            break;
    }
    UiVec a{0.5f, 0};
    switch (position) {
        case AdPosition::Top:
            a = {0.5f, 0};
            break;
        case AdPosition::Bottom:
            a = {0.5f, 1};
            break;
        case AdPosition::TopLeft:
            a = {0, 0};
            break;
        case AdPosition::TopRight:
            a = {1, 0};
            break;
        case AdPosition::BottomLeft:
            a = {0, 1};
            break;
        case AdPosition::BottomRight:
            a = {1, 1};
            break;
        case AdPosition::Center:
            a = {0.5f, 0.5f};
            break;
    }
    return {s, a};
}

// The same values as the colours of these names in content/UiKit.h, written again here; a change
// of look must be made in both.
constexpr Color kAmber{1.0f, 0.74f, 0.05f, 1};
constexpr Color kInk{0.07f, 0.07f, 0.09f, 1};
constexpr Color kMuted{0.72f, 0.76f, 0.84f, 1};

}  // namespace

AdOverlay::AdOverlay(Engine& engine, AdService& service) : engine_(engine), service_(service) {}

void AdOverlay::buildAdvert() {
    GameObject& root = canvasObject(engine_, "AdvertOverlay", kSortingOrder, true);
    GameObject& shade = widget(root, "Shade");
    shade.addComponent<Image>().color = {0.02f, 0.03f, 0.05f, 0.97f};
    // Takes every press, so nothing under the advert hears it.
    shade.addComponent<PointerEvents>();
    GameObject& card = widget(shade, "Card");
    card.getComponent<RectTransform>()->place({0.5f, 0.5f}, {0, 0}, {900, 520});
    auto& cardImage = card.addComponent<Image>();
    cardImage.color = {0.13f, 0.15f, 0.22f, 1};
    cardImage.cornerRadius = 26;
    GameObject& band = widget(card, "Band");
    band.getComponent<RectTransform>()->place({0.5f, 0}, {0, 30}, {180, 8}, {0.5f, 0});
    auto& bandImage = band.addComponent<Image>();
    bandImage.color = kAmber;
    bandImage.cornerRadius = 4;
    title_ = &text(card, "Title", {0, 70}, {820, 90}, 80, kAmber);
    title_->text = "TEST ADVERT";
    caption_ = &text(card, "Caption", {0, 180}, {820, 44}, 32, {1, 1, 1, 1});
    text(card, "Notice", {0, 236}, {820, 36}, 24, kMuted).text =
        "A simulated advert: nothing is bought, shown from outside or tracked";
    countdown_ = &text(card, "Countdown", {0, 330}, {820, 110}, 72, {1, 1, 1, 1});

    // A child of the root instead of the card, so it is placed from the screen's top right corner,
    // 28 in from both edges.
    GameObject& close = widget(root, "Close");
    close.getComponent<RectTransform>()->place({1, 0}, {-28, 28}, {200, 76}, {1, 0});
    auto& closeImage = close.addComponent<Image>();
    closeImage.color = kAmber;
    closeImage.cornerRadius = 18;
    close_ = &close.addComponent<Button>();
    AdService* service = &service_;
    close_->addListener([service] { service->close(); });
    closeLabel_ = &text(close, "Label", {0, 14}, {180, 48}, 34, kInk);
    close.setActive(false);
    advert_ = &root;
}

// Sorted one below the advert, 29999 against 30000, so a full-screen advert covers the banner. The
// strip gets no place here: showBanner sets it with the size and position.
void AdOverlay::buildBanner() {
    GameObject& root = canvasObject(engine_, "AdvertBanner", kSortingOrder - 1, false);
    GameObject& strip = widget(root, "Strip");
    strip.addComponent<Image>().color = {0.96f, 0.96f, 0.98f, 1};
    strip_ = strip.getComponent<RectTransform>();
    GameObject& badge = widget(strip, "Badge");
    badge.getComponent<RectTransform>()->place({0, 0.5f}, {10, 0}, {44, 30}, {0, 0.5f});
    auto& badgeImage = badge.addComponent<Image>();
    badgeImage.color = kAmber;
    badgeImage.cornerRadius = 6;
    auto& ad = badge.addComponent<Text>();
    ad.text = "Ad";
    ad.fontSize = 20;
    ad.color = kInk;
    GameObject& label = widget(strip, "Label");
    label.getComponent<RectTransform>()->stretch(64, 0, 10, 0);
    auto& t = label.addComponent<Text>();
    t.fontSize = 26;
    t.color = kInk;
    t.bestFit = true;
    t.text.reserve(48);
    bannerLabel_ = &t;
    banner_ = &root;
}

void AdOverlay::showAdvert(std::string_view network, AdFormat format) {
    if (!advert_) buildAdvert();
    format_ = format;
    // -1 matches no second count and no state (0 to 3), so the updateAdvert call below writes the
    // texts even if the last advert ended on the same values.
    shownSeconds_ = -1;
    shownState_ = -1;
    if (Text* c = caption_.get()) {
        c->text.assign(network);
        c->text += format == AdFormat::Rewarded ? "  -  rewarded video" : "  -  interstitial";
    }
    advert_->setActive(true);
    updateAdvert(0, false, false);
}

void AdOverlay::updateAdvert(double secondsLeft, bool closeOffered, bool earned) {
    GameObject* root = advert_.get();
    if (!root) return;
    // Rounded up: 4.2 seconds left reads 5, and 0 appears only once the time is over.
    const int seconds = static_cast<int>(std::ceil(secondsLeft));
    // Bit 0 is the close, bit 1 the reward. The count alone would miss a change: a skip offered at
    // 2.5 of 5 seconds finds the label at 3 both before and after.
    const int state = (closeOffered ? 1 : 0) | (earned ? 2 : 0);
    if (seconds == shownSeconds_ && state == shownState_) return;
    shownSeconds_ = seconds;
    shownState_ = state;
    char line[48];
    if (format_ == AdFormat::Rewarded) {
        if (earned) {
            std::snprintf(line, sizeof line, "Reward earned");
        } else {
            std::snprintf(line, sizeof line, "Reward in %d", seconds);
        }
    } else if (closeOffered) {
        std::snprintf(line, sizeof line, "Thanks for watching");
    } else {
        std::snprintf(line, sizeof line, "Close in %d", seconds);
    }
    if (Text* c = countdown_.get()) c->text.assign(line);
    if (Button* b = close_.get()) {
        b->gameObject().setActive(closeOffered);
        if (Text* l = closeLabel_.get())
            l->text.assign(format_ == AdFormat::Rewarded && !earned ? "SKIP" : "CLOSE");
    }
}

void AdOverlay::hideAdvert() {
    if (GameObject* root = advert_.get()) root->setActive(false);
}

void AdOverlay::showBanner(std::string_view network, AdBannerSize size, AdPosition position) {
    // The service calls this every frame a banner is visible, so the same banner again must return
    // here.
    if (bannerUp_ && banner_ && network == bannerNetwork_ && size == bannerSize_ &&
        position == bannerPosition_)
        return;
    if (!banner_) buildBanner();
    bannerUp_ = true;
    // Keeps a view and no copy: the network's name must outlive the comparison in the next call.
    bannerNetwork_ = network;
    bannerSize_ = size;
    bannerPosition_ = position;
    const BannerPlace p = placeOf(size, position);
    // The anchor is the pivot too, so the strip's own corner, edge or centre meets the screen's
    // and the strip stays inside.
    if (RectTransform* rt = strip_.get()) rt->place(p.anchor, {0, 0}, p.size, p.anchor);
    if (Text* t = bannerLabel_.get()) {
        t->text.assign("TEST BANNER  -  ");
        t->text += network;
    }
    banner_->setActive(true);
}

void AdOverlay::hideBanner() {
    // Without this the next showBanner with the same values would return early and leave the strip
    // off.
    bannerUp_ = false;
    if (GameObject* root = banner_.get()) root->setActive(false);
}

Button* AdOverlay::closeButton() const {
    return close_.get();
}

Text* AdOverlay::countdownLabel() const {
    return countdown_.get();
}

}  // namespace engine
