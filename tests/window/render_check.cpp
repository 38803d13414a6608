// Looks at the game's screenshots the way a player would glance at them: is there a picture,
// is there a road ahead, is the player's car in the middle, did the sky change. Also reads the
// race report for when the sky changed. Exits 0 when the checks hold, 1 with the reasons.
//
//   render_check scene SHOT.png --paint R,G,B [--paint R,G,B ...]
//   render_check road SHOT.png [--paint R,G,B ...]      the scene checks without the car's place
//   render_check sky-changed FIRST.png SECOND.png
//   render_check first-sky-change REPORT.json     prints the seconds of the first change
//   render_check sky-changes REPORT.json          prints how many changes the run had
//
// Paints are the car's body colours as 0..1 fractions; shading changes their brightness, so a
// pixel matches by hue and saturation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

// Thresholds, as fractions of the picture or of full brightness.
constexpr int kMinDistinctColours = 24;  // quantised to 4 bits a channel
constexpr double kMinBrightnessSpread = 0.04;
constexpr double kMinRoadShare = 0.5;  // of the band's pixels that are not the car
constexpr double kRoadMaxSaturation = 0.35;
constexpr double kRoadMinValue = 0.12;
constexpr double kRoadMaxValue = 0.8;
constexpr double kMinMarkingShare = 0.003;  // white lane markings in the road band
constexpr double kMarkingMinValue = 0.82;
constexpr double kMarkingMaxSaturation = 0.15;
constexpr double kMinBandDifference = 0.12;   // road band against sky band, RGB distance
constexpr double kMinCarShare = 0.002;        // of the lower half
constexpr double kHueTolerance = 12;          // degrees
constexpr double kMinPaintSaturation = 0.75;  // of the paint's own: brick is not red paint
constexpr double kMinSkyDifference = 0.05;    // RGB distance of the sky bands

struct Rgb {
    double r, g, b;  // 0..1
};

struct Hsv {
    double h, s, v;  // degrees, 0..1, 0..1
};

Hsv toHsv(const Rgb& c) {
    const double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    Hsv o{0, hi > 0 ? (hi - lo) / hi : 0, hi};
    const double d = hi - lo;
    if (d <= 0) return o;
    if (hi == c.r) {
        o.h = 60 * std::fmod((c.g - c.b) / d + 6, 6);
    } else if (hi == c.g) {
        o.h = 60 * ((c.b - c.r) / d + 2);
    } else {
        o.h = 60 * ((c.r - c.g) / d + 4);
    }
    return o;
}

double hueDistance(double a, double b) {
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

double distance(const Rgb& a, const Rgb& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                     (a.b - b.b) * (a.b - b.b));
}

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A region as fractions of the picture: x0, y0 (from the top), x1, y1.
struct Region {
    double x0, y0, x1, y1;
};

struct Pixels {
    int x0, y0, x1, y1;
};

Pixels pixelsOf(const Image& img, const Region& r) {
    return {static_cast<int>(r.x0 * img.width), static_cast<int>(r.y0 * img.height),
            static_cast<int>(r.x1 * img.width), static_cast<int>(r.y1 * img.height)};
}

template <class F>
void forEach(const Image& img, const Region& r, F&& f) {
    const Pixels p = pixelsOf(img, r);
    for (int y = p.y0; y < p.y1; ++y)
        for (int x = p.x0; x < p.x1; ++x)
            f(img.at(x, y));
}

Rgb average(const Image& img, const Region& r) {
    Rgb sum{0, 0, 0};
    size_t n = 0;
    forEach(img, r, [&](const Rgb& c) {
        sum.r += c.r;
        sum.g += c.g;
        sum.b += c.b;
        ++n;
    });
    if (n == 0) return sum;
    return {sum.r / n, sum.g / n, sum.b / n};
}

bool load(const std::string& file, Image& img) {
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &img.width, &img.height, &channels, 3);
    if (!data) {
        std::fprintf(stderr, "render_check: cannot read %s: %s\n", file.c_str(),
                     stbi_failure_reason());
        return false;
    }
    img.pixels.resize(static_cast<size_t>(img.width) * img.height);
    for (size_t i = 0; i < img.pixels.size(); ++i)
        img.pixels[i] = {data[i * 3] / 255.0, data[i * 3 + 1] / 255.0, data[i * 3 + 2] / 255.0};
    stbi_image_free(data);
    return true;
}

int failures = 0;

void check(bool ok, const char* what, const std::string& detail) {
    std::printf("%s %s (%s)\n", ok ? "ok:  " : "FAIL:", what, detail.c_str());
    if (!ok) ++failures;
}

std::string fmt(const char* f, double a, double b = 0, double c = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

std::string describe(const Rgb& c) {
    return fmt("%.2f,%.2f,%.2f", c.r, c.g, c.b);
}

struct Paint {
    Rgb colour;
    Hsv hsv;
};

bool matchesPaint(const Rgb& c, const std::vector<Paint>& paints) {
    const Hsv h = toHsv(c);
    for (const Paint& p : paints) {
        if (h.v >= 0.15 && h.s >= p.hsv.s * kMinPaintSaturation &&
            hueDistance(h.h, p.hsv.h) <= kHueTolerance)
            return true;
    }
    return false;
}

bool roadLike(const Rgb& c) {
    const Hsv h = toHsv(c);
    return h.s <= kRoadMaxSaturation && h.v >= kRoadMinValue && h.v <= kRoadMaxValue;
}

// Bands of the picture the checks look at.
// Between the HUD's coins and its clock, where nothing is drawn over the scene.
constexpr Region kSkyBand{0.28, 0, 0.38, 0.12};
constexpr Region kRoadBand{0.3, 0.62, 0.7, 0.92};
constexpr Region kLowerHalf{0, 0.5, 1, 1};
constexpr Region kCarZone{0.35, 0.45, 0.65, 1};
constexpr Region kLeftZone{0, 0.45, 0.3, 1};
constexpr Region kRightZone{0.7, 0.45, 1, 1};

int checkScene(const std::string& file, const std::vector<Paint>& paints, bool findCar) {
    Image img;
    if (!load(file, img)) return 1;
    std::printf("%s: %dx%d\n", file.c_str(), img.width, img.height);

    // Not blank: many colours and some spread in brightness.
    std::vector<bool> seen(4096, false);
    double sum = 0, sumSq = 0;
    for (const Rgb& c : img.pixels) {
        const int q = (int(c.r * 15.99) << 8) | (int(c.g * 15.99) << 4) | int(c.b * 15.99);
        seen[static_cast<size_t>(q)] = true;
        const double y = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
        sum += y;
        sumSq += y * y;
    }
    const auto n = static_cast<double>(img.pixels.size());
    const double spread = std::sqrt(std::max(0.0, sumSq / n - (sum / n) * (sum / n)));
    const auto distinct = std::count(seen.begin(), seen.end(), true);
    check(distinct >= kMinDistinctColours && spread >= kMinBrightnessSpread,
          "the picture is not blank",
          fmt("%.0f colours, brightness spread %.3f", double(distinct), spread));

    // The road: the lower middle, car aside, is mostly low-saturation grey and unlike the sky,
    // with white lane markings on it (which a bare grey ground has not).
    size_t road = 0, other = 0, marking = 0;
    forEach(img, kRoadBand, [&](const Rgb& c) {
        if (matchesPaint(c, paints)) return;
        const Hsv h = toHsv(c);
        if (h.v >= kMarkingMinValue && h.s <= kMarkingMaxSaturation) ++marking;
        (roadLike(c) ? road : other) += 1;
    });
    const double roadShare = road + other > 0 ? double(road) / double(road + other) : 0;
    check(roadShare >= kMinRoadShare, "the road fills the lower middle",
          fmt("%.0f%% road-like grey", roadShare * 100));
    const double markingShare = road + other > 0 ? double(marking) / double(road + other) : 0;
    check(markingShare >= kMinMarkingShare, "there are lane markings on it",
          fmt("%.2f%% white", markingShare * 100));
    const Rgb roadAvg = average(img, kRoadBand), skyAvg = average(img, kSkyBand);
    check(distance(roadAvg, skyAvg) >= kMinBandDifference,
          "the road band differs from the top band",
          "road " + describe(roadAvg) + ", top " + describe(skyAvg));

    if (!findCar) return failures == 0 ? 0 : 1;
    // The car: its paint in the middle of the lower half, more than on either side.
    auto countPaint = [&](const Region& r) {
        size_t k = 0;
        forEach(img, r, [&](const Rgb& c) { k += matchesPaint(c, paints) ? 1 : 0; });
        return k;
    };
    const size_t centre = countPaint(kCarZone), left = countPaint(kLeftZone),
                 right = countPaint(kRightZone);
    const Pixels half = pixelsOf(img, kLowerHalf);
    const double minPixels = kMinCarShare * (half.x1 - half.x0) * (half.y1 - half.y0);
    check(double(centre) >= minPixels && centre > left && centre > right,
          "the car's paint is in the middle",
          fmt("%.0f px in the middle (at least %.0f), %.0f", double(centre), minPixels,
              double(left)) +
              fmt(" left, %.0f right", double(right)));
    return failures == 0 ? 0 : 1;
}

int checkSkyChanged(const std::string& first, const std::string& second) {
    Image a, b;
    if (!load(first, a) || !load(second, b)) return 1;
    const Rgb skyA = average(a, kSkyBand), skyB = average(b, kSkyBand);
    check(distance(skyA, skyB) >= kMinSkyDifference, "the sky changed between the shots",
          describe(skyA) + " then " + describe(skyB));
    return failures == 0 ? 0 : 1;
}

bool readReport(const std::string& file, nlohmann::json& out) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "render_check: cannot read %s\n", file.c_str());
        return false;
    }
    out = nlohmann::json::parse(in, nullptr, false);
    if (out.is_discarded() || !out.contains("sky_changes") || !out.contains("sky_change_times")) {
        std::fprintf(stderr, "render_check: %s is no race report with the sky's changes\n",
                     file.c_str());
        return false;
    }
    return true;
}

bool parsePaint(const std::string& text, Paint& p) {
    double c[3];
    if (std::sscanf(text.c_str(), "%lf,%lf,%lf", &c[0], &c[1], &c[2]) != 3) return false;
    p.colour = {c[0], c[1], c[2]};
    p.hsv = toHsv(p.colour);
    // A grey paint has no hue to find it by.
    return p.hsv.s >= 0.3;
}

int usage() {
    std::fprintf(stderr,
                 "usage: render_check scene SHOT.png --paint R,G,B [--paint R,G,B ...]\n"
                 "       render_check road SHOT.png [--paint R,G,B ...]\n"
                 "       render_check sky-changed FIRST.png SECOND.png\n"
                 "       render_check first-sky-change REPORT.json\n"
                 "       render_check sky-changes REPORT.json\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) return usage();
    const std::string& what = args[0];
    if (what == "scene" || what == "road") {
        std::vector<Paint> paints;
        for (size_t i = 2; i + 1 < args.size(); i += 2) {
            Paint p;
            if (args[i] != "--paint" || !parsePaint(args[i + 1], p)) {
                std::fprintf(stderr, "render_check: bad paint '%s' (R,G,B fractions, saturated)\n",
                             args[i + 1].c_str());
                return 2;
            }
            paints.push_back(p);
        }
        if (what == "scene" && paints.empty()) return usage();
        return checkScene(args[1], paints, what == "scene");
    }
    if (what == "sky-changed" && args.size() == 3) return checkSkyChanged(args[1], args[2]);
    if (what == "first-sky-change" || what == "sky-changes") {
        nlohmann::json report;
        if (!readReport(args[1], report)) return 1;
        if (what == "sky-changes") {
            std::printf("%d\n", report["sky_changes"].get<int>());
            return 0;
        }
        const auto& times = report["sky_change_times"];
        if (times.empty()) {
            std::fprintf(stderr, "render_check: the sky never changed in %s\n", args[1].c_str());
            return 1;
        }
        std::printf("%.3f\n", times[0].get<double>());
        return 0;
    }
    return usage();
}
