// Counts every heap allocation the program makes: the benchmark binary replaces the global
// operator new and delete so that the engine's hot paths can be held to zero allocations.
#pragma once

#include <cstdint>

namespace bench {

// Allocations made through any operator new since start-up.
uint64_t allocationCount();

// True when the replaced operators are the ones in use. A counter that never moves would make
// every allocation check pass, so the program refuses to check anything when this fails.
bool allocationCounterWorks();

// Runs the benchmarks the command line selects, once the counter is known to work. False, with
// the reason printed, for unknown arguments or a counter that does not count.
bool runCountedBenchmarks(int& argc, char** argv);

}  // namespace bench
