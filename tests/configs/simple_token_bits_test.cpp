#include <gtest/gtest.h>

#include <algorithm>

#include "configs/simple_token_bits.h"

namespace Zestory::Configs {
namespace {

std::vector<bool> Bits(std::initializer_list<std::uint32_t> set, std::size_t size) {
    std::vector<bool> bits(size, false);
    for (std::uint32_t bit : set) bits[bit] = true;
    return bits;
}

TEST(SimpleTokenBits, ReadsFillsAndLiterals) {
    // A zero fill of 62 bits, then a literal whose first bit is set: token 62 alone.
    const std::vector<std::uint32_t> words{0x8000003Eu, 0x40000000u};
    EXPECT_FALSE(HasSimpleTokenBit(words, 61));
    EXPECT_TRUE(HasSimpleTokenBit(words, 62));
    EXPECT_FALSE(HasSimpleTokenBit(words, 63));
    EXPECT_FALSE(HasSimpleTokenBit(words, 100'000));
    // A one fill of any length; nothing past the end.
    const std::vector<std::uint32_t> ones{0xC0000005u};
    EXPECT_TRUE(HasSimpleTokenBit(ones, 4));
    EXPECT_FALSE(HasSimpleTokenBit(ones, 5));
    EXPECT_FALSE(HasSimpleTokenBit({}, 0));
}

TEST(SimpleTokenBits, WritesWholeGroupsThatReadBack) {
    struct Case {
        std::vector<bool> bits;
        std::vector<std::uint32_t> words;
    };
    const Case cases[] = {
        {{}, {}},
        {Bits({0}, 1), {0x40000000u}},
        {Bits({0, 1, 2, 62}, 63), {0x70000000u, 0x8000001Fu, 0x40000000u}},
        // Two whole groups of ones, then one more bit.
        {std::vector<bool>(63, true), {0xC000003Eu, 0x40000000u}},
        // Whole groups of ones to the very end: the run that closes the words.
        {std::vector<bool>(62, true), {0xC000003Eu}},
        // A group of ones, a group of zeros, then one more bit: each run closed as the next begins.
        {[] {
             std::vector<bool> bits(63);
             std::fill_n(bits.begin(), 31, true);
             bits[62] = true;
             return bits;
         }(),
         {0xC000001Fu, 0x8000001Fu, 0x40000000u}},
        // A group of zeros, then one of ones.
        {[] {
             std::vector<bool> bits(62);
             std::fill(bits.begin() + 31, bits.end(), true);
             return bits;
         }(),
         {0x8000001Fu, 0xC000001Fu}},
        // A group of zeros, one of ones, then one more bit: the zeros are written once.
        {[] {
             std::vector<bool> bits(63);
             std::fill(bits.begin() + 31, bits.end(), true);
             return bits;
         }(),
         {0x8000001Fu, 0xC000001Fu, 0x40000000u}},
        // Zeros past the last set bit cost nothing.
        {Bits({30}, 200), {0x00000001u}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeSimpleTokenBits(c.bits), c.words);
        auto trimmed = c.bits;
        while (!trimmed.empty() && !trimmed.back()) trimmed.pop_back();
        EXPECT_EQ(DecodeSimpleTokenBits(c.words), trimmed);
    }
}

TEST(SimpleTokenBits, SettingABitKeepsTheOthers) {
    std::vector<std::uint32_t> words;
    for (std::uint32_t bit : {62u, 0u, 1000u, 31u}) words = WithSimpleTokenBit(words, bit);
    EXPECT_EQ(DecodeSimpleTokenBits(words), Bits({0, 31, 62, 1000}, 1001));
    EXPECT_EQ(WithSimpleTokenBit(words, 62), words);
    // The bit right after the last one set lies just past the decoded bits.
    EXPECT_EQ(DecodeSimpleTokenBits(WithSimpleTokenBit(words, 1001)), Bits({0, 31, 62, 1000, 1001}, 1002));
}

}  // namespace
}  // namespace Zestory::Configs
