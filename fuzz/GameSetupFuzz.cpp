// Fuzzes the configuration asset's loader: any text gives either a loaded asset or errors that
// name the file, never a crash; with and without a catalogue of the shipped names.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "game/base/AssetCatalogue.h"
#include "game/base/GameSetup.h"
#include "game/base/JsonChecker.h"

namespace {

// Knows every name the shipped asset mentions, whatever kind the asset asks for.
class ShippedNames final : public game::AssetCatalogue {
  public:
    // Keeps the string values of the shipped asset. Parsing runs with exceptions off, so a missing
    // or malformed file gives a discarded value; collect finds nothing in it and the emptiness
    // check below stops the run.
    ShippedNames() {
        std::ifstream in(std::string(RL_ASSET_DIR) + "/gamesetup.json", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        collect(nlohmann::json::parse(text, nullptr, false));
        if (names_.empty()) {
            std::fprintf(stderr, "GameSetupFuzz: no names in the shipped asset\n");
            std::abort();
        }
    }
    // The four lookups share one set, so a clip's name also passes as a template or a sprite. The
    // fuzzer can therefore move shipped names between fields and still get past the catalogue.
    bool hasTemplate(std::string_view n) const override { return names_.contains(n); }
    bool hasClip(std::string_view n) const override { return names_.contains(n); }
    bool hasSprite(std::string_view n) const override { return names_.contains(n); }
    bool hasMaterial(std::string_view n) const override { return names_.contains(n); }

  private:
    // The transparent comparator lets contains() take a string_view without building a string
    // first.
    std::set<std::string, std::less<>> names_;

    // Walks arrays and objects recursively. Iterating an object yields its values, so keys are not
    // collected.
    void collect(const nlohmann::json& v) {
        if (v.is_string()) names_.insert(v.get<std::string>());
        if (v.is_structured())
            for (const auto& child : v)
                collect(child);
    }
};

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "GameSetupFuzz: %s\n", what);
    std::abort();
}

constexpr std::string_view kName = "fuzz.json";

// The caller must pass an out that was empty before the load: after a failure, emptiness is the
// proof that the loader left it alone.
void checkResult(const game::GameSetup::LoadResult& r, game::GameSetup& out) {
    require(r.ok == r.errors.empty(), "ok must mean no errors");
    require(r.errors.size() <= game::JsonChecker::kMaxErrors + 1, "errors must be capped");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // for "fuzz.json: ".
    for (const std::string& e : r.errors)
        require(e.rfind(std::string(kName) + ": ", 0) == 0, "every error names the file");
    if (!r.ok) {
        require(out.GameCars.empty() && out.worldInfo.empty(), "a failed load leaves out alone");
        return;
    }
    require(!out.GameCars.empty() && !out.worldInfo.empty(), "a loaded asset has cars and worlds");
    for (auto& world : out.worldInfo) {
        require(world.LaneCount() >= 2, "a world has lanes");
        require(!world.trackInfo.trackDataList.empty(), "a world has ambients");
        require(!world.trackInfo.stageConfiguration.empty(), "a world has stages");
        // Starts at a negative lane and goes up to 6 whatever the lane count is. The answers are
        // dropped because surviving the call is the test.
        for (int i = -1; i <= 6; ++i)
            (void)world.isLaneBlocked(i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the asset is read and parsed once and not for each input.
    static const ShippedNames names;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::GameSetup bare;
    const auto withoutCatalogue = game::GameSetup::LoadFromText(text, kName, nullptr, bare);
    checkResult(withoutCatalogue, bare);
    game::GameSetup checked;
    const auto withCatalogue = game::GameSetup::LoadFromText(text, kName, &names, checked);
    checkResult(withCatalogue, checked);
    // The catalogue only adds checks.
    require(!withCatalogue.ok || withoutCatalogue.ok,
            "what passes with a catalogue passes without");
    // How the document is laid out does not matter: the same values written compactly load too.
    if (withoutCatalogue.ok) {
        // ordered_json keeps the keys in the order of the input, so only the layout changes
        // between the two loads.
        const std::string compact = nlohmann::ordered_json::parse(text).dump();
        game::GameSetup again;
        const auto reloaded = game::GameSetup::LoadFromText(compact, kName, nullptr, again);
        require(reloaded.ok, "a loaded asset written compactly loads again");
        require(again.GameCars.size() == bare.GameCars.size() &&
                    again.worldInfo.size() == bare.worldInfo.size(),
                "a loaded asset written compactly loads the same");
    }
    return 0;
}
