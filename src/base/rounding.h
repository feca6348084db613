#pragma once
// Rounding to the nearest integer with halves going to the even neighbour (2.5 -> 2, 3.5 -> 4),
// the rule of the game's shown figures and of the prices that peers must agree on. Independent of
// the floating-point rounding mode.

#include <cmath>
#include <cstdint>

namespace Zestory {

inline double RoundHalfEven(double value) {
    const double down = std::floor(value);
    const double diff = value - down;
    if (diff < 0.5) return down;
    if (diff > 0.5) return down + 1;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

inline float RoundHalfEven(float value) { return float(RoundHalfEven(double(value))); }

inline std::int64_t RoundHalfEvenToInt64(double value) { return std::int64_t(RoundHalfEven(value)); }
inline int RoundHalfEvenToInt(double value) { return int(RoundHalfEven(value)); }

}  // namespace Zestory
