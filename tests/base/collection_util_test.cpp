/*
 * Checks the collection helpers by their exact results. The sort tests carry a name beside each
 * key, so the order of equal keys can be read back as one string, and compare larger lists of ints
 * with std::sort. Random lists come from fixed seeds, which makes a failure repeatable. The
 * shuffle and median tests pin the result for short and empty input too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/collection_util.h"

namespace Zestory {
namespace {

struct Item {
    int key;
    std::string name;
};

// Compares keys alone and leaves the name out, so items with equal keys are ties whose final order
// shows the sort's own steps.
int ByKey(const Item& a, const Item& b) { return a.key < b.key ? -1 : (a.key > b.key ? 1 : 0); }

std::string Names(const std::vector<Item>& items) {
    std::string out;
    for (auto& item : items) out += item.name;
    return out;
}

TEST(QuickSort, OrdersTiesByItsOwnSteps) {
    // Recursion on j and i instead of i-1 and j+1 would give "3214".
    std::vector<Item> items{{0, "1"}, {0, "2"}, {0, "3"}, {1, "4"}};
    CollectionUtil::QuickSort(items, ByKey);
    EXPECT_EQ(Names(items), "3124");
}

TEST(QuickSort, ShortListsAreLeftAloneAndEqualOnesStayWhole) {
    int calls = 0;
    auto counting = [&](const Item& a, const Item& b) {
        ++calls;
        return ByKey(a, b);
    };
    std::vector<Item> none, one{{5, "a"}};
    CollectionUtil::QuickSort(none, counting);
    CollectionUtil::QuickSort(one, counting);
    EXPECT_EQ(calls, 0);
    std::vector<Item> two{{2, "b"}, {1, "a"}};
    CollectionUtil::QuickSort(two, ByKey);
    EXPECT_EQ(Names(two), "ab");
    // Seven ties may come back in any order, so the names are sorted before the comparison: the
    // test asks that none is lost or doubled.
    std::vector<Item> same(7, Item{3, "x"});
    for (std::size_t i = 0; i < same.size(); ++i) same[i].name = std::to_string(i);
    CollectionUtil::QuickSort(same, ByKey);
    std::string seen = Names(same);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, "0123456");
}

TEST(QuickSort, SortsSeededListsLikeAnyCorrectSort) {
    Random random(7);
    for (int n : {3, 10, 101, 1000}) {
        std::vector<int> values(static_cast<std::size_t>(n));
        // The bound grows with a third of n, so longer lists must hold duplicates: 1000 values are
        // drawn from about 335.
        for (auto& v : values) v = random.Range(0, n / 3 + 1);
        auto expected = values;
        std::sort(expected.begin(), expected.end());
        // Subtraction works as a comparison here because the values are small and not negative, so
        // it cannot overflow.
        CollectionUtil::QuickSort(values, [](int a, int b) { return a - b; });
        EXPECT_EQ(values, expected) << n;
    }
}

TEST(Shuffle, IsAPermutationRepeatableBySeedAndDrawsNothingForOneElement) {
    std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8}, b = a;
    Random first(11), second(11);
    CollectionUtil::Shuffle(a, first);
    CollectionUtil::Shuffle(b, second);
    EXPECT_EQ(a, b);
    auto sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    std::vector<int> single{9};
    Random used(3), untouched(3);
    CollectionUtil::Shuffle(single, used);
    // Equal next draws from two equally seeded generators show that the shuffle took nothing from
    // its own.
    EXPECT_EQ(used.Next(), untouched.Next());
}

TEST(GetMedian, TakesTheMiddleAndCutsTheMeanTowardZero) {
    // An even count averages the two middle values: 3 and 8 give 5.5, cut to 5. For -3 and 0 the
    // mean -1.5 becomes -1, where rounding down would give -2. An empty list gives 0.
    const std::pair<std::vector<std::int32_t>, std::int32_t> cases[] = {{{1, 2, 4}, 2}, {{1, 2}, 1}, {{-3, 0}, -1},
                                                                        {{}, 0},        {{5}, 5},    {{1, 3, 8, 9}, 5}};
    for (auto& [list, want] : cases) EXPECT_EQ(CollectionUtil::GetMedian(list), want);
}

}  // namespace
}  // namespace Zestory
