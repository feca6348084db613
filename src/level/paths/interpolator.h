#pragma once
// Turns a path of cells into a walk: its length, its duration at a speed, and where on it a cook
// is at a given time. A straight step is 1000 units long and a diagonal one 1414.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Zestory {
struct Cell;
}

namespace Zestory::Paths {

class Interpolator {
public:
    static constexpr std::int64_t CellSize = 1000;
    static constexpr std::int64_t DiagonalMoveDistance = 1414;

    // The sum of the steps between consecutive cells.
    static std::int64_t GetDistance(std::span<Cell* const> cells);
    // Whole ms at `speed` units per ms. A speed below 1 is an error in the balance: duration 0.
    static std::int64_t GetDuration(std::span<Cell* const> cells, std::int64_t speed);

    struct Result {
        Cell* fromCell = nullptr;
        Cell* toCell = nullptr;
        // The cook counts as standing on the next cell from the half of each step on.
        Cell* currentCell = nullptr;
        float positionNorm = 0;
        std::string ToString() const;
    };

    class Path {
    public:
        // At least two cells; fewer throw std::invalid_argument("cells.Count should be >= 2").
        explicit Path(std::vector<Cell*> cells);
        Result Interpolate(std::int64_t currentTime, std::int64_t startTime, std::int64_t endTime) const;
        Cell* Last() const { return cells.back(); }
        const std::vector<Cell*>& Cells() const { return cells; }
        std::int32_t TotalDistance() const { return totalDistance; }

    private:
        std::vector<Cell*> cells;
        // Per step, the world distance between the two cells times 1000, truncated.
        std::vector<std::int32_t> scaledDistances;
        std::int32_t totalDistance = 0;
    };
};

}  // namespace Zestory::Paths
