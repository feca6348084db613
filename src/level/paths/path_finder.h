#pragma once
// Where a cook may walk, and the path it takes.
//
// The occupancy map marks the cells taken by devices; the graph links each free cell to its free
// neighbours, straight ones first, then diagonal ones (a diagonal is refused only when both cells
// beside it are busy). The path finder searches breadth-first, counting a diagonal as one step,
// so every peer of a match finds the same path cell by cell. The map never changes during a
// level, so every (start, target) pair is searched once and its answer kept.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "level/grid/coord.h"

namespace Zestory::Paths {

struct Coordinate {
    std::int32_t X = 0;
    std::int32_t Y = 0;

    friend bool operator==(const Coordinate&, const Coordinate&) = default;
    Coord ToCoord() const { return {X, Y}; }
    // "Coordinate(X 1, Y 2)"
    std::string ToString() const;
};

using CoordinatePath = std::vector<Coordinate>;

// The occupancy map: 0 walkable, 1 busy.
class Area {
public:
    Area(int width, int height);
    int Width() const { return width; }
    int Height() const { return height; }
    void MarkAsBusy(int x, int y);
    // False outside the map.
    bool IsCellEmpty(int x, int y) const;

private:
    int width;
    int height;
    std::vector<std::int32_t> grid;  // row-major
};

struct Node {
    std::vector<std::int32_t> neighboursList;
};

class Graph {
public:
    explicit Graph(const Area& area);
    int Width() const { return width; }
    int Height() const { return height; }
    const Node& GetNode(int index) const { return nodes[std::size_t(index)]; }
    int CoordinatesToIndex(int x, int y) const { return x + y * width; }
    void AddEdge(int a, int b);
    bool IsEdgePresent(int a, int b) const;

private:
    void Prepare(const Area& area);

    int width;
    int height;
    std::vector<Node> nodes;
};

class PathFinderServer {
public:
    explicit PathFinderServer(Area area);
    PathFinderServer(const PathFinderServer&) = delete;

    // The path from `from` to the nearest reachable cell for `to`: `to` itself when it is free,
    // else the shortest to reach of its free neighbours (the first in neighbour order among
    // equals). Empty when already there; null when nothing is reachable. The list is shared and
    // lives as long as the path finder.
    const CoordinatePath* FindNearestPath(Coordinate from, Coordinate to);
    const CoordinatePath* FindNearestPath(Coord from, Coord to) {
        return FindNearestPath(Coordinate{from.x, from.y}, Coordinate{to.x, to.y});
    }
    // Start to target inclusive; empty for the same cell; null outside the map or unreachable.
    const CoordinatePath* FindPath(Coordinate from, Coordinate to);
    // Node indexes from the target back to the start, or null.
    const std::vector<std::int32_t>* BfsPath(int from, int to);

    bool IsCellEmpty(Coordinate c) const { return area.IsCellEmpty(c.X, c.Y); }
    bool IsPositionValid(Coordinate c) const;
    int PositionToIndex(Coordinate c) const { return c.X + c.Y * graph.Width(); }
    Coordinate IndexToPosition(int index) const { return {index % graph.Width(), index / graph.Width()}; }
    std::int32_t PathHash(int from, int to) const { return to + from * nodesCount; }

    const Area& GetArea() const { return area; }

private:
    Area area;
    Graph graph;
    int nodesCount;
    // Null for a pair that has no path.
    std::unordered_map<std::int32_t, std::unique_ptr<CoordinatePath>> cache;
    std::vector<bool> visited;
    std::vector<std::int32_t> parents;
    std::vector<std::int32_t> foundPath;
    std::deque<std::int32_t> queue;
    std::vector<Coordinate> preferedCoordinates;
};

}  // namespace Zestory::Paths
