// How the game window opens: at the size and in the fullscreen choice the player left it in
// (kept in the preference store), unless the command line gave a size. Runs on the simulated
// clock draw pictures for a machine (screenshots, the render benchmark): they open at their own
// fixed size, windowed, and remember nothing.
#pragma once

#include "engine/app/WindowedDriver.h"

namespace engine {

class PreferenceStore;

struct WindowPlacement {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // The player may resize it and toggle fullscreen, and the store keeps what they chose.
    bool adjustable = true;
};

inline constexpr const char* kWindowWidthKey = "WINDOW_WIDTH";
inline constexpr const char* kWindowHeightKey = "WINDOW_HEIGHT";
inline constexpr const char* kFullscreenKey = "FULLSCREEN";
// A stored size below this is no size a player left the window at (a damaged value).
inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 240;

// desktopWidth and desktopHeight (0: unknown) bound a stored size, so that a window left on a
// larger monitor still fits this one.
WindowPlacement placeWindow(const WindowOptions& options, const PreferenceStore& prefs,
                            int desktopWidth = 0, int desktopHeight = 0);
// Write the choice into the store (the caller saves it).
void rememberWindowSize(PreferenceStore& prefs, int width, int height);
void rememberFullscreen(PreferenceStore& prefs, bool fullscreen);

}  // namespace engine
