// Drives a running game window from outside, as a player would: finds it on the X display,
// reads back what it shows, presses the console key, resizes, minimises, focuses, asks for
// fullscreen and closes it.
// Exits 0 when every check held, 1 with the reason otherwise. With --shots DIR it saves what it saw
// there.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The console is ImGui's dark window (0.06 grey at 94% over the scene): a neutral dark grey
// whatever the scene behind it shows.
constexpr int kConsoleMax = 40;
constexpr int kConsoleSpread = 10;

struct Rgb {
    int r, g, b;
};

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Box {
    int x0, y0, x1, y1;  // x1, y1 exclusive
};

Display* display = nullptr;
std::string shotDir;
int failures = 0;

bool isConsoleBackground(const Rgb& p) {
    const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
    return hi <= kConsoleMax && hi - lo <= kConsoleSpread;
}

// What a window shows before anything was drawn into it.
bool isBlack(const Rgb& p) {
    return p.r <= 2 && p.g <= 2 && p.b <= 2;
}

int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    const unsigned long v = (pixel >> shift) & mask;
    return static_cast<int>(v * 255 / mask);
}

bool grab(Window w, Shot& shot) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a) || a.map_state != IsViewable) return false;
    XImage* img = XGetImage(display, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return false;
    shot.width = a.width;
    shot.height = a.height;
    shot.pixels.resize(static_cast<size_t>(a.width) * a.height);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            shot.pixels[static_cast<size_t>(y) * a.width + x] = {
                channel(p, img->red_mask), channel(p, img->green_mask), channel(p, img->blue_mask)};
        }
    }
    XDestroyImage(img);
    return true;
}

void save(const Shot& shot, const char* name) {
    if (shotDir.empty() || shot.pixels.empty()) return;
    std::vector<unsigned char> rgb;
    rgb.reserve(shot.pixels.size() * 3);
    for (const Rgb& p : shot.pixels) {
        rgb.push_back(static_cast<unsigned char>(p.r));
        rgb.push_back(static_cast<unsigned char>(p.g));
        rgb.push_back(static_cast<unsigned char>(p.b));
    }
    const std::string path = shotDir + "/" + name + ".png";
    stbi_write_png(path.c_str(), shot.width, shot.height, 3, rgb.data(), shot.width * 3);
}

struct BoxStats {
    size_t total = 0;
    size_t console = 0;  // console background
    size_t black = 0;
    size_t bright = 0;  // text and check marks
};

BoxStats stats(const Shot& shot, Box b) {
    BoxStats s;
    for (int y = b.y0; y < b.y1 && y < shot.height; ++y) {
        for (int x = b.x0; x < b.x1 && x < shot.width; ++x) {
            const Rgb& p = shot.at(x, y);
            ++s.total;
            s.console += isConsoleBackground(p) ? 1 : 0;
            s.black += isBlack(p) ? 1 : 0;
            s.bright += (p.r + p.g + p.b) > 3 * 170 ? 1 : 0;
        }
    }
    return s;
}

// Drawn by the game: nothing of the box is left black.
bool painted(const Shot& shot, Box b) {
    BoxStats s = stats(shot, b);
    return s.total > 0 && s.black == 0;
}

// The scene shows through: hardly any of the box looks like the console.
bool noConsole(const Shot& shot, Box b) {
    BoxStats s = stats(shot, b);
    return s.total > 0 && s.console < s.total / 5;
}

// Polls until the shot passes, or gives up after the timeout keeping the last shot.
bool waitFor(Window w, double seconds, Shot& shot, const std::function<bool(const Shot&)>& ok) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        if (grab(w, shot) && ok(shot)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

void fail(const char* what, const Shot& shot, Box b) {
    BoxStats s = stats(shot, b);
    std::fprintf(stderr,
                 "window_probe: FAIL %s (window %dx%d; box %d,%d-%d,%d: %zu px, %zu console, %zu "
                 "black, %zu bright)\n",
                 what, shot.width, shot.height, b.x0, b.y0, b.x1, b.y1, s.total, s.console, s.black,
                 s.bright);
    ++failures;
}

Window findByName(Window w, const char* name) {
    char* title = nullptr;
    if (XFetchName(display, w, &title) && title) {
        const bool match = std::strcmp(title, name) == 0;
        XFree(title);
        if (match) return w;
    }
    Window root, parent;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i)
        found = findByName(children[i], name);
    if (children) XFree(children);
    return found;
}

void pressKey(Window w, KeySym sym) {
    XKeyEvent e{};
    e.display = display;
    e.window = w;
    e.root = DefaultRootWindow(display);
    e.subwindow = None;
    e.time = CurrentTime;
    e.x = e.y = 1;
    e.same_screen = True;
    e.keycode = XKeysymToKeycode(display, sym);
    e.type = KeyPress;
    XSendEvent(display, w, True, KeyPressMask, reinterpret_cast<XEvent*>(&e));
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    e.type = KeyRelease;
    XSendEvent(display, w, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
    XFlush(display);
}

void closeWindow(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w, False, NoEventMask, &e);
    XFlush(display);
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Where the console should sit in a window of the given size when first shown: from its
// top-left corner, 60% of the width and 40% of the height.
Box consoleBox(int width, int height) {
    return {8, 8, 8 + width * 6 / 10, 8 + height * 4 / 10};
}

}  // namespace

int main(int argc, char** argv) {
    const char* title = "Rushline";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) shotDir = argv[++i];
    }
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_probe: cannot open display\n");
        return 1;
    }
    // The window may vanish between lookups while the game starts or quits.
    XSetErrorHandler(ignoreErrors);

    Window win = 0;
    for (int i = 0; i < 400 && !win; ++i) {
        win = findByName(DefaultRootWindow(display), title);
        if (!win) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!win) {
        std::fprintf(stderr, "window_probe: FAIL no window titled %s appeared\n", title);
        return 1;
    }

    Shot shot;
    // Every corner and the middle are painted once the game draws.
    auto drawn = [](const Shot& s) {
        if (s.width < 64 || s.height < 64) return false;
        const int w = s.width, h = s.height;
        return painted(s, {w - 16, h - 16, w, h}) && painted(s, {0, h - 16, 16, h}) &&
               painted(s, {w - 16, 0, w, 16}) && painted(s, {0, 0, 16, 16}) &&
               painted(s, {w / 2 - 8, h / 2 - 8, w / 2 + 8, h / 2 + 8});
    };
    if (!waitFor(win, 20, shot, drawn)) {
        save(shot, "1-first-frame");
        fail("the window was never drawn", shot, {0, 0, shot.width, shot.height});
        return 1;
    }
    save(shot, "1-first-frame");
    std::printf("window_probe: window %dx%d drawn\n", shot.width, shot.height);
    if (!noConsole(shot, consoleBox(shot.width, shot.height))) {
        fail("the console shows before its key was pressed", shot,
             consoleBox(shot.width, shot.height));
    }

    // Shrink the window first, so the console's first size must come from the new size.
    const int newW = 800, newH = 450;
    XResizeWindow(display, win, newW, newH);
    XFlush(display);
    auto resized = [&](const Shot& s) { return s.width == newW && s.height == newH && drawn(s); };
    if (!waitFor(win, 10, shot, resized)) {
        fail("the window did not redraw at its new size", shot, {0, 0, shot.width, shot.height});
        save(shot, "2-resized");
        return 1;
    }
    save(shot, "2-resized");

    const Box console = consoleBox(newW, newH);
    // Right of the console as sized for this window, but inside one sized for the old window.
    const Box beside = {console.x1 + 24, 40, console.x1 + 64, console.y1 - 8};
    // Below the console, across the window.
    const Box below = {0, console.y1 + 24, newW, newH};
    pressKey(win, XK_grave);
    auto shown = [&](const Shot& s) {
        BoxStats c = stats(s, console);
        // A drawn console covers most of its box (title bar and text aside) and has text.
        return c.total > 0 && c.console > c.total * 6 / 10 && c.bright > 200;
    };
    const bool consoleShown = waitFor(win, 10, shot, shown);
    save(shot, "3-console");
    if (!consoleShown) {
        fail("the console key did not bring up the console", shot, console);
    } else {
        std::printf("window_probe: console drawn\n");
        if (!noConsole(shot, beside))
            fail("the console is wider than 60% of the window", shot, beside);
        if (!noConsole(shot, below))
            fail("the console is taller than 40% of the window", shot, below);
    }

    pressKey(win, XK_grave);
    const bool hidden =
        waitFor(win, 10, shot, [&](const Shot& s) { return noConsole(s, console); });
    save(shot, "4-console-hidden");
    if (!hidden) fail("the console key did not hide the console again", shot, console);

    // Unmapped is how X tells a window it was minimised; the game must pause, then come back
    // and draw again once mapped.
    XUnmapWindow(display, win);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XMapWindow(display, win);
    XFlush(display);
    if (!waitFor(win, 10, shot, drawn)) {
        fail("the window did not draw again after being restored", shot,
             {0, 0, shot.width, shot.height});
    }
    save(shot, "5-restored");

    // Focus away and back; the game reports both.
    XSetInputFocus(display, win, RevertToNone, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    XSetInputFocus(display, win, RevertToNone, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));

    // F11 asks for fullscreen. A bare X server has no window manager to grant it, so the
    // script checks that the game heard it and kept the choice; the window must still draw.
    pressKey(win, XK_F11);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (!waitFor(win, 10, shot, drawn))
        fail("the window stopped drawing after F11", shot, {0, 0, shot.width, shot.height});
    save(shot, "6-fullscreen");

    closeWindow(win);
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = findByName(DefaultRootWindow(display), title) == 0;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!gone) {
        std::fprintf(stderr, "window_probe: FAIL the window stayed open after being closed\n");
        ++failures;
    }
    XCloseDisplay(display);
    if (failures == 0) std::printf("window_probe: all checks passed\n");
    return failures == 0 ? 0 : 1;
}
