#pragma once
// Bytes as lower-case hex digits, two a byte and nothing between them, for comparing datagrams.

#include <cstdint>
#include <span>
#include <string>

namespace Zestory::Testing {

inline std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

}  // namespace Zestory::Testing
