#pragma once
// The kind of level session in progress. A plain constant shared by the locator, which holds the
// current one, and the rules of a level, which get theirs in their context.

#include <cstdint>

namespace Zestory {

enum class GameMode : std::int32_t {
    None = 0,
    Offline = 1,  // a level against a client-side bot, or a tutorial level
    Helper = 2,   // never set by this client; only compared
    Master = 3,   // a network match
};

}  // namespace Zestory
