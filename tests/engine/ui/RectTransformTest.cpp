// Widget layout: anchors, pivot, size and offset against the parent, nested widgets, and the
// canvas scaling its reference resolution to the window inside the safe area.
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "support/EngineFixture.h"

namespace {

using engine::Canvas;
using engine::RectTransform;
using engine::UiRect;
using engine::UiVec;

::testing::AssertionResult sameRect(const UiRect& a, const UiRect& b) {
    // The layout goes through fractions and divisions, so the four numbers are compared to within
    // a thousandth of a unit instead of exactly.
    auto near = [](float p, float q) { return std::abs(p - q) < 1e-3f; };
    if (near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height))
        return ::testing::AssertionSuccess();
    // EXPECT_TRUE prints this message when it is given an AssertionResult, so a failing case shows
    // both rectangles and not just "false".
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.width << " x " << a.height << ") is not ("
           << b.x << ", " << b.y << ", " << b.width << " x " << b.height << ")";
}

// The fields up to scale are copied onto a RectTransform. Anchors and pivot are fractions, of the
// parent and of the widget itself; position and size are in canvas units. Where the two anchors
// meet on an axis, size is the widget's own length, and where they lie apart it is added to the
// span between them.
struct LayoutCase {
    const char* name;
    UiVec anchorMin, anchorMax, pivot, position, size, scale;
    UiRect expected;  // within a parent at (100, 50), 400 x 200
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failure would dump the raw bytes of the case.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// The parent sits away from the origin and is not square, so a layout that forgets the parent's
// corner or swaps the axes gives a wrong answer.
const UiRect kParent{100, 50, 400, 200};

// The bottom right case: the anchor is the parent's corner (500, 250), the offset moves it to
// (490, 245), and the pivot puts the widget's own bottom right there, so it starts at (410, 205).
// The inset case: 400 x 200 less 20 and 10 is 380 x 190, centred on (300, 150), so it starts at
// (110, 55). Scale works about the pivot: 80 x 40 doubled around (300, 150) starts at (220, 110).
const LayoutCase kLayoutCases[] = {
    {"CentredOnTheParent",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {80, 40},
     {1, 1},
     {260, 130, 80, 40}},
    {"PinnedTopLeftWithItsTopLeftPivot",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 20},
     {80, 40},
     {1, 1},
     {110, 70, 80, 40}},
    {"PinnedBottomRightWithItsBottomRightPivot",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -5},
     {80, 40},
     {1, 1},
     {410, 205, 80, 40}},
    {"StretchedOverTheParent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1, 1}, kParent},
    {"StretchedAndInset",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-20, -10},
     {1, 1},
     {110, 55, 380, 190}},
    {"AStripAlongTheTop", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 30}, {1, 1}, {100, 50, 400, 30}},
    {"ScaledAboutACentrePivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {80, 40},
     {2, 2},
     {220, 110, 160, 80}},
    {"ScaledAboutATopLeftPivot",
     {0, 0},
     {0, 0},
     {0, 0},
     {0, 0},
     {80, 40},
     {0.5f, 0.5f},
     {100, 50, 40, 20}},
};

class RectLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RectLayout, PlacesTheWidgetAgainstItsParent) {
    const LayoutCase& c = GetParam();
    RectTransform t;
    t.anchorMin = c.anchorMin;
    t.anchorMax = c.anchorMax;
    t.pivot = c.pivot;
    t.anchoredPosition = c.position;
    t.sizeDelta = c.size;
    t.scale = c.scale;
    EXPECT_TRUE(sameRect(t.rectIn(kParent), c.expected));
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, RectLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectLayoutHelpers, PlaceAndStretchSetWhatTheyName) {
    RectTransform t;
    // Both anchors go to the top right corner (500, 50). The offset leads to (480, 70), and the
    // pivot lays the 100 units of width to the left of that, from x = 380.
    t.place({1, 0}, {-20, 20}, {100, 50}, {1, 0});
    EXPECT_TRUE(sameRect(t.rectIn(kParent), {380, 70, 100, 50}));
    // The insets run left, top, right, bottom: the width is 400 - 10 - 30 = 360 and the height 200
    // - 20 - 40 = 140. Called on the same widget, it must also replace the anchors, offset and
    // size that place left behind.
    t.stretch(10, 20, 30, 40);
    EXPECT_TRUE(sameRect(t.rectIn(kParent), {110, 70, 360, 140}));
}

// With half-open edges, two widgets that touch never both contain a point on their shared edge.
TEST(UiRectContains, TopAndLeftEdgesAreInsideBottomAndRightOutside) {
    const UiRect r{10, 10, 20, 20};
    EXPECT_TRUE(r.contains({10, 10}));
    EXPECT_TRUE(r.contains({29.9f, 29.9f}));
    EXPECT_FALSE(r.contains({30, 20}));
    EXPECT_FALSE(r.contains({20, 30}));
    EXPECT_FALSE(r.contains({9.9f, 20}));
}

struct CanvasCase {
    const char* name;
    UiVec screen;
    float match;
    float scale;
    UiVec size;  // the canvas in canvas units
};

void PrintTo(const CanvasCase& c, std::ostream* os) {
    *os << c.name;
}

// Keeping the width, the scale is 1024 / 1280 = 0.8 and the canvas is 768 / 0.8 = 960 high.
// Keeping the height, it is 768 / 720 = 1.0667 and the canvas is 1024 / 1.0667 = 960 wide.
const CanvasCase kCanvasCases[] = {
    {"TheReferenceScreen", {1280, 720}, 0.5f, 1, {1280, 720}},
    {"TwiceAsLarge", {2560, 1440}, 0.5f, 2, {1280, 720}},
    {"ResizedTo1024x768KeepingWidth", {1024, 768}, 0, 0.8f, {1280, 960}},
    {"ResizedTo1024x768KeepingHeight", {1024, 768}, 1, 768.0f / 720, {960, 720}},
    // Between the two: the geometric mean of 0.8 and 1.0667.
    {"ResizedTo1024x768Between", {1024, 768}, 0.5f, 0.92376f, {1108.5f, 831.4f}},
};

class CanvasScaling : public ::testing::TestWithParam<CanvasCase> {};

TEST_P(CanvasScaling, ScalesTheReferenceResolutionToTheWindow) {
    const CanvasCase& c = GetParam();
    Canvas canvas;
    canvas.matchWidthOrHeight = c.match;
    canvas.setScreenSize(c.screen);
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-3f);
    const UiRect r = canvas.canvasRect();
    EXPECT_NEAR(r.width, c.size.x, 0.5f);
    EXPECT_NEAR(r.height, c.size.y, 0.5f);
    // The way back: the canvas's far corner must land on the right edge of the window, whatever
    // the match.
    EXPECT_NEAR(canvas.toScreen({r.width, r.height}).x, c.screen.x, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasScaling, ::testing::ValuesIn(kCanvasCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasSafeArea, InsetsShrinkTheRectangleWidgetsLayOutInNeverBelowNothing) {
    Canvas canvas;
    canvas.setScreenSize({2560, 1440});
    // Insets are given in window pixels, in the order left, top, right, bottom. At a scale of 2
    // they take 40 and 20 units, which leaves 1280 - 60 = 1220.
    canvas.setSafeInsets(80, 0, 40, -10);  // a negative inset counts as none
    EXPECT_TRUE(sameRect(canvas.safeRect(), {40, 0, 1220, 720}));
    // Together these are wider than the window, so the width stops at 0 and does not turn
    // negative.
    canvas.setSafeInsets(3000, 0, 3000, 0);
    EXPECT_EQ(canvas.safeRect().width, 0);
    canvas.setScreenSize({0, 100});  // refused: the last good size stays
    EXPECT_EQ(canvas.screenSize(), (UiVec{2560, 1440}));
}

class CanvasTree : public testing_support::EngineTest {};

TEST_F(CanvasTree, NestedWidgetsLayOutThroughTheirParentsInsideTheSafeArea) {
    engine::GameObject& root = make("Canvas");
    auto& canvas = root.addComponent<Canvas>();
    canvas.setScreenSize({1280, 720});
    canvas.setSafeInsets(40, 0, 0, 0);
    engine::GameObject& bar = make("TopBar", &root);
    auto& barRect = bar.addComponent<RectTransform>();
    barRect.anchorMin = {0, 0};
    barRect.anchorMax = {1, 0};
    barRect.pivot = {0.5f, 0};
    barRect.sizeDelta = {0, 80};
    // A plain object between them passes its parent's rectangle on.
    engine::GameObject& group = make("Group", &bar);
    // Its nearest rectangle above is the bar's, (40, 0, 1240 x 80). The anchor is the middle of
    // the right edge, (1280, 40), the offset moves it to (1260, 40), and the pivot puts the
    // widget's right middle there: (1060, 10).
    engine::GameObject& coins = make("Coins", &group);
    auto& coinsRect = coins.addComponent<RectTransform>();
    coinsRect.place({1, 0.5f}, {-20, 0}, {200, 60}, {1, 0.5f});

    EXPECT_EQ(coinsRect.canvas(), &canvas);
    EXPECT_TRUE(sameRect(barRect.canvasRect(), {40, 0, 1240, 80}));
    EXPECT_TRUE(sameRect(coinsRect.canvasRect(), {1060, 10, 200, 60}));
    // The same layout on a window of twice the pixels: the same canvas units.
    canvas.setScreenSize({2560, 1440});
    // The inset is in pixels, so it doubles with the window to remain 40 canvas units.
    canvas.setSafeInsets(80, 0, 0, 0);
    EXPECT_TRUE(sameRect(coinsRect.canvasRect(), {1060, 10, 200, 60}));
}

}  // namespace
