#include "BulletAllocCounter.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<uint64_t> g_bulletAllocations{0};

// Bullet aligns within what these return, so memory it took before the switch is released
// with free all the same.
void* countedAlloc(size_t size) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

void countedFree(void* p) {
    std::free(p);
}

}  // namespace

namespace bench {

void countBulletAllocations() {
    btAlignedAllocSetCustom(countedAlloc, countedFree);
}

uint64_t bulletAllocationCount() {
    return g_bulletAllocations.load(std::memory_order_relaxed);
}

int allocationVerdict(const char* what, uint64_t allocs, uint64_t bulletAllocs) {
    if (allocs > 0 || bulletAllocs > 0) {
        std::printf("allocation check: %s allocated (operator new %llu, Bullet %llu; expected 0)\n",
                    what, static_cast<unsigned long long>(allocs),
                    static_cast<unsigned long long>(bulletAllocs));
        return 1;
    }
    std::printf("allocation check: ok\n");
    return 0;
}

}  // namespace bench
