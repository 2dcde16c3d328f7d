// Counting the allocations of the measured thread: the benchmark program
// replaces operator new once (allocation_counter.cpp); a benchmark turns the
// count on around the work it measures.
#pragma once

#include <cstdint>

void BenchAllocations_Start();    // resets the count and counts this thread's allocations
int64_t BenchAllocations_Stop();  // stops counting; the allocations since Start
