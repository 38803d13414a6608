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
#include "engine/app/Log.h"
#include "engine/app/LogConsole.h"
#include "engine/time/Clock.h"

namespace engine {

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontSize = 16.0f;
// Dusk blue behind everything the game has not drawn.
constexpr float kClearColour[4] = {0.15f, 0.18f, 0.25f, 1.0f};
// Nothing paces a minimised window (swaps return at once), so it gets a modest rate of its own.
constexpr int kHiddenFrameRate = 30;
// SDL_Delay can oversleep by a millisecond or so; the last stretch is spent yielding.
constexpr double kSpinSeconds = 0.0015;
// How long a suspended (minimised, not running in background) driver waits for an event.
constexpr int kSuspendedWaitMs = 100;

}  // namespace

struct WindowedDriver::Impl {
    Impl(Engine& e, WindowOptions o) : engine(e), options(std::move(o)) {}

    Engine& engine;
    WindowOptions options;
    LogConsole console;

    uint32_t sdlSystems = 0;
    SDL_Window* window = nullptr;
    uint32_t windowId = 0;
    SDL_GLContext gl = nullptr;
    bool imguiContext = false;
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

    bool pacing = false;
    int pacedRate = 0;
    uint64_t deadline = 0;
    double tickSeconds = 0;

    void shutdown();
    void handleEvent(const SDL_Event& e);
    void setPaused();
    void applySleepTimeout();
    void render();
    void pace();
    void waitUntil(uint64_t ticks);
};

void WindowedDriver::Impl::shutdown() {
    if (opened) {
        engine.setRenderer(nullptr);
        engine.application().setUrlOpener(nullptr);
        opened = false;
    }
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

void WindowedDriver::Impl::render() {
    // A minimised window has no drawable; ImGui's frame is skipped with it.
    if (minimised) return;
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(kClearColour[0], kClearColour[1], kClearColour[2], kClearColour[3]);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    console.draw();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window);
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

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    const uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const int width = d.options.width > 0 ? d.options.width : 1280;
    const int height = d.options.height > 0 ? d.options.height : 720;
    d.window = SDL_CreateWindow(d.options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!d.window) return fail("cannot create the window");
    d.windowId = SDL_GetWindowID(d.window);

    d.gl = SDL_GL_CreateContext(d.window);
    if (!d.gl) return fail("cannot create an OpenGL 3.3 core context");
    if (SDL_GL_MakeCurrent(d.window, d.gl) != 0) return fail("cannot use the OpenGL context");

    d.vsync = false;
    if (SDL_GL_SetSwapInterval(d.options.vsync ? 1 : 0) == 0) {
        d.vsync = d.options.vsync;
    } else if (d.options.vsync) {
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

    d.tickSeconds = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    d.engine.time().setClock(std::make_shared<SteadyClock>());
    Impl* impl = impl_.get();
    d.engine.setRenderer([impl] { impl->render(); });
    d.engine.application().setUrlOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) Log::warning("Cannot open ", url, ": ", SDL_GetError());
    });
    d.opened = true;
    d.applySleepTimeout();

    const GLubyte* version = glGetString(GL_VERSION);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    Log::info("Window ", width, "x", height, ", OpenGL ",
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
        if (maxSeconds > 0 &&
            static_cast<double>(SDL_GetPerformanceCounter() - start) * d.tickSeconds >=
                maxSeconds) {
            break;
        }
        d.applySleepTimeout();
        // Out of sight and not meant to run in the background: the game waits for the window
        // to come back instead of running frames nobody sees.
        if (d.reportedPause && !app.runInBackground()) {
            d.pacing = false;
            SDL_WaitEventTimeout(nullptr, kSuspendedWaitMs);
            continue;
        }
        d.engine.frame();
        ++frames;
        d.pace();
    }
    return frames;
}

}  // namespace engine
