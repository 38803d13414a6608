/*
 * Remembers the profile created last as the current one; destroying an older profile leaves a
 * newer one in place.
 */
#include "game/base/links/RaceProfile.h"

namespace game {

namespace {
RaceProfile*& current() {
    static RaceProfile* profile = nullptr;
    return profile;
}
}  // namespace

RaceProfile::RaceProfile() {
    current() = this;
}

RaceProfile::~RaceProfile() {
    if (current() == this) current() = nullptr;
}

RaceProfile* RaceProfile::Current() {
    return current();
}

}  // namespace game
