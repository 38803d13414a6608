// How the simulated adverts look: a full-screen test advert over everything (its network and
// kind, a countdown, then a close or skip button) and a banner strip at its position. Widgets
// on canvases of their own, kept across scene loads and made the first time they are needed;
// headless they exist the same and are not drawn.
#pragma once

#include <string_view>

#include "engine/ads/AdNetwork.h"
#include "engine/scene/Ref.h"

namespace engine {

class AdService;
class Button;
class Engine;
class GameObject;
class RectTransform;
class Text;

class AdOverlay {
  public:
    static constexpr int kSortingOrder = 30000;

    AdOverlay(Engine& engine, AdService& service);

    void showAdvert(std::string_view network, AdFormat format);
    // Each frame while it shows; labels change only when what they say does.
    void updateAdvert(double secondsLeft, bool closeOffered, bool earned);
    void hideAdvert();
    void showBanner(std::string_view network, AdBannerSize size, AdPosition position);
    void hideBanner();

    // The widgets, for tests (null until first shown).
    GameObject* advertRoot() const { return advert_.get(); }
    GameObject* bannerRoot() const { return banner_.get(); }
    Button* closeButton() const;
    Text* countdownLabel() const;

  private:
    void buildAdvert();
    void buildBanner();

    Engine& engine_;
    AdService& service_;
    Ref<GameObject> advert_;
    Ref<Text> title_;
    Ref<Text> caption_;
    Ref<Text> countdown_;
    Ref<Button> close_;
    Ref<Text> closeLabel_;
    Ref<GameObject> banner_;
    Ref<RectTransform> strip_;
    Ref<Text> bannerLabel_;
    AdFormat format_ = AdFormat::Interstitial;
    int shownSeconds_ = -1;
    int shownState_ = -1;
    // What the banner strip shows now, so that an unchanged banner costs nothing.
    std::string_view bannerNetwork_;
    AdBannerSize bannerSize_ = AdBannerSize::Adaptive;
    AdPosition bannerPosition_ = AdPosition::Top;
    bool bannerUp_ = false;
};

}  // namespace engine
