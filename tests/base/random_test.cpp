// The seeded streams and the secure source.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>

#include "base/random.h"

namespace Zestory {
namespace {

// A seed gives the same numbers on every machine and in every build: replays, bots and both peers
// of a match rely on it. These are the published generator's first outputs for its seeding.
TEST(RandomStream, ASeedGivesTheSameNumbersEverywhere) {
    const std::pair<std::uint64_t, std::array<std::uint64_t, 3>> cases[] = {
        {0, {0x99ec5f36cb75f2b4, 0xbf6e1f784956452a, 0x1a5f849d4933e6e0}},
        {12345, {0xbe6a36374160d49b, 0x214aaa0637a688c6, 0xf69d16de9954d388}},
    };
    for (const auto& [seed, expected] : cases) {
        Random random(seed);
        for (std::uint64_t value : expected) EXPECT_EQ(random.Next(), value) << seed;
    }
}

// Every byte of a secure GUID or hex text is drawn: no two are alike, and no byte repeats its
// neighbour in every one of them.
TEST(SecureRandomTest, BelowStaysUnderItsBoundAndReachesEveryValue) {
    EXPECT_EQ(SecureRandom::Below(0), 0u);
    EXPECT_EQ(SecureRandom::Below(1), 0u);
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 400; ++i) {
        const std::uint64_t v = SecureRandom::Below(4);
        EXPECT_LT(v, 4u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 4u);  // a miss is one chance in about 10^49
}

TEST(SecureRandomTest, GuidsAndHexTextsAreDrawnAnew) {
    std::set<std::string> guids, hexes;
    std::array<bool, 15> differsFromNext{};  // byte i of some GUID differs from byte i + 1
    for (int i = 0; i < 32; ++i) {
        const std::string guid = SecureRandom::Guid();
        ASSERT_EQ(guid.size(), 36u);
        for (std::size_t dash : {8u, 13u, 18u, 23u}) EXPECT_EQ(guid[dash], '-') << guid;
        EXPECT_EQ(guid[14], '4') << guid;  // version 4: random
        EXPECT_NE(std::string_view("89ab").find(guid[19]), std::string_view::npos) << guid;
        std::string digits = guid;
        std::erase(digits, '-');
        for (std::size_t b = 0; b + 1 < 16; ++b)
            differsFromNext[b] = differsFromNext[b] || digits.substr(2 * b, 2) != digits.substr(2 * b + 2, 2);
        guids.insert(guid);
        const std::string hex = SecureRandom::Hex(16);
        ASSERT_EQ(hex.size(), 32u);
        hexes.insert(hex);
    }
    EXPECT_EQ(guids.size(), 32u);
    EXPECT_EQ(hexes.size(), 32u);
    for (std::size_t b = 0; b < differsFromNext.size(); ++b) EXPECT_TRUE(differsFromNext[b]) << "byte " << b;
}

}  // namespace
}  // namespace Zestory
