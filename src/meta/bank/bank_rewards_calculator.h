#pragma once
// What a chest holds at least, as the rows of its tooltip: its season progress points while a
// season runs, its number of cards, then its cards by rarity in the balance's order.
//
//     if (auto data = BankRewardsCalculator::SetupLootBoxTooltipData(chestType, "tooltip_at_least"))
//         tooltip.Set(*data);

#include <algorithm>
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
    // Inline, as the season pass popup of the interface library adds them up itself.
    static SeasonPassRewards SetupRewards(const std::vector<pdatalegacy::SeasonTierReward>& tiers) {
        SeasonPassRewards rewards;
        for (const auto& tier : tiers) {
            const auto& reward = tier.reward();
            for (const auto& avatar : reward.avatars()) rewards.AvatarIds.push_back(avatar.id());
            for (const auto& emoji : reward.emoji()) rewards.EmojiIds.push_back(emoji.id());
            for (const auto& skin : reward.skins()) rewards.SkinIds.push_back(skin.skinid());
            for (const auto& chest : reward.chests()) {
                auto counted = std::find_if(rewards.ChestCounts.begin(), rewards.ChestCounts.end(),
                                            [&](const auto& entry) { return entry.first == chest.chesttype(); });
                if (counted == rewards.ChestCounts.end())
                    rewards.ChestCounts.emplace_back(chest.chesttype(), chest.count());
                else
                    counted->second += chest.count();
            }
        }
        return rewards;
    }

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
