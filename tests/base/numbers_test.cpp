/*
 * Runs the text parsers over tables of accepted and refused texts, then over single cases the
 * tables cannot hold. Each result is compared as an optional, so a refused text differs from one
 * that reads as zero.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace Zestory {
namespace {

TEST(Numbers, IntegersTakeBlanksAndOneSignAndRefuseTheRest) {
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"42", 42},
        {" -7\t", -7},
        {"+12", 12},
        {"+-3", std::nullopt},
        {"--3", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ParseInt32(text), value) << text;
    // One past the 32-bit maximum: the table above sees it refused instead of wrapped, and the
    // 64-bit parser reads it.
    EXPECT_EQ(ParseInt64("2147483648"), 2147483648LL);
}

TEST(Numbers, DecimalsTakeASignAPointAnExponentAndWithLeaveGroupedThousands) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"+5", 5.0},
        {"-2.5", -2.5},
        {" 1e3 ", 1000.0},
        {"+-3", std::nullopt},
        {"-+3", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1,234.5", std::nullopt},
        {"3.5x", std::nullopt},
        {"1e-400", 0.0},
        {"Infinity", HUGE_VAL},
        {"-Infinity", -HUGE_VAL},
    };
    // Exact comparison works because these values have exact doubles. Too small a number becomes
    // 0.0 and is not refused.
    for (const auto& [text, value] : cases) EXPECT_EQ(ParseDouble(text), value) << text;
    EXPECT_EQ(ParseDouble("1,234.5", true), 1234.5);
    EXPECT_EQ(ParseDouble(",5", true), std::nullopt) << "a group needs digits before it";
    EXPECT_EQ(ParseDouble("1e400", true), HUGE_VAL);
    // NaN never equals itself, so the table's comparison could not check it.
    EXPECT_TRUE(std::isnan(*ParseDouble("NaN")));
    EXPECT_EQ(ParseFloat("0.25"), 0.25f);
}

}  // namespace
}  // namespace Zestory
