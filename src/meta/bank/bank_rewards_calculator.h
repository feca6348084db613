#pragma once
// What a chest holds at least, as the rows of its tooltip: its season progress points while a
// season runs, its number of cards, then its cards by rarity in the balance's order.
//
//     if (auto data = BankRewardsCalculator::SetupLootBoxTooltipData(chestType, "tooltip_at_least"))
//         tooltip.Set(*data);

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/game_config/config_chest_types.pb.h"
#include "pdatalegacy/tavo/season.pb.h"
#include "schema/config_namespaces.h"
#include "ui/widgets/tooltips.h"

namespace Zestory::Meta::Bank {

class BankRewardsCalculator {
public:
    using LootBoxTooltipData = LootboxTooltip::LootBoxTooltipData;

    // What a season's tier rewards hold, by kind; chests counted per type, in order of first sight.
    struct SeasonPassRewards {
        std::vector<std::uint32_t> AvatarIds;
        std::vector<std::uint32_t> EmojiIds;
        std::vector<std::pair<SvConfigCommon::ChestType, std::uint32_t>> ChestCounts;
        std::vector<SvConfigCommon::SkinID> SkinIds;
    };
    static SeasonPassRewards SetupRewards(const std::vector<pdatalegacy::SeasonTierReward>& tiers);

    // None for a chest type that the balance does not list.
    static std::optional<LootBoxTooltipData> SetupLootBoxTooltipData(SvConfigCommon::ChestType chestType,
                                                                     const std::string& headerKey);
    // None without a chest, or for a chest whose record says nothing of its contents.
    static std::optional<LootBoxTooltipData> SetupLootBoxTooltipRewards(const SvConfigGame::ChestTypeCfg* chest,
                                                                        const std::string& header);
    static std::optional<LootBoxTooltipData> SetupLootBoxTooltipRewards(const SvConfigGame::ChestTypeCfg* chest,
                                                                        const std::string& header, bool isSeason);
};

}  // namespace Zestory::Meta::Bank
