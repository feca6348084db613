/*
 * Feeds small protobuf text messages to four bot config entities and checks what their lookups
 * answer. EntityFrom builds an entity already holding its message, and the queries then run
 * against it; two of the tests also call UpdateConfig afterwards to see what a second message
 * keeps or clears. The texts repeat ids on purpose, because the entities differ in how they treat
 * duplicates: the first usable entry, the first entry or a merge of entries. Where a lookup or
 * update is expected to log an error, an ExpectLogError is declared just before it.
 */
#include <gtest/gtest.h>

#include <set>

#include "config_text.h"
#include "configs/bot_configs.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using namespace Configs;
using Testing::EntityFrom;
using Testing::ExpectLogError;

TEST(BotLevelsConfig, TheFirstUsableEntryOfALevelNamesItsBotAndComplexity) {
    const auto levels = EntityFrom<BotLevelsConfigEntity>(R"(
        LevelData { LevelID: 1 Matchmake { } }
        LevelData { LevelID: 2 Matchmake { Config { BotOnlySwitchable { } } } }
        LevelData { LevelID: 3 Matchmake { Config { BotOnlySwitchable { } } } }
        LevelData { LevelID: 3 Matchmake { Config { Common { DefaultBotComplexity { ComplexityID: 4 BotsVariety: 7 } } } } }
        LevelData { LevelID: 4 Matchmake { Config { BotOnly { BotComplexity { ComplexityID: 5 BotsVariety: [8, 9] } } } } }
        LevelData { LevelID: 5 Matchmake { Config { BotOnly { BotComplexity { ComplexityID: 6 } } } } }
    )");
    Random random(7);
    // No spec: the fallback, without a word.
    EXPECT_EQ(levels->GetComplexityId(1), 1u);
    EXPECT_EQ(levels->GetBotIdVariant(1, random), 1u);
    // A later entry of the same level answers for a switchable one.
    EXPECT_EQ(levels->GetComplexityId(3), 4u);
    EXPECT_EQ(levels->GetBotIdVariant(3, random), 7u);
    std::set<uint32_t> drawn;
    // Exact equality with {8, 9} checks two things: both listed bots turn up, and no bot outside
    // the list does. Fifty draws make it very unlikely that an even choice between two misses one.
    for (int i = 0; i < 50; ++i) drawn.insert(levels->GetBotIdVariant(4, random));
    EXPECT_EQ(drawn, (std::set<uint32_t>{8, 9}));
    // An empty variety gives bot 1.
    EXPECT_EQ(levels->GetComplexityId(5), 6u);
    EXPECT_EQ(levels->GetBotIdVariant(5, random), 1u);

    // The type follows which spec the entry holds: BotOnlySwitchable gives 3 and BotOnly gives 1.
    // Level 99 has no entry and gives 0 rather than an error.
    EXPECT_EQ(levels->GetMatchmakeType(2), 3);
    EXPECT_EQ(levels->GetMatchmakeType(4), 1);
    EXPECT_EQ(levels->GetMatchmakeType(99), 0);

    // Level 2 has a spec that carries no complexity, and level 99 has no entry. Both still answer
    // 1, as level 1 did, but here each call logs, hence a count of 2.
    ExpectLogError missing("no complexity data for level");
    EXPECT_EQ(levels->GetComplexityId(2), 1u);
    EXPECT_EQ(levels->GetBotIdVariant(99, random), 1u);
    EXPECT_EQ(missing.Count(), 2);
}

TEST(BotGradesConfig, GradesAreReadPerBotAxisAndProduct) {
    // Bot 2 is spread over three entries, so each lookup shows whether it stops at an entry or
    // goes on to the next. Meat has quality 2 in the second entry and 5 in the third to tell the
    // two apart.
    const auto grades = EntityFrom<BotGradesConfigEntity>(R"(
        BotGrades { BotID: 2 Devices { DeviceTypeID: Cooker GradeType: GradeTypeAmount GradeLevel: 1 } }
        BotGrades { BotID: 2 Devices { DeviceTypeID: Cooker GradeType: GradeTypeQuality GradeLevel: 3 }
                    Products { ProductTypeID: Meat GradeType: GradeTypeQuality GradeLevel: 2 }
                    Products { ProductTypeID: Bread GradeType: GradeTypeAmount GradeLevel: 4 }
                    Products { ProductTypeID: Salad GradeType: GradeTypeQuality GradeLevel: 0 } }
        BotGrades { BotID: 2 Products { ProductTypeID: Meat GradeType: GradeTypeQuality GradeLevel: 5 }
                             Products { ProductTypeID: Cheese GradeType: GradeTypeQuality GradeLevel: 1 } }
    )");
    // The amount grade sits in the first entry and the quality grade in the second, so the device
    // lookup must pass over an entry that lists the device under the other grade type.
    EXPECT_EQ(grades->GetBotDeviceGradeQuality(2, SvConfigCommon::Cooker), 3u);
    EXPECT_EQ(grades->GetBotDeviceGradeAmount(2, SvConfigCommon::Cooker), 1u);
    EXPECT_EQ(grades->GetBotDeviceGradeQuality(3, SvConfigCommon::Cooker), 0u);

    // The map starts with values so that the result shows what filling leaves alone. Salad keeps 9
    // because its configured quality is 0, and Bread keeps 8 because its grade is an amount. Meat
    // is added and ends at 5, from the last entry.
    std::map<SvConfigCommon::ProductTypeID, uint32_t> products{{SvConfigCommon::Salad, 9}, {SvConfigCommon::Bread, 8}};
    grades->FillBotProductsGrade(2, products);
    EXPECT_EQ(products, (std::map<SvConfigCommon::ProductTypeID, uint32_t>{{SvConfigCommon::Bread, 8},
                                                                           {SvConfigCommon::Meat, 5},
                                                                           {SvConfigCommon::Salad, 9},
                                                                           {SvConfigCommon::Cheese, 1}}));
    // Only the bot's first entry with products is searched.
    EXPECT_EQ(grades->GetBotProductGrade(2, SvConfigCommon::Meat), 2u);
    // Cheese is listed only in the third entry, so this lookup gives 0 although
    // FillBotProductsGrade reported 1 for it.
    EXPECT_EQ(grades->GetBotProductGrade(2, SvConfigCommon::Cheese), 0u);
    EXPECT_EQ(grades->GetBotProductGrade(3, SvConfigCommon::Meat), 0u) << "a bot with no grades";
}

TEST(BotRestrictionsConfig, BlockedMixesWorkBothWaysAndOutliveLaterMessages) {
    const auto restrictions = EntityFrom<BotRestrictionsConfigEntity>(R"(
        MixRestrictions { MixGraphID: 1 MixVertices { MixVertexID: 9 BlockedTransitions: 5 } }
        DeviceProcessRestrictions { DeviceTypeID: Cooker InputProductLinkID: 3 }
    )");
    EXPECT_TRUE(restrictions->IsMixBlocked(5, 9, 1));
    // The text only lists 5 under vertex 9, yet the pair is blocked in either order. The block
    // belongs to graph 1, so the same pair stays free in graph 2.
    EXPECT_TRUE(restrictions->IsMixBlocked(9, 5, 1));
    EXPECT_FALSE(restrictions->IsMixBlocked(5, 9, 2));
    EXPECT_FALSE(restrictions->IsMixBlocked(5, 6, 1));
    EXPECT_TRUE(restrictions->IsProcessBlocked(SvConfigCommon::Cooker, 3));
    EXPECT_FALSE(restrictions->IsProcessBlocked(SvConfigCommon::Cooker, 4));

    // This message names only graph 2 and has no process restrictions, which separates the data
    // that accumulates from the data that is replaced.
    restrictions->UpdateConfig(Testing::MessageFor(*restrictions, R"(
        MixRestrictions { MixGraphID: 2 MixVertices { MixVertexID: 1 BlockedTransitions: 2 } }
    )"));
    EXPECT_TRUE(restrictions->IsMixBlocked(5, 9, 1));
    EXPECT_TRUE(restrictions->IsMixBlocked(2, 1, 2));
    // Mix blocks from the first message survive the second, but process restrictions do not: input
    // 3 was blocked before and is free now.
    EXPECT_FALSE(restrictions->IsProcessBlocked(SvConfigCommon::Cooker, 3));
}

TEST(BotAreasConfig, AreasAreFoundByIdAndTheFirstOfAnIdWins) {
    const auto areas = EntityFrom<BotAreasConfigEntity>(R"(
        Areas { AreaID: 3 Zones { } Zones { } }
        Areas { AreaID: 3 Zones { } Zones { } Zones { } }
    )");
    // The zone count identifies the entry: 2 means the first one with id 3, while 3 would mean the
    // second.
    EXPECT_EQ(areas->GetArea(3)->zones_size(), 2);
    EXPECT_EQ(areas->GetArea(4), nullptr);

    ExpectLogError wrong("Message is not ConfigBotArea!");
    // A message of another type empties the entity instead of leaving the old areas in place, so
    // area 3 is no longer found.
    areas->UpdateConfig(std::make_shared<SvConfigGame::ArenasSettings>());
    EXPECT_EQ(areas->GetArea(3), nullptr);
}

}  // namespace
}  // namespace Zestory
