// The seeded streams and the secure source.

#include <gtest/gtest.h>

#include <algorithm>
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
    const std::pair<std::uint64_t, std::array<std::uint64_t, 6>> cases[] = {
        {0,
         {0x99ec5f36cb75f2b4, 0xbf6e1f784956452a, 0x1a5f849d4933e6e0, 0x6aa594f1262d2d2c, 0xbba5ad4a1f842e59,
          0xffef8375d9ebcaca}},
        {12345,
         {0xbe6a36374160d49b, 0x214aaa0637a688c6, 0xf69d16de9954d388, 0x0c60048c4e96e033, 0x8e2076aeed51c648,
          0x02bbcc1c1fc50f84}},
    };
    for (const auto& [seed, expected] : cases) {
        Random random(seed);
        for (std::uint64_t value : expected) EXPECT_EQ(random.Next(), value) << seed;
    }
}

// A stream's fractions lie in [0, 1) and spread over all of it; its ranges keep inside their
// bounds, the low one included and the high one not (a float range may reach its high end).
TEST(RandomStream, FractionsAndRangesCoverTheirWholeSpan) {
    Random random(3);
    double lowest = 1, highest = 0;
    std::set<int> ints;
    float fewest = 10, most = -10;
    for (int i = 0; i < 2000; ++i) {
        const double unit = random.Unit();
        lowest = std::min(lowest, unit);
        highest = std::max(highest, unit);
        const int n = random.Range(-2, 3);
        EXPECT_GE(n, -2);
        EXPECT_LT(n, 3);
        ints.insert(n);
        const float f = random.Range(-1.0f, 2.0f);
        fewest = std::min(fewest, f);
        most = std::max(most, f);
    }
    EXPECT_GE(lowest, 0.0);
    EXPECT_LT(lowest, 0.01);
    EXPECT_LT(highest, 1.0);
    EXPECT_GT(highest, 0.99);
    EXPECT_EQ(ints.size(), 5u);
    EXPECT_GE(fewest, -1.0f);
    EXPECT_LT(fewest, -0.99f);
    EXPECT_LE(most, 2.0f);
    EXPECT_GT(most, 1.99f);
    // An empty or turned range gives its low end and draws nothing.
    for (const auto& [low, high] : {std::pair{4, 4}, std::pair{4, 1}}) {
        Random same(3);
        EXPECT_EQ(same.Range(low, high), low);
        EXPECT_EQ(same.Range64(low, high), low);
        EXPECT_EQ(same.Next(), Random(3).Next()) << low << " " << high;
    }
}

// A float range reaches both of its ends exactly, and never passes them: the first draws of these
// seeds have their top 24 bits all set and all clear.
TEST(RandomStream, AFloatRangeReachesBothEndsExactly) {
    EXPECT_EQ(Random(8280086).Range(-1.0f, 2.0f), 2.0f);
    EXPECT_EQ(Random(15115159).Range(-1.0f, 2.0f), -1.0f);
}

// A named stream depends on the seed and the name alone (the name's FNV-1a hash mixed into the
// seed), so both peers of a match and a replay fork the same streams; drawing from one leaves the
// stream it came from alone.
TEST(RandomStream, AStreamForkedByNameIsTheSameEverywhereAndIndependent) {
    EXPECT_EQ(Random(0).Fork("").Seed(), 0xcbf29ce484222325ULL);
    EXPECT_EQ(Random(0).Fork("a").Seed(), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(Random(0xaf63dc4c8601ec8cULL).Fork("a").Seed(), 0u);
    Random parent(7), untouched(7);
    Random customers = parent.Fork("customers"), again = parent.Fork("customers"), seats = parent.Fork("seats");
    for (int i = 0; i < 5; ++i) {
        const std::uint64_t drawn = customers.Next();
        EXPECT_EQ(drawn, again.Next()) << i;
        EXPECT_NE(drawn, seats.Next()) << i;
    }
    EXPECT_EQ(parent.Next(), untouched.Next());
}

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

// Every bit of a secure number is drawn: over 200 of them each is seen set and clear. A source
// that fails is an error, not a wait.
TEST(SecureRandomTest, EveryBitIsDrawnAndAFailingSourceThrows) {
    std::uint64_t any = 0, all = ~std::uint64_t(0);
    for (int i = 0; i < 200; ++i) {
        const std::uint64_t v = SecureRandom::Next64();
        any |= v;
        all &= v;
    }
    EXPECT_EQ(any, ~std::uint64_t(0));
    EXPECT_EQ(all, 0u);
    // An address the process cannot write: the system refuses to fill it.
    EXPECT_THROW(SecureRandom::Fill(std::span(reinterpret_cast<std::uint8_t*>(8), 8)), std::runtime_error);
}

// Every byte of a secure GUID or hex text is drawn: no two are alike, and no byte repeats its
// neighbour in every one of them (in the bits that the version and variant leave free).
TEST(SecureRandomTest, GuidsAndHexTextsAreDrawnAnew) {
    std::set<std::string> guids, hexes;
    std::array<std::set<char>, 2> nibbles;   // the digits seen for high and for low halves of a byte
    std::array<bool, 15> differsFromNext{};  // byte i of some GUID differs from byte i + 1
    const auto freeBits = [](std::size_t b) { return b == 6 ? 0x0f : b == 8 ? 0x3f : 0xff; };
    for (int i = 0; i < 32; ++i) {
        const std::string guid = SecureRandom::Guid();
        ASSERT_EQ(guid.size(), 36u);
        for (std::size_t dash : {8u, 13u, 18u, 23u}) EXPECT_EQ(guid[dash], '-') << guid;
        EXPECT_EQ(guid[14], '4') << guid;  // version 4: random
        EXPECT_NE(std::string_view("89ab").find(guid[19]), std::string_view::npos) << guid;
        std::string digits = guid;
        std::erase(digits, '-');
        for (std::size_t b = 0; b + 1 < 16; ++b) {
            const int mask = freeBits(b) & freeBits(b + 1);
            const int here = std::stoi(digits.substr(2 * b, 2), nullptr, 16) & mask;
            const int next = std::stoi(digits.substr(2 * b + 2, 2), nullptr, 16) & mask;
            differsFromNext[b] = differsFromNext[b] || here != next;
        }
        guids.insert(guid);
        const std::string hex = SecureRandom::Hex(16);
        ASSERT_EQ(hex.size(), 32u);
        for (std::size_t d = 0; d < hex.size(); ++d) nibbles[d % 2].insert(hex[d]);
        hexes.insert(hex);
    }
    // Both halves of a byte take every digit (512 draws of each: a missing one is a fault).
    for (const auto& seen : nibbles) EXPECT_EQ(std::string(seen.begin(), seen.end()), "0123456789abcdef");
    EXPECT_EQ(guids.size(), 32u);
    EXPECT_EQ(hexes.size(), 32u);
    for (std::size_t b = 0; b < differsFromNext.size(); ++b) EXPECT_TRUE(differsFromNext[b]) << "byte " << b;
}

}  // namespace
}  // namespace Zestory
