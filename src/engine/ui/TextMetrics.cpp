#include "engine/ui/TextMetrics.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Glyph advances scale with the size, so one rasterisation measures every size; a small one
// without oversampling builds in no time.
constexpr float kMeasureSize = 32.0f;

// UTF-8 lead bytes start characters; continuation bytes (10xxxxxx) do not.
UiVec estimate(std::string_view text, float fontSize) {
    float widest = 0, width = 0;
    int lines = text.empty() ? 0 : 1;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            widest = std::max(widest, width);
            width = 0;
            ++lines;
        } else if ((c & 0xC0) != 0x80) {
            width += TextMetrics::kAverageAdvance * fontSize;
        }
    }
    return {std::max(widest, width), static_cast<float>(lines) * fontSize};
}

}  // namespace

TextMetrics::TextMetrics(std::string fontPath) : path_(std::move(fontPath)) {}

TextMetrics::~TextMetrics() = default;

void TextMetrics::load() {
    loaded_ = true;
    // ImGui asserts on a font file it cannot open, so look before loading.
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        Log::warning("Font ", path_, " not found; labels are measured by an estimate");
        return;
    }
    atlas_ = std::make_unique<ImFontAtlas>();
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    font_ = atlas_->AddFontFromFileTTF(path_.c_str(), kMeasureSize, &config);
    if (!font_ || !atlas_->Build()) {
        Log::warning("Font ", path_, " cannot be read; labels are measured by an estimate");
        font_ = nullptr;
        atlas_.reset();
        return;
    }
    atlas_->ClearTexData();  // the advances are all that is needed
}

bool TextMetrics::fromFont() {
    if (!loaded_) load();
    return font_ != nullptr;
}

UiVec TextMetrics::measure(std::string_view text, float fontSize) {
    if (!loaded_) load();
    if (text.empty() || !(fontSize > 0)) return {0, 0};
    if (!font_) return estimate(text, fontSize);
    const ImVec2 size =
        font_->CalcTextSizeA(fontSize, FLT_MAX, 0, text.data(), text.data() + text.size());
    return {size.x, size.y};
}

float TextMetrics::fittingSize(std::string_view text, float fontSize, UiVec box) {
    const UiVec size = measure(text, fontSize);
    float scale = 1;
    if (size.x > box.x) scale = std::min(scale, box.x > 0 ? box.x / size.x : 0.0f);
    if (size.y > box.y) scale = std::min(scale, box.y > 0 ? box.y / size.y : 0.0f);
    return fontSize * scale;
}

}  // namespace engine
