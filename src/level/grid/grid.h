#pragma once
// The kitchen board: every cell of the level in row-major order, (x, y) at x + y * width.
//
// The cells lie on a fixed lattice of one world unit, so that every peer of a match measures the
// same paths; the level view lays its cell views on the same lattice. The board's sizes come
// from the kitchen form; the eight neighbours of a cell are always visited in one order.

#include <cstdint>
#include <span>
#include <vector>

#include "level/grid/cell.h"

namespace config_game {
class Area;
}  // namespace config_game

namespace Zestory {

// Which half of the kitchen a cell lies in; the middle column of an odd board is the centre.
enum class GridSide : std::int32_t { Left = 0, Center = 1, Right = 2 };

// Board sizes by kitchen form (EnvironmentSize): 1 is 6 x 9, 2 is 7 x 10; 0 has none.
Coord GridSize(std::int32_t kitchenForm);
inline constexpr float CellSize = 1.0f;

// The neighbourhood, in the order every neighbour query and the path finder use. The diagonal
// at index j lies between the straight offsets at j and (j + 1) mod 4.
inline constexpr Coord StraightAccessPoints[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
inline constexpr Coord DiagonalAccessPoints[4] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
inline constexpr Coord AccessPoints[8] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

template <class T>
class GridAbstract {
public:
    int Width() const { return width; }
    int Height() const { return height; }

    T* GetCell(int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
        return &cells[std::size_t(x + y * width)];
    }
    const T* GetCell(int x, int y) const { return const_cast<GridAbstract*>(this)->GetCell(x, y); }
    T* GetCell(Coord c) { return GetCell(c.x, c.y); }
    const T* GetCell(Coord c) const { return GetCell(c.x, c.y); }
    // Replaces the entry of (x, y).
    void AddCell(T cell, int x, int y) { cells[std::size_t(x + y * width)] = std::move(cell); }

    std::span<T> Cells() { return cells; }
    std::span<const T> Cells() const { return cells; }

protected:
    int width = 0;
    int height = 0;
    std::vector<T> cells;
};

class Grid : public GridAbstract<Cell> {
public:
    // `area` is the environment's bot area, or null.
    void Init(int width, int height, const config_game::Area* area);

    static std::vector<std::uint64_t> FindAreaMasks(int x, int y, const config_game::Area* area);
    // The cell itself when it has no device, else its existing neighbours without a device.
    std::vector<Cell*> GetPreferedCell(Cell& cell);
    void ResetPathfinding();
    // The first cell with no device and no cook on it, or null.
    Cell* GetFreeCell();
    // The world position of a cell of the lattice.
    static Vec3 LatticePosition(Coord coord);
};

}  // namespace Zestory
