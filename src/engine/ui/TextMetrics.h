// How much room a label takes: its width and height in pixels at a font size, from the DejaVu
// Sans the window draws with. The glyph advances come from ImGui's font atlas built on the CPU
// (no GPU, no ImGui context), so a headless run measures as the window draws; without the font
// file, an estimate from DejaVu's average advance.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/UiRect.h"

struct ImFont;
struct ImFontAtlas;

namespace engine {

class TextMetrics {
  public:
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Without the font: each character advances this many font sizes (DejaVu Sans' letters
    // average a little over half their size).
    static constexpr float kAverageAdvance = 0.55f;

    explicit TextMetrics(std::string fontPath = kFontPath);
    ~TextMetrics();
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

    // Lines break at '\n', each one font size high. The font is read at the first call.
    UiVec measure(std::string_view text, float fontSize);
    // The largest size up to fontSize at which the text fits a box; never more than fontSize.
    float fittingSize(std::string_view text, float fontSize, UiVec box);
    // True when the measures come from the font file, false when they are the estimate.
    bool fromFont();

  private:
    void load();

    std::string path_;
    bool loaded_ = false;
    std::unique_ptr<ImFontAtlas> atlas_;
    ImFont* font_ = nullptr;  // owned by the atlas
};

}  // namespace engine
