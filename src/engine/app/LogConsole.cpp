#include "engine/app/LogConsole.h"

#include <imgui.h>

#include <cstddef>
#include <deque>

#include "engine/base/Log.h"

namespace engine {

namespace {

ImVec4 levelColour(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return ImVec4(0.82f, 0.82f, 0.82f, 1.0f);
        case LogLevel::Warning:
            return ImVec4(1.0f, 0.75f, 0.2f, 1.0f);
        case LogLevel::Error:
            return ImVec4(1.0f, 0.33f, 0.3f, 1.0f);
    }
    return ImVec4(1, 1, 1, 1);
}

// Walks the history's lines that pass the filter in order, so the clipper's rows can be found
// without building an index every frame.
class FilteredLines {
  public:
    FilteredLines(const LogHistory& lines, const bool (&show)[3]) : lines_(lines), show_(show) {}

    bool shown(const LogEntry& e) const { return show_[static_cast<int>(e.level)]; }

    size_t count() const {
        size_t n = 0;
        for (const LogEntry& e : lines_)
            n += shown(e) ? 1 : 0;
        return n;
    }

    // The history index of the row-th shown line. Rows are asked for in rising order, so this
    // usually just walks on from the last one.
    size_t seek(size_t row) {
        if (row < row_) {
            row_ = 0;
            index_ = 0;
        }
        for (;; ++index_) {
            if (!shown(lines_[index_])) continue;
            if (row_ == row) return index_;
            ++row_;
        }
    }

  private:
    const LogHistory& lines_;
    const bool (&show_)[3];
    size_t row_ = 0;
    size_t index_ = 0;
};

}  // namespace

void LogConsole::draw() {
    if (!visible_) return;
    const ImGuiViewport* view = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(view->WorkPos.x + 8, view->WorkPos.y + 8),
                            ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(view->WorkSize.x * 0.6f, view->WorkSize.y * 0.4f),
                             ImGuiCond_FirstUseEver);
    // The close button hides the console like the backquote key does.
    if (!ImGui::Begin("Console", &visible_)) {
        ImGui::End();
        return;
    }

    ImGui::Checkbox("Info", &showInfo_);
    ImGui::SameLine();
    ImGui::Checkbox("Warnings", &showWarnings_);
    ImGui::SameLine();
    ImGui::Checkbox("Errors", &showErrors_);
    ImGui::SameLine();
    ImGui::Checkbox("Auto-scroll", &autoScroll_);
    ImGui::SameLine();
    if (ImGui::Button("Clear")) Log::clearHistory();

    const bool show[3] = {showInfo_, showWarnings_, showErrors_};
    const LogHistory& history = Log::history();
    FilteredLines lines(history, show);
    const size_t count = lines.count();
    ImGui::SameLine();
    ImGui::TextDisabled("%zu of %zu lines", count, history.size());
    ImGui::Separator();

    ImGui::BeginChild("lines", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 1));
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(count));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const LogEntry& e = history[lines.seek(static_cast<size_t>(row))];
            ImGui::PushStyleColor(ImGuiCol_Text, levelColour(e.level));
            ImGui::Text("%6llu", static_cast<unsigned long long>(e.frame));
            ImGui::SameLine();
            ImGui::TextUnformatted(e.text.data(), e.text.data() + e.text.size());
            ImGui::PopStyleColor();
        }
    }
    clipper.End();
    ImGui::PopStyleVar();
    // Follow new lines only while the view is at the bottom, so scrolling up to read stays put.
    if (autoScroll_ && ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) {
        ImGui::SetScrollHereY(1.0f);
    }
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace engine
