/*
 * Checks three base helpers apart from each other: positional text formatting, rounding of halves
 * to the even neighbour, and a map that iterates in insertion order. The formatting tests compare
 * finished strings and then patterns that must throw. The two rounding rules differ on purpose
 * here: Format shows 2.5 under "00" as "03", while RoundHalfEven turns 2.5 into 2. The tests share
 * no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/format.h"
#include "base/ordered_map.h"
#include "base/rounding.h"

namespace Zestory {
namespace {

TEST(Format, FillsHolesByPosition) {
    struct Case {
        std::string got, want;
    };
    // The Format calls run while this array is being built, so one that throws ends the test
    // before any row is compared.
    const Case cases[] = {
        {Format("{0} : {1}", "levelId", 42), "levelId : 42"},
        {Format("{1}{0}{1}", 'a', "b"), "bab"},
        {Format("code {0}", 42), "code 42"},
        {Format("{0:d2}:{1:d2}", 3, 7), "03:07"},
        {Format("{0}:{1:00}", 12, 5), "12:05"},
        {Format("{0:00}", 2.5), "03"},  // shown halves go away from zero
        {Format("{0:F0}", -0.5), "-1"},
        {Format("{0:F2}", 9.995), "9.99"},  // 9.995 is a little less than that in binary
        {Format("{0:F1}", 9.95), "9.9"},
        {Format("{0:F2}", 0.125), "0.13"},
        {Format("{0:F1}", 99.95 + 0.05), "100.0"},
        {Format("{0:D3}", -7), "-007"},
        {Format("{0:D2} {1:D}", 0, std::int64_t{0}), "00 0"},  // no sign on zero
        {Format("{0:F1}", 99.25), "99.3"},
        {Format("{0:N0}", 1234567.0), "1,234,567"},
        {Format("{0:N0} {1:N1} {2:N0}", 123.0, -123.5, 1000.0), "123 -123.5 1,000"},
        {Format("{0:F0} {1:F0} {2:00}", 9.5, -9.5, 99.5), "10 -10 100"},  // a carry through every digit
        {Format("{0:n2}", -1234.5), "-1,234.50"},
        {Format("{0:F} {1:N}", 1.5, 1234.5), "1.50 1,234.50"},          // two decimals unless told
        {Format("{0:00} {1:0} {2:000}", -5, -0.4, -0.0), "-05 0 000"},  // no sign on a shown zero
        {Format("{0} {1} {2}", 2.5, 0.1f, 1.0), "2.5 0.1 1"},
        {Format("{0}/{1}", true, false), "True/False"},
        {Format("{{{0}}}", 5u), "{5}"},
        {Format("ends in {{"), "ends in {"},
        {Format("no holes"), "no holes"},
        {Format("{0} {1} {2:F1}", HUGE_VAL, -HUGE_VALF, std::nan("")), "Infinity -Infinity NaN"},
        {Format("{0} {1}", -HUGE_VAL, HUGE_VALF), "-Infinity Infinity"},
    };
    for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, RefusesHolesWithoutArgumentsAndStrayBraces) {
    EXPECT_THROW(Format("{1}", 1), FormatError);
    EXPECT_THROW(Format("{0", 1), FormatError);
    EXPECT_THROW(Format("a } b"), FormatError);
    EXPECT_THROW(Format("{x}", 1), FormatError);
    EXPECT_THROW(Format("{0:D2}", 1.5), FormatError);
    // Refused in turn: a letter after the digits, a width of 100, and an unknown format letter.
    for (const char* spec : {"{0:D5x}", "{0:D100}", "{0:Q2}"}) EXPECT_THROW(Format(spec, 1), FormatError) << spec;
    // A pattern cut from longer text ends where it is cut: the brace after it is not its own.
    EXPECT_THROW(Format(std::string_view("x}}").substr(0, 2)), FormatError);
    // The view holds just "x{". Reading one character past its end would find the second brace and
    // take the pair for an escaped one.
    EXPECT_THROW(Format(std::string_view("x{{").substr(0, 2)), FormatError);
}

TEST(RoundHalfEven, SendsHalvesToTheEvenNeighbour) {
    // The want of -0 is integer zero turned into 0.0, and 0.0 equals -0.0, so the sign of a zero
    // result is not checked. Near 1e15 a double still holds .5 exactly, so that row is a true half
    // and falls to the even 1e15.
    const std::pair<double, double> cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},
                                               {-0.5, -0}, {-1.5, -2}, {-2.5, -2}, {2.4, 2},
                                               {2.6, 3},   {-2.6, -3}, {7, 7},     {1e15 + 0.5, 1e15}};
    for (auto [value, want] : cases) EXPECT_EQ(RoundHalfEven(value), want) << value;
    EXPECT_EQ(RoundHalfEvenToInt(4.5), 4);
    EXPECT_EQ(RoundHalfEven(0.5f), 0.0f);
}

TEST(OrderedMap, KeepsInsertionOrderThroughReplaceAndErase) {
    OrderedMap<std::string, int> map;
    map.Set("c", 1);
    map.Set("a", 2);
    map["b"] = 3;
    map.Set("c", 4);  // replaced in place
    EXPECT_FALSE(map.TryAdd("a", 9));
    EXPECT_TRUE(map.Erase("a"));
    // Order by now: c, a, b were added, c kept its place with 4, and a was erased. Adding a again
    // puts it after b, giving c4, b3, a5.
    map.Set("a", 5);  // a new entry goes last
    std::string order;
    for (auto& [key, value] : map) order += key + std::to_string(value);
    EXPECT_EQ(order, "c4b3a5");
    EXPECT_EQ(*map.Find("b"), 3);
    EXPECT_EQ(map.Find("z"), nullptr);
    EXPECT_THROW(map.At("z"), std::out_of_range);
    EXPECT_FALSE(map.Erase("z"));
}

}  // namespace
}  // namespace Zestory
