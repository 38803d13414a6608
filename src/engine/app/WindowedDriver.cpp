#include "engine/app/WindowedDriver.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "engine/app/Engine.h"
#include "engine/app/LogConsole.h"
#include "engine/app/SdlInputFeed.h"
#include "engine/app/WindowPlacement.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/gl/ForwardRenderer.h"
#include "engine/render/gl/FrameCapture.h"
#include "engine/time/Clock.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiPainter.h"

namespace engine {

namespace {

constexpr const char* kFontPath = TextMetrics::kFontPath;
constexpr float kFontSize = 16.0f;
// The interface's labels come from two rasterisations, so that small ones stay crisp and big
// ones sharp: each label takes the one nearest above its size.
constexpr float kUiFontSmall = 36.0f;
constexpr float kUiFontLarge = 112.0f;
// Dusk blue behind everything the game has not drawn.
constexpr float kClearColour[4] = {0.15f, 0.18f, 0.25f, 1.0f};
// Nothing paces a minimised window (swaps return at once), so it gets a modest rate of its own.
constexpr int kHiddenFrameRate = 30;
// SDL_Delay can oversleep by a millisecond or so; the last stretch is spent yielding.
constexpr double kSpinSeconds = 0.0015;
// Frames drawn ahead of a screenshot or of the timed frames on the simulated clock.
constexpr double kDrawAheadSeconds = 0.25;
// How long a suspended (minimised, not running in background) driver waits for an event.
constexpr int kSuspendedWaitMs = 100;
// A window being dragged to a new size sends many sizes; the last one is saved once it has
// stood this long.
constexpr double kSizeSaveDelaySeconds = 0.5;

// F11, or Alt with Enter: the fullscreen switch, which the game never sees.
bool isFullscreenKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
    const SDL_Scancode code = e.key.keysym.scancode;
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    return code == SDL_SCANCODE_F11 || (enter && (e.key.keysym.mod & KMOD_ALT));
}

}  // namespace

struct WindowedDriver::Impl {
    Impl(Engine& e, WindowOptions o)
        : engine(e), options(std::move(o)), input(e.input(), e.render()) {}

    Engine& engine;
    WindowOptions options;
    LogConsole console;
    UiDrawList uiDrawList;
    gl::ForwardRenderer scene;
    bool sceneReady = false;
    WindowRunReport report;
    std::shared_ptr<SimulatedClock> simulated;  // null: the real clock
    bool timing = false;                        // the benchmark is measuring this frame
    bool screenshotPending = false;
    std::vector<uint8_t> pixels;
    SdlInputFeed input;
    // Drawable pixels per window point, x and y: positions reach the game in the pixels the
    // screen size is given in (they differ on high-density displays).
    float pixelsPerPoint[2] = {1, 1};

    uint32_t sdlSystems = 0;
    SDL_Window* window = nullptr;
    uint32_t windowId = 0;
    SDL_GLContext gl = nullptr;
    bool imguiContext = false;
    UiFonts uiFonts;          // owned by ImGui's atlas; none: ImGui's own font
    GLuint solidTexture = 0;  // the interface's filled shapes; 0: they use the atlas
    GLuint fontTexture = 0;   // ours in place of the backend's
    bool imguiSdl = false;
    bool imguiGl = false;
    bool opened = false;
    std::string iniPath;  // ImGui keeps only the pointer

    bool vsync = false;
    int refreshRate = 0;  // 0: unknown

    bool quit = false;
    bool minimised = false;
    bool background = false;
    bool reportedPause = false;
    bool reportedFocus = true;

    bool sleepApplied = false;
    SleepTimeout appliedSleep = SleepTimeout::SystemSetting;

    WindowPlacement placement;
    bool fullscreen = false;
    // The windowed size last seen, in points: a size event that changes nothing stores nothing.
    int windowedSize[2] = {0, 0};
    bool sizeUnsaved = false;
    uint64_t sizeChangedAt = 0;

    bool pacing = false;
    int pacedRate = 0;
    uint64_t deadline = 0;
    double tickSeconds = 0;

    void shutdown();
    void handleEvent(const SDL_Event& e);
    void setPaused();
    void applySleepTimeout();
    bool createWindow();
    void toggleFullscreen();
    void windowResized();
    void saveSizeWhenSettled(bool now);
    // The engine's frame with the picture drawn between simulation and end of frame.
    void frame() {
        // The pointer meets this frame's layout even right after a resize.
        uiDrawList.fitCanvases(engine);
        engine.simulate();
        render();
        engine.finishFrame();
    }
    void render();
    void updateScreenSize();
    void takeScreenshot(int width, int height);
    void pace();
    void waitUntil(uint64_t ticks);
    void createSolidTexture();
    void createDeviceObjects();
};

// One white texel, sampled without filtering, for the interface's filled shapes.
void WindowedDriver::Impl::createSolidTexture() {
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &solidTexture);
    glBindTexture(GL_TEXTURE_2D, solidTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glBindTexture(GL_TEXTURE_2D, 0);
    uiFonts.solid = reinterpret_cast<void*>(static_cast<intptr_t>(solidTexture));
}

// ImGui's backend would upload the font atlas as RGBA, white with the glyphs in alpha, and keep
// its CPU copies: 36 MB at once for our three fonts (2048x2048), the process's peak. The backend
// is given a white texel in its place; the glyphs go up as one channel read back as white with
// alpha, so text looks the same, and the CPU copy is freed.
void WindowedDriver::Impl::createDeviceObjects() {
    ImGuiIO& io = ImGui::GetIO();
    ImFontAtlas& atlas = *io.Fonts;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    static unsigned int white = 0xFFFFFFFFu;
    atlas.TexPixelsRGBA32 = pixels ? &white : nullptr;
    atlas.TexWidth = atlas.TexHeight = 1;
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    atlas.TexPixelsRGBA32 = nullptr;
    atlas.TexWidth = width;
    atlas.TexHeight = height;
    if (!pixels) return;  // the backend made the texture from the atlas itself
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint whiteWithAlpha[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, whiteWithAlpha);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture)));
    io.Fonts->ClearTexData();
}

void WindowedDriver::Impl::shutdown() {
    saveSizeWhenSettled(true);
    if (sceneReady) {
        scene.shutdown();
        sceneReady = false;
    }
    if (opened) {
        engine.application().setUrlOpener(nullptr);
        opened = false;
    }
    input.close();
    if (solidTexture) glDeleteTextures(1, &solidTexture);
    solidTexture = 0;
    if (fontTexture) glDeleteTextures(1, &fontTexture);
    fontTexture = 0;
    uiFonts.solid = nullptr;
    if (imguiGl) ImGui_ImplOpenGL3_Shutdown();
    if (imguiSdl) ImGui_ImplSDL2_Shutdown();
    if (imguiContext) ImGui::DestroyContext();
    imguiGl = imguiSdl = imguiContext = false;
    if (gl) SDL_GL_DeleteContext(gl);
    gl = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (sdlSystems) {
        SDL_QuitSubSystem(sdlSystems);
        sdlSystems = 0;
        // Leave SDL running if another part of the game still uses a subsystem (sound).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

void WindowedDriver::Impl::setPaused() {
    const bool paused = minimised || background;
    if (paused == reportedPause) return;
    reportedPause = paused;
    Log::info(paused ? "Application paused" : "Application resumed");
    engine.notifyApplicationPause(paused);
}

void WindowedDriver::Impl::handleEvent(const SDL_Event& e) {
    if (placement.adjustable && isFullscreenKey(e)) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat) toggleFullscreen();
        return;
    }
    input.feed(e);
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            background = true;
            setPaused();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background = false;
            setPaused();
            break;
        case SDL_KEYDOWN:
            // The console has no text field, but a later ImGui widget might: typing a backquote
            // there must not close the console.
            if (e.key.keysym.scancode == SDL_SCANCODE_GRAVE && !e.key.repeat &&
                !ImGui::GetIO().WantTextInput) {
                console.toggle();
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != windowId) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST: {
                    const bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    // Releases that happen while another window has focus never reach us.
                    if (!focused) engine.input().releaseAll();
                    if (focused != reportedFocus) {
                        reportedFocus = focused;
                        Log::info(focused ? "Application focus gained" : "Application focus lost");
                        engine.notifyApplicationFocus(focused);
                    }
                    break;
                }
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised = true;
                    setPaused();
                    break;
                // Window managers differ in which of these follows a minimise.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised = false;
                    setPaused();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateScreenSize();
                    windowResized();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit = true;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void WindowedDriver::Impl::applySleepTimeout() {
    const SleepTimeout wanted = engine.application().sleepTimeout();
    if (sleepApplied && wanted == appliedSleep) return;
    if (wanted == SleepTimeout::NeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
    appliedSleep = wanted;
    sleepApplied = true;
}

// At the size and in the fullscreen choice the player left it in, unless told otherwise.
bool WindowedDriver::Impl::createWindow() {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) desktop.w = desktop.h = 0;
    placement = placeWindow(options, engine.prefs(), desktop.w, desktop.h);
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (placement.adjustable) flags |= SDL_WINDOW_RESIZABLE;
    if (placement.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              placement.width, placement.height, flags);
    if (!window) return false;
    fullscreen = placement.fullscreen;
    windowedSize[0] = placement.width;
    windowedSize[1] = placement.height;
    return true;
}

void WindowedDriver::Impl::toggleFullscreen() {
    const bool want = !fullscreen;
    if (SDL_SetWindowFullscreen(window, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning("Cannot switch fullscreen ", want ? "on" : "off", ": ", SDL_GetError());
        return;
    }
    fullscreen = want;
    Log::info(want ? "Fullscreen" : "Windowed");
    PreferenceStore& prefs = engine.prefs();
    rememberFullscreen(prefs, want);
    prefs.save();
}

// Only a windowed size is the player's choice: fullscreen takes the desktop's.
void WindowedDriver::Impl::windowResized() {
    if (!placement.adjustable || fullscreen ||
        (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0)
        return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width == windowedSize[0] && height == windowedSize[1]) return;
    windowedSize[0] = width;
    windowedSize[1] = height;
    rememberWindowSize(engine.prefs(), width, height);
    sizeUnsaved = true;
    sizeChangedAt = SDL_GetPerformanceCounter();
}

void WindowedDriver::Impl::saveSizeWhenSettled(bool now) {
    if (!sizeUnsaved) return;
    const double since =
        static_cast<double>(SDL_GetPerformanceCounter() - sizeChangedAt) * tickSeconds;
    if (!now && since < kSizeSaveDelaySeconds) return;
    sizeUnsaved = false;
    engine.prefs().save();
}

void WindowedDriver::Impl::updateScreenSize() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    if (width <= 0 || height <= 0) return;
    int pointsWide = 0;
    int pointsHigh = 0;
    SDL_GetWindowSize(window, &pointsWide, &pointsHigh);
    if (pointsWide > 0 && pointsHigh > 0) {
        pixelsPerPoint[0] = static_cast<float>(width) / static_cast<float>(pointsWide);
        pixelsPerPoint[1] = static_cast<float>(height) / static_cast<float>(pointsHigh);
    }
    input.setWindow(windowId, pixelsPerPoint[0], pixelsPerPoint[1]);
    // The projection takes its aspect from here, so a resized window keeps its proportions.
    RenderWorld& world = engine.render();
    world.screenWidth = width;
    world.screenHeight = height;
    report.drawableWidth = width;
    report.drawableHeight = height;
}

void WindowedDriver::Impl::takeScreenshot(int width, int height) {
    screenshotPending = false;
    gl::readBackBuffer(width, height, pixels);
    std::string error;
    if (writePng(options.screenshotFile, width, height, pixels, error)) {
        report.screenshotTaken = true;
        const RenderStats& drawn = engine.render().lastFrame;
        Log::info("Screenshot ", width, "x", height, " at ", simulated ? simulated->now() : 0.0,
                  " s saved to ", options.screenshotFile, " (", drawn.drawCalls, " draw calls, ",
                  drawn.triangles, " triangles)");
    } else {
        report.screenshotError = error;
    }
    quit = true;
}

void WindowedDriver::Impl::render() {
    // A minimised window has no drawable; ImGui's frame is skipped with it.
    if (minimised) return;
    // On the simulated clock nobody watches the frames before the shot or the timed ones:
    // they are simulated but not drawn, except a few just before, which upload what is seen.
    if (simulated && (options.benchFrames > 0 || !options.screenshotFile.empty())) {
        const double drawFrom =
            options.benchFrames > 0 ? options.benchWarmupSeconds : options.screenshotAt;
        if (simulated->now() < drawFrom - kDrawAheadSeconds) return;
    }
    updateScreenSize();
    RenderWorld& world = engine.render();
    const int width = world.screenWidth;
    const int height = world.screenHeight;
    glViewport(0, 0, width, height);
    glClearColor(kClearColour[0], kClearColour[1], kClearColour[2], kClearColour[3]);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    // Under a scene with its sky a colour clear would only be painted over.
    const bool filled = sceneReady && scene.fillsScreen();
    glClear(filled ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (sceneReady) scene.render(world, width, height);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    uiDrawList.build(engine);
    paintUi(uiDrawList, uiFonts);
    console.draw();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Tiny tolerance: the clock adds up sixtieths, which never land exactly on a decimal.
    if (screenshotPending && simulated && simulated->now() >= options.screenshotAt - 1e-6) {
        takeScreenshot(width, height);
    }
    SDL_GL_SwapWindow(window);
    if (timing) glFinish();
}

void WindowedDriver::Impl::waitUntil(uint64_t ticks) {
    for (;;) {
        const uint64_t now = SDL_GetPerformanceCounter();
        if (now >= ticks) return;
        const double left = static_cast<double>(ticks - now) * tickSeconds;
        if (left > kSpinSeconds) {
            SDL_Delay(static_cast<uint32_t>((left - kSpinSeconds) * 1000.0));
        } else {
            SDL_Delay(0);
        }
    }
}

void WindowedDriver::Impl::pace() {
    int rate = engine.application().targetFrameRate();
    if (rate <= 0 && minimised) rate = kHiddenFrameRate;
    // With vsync on a display no faster than the target, the swap already waited; waiting
    // again would only push frames past the next refresh.
    const bool vsyncPaces = vsync && !minimised && refreshRate > 0 && refreshRate <= rate + 1;
    if (rate <= 0 || vsyncPaces) {
        pacing = false;
        return;
    }
    const uint64_t period = SDL_GetPerformanceFrequency() / static_cast<uint64_t>(rate);
    const uint64_t now = SDL_GetPerformanceCounter();
    if (!pacing || rate != pacedRate) {
        pacing = true;
        pacedRate = rate;
        deadline = now + period;
    } else {
        deadline += period;
        // Late already: start a fresh period instead of rushing frames to catch up.
        if (deadline <= now) {
            deadline = now;
            return;
        }
    }
    waitUntil(deadline);
}

WindowedDriver::WindowedDriver(Engine& engine, WindowOptions options)
    : impl_(std::make_unique<Impl>(engine, std::move(options))) {}

WindowedDriver::~WindowedDriver() {
    impl_->shutdown();
}

bool WindowedDriver::consoleVisible() const {
    return impl_->console.visible();
}

const WindowRunReport& WindowedDriver::report() const {
    return impl_->report;
}

bool WindowedDriver::open(std::string& error) {
    Impl& d = *impl_;
    if (d.opened) return true;
    auto fail = [&](const char* what) {
        error = what;
        const char* why = SDL_GetError();
        if (why && *why) {
            error += ": ";
            error += why;
        }
        d.shutdown();
        return false;
    };

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return fail("cannot start SDL video");
    }
    d.sdlSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    // Without a display SDL quietly falls back to a driver that draws nowhere; a game window
    // nobody can see is a failure to report, unless that driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        error =
            "no display to open a window on (set DISPLAY or WAYLAND_DISPLAY; SDL found only "
            "its \"";
        error += driver;
        error += "\" video driver)";
        d.shutdown();
        return false;
    }
    // A missing controller subsystem (no udev, say) should not keep the game from starting.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        d.sdlSystems |= SDL_INIT_GAMECONTROLLER;
    } else {
        Log::warning("No game controller support: ", SDL_GetError());
    }
    // Most desktops have no accelerometer; then acceleration simply stays zero.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) d.sdlSystems |= SDL_INIT_SENSOR;
    d.input.open(d.sdlSystems);

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    if (!d.createWindow()) return fail("cannot create the window");
    const int width = d.placement.width;
    const int height = d.placement.height;
    d.windowId = SDL_GetWindowID(d.window);
    d.input.setWindow(d.windowId, d.pixelsPerPoint[0], d.pixelsPerPoint[1]);

    d.gl = SDL_GL_CreateContext(d.window);
    if (!d.gl) return fail("cannot create an OpenGL 3.3 core context");
    if (SDL_GL_MakeCurrent(d.window, d.gl) != 0) return fail("cannot use the OpenGL context");

    d.vsync = false;
    // On the simulated clock nothing waits for the display.
    const bool wantVsync = d.options.vsync && d.options.simulatedFrameSeconds <= 0;
    if (SDL_GL_SetSwapInterval(wantVsync ? 1 : 0) == 0) {
        d.vsync = wantVsync;
    } else if (wantVsync) {
        Log::warning("No vsync: ", SDL_GetError());
    }
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(d.window, &mode) == 0) d.refreshRate = mode.refresh_rate;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    d.imguiContext = true;
    ImGuiIO& io = ImGui::GetIO();
    // The console's place is remembered with the player's data, never in the working folder.
    const std::string& dataDir = d.engine.config().dataDir;
    if (dataDir.empty()) {
        io.IniFilename = nullptr;
    } else {
        d.iniPath = (std::filesystem::path(dataDir) / "imgui.ini").string();
        io.IniFilename = d.iniPath.c_str();
    }
    ImGui::StyleColorsDark();
    // ImGui asserts on a font file it cannot open, so look before loading.
    std::error_code ec;
    const bool haveFont = std::filesystem::exists(kFontPath, ec) &&
                          io.Fonts->AddFontFromFileTTF(kFontPath, kFontSize) != nullptr;
    if (haveFont) {
        d.uiFonts.small = io.Fonts->AddFontFromFileTTF(kFontPath, kUiFontSmall);
        d.uiFonts.large = io.Fonts->AddFontFromFileTTF(kFontPath, kUiFontLarge);
    }
    if (!haveFont) {
        Log::warning("Font ", kFontPath, " not found; the console uses ImGui's own font");
        io.Fonts->AddFontDefault();
    }
    if (!ImGui_ImplSDL2_InitForOpenGL(d.window, d.gl)) return fail("cannot start ImGui on SDL");
    d.imguiSdl = true;
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        return fail("cannot start ImGui on OpenGL");
    }
    d.imguiGl = true;
    d.createDeviceObjects();
    d.createSolidTexture();

    std::string sceneError;
    d.sceneReady = d.scene.init(sceneError);
    if (!d.sceneReady) Log::error("The 3D scene cannot be drawn: ", sceneError);

    d.tickSeconds = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    if (d.options.simulatedFrameSeconds > 0) {
        d.simulated = std::make_shared<SimulatedClock>();
        d.engine.time().setClock(d.simulated);
    } else {
        d.engine.time().setClock(std::make_shared<SteadyClock>());
    }
    d.screenshotPending = !d.options.screenshotFile.empty();
    if (d.options.benchFrames > 0) {
        d.report.frameSeconds.reserve(static_cast<size_t>(d.options.benchFrames));
        d.report.frameStats.reserve(static_cast<size_t>(d.options.benchFrames));
    }
    d.updateScreenSize();
    d.engine.application().setUrlOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) Log::warning("Cannot open ", url, ": ", SDL_GetError());
    });
    d.opened = true;
    // A window plays its sounds; silence (and a log line) when no device opens.
    d.engine.audio().openDevice();
    d.applySleepTimeout();

    const GLubyte* version = glGetString(GL_VERSION);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    Log::info("Window ", width, "x", height, d.fullscreen ? " (fullscreen)" : "", ", OpenGL ",
              version ? reinterpret_cast<const char*>(version) : "?", " on ",
              renderer ? reinterpret_cast<const char*>(renderer) : "?", d.vsync ? ", vsync" : "");
    return true;
}

uint64_t WindowedDriver::run(uint64_t maxFrames, double maxSeconds) {
    Impl& d = *impl_;
    if (!d.opened) return 0;
    Application& app = d.engine.application();
    const uint64_t start = SDL_GetPerformanceCounter();
    uint64_t frames = 0;
    d.quit = false;
    d.pacing = false;
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            d.handleEvent(event);
        }
        if (d.quit || app.quitRequested()) break;
        if (maxFrames > 0 && frames >= maxFrames) break;
        // On the simulated clock the limit is simulated seconds, as headless; half a frame of
        // slack keeps rounding from adding a frame.
        if (maxSeconds > 0 && d.simulated &&
            d.simulated->now() + d.options.simulatedFrameSeconds * 0.5 > maxSeconds) {
            break;
        }
        if (maxSeconds > 0 && !d.simulated &&
            static_cast<double>(SDL_GetPerformanceCounter() - start) * d.tickSeconds >=
                maxSeconds) {
            break;
        }
        d.applySleepTimeout();
        d.saveSizeWhenSettled(false);
        // Out of sight and not meant to run in the background: the game waits for the window
        // to come back instead of running frames nobody sees.
        if (d.reportedPause && !app.runInBackground()) {
            d.pacing = false;
            SDL_WaitEventTimeout(nullptr, kSuspendedWaitMs);
            continue;
        }
        if (!d.simulated) {
            d.frame();
            ++frames;
            d.pace();
            continue;
        }
        d.simulated->advance(d.options.simulatedFrameSeconds);
        d.timing =
            d.options.benchFrames > 0 && d.simulated->now() >= d.options.benchWarmupSeconds - 1e-6;
        const uint64_t begin = d.timing ? SDL_GetPerformanceCounter() : 0;
        d.frame();
        ++frames;
        if (d.timing) {
            d.report.frameSeconds.push_back(
                static_cast<double>(SDL_GetPerformanceCounter() - begin) * d.tickSeconds);
            d.report.frameStats.push_back(d.engine.render().lastFrame);
            if (d.report.frameSeconds.size() >= static_cast<size_t>(d.options.benchFrames)) break;
        }
    }
    return frames;
}

}  // namespace engine
