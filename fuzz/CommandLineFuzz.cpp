// Feeds the command-line parser arbitrary words: it must answer with options or an error
// message, never abort or let an exception out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "main/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One argv word per line; a line may be empty, as an argument may be.
    std::vector<std::string> args;
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (!word.empty()) args.push_back(word);
    const rushline::ParseResult r = rushline::parseCommandLine(args);
    // An error must say something; so must the usage that goes with it.
    if (r.error && (r.error->empty() || rushline::usage().empty())) __builtin_trap();
    return 0;
}
