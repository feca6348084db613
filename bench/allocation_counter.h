#pragma once
// Counts the program's heap allocations, so that a benchmark can report how many one step makes.

#include <cstdint>

namespace Zestory::Bench {

std::uint64_t AllocationCount();

}  // namespace Zestory::Bench
