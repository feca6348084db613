/*
 * Checks the kitchen upgrade model and the buying that starts from it, against a fake back end
 * that records requests and answers when told to. The kitchen controller joins the balance
 * (grades, restrictions, costs, shop items) with the player's own grades into a KitchenData, whose
 * cards carry the next grade, its price and its reward. The KitchenModel tests mostly read that
 * data. The KitchenUpgrades tests hand cards back to the controller and look at the purchases and
 * exchanges that follow, or at the badge and the selected kitchen. The model follows the profile,
 * so a test that needs an earlier card keeps a copy of it.
 */
#include <gtest/gtest.h>

#include "earn_details.h"
#include "meta/badges/notification_badges.h"
#include "meta_world.h"
#include "pdatalegacy/tavo/season.pb.h"
#include "support/log_guard.h"
#include "telemetry/reported_events.h"

namespace Zestory {
namespace {

using Meta::Kitchen::KitchenData;
using Meta::Kitchen::KitchenRequirementDeviceData;
using Testing::MetaWorld;

// A shop item that grants exactly one grade.
std::string Lot(const std::string& id, const std::string& grade, int gold, int weight) {
    // Protobuf text, so several items can be joined with + into one shop config. The weight is
    // what a card's SortOrder is later compared with.
    return "InternalLotTypes { LotTypeID: '" + id + "' ShowWeight: " + std::to_string(weight) +
           " Price { Tokens { TokenTypeID: 'gold' Count: " + std::to_string(gold) + " } } Reward { " + grade + " } }";
}
// The same text serves as the reward of a shop item and as the body of a purchase answer, so a
// test can grant exactly what the item promised.
std::string DeviceGrade(const std::string& device, const std::string& type, int level) {
    return "KitchenDeviceGrades { KitchenID: 1 DeviceTypeID: " + device + " GradeType: " + type +
           " GradeLevel: " + std::to_string(level) + " }";
}

// Kitchen 1: a stove with three quality steps and two extra copies, a box of patties with three
// quality steps, a table with one extra copy only, a slicing board with no grades, and patties
// with two quality steps.
struct KitchenWorld : MetaWorld {
    // Fills the configs and files but does not call Start, so a test can replace a config or add a
    // file before the model is built.
    KitchenWorld() {
        Put(SvConfigCommon::ConfigDataTypeKitchens, R"(
            Kitchens { ID: 1 Visual { LocNameKey: 'kitchen_burger' } UpgradeTokenTypeID: 'burger_up'
              MaxUpgradeReward { ID: 77 Tokens { TokenTypeID: 'gems' Count: 5 } }
              Grades {
                Devices { DeviceTypeID: CookerNoWare
                  Grades { GradeType: GradeTypeQuality GradeLevel: 1 Params { Timer: 4000 } Priority: 3 }
                  Grades { GradeType: GradeTypeQuality GradeLevel: 2 Params { Timer: 3000 } Priority: 5 }
                  Grades { GradeType: GradeTypeQuality GradeLevel: 3 Params { Timer: 2000 } Priority: 6 }
                  Grades { GradeType: GradeTypeAmount GradeLevel: 1 Priority: 4 }
                  Grades { GradeType: GradeTypeAmount GradeLevel: 2 Priority: 7 } }
                Devices { DeviceTypeID: Grill
                  Grades { GradeType: GradeTypeQuality GradeLevel: 1 Params { ProductCostAddition: 3 } Priority: 1
                           Visual { IsOptional: true } }
                  Grades { GradeType: GradeTypeQuality GradeLevel: 2 Params { ProductCostAddition: 5 } Priority: 8 }
                  Grades { GradeType: GradeTypeQuality GradeLevel: 3 Params { ProductCostAddition: 7 } Priority: 9 } }
                Devices { DeviceTypeID: EmptyTable Grades { GradeType: GradeTypeAmount GradeLevel: 1 Priority: 2 } }
                Devices { DeviceTypeID: SlicingTable }
                Products { ProductTypeID: Meat
                  Grades { GradeType: GradeTypeQuality GradeLevel: 1 Params { Cost: 12 } Priority: 3 }
                  Grades { GradeType: GradeTypeQuality GradeLevel: 2 Params { Cost: 15 } Priority: 6 } } } })");
        // The cards take their price, reward and place from these items, one for each grade step.
        // The weights are all different, so an expected place points to a single item: 8 is
        // grill_q3, 4 is table_a1 and 11 is meat_q2.
        Put(SvConfigCommon::ConfigDataTypeShop,
            Lot("cooker_q1", DeviceGrade("CookerNoWare", "GradeTypeQuality", 1), 100, 1) +
                Lot("cooker_q2", DeviceGrade("CookerNoWare", "GradeTypeQuality", 2), 1000, 5) +
                Lot("cooker_q3", DeviceGrade("CookerNoWare", "GradeTypeQuality", 3), 1500, 9) +
                Lot("cooker_a1", DeviceGrade("CookerNoWare", "GradeTypeAmount", 1), 300, 2) +
                Lot("cooker_a2", DeviceGrade("CookerNoWare", "GradeTypeAmount", 2), 600, 6) +
                Lot("grill_q1", DeviceGrade("Grill", "GradeTypeQuality", 1), 200, 3) +
                Lot("grill_q2", DeviceGrade("Grill", "GradeTypeQuality", 2), 400, 7) +
                Lot("grill_q3", DeviceGrade("Grill", "GradeTypeQuality", 3), 800, 8) +
                Lot("table_a1", DeviceGrade("EmptyTable", "GradeTypeAmount", 1), 50, 4) +
                Lot("meat_q1",
                    "KitchenProductGrades { KitchenID: 1 ProductTypeID: Meat GradeType: GradeTypeQuality "
                    "GradeLevel: 1 }",
                    150, 10) +
                Lot("meat_q2",
                    "KitchenProductGrades { KitchenID: 1 ProductTypeID: Meat GradeType: GradeTypeQuality "
                    "GradeLevel: 2 }",
                    250, 11));
        // The restriction sits on the stove's second quality step, so a stove still at grade 0 has
        // nothing to meet.
        Put(SvConfigCommon::ConfigDataTypeKitchensGradesRestrictions, R"(
            Devices { KitchenID: 1 DeviceTypeID: CookerNoWare GradeType: GradeTypeQuality GradeLevel: 2
                      Requirements { Devices { DeviceTypeID: Grill MinimalAmount: 2 MinimalGrade: 1 } } })");
        Put(SvConfigCommon::ConfigDataTypeKitchensProductsCosts,
            "Costs { KitchenID: 1 Products { ProductTypeID: Meat Cost: 10 } }");
        // AddedProduct ties the box to the patties; through it the box's card finds the product
        // whose base cost it shows.
        Put(SvConfigCommon::ConfigDataTypeDevices, R"(
            devices { ID: 1 DeviceTypeID: CookerNoWare DeviceRoleID: Heater
              ProcessesAggregator { Processes { Timer: 5000 TimerOver: 9000 ProductCostAddition: 1 }
                                    Processes { ProductCostAddition: 2 } } }
            devices { ID: 2 DeviceTypeID: Grill DeviceRoleID: Box
              ProcessesAggregator { Processes { AddedProduct { ProductID: Meat } } } })");
        Put(SvConfigCommon::ConfigDataTypeExchangeRates,
            "ExchangeRates { ExchangeType: ExchangeTypeGemToGold Value: 100 }");
        // The slicing board has no entry here and needs none: it has no grades, so no card is made
        // for it.
        files.Write("Restaurant/Configs/KitchenConfig.yaml", R"(asset: KitchenConfig
Kitchens:
  - KitchenId: 1
    Devices:
      - {DeviceTypeId: CookerNoWare, NameLocKey: device_CookerNoWare}
      - {DeviceTypeId: Grill, NameLocKey: device_Grill}
      - {DeviceTypeId: EmptyTable, NameLocKey: device_EmptyTable}
    Products:
      - {ProductTypeId: Meat, NameLocKey: product_Meat}
)");
    }
    // The kitchen text goes inside an outer Kitchens block, which is why callers write a Kitchens
    // { ID: 1 ... } entry of their own. An empty text is a player with no grades at all, and both
    // tokens are listed even at 0.
    static std::string Player(const std::string& kitchen, int gold = 0, int gems = 0) {
        return "Tokens { ActualTokens { TokenTypeID: 'gold' Count: " + std::to_string(gold) +
               " } ActualTokens { TokenTypeID: 'gems' Count: " + std::to_string(gems) + " } } Kitchens { " + kitchen +
               " }";
    }
    Meta::Kitchen::KitchenController& Kitchen() { return meta.GetKitchenController(); }
    // Needs Start to have run with kitchen 1 in the balance, as the lookup is dereferenced
    // directly. It returns a reference to the controller's data, so take a copy of whatever must
    // outlast a change of the profile or the shop.
    const KitchenData& Data() { return *Kitchen().GetKitchenData(1); }
};

// The reward under test is the 5 gems of MaxUpgradeReward, which has to come out as one token line
// with its count and icon.
TEST(KitchenModel, TheFullUpgradesRewardReadsAsTheRewardVisualsLines) {
    KitchenWorld world;
    // The catalogue refers to the atlas and the token visuals by name, so these files are all
    // written before Start.
    world.files.Write("Restaurant/Configs/RewardSpritesCatalogue.yaml",
                      "asset: RewardSpritesCatalogue\natlas: Atlas\ntokens: Tokens\n");
    world.files.Write("Atlas.yaml", "asset: SpriteAtlas\nsprites: []\n");
    world.files.Write("Tokens.yaml",
                      "asset: RewardSpritesConfig\ntokenVisuals:\n"
                      "  - {TokenTypeID: gems, Sprite: Gem, IconSmall: Gem, IconBig: Gem, HeaderIcon: Gem}\n"
                      // The lobby's road shows its gold boxes through the same visuals.
                      "  - {TokenTypeID: gold, Sprite: Gem, IconSmall: Gem, IconBig: Gem, HeaderIcon: Gem}\n");
    world.files.Write("Gem.emoji", "\U0001F48E");
    world.Start(KitchenWorld::Player(""));
    const auto& rewards = world.Data().Rewards;
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].Type, RewardVisualType::Token);
    EXPECT_EQ(rewards[0].DefaultData.Count, 5u);
    EXPECT_NE(rewards[0].DefaultData.IconBig, nullptr);
}

TEST(KitchenModel, ListsEachGradeKindWithItsNextStepAndBaseValues) {
    KitchenWorld world;
    // The box is at its top quality, one extra stove is owned, and the rest is untouched. One
    // model thus holds a finished card, one half way and several at the start.
    world.Start(KitchenWorld::Player(
        "Kitchens { ID: 1 Devices { TypeID: Grill Grades { GradeType: GradeTypeQuality GradeLevel: 3 } } "
        "Devices { TypeID: CookerNoWare Grades { GradeType: GradeTypeAmount GradeLevel: 1 } } }"));
    const KitchenData& data = world.Data();
    ASSERT_EQ(data.UpgradeDevices.size(), 2u);     // the stove and the box; neither table has quality grades
    ASSERT_EQ(data.AdditionalDevices.size(), 2u);  // the stove's copies and the table, not the board
    EXPECT_EQ(data.AdditionalDevices[1].DeviceTypeId, SvConfigCommon::EmptyTable);
    ASSERT_EQ(data.Products.size(), 1u);

    const auto& stove = data.UpgradeDevices[0];
    EXPECT_EQ(stove.CurrentGrade, 0u);
    // Made up from the device's own values: its last process's, where a process without a timer
    // keeps the timers of the one before.
    ASSERT_TRUE(stove.Grade);
    EXPECT_EQ(stove.Grade->gradelevel(), 0u);
    // 5000 and 9000 are the first process's timers, since the second has none. The cost addition
    // of 2 is the second process's own: the first one's 1 is replaced, not added to.
    EXPECT_EQ(stove.Grade->params().timer(), 5000u);
    EXPECT_EQ(stove.Grade->params().timerover(), 9000u);
    EXPECT_EQ(stove.Grade->params().productcostaddition(), 2u);
    ASSERT_TRUE(stove.NextGrade && stove.Price);
    EXPECT_EQ(stove.NextGrade->gradelevel(), 1u);
    EXPECT_EQ(stove.Price->tokens(0).count(), 100u);
    EXPECT_EQ(stove.SortOrder, 1u);
    // None of the stove's processes adds a product, so there is no product cost for its card to
    // start from.
    EXPECT_EQ(stove.BaseProductCost, 0u);

    // One extra stove is owned: the next copy is the second, at its own price; the table has none.
    const auto& copies = data.AdditionalDevices[0];
    EXPECT_EQ(copies.AdditionalCount, 1u);
    // The maximum is the number of extra copies in the balance, two amount grades, and does not
    // count the stove that the kitchen starts with.
    EXPECT_EQ(copies.MaxAdditionalCount, 2u);
    ASSERT_TRUE(copies.Price);
    EXPECT_EQ(copies.Price->tokens(0).count(), 600u);
    EXPECT_EQ(data.AdditionalDevices[1].AdditionalCount, 0u);
    EXPECT_EQ(data.AdditionalDevices[1].Grade, 0u) << "a table not owned is pictured at its base quality";
    ASSERT_TRUE(data.AdditionalDevices[1].Price);
    EXPECT_EQ(data.AdditionalDevices[1].Price->tokens(0).count(), 50u);

    const auto& box = data.UpgradeDevices[1];
    EXPECT_EQ(box.BaseProductCost, 10u);  // the kitchen's cost of the patty it hands out
    EXPECT_TRUE(box.IsMaxUpgrade());
    // A card at the top has neither a next grade nor a price, so code that draws or buys from one
    // must test them before reading.
    EXPECT_FALSE(box.NextGrade);
    EXPECT_FALSE(box.Price);
    EXPECT_EQ(box.SortOrder, 8u);  // the top grade's shop item

    EXPECT_EQ(data.Products[0].BaseCost, 10u);
    // With nothing bought yet, the product's grade is made up from the kitchen's cost list, just
    // as the stove's is made up from its device.
    EXPECT_EQ(data.Products[0].Grade->params().cost(), 10u);

    // Each next step carries what its shop item gives, for its card to show.
    ASSERT_TRUE(stove.Reward);
    ASSERT_EQ(stove.Reward->kitchendevicegrades_size(), 1);
    EXPECT_EQ(stove.Reward->kitchendevicegrades(0).devicetypeid(), SvConfigCommon::CookerNoWare);
    EXPECT_EQ(stove.Reward->kitchendevicegrades(0).gradelevel(), 1u);
    ASSERT_TRUE(copies.Reward);
    ASSERT_EQ(copies.Reward->kitchendevicegrades_size(), 1);
    EXPECT_EQ(copies.Reward->kitchendevicegrades(0).gradetype(), SvConfigCommon::GradeTypeAmount);
    EXPECT_EQ(copies.Reward->kitchendevicegrades(0).gradelevel(), 2u);
    ASSERT_TRUE(data.Products[0].Reward);
    ASSERT_EQ(data.Products[0].Reward->kitchenproductgrades_size(), 1);
    EXPECT_EQ(data.Products[0].Reward->kitchenproductgrades(0).gradelevel(), 1u);
    EXPECT_FALSE(box.Reward) << "the top grade has no next step";
    // Progress counts the steps of all cards: 3 for the stove, 3 for the box, 2 extra stoves, 1
    // table and 2 for the patties, 11 in all.
    EXPECT_EQ(data.GetMaxProgress(), 3u + 3u + 2u + 1u + 2u);

    // Every card finds its icon and name in the kitchen's visuals.
    const auto name = [](const auto* visual) { return visual ? visual->NameLocKey : std::string("none"); };
    // The helper turns a missing visual into "none", so a failed lookup shows up as a wrong name
    // and not as a null dereference.
    EXPECT_EQ(name(stove.Visual), "device_CookerNoWare");
    EXPECT_EQ(name(box.Visual), "device_Grill");
    EXPECT_EQ(name(data.AdditionalDevices[1].Visual), "device_EmptyTable");
    EXPECT_EQ(name(data.Products[0].Visual), "product_Meat");
}

// A card of extra copies pictures the device at the quality the player has raised it to.
TEST(KitchenModel, ACardOfExtraCopiesPicturesTheDeviceAtItsQuality) {
    // Both passes own the same single extra copy, so a pictured grade that changes from 0 to 2 can
    // come from the quality alone.
    for (const int quality : {0, 2}) {
        KitchenWorld world;
        world.Start(KitchenWorld::Player(
            "Kitchens { ID: 1 Devices { TypeID: CookerNoWare Grades { GradeType: "
            "GradeTypeQuality GradeLevel: " +
            std::to_string(quality) + " } Grades { GradeType: GradeTypeAmount GradeLevel: 1 } } }"));
        const auto& copies = world.Data().AdditionalDevices;
        ASSERT_FALSE(copies.empty());
        EXPECT_EQ(copies[0].DeviceTypeId, SvConfigCommon::CookerNoWare);
        EXPECT_EQ(copies[0].Grade, std::uint32_t(quality));
        EXPECT_EQ(copies[0].AdditionalCount, 1u);
    }
}

// A requirement may ask for an amount and a grade together; a part that is already met is reported
// as 0, so the player is told just what is missing.
TEST(KitchenModel, ReportsTheFirstUnmetRequirementWithOnlyWhatFallsShort) {
    KitchenWorld world;
    world.Start(KitchenWorld::Player(R"(Kitchens { ID: 1
        Devices { TypeID: CookerNoWare Grades { GradeType: GradeTypeQuality GradeLevel: 1 } }
        Devices { TypeID: Grill Grades { GradeType: GradeTypeQuality GradeLevel: 3 }
                               Grades { GradeType: GradeTypeAmount GradeLevel: 1 } } })"));
    const auto& stove = world.Data().UpgradeDevices[0];
    // The stove is at quality 1, which makes level 2, the restricted one, its next step.
    EXPECT_FALSE(stove.UpgradeRequirements.IsAllRequirementsMet());
    const auto requirement = stove.UpgradeRequirements.GetRequirementData();
    ASSERT_TRUE(requirement);
    const auto* device = std::get_if<KitchenRequirementDeviceData>(&*requirement);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->DeviceTypeId, SvConfigCommon::Grill);
    EXPECT_EQ(device->MinimalAmount, 2u);
    // The box's quality 3 covers the required 1, so the grade is cleared. One amount grade counts
    // as an amount of 1, which is short of 2, so the amount stays.
    EXPECT_EQ(device->MinimalGrade, 0u);
    ASSERT_NE(stove.UpgradeRequirements.GetDeviceVisual(SvConfigCommon::Grill), nullptr);
}

// Devices are asked first, then products: with the box placed, the patty's grade is what is missing.
TEST(KitchenModel, AProductRequirementIsReportedOnceTheDevicesAreMet) {
    const std::string stoveAt1 =
        "Devices { TypeID: CookerNoWare Grades { GradeType: GradeTypeQuality GradeLevel: 1 } }";
    const std::string grillAt1 = "Devices { TypeID: Grill Grades { GradeType: GradeTypeAmount GradeLevel: 1 } }";
    const std::string meatAt2 = "Products { TypeID: Meat Grades { GradeType: GradeTypeQuality GradeLevel: 2 } }";
    for (bool meatDone : {false, true}) {
        KitchenWorld world;
        // Replaces the world's own restriction before Start: one box is enough now and its quality
        // no longer matters, which leaves the patties as the open point.
        world.Put(SvConfigCommon::ConfigDataTypeKitchensGradesRestrictions, R"(
            Devices { KitchenID: 1 DeviceTypeID: CookerNoWare GradeType: GradeTypeQuality GradeLevel: 2
                      Requirements { Devices { DeviceTypeID: Grill MinimalAmount: 1 }
                                     Products { ProductTypeID: Meat MinimalGrade: 2 } } })");
        world.Start(KitchenWorld::Player("Kitchens { ID: 1 " + stoveAt1 + grillAt1 + (meatDone ? meatAt2 : "") + " }"));
        const auto requirement = world.Data().UpgradeDevices[0].UpgradeRequirements.GetRequirementData();
        // Empty requirement data is how the model says that nothing is missing, so a caller can
        // test it directly.
        if (meatDone) {
            EXPECT_FALSE(requirement);
            continue;
        }
        ASSERT_TRUE(requirement);
        const auto* product = std::get_if<Meta::Kitchen::KitchenRequirementProductData>(&*requirement);
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(product->ProductTypeId, SvConfigCommon::Meat);
        EXPECT_EQ(product->MinimalGrade, 2u);
    }
}

// Optional steps, marked in the grade's visual, are ranked apart from the mandatory ones, and -1
// means that no optional step is recommended.
TEST(KitchenModel, RecommendsTheLowestPriorityOfEachKind) {
    struct Case {
        int mandatory, optional;
        int priority, optionalPriority;
    };
    // An optional step is given when it comes before the mandatory one: 3 and 1 give both numbers,
    // while 1 and 3 turn the optional one into -1. A mandatory priority of 0 does not hold it
    // back, so 0 and 3 are given as they are.
    const Case cases[] = {{3, 1, 3, 1}, {1, 3, 1, -1}, {0, 3, 0, 3}};
    for (const auto& c : cases) {
        // Built by hand without a world, as the recommendation is worked out from the next grades
        // of the cards alone.
        KitchenData data;
        Meta::Kitchen::KitchenUpgradeDeviceData mandatory, optional;
        mandatory.NextGrade.emplace().set_priority(c.mandatory);
        optional.NextGrade.emplace().set_priority(c.optional);
        optional.NextGrade->mutable_visual()->set_isoptional(true);
        data.UpgradeDevices = {mandatory, optional};
        const auto priority = data.GetRecommendationPriority();
        EXPECT_EQ(priority.Priority, c.priority) << c.mandatory << "/" << c.optional;
        EXPECT_EQ(priority.OptionalPriority, c.optionalPriority) << c.mandatory << "/" << c.optional;
    }
}

TEST(KitchenModel, AMissingShopItemLeavesTheStepUnbuyable) {
    KitchenWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeShop, "");
    // Must stand before Start, because the missing items are logged while the model is being
    // built.
    Testing::ExpectLogError noLot("lotType isn't found");
    world.Start(KitchenWorld::Player(""));
    EXPECT_GT(noLot.Count(), 0);
    const auto& stove = world.Data().UpgradeDevices[0];
    // Without its shop item the step counts as not there: no next grade and no price, place 0, and
    // so no requirement to meet either.
    EXPECT_FALSE(stove.NextGrade);
    EXPECT_FALSE(stove.Price);
    EXPECT_EQ(stove.SortOrder, 0u);
    EXPECT_TRUE(stove.UpgradeRequirements.IsAllRequirementsMet());
}

// The shop's balance changes under an open window: a step listed before buys nothing once its item
// is gone from the shop, and says which item it missed.
TEST(KitchenUpgrades, AStepWhoseShopItemWasWithdrawnAsksNothingOfTheBackEnd) {
    using Buy = void (*)(Meta::Kitchen::KitchenController&, const KitchenData&);
    const struct {
        const char* name;
        // A plain function pointer, so the lambdas below must not capture anything; they get the
        // controller and the data as arguments.
        Buy buy;
        const char* error;
    } cases[] = {
        {"device",
         [](auto& kitchen, const KitchenData& data) {
             kitchen.UpgradeDeviceThroughConversion(1, data.UpgradeDevices[0]);
         },
         "upgrade device lotType isn't found"},
        {"extra copy",
         [](auto& kitchen, const KitchenData& data) {
             kitchen.BuyAdditionalDeviceThroughConversion(1, data.AdditionalDevices[1]);
         },
         "additional device lotType isn't found"},
        {"product",
         [](auto& kitchen, const KitchenData& data) { kitchen.UpgradeProductThroughConversion(1, data.Products[0]); },
         "product lotType isn't found"},
    };
    for (const auto& c : cases) {
        KitchenWorld world;
        // 500 gold covers each of the three steps (100, 50 and 150), so the empty purchase list is
        // owed to the missing item and not to the wallet.
        world.Start(KitchenWorld::Player("", 500));
        // Copied to keep the cards as an open window listed them. They still hold a price, so the
        // controller has to look the item up again when it buys.
        const KitchenData listed = world.Data();
        world.Put(SvConfigCommon::ConfigDataTypeShop, "");
        Testing::ExpectLogError missing(c.error);
        c.buy(world.Kitchen(), listed);
        EXPECT_EQ(missing.Count(), 1) << c.name;
        EXPECT_TRUE(world.tavo.purchases.empty()) << c.name;
    }
}

// A device, its copies or a product at their top grade have no price, and a tap buys nothing; each
// card keeps the place of its top grade's shop item.
TEST(KitchenUpgrades, AStepAtTheTopGradeBuysNothing) {
    KitchenWorld world;
    // The last two arguments are 5000 gold and 500 gems. The dearest step costs 1500 gold, so a
    // lack of money cannot be what stops the buying.
    world.Start(KitchenWorld::Player(
        "Kitchens { ID: 1 Devices { TypeID: Grill Grades { GradeType: GradeTypeQuality GradeLevel: 3 } } "
        "Devices { TypeID: EmptyTable Grades { GradeType: GradeTypeAmount GradeLevel: 1 } } "
        "Products { TypeID: Meat Grades { GradeType: GradeTypeQuality GradeLevel: 2 } } }",
        5000, 500));
    const KitchenData& data = world.Data();
    const auto grill = std::ranges::find(data.UpgradeDevices, SvConfigCommon::Grill,
                                         &Meta::Kitchen::KitchenUpgradeDeviceData::DeviceTypeId);
    const auto table = std::ranges::find(data.AdditionalDevices, SvConfigCommon::EmptyTable,
                                         &Meta::Kitchen::KitchenAdditionalDeviceData::DeviceTypeId);
    ASSERT_NE(grill, data.UpgradeDevices.end());
    ASSERT_NE(table, data.AdditionalDevices.end());
    ASSERT_EQ(data.Products.size(), 1u);
    ASSERT_FALSE(grill->Price || table->Price || data.Products[0].Price);
    // Each card keeps the place of its top grade's shop item in the list.
    EXPECT_EQ(grill->SortOrder, 8u);
    EXPECT_EQ(table->SortOrder, 4u);
    EXPECT_EQ(data.Products[0].SortOrder, 11u);
    world.Kitchen().UpgradeDeviceThroughConversion(1, *grill);
    world.Kitchen().BuyAdditionalDeviceThroughConversion(1, *table);
    world.Kitchen().UpgradeProductThroughConversion(1, data.Products[0]);
    EXPECT_TRUE(world.tavo.purchases.empty());
    // The exchanges are checked as well: a card without a price must not be taken for one that the
    // player is short of gold for.
    EXPECT_TRUE(world.tavo.exchanges.empty());
}

// A purchase has two ends, its sending and its answer; the event and the report belong to the
// answer, and just when it brings the grade.
TEST(KitchenUpgrades, EnoughGoldBuysAtOnceAndASuccessIsReportedOnce) {
    KitchenWorld world;
    Testing::ReportedEventsRecorder recorder;
    world.Start(KitchenWorld::Player("", 500));
    int bought = 0;
    world.Kitchen().OnBuyUpgrade.Add(world.meta, [&] { ++bought; });
    world.Kitchen().UpgradeDeviceThroughConversion(1, world.Data().UpgradeDevices[0]);
    // The first purchase is still unanswered at this point, and that is what makes the controller
    // drop the second tap.
    world.Kitchen().UpgradeDeviceThroughConversion(1, world.Data().UpgradeDevices[0]);  // a double tap
    ASSERT_EQ(world.tavo.purchases.size(), 1u);
    EXPECT_EQ(world.tavo.purchases[0].lotTypeId, "cooker_q1");
    // The answer carries the grade that the shop item grants, and the success is raised on that.
    // The refusal further down brings no rewards and is logged as an error.
    world.tavo.AnswerPurchase(0, 200, DeviceGrade("CookerNoWare", "GradeTypeQuality", 1));
    EXPECT_EQ(bought, 1);

    // Refused: nothing is raised, and the next tap may buy again.
    world.Kitchen().UpgradeProductThroughConversion(1, world.Data().Products[0]);
    ASSERT_EQ(world.tavo.purchases.size(), 2u);
    EXPECT_EQ(world.tavo.purchases[1].lotTypeId, "meat_q1");
    {
        Testing::ExpectLogError refused("Get internal reward result not contains any expected rewards");
        world.tavo.AnswerPurchase(1, 400);
    }
    EXPECT_EQ(bought, 1);
    // Only the granted purchase is reported, with its shop item.
    EXPECT_EQ(recorder.reported.Values("upgrade_acquired", "lot_id"), std::vector<std::string>{"cooker_q1"});
    // The refused purchase must leave no pending mark behind, or this call would be dropped like
    // the double tap above.
    world.Kitchen().BuyAdditionalDeviceThroughConversion(1, world.Data().AdditionalDevices[1]);
    ASSERT_EQ(world.tavo.purchases.size(), 3u);
    EXPECT_EQ(world.tavo.purchases[2].lotTypeId, "table_a1");
}

// Missing gold is made up through an exchange for gems, which the player has to confirm before
// anything is sent; a price in gems has no such way out.
TEST(KitchenUpgrades, ShortGoldWaitsForTheExchangeAndShortGemsBuyNothing) {
    KitchenWorld world;
    world.Start(KitchenWorld::Player("", 750, 40));
    auto device = world.Data().UpgradeDevices[0];
    // The change is made to a copy of the card, so the price differs from the shop's 100 while the
    // item bought is still cooker_q1.
    device.Price->mutable_tokens(0)->set_count(1000);  // a step costing 1000 gold
    world.Kitchen().UpgradeDeviceThroughConversion(1, device);
    EXPECT_TRUE(world.tavo.purchases.empty());
    world.meta.GetCurrencyConversionController().ConfirmConversion();
    ASSERT_EQ(world.tavo.exchanges.size(), 1u);
    // 1000 - 750 leaves 250 gold to find. At 100 gold for a gem that is 2.5 gems, rounded up to 3,
    // well within the 40 owned; the gold asked for stays the exact 250 and does not become 300.
    EXPECT_EQ(world.tavo.exchanges[0].price.tokens(0).count(), 3u);
    EXPECT_EQ(world.tavo.exchanges[0].reward.tokens(0).count(), 250u);
    ::tavo::MakeExchangeResponse answer;
    // The purchase goes out from the exchange's answer, not from the player's confirmation, so the
    // gold is there before it is spent.
    world.tavo.exchanges[0].callback(200, &answer);
    ASSERT_EQ(world.tavo.purchases.size(), 1u);
    EXPECT_EQ(world.tavo.purchases[0].lotTypeId, "cooker_q1");

    auto gems = world.Data().UpgradeDevices[0];
    *gems.Price = Testing::Parse<SvConfigGame::Price>("Tokens { TokenTypeID: 'gems' Count: 41 }");
    // The stove's purchase is answered first; left open, it could make the controller drop the
    // next call, and the check on gems would prove nothing.
    world.tavo.AnswerPurchase(0, 200, DeviceGrade("CookerNoWare", "GradeTypeQuality", 1));
    // The price is 41 gems against 40 owned, so the purchase count must stay at 1.
    world.Kitchen().UpgradeDeviceThroughConversion(1, gems);
    EXPECT_EQ(world.tavo.purchases.size(), 1u);
}

// Two taps on one step, each short of gold: the first exchange buys the step; the second offer,
// confirmed once the step has arrived, asks for nothing more (the server would refuse the same
// grade again). A step still to buy goes on through the conversion as before.
TEST(KitchenUpgrades, AnOfferConfirmedAfterItsStepWasBoughtBuysNothingMore) {
    KitchenWorld world;
    world.Start(KitchenWorld::Player("", 0, 100));
    auto& conversion = world.meta.GetCurrencyConversionController();
    // Copies of both cards at grade 0. The push below moves the model on, while these still
    // describe the first steps, as an open offer would.
    const auto stove = world.Data().UpgradeDevices[0];
    const auto meat = world.Data().Products[0];
    const ::tavo::MakeExchangeResponse answer;

    world.Kitchen().UpgradeDeviceThroughConversion(1, stove);
    conversion.ConfirmConversion();
    // The first exchange has no answer yet and so no purchase is under way, which is why this tap
    // opens a second offer.
    world.Kitchen().UpgradeDeviceThroughConversion(1, stove);  // its offer still open
    ASSERT_EQ(world.tavo.exchanges.size(), 1u);
    world.tavo.exchanges[0].callback(200, &answer);
    ASSERT_EQ(world.tavo.purchases.size(), 1u);
    const std::string stoveAt1 =
        "Kitchens { ID: 1 Devices { TypeID: CookerNoWare Grades { GradeType: GradeTypeQuality GradeLevel: 1 } } }";
    // The profile now has the stove at quality 1 and one gem less, the price of the 100 gold that
    // the step cost. It comes before the purchase is answered, so the grade is known when the
    // second offer goes on.
    world.PushGame(KitchenWorld::Player(stoveAt1, 0, 99), {4, 10});
    world.tavo.AnswerPurchase(0, 200, DeviceGrade("CookerNoWare", "GradeTypeQuality", 1));

    conversion.ConfirmConversion();
    // The second exchange itself is still made; what must not follow it is another purchase of the
    // same step.
    ASSERT_EQ(world.tavo.exchanges.size(), 2u);
    world.tavo.exchanges[1].callback(200, &answer);
    EXPECT_EQ(world.tavo.purchases.size(), 1u) << "the stove's first step asked for twice";

    // The patties are still at grade 0, so their first step is not held back and its purchase
    // follows the exchange.
    world.Kitchen().UpgradeProductThroughConversion(1, meat);
    conversion.ConfirmConversion();
    ASSERT_EQ(world.tavo.exchanges.size(), 3u);
    world.tavo.exchanges[2].callback(200, &answer);
    ASSERT_EQ(world.tavo.purchases.size(), 2u);
    EXPECT_EQ(world.tavo.purchases[1].lotTypeId, "meat_q1");
}

// A first upgrade is a quality step from grade 0, and any upgrade takes in the later steps too;
// both must be affordable, with their requirements met.
TEST(KitchenUpgrades, FirstAndAnyUpgradeFollowGradesRequirementsAndWallet) {
    struct Case {
        std::string kitchen;
        int gold;
        bool first, any;
    };
    const std::string stoveAt1 =
        "Devices { TypeID: CookerNoWare Grades { GradeType: GradeTypeQuality GradeLevel: 1 } }";
    // This text leaves its Devices block open, unlike the two beside it; the cases that use it
    // close it with an extra brace at the end.
    const std::string grillAt1 = "Devices { TypeID: Grill Grades { GradeType: GradeTypeQuality GradeLevel: 1 }";
    const std::string meatAt1 = "Products { TypeID: Meat Grades { GradeType: GradeTypeQuality GradeLevel: 1 } }";
    // At 99 gold the table's copy at 50 would be within reach, yet both answers are false, so
    // extra copies are not counted as upgrades here. With all three at quality 1 no first step is
    // left: 450 gold reaches the patties' second step at 250 and the box's at 400, while 80
    // reaches neither.
    const Case cases[] = {
        {"", 100, true, true},                                     // the stove's first step
        {"", 99, false, false},                                    // nothing affordable
        {"Kitchens { ID: 1 " + stoveAt1 + " }", 150, true, true},  // the patties' first step
        {"Kitchens { ID: 1 " + stoveAt1 + " " + meatAt1 + " " + grillAt1 + " } }", 450, false, true},
        {"Kitchens { ID: 1 " + stoveAt1 + " " + meatAt1 + " " + grillAt1 + " } }", 80, false, false},
    };
    for (const auto& c : cases) {
        KitchenWorld world;
        world.Start(KitchenWorld::Player(c.kitchen, c.gold));
        EXPECT_EQ(world.Kitchen().IsFirstUpgradeAvailable(), c.first) << c.kitchen << " " << c.gold;
        EXPECT_EQ(world.Kitchen().IsAnyUpgradeAvailable(), c.any) << c.kitchen << " " << c.gold;
        // The badge is a mark and not a count: it stays at 1 with 450 gold, though two different
        // steps are affordable on their own.
        EXPECT_EQ(world.meta.GetNotificationBadges().Get(Meta::Notification::NotificationBadgeType::Kitchen),
                  c.any ? 1u : 0u)
            << "the lobby's kitchen badge: " << c.kitchen << " " << c.gold;
        // The level's start window asks the same of the kitchen.
        EXPECT_EQ(world.meta.GetStartLevelController().IsFirstUpgradeAvailable(), c.first) << c.kitchen;
    }
}

// The upgrade window opens on the kitchen asked for, and on the first one for a kitchen the list
// lacks.
TEST(KitchenUpgrades, TheWindowSelectsTheKitchenAskedForOrTheFirst) {
    // Three bare kitchens without grades are enough, as the test looks at the selection alone.
    MetaWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeKitchens, "Kitchens { ID: 1 } Kitchens { ID: 2 } Kitchens { ID: 3 }");
    world.Start("");
    auto& kitchen = world.meta.GetKitchenController();
    // Each pair is the id asked for and the index expected, so id 3 is index 2. The unknown 99
    // comes while index 1 is selected, which shows that it moves the selection to the first
    // kitchen and does not just leave it.
    for (const auto& [id, index] : {std::pair{3u, 2}, std::pair{2u, 1}, std::pair{99u, 0}, std::pair{1u, 0}}) {
        kitchen.OpenKitchenUpgradeWindow(id);
        EXPECT_EQ(kitchen.KitchenIndex(), index) << id;
    }
}

// Between windows the model (and with it the kitchen badge) stands on the current run's kitchen.
TEST(KitchenUpgrades, TheSelectedKitchenFollowsTheCurrentRunsKitchen) {
    MetaWorld world;
    std::string events = Testing::MetaEvents;
    // Moves activity 21 from kitchen 1 to kitchen 3. 19 is the length of the text searched for;
    // replace throws if that text is not in the shared events, so a change there cannot pass
    // unnoticed.
    events.replace(events.find("ID: 21 KitchenID: 1"), 19, "ID: 21 KitchenID: 3");
    world.Put(SvConfigCommon::ConfigDataTypeEvents, events);
    world.Put(SvConfigCommon::ConfigDataTypeKitchens, "Kitchens { ID: 1 } Kitchens { ID: 2 } Kitchens { ID: 3 }");
    world.Start("");
    auto& kitchen = world.meta.GetKitchenController();
    auto& map = world.meta.GetMapController();
    EXPECT_EQ(kitchen.KitchenIndex(), 0);
    map.ChangeActivity(2, 21, 5);
    EXPECT_EQ(kitchen.KitchenIndex(), 2);
    // The window takes the selection to kitchen 2, away from the run's own, and the next change of
    // activity must bring it to activity 11's kitchen.
    kitchen.OpenKitchenUpgradeWindow(2);
    map.ChangeActivity(1, 11, 0);
    EXPECT_EQ(kitchen.KitchenIndex(), 0);
    // An events balance that cannot be read leaves the kitchen chosen where it stands.
    kitchen.OpenKitchenUpgradeWindow(3);
    {
        Testing::ExpectLogError wrong("config message has wrong type");
        // A message of another type is stored as the events config, so reading it fails and logs
        // the error expected above.
        world.configs.Container().UpdateConfig(SvConfigCommon::ConfigDataTypeEvents,
                                               std::make_shared<pdatalegacy::Season>());
    }
    // Raised by hand, since the run itself does not change. The handler finds no readable events
    // and must keep index 2, not fall back to the first kitchen.
    map.EventIdChangedEvent.Raise();
    EXPECT_EQ(kitchen.KitchenIndex(), 2);
}

// The lobby's kitchen badge lights while an upgrade is affordable, and follows the wallet.
TEST(KitchenUpgrades, TheKitchenBadgeFollowsWhetherAnUpgradeIsAffordable) {
    KitchenWorld world;
    world.Start(KitchenWorld::Player("", 99));
    // Asks for the badge anew at each call, so every check sees the state after the latest push.
    const auto badge = [&] {
        return world.meta.GetNotificationBadges().Get(Meta::Notification::NotificationBadgeType::Kitchen);
    };
    EXPECT_EQ(badge(), 0u);
    // The stove's first step at 100 is the cheapest quality step, so 100 lights the badge and 99
    // does not. Going down from 100 to 99 checks that a lit badge is also put out.
    for (const auto& [gold, lit] : {std::pair{100, 1u}, std::pair{99, 0u}, std::pair{1000, 1u}}) {
        // Just the tokens are named as changed, so the badge has to react to the wallet without
        // any news of the kitchen.
        world.PushGame(KitchenWorld::Player("", gold), {std::uint32_t(pdata::PDataGameBase::kTokensFieldNumber)});
        EXPECT_EQ(badge(), lit) << gold << " gold";
    }
}

// Set up again, the kitchen model still hears the map and the profile once; released, it hears
// none of them.
TEST(KitchenModel, HearsTheMapAndTheProfileOnceUntilReleased) {
    KitchenWorld world;
    world.Start(KitchenWorld::Player(""));
    auto& map = world.meta.GetMapController();
    auto& profile = Game::Profile();
    const auto counts = [&] {
        return std::vector<std::size_t>{map.EventIdChangedEvent.Count(), profile.Kitchens().ValueChangedEvent.Count(),
                                        profile.RewardsCollection().ValueChangedEvent.Count()};
    };
    const auto before = counts();
    // A second Init with the same controllers; if it added its listeners without dropping the old
    // ones, the three counts would each go up.
    world.Kitchen().Init(map, world.meta.GetRewardsController(), world.meta.GetCurrencyConversionController());
    EXPECT_EQ(counts(), before);
    world.Kitchen().Release();
    // One less at each event, so Release takes off what the model added and leaves other listeners
    // alone.
    EXPECT_EQ(counts(), (std::vector<std::size_t>{before[0] - 1, before[1] - 1, before[2] - 1}));
}

TEST(KitchenUpgrades, ATakenFullUpgradeRewardIsMarkedAtOnce) {
    KitchenWorld world;
    world.Start(KitchenWorld::Player(""));
    EXPECT_FALSE(world.Data().IsRewardAlreadyReceived);
    // Reward 77 arrives as taken in the rewards collection, with the kitchen's grades unchanged,
    // so the model must follow that part of the profile too.
    world.PushGame(KitchenWorld::Player("") + " RewardsCollection { " + MetaWorld::Taken(77, 7, 0) + " }", {11});
    EXPECT_TRUE(world.Data().IsRewardAlreadyReceived);
    // The gold it gives is told with the kitchen and the reward it came from.
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{nullptr, nullptr, nullptr, nullptr}, nullptr};
    // Set up before the reward is taken, so the earning told from the answer is recorded here.
    Testing::EarnDetails details;
    world.Kitchen().TakeReward(77, 1);
    ASSERT_EQ(world.tavo.takeReward.size(), 1u);
    EXPECT_EQ(world.tavo.takeReward[0].rewardId, 77);
    EXPECT_EQ(world.tavo.takeReward[0].source, 7u);
    // The answer holds gold although the balance promises gems, because the test is about how
    // earned gold is reported.
    const std::string gold = "Rewards { Tokens { TokenTypeID: 'gold' Count: 5 } }";
    world.tavo.AnswerTakeReward(0, 200, &gold);
    // detail_1 is the kitchen and detail_2 the reward, the reverse of the order in which
    // TakeReward gets them.
    EXPECT_EQ(details.earned, std::vector<std::string>{"detail_1=1 detail_2=77 "});
}

}  // namespace
}  // namespace Zestory
