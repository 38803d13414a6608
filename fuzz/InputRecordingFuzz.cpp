// Fuzzes the reader of input recordings (--replay): any text is read or refused with the file
// and the line, never a crash; what was read writes out to text that reads back to the same
// recording and writes out the same again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/input/InputRecording.h"

namespace {

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "InputRecordingFuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::InputRecording read;
    read.frames = 7;
    std::string error;
    if (!engine::readInputRecording(text, "fuzz.rec", read, error)) {
        require(error.rfind("fuzz.rec:", 0) == 0, "a refusal names the file and the line");
        require(read.frames == 7 && read.entries.empty(), "a refusal leaves the recording alone");
        return 0;
    }
    const std::string written = engine::writeInputRecording(read);
    engine::InputRecording again;
    require(engine::readInputRecording(written, "written.rec", again, error),
            "a written recording reads back");
    require(again.sameContent(read), "a written recording reads back to the same inputs");
    require(engine::writeInputRecording(again) == written,
            "a written recording writes out the same text");
    return 0;
}
