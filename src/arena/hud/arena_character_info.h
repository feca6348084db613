#pragma once
// What the HUD states are told of one cook of the level, and how a player's name is shown.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zestory {

namespace Boosters {
class ActiveBooster;
class AbstractPassiveBooster;
}  // namespace Boosters

struct ArenaCharacterInfo {
    std::uint32_t CharacterId = 0;
    std::string Name;    // already cleaned
    std::string Avatar;  // a built-in avatar key or a picture address
    bool IsPlayer = false;
    bool IsRightSide = false;
    std::vector<const Boosters::ActiveBooster*> ActiveBoosters;
    std::vector<const Boosters::AbstractPassiveBooster*> PassiveBoosters;
};

}  // namespace Zestory
