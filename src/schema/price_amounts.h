#pragma once
// The gold and gem amounts of a price: the Count of the first token with that id.

#include <cstdint>

#include "config/game_config/config_reward.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory::Extensions {

// 0 when the price has no "gold" token; a second one is not added.
std::uint32_t Gold(const SvConfigGame::Price& price);
std::uint32_t Gems(const SvConfigGame::Price& price);

}  // namespace Zestory::Extensions
