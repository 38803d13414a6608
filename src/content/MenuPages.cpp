// The menu pages: landing, garage, game mode, world map, booster shop, daily bonus and the
// quit dialog; the garage, map, booster shop and daily bonus have files of their own.
#include <string>

#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/base/GameSetup.h"
#include "game/race/MissionMan.h"
#include "game/ui/LandingPage.h"
#include "game/ui/UIManager.h"

namespace content::ui {

namespace {

using engine::GameObject;
using game::UIManager;

// Calls a page manager operation at click time (the manager lives as long as the interface).
template <class F>
std::function<void()> onUi(F f) {
    // The operation is copied into the closure, so it may be a temporary. A click while no manager
    // exists does nothing.
    return [f] {
        if (UIManager* m = UIManager::Existing()) f(*m);
    };
}

}  // namespace

// Each page is a canvas of its own, later pages over earlier ones: the page on top takes the
// pointer and the keyboard focus, not the page it covers.
GameObject& menuPage(GameObject& canvas, const char* name, bool shade) {
    static constexpr int kFirstOrder = 2;
    // The count is read before the new page joins the canvas, so the first page gets order 2, the
    // second 3, and so on. Creation order is therefore stacking order, and any other child put on
    // the canvas would shift the pages made after it.
    const int order = kFirstOrder + static_cast<int>(canvas.children().size());
    GameObject& p = group(canvas, name);
    p.addComponent<engine::Canvas>().sortingOrder = order;
    if (shade) backdrop(p);
    p.setActive(false);
    return p;
}

namespace {

// The click handlers hold the page component by reference. That component sits on the same page as
// the buttons, so it must stay there for as long as they can be clicked.
void landing(GameObject& canvas, UIManager& ui) {
    GameObject& p = menuPage(canvas, "LandingPage", false);
    backdrop(p, {0.02f, 0.03f, 0.06f, 0.55f});
    auto& lp = p.addComponent<game::LandingPage>();
    ui.landingPage = &lp;
    label(p, "Title", {{0.5f, 0}, {0, 110}, {1000, 130}, {0.5f, 0}}, "RUSHLINE", 112,
          colors::kAmber);
    label(p, "Tagline", {{0.5f, 0}, {0, 240}, {1000, 40}, {0.5f, 0}},
          "WEAVE THROUGH TRAFFIC  ·  BEAT THE CLOCK", 28, colors::kWhite);
    ButtonStyle play;
    play.sprite = "icon_play";
    play.fontSize = 52;
    play.radius = 28;
    button(
        p, "Play", {{0.5f, 0.5f}, {0, 40}, {380, 108}}, "PLAY", [&lp] { lp.OnClickPlay(); }, play);
    struct Entry {
        const char* name;
        const char* caption;
        const char* sprite;
        std::function<void()> click;
    };
    const Entry entries[] = {
        {"Options", "OPTIONS", "icon_gear", [&lp] { lp.OnClickOptions(); }},
        {"DailyBonus", "DAILY BONUS", "icon_star",
         onUi([](UIManager& m) { m.ShowPage(game::UIPages::DailyBonus); })},
        {"Ranks", "RANKS", "icon_flag", onUi([](UIManager& m) { m.ShowPopup(1); })},
    };
    // Centres run -300, 0, 300; with buttons 280 wide that leaves gaps of 20. A fourth entry would
    // need a new start to keep the row centred.
    float x = -300;
    for (const Entry& e : entries) {
        ButtonStyle s = secondary();
        s.sprite = e.sprite;
        button(p, e.name, {{0.5f, 0.5f}, {x, 170}, {280, 76}}, e.caption, e.click, s);
        x += 300;
    }
    ButtonStyle quit = secondary();
    quit.sprite = "icon_close";
    button(p, "Quit", {{0, 1}, {24, -22}, {170, 64}, {0, 1}}, "QUIT",
           onUi([](UIManager& m) { m.QuitGamePanel(); }), quit);
    coinsPill(p, ui);
}

// Builds one large card per traffic mode, with the button as the card and the icon, caption and
// note as its children.
void gameMode(GameObject& canvas, UIManager& ui) {
    GameObject& p = menuPage(canvas, "GameModePage");
    ui.gameModePage = &p;
    pageTitle(p, "GAME MODE", "How does the traffic drive?");
    struct Mode {
        const char* name;
        const char* caption;
        const char* sprite;
        const char* note;
    };
    // The position in this table is the number handed to SetTrafficDirection: 0 for one way, 1 for
    // two way, 2 for the police chase. Reordering the rows changes what each card selects, not
    // just where it stands.
    const Mode modes[] = {
        {"OneWay", "ONE WAY", "icon_up", "Every lane drives your way"},
        {"TwoWay", "TWO WAY", "icon_down", "Oncoming lanes to dodge"},
        {"PoliceChase", "POLICE CHASE", "icon_flash", "Outrun the police"},
    };
    float x = -400;
    for (int i = 0; i < 3; ++i) {
        const Mode& m = modes[i];
        ButtonStyle s = secondary();
        s.radius = 26;
        // The index is captured by value, since the loop variable is gone by the time of the
        // click. Cards 360 wide at steps of 400 leave gaps of 40.
        engine::Button& b = button(p, m.name, {{0.5f, 0.5f}, {x, 20}, {360, 300}}, "",
                                   onUi([i](UIManager& u) { u.SetTrafficDirection(i); }), s);
        GameObject& o = b.gameObject();
        icon(o, "Icon", {{0.5f, 0}, {0, 80}, {96, 96}, {0.5f, 0.5f}}, m.sprite, colors::kAmber);
        label(o, "Label", {{0.5f, 0}, {0, 170}, {330, 56}, {0.5f, 0.5f}}, m.caption, 40);
        label(o, "Note", {{0.5f, 0}, {0, 230}, {330, 40}, {0.5f, 0.5f}}, m.note, 24,
              colors::kMuted);
        x += 400;
    }
    backArrow(p);
    coinsPill(p, ui);
}

// The dialog is a page like the others, but it is handed over through its own field and is not
// among the numbered screens.
void quitDialog(GameObject& canvas, UIManager& ui) {
    GameObject& p = menuPage(canvas, "QuitPage");
    ui.QuitPanelMode = &p;
    engine::Image& card = panel(p, "Card", {{0.5f, 0.5f}, {0, 0}, {620, 300}}, colors::kPanel);
    GameObject& c = card.gameObject();
    label(c, "Question", {{0.5f, 0}, {0, 90}, {560, 70}}, "QUIT RUSHLINE?", 48);
    ButtonStyle no = secondary();
    // The offsets mirror each other: NO covers -260 to -20 and YES 20 to 260 about the card's
    // middle, which leaves 40 between them.
    button(c, "No", {{0.5f, 1}, {-140, -40}, {240, 84}, {0.5f, 1}}, "NO",
           onUi([](UIManager& m) { m.QuitNo(); }), no);
    ButtonStyle yes;
    yes.fill = colors::kRed;
    yes.ink = colors::kWhite;
    button(c, "Yes", {{0.5f, 1}, {140, -40}, {240, 84}, {0.5f, 1}}, "YES",
           onUi([](UIManager& m) { m.QuitYes(); }), yes);
}

}  // namespace

// The call order sets the stacking: the map has to come after the game mode page it covers, and
// the quit dialog comes last to lie over all the pages. The screen list is filled only after the
// builders have set the manager's page fields; its order is the screen numbering, so a new screen
// belongs at the end unless the numbers used elsewhere change too. The daily bonus and the quit
// dialog have no number in it.
void buildMenuPages(GameObject& canvas, UIManager& ui) {
    landing(canvas, ui);
    buildGaragePage(canvas, ui);
    gameMode(canvas, ui);
    buildMapPage(canvas, ui);
    buildBoosterPage(canvas, ui);
    buildDailyBonusPage(canvas, ui);
    quitDialog(canvas, ui);
    // Screen 0 is the landing page: start-up and the garage's back show it alone.
    ui.gameScreens = {ui.landingPage ? &ui.landingPage->gameObject() : nullptr, ui.garagePage,
                      ui.gameModePage, ui.mapPage, ui.getBoosterPage};
}

}  // namespace content::ui
