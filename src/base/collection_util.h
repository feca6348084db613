#pragma once
// Operations on the game's own lists.
//
// `QuickSort` is the sort of every list whose order peers or players can see: it is not stable,
// and which of two equal elements comes first follows from its exact steps (middle pivot,
// Hoare scans, a swap also of an element with itself, and recursion on begin..i-1 and j+1..end).
// Every build must give the same order for the same list and comparer, so never replace it
// with std::sort. The comparer returns a negative number, zero or a positive number, and is
// called with the list's element first and the pivot second.

#include <cstdint>
#include <span>
#include <vector>

#include "base/random.h"

namespace Zestory::CollectionUtil {

template <class M>
void Swap(std::vector<M>& list, int x, int y) {
    M old = list[std::size_t(x)];
    list[std::size_t(x)] = list[std::size_t(y)];
    list[std::size_t(y)] = old;
}

// Sorts the inclusive range begin..end.
template <class M, class Compare>
void QuickSort(std::vector<M>& list, int begin, int end, Compare&& compare) {
    const M pivot = list[std::size_t(begin + (end - begin) / 2)];
    int i = begin, j = end;
    while (i <= j) {
        while (compare(list[std::size_t(i)], pivot) < 0) ++i;
        while (compare(list[std::size_t(j)], pivot) > 0) --j;
        if (i <= j) {
            Swap(list, i, j);
            ++i;
            --j;
        }
    }
    if (begin < j) QuickSort(list, begin, i - 1, compare);
    if (i < end) QuickSort(list, j + 1, end, compare);
}

template <class M, class Compare>
void QuickSort(std::vector<M>& list, Compare&& compare) {
    if (list.size() < 2) return;
    QuickSort(list, 0, int(list.size()) - 1, compare);
}

// Fisher-Yates, drawing from the caller's stream.
template <class M>
void Shuffle(std::vector<M>& list, Random& random) {
    int n = int(list.size());
    while (n > 1) {
        const int k = random.Range(0, n);
        --n;
        Swap(list, k, n);
    }
}

// The median of a list sorted ascending; the mean of the middle two is cut toward zero, in
// 32-bit arithmetic as the analytics figures were always computed.
inline std::int32_t GetMedian(std::span<const std::int32_t> sorted) {
    const std::size_t count = sorted.size();
    if (count == 0) return 0;
    if (count % 2 == 1) return sorted[count / 2];
    const auto sum = std::int32_t(std::uint32_t(sorted[count / 2 - 1]) + std::uint32_t(sorted[count / 2]));
    return sum / 2;
}

// ChildrenArray::Setup, which keeps UI children in step with a count, is in
// engine/scene/scene_helpers.h.

}  // namespace Zestory::CollectionUtil
