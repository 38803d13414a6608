// What the interface hands the window to draw: images and labels in drawing order, in pixels,
// a button's image tinted by its state, hidden widgets left out.
#include "engine/ui/UiDrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiSprites.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::UiDrawItem;

class UiDrawListTest : public testing_support::EngineTest {
  protected:
    GameObject& canvas(const std::string& name, int order = 0) {
        GameObject& o = make(name);
        o.addComponent<engine::Canvas>().sortingOrder = order;
        return o;
    }
    // The pivot is the top left corner, so the given point is where the widget's 200 x 100
    // rectangle starts, counted from its parent's corner.
    GameObject& widget(const std::string& name, GameObject& parent, engine::UiVec at) {
        GameObject& o = make(name, &parent);
        o.addComponent<engine::RectTransform>().place({0, 0}, at, {200, 100}, {0, 0});
        return o;
    }
    // The reference leads into the fixture's own list, so a later build changes what an earlier
    // result shows. Read what is needed before building again.
    const std::vector<UiDrawItem>& build() {
        list.build(eng());
        return list.items();
    }
    engine::UiDrawList list;
};

TEST_F(UiDrawListTest, ImagesAndLabelsComeInDrawingOrderAndInPixels) {
    // The window size is set on the render world and not on the canvas: build must carry it over
    // to the canvases before it lays anything out.
    eng().render().screenWidth = 2560;
    eng().render().screenHeight = 1440;
    GameObject& page = canvas("Page");
    GameObject& panel = widget("Panel", page, {100, 50});
    auto& image = panel.addComponent<engine::Image>();
    image.color = {0, 0, 1, 1};
    image.cornerRadius = 8;
    image.setFillAmount(0.5f);
    // A child of the panel, so it starts at (110, 60) in canvas units, which is (220, 120) in
    // pixels.
    auto& label = widget("Label", panel, {10, 10}).addComponent<engine::Text>();
    label.text = "Play";
    label.fontSize = 30;

    const auto& items = build();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Image);
    // The canvas is twice the reference resolution: twice the pixels.
    EXPECT_EQ(items[0].rect, (engine::UiRect{200, 100, 400, 200}));
    // Lengths such as the corner radius and the font size grow with the canvas, 8 to 16 and 30 to
    // 60, while the fill is a fraction and stays as it is.
    EXPECT_EQ(items[0].rounding, 16);
    EXPECT_EQ(items[0].fill, 0.5f);
    EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(items[1].text, "Play");
    EXPECT_EQ(items[1].fontSize, 60);
    EXPECT_EQ(items[1].rect, (engine::UiRect{220, 120, 400, 200}));
}

TEST_F(UiDrawListTest, AHigherCanvasDrawsLaterAndHiddenWidgetsNotAtAll) {
    // The popup is made first on purpose: drawn in order of creation, it would come out below the
    // page.
    GameObject& popup = canvas("Popup", 5);
    GameObject& page = canvas("Page", 0);
    widget("Dialog", popup, {0, 0}).addComponent<engine::Image>().color = {1, 0, 0, 1};
    widget("Back", page, {0, 0}).addComponent<engine::Image>().color = {0, 1, 0, 1};
    GameObject& hidden = widget("Hidden", page, {0, 0});
    hidden.addComponent<engine::Image>();
    hidden.setActive(false);
    widget("Empty", page, {0, 0}).addComponent<engine::Text>();  // no text, nothing to draw

    const auto& items = build();
    ASSERT_EQ(items.size(), 2u);
    // Green is the page's image and red the popup's, so the lower canvas comes first in the list.
    EXPECT_EQ(items[0].color, (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(items[1].color, (engine::Color{1, 0, 0, 1}));
    // Switching off the Canvas component alone, with its object still active, takes the dialog
    // away and leaves the page's one image.
    popup.getComponent<engine::Canvas>()->setEnabled(false);
    EXPECT_EQ(build().size(), 1u);
}

TEST_F(UiDrawListTest, AButtonTintsItsImageByItsState) {
    GameObject& page = canvas("Page");
    GameObject& o = widget("Play", page, {0, 0});
    o.addComponent<engine::Image>().color = {1, 0.5f, 1, 1};
    auto& b = o.addComponent<engine::Button>();
    b.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    // In its normal state the button leaves the image's colour unchanged.
    EXPECT_EQ(build()[0].color, (engine::Color{1, 0.5f, 1, 1}));
    b.interactable = false;
    // The tint multiplies channel by channel, so the green of 0.5 becomes 0.25 and the alpha is
    // halved too.
    EXPECT_EQ(build()[0].color, (engine::Color{0.5f, 0.25f, 0.5f, 0.5f}));
}

// ---- sprites ------------------------------------------------------------------------------------

TEST(UiSpriteNames, EveryNameTheInterfaceUsesHasASpriteOfItsOwn) {
    // A name added to the interface belongs here as well; the loop then checks that it is known,
    // reads back as the same name and shares its picture with no other.
    const char* names[] = {
        "icon_pause", "icon_play",      "icon_nitro",  "icon_horn",    "icon_flash",
        "icon_left",  "icon_right",     "icon_up",     "icon_down",    "icon_coin",
        "icon_back",  "icon_gear",      "icon_close",  "icon_fire",    "icon_lock",
        "icon_music", "icon_sound",     "icon_heart",  "icon_clock",   "icon_flag",
        "icon_star",  "icon_speed",     "toggle_on",   "toggle_off",   "round",
        "gradient_v", "icon_fuel",      "icon_car",    "icon_gift",    "icon_coins",
        "icon_globe", "icon_hourglass", "world_coast", "world_desert", "world_mountain",
        "world_city", "card",           "card_lit"};
    std::vector<engine::UiSprite> seen;
    for (const char* name : names) {
        const engine::UiSprite s = engine::spriteNamed(name);
        EXPECT_NE(s, engine::UiSprite::None) << name;
        // The way back from sprite to name must give the same text, which catches two tables that
        // have drifted apart.
        EXPECT_EQ(engine::spriteName(s), name);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), s), 0) << name << " shares a sprite";
        seen.push_back(s);
    }
    // Near misses: names are matched whole and by case, so a capital, a trailing space or a bare
    // prefix finds nothing.
    for (const char* other : {"", "icon_Pause", "icon_pause ", "icon", "toggle"})
        EXPECT_EQ(engine::spriteNamed(other), engine::UiSprite::None) << '"' << other << '"';
}

TEST_F(UiDrawListTest, AnImageRecordsItsSpriteAndAnUnknownOneIsAPlainRectangleSaidOnce) {
    // Capturing starts before the first build, since the warning comes once and could not be
    // counted later.
    engine::LogCapture log;
    GameObject& page = canvas("Page");
    auto& pause = widget("Pause", page, {0, 0}).addComponent<engine::Image>();
    pause.sprite = "icon_pause";
    pause.setFillAmount(0.5f);
    widget("Panel", page, {0, 200}).addComponent<engine::Image>();
    // Two widgets share the unknown name and the list is built three times, so the name is met six
    // times for a single warning.
    widget("Odd", page, {0, 400}).addComponent<engine::Image>().sprite = "icon_teapot";
    widget("Odd2", page, {300, 400}).addComponent<engine::Image>().sprite = "icon_teapot";

    for (int i = 0; i < 3; ++i) {
        const auto& items = build();
        ASSERT_EQ(items.size(), 4u);
        EXPECT_EQ(items[0].sprite, engine::UiSprite::Pause);
        // A fill amount goes along with a sprite just as it does with a plain rectangle.
        EXPECT_EQ(items[0].fill, 0.5f);
        EXPECT_EQ(items[1].sprite, engine::UiSprite::None);
        EXPECT_EQ(items[2].sprite, engine::UiSprite::None);
        EXPECT_EQ(items[3].sprite, engine::UiSprite::None);
    }
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "icon_teapot"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u) << "a plain image is no unknown sprite";
}

// ---- labels ------------------------------------------------------------------------------------

TEST_F(UiDrawListTest, BestFitShrinksALongLabelIntoItsRectangleAndNeverGrowsAShortOne) {
    // The label is measured again below, and that should be against the font's real widths, not
    // the estimate used when the font is missing.
    ASSERT_TRUE(eng().textMetrics().fromFont());
    GameObject& page = canvas("Page");  // 1280 x 720: one pixel per canvas unit
    auto& longer = widget("Long", page, {0, 0}).addComponent<engine::Text>();
    longer.text = "Distance travelled";
    longer.fontSize = 40;
    auto& shorter = widget("Short", page, {0, 200}).addComponent<engine::Text>();
    shorter.text = "Go";
    shorter.fontSize = 40;
    // The same text and size without best fit, to show that the long label would not have fitted
    // at 40.
    auto& plain = widget("Plain", page, {0, 400}).addComponent<engine::Text>();
    plain.text = longer.text;
    plain.fontSize = 40;
    longer.bestFit = shorter.bestFit = true;

    const auto& items = build();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_LT(items[0].fontSize, 40);
    const engine::UiVec fitted = eng().textMetrics().measure(longer.text, items[0].fontSize);
    // The width is the tighter side here, as a single line of at most 40 is well below the
    // widget's height of 100. The fitted text therefore fills the 200 units.
    EXPECT_NEAR(fitted.x, 200, 0.01f) << "as wide as the widget";
    EXPECT_EQ(items[1].fontSize, 40) << "room to spare: the size asked for";
    EXPECT_EQ(items[2].fontSize, 40) << "without best fit the label overflows";
    EXPECT_GT(eng().textMetrics().measure(plain.text, 40).x, 200);
}

TEST_F(UiDrawListTest, ALabelCarriesItsOutlineOrShadowFadedWithIt) {
    GameObject& page = canvas("Page");
    GameObject& o = widget("Score", page, {0, 0});
    o.getComponent<engine::RectTransform>()->alpha = 0.5f;
    auto& label = o.addComponent<engine::Text>();
    label.text = "1200";
    label.effect = engine::Text::Effect::Outline;
    label.effectColor = {0, 0, 0, 0.8f};
    const auto& items = build();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].effect, engine::Text::Effect::Outline);
    // The widget's alpha multiplies the alpha of the effect, 0.8 * 0.5 = 0.4, and leaves its
    // colour channels alone. Otherwise an outline would stay dark around a fading label.
    EXPECT_EQ(items[0].effectColor, (engine::Color{0, 0, 0, 0.4f}));
    // The effect is read at build time, so changing it on the label is enough for the next list.
    label.effect = engine::Text::Effect::Shadow;
    EXPECT_EQ(build()[0].effect, engine::Text::Effect::Shadow);
}

TEST_F(UiDrawListTest, AResizedWindowRescalesEveryCanvasAtTheNextBuild) {
    GameObject& page = canvas("Page");
    // Inactive before the first build, so its size can only come from the fitting and not from
    // having been drawn.
    GameObject& hidden = canvas("Hidden");
    hidden.setActive(false);
    widget("Panel", page, {100, 50}).addComponent<engine::Image>();
    eng().render().screenWidth = 1280;
    eng().render().screenHeight = 720;
    EXPECT_EQ(build()[0].rect, (engine::UiRect{100, 50, 200, 100}));
    // 1920 is 1.5 times the reference width, so the panel's corner moves from (100, 50) to (150,
    // 75).
    eng().render().screenWidth = 1920;
    eng().render().screenHeight = 1080;
    EXPECT_EQ(build()[0].rect, (engine::UiRect{150, 75, 300, 150}));
    // A canvas switched off keeps up too, so it shows at the right size when it comes back.
    EXPECT_EQ(hidden.getComponent<engine::Canvas>()->screenSize(), (engine::UiVec{1920, 1080}));
    // Fitting alone, as the window does before each frame.
    eng().render().screenWidth = 640;
    eng().render().screenHeight = 360;
    // Fits the canvases without making a new list: half the reference size gives a scale of 0.5.
    list.fitCanvases(eng());
    EXPECT_FLOAT_EQ(page.getComponent<engine::Canvas>()->scaleFactor(), 0.5f);
}

}  // namespace
