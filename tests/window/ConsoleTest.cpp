// The log console drawn into an ImGui context of its own, without window or GPU: ImGui's text
// log records what the console submitted, and clicks go in through ImGui's mouse input.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/LogConsole.h"
#include "engine/base/Log.h"

namespace {

using engine::Log;
using engine::LogConsole;

// Drives the console one simulated frame at a time and checks what it drew. frame() draws once and
// returns the logged text, click() plays a mouse press over several frames, and control() works
// out where a checkbox or button lies. The log's history and settings are shared by the whole
// process, so SetUp and TearDown both reset them. Positions come from the last layout, so a test
// has to draw some frames before it calls control() or reads the window.
class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setStderrEnabled(false);
        Log::clearHistory();
        // The log reads the counter through this pointer, so a test sets the frame number of its
        // next line just by assigning frame_.
        Log::setFrameCounter(&frame_);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // No settings file, so window places saved by an earlier run cannot replace the default
        // layout the tests check.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.0f / 60.0f;
        // Text that ImGui copies to the clipboard lands in the fixture's string, not in the
        // desktop's clipboard.
        io.ClipboardUserData = &clipboard_;
        io.SetClipboardTextFn = [](void* user, const char* text) {
            *static_cast<std::string*>(user) = text;
        };
        // The pixels are not used. Asking for them builds the font atlas, which has to happen
        // before the first NewFrame when no renderer does it.
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        console_.setVisible(true);
    }

    void TearDown() override {
        ImGui::DestroyContext();
        // The counter lives in this fixture, so the log has to let go of it before the fixture is
        // destroyed.
        Log::setFrameCounter(nullptr);
        Log::clearHistory();
        Log::setStderrEnabled(true);
    }

    // One frame; returns the text the console submitted (checkboxes show as [x] / [ ]).
    // ImGui stops logging at the end of the window it logs, handing the text to the clipboard.
    std::string frame() {
        // Without this, a frame that logs nothing could return the text of the frame before.
        clipboard_.clear();
        ImGui::NewFrame();
        ImGui::LogToClipboard();
        console_.draw();
        // A hidden console ends no window, so logging can still be on here and has to be closed
        // before the next frame starts it again.
        if (ImGui::GetCurrentContext()->LogEnabled) ImGui::LogFinish();
        ImGui::Render();
        return clipboard_;
    }

    // Returns the last frame's text only. The earlier frames let ImGui settle sizes and scrolling,
    // which depend on the previous frame's layout.
    std::string frames(int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text = frame();
        return text;
    }

    // Press and release over a point, a frame each, after a frame to hover it.
    std::string click(ImVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        frame();
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        // ImGui's checkboxes and buttons act on release, so this is the first frame whose text can
        // show the click's effect.
        std::string text = frame();
        // ImGui's value for no mouse, so that later frames hover nothing.
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        return text;
    }

    // Null until the console has been drawn for the first time.
    ImGuiWindow* window() { return ImGui::FindWindowByName("Console"); }

    // The controls sit on the console's first row in this order.
    ImVec2 control(const char* label) {
        const char* order[] = {"Info", "Warnings", "Errors", "Auto-scroll", "Clear"};
        const ImGuiStyle& style = ImGui::GetStyle();
        const float box = ImGui::GetFrameHeight();
        // The top left corner of the window's content as of the last frame drawn.
        ImVec2 at = window()->DC.CursorStartPos;
        // Repeats ImGui's layout of one row, adding up widths until the label is found. To reach
        // "Warnings" it passes the box, inner spacing and label of "Info" plus one item spacing. A
        // control added, renamed or moved in the console has to change here as well.
        for (const char* item : order) {
            const float labelWidth = ImGui::CalcTextSize(item).x;
            const bool button = std::string(item) == "Clear";
            const float width = button ? labelWidth + style.FramePadding.x * 2
                                       : box + style.ItemInnerSpacing.x + labelWidth;
            // The middle of the control, so small differences in spacing still hit it.
            if (std::string(item) == label) return ImVec2(at.x + width / 2, at.y + box / 2);
            at.x += width + style.ItemSpacing.x;
        }
        ADD_FAILURE() << "no control " << label;
        return at;
    }

    static size_t countOf(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++n;
        }
        return n;
    }

    uint64_t frame_ = 0;
    std::string clipboard_;
    LogConsole console_;
};

// The missing window shows that the console never began one, which is stronger than finding no
// text.
TEST_F(ConsoleTest, HiddenConsoleSubmitsNothing) {
    Log::info("alpha");
    console_.setVisible(false);
    const std::string text = frames(2);
    EXPECT_EQ(text.find("alpha"), std::string::npos);
    EXPECT_EQ(window(), nullptr);
}

// The three lines get different frame numbers before anything is drawn, so each must have kept the
// number it was written with, not the one current at drawing.
TEST_F(ConsoleTest, ShowsEachLineWithItsFrameAndSitsTopLeft) {
    frame_ = 1234;
    Log::info("alpha-info");
    frame_ = 1235;
    Log::warning("beta-warning");
    frame_ = 1236;
    Log::error("gamma-error");
    const std::string text = frames(3);
    EXPECT_NE(text.find("1234 alpha-info"), std::string::npos) << text;
    EXPECT_NE(text.find("1235 beta-warning"), std::string::npos) << text;
    EXPECT_NE(text.find("1236 gamma-error"), std::string::npos) << text;
    EXPECT_LT(text.find("alpha-info"), text.find("beta-warning"));
    EXPECT_LT(text.find("beta-warning"), text.find("gamma-error"));
    EXPECT_NE(text.find("[x] Info"), std::string::npos) << text;
    EXPECT_NE(text.find("[x] Auto-scroll"), std::string::npos) << text;
    ImGuiWindow* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_LT(w->Pos.x, 32);
    EXPECT_LT(w->Pos.y, 32);
    // The expected size is a share of the display set in SetUp: 768 by 288 pixels, give or take 2
    // for rounding.
    EXPECT_NEAR(w->Size.x, 1280 * 0.6f, 2);
    EXPECT_NEAR(w->Size.y, 720 * 0.4f, 2);
}

// The clicks build on one another: first warnings go, then infos, then errors, and at last
// warnings come back alone.
TEST_F(ConsoleTest, LevelCheckboxesFilterLines) {
    Log::info("alpha-info");
    Log::warning("beta-warning");
    Log::error("gamma-error");
    frames(3);

    std::string text = click(control("Warnings"));
    EXPECT_NE(text.find("[ ] Warnings"), std::string::npos) << text;
    EXPECT_NE(text.find("alpha-info"), std::string::npos);
    EXPECT_EQ(text.find("beta-warning"), std::string::npos) << text;
    EXPECT_NE(text.find("gamma-error"), std::string::npos);

    text = click(control("Info"));
    EXPECT_EQ(text.find("alpha-info"), std::string::npos) << text;
    EXPECT_NE(text.find("gamma-error"), std::string::npos);

    text = click(control("Errors"));
    EXPECT_EQ(text.find("gamma-error"), std::string::npos) << text;
    // The total counts the whole history, so it stays at 3 while every level is filtered out.
    EXPECT_NE(text.find("0 of 3 lines"), std::string::npos) << text;

    click(control("Warnings"));
    // Info and Errors are still off from the clicks above, which is why one line of three is
    // expected.
    text = frame();
    EXPECT_NE(text.find("beta-warning"), std::string::npos) << text;
    EXPECT_EQ(text.find("alpha-info"), std::string::npos);
    EXPECT_NE(text.find("1 of 3 lines"), std::string::npos) << text;
}

TEST_F(ConsoleTest, ClearEmptiesTheHistory) {
    Log::info("alpha-info");
    Log::error("gamma-error");
    frames(3);
    const std::string text = click(control("Clear"));
    EXPECT_TRUE(Log::history().empty());
    EXPECT_EQ(text.find("gamma-error"), std::string::npos) << text;
    // A line written after clearing has to appear, so the button must empty the list without
    // stopping it.
    Log::warning("after-clear");
    EXPECT_NE(frame().find("after-clear"), std::string::npos);
}

TEST_F(ConsoleTest, CloseButtonHidesTheConsole) {
    frames(3);
    ImGuiWindow* w = window();
    ASSERT_NE(w, nullptr);
    // The close button is the title bar's last square.
    const ImGuiStyle& style = ImGui::GetStyle();
    // The button is as wide as the font is high and sits one frame padding in from the right and
    // top edges; half its size more gives the centre.
    const float size = ImGui::GetFontSize();
    const ImVec2 at(w->Pos.x + w->Size.x - style.FramePadding.x - size / 2,
                    w->Pos.y + style.FramePadding.y + size / 2);
    click(at);
    EXPECT_FALSE(console_.visible());
}

// The colour of each level's glyphs, read from the row list's draw list.
TEST_F(ConsoleTest, LevelsHaveTheirOwnColours) {
    // Clearing first leaves a single line in the list, so all the glyphs found belong to the level
    // asked for.
    auto colourOf = [&](engine::LogLevel level) {
        Log::clearHistory();
        Log::write(level, "coloured line");
        for (int i = 0; i < 3; ++i)
            frame();
        ImGuiWindow* list = nullptr;
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
            // The rows are drawn in a child window, which is found by its parent, not by the name
            // ImGui generates for it.
            if (w->ParentWindow == window()) list = w;
        }
        EXPECT_NE(list, nullptr);
        // An ASSERT cannot be used in a lambda that returns a value, so the failure is recorded
        // above and the lambda leaves by hand.
        if (!list) return ImVec4();
        const ImVector<ImDrawVert>& verts = list->DrawList->VtxBuffer;
        // Each visible glyph takes four vertices, so the message's 12 letters alone make 48. Fewer
        // would mean the line was not fully drawn.
        EXPECT_GT(verts.Size, 40);
        if (verts.Size == 0) return ImVec4();
        for (const ImDrawVert& v : verts)
            EXPECT_EQ(v.col, verts[0].col) << "one colour a line";
        return ImGui::ColorConvertU32ToFloat4(verts[0].col);
    };
    const ImVec4 info = colourOf(engine::LogLevel::Info);
    const ImVec4 warning = colourOf(engine::LogLevel::Warning);
    const ImVec4 error = colourOf(engine::LogLevel::Error);
    // Info: a light grey.
    EXPECT_NEAR(info.x, info.y, 0.05f);
    // Three nearly equal channels make a grey, and the next check makes it a light one.
    EXPECT_NEAR(info.y, info.z, 0.05f);
    EXPECT_GT(info.x, 0.6f);
    // Warning: amber, red and green well over blue.
    EXPECT_GT(warning.x, 0.8f);
    EXPECT_GT(warning.y, warning.z + 0.3f);
    EXPECT_GT(warning.x, warning.y);
    // Error: red.
    EXPECT_GT(error.x, 0.8f);
    EXPECT_GT(error.x, error.y + 0.4f);
    EXPECT_GT(error.x, error.z + 0.4f);
}

// Logging makes ImGui's clipper hand out every row, so the filtered rows can all be checked.
TEST_F(ConsoleTest, FullHistoryFiltersEveryRowInOrder) {
    // Writes 500 lines more than the history holds, so rows 0 to 499 drop out and 500 to 2499
    // remain. One row in ten is an error, which leaves 200 errors and 1800 infos.
    for (size_t i = 0; i < Log::kHistoryLimit + 500; ++i) {
        // The frame number equals the row number, so the check at the end can tell whether a row
        // shows its own frame.
        frame_ = i;
        if (i % 10 == 3) {
            Log::error("row-", i, "-error");
        } else {
            Log::info("row-", i, "-info");
        }
    }
    ASSERT_EQ(Log::history().size(), Log::kHistoryLimit);
    std::string text = frames(2);
    EXPECT_EQ(countOf(text, "-info"), 1800u);
    EXPECT_EQ(countOf(text, "-error"), 200u);

    click(control("Info"));
    text = frames(2);
    EXPECT_EQ(countOf(text, "-info"), 0u);
    EXPECT_NE(text.find("200 of 2000 lines"), std::string::npos) << text.substr(0, 200);
    std::vector<size_t> shown;
    // Collects the row numbers in the order shown. stoul stops at the dash after the digits, so
    // "row-503-error" gives 503.
    for (size_t at = text.find("row-"); at != std::string::npos; at = text.find("row-", at + 1)) {
        shown.push_back(std::stoul(text.substr(at + 4)));
    }
    ASSERT_EQ(shown.size(), 200u);
    // The first number ending in 3 among the surviving rows; the last is 2493.
    EXPECT_EQ(shown.front(), 503u);
    EXPECT_EQ(shown.back(), Log::kHistoryLimit + 493);
    // Steps of exactly 10 rule out rows that are missing, repeated or out of order.
    for (size_t i = 1; i < shown.size(); ++i)
        ASSERT_EQ(shown[i], shown[i - 1] + 10) << i;
    // The first, a middle and the last error row, each looked up as "503 row-503-error" with its
    // own numbers.
    for (size_t row : {size_t{503}, size_t{1503}, Log::kHistoryLimit + 493}) {
        EXPECT_NE(text.find(std::to_string(row) + " row-" + std::to_string(row) + "-error"),
                  std::string::npos)
            << "row " << row << " lacks its frame";
    }
}

// Rows out of view are skipped before ImGui sees them, so a full history draws about what a
// screenful does: compare the vertices submitted, which do not depend on the machine.
TEST_F(ConsoleTest, FullHistoryDrawsAboutAScreenful) {
    // Draws without frame(), whose text logging would make the clipper hand out every row and
    // spoil the count. Only the last of the three frames is counted, once the layout has settled.
    auto vertices = [&] {
        int count = 0;
        for (int i = 0; i < 3; ++i) {
            ImGui::NewFrame();
            console_.draw();
            ImGui::Render();
            count = ImGui::GetDrawData()->TotalVtxCount;
        }
        return count;
    };
    for (int i = 0; i < 40; ++i)
        Log::info("a line of about forty characters ", i);
    const int screenful = vertices();
    // Fills the history to its limit with lines of nearly the same length, so the two counts
    // differ mainly by how many rows are submitted: 2000 against at most 40.
    for (size_t i = 0; i < Log::kHistoryLimit; ++i)
        Log::info("a line of about forty characters ", i);
    const int full = vertices();
    ASSERT_GT(screenful, 0);
    // Every row submitted would be fifty times a screenful or more.
    EXPECT_LT(full, screenful * 3);
}

// Goes through three states in turn: at the bottom, scrolled up, and at the bottom with
// auto-scroll off. Each step starts from the scroll position the one before left behind.
TEST_F(ConsoleTest, AutoScrollFollowsOnlyFromTheBottom) {
    for (int i = 0; i < 500; ++i)
        Log::info("row-", i, "-info");
    frames(4);
    ImGuiWindow* list = nullptr;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        if (w->ParentWindow == window()) list = w;
    }
    ASSERT_NE(list, nullptr);
    // If all lines fitted, both scroll values would be 0 and the comparison below would prove
    // nothing.
    ASSERT_GT(list->ScrollMax.y, 0);
    EXPECT_FLOAT_EQ(list->Scroll.y, list->ScrollMax.y);

    // At the bottom, new lines pull the view along.
    const float before = list->ScrollMax.y;
    for (int i = 0; i < 50; ++i)
        Log::info("more-", i);
    frames(4);
    // Shows that the list really grew, so being at the maximum again means the view moved.
    EXPECT_GT(list->ScrollMax.y, before);
    EXPECT_FLOAT_EQ(list->Scroll.y, list->ScrollMax.y);

    // Scrolled up to read, the view stays put.
    ImGui::SetScrollY(list, 0);
    // ImGui applies a requested scroll position when the window is next drawn, so it needs frames
    // before new lines arrive.
    frames(2);
    for (int i = 0; i < 50; ++i)
        Log::info("newest-", i);
    frames(4);
    EXPECT_EQ(list->Scroll.y, 0);

    // With auto-scroll off, the bottom does not follow either.
    ImGui::SetScrollY(list, list->ScrollMax.y);
    // The view is taken back to the bottom first; from further up it would stay put even with
    // auto-scroll on.
    frames(2);
    click(control("Auto-scroll"));
    // Taken after the click and before the new lines, so the check below can show that the content
    // grew.
    const float bottom = list->ScrollMax.y;
    for (int i = 0; i < 50; ++i)
        Log::info("later-", i);
    frames(4);
    EXPECT_GT(list->ScrollMax.y, bottom);
    EXPECT_LT(list->Scroll.y, list->ScrollMax.y);
}

}  // namespace
