/*
 * Builds the board and answers simple questions about it, and converts coordinates to and from the
 * two protocol position types. Init fills the cells row by row, taking the zones of each from
 * FindAreaMasks and its place in the world from LatticePosition. Devices, cooks and Steps change
 * later on the finished cells, so what GetPreferedCell and GetFreeCell return holds only until the
 * next such change.
 */
#include "level/grid/grid.h"

#include <algorithm>

#include "base/format.h"
#include "config/game_config/config_bot_areas.pb.h"
#include "config/game_config/config_common_data_structs.pb.h"
#include "messages/arenas/messages.pb.h"

namespace Zestory {

Coord Coord::From(const config_game::Position& position) { return {position.x(), position.y()}; }
Coord Coord::From(const events::Position& position) { return {position.x(), position.y()}; }

config_game::Position Coord::ToPosition() const {
    config_game::Position position;
    position.set_x(x);
    position.set_y(y);
    return position;
}

events::Position Coord::ToArenaPosition() const {
    events::Position position;
    position.set_x(x);
    position.set_y(y);
    return position;
}

std::string Coord::ToString() const { return Format("Coord(X {0}, Y {1})", x, y); }

bool Coord::Equals(const config_game::Position& position) const { return x == position.x() && y == position.y(); }

// An absent list sets all 64 bits, while a list holding the single mask 0 leaves the hash at 0, so
// the two cases are opposites. With a list the hash is the OR of its masks: 2 and 8 give 10.
Cell::Cell(Coord coord, std::optional<std::vector<std::uint64_t>> masks) : coord(coord) {
    if (!masks) {
        AreasMasks = {~std::uint64_t(0)};
        AreasHash = ~std::uint64_t(0);
        return;
    }
    AreasMasks = std::move(*masks);
    for (std::uint64_t mask : AreasMasks) AreasHash |= mask;
}

void Cell::AddCharacter(std::uint32_t characterId) {
    if (std::find(characters.begin(), characters.end(), characterId) == characters.end())
        characters.push_back(characterId);
}

void Cell::RemoveCharacter(std::uint32_t characterId) { std::erase(characters, characterId); }

Coord GridSize(std::int32_t kitchenForm) {
    switch (kitchenForm) {
        case 1: return {6, 9};
        case 2: return {7, 10};
    }
    return {0, 0};
}

Vec3 Grid::LatticePosition(Coord coord) { return {float(coord.x) * CellSize, 0.5f, float(coord.y) * CellSize}; }

// The old cells are destroyed, so Cell pointers taken before a second Init dangle. Negative sizes
// become 0 and give an empty board.
void Grid::Init(int w, int h, const config_game::Area* area) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    cells.clear();
    cells.reserve(std::size_t(width) * std::size_t(height));
    // Rows outside, columns inside: GetCell relies on this order. On a board 6 wide, (2, 3) lands
    // at index 2 + 3 * 6 = 20.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Cell& cell = cells.emplace_back(Coord{x, y}, FindAreaMasks(x, y, area));
            cell.position = LatticePosition(cell.coord);
        }
    }
}

std::vector<std::uint64_t> Grid::FindAreaMasks(int x, int y, const config_game::Area* area) {
    std::vector<std::uint64_t> masks;
    if (area) {
        for (int i = 0; i < area->zones_size(); ++i) {
            for (const config_game::Position& position : area->zones(i).positions()) {
                if (position.x() == x && position.y() == y) {
                    // Zone 0 takes bit 1 (mask 2), zone 1 takes bit 2 (mask 4), and zone 63 wraps
                    // round to bit 0.
                    masks.push_back(std::uint64_t(1) << ((i + 1) % 64));
                    break;
                }
            }
        }
    }
    if (masks.empty()) masks.push_back(0);
    return masks;
}

std::vector<Cell*> Grid::GetPreferedCell(Cell& cell) {
    if (!cell.HasDevice()) return {&cell};
    std::vector<Cell*> result;
    // GetCell gives null off the board, so an edge cell has fewer candidates; the result may be
    // empty.
    for (Coord offset : AccessPoints) {
        Cell* neighbour = GetCell(cell.coord + offset);
        if (neighbour && !neighbour->HasDevice()) result.push_back(neighbour);
    }
    return result;
}

void Grid::ResetPathfinding() {
    for (Cell& cell : cells) cell.Steps = -1;
}

Cell* Grid::GetFreeCell() {
    for (Cell& cell : cells)
        if (!cell.HasDevice() && cell.characters.empty()) return &cell;
    return nullptr;
}

}  // namespace Zestory
