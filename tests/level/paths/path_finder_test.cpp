/*
 * Checks the path search on small boards, where Board marks the busy cells and P spells out the
 * expected cells. FindPath answers with a pointer: null for no path, an empty path when start and
 * goal are the same cell, otherwise the cells from start to goal with both ends included.
 * FindNearestPath takes a busy target and leads to a free cell beside it. The last test fixes the
 * neighbour order of the graph.
 */
#include "level/paths/path_finder.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace Zestory::Paths {
namespace {

CoordinatePath P(std::initializer_list<std::pair<int, int>> cells) {
    CoordinatePath path;
    for (auto [x, y] : cells) path.push_back({x, y});
    return path;
}

// The default board has x from 0 to 5 and y from 0 to 8; coordinates outside that are off the
// board.
Area Board(std::initializer_list<std::pair<int, int>> busy, int w = 6, int h = 9) {
    Area area(w, h);
    for (auto [x, y] : busy) area.MarkAsBusy(x, y);
    return area;
}

TEST(PathFinder, FindsTheSameShortestPathOnEveryPeer) {
    struct Case {
        const char* name;
        // The list only refers to its elements. They live as long as `cases` because they are
        // braced straight into that array.
        std::initializer_list<std::pair<int, int>> busy;
        Coordinate from, to;
        CoordinatePath expected;
    };
    // The wall case shows both rules at once: from (0, 1) to (1, 2) the busy (1, 1) is on one side
    // and the free (0, 2) on the other, so the diagonal may be taken, and the same holds from (1,
    // 2) to (2, 1).
    const Case cases[] = {
        {"two diagonal steps", {}, {0, 0}, {2, 2}, P({{0, 0}, {1, 1}, {2, 2}})},
        {"straight along a row", {}, {0, 0}, {2, 0}, P({{0, 0}, {1, 0}, {2, 0}})},
        // One of the two cells beside the diagonal is free: the diagonal is taken.
        {"diagonal beside one busy cell", {{1, 0}}, {0, 0}, {1, 1}, P({{0, 0}, {1, 1}})},
        // Both are busy: around.
        {"no diagonal between two busy cells", {{1, 0}, {0, 1}}, {0, 0}, {1, 1}, {}},
        {"around a wall", {{1, 0}, {1, 1}}, {0, 0}, {2, 0}, P({{0, 0}, {0, 1}, {1, 2}, {2, 1}, {2, 0}})},
    };
    for (const Case& c : cases) {
        PathFinderServer finder(Board(c.busy));
        const CoordinatePath* path = finder.FindPath(c.from, c.to);
        // An empty expectation stands for a null answer. In the case with (1, 0) and (0, 1) busy,
        // the corner (0, 0) has just one more neighbour, (1, 1), and that diagonal is barred, so
        // there is no way out.
        if (c.expected.empty()) {
            EXPECT_EQ(path, nullptr) << c.name;
        } else {
            ASSERT_NE(path, nullptr) << c.name;
            EXPECT_EQ(*path, c.expected) << c.name;
        }
    }
}

TEST(PathFinder, TellsAnEmptyPathFromNoPath) {
    PathFinderServer finder(Board({{3, 3}}));
    const CoordinatePath* here = finder.FindPath({1, 1}, {1, 1});
    ASSERT_NE(here, nullptr);
    EXPECT_TRUE(here->empty());
    // Three ways to get null: a start off the board, a goal at x = 6 just past the last column,
    // and a goal on a busy cell.
    EXPECT_EQ(finder.FindPath({-1, 0}, {1, 1}), nullptr);
    EXPECT_EQ(finder.FindPath({0, 0}, {6, 0}), nullptr);
    EXPECT_EQ(finder.FindPath({0, 0}, {3, 3}), nullptr);
}

TEST(PathFinder, KeepsEveryAnswerIncludingNoPath) {
    PathFinderServer finder(Board({{3, 3}}));
    const CoordinatePath* first = finder.FindPath({0, 0}, {4, 4});
    // Compares the pointers, not the cells: the repeated question must return the stored path
    // itself.
    EXPECT_EQ(finder.FindPath({0, 0}, {4, 4}), first);
    EXPECT_EQ(finder.FindPath({0, 0}, {3, 3}), nullptr);
    EXPECT_EQ(finder.FindPath({0, 0}, {3, 3}), nullptr);
}

TEST(PathFinder, WalksToTheNearestFreeCellAroundADevice) {
    // A device at (2, 2): from (0, 2) the free cell (1, 2) is nearest; the first in neighbour
    // order wins among equals.
    PathFinderServer finder(Board({{2, 2}}));
    const CoordinatePath* path = finder.FindNearestPath(Coord{0, 2}, Coord{2, 2});
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(*path, P({{0, 2}, {1, 2}}));
    // The start already touches the device, so there is nothing to walk. That is an empty path,
    // which callers must tell apart from null.
    const CoordinatePath* besides = finder.FindNearestPath(Coord{1, 2}, Coord{2, 2});
    ASSERT_NE(besides, nullptr);
    EXPECT_TRUE(besides->empty());
    // From (2, 0) the free cells (1, 1), (2, 1) and (3, 1) beside the device are each one step
    // away; the straight one, (2, 1), is expected.
    const CoordinatePath* equal = finder.FindNearestPath(Coord{2, 0}, Coord{2, 2});
    ASSERT_NE(equal, nullptr);
    EXPECT_EQ(*equal, P({{2, 0}, {2, 1}}));
}

TEST(PathFinder, AWalledInDeviceCannotBeReached) {
    // In the corner the device has three neighbours on the board, and all three are busy, so no
    // free cell is left to walk to.
    PathFinderServer finder(Board({{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(finder.FindNearestPath(Coord{4, 4}, Coord{0, 0}), nullptr);
}

TEST(Graph, ListsStraightNeighboursBeforeDiagonalOnes) {
    const Graph graph(Board({}, 3, 3));
    // Node 4 is the centre of the 3 by 3 board: 1, 5, 7 and 3 share a side with it, 2, 8, 6 and 0
    // touch its corners. The exact order matters because it settles ties between equally near
    // cells.
    EXPECT_EQ(graph.GetNode(4).neighboursList, (std::vector<std::int32_t>{1, 5, 7, 3, 2, 8, 6, 0}));
}

}  // namespace
}  // namespace Zestory::Paths
