/*
 * Builds two loading screens out of UI objects in code: one placed straight into a scene, the
 * other kept as a template. Both follow the same path: an object gets its loader component, a
 * canvas is created beneath it and filled with a backdrop, texts and an empty bar, and pointers to
 * the moving parts are stored in the loader. Building the splash registers the template first.
 * Nothing here advances the progress; that is left to the components holding the pointers.
 */
#include "content/SplashScene.h"

#include "content/UiKit.h"
#include "engine/app/Engine.h"
#include "engine/render/Animation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/SceneLoader.h"
#include "game/ui/SplashLoader.h"

namespace content {

namespace {

using engine::GameObject;
using namespace ui;

// Over every canvas of the scene it loads, which shows beneath it for the last frame.
constexpr int kSplashCanvasOrder = 1000;
// Lower than the splash's order, so the splash covers this screen if both are up.
constexpr int kLoadingCanvasOrder = 900;
// A deep blue rather than a grey, which reads as the log console's window.
constexpr engine::Color kNight{0.025f, 0.045f, 0.11f, 1};

GameObject& canvasUnder(GameObject& parent, const char* name, int order) {
    GameObject& o = parent.engine().createObject(name, &parent);
    auto& c = o.addComponent<engine::Canvas>();
    c.sortingOrder = order;
    c.navigable = false;
    return o;
}

// A small side-on car riding on the bar, its wheels on the track.
engine::RectTransform& carMarker(GameObject& track) {
    // The parts hang from the car's bottom edge, and negative y goes up: the body spans 5 to 20
    // and the cabin 18 to 30, overlapping by 2 so that no gap shows between them.
    GameObject& car = group(track, "Car", {{0, 0.5f}, {0, -10}, {64, 30}, {0.5f, 1}});
    panel(car, "Body", {{0.5f, 1}, {0, -5}, {64, 15}, {0.5f, 1}}, colors::kCyan, 6);
    panel(car, "Cabin", {{0.5f, 1}, {-5, -18}, {34, 12}, {0.5f, 1}}, colors::kCyan, 5);
    panel(car, "Window", {{0.5f, 1}, {-5, -20}, {26, 8}, {0.5f, 1}}, colors::kInk, 3);
    for (float x : {-19.0f, 19.0f}) {
        icon(car, x < 0 ? "RearWheel" : "FrontWheel", {{0.5f, 1}, {x, 0}, {15, 15}, {0.5f, 1}},
             "round", colors::kInk);
    }
    panel(car, "Light", {{1, 1}, {0, -12}, {5, 4}, {1, 1}}, colors::kAmber, 1);
    return *car.getComponent<engine::RectTransform>();
}

}  // namespace

// Everything hangs under one root, so the pointers stored in the SplashLoader stay within its own
// hierarchy.
void buildSplashScene(engine::Scene& scene, int mainScene) {
    registerSceneLoaderTemplate(scene.engine());
    GameObject& root = scene.createObject(kSplashLoaderName);
    auto& anim = root.addComponent<engine::Animation>();
    anim.clips = {{"Loading", 1, 0, false}};
    // The clip does not start with the object; it waits for code to play it.
    anim.playAutomatically = false;
    auto& splash = root.addComponent<game::SplashLoader>();
    splash.loader = &anim;
    splash.targetScene = mainScene;

    // The screen goes with the loader, so it stays up until the menus run.
    GameObject& screen = canvasUnder(root, "SplashCanvas", kSplashCanvasOrder);
    backdrop(screen, kNight);
    icon(screen, "Glow", {{0.5f, 0}, {0, 0}, {1280, 420}, {0.5f, 0}}, "gradient_v",
         {0.10f, 0.15f, 0.30f, 0.85f});
    engine::Text& title = label(screen, "Title", {{0.5f, 0.5f}, {0, -80}, {1100, 160}}, "RUSHLINE",
                                150, colors::kAmber);
    title.effect = engine::Text::Effect::Shadow;
    label(screen, "Tagline", {{0.5f, 0.5f}, {0, 20}, {1000, 40}},
          "WEAVE THROUGH TRAFFIC  ·  BEAT THE CLOCK", 28, colors::kMuted);

    engine::Image& fill =
        bar(screen, "LoadingBar", {{0.5f, 0.5f}, {0, 160}, {640, 14}}, colors::kAmber, 7);
    // Empty at first, to agree with the "0.0%" text below.
    fill.setFillAmount(0);
    splash.barFill = &fill;
    // The car is a sibling of the fill, not its child. The parent is dereferenced unchecked, so
    // bar() must return a fill that has one.
    splash.barMarker = &carMarker(*fill.gameObject().parent());
    label(screen, "Loading", {{0.5f, 0.5f}, {-320, 196}, {300, 36}, {0, 0.5f}}, "LOADING", 24,
          colors::kMuted, engine::Text::Align::Left);
    // The bar is 640 wide and centred, so x = 320 with a right-hand pivot lines this text up with
    // its right end, as -320 does for "LOADING" on the left.
    splash.percText = &label(screen, "Percent", {{0.5f, 0.5f}, {320, 196}, {200, 36}, {1, 0.5f}},
                             "0.0%", 28, colors::kWhite, engine::Text::Align::Right);
}

void registerSceneLoaderTemplate(engine::Engine& engine) {
    // A repeated call does nothing, so each splash build can call this freely.
    if (engine.findTemplate(game::SceneLoader::kTemplateName)) return;
    GameObject& tpl = engine.createTemplate(game::SceneLoader::kTemplateName);
    auto& loader = tpl.addComponent<game::SceneLoader>();

    GameObject& screen = canvasUnder(tpl, "CnvLoading", kLoadingCanvasOrder);
    backdrop(screen, kNight);
    label(screen, "Title", {{0.5f, 0.5f}, {0, -40}, {1000, 90}}, "RUSHLINE", 80, colors::kAmber);
    engine::Image& fill =
        bar(screen, "ProgressBar", {{0.5f, 0.5f}, {0, 60}, {520, 12}}, colors::kAmber, 6);
    fill.setFillAmount(0);
    label(screen, "Loading", {{0.5f, 0.5f}, {0, 100}, {400, 36}}, "LOADING", 24, colors::kMuted);
    // Stored switched off; the pointer in CnvLoading gives the loader access to it.
    screen.setActive(false);
    loader.CnvLoading = &screen;
    loader.ImgBarFg = &fill;
}

}  // namespace content
