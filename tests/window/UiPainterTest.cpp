// The interface painted into an ImGui context of its own, without window or GPU: each sprite
// draws its own shape inside its image's rectangle and in its colour, a partly filled sprite is
// cut to its fill, and outlined or shadowed labels draw their copies behind the letters.
#include "engine/ui/UiPainter.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSprites.h"
#include "support/EngineFixture.h"

namespace {

using engine::UiRect;
using engine::UiSprite;

// Each test runs inside one open ImGui frame, so everything it paints piles up in the same
// background draw list until the fixture is torn down.
class UiPainterTest : public testing_support::EngineTest {
  protected:
    // The order matters: the context must exist before its IO is touched, and NewFrame needs the
    // display size, the time step and a built font atlas. Only after NewFrame can the background
    // list be drawn to.
    UiPainterTest() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Without a file name ImGui neither reads nor writes its settings file, so runs leave
        // nothing behind for each other.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // The pixels are not used; the call is made because it builds the font atlas, which a
        // renderer would otherwise have seen to.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
        // The engine gets the same screen size as ImGui, so layout and drawing share one
        // coordinate space.
        eng().render().screenWidth = 1280;
        eng().render().screenHeight = 720;
        page = &make("Page");
        page->addComponent<engine::Canvas>();
    }
    // Render closes the frame the constructor opened, before its context goes.
    ~UiPainterTest() override {
        ImGui::Render();
        ImGui::DestroyContext();
    }

    ImDrawList& dl() { return *ImGui::GetBackgroundDrawList(); }

    engine::GameObject& widget(UiRect r) {
        engine::GameObject& o = make("Widget", page);
        o.addComponent<engine::RectTransform>().place({0, 0}, {r.x, r.y}, {r.width, r.height},
                                                      {0, 0});
        return o;
    }
    // Vertices the painted list added.
    int paint() {
        // The list is built again on each call so that changes made to a component since the last
        // paint show. Earlier vertices stay in the buffer, hence the difference and not the total.
        list.build(eng());
        const int before = dl().VtxBuffer.Size;
        engine::paintUi(list);
        return dl().VtxBuffer.Size - before;
    }

    engine::GameObject* page = nullptr;
    engine::UiDrawList list;
};

// The loop runs up to UiSprite::Count, so a sprite added before Count is tested without a change
// here.
TEST_F(UiPainterTest, EachSpriteDrawsAShapeOfItsOwnInsideItsRectangleInItsColour) {
    const UiRect r{100, 100, 120, 80};
    const engine::Color colour{0.9f, 0.6f, 0.2f, 1};
    // Vertices store packed 32-bit colours, so the expected colour goes through ImGui's own
    // conversion to be compared exactly.
    const ImU32 packed = ImGui::ColorConvertFloat4ToU32(ImVec4(0.9f, 0.6f, 0.2f, 1));
    // Rectangle and colour are the same for all sprites, so two that draw alike give the same pair
    // of vertex count and signature, and the second insert fails.
    std::set<std::pair<int, int64_t>> shapes;
    for (int i = 0; i < static_cast<int>(UiSprite::Count); ++i) {
        const auto sprite = static_cast<UiSprite>(i);
        const int from = dl().VtxBuffer.Size;
        engine::paintSprite(dl(), sprite, r, colour);
        const int to = dl().VtxBuffer.Size;
        ASSERT_GT(to, from) << engine::spriteName(sprite) << " drew nothing";
        bool inColour = false;
        int64_t signature = 0;
        for (int v = from; v < to; ++v) {
            const ImDrawVert& vert = dl().VtxBuffer[v];
            // Smoothed edges reach a pixel beyond the shape.
            EXPECT_GE(vert.pos.x, r.x - 1.5f) << engine::spriteName(sprite);
            EXPECT_LE(vert.pos.x, r.right() + 1.5f) << engine::spriteName(sprite);
            EXPECT_GE(vert.pos.y, r.y - 1.5f) << engine::spriteName(sprite);
            EXPECT_LE(vert.pos.y, r.bottom() + 1.5f) << engine::spriteName(sprite);
            // One vertex in the exact colour is enough, since the outer vertices of smoothed edges
            // are transparent and would not match.
            inColour |= vert.col == packed;
            signature = signature * 31 + static_cast<int64_t>(vert.pos.x * 8 + vert.pos.y * 1000) +
                        vert.col;
        }
        EXPECT_TRUE(inColour) << engine::spriteName(sprite);
        EXPECT_TRUE(shapes.insert({to - from, signature}).second)
            << engine::spriteName(sprite) << " draws what another sprite draws";
    }
}

TEST_F(UiPainterTest, APartlyFilledSpriteIsCutToItsFillAndAnEmptyOneDrawsNothing) {
    auto& bar = widget({100, 100, 200, 40}).addComponent<engine::Image>();
    bar.sprite = "gradient_v";
    bar.setFillAmount(0.25f);
    ASSERT_GT(paint(), 0);
    // ImGui may open a new, still empty command when a clip rectangle is popped. The one before it
    // then holds the sprite's clipping.
    const ImDrawCmd& cut = dl().CmdBuffer.back().ElemCount
                               ? dl().CmdBuffer.back()
                               : dl().CmdBuffer[dl().CmdBuffer.Size - 2];
    // ClipRect holds left, top, right and bottom in x, y, z and w, not a width and height.
    EXPECT_FLOAT_EQ(cut.ClipRect.x, 100);
    EXPECT_FLOAT_EQ(cut.ClipRect.z, 150) << "a quarter of 200 from the left";
    bar.fillMethod = engine::Image::FillMethod::Vertical;
    // This paint can grow CmdBuffer and move its commands, so the reference taken above must not
    // be read from here on.
    ASSERT_GT(paint(), 0);
    const ImDrawCmd& up = dl().CmdBuffer.back().ElemCount ? dl().CmdBuffer.back()
                                                          : dl().CmdBuffer[dl().CmdBuffer.Size - 2];
    // The fill is still 0.25 and rises from the bottom edge: 100 + 40 = 140, less 0.25 * 40 gives
    // a top of 130.
    EXPECT_FLOAT_EQ(up.ClipRect.y, 130) << "the bottom quarter of 40";
    EXPECT_FLOAT_EQ(up.ClipRect.w, 140);
    bar.setFillAmount(0);
    EXPECT_EQ(paint(), 0);
}

// The letters count once beside their copies, so a shadow gives 1 + 1 = 2 times the plain vertices
// and an outline 8 + 1 = 9 times. The ratios hold only while nothing but the label adds vertices.
TEST_F(UiPainterTest, AnOutlineDrawsEightCopiesBehindTheLettersAndAShadowOne) {
    auto& label = widget({100, 100, 300, 60}).addComponent<engine::Text>();
    label.text = "Score";
    label.fontSize = 30;
    const int plain = paint();
    ASSERT_GT(plain, 0);
    label.effect = engine::Text::Effect::Shadow;
    EXPECT_EQ(paint(), 2 * plain);
    label.effect = engine::Text::Effect::Outline;
    EXPECT_EQ(paint(), 9 * plain);
}

// The window draws labels from DejaVu rasterised at 36 and 112 px; headless measures come from
// an atlas of their own and must agree with both, at any size.
TEST(UiTextMeasures, HeadlessMeasuresAreTheWindowsOwn) {
    engine::TextMetrics metrics;
    ASSERT_TRUE(metrics.fromFont());
    ImFontAtlas atlas;
    ImFont* small = atlas.AddFontFromFileTTF(engine::TextMetrics::kFontPath, 36);
    ImFont* large = atlas.AddFontFromFileTTF(engine::TextMetrics::kFontPath, 112);
    // Glyph widths are filled in by Build, so measuring has to wait for it. The atlas owns both
    // fonts.
    ASSERT_TRUE(small && large && atlas.Build());
    for (const char* text : {"Play", "1 234 567", "Distance travelled\nBest: 12.4 km", "x"}) {
        const char* end = text + std::strlen(text);
        // The sizes lie below, at, between and above the two rasterised ones, so scaling down and
        // up are both covered.
        for (const float size : {14.0f, 36.0f, 60.0f, 112.0f, 180.0f}) {
            const engine::UiVec m = metrics.measure(text, size);
            for (ImFont* font : {small, large}) {
                // FLT_MAX sets no width limit and 0 turns wrapping off, so only the newline in the
                // text breaks a line.
                const ImVec2 drawn = font->CalcTextSizeA(size, FLT_MAX, 0, text, end);
                EXPECT_NEAR(m.x, drawn.x, 0.01f) << text << " at " << size;
                EXPECT_NEAR(m.y, drawn.y, 0.01f) << text << " at " << size;
            }
        }
    }
}

}  // namespace
