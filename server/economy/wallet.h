#pragma once
// The player's wallet and goods in the game profile, changed by the balance's own records: prices
// are paid whole or not at all, and a reward adds each kind of entry where the profile keeps it.
//
// Token counts saturate at the largest count the profile can hold instead of wrapping.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/game_config/config_reward.pb.h"
#include "configs/config_container.h"
#include "pdata/tavo/pdata_game_base.pb.h"

namespace Zestory::Server {

namespace TokenIds {
inline constexpr std::string_view Gold = "gold";
inline constexpr std::string_view Gems = "gems";
inline constexpr std::string_view Exp = "exp";
}  // namespace TokenIds

// The count of the first entry of that type; 0 without one.
std::uint32_t TokenCount(const pdata::Tokens& tokens, std::string_view tokenTypeId);
// Adds to the balance, and to the history of what was ever earned.
void AddTokens(pdata::Tokens& tokens, std::string_view tokenTypeId, std::uint64_t count);
// The price's total per token type, in the order first named.
std::vector<std::pair<std::string, std::uint64_t>> PriceTotals(const config_game::Price& price);
bool CanPay(const pdata::Tokens& tokens, const config_game::Price& price);
// Takes the whole price, or nothing when the wallet falls short; tells which.
bool Pay(pdata::Tokens& tokens, const config_game::Price& price);

// Adds every entry of the reward that the profile keeps; each level a kitchen grade gains also
// raises that kitchen's upgrade token by one. A chest is opened at once and its slots' rewards
// are added; skin cards by rarity are drawn into cards of the rarity's skins. Entries of kinds
// that the profile has no place for (season points, adverts) are left out with a warning.
// Returns what was given, for the answer to show: the reward without its chests and with the
// skins drawn, then what each chest's slots gave, in order.
config_game::RewardList ApplyReward(pdata::PDataGameBase& game, const config_game::Reward& reward,
                                    const Configs::ProtobuffConfigContainer& balance);

// The level the player holds of a kitchen grade; 0 without one.
std::uint32_t DeviceGradeLevel(const pdata::PDataGameBase& game, std::uint32_t kitchenId,
                               config_common::DeviceTypeID device, config_common::GradeType gradeType);
std::uint32_t ProductGradeLevel(const pdata::PDataGameBase& game, std::uint32_t kitchenId,
                                config_common::ProductTypeID product, config_common::GradeType gradeType);

// Whether the player holds the simple token of that text id; false for an unknown id.
bool HasSimpleToken(const pdata::PDataGameBase& game, std::string_view tokenTypeId,
                    const Configs::ProtobuffConfigContainer& balance);

}  // namespace Zestory::Server
