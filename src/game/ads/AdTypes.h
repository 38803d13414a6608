// The advert kinds, networks, banner sizes, positions and actions the ad manager and the ad
// triggers share, and the outcome of a rewarded advert.
#pragma once

#include <string_view>

namespace game {

enum class AdNetworks : int { None = 0, Tavix = 1, Mervo = 2 };

enum class AdTypes : int {
    None = 0,
    Banner = 1,
    Interstitial = 2,
    InterstitialSplash = 3,
    Rewarded = 4
};

enum class BannerTypes : int {
    None = 0,
    Adaptive = 1,
    Smart = 2,
    Standard = 3,
    Large = 4,
    IabMediumRectangle = 5,
    IabFullSize = 6,
    IabLeaderboard = 7,
};

enum class BannerActions : int { None = 0, Show = 1, Hide = 2, Destroy = 3 };

enum class BannerPositions : int {
    None = 0,
    Top = 1,
    Bottom = 2,
    TopLeft = 3,
    TopRight = 4,
    BottomLeft = 5,
    BottomRight = 6,
    Center = 7,
};

// What the receiver of rewarded outcomes hears.
enum class ShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };

std::string_view toString(ShowResult result);

}  // namespace game
