#pragma once
// One cell of the kitchen board: where it is in the world, the device on it, the cooks standing
// on it, and the bot zones it belongs to. Whether a cook may walk through it is the path
// finder's business, not the cell's.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "base/lifetime.h"
#include "level/grid/coord.h"

namespace Zestory {

using Vec3 = glm::vec3;

class BaseDevice;

struct Cell {
    // With no zone masks, the cell belongs to every zone.
    explicit Cell(Coord coord, std::optional<std::vector<std::uint64_t>> masks = std::nullopt);

    Coord coord;
    // The world position of the cell's centre, half a unit above the floor.
    Vec3 position{0, 0, 0};
    // Set by the level when it creates its devices.
    Ref<BaseDevice> device;
    // The cooks standing on the cell, by character id; each listed once.
    std::vector<std::uint32_t> characters;
    std::int32_t Steps = -1;
    std::vector<std::uint64_t> AreasMasks;
    std::uint64_t AreasHash = 0;

    bool HasDevice() const { return bool(device); }
    void AddCharacter(std::uint32_t characterId);
    void RemoveCharacter(std::uint32_t characterId);
};

}  // namespace Zestory
