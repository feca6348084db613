#pragma once
// A cell of the kitchen board by its integer column and row; (0, 0) is the first column of the
// first (front) row. Compared by value; never a key of a hashed container.

#include <cmath>
#include <compare>
#include <cstdint>
#include <string>

namespace config_game {
class Position;
}
namespace events {
class Position;
}

namespace Zestory {

struct Coord {
    int x = 0;
    int y = 0;

    constexpr Coord() = default;
    constexpr Coord(int x, int y) : x(x), y(y) {}
    // From a configuration or match-protocol position.
    static Coord From(const config_game::Position& position);
    static Coord From(const events::Position& position);

    config_game::Position ToPosition() const;
    events::Position ToArenaPosition() const;
    // "Coord(X 2, Y 3)"
    std::string ToString() const;

    // The length of the coordinate seen as a vector.
    float Distance() const { return std::sqrt(float(x * x + y * y)); }
    bool IsZero() const { return x == 0 && y == 0; }
    bool Equals(const config_game::Position& position) const;

    friend constexpr Coord operator+(Coord a, Coord b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Coord operator-(Coord a, Coord b) { return {a.x - b.x, a.y - b.y}; }
    friend bool operator==(const Coord&, const Coord&) = default;
    friend auto operator<=>(const Coord&, const Coord&) = default;
};

inline constexpr Coord CoordZero{0, 0};

}  // namespace Zestory
