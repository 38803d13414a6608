/*
 * Finds a level by exact, case-sensitive name and returns a pointer into the constant table.
 */
#include "harness/BotLevel.h"

namespace harness {

const BotLevel* findBotLevel(std::string_view name) {
    for (const BotLevel& level : kBotLevels) {
        if (level.name == name) return &level;
    }
    return nullptr;
}

const BotLevel& defaultBotLevel() {
    // The table must keep a row named "good", because the result is dereferenced directly.
    return *findBotLevel("good");
}

}  // namespace harness
