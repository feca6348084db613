#pragma once
// Amounts read from a reward. A token or booster amount is always the Count of the first entry
// with that id; later entries with the same id are not added. Ids compare as exact text.

#include <cstdint>
#include <string_view>

#include "config/game_config/config_reward.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory {

// The token ids of the two currencies and of the player's experience.
inline constexpr std::string_view GoldTokenId = "gold";
inline constexpr std::string_view GemsTokenId = "gems";
inline constexpr std::string_view ExpTokenId = "exp";

// 0 when no token has the id.
uint32_t GetTokensCount(const SvConfigGame::Reward& reward, std::string_view tokenTypeId);
uint32_t GetPassiveBoostersCount(const SvConfigGame::Reward& reward, uint32_t boosterId);
uint32_t GetActiveBoostersCount(const SvConfigGame::Reward& reward, uint32_t boosterId);

// The same over the tokens of a price; its gold and gems are in schema/price_amounts.h.
uint32_t GetTokensCount(const SvConfigGame::Price& price, std::string_view tokenTypeId);

inline uint32_t GoldAmount(const SvConfigGame::Reward& reward) { return GetTokensCount(reward, GoldTokenId); }
inline uint32_t GemsAmount(const SvConfigGame::Reward& reward) { return GetTokensCount(reward, GemsTokenId); }
inline uint32_t ExpAmount(const SvConfigGame::Reward& reward) { return GetTokensCount(reward, ExpTokenId); }

}  // namespace Zestory
