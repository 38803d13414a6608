// Counts Bullet's own heap allocations: Bullet allocates through btAlignedAlloc, which the
// counting operator new never sees, so the physics benchmarks route it through here too.
#pragma once

#include <cstdint>

namespace bench {

// Routes Bullet's allocator through the counter; call before measuring.
void countBulletAllocations();
uint64_t bulletAllocationCount();

// The exit status of a benchmark that held `what` to no allocation: 0 with "allocation check:
// ok", 1 with what allocated, through operator new and through Bullet, printed.
int allocationVerdict(const char* what, uint64_t allocs, uint64_t bulletAllocs);

}  // namespace bench
