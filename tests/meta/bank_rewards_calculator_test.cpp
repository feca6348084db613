/*
 * Checks the rows of a chest's tooltip: the total number of cards, then one row for each card
 * entry, with the season points in front while a season runs. The fixture loads a small chest
 * balance, and the tests read the counts, colors and sprites, which are parallel lists with one
 * element per row.
 */
#include <gtest/gtest.h>

#include "configs/economy_configs.h"
#include "meta/bank/bank_rewards_calculator.h"
#include "meta_screens.h"

namespace Zestory {
namespace {

using Meta::Bank::BankRewardsCalculator;

// Three kinds of chest: one with card entries, including a repeated rarity and a count of 0, one
// with just a total, and one without any ChestInfo.
constexpr const char* Chests =
    "ChestTypes { ChestType: ChestTypeShop1 ChestVariations: 1 EntityInfo { ChestInfo { TotalCards: 10 "
    "  SeasonProgressValue: 40 Cards { RarityType: Common Count: 3 } Cards { RarityType: Common Count: 0 } "
    "  Cards { RarityType: Epic Count: 1 } } } } "
    "ChestTypes { ChestType: ChestTypeShop2 ChestVariations: 2 EntityInfo { ChestInfo { TotalCards: 4 } } } "
    "ChestTypes { ChestType: ChestTypePvP ChestVariations: 3 EntityInfo { Name: 'no contents' } }";

struct ChestTooltip : Testing::MetaScreens {
    ChestTooltip() { Put(SvConfigCommon::ConfigDataTypeChestTypes, Chests); }
    static std::vector<std::uint32_t> Counts(const BankRewardsCalculator::LootBoxTooltipData& data) {
        return data.Counts;
    }
};

TEST_F(ChestTooltip, AChestListsItsCardsByRarityAfterItsTotal) {
    // Two ways to get no tooltip: this type isn't in the balance at all, and the next one is there
    // but has no contents.
    EXPECT_FALSE(BankRewardsCalculator::SetupLootBoxTooltipData(SvConfigCommon::ChestTypeLobby, "tooltip_at_least"));
    EXPECT_FALSE(BankRewardsCalculator::SetupLootBoxTooltipData(SvConfigCommon::ChestTypePvP, "tooltip_at_least"));

    const auto plain =
        BankRewardsCalculator::SetupLootBoxTooltipData(SvConfigCommon::ChestTypeShop2, "tooltip_at_least");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Header, "At least");
    EXPECT_EQ(Counts(*plain), std::vector<std::uint32_t>{4});
    EXPECT_EQ(plain->HeaderSiblingIndex, 1);
    EXPECT_FALSE(plain->IsSeason);

    const auto data =
        BankRewardsCalculator::SetupLootBoxTooltipData(SvConfigCommon::ChestTypeShop1, "tooltip_at_least");
    ASSERT_TRUE(data);
    EXPECT_EQ(Counts(*data), (std::vector<std::uint32_t>{10, 3, 0, 1}));  // a count of 0 still makes a row
    ASSERT_EQ(data->Colors.size(), 4u);
    EXPECT_EQ(data->Colors[0], (Color{1, 1, 1, 1}));
    EXPECT_EQ(data->Colors[1], data->Colors[2]);  // both Common, in the balance's order
    EXPECT_NE(data->Colors[1], data->Colors[3]);
    EXPECT_NE(data->Sprites[0], nullptr);
}

TEST_F(ChestTooltip, ARunningSeasonPutsTheChestsSeasonPointsFirst) {
    const auto* chests = configs.Container().GetConfig<Configs::ChestConfigEntity>();
    const auto chest = chests->FindChest(SvConfigCommon::ChestTypeShop1);
    // Takes the chest, the finished header text and the season flag directly, so no running season
    // has to be set up.
    const auto data = BankRewardsCalculator::SetupLootBoxTooltipRewards(chest.get(), "At least", true);
    ASSERT_TRUE(data);
    EXPECT_EQ(Counts(*data), (std::vector<std::uint32_t>{40, 10, 3, 0, 1}));
    EXPECT_EQ(data->Colors[0], (Color{1, 1, 1, 1}));
    EXPECT_EQ(data->Colors[1], (Color{1, 1, 1, 1}));
    // One more than without a season, because the season row now stands before the header.
    EXPECT_EQ(data->HeaderSiblingIndex, 2);
    EXPECT_TRUE(data->IsSeason);
    EXPECT_NE(data->Sprites[0], nullptr);
}

}  // namespace
}  // namespace Zestory
