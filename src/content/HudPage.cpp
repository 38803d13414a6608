// The race HUD: run coins, health and mission at the top left, the clock and odometer at the
// top, the checkpoint at the top right with pause, the speed at the bottom, and the controls
// of each input mode: steering at the bottom left, pedals at the bottom right, nitro, horn
// and flash on the right edge.
#include <string>

#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "game/race/MissionMan.h"
#include "game/ui/CountdownLabel.h"
#include "game/ui/DisableAnim.h"
#include "game/ui/InGameUIPage.h"
#include "game/ui/TickTock.h"
#include "game/ui/Timer.h"
#include "game/ui/UIManager.h"

namespace content::ui {

namespace {

using engine::GameObject;
using engine::Text;
using game::InGameUIPage;

// The three cards share the left edge at 24 and are stacked by hand: they span 22 to 86, 96 to 136
// and 146 to 194, so a change to one height means moving those below. Offsets grow downwards from
// a top anchor.
void topLeft(GameObject& p, InGameUIPage& hud) {
    engine::Image& pill =
        panel(p, "RunCoins", {{0, 0}, {24, 22}, {230, 64}, {0, 0}}, colors::kPanel, 32);
    icon(pill.gameObject(), "Icon", {{0, 0.5f}, {36, 0}, {40, 40}, {0.5f, 0.5f}}, "icon_coin",
         colors::kAmber);
    hud.coinsText = &label(pill.gameObject(), "Count", {{0, 0.5f}, {66, 0}, {150, 56}, {0, 0.5f}},
                           "0", 36, colors::kWhite, Text::Align::Right);
    engine::Image& health =
        panel(p, "Health", {{0, 0}, {24, 96}, {230, 40}, {0, 0}}, colors::kPanel, 20);
    icon(health.gameObject(), "Icon", {{0, 0.5f}, {26, 0}, {26, 26}, {0.5f, 0.5f}}, "icon_heart",
         colors::kRed);
    hud.healthBar =
        &bar(health.gameObject(), "Bar", {{0, 0.5f}, {50, 0}, {164, 12}, {0, 0.5f}}, colors::kRed);
    engine::Image& mission =
        panel(p, "Mission", {{0, 0}, {24, 146}, {330, 48}, {0, 0}}, colors::kPanel, 20);
    GameObject& m = mission.gameObject();
    Text& title = label(m, "Title", {{0, 0.5f}, {18, 0}, {220, 40}, {0, 0.5f}}, "", 22,
                        colors::kWhite, Text::Align::Left);
    Text& progress = label(m, "Progress", {{1, 0.5f}, {-16, 0}, {90, 40}, {1, 0.5f}}, "0/0", 26,
                           colors::kAmber, Text::Align::Right);
    // The mission texts belong to the mission component found above the page, not to the HUD. If
    // there is none, the title stays empty and the progress stays at "0/0".
    if (auto* missions = missionsAbove(p)) {
        missions->missionDescGameUI = &title;
        missions->missionProgress = &progress;
    }
}

// Builds the clock card and the odometer under it. The texts here are only starting values; the
// HUD gets pointers to the time label, its bar and the digits' parent so that it can update them.
void clock(GameObject& p, InGameUIPage& hud) {
    engine::Image& c =
        panel(p, "Clock", {{0.5f, 0}, {0, 16}, {300, 96}, {0.5f, 0}}, colors::kPanel, 24);
    GameObject& o = c.gameObject();
    icon(o, "Icon", {{0, 0}, {34, 38}, {30, 30}, {0.5f, 0.5f}}, "icon_clock", colors::kAmber);
    hud.timeText = &label(o, "Time", {{0.5f, 0}, {14, 8}, {240, 60}, {0.5f, 0}}, "00:00:00", 54);
    hud.timerBarFill =
        &bar(o, "TimeBar", {{0.5f, 1}, {0, -14}, {250, 10}, {0.5f, 1}}, colors::kAmber, 5);
    // The odometer: seven digits, most significant first.
    GameObject& meter = group(p, "Odometer", {{0.5f, 0}, {-12, 122}, {7 * 36.0f, 46}, {0.5f, 0}});
    hud.tickTockBar = &meter;
    // The row's width and the "m" label are worked out for seven digits of 36 each, so a change to
    // kOdometerDigits needs both changed too.
    for (int i = 0; i < InGameUIPage::kOdometerDigits; ++i) {
        engine::Image& cell = panel(meter, "Digit" + std::to_string(i),
                                    {{0, 0}, {i * 36.0f, 0}, {32, 46}, {0, 0}}, {0, 0, 0, 0.6f}, 6);
        // Each digit has its own component, bound to the label in the same cell; the HUD is given
        // only the parent, so the order of the cells is the order of the digits.
        auto& digit = cell.gameObject().addComponent<game::TickTock>();
        digit.text = &label(cell.gameObject(), "Value", {{0.5f, 0.5f}, {0, 0}, {32, 46}}, "0", 34);
    }
    // The row is 252 wide and centred on -12, so it ends at 114; this label starts at 7 * 18 - 6 =
    // 120, just right of it.
    label(p, "Metres", {{0.5f, 0}, {7 * 18.0f - 6, 122}, {40, 46}, {0, 0}}, "m", 28, colors::kMuted,
          Text::Align::Left);
}

// The pause button takes the 88 units left of the -24 margin, to -112; the checkpoint card and the
// strip both end at -126, which leaves a gap of 14. Moving or widening the button means shifting
// both.
void topRight(GameObject& p, InGameUIPage& hud) {
    ButtonStyle pause = secondary();
    pause.sprite = "icon_pause";
    // No click handler is given here; the button itself is handed to the HUD.
    hud.pauseButton =
        &button(p, "Pause", {{1, 0}, {-24, 22}, {88, 88}, {1, 0}}, "", nullptr, pause);
    engine::Image& cp =
        panel(p, "Checkpoint", {{1, 0}, {-126, 16}, {270, 96}, {1, 0}}, colors::kPanel, 24);
    GameObject& o = cp.gameObject();
    icon(o, "Icon", {{0, 0}, {30, 30}, {28, 28}, {0.5f, 0.5f}}, "icon_flag", colors::kCyan);
    label(o, "Caption", {{0, 0}, {52, 12}, {200, 34}, {0, 0}}, "CHECKPOINT", 20, colors::kMuted,
          Text::Align::Left);
    // The figure's right edge and the unit's left edge meet at -56 (the unit is 40 wide and ends
    // at -16), so longer distances grow to the left and the "m" stays put.
    hud.mileStoneDistance = &label(o, "Distance", {{1, 0}, {-56, 38}, {200, 44}, {1, 0}}, "0", 40,
                                   colors::kWhite, Text::Align::Right);
    label(o, "Unit", {{1, 0}, {-16, 44}, {40, 36}, {1, 0}}, "m", 26, colors::kMuted,
          Text::Align::Left);
    hud.checkBarFill = &bar(o, "Bar", {{0.5f, 1}, {0, -10}, {230, 8}, {0.5f, 1}}, colors::kCyan, 4);
    // The second display: a marker travelling along a strip towards the flag.
    engine::Image& strip =
        panel(p, "Route", {{1, 0}, {-126, 120}, {270, 10}, {1, 0}}, colors::kTrack, 5);
    auto& sb = strip.gameObject().addComponent<engine::Scrollbar>();
    // The scrollbar serves as a display only, so the player must not be able to drag it.
    sb.interactable = false;
    GameObject& dot = group(strip.gameObject(), "Marker");
    auto& dotImage = dot.addComponent<engine::Image>();
    dotImage.sprite = "round";
    dotImage.color = colors::kCyan;
    sb.handleRect = dot.getComponent<engine::RectTransform>();
    // The marker takes 6% of the strip, about 16 of its 270 units.
    sb.setSize(0.06f);
    hud.mileStoneBar = &sb;
}

// The upper 30 units of the group are kept for the high-speed notice and the plate starts below
// them, so the notice can come and go without covering the figure.
void speed(GameObject& p, InGameUIPage& hud) {
    GameObject& s = group(p, "Speed", {{0.5f, 1}, {0, -20}, {320, 150}, {0.5f, 1}});
    // A plate behind the figure keeps it legible over the lane markings.
    panel(s, "Plate", {{0.5f, 0}, {0, 30}, {240, 104}, {0.5f, 0}}, colors::kPanel, 24);
    hud.speedText = &label(s, "Value", {{0.5f, 0}, {0, 28}, {300, 88}, {0.5f, 0}}, "0", 84);
    label(s, "Caption", {{0.5f, 0}, {0, 108}, {300, 28}, {0.5f, 0}}, "SPEED", 20, colors::kMuted);
    hud.SpeedBar = &bar(s, "Bar", {{0.5f, 1}, {0, 0}, {300, 10}, {0.5f, 1}}, colors::kWhite, 5);
    GameObject& high = group(s, "HighSpeed", {{0.5f, 0}, {0, 0}, {300, 30}, {0.5f, 0}});
    label(high, "Label", {{0.5f, 0.5f}, {0, 0}, {300, 30}}, "HIGH SPEED", 24, colors::kAmber);
    // The timer sits on the notice's own object, which starts hidden; through this pointer the HUD
    // reaches both.
    hud.timerHighSpeed = &high.addComponent<game::Timer>();
    high.setActive(false);
}

// Wraps a member function of the HUD page that takes the pressed state as a handler for a held
// control. Only the member pointer is captured; the manager and its page are looked up at each
// press or release, so the handler holds no reference to a page, and the event is dropped when
// either is absent.
template <class F>
std::function<void(bool)> hold(F f) {
    return [f](bool down) {
        if (game::UIManager* m = game::UIManager::Existing()) {
            if (InGameUIPage* h = m->inGamePage.get()) (h->*f)(down);
        }
    };
}

// Builds all three layouts at once and leaves each active; inputModeUI is what lets the HUD choose
// between them.
void controls(GameObject& p, InGameUIPage& hud) {
    // One layout per input mode: 0 tilt, 1 steering and pedals, 2 steering and brake.
    for (int mode = 0; mode < 3; ++mode) {
        GameObject& m = group(p, "InputMode" + std::to_string(mode));
        // Appended in loop order, so the index in this list is the mode number; the list must be
        // empty before the loop for that to hold.
        hud.inputModeUI.emplace_back(&m);
        if (mode == 0) {
            label(m, "Hint", {{0, 1}, {32, -40}, {520, 40}, {0, 1}},
                  "TILT TO STEER  ·  mouse or left stick", 24, colors::kMuted, Text::Align::Left);
            // Tilt mode has no touch controls, just the hint.
            continue;
        }
        holdControl(m, "Left", {{0, 1}, {36, -36}, {150, 150}, {0, 1}}, "icon_left",
                    hold(&InGameUIPage::OnLeftPointer));
        holdControl(m, "Right", {{0, 1}, {206, -36}, {150, 150}, {0, 1}}, "icon_right",
                    hold(&InGameUIPage::OnRightPointer));
        // With pedals, Up fills -186 to -36 from the right edge, so Down stands at -206, 20 units
        // further in. Without Up, in mode 2, Down moves into the corner at -36.
        holdControl(m, "Down", {{1, 1}, {mode == 1 ? -206.0f : -36.0f, -36}, {150, 150}, {1, 1}},
                    "icon_down", hold(&InGameUIPage::OnDownPointer));
        if (mode == 1) {
            holdControl(m, "Up", {{1, 1}, {-36, -36}, {150, 150}, {1, 1}}, "icon_up",
                        hold(&InGameUIPage::OnUpPointer));
        }
    }
}

// Groups the nitro, flash and horn controls so that they can be shown or hidden together. Nitro
// and flash get no handler here and are handed to the HUD as buttons; the horn carries its own
// handler and the HUD keeps no pointer to it.
void carButtons(GameObject& p, InGameUIPage& hud) {
    // The controls of an ordinary car (the tank has its own).
    GameObject& car = group(p, "CarButtons");
    hud.tankNonTankBtn.emplace_back(&car);
    ButtonStyle nitro;
    nitro.sprite = "icon_nitro";
    // Half of the button's 130 side, which makes it a circle; the flash and horn use 48 for their
    // 96 in the same way.
    nitro.radius = 65;
    nitro.fill = colors::kCyan;
    engine::Button& nb =
        button(car, "Nitro", {{1, 0.5f}, {-36, 10}, {130, 130}, {1, 0.5f}}, "", nullptr, nitro);
    hud.nitroBtn = &nb;
    engine::Image& badge =
        panel(nb.gameObject(), "Count", {{1, 1}, {6, 6}, {48, 48}, {1, 1}}, colors::kInk, 24);
    hud.nitroCountText =
        &label(badge.gameObject(), "Value", {{0.5f, 0.5f}, {0, 0}, {48, 48}}, "0", 28);
    // Its own object shows only while nitro is held or burning.
    hud.nitroBarIndicator =
        &panel(car, "NitroBar", {{1, 0.5f}, {-36, -76}, {130, 12}, {1, 0.5f}}, colors::kCyan, 6);
    hud.nitroBarIndicator->gameObject().setActive(false);
    ButtonStyle round = secondary();
    round.radius = 48;
    round.sprite = "icon_flash";
    hud.dipperBtn =
        &button(car, "Flash", {{1, 0.5f}, {-190, -54}, {96, 96}, {1, 0.5f}}, "", nullptr, round);
    // The style is reused with only the picture changed, so the horn matches the flash button in
    // fill and radius.
    round.sprite = "icon_horn";
    button(
        car, "Horn", {{1, 0.5f}, {-190, 70}, {96, 96}, {1, 0.5f}}, "",
        [] {
            // As with the held controls, the page is looked up at the click, and the click does
            // nothing if there is no manager or page.
            if (game::UIManager* m = game::UIManager::Existing()) {
                if (InGameUIPage* h = m->inGamePage.get()) h->OnClickHorn();
            }
        },
        round);
}

// The tank's fire button, where an ordinary car has its nitro; hidden until the HUD sees a tank.
void tankButtons(GameObject& p, InGameUIPage& hud) {
    // The fire button has the same place and size as the nitro button, so this group and the
    // ordinary car's must not be shown together.
    GameObject& tank = group(p, "TankButtons");
    hud.tankBtn = &tank;
    ButtonStyle fire;
    fire.sprite = "icon_fire";
    fire.radius = 65;
    fire.fill = colors::kAmber;
    button(
        tank, "Fire", {{1, 0.5f}, {-36, 10}, {130, 130}, {1, 0.5f}}, "",
        [] {
            if (game::UIManager* m = game::UIManager::Existing()) {
                if (InGameUIPage* h = m->inGamePage.get()) h->OnClickFireTank();
            }
        },
        fire);
    tank.setActive(false);
}

// Builds the mission card and the countdown shown around the start. Both are finished first and
// then hidden, and the HUD gets their objects so that it can show them when needed.
void startPanels(GameObject& p, InGameUIPage& hud) {
    engine::Image& mission =
        panel(p, "MissionPanel", {{0.5f, 0.38f}, {0, 0}, {760, 190}}, colors::kPanel, 26);
    GameObject& m = mission.gameObject();
    label(m, "Heading", {{0.5f, 0}, {0, 36}, {700, 36}}, "MISSION", 26, colors::kAmber);
    Text& desc = label(m, "Description", {{0.5f, 0.5f}, {0, 4}, {700, 56}}, "", 42);
    Text& reward = label(m, "Reward", {{0.5f, 1}, {0, -34}, {700, 34}}, "", 26, colors::kMuted);
    if (auto* missions = missionsAbove(p)) {
        // These two are lists, so the labels are added to what is there, whereas the HUD's mission
        // title and progress are single fields that are overwritten. Building the HUD twice
        // against one mission component would leave two entries in each list.
        missions->missionDesc.emplace_back(&desc);
        missions->rewardDesc.emplace_back(&reward);
    }
    hud.missionDisplayPanel = &m;
    m.setActive(false);
    GameObject& count = group(p, "CountDown", {{0.5f, 0.4f}, {0, 0}, {400, 220}});
    Text& number =
        label(count, "Number", {{0.5f, 0.5f}, {0, 0}, {400, 220}}, "3", 112, colors::kAmber);
    // The label component and DisableAnim sit on the panel's own object, so hiding the panel hides
    // the number along with them.
    auto& cd = count.addComponent<game::CountdownLabel>();
    cd.label = &number;
    count.addComponent<game::DisableAnim>();
    hud.countDownPanel = &count;
    count.setActive(false);
}

}  // namespace

// Creates the page under the canvas and fills it part by part. The page component must come first,
// since each part stores its widgets in it, and the page must already hang under the canvas,
// because the mission component is searched for upwards from it.
void buildHud(GameObject& canvas, game::UIManager& ui) {
    GameObject& p = group(canvas, "HUD");
    // Switched off before anything is added, so a half-filled HUD is not shown; it is still hidden
    // on return, and showing it is left to others.
    p.setActive(false);
    auto& hud = p.addComponent<InGameUIPage>();
    // The held controls, horn and fire button reach the page through this field, so without it
    // their presses would be ignored.
    ui.inGamePage = &hud;
    topLeft(p, hud);
    clock(p, hud);
    topRight(p, hud);
    speed(p, hud);
    controls(p, hud);
    carButtons(p, hud);
    tankButtons(p, hud);
    startPanels(p, hud);
    // The results are built under the HUD page, so they are hidden whenever the page is.
    buildResults(p);
}

}  // namespace content::ui
