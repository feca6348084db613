/*
 * Builds a walkability graph from an occupancy map and answers path queries on it. The graph is
 * computed once from the area, so cells have to be marked busy before the path finder is
 * constructed. FindNearestPath picks candidate targets and asks FindPath for each; FindPath
 * consults the cache and runs BfsPath on a miss. The searches share scratch buffers held in the
 * object, so one instance serves one query at a time.
 */
#include "level/paths/path_finder.h"

#include <algorithm>

#include "base/format.h"
#include "level/grid/grid.h"

namespace Zestory::Paths {

std::string Coordinate::ToString() const { return Format("Coordinate(X {0}, Y {1})", X, Y); }

// Negative sizes become 0. The grid is sized from the clamped members, not from the parameters of
// the same names.
Area::Area(int width, int height)
    : width(std::max(width, 0)), height(std::max(height, 0)), grid(std::size_t(this->width * this->height), 0) {}

void Area::MarkAsBusy(int x, int y) {
    // IsCellEmpty also checks the bounds, so a position outside the map is ignored instead of
    // written.
    if (IsCellEmpty(x, y)) grid[std::size_t(x + y * width)] = 1;
}

bool Area::IsCellEmpty(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return grid[std::size_t(x + y * width)] == 0;
}

Graph::Graph(const Area& area) : width(area.Width()), height(area.Height()), nodes(std::size_t(width * height)) {
    for (Node& node : nodes) node.neighboursList.reserve(8);
    Prepare(area);
}

void Graph::Prepare(const Area& area) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A busy cell gets no edges, and no edge leads to one, so it can neither be walked
            // onto nor left.
            if (!area.IsCellEmpty(x, y)) continue;
            const int n = CoordinatesToIndex(x, y);
            // The search tries neighbours in the order their edges were added, so the order of
            // these tables decides which of several equally short paths is found.
            for (Coord d : StraightAccessPoints)
                if (area.IsCellEmpty(x + d.x, y + d.y)) AddEdge(n, CoordinatesToIndex(x + d.x, y + d.y));
            // The tables have to stay aligned: diagonal j must lie between straight directions j
            // and j + 1, wrapping from 3 to 0. The check for squeezing past corners depends on it.
            for (int j = 0; j < 4; ++j) {
                const Coord d = DiagonalAccessPoints[j];
                const Coord a = StraightAccessPoints[j];
                const Coord b = StraightAccessPoints[(j + 1) % 4];
                if (!area.IsCellEmpty(x + d.x, y + d.y)) continue;
                if (area.IsCellEmpty(x + a.x, y + a.y) || area.IsCellEmpty(x + b.x, y + b.y))
                    AddEdge(n, CoordinatesToIndex(x + d.x, y + d.y));
            }
        }
    }
}

void Graph::AddEdge(int a, int b) {
    if (!IsEdgePresent(a, b)) nodes[std::size_t(a)].neighboursList.push_back(b);
}

bool Graph::IsEdgePresent(int a, int b) const {
    const auto& list = nodes[std::size_t(a)].neighboursList;
    return std::find(list.begin(), list.end(), b) != list.end();
}

// The graph reads the member area, because the parameter has already been moved from. This needs
// area to be declared before graph, and graph before nodesCount.
PathFinderServer::PathFinderServer(Area area)
    : area(std::move(area)), graph(this->area), nodesCount(graph.Width() * graph.Height()) {
    visited.assign(std::size_t(nodesCount), false);
    parents.assign(std::size_t(nodesCount), -1);
    foundPath.reserve(std::size_t(nodesCount));
    preferedCoordinates.reserve(9);
}

bool PathFinderServer::IsPositionValid(Coordinate c) const {
    return c.X >= 0 && c.X < graph.Width() && c.Y >= 0 && c.Y < graph.Height();
}

// The result points to a shared buffer that the next search overwrites, so it has to be copied
// before searching again.
const std::vector<std::int32_t>* PathFinderServer::BfsPath(int from, int to) {
    std::fill(visited.begin(), visited.end(), false);
    std::fill(parents.begin(), parents.end(), -1);
    foundPath.clear();
    queue.clear();
    if (from == to) {
        foundPath.push_back(from);
        return &foundPath;
    }
    queue.push_back(from);
    while (!queue.empty()) {
        const int head = queue.front();
        queue.pop_front();
        // A cell can be queued by several neighbours before its turn comes; only its first turn
        // expands it.
        if (visited[std::size_t(head)]) continue;
        visited[std::size_t(head)] = true;
        for (int neighbour : graph.GetNode(head).neighboursList) {
            // The first cell to reach a neighbour stays its parent, which keeps the path shortest.
            // The start may receive a parent too, but the walk back stops at the start and never
            // reads it.
            if (parents[std::size_t(neighbour)] == -1) parents[std::size_t(neighbour)] = head;
            if (neighbour == to) {
                foundPath.push_back(to);
                while (foundPath.back() != from) foundPath.push_back(parents[std::size_t(foundPath.back())]);
                return &foundPath;
            }
            queue.push_back(neighbour);
        }
    }
    return nullptr;
}

const CoordinatePath* PathFinderServer::FindPath(Coordinate from, Coordinate to) {
    if (!IsPositionValid(from) || !IsPositionValid(to)) return nullptr;
    const int fromIndex = PositionToIndex(from);
    const int toIndex = PositionToIndex(to);
    const std::int32_t key = PathHash(fromIndex, toIndex);
    if (const auto cached = cache.find(key); cached != cache.end()) return cached->second.get();
    const std::vector<std::int32_t>* nodes = BfsPath(fromIndex, toIndex);
    if (!nodes) {
        // A failed search is stored as null, so an unreachable pair isn't searched again.
        cache.emplace(key, nullptr);
        return nullptr;
    }
    auto path = std::make_unique<CoordinatePath>();
    // For the same cell the search returns a single node, and the path is left empty. That keeps
    // "already there" distinct from null.
    if (nodes->size() >= 2) {
        path->reserve(nodes->size());
        for (auto it = nodes->rbegin(); it != nodes->rend(); ++it) path->push_back(IndexToPosition(*it));
    }
    // The cache owns each path through a pointer, so lists handed out earlier stay valid when the
    // map grows.
    return cache.emplace(key, std::move(path)).first->second.get();
}

const CoordinatePath* PathFinderServer::FindNearestPath(Coordinate from, Coordinate to) {
    preferedCoordinates.clear();
    if (IsCellEmpty(to)) {
        preferedCoordinates.push_back(to);
    } else {
        for (Coord d : AccessPoints) {
            const Coordinate candidate{to.X + d.x, to.Y + d.y};
            if (IsCellEmpty(candidate)) preferedCoordinates.push_back(candidate);
        }
    }
    const CoordinatePath* kept = nullptr;
    for (const Coordinate& candidate : preferedCoordinates) {
        const CoordinatePath* path = FindPath(from, candidate);
        if (!path) continue;
        // The strict comparison keeps the earliest of equal candidates. A cook already standing on
        // a candidate gets an empty path, whose size 0 beats any real walk.
        if (!kept || path->size() < kept->size()) kept = path;
    }
    return kept;
}

}  // namespace Zestory::Paths
