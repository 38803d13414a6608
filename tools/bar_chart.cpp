// Draws a grouped bar chart as a PNG, for the scripts that measure the game (scripts/balance):
// no plotting package is needed where they run.
//
//   bar_chart OUT.png TITLE < TABLE
//
// TABLE is tab-separated text: a header line "label<TAB>series 1<TAB>series 2 ...", then one
// line per group, "group label<TAB>value<TAB>value ...". Each group gets one bar per series,
// in the series' colour; the legend names the series. Exits 1 with a message on bad input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_easy_font.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// The whole table is read from standard input before anything is drawn, so a bad table leaves no
// output file behind. main then sizes a Canvas from the counts of groups and series and the
// title's width, draw paints into its pixel buffer, and the PNG is written last. Everything
// painted, text included, goes through the canvas's one clipped rectangle fill. Later fills cover
// earlier ones, so draw lays down the grid first, then the bars, then the base line.
struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kWhite{255, 255, 255}, kInk{40, 40, 48}, kGrid{222, 222, 228};
// Colours repeat when there are more series than entries: with six entries, the seventh series
// looks like the first.
constexpr Rgb kPalette[] = {{76, 120, 168}, {245, 133, 24},  {84, 162, 75},
                            {228, 87, 86},  {114, 183, 178}, {178, 121, 162}};

struct Table {
    std::vector<std::string> series;
    std::vector<std::string> groups;
    // Rows run parallel to groups and each is as long as series. readTable ensures this, and draw
    // indexes without checking.
    std::vector<std::vector<double>> values;  // [group][series]
};

// An empty cell between tabs is kept, but one after a final tab is not: "a<TAB><TAB>1" gives three
// cells, "a<TAB>1<TAB>" only two.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, '\t'))
        cells.push_back(cell);
    return cells;
}

// Fills t as it goes, so after a false return t may be half filled and only error is meaningful.
bool readTable(std::istream& in, Table& t, std::string& error) {
    std::string line;
    if (!std::getline(in, line)) {
        error = "no header line";
        return false;
    }
    std::vector<std::string> head = splitTabs(line);
    if (head.size() < 2) {
        error = "the header names no series";
        return false;
    }
    t.series.assign(head.begin() + 1, head.end());
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        std::vector<std::string> cells = splitTabs(line);
        if (cells.size() != head.size()) {
            error = "line " + std::to_string(number) + " has " + std::to_string(cells.size()) +
                    " cells, the header " + std::to_string(head.size());
            return false;
        }
        std::vector<double> row;
        for (size_t i = 1; i < cells.size(); ++i) {
            char* end = nullptr;
            const double v = std::strtod(cells[i].c_str(), &end);
            // The first test catches cells with no number, the second trailing text such as
            // "12px". Infinities and NaN parse but would ruin the scale; an overflowing "1e999"
            // becomes infinite and is refused too.
            if (end == cells[i].c_str() || *end != '\0' || !std::isfinite(v)) {
                error = "line " + std::to_string(number) + ": '" + cells[i] + "' is not a number";
                return false;
            }
            row.push_back(v);
        }
        t.groups.push_back(cells[0]);
        t.values.push_back(row);
    }
    // draw divides the plot width by the number of groups, so there must be at least one.
    if (t.groups.empty()) {
        error = "no groups";
        return false;
    }
    return true;
}

class Canvas {
  public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h) * 3, 255) {}
    int width() const { return w_; }
    int height() const { return h_; }

    // x1 and y1 are exclusive. Clipping keeps writes inside px_, and a box that is empty or wholly
    // outside paints nothing.
    void fill(int x0, int y0, int x1, int y1, Rgb c) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, w_), y1 = std::min(y1, h_);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 3];
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
        }
    }
    // Text from stb_easy_font's quads, `scale` pixels per font unit; returns its width.
    int text(int x, int y, const std::string& s, Rgb c, int scale = 1) {
        static char buffer[99999];
        // Laid out at the origin in font units, so that scaling enlarges the glyphs without moving
        // x and y.
        const int quads =
            stb_easy_font_print(0, 0, const_cast<char*>(s.c_str()), nullptr, buffer, sizeof buffer);
        for (int q = 0; q < quads; ++q) {
            // Four vertices of 16 bytes (x, y, z as floats, a colour), corners 0 and 2 opposite.
            const float* v0 = reinterpret_cast<const float*>(buffer + q * 64);
            const float* v2 = reinterpret_cast<const float*>(buffer + q * 64 + 32);
            fill(x + static_cast<int>(v0[0] * scale), y + static_cast<int>(v0[1] * scale),
                 x + static_cast<int>(v2[0] * scale), y + static_cast<int>(v2[1] * scale), c);
        }
        return textWidth(s) * scale;
    }
    // In unscaled font units; callers multiply by the scale they draw at.
    static int textWidth(const std::string& s) {
        return stb_easy_font_width(const_cast<char*>(s.c_str()));
    }
    bool save(const std::string& path) const {
        return stbi_write_png(path.c_str(), w_, h_, 3, px_.data(), w_ * 3) != 0;
    }

  private:
    int w_, h_;
    std::vector<uint8_t> px_;
};

// A round step for about five grid lines up to `top`.
double gridStep(double top) {
    // top must be above zero for the logarithm. For 1200, raw is 240 and magnitude 100; 1 and 2
    // times that fall short, so the step is 250.
    const double raw = top / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (raw <= f * magnitude) return f * magnitude;
    }
    return 10 * magnitude;
}

std::string number(double v) {
    char s[32];
    if (std::fabs(v) >= 100 || v == std::floor(v))
        std::snprintf(s, sizeof s, "%.0f", v);
    else
        std::snprintf(s, sizeof s, "%.1f", v);
    return s;
}

void draw(Canvas& c, const Table& t, const std::string& title, int left, int top, int bottom) {
    const int plotH = c.height() - top - bottom;
    // Starting at zero keeps the base line at 0. If no value is positive, step and ceiling both
    // become 1, which avoids dividing by zero in yOf.
    double most = 0;
    for (const auto& row : t.values)
        for (double v : row)
            most = std::max(most, v);
    const double step = most > 0 ? gridStep(most) : 1;
    const double ceiling = std::max(step, std::ceil(most / step) * step);
    // Image rows grow downwards. With top 80, plotH 350 and ceiling 40, zero lands on row 430, 40
    // on row 80 and 37 on row 107.
    auto yOf = [&](double v) { return top + plotH - static_cast<int>(v / ceiling * plotH); };
    // Half a step of slack keeps the top line when repeated addition drifts slightly past ceiling.
    for (double v = 0; v <= ceiling + step / 2; v += step) {
        const int y = yOf(v);
        c.fill(left, y, c.width() - 20, y + 1, kGrid);
        const std::string label = number(v);
        c.text(left - 8 - Canvas::textWidth(label) * 2, y - 6, label, kInk, 2);
    }
    const int groupW = (c.width() - 20 - left) / static_cast<int>(t.groups.size());
    const int n = static_cast<int>(t.series.size());
    const int barW = std::max(2, (groupW - 8) / n);
    for (size_t g = 0; g < t.groups.size(); ++g) {
        const int x0 = left + static_cast<int>(g) * groupW + (groupW - barW * n) / 2;
        for (int s = 0; s < n; ++s) {
            // Negative values count as zero, which gives a bar of no height.
            const double v = std::max(0.0, t.values[g][static_cast<size_t>(s)]);
            // The last column is left unpainted, as a gap between neighbouring bars.
            c.fill(x0 + s * barW, yOf(v), x0 + (s + 1) * barW - 1, top + plotH,
                   kPalette[s % std::size(kPalette)]);
        }
        const std::string& label = t.groups[g];
        // Odd groups' labels sit 12 pixels lower, so long neighbouring names don't run together.
        c.text(left + static_cast<int>(g) * groupW + (groupW - Canvas::textWidth(label)) / 2,
               top + plotH + 6 + static_cast<int>(g % 2) * 12, label, kInk);
    }
    c.fill(left, top + plotH, c.width() - 20, top + plotH + 2, kInk);
    c.text(left, 12, title, kInk, 3);
    int x = left;
    for (int s = 0; s < n; ++s) {
        c.fill(x, 50, x + 14, 64, kPalette[s % std::size(kPalette)]);
        // text returns the scaled width, so the next entry starts 24 pixels after this name.
        x += 20 + c.text(x + 20, 50, t.series[static_cast<size_t>(s)], kInk, 2) + 24;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bar_chart OUT.png TITLE < TABLE (tab-separated, header first)\n";
        return 2;
    }
    Table table;
    std::string error;
    if (!readTable(std::cin, table, error)) {
        std::cerr << "bar_chart: " << error << "\n";
        return 1;
    }
    const int left = 90, top = 80, bottom = 50;
    // Twelve pixels per series plus a margin: three series give 46 per group, while a single one
    // gets the minimum of 30.
    const int perGroup = std::max(30, static_cast<int>(table.series.size()) * 12 + 10);
    // Room for every group and for the title, drawn three times the font's size.
    const int width = std::max({800, left + 20 + perGroup * static_cast<int>(table.groups.size()),
                                left + 20 + 3 * Canvas::textWidth(argv[2])});
    Canvas canvas(width, 480);
    canvas.fill(0, 0, width, 480, kWhite);
    draw(canvas, table, argv[2], left, top, bottom);
    if (!canvas.save(argv[1])) {
        std::cerr << "bar_chart: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
