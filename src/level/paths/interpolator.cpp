/*
 * Measures a list of cells in two ways and places a walker on it at a given time. The static
 * functions use fixed step lengths on grid coordinates and yield the walk's duration. Path
 * measures the cells' world positions once, at construction, and Interpolate turns elapsed time
 * into a distance along those lengths. Only the proportions of the world lengths matter, because
 * the end time sets the pace.
 */
#include "level/paths/interpolator.h"

#include <stdexcept>

#include <glm/geometric.hpp>

#include "base/format.h"
#include "base/log.h"
#include "level/grid/cell.h"

namespace Zestory::Paths {

namespace {
const Logger& InterpolatorLog() {
    static const Logger log("Interpolator");
    return log;
}

std::string CellText(const Cell* cell) { return cell ? cell->coord.ToString() : "null"; }
}  // namespace

std::int64_t Interpolator::GetDistance(std::span<Cell* const> cells) {
    std::int64_t distance = 0;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const Coord a = cells[i - 1]->coord, b = cells[i]->coord;
        // Cells that share a row or column are one straight step apart. One straight and one
        // diagonal step give 2414, which at speed 2 lasts 1207 ms.
        distance += (a.x == b.x || a.y == b.y) ? CellSize : DiagonalMoveDistance;
    }
    return distance;
}

std::int64_t Interpolator::GetDuration(std::span<Cell* const> cells, std::int64_t speed) {
    if (speed < 1) {
        InterpolatorLog().WithField("speed", speed).Error("walking speed must be at least 1");
        return 0;
    }
    return GetDistance(cells) / speed;
}

std::string Interpolator::Result::ToString() const {
    return Format("Interpolator.Result(fromCell: {0}, toCell: {1}, currentCell {2}, positionNorm: {3})",
                  CellText(fromCell), CellText(toCell), CellText(currentCell), positionNorm);
}

Interpolator::Path::Path(std::vector<Cell*> path) : cells(std::move(path)) {
    // This check must come before the reserve, whose size() - 1 would wrap on an empty list.
    // Interpolate also relies on there being a last but one cell.
    if (cells.size() < 2) throw std::invalid_argument("cells.Count should be >= 2");
    scaledDistances.reserve(cells.size() - 1);
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const float distance = glm::distance(cells[i - 1]->position, cells[i]->position);
        scaledDistances.push_back(std::int32_t(distance * 1000.0f));
        totalDistance += scaledDistances.back();
    }
}

Interpolator::Result Interpolator::Path::Interpolate(std::int64_t currentTime, std::int64_t startTime,
                                                     std::int64_t endTime) const {
    const Result complete{cells[cells.size() - 2], cells.back(), cells.back(), 1.0f};
    // A walk of no duration is over as soon as it begins.
    if (endTime == startTime) return complete;
    // With steps of 1000 and 1414, half the time gives a = 1207. The first step ends at 1000, so
    // the second is chosen with 207 / 1414, about 0.15, and the current cell is still its first
    // one, as 207 is below 707.
    const auto a = std::int64_t(float(currentTime - startTime) / float(endTime - startTime) * float(totalDistance));
    std::int64_t s = 0;
    for (std::size_t i = 0; i < scaledDistances.size(); ++i) {
        const std::int64_t d = scaledDistances[i];
        if (s + d > a) {
            Cell* from = cells[i];
            Cell* to = cells[i + 1];
            return {from, to, (a - s < d / 2) ? from : to, float(a - s) / float(d)};
        }
        s += d;
    }
    // At or after the end time no step reaches beyond a, so the walker stays on the last cell.
    return complete;
}

}  // namespace Zestory::Paths
