// Counts Bullet's own heap allocations: Bullet allocates through btAlignedAlloc, which the
// counting operator new never sees, so the physics benchmarks route it through here too.
#pragma once

#include <cstdint>

namespace bench {

// Routes Bullet's allocator through the counter; call before measuring.
void countBulletAllocations();
uint64_t bulletAllocationCount();

}  // namespace bench
