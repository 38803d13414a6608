/*
 * Turns command-line options, stored preferences and the desktop size into a window's opening
 * state, and writes the player's later choices back under the same keys.
 */
#include "engine/app/WindowPlacement.h"

#include <algorithm>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

namespace {

int orDefault(int value, int fallback) {
    return value > 0 ? value : fallback;
}

}  // namespace

WindowPlacement placeWindow(const WindowOptions& options, const PreferenceStore& prefs,
                            int desktopWidth, int desktopHeight) {
    WindowPlacement p;
    p.width = orDefault(options.width, p.width);
    p.height = orDefault(options.height, p.height);
    if (options.simulatedFrameSeconds > 0) {
        p.adjustable = false;
        return p;
    }
    // A size asked for on the command line is a windowed one.
    if (options.sizeGiven) return p;
    p.fullscreen = prefs.getInt(kFullscreenKey, 0) != 0;
    const int w = prefs.getInt(kWindowWidthKey, 0), h = prefs.getInt(kWindowHeightKey, 0);
    // One bad dimension discards both, keeping the size set above; the fullscreen choice already
    // read still stands.
    if (w < kMinWindowWidth || h < kMinWindowHeight) return p;
    // The inner max keeps the minimum even on a tiny desktop: a stored 2560 becomes 1920 on a
    // 1920-wide desktop, but 320 on a 300-wide one.
    p.width = desktopWidth > 0 ? std::min(w, std::max(desktopWidth, kMinWindowWidth)) : w;
    p.height = desktopHeight > 0 ? std::min(h, std::max(desktopHeight, kMinWindowHeight)) : h;
    return p;
}

void rememberWindowSize(PreferenceStore& prefs, int width, int height) {
    // A rejected size leaves the previously stored pair untouched.
    if (width < kMinWindowWidth || height < kMinWindowHeight) return;
    prefs.setInt(kWindowWidthKey, width);
    prefs.setInt(kWindowHeightKey, height);
}

void rememberFullscreen(PreferenceStore& prefs, bool fullscreen) {
    prefs.setInt(kFullscreenKey, fullscreen ? 1 : 0);
}

}  // namespace engine
