// Fuzzes the preference store's reader: any text is read or refused, never a crash; what was
// read, once saved, reads back to the same values and the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "PreferenceStoreFuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::setStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::PreferenceStore loaded("");
    loaded.setInt("untouched", 1);
    std::string error;
    if (!loaded.readText(text, "fuzz.json", error)) {
        require(!error.empty(), "a refused store says why");
        require(loaded.getInt("untouched") == 1 && loaded.size() == 1,
                "a refused store leaves the values alone");
        return 0;
    }
    const std::string saved = loaded.text();
    engine::PreferenceStore again("");
    require(again.readText(saved, "saved.json", error), "a saved store reads back");
    require(again.sameValues(loaded), "a saved store reads back to the same values");
    require(again.text() == saved, "a saved store saves to the same text");
    return 0;
}
