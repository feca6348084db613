#pragma once
// The player's simple tokens as the game profile keeps them: a bit set in the word-aligned hybrid
// code, bit n standing for the token whose IntTokenTypeID is n.
//
// A word whose bit 31 is 0 is a literal of the next 31 bits, bit 30 first. A word whose bit 31 is
// 1 is a fill: bit 30 is the value, bits 29 to 0 the run length in bits. Bits past the end are 0.
// The decoder takes any run length; the encoder writes runs of whole 31-bit groups.

#include <cstdint>
#include <span>
#include <vector>

namespace Zestory::Configs {

// The bits, position i at index i; trailing zeros may be cut.
std::vector<bool> DecodeSimpleTokenBits(std::span<const std::uint32_t> words);
// The shortest code of `bits` in whole groups; an all-zero set gives no words.
std::vector<std::uint32_t> EncodeSimpleTokenBits(const std::vector<bool>& bits);

// Read from the runs as written, without expanding them.
bool HasSimpleTokenBit(std::span<const std::uint32_t> words, std::uint64_t bit);
// The code with one more bit set.
std::vector<std::uint32_t> WithSimpleTokenBit(std::span<const std::uint32_t> words, std::uint32_t bit);

}  // namespace Zestory::Configs
