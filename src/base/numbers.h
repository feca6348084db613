#pragma once
// Reading numbers out of text the way the game's data files write them: blanks around the
// number allowed, an optional sign, a full stop as decimal point whatever the machine's locale.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Zestory {

// Digits only (after the sign); nothing when the text is not an integer or overflows.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);
// Decimals and an exponent; with `allowThousands`, "," may group the digits before the point.
// "NaN", "Infinity" and "-Infinity" are numbers too.
std::optional<double> ParseDouble(std::string_view text, bool allowThousands = false);
std::optional<float> ParseFloat(std::string_view text, bool allowThousands = false);

std::string_view TrimBlanks(std::string_view text);

}  // namespace Zestory
