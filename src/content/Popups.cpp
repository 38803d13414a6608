// The popups over the pages: options (and pause, from a race), the rank list stand-in and
// the coin store, which is a test store and says so.
#include <string>

#include "content/Adverts.h"
#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/app/Engine.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundsMan.h"
#include "game/base/GameSetup.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/ui/PopupsMan.h"
#include "game/ui/Tgl.h"
#include "game/ui/UIManager.h"

namespace content::ui {

namespace {

using engine::GameObject;
using game::PopupsMan;
using game::UIManager;

}  // namespace

// The card returned is the parent for the popup's contents, so their places count from its edges,
// not the screen's. The title box is 160 narrower than the card: a width of 860 leaves 700. The
// close button holds a reference to the popup manager, which must live as long as the card.
GameObject& popupCard(GameObject& popup, engine::UiVec size, const char* title, PopupsMan& pm) {
    engine::Image& c = panel(popup, "Card", {{0.5f, 0.5f}, {0, 0}, size}, colors::kPanel, 26);
    GameObject& o = c.gameObject();
    label(o, "Title", {{0.5f, 0}, {0, 52}, {size.x - 160, 64}}, title, 50);
    ButtonStyle close = secondary();
    close.sprite = "icon_close";
    button(
        o, "Close", {{1, 0}, {-20, 20}, {72, 72}, {1, 0}}, "", [&pm] { pm.OnClickBack(); }, close);
    return o;
}

// Starts hidden, and is not yet known to the manager: the caller fills it and then appends it to
// the manager's popup list itself.
GameObject& popupOf(GameObject& holder, const char* name) {
    GameObject& p = group(holder, name);
    p.setActive(false);
    return p;
}

namespace {

// A switch kept in the preference store (1 on, 0 off), shown on a toggle image; the sound
// manager, when there is one, turns it and applies it to the sources.
void storedSwitch(GameObject& parent, const char* name, const Place& at, const char* caption,
                  const char* key, bool music) {
    ButtonStyle s = secondary();
    engine::Button& b = button(parent, name, at, caption, nullptr, s);
    if (engine::Text* t = captionOf(b)) {
        t->align = engine::Text::Align::Left;
        // The caption's box is stretched over the button with a margin of 24, so that left-aligned
        // text starts near the edge, clear of the toggle at the right.
        b.gameObject().findChild("Label")->getComponent<engine::RectTransform>()->stretch(24, 0, 0,
                                                                                          0);
    }
    GameObject& knob = group(b.gameObject(), "Toggle", {{1, 0.5f}, {-20, 0}, {84, 44}, {1, 0.5f}});
    knob.addComponent<engine::Image>().sprite = "toggle_on";
    auto& tgl = knob.addComponent<game::Tgl>();
    engine::PreferenceStore& prefs = parent.engine().prefs();
    // A switch that was never saved reads as 1, so music and sounds start on. Any stored value
    // other than 1 shows as off.
    tgl.SetOn(prefs.getInt(key, 1) == 1);
    // The condition picks which of the manager's two pointers is set, so that the manager can
    // reach this toggle too.
    if (game::SoundsMan* sm = game::SoundsMan::Existing())
        (music ? sm->musicTgl : sm->soundTgl) = &tgl;
    // The key is kept as a bare pointer, so it must outlive the button; both callers pass
    // constants of the sound manager. The manager is looked up again at each click, as it may not
    // exist when the popup is built.
    b.addListener([&tgl, &prefs, key, music] {
        if (game::SoundsMan* sm = game::SoundsMan::Existing()) {
            music ? sm->ToggleMusicOnOff() : sm->ToggleSoundsOnOff();
            // Reads the state back from the manager after the flip instead of working it out here,
            // so the toggle shows what the manager really holds.
            tgl.SetOn(music ? sm->musicOn : sm->soundsOn);
            return;
        }
        // With no manager the stored value itself is flipped: a missing key reads as 1, so the
        // first click stores 0 and shows off.
        const bool on = prefs.getInt(key, 1) != 1;
        prefs.setInt(key, on ? 1 : 0);
        prefs.save();
        tgl.SetOn(on);
    });
}

void options(GameObject& holder, PopupsMan& pm, UIManager& ui) {
    GameObject& p = popupOf(holder, "Options");
    GameObject& c = popupCard(p, {860, 620}, "OPTIONS", pm);
    label(c, "Controls", {{0, 0}, {50, 120}, {400, 36}, {0, 0}}, "CONTROLS", 24, colors::kAmber,
          engine::Text::Align::Left);
    const char* modes[] = {"TILT", "BUTTONS", "AUTO"};
    // Three buttons 244 wide at a step of 258 start at 50, 308 and 566. The last ends at 810,
    // leaving the same 50 at the right of the 860 card as at the left.
    for (int i = 0; i < 3; ++i) {
        ButtonStyle s = secondary();
        engine::Button& b = button(
            c, std::string("Mode") + modes[i],
            {{0, 0}, {50.0f + i * 258.0f, 164}, {244, 76}, {0, 0}}, modes[i],
            [&pm, i] { pm.OnClickInputMode(i); }, s);
        // A bar under the caption lights for the chosen mode.
        GameObject& mark =
            group(b.gameObject(), "Chosen", {{0.5f, 1}, {0, -8}, {120, 8}, {0.5f, 1}});
        auto& img = mark.addComponent<engine::Image>();
        img.cornerRadius = 4;
        auto& tgl = mark.addComponent<game::Tgl>();
        tgl.offSprite = tgl.onSprite = "";
        tgl.offColor = {1, 1, 1, 0.12f};
        // Appended in loop order, so the toggle at position i belongs to the mode that button i
        // sends to OnClickInputMode.
        pm.tgls.emplace_back(&tgl);
    }
    label(c, "Sound", {{0, 0}, {50, 266}, {400, 36}, {0, 0}}, "SOUND", 24, colors::kAmber,
          engine::Text::Align::Left);
    storedSwitch(c, "Music", {{0, 0}, {50, 310}, {376, 76}, {0, 0}}, "MUSIC",
                 game::SoundsMan::kMusicKey, true);
    storedSwitch(c, "Sounds", {{0, 0}, {438, 310}, {376, 76}, {0, 0}}, "SOUNDS",
                 game::SoundsMan::kSoundsKey, false);
    // Links, or in a race the way back to it.
    GameObject& links = group(c, "Links", {{0.5f, 1}, {0, -36}, {780, 70}, {0.5f, 1}});
    const struct {
        const char* caption;
        void (UIManager::*open)();
    } entries[] = {{"RATE US", &UIManager::FncLinkRateUs},
                   {"MORE GAMES", &UIManager::FncLinkMoreGames},
                   {"PRIVACY", &UIManager::FncLinkPrivacyPolicy}};
    float x = 0;
    for (const auto& e : entries) {
        ButtonStyle s = secondary();
        s.fontSize = 24;
        // Copied out of the table, which is gone once this function returns; the click handler
        // must not refer to it.
        auto open = e.open;
        button(
            links, e.caption, {{0, 0.5f}, {x, 0}, {250, 62}, {0, 0.5f}}, e.caption,
            [open] {
                // Without a UI manager at the time of the click, nothing happens.
                if (UIManager* m = UIManager::Existing()) (m->*open)();
            },
            s);
        // 250 of button and 15 of gap: the links start at 0, 265 and 530, and the last ends at
        // 780, the width of the group.
        x += 265;
    }
    // Its lower edge is 120 above the card's, while the links reach up to 106, so the two rows do
    // not overlap.
    GameObject& pause = group(c, "GamePauseButtons", {{0.5f, 1}, {0, -120}, {780, 90}, {0.5f, 1}});
    ButtonStyle resume;
    resume.fill = colors::kGreen;
    resume.sprite = "icon_play";
    button(
        pause, "Resume", {{0, 0.5f}, {0, 0}, {380, 88}, {0, 0.5f}}, "RESUME",
        [&pm] { pm.OnClickQuitResume(false); }, resume);
    ButtonStyle quit;
    quit.fill = colors::kRed;
    quit.ink = colors::kWhite;
    quit.sprite = "icon_close";
    button(
        pause, "Quit", {{1, 0.5f}, {0, 0}, {380, 88}, {1, 0.5f}}, "QUIT RACE",
        [&pm] { pm.OnClickQuitResume(true); }, quit);
    pm.gamePauseBtns = &pause;
    pm.popups.emplace_back(&p);
    (void)ui;
}

void store(GameObject& holder, PopupsMan& pm) {
    GameObject& p = popupOf(holder, "Store");
    GameObject& c = popupCard(p, {980, 620}, "COIN STORE", pm);
    label(c, "TestStore", {{0.5f, 0}, {0, 118}, {900, 36}},
          "TEST STORE: no money is charged; coins are added for testing", 24, colors::kAmber);
    const auto& items = game::GameSetup::Instance().iapItems;
    const int n = static_cast<int>(items.size());
    // Up to three packs keep the full 280; four get 900 / 4 - 20 = 205. The test for zero avoids a
    // division by zero when no packs are set up.
    const float w = n > 0 ? std::min(280.0f, 900.0f / static_cast<float>(n) - 20) : 280;
    for (int i = 0; i < n; ++i) {
        // Centres the row on the card: three packs of 280 sit at -300, 0 and 300, and two at -150
        // and 150.
        const float x = (static_cast<float>(i) - (n - 1) * 0.5f) * (w + 20);
        ButtonStyle s = secondary();
        // The click sends only the pack's index, so the buttons must keep the order of the
        // configured list.
        engine::Button& b = button(
            c, "Pack" + std::to_string(i), {{0.5f, 0.5f}, {x, 60}, {w, 240}}, "",
            [&pm, i] { pm.AddIAPCoins(i); }, s);
        GameObject& o = b.gameObject();
        icon(o, "Coin", {{0.5f, 0}, {0, 56}, {64, 64}}, "icon_coin", colors::kAmber);
        label(o, "Coins", {{0.5f, 0}, {0, 118}, {w - 20, 48}}, std::to_string(items[i].coins), 40);
        label(o, "Title", {{0.5f, 0}, {0, 162}, {w - 20, 32}}, items[i].title, 22, colors::kMuted);
        label(o, "Price", {{0.5f, 1}, {0, -22}, {w - 20, 32}}, "test  " + items[i].price, 22,
              colors::kWhite);
    }
    // Free coins for a rewarded video, offered while one is ready.
    ButtonStyle video = secondary();
    video.sprite = "icon_play";
    // Made without a click action of its own; the rewarded video call below supplies it, and coins
    // are added only in its callback.
    engine::Button& free = button(c, "FreeCoins", {{0.5f, 1}, {0, -30}, {460, 76}, {0.5f, 1}},
                                  "FREE " + std::to_string(kVideoCoins) + " COINS", nullptr, video);
    rewardedOnClick(free.gameObject(),
                    [] { game::PlayerDataPersistant::Instance().AddCoins(kVideoCoins); });
    pm.popups.emplace_back(&p);
}

}  // namespace

// The manager must exist before the popups, since each builder appends to its list. That list
// carries no names, so the order of the calls fixes the positions: options 0, ranks 1, spare 2,
// store 3.
void buildPopups(GameObject& canvas, UIManager& ui) {
    GameObject& holder = group(canvas, "Popups");
    holder.setActive(false);
    backdrop(holder);
    auto& pm = holder.addComponent<PopupsMan>();
    ui.popupsMan = &pm;
    options(holder, pm, ui);
    buildRankList(holder, pm);
    // An empty popup that holds position 2; without it the store would move down from 3.
    pm.popups.emplace_back(&popupOf(holder, "Spare"));
    store(holder, pm);
}

}  // namespace content::ui
