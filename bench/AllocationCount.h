#pragma once

#include <cstdint>

namespace bench {

// How many times operator new ran on this thread since it started. The
// benchmark binary replaces operator new to count (CollisionDispatchBench.cpp);
// a benchmark reads it before and after the work it wants to vouch for.
int64_t AllocationsOnThisThread();

}  // namespace bench
