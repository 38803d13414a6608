/*
 * Answers the date from the system clock or, once a start is set, from that start plus the engine
 * time elapsed since.
 */
#include "engine/time/Calendar.h"

#include <chrono>
#include <cmath>

#include "engine/time/Time.h"

namespace engine {

int64_t Calendar::nowTicks() const {
    if (startTicks_ == 0) {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        return kUnixEpochTicks +
               std::chrono::duration_cast<std::chrono::microseconds>(since).count() * 10;
    }
    const double seconds = time_.realtimeSinceStartup() - startClock_;
    return startTicks_ + static_cast<int64_t>(std::floor(seconds * kTicksPerSecond));
}

void Calendar::setStartTicks(int64_t ticks) {
    startTicks_ = ticks > 0 ? ticks : 0;
    // Elapsed time counts from this reading, so nowTicks() begins exactly at the start.
    startClock_ = time_.realtimeSinceStartup();
}

}  // namespace engine
