/*
 * Converts a set of token numbers between a plain bit vector and run-length words, and tests one
 * bit on the words directly. Decoding and encoding both drop trailing zeros, so a set's length
 * carries no meaning. Adding a bit takes the whole way round: decode, grow, set, encode.
 */
#include "configs/simple_token_bits.h"

#include <algorithm>

namespace Zestory::Configs {
namespace {

constexpr std::uint32_t FillFlag = 1u << 31;
constexpr std::uint32_t FillValue = 1u << 30;
// Covers bits 29 to 0, so the longest run is 1073741823 bits, which is exactly 34636833 groups of
// 31.
constexpr std::uint32_t RunMask = FillValue - 1;
constexpr std::uint32_t GroupBits = 31;
constexpr std::uint32_t AllOnes = (1u << GroupBits) - 1;
// Group runs per fill word: the longest run that is still a whole number of groups.
constexpr std::uint32_t MaxFillGroups = RunMask / GroupBits;

}  // namespace

std::vector<bool> DecodeSimpleTokenBits(std::span<const std::uint32_t> words) {
    std::vector<bool> bits;
    for (std::uint32_t word : words) {
        if ((word & FillFlag) == 0) {
            for (int i = int(GroupBits) - 1; i >= 0; --i) bits.push_back(((word >> i) & 1u) != 0);
        } else {
            bits.insert(bits.end(), word & RunMask, (word & FillValue) != 0);
        }
    }
    while (!bits.empty() && !bits.back()) bits.pop_back();
    return bits;
}

std::vector<std::uint32_t> EncodeSimpleTokenBits(const std::vector<bool>& input) {
    std::vector<bool> bits = input;
    while (!bits.empty() && !bits.back()) bits.pop_back();
    std::vector<std::uint32_t> words;
    auto addFill = [&words](bool value, std::uint32_t groups) {
        while (groups > 0) {
            const std::uint32_t run = std::min(groups, MaxFillGroups);
            words.push_back(FillFlag | (value ? FillValue : 0) | (run * GroupBits));
            groups -= run;
        }
    };
    // At most one of the two counters is non-zero: each kind of group first flushes the other's
    // run, which keeps the words in bit order.
    std::uint32_t zeroGroups = 0;
    std::uint32_t oneGroups = 0;
    for (std::size_t start = 0; start < bits.size(); start += GroupBits) {
        std::uint32_t group = 0;
        for (std::uint32_t i = 0; i < GroupBits; ++i) {
            const std::size_t at = start + i;
            // Pads the last group with zeros. With bit 40 alone set, the first group becomes the
            // fill 0x8000001F and the second, at offset 9, the literal 0x00200000.
            group = (group << 1) | ((at < bits.size() && bits[at]) ? 1u : 0u);
        }
        if (group == 0) {
            addFill(true, oneGroups);
            oneGroups = 0;
            ++zeroGroups;
        } else if (group == AllOnes) {
            addFill(false, zeroGroups);
            zeroGroups = 0;
            ++oneGroups;
        } else {
            addFill(false, zeroGroups);
            addFill(true, oneGroups);
            zeroGroups = oneGroups = 0;
            words.push_back(group);
        }
    }
    // No zero run can be pending here: the trimmed vector ends in a set bit, so its last group is
    // not zero.
    addFill(true, oneGroups);
    return words;
}

bool HasSimpleTokenBit(std::span<const std::uint32_t> words, std::uint64_t bit) {
    // Walks the runs as written: a fill may stand for a billion bits, which are never expanded.
    std::uint64_t start = 0;
    for (const std::uint32_t word : words) {
        const bool isFill = (word & FillFlag) != 0;
        const std::uint64_t length = isFill ? (word & RunMask) : GroupBits;
        if (bit < start + length) {
            if (isFill) return (word & FillValue) != 0;
            return ((word >> (GroupBits - 1 - (bit - start))) & 1u) != 0;
        }
        start += length;
    }
    return false;
}

std::vector<std::uint32_t> WithSimpleTokenBit(std::span<const std::uint32_t> words, std::uint32_t bit) {
    auto bits = DecodeSimpleTokenBits(words);
    // The sum is done in size_t: in 32 bits, bit 4294967295 plus one would wrap to 0.
    if (bits.size() <= bit) bits.resize(std::size_t(bit) + 1, false);
    bits[bit] = true;
    return EncodeSimpleTokenBits(bits);
}

}  // namespace Zestory::Configs
