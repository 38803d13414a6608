// What the interface hands the window to draw: images and labels in drawing order, in pixels,
// a button's image tinted by its state, hidden widgets left out.
#include "engine/ui/UiDrawList.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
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
    GameObject& widget(const std::string& name, GameObject& parent, engine::UiVec at) {
        GameObject& o = make(name, &parent);
        o.addComponent<engine::RectTransform>().place({0, 0}, at, {200, 100}, {0, 0});
        return o;
    }
    const std::vector<UiDrawItem>& build() {
        list.build(eng());
        return list.items();
    }
    engine::UiDrawList list;
};

TEST_F(UiDrawListTest, ImagesAndLabelsComeInDrawingOrderAndInPixels) {
    eng().render().screenWidth = 2560;
    eng().render().screenHeight = 1440;
    GameObject& page = canvas("Page");
    GameObject& panel = widget("Panel", page, {100, 50});
    auto& image = panel.addComponent<engine::Image>();
    image.color = {0, 0, 1, 1};
    image.cornerRadius = 8;
    image.setFillAmount(0.5f);
    auto& label = widget("Label", panel, {10, 10}).addComponent<engine::Text>();
    label.text = "Play";
    label.fontSize = 30;

    const auto& items = build();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Image);
    // The canvas is twice the reference resolution: twice the pixels.
    EXPECT_EQ(items[0].rect, (engine::UiRect{200, 100, 400, 200}));
    EXPECT_EQ(items[0].rounding, 16);
    EXPECT_EQ(items[0].fill, 0.5f);
    EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(items[1].text, "Play");
    EXPECT_EQ(items[1].fontSize, 60);
    EXPECT_EQ(items[1].rect, (engine::UiRect{220, 120, 400, 200}));
}

TEST_F(UiDrawListTest, AHigherCanvasDrawsLaterAndHiddenWidgetsNotAtAll) {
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
    EXPECT_EQ(items[0].color, (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(items[1].color, (engine::Color{1, 0, 0, 1}));
    popup.getComponent<engine::Canvas>()->setEnabled(false);
    EXPECT_EQ(build().size(), 1u);
}

TEST_F(UiDrawListTest, AButtonTintsItsImageByItsState) {
    GameObject& page = canvas("Page");
    GameObject& o = widget("Play", page, {0, 0});
    o.addComponent<engine::Image>().color = {1, 0.5f, 1, 1};
    auto& b = o.addComponent<engine::Button>();
    b.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(build()[0].color, (engine::Color{1, 0.5f, 1, 1}));
    b.interactable = false;
    EXPECT_EQ(build()[0].color, (engine::Color{0.5f, 0.25f, 0.5f, 0.5f}));
}

}  // namespace
