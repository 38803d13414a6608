// Where the adverts go: the ad manager's template (both networks, test ids, five-second
// retries) and the ad triggers on the pages: a banner on the menu pages, put away in races,
// an interstitial when the results are left, and rewarded videos for the continue and for
// free coins in the store.
#pragma once

#include <functional>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {
class AdHandler;
class UIManager;
}  // namespace game

namespace content {

// Coins a rewarded video in the store pays.
inline constexpr int kVideoCoins = 100;

void registerAdsManagerTemplate(engine::Engine& engine);

namespace ui {

// Banner triggers on the menu pages the page manager holds; the booster shop and the race put
// it away.
void placeBannerTriggers(game::UIManager& ui);
// An interstitial when the control is clicked.
void interstitialOnClick(engine::GameObject& control);
// A rewarded video on the control, shown only while one is ready; `pay` runs once for each
// advert that pays out.
game::AdHandler& rewardedOnClick(engine::GameObject& control, std::function<void()> pay);

}  // namespace ui

}  // namespace content
