#pragma once
// A cell of the kitchen board by its integer column and row; (0, 0) is the front-left cell.

#include <compare>
#include <cstdint>

namespace Zestory {

struct Coord {
    int x = 0;
    int y = 0;

    friend bool operator==(const Coord&, const Coord&) = default;
    friend auto operator<=>(const Coord&, const Coord&) = default;
};

}  // namespace Zestory
