/*
 * Builds the rows of a chest's tooltip in three steps: the chest type is looked up in the balance,
 * the season state is added, and the last overload fills the rows. Each step can be entered on its
 * own when the caller already has the chest or the season state.
 */
#include "meta/bank/bank_rewards_calculator.h"

#include <algorithm>

#include "configs/economy_configs.h"
#include "meta/meta_services.h"
#include "meta/metagame.h"
#include "view/catalogues/visual_catalogues.h"

namespace Zestory::Meta::Bank {

std::optional<BankRewardsCalculator::LootBoxTooltipData> BankRewardsCalculator::SetupLootBoxTooltipData(
    SvConfigCommon::ChestType chestType, const std::string& headerKey) {
    const auto* chests = MetaServices::Config<Configs::ChestConfigEntity>();
    // This handle holds the record while the last overload reads it through a plain pointer.
    const auto chest = chests ? chests->FindChest(chestType) : nullptr;
    if (!chest) return std::nullopt;
    return SetupLootBoxTooltipRewards(chest.get(), MetaServices::Text(headerKey));
}

std::optional<BankRewardsCalculator::LootBoxTooltipData> BankRewardsCalculator::SetupLootBoxTooltipRewards(
    const SvConfigGame::ChestTypeCfg* chest, const std::string& header) {
    // Without a meta game the chest is described as outside a season.
    return SetupLootBoxTooltipRewards(chest, header, Game::meta && Game::meta->SeasonModel().Active());
}

std::optional<BankRewardsCalculator::LootBoxTooltipData> BankRewardsCalculator::SetupLootBoxTooltipRewards(
    const SvConfigGame::ChestTypeCfg* chest, const std::string& header, bool isSeason) {
    if (!chest || !chest->entityinfo().has_chestinfo()) return std::nullopt;
    const auto& info = chest->entityinfo().chestinfo();
    const auto* sprites = MetaServices::RewardVisuals();
    const auto* skins = MetaServices::SkinVisuals();
    const Color white{1, 1, 1, 1};
    LootBoxTooltipData data;
    data.Header = header;
    data.IsSeason = isSeason;
    // The header's place shifts by one along with the extra season row.
    data.HeaderSiblingIndex = isSeason ? 2 : 1;
    // The three lists are read by the same index, so a row must always be added to all of them
    // together.
    const auto addRow = [&data](std::shared_ptr<const Sprite> sprite, std::uint32_t count, const Color& color) {
        data.Sprites.push_back(std::move(sprite));
        data.Counts.push_back(count);
        data.Colors.push_back(color);
    };
    // A chest with two rarities gives four rows during a season and three outside it.
    if (isSeason) addRow(sprites ? sprites->GetSeasonTokenSprite() : nullptr, info.seasonprogressvalue(), white);
    addRow(sprites ? sprites->GetSeasonCardsSummarySprite() : nullptr, info.totalcards(), white);
    for (const auto& card : info.cards()) {
        // A rarity without a look still counts: its row has no picture and stays white.
        const auto* visual = skins ? skins->GetRarityVisual(card.raritytype()) : nullptr;
        addRow(visual ? visual->ProgressBarCardSprite : nullptr, card.count(), visual ? visual->RarityColor : white);
    }
    return data;
}

}  // namespace Zestory::Meta::Bank
