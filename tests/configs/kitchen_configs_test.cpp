/*
 * Checks the look-ups for recipes, devices, kitchens, levels, environments and kitchen forms. Most
 * tests fill a single entity from text and ask for a hit, a duplicate and a miss, since the answer
 * for a miss differs: null, zero, -1, an empty collection or a fallback entry. The last test needs
 * a container, because a kitchen form is reached from a level through its environment, and these
 * are three separate entities. Expected errors are watched by ExpectLogError objects, some of them
 * in a block of their own so that each covers only the calls beside it.
 */
#include <gtest/gtest.h>

#include "common/game_config/config_initial_data.pb.h"
#include "config_text.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using namespace Configs;
using Testing::Apply;
using Testing::EntityFrom;
using Testing::ExpectLogError;

// Protobuf hands out repeated enum values as plain integers, so they are copied into a vector of
// int that compares directly with a list of expected stages.
std::vector<int> StagesOf(const SvConfigGame::ProductStages& component) {
    return {component.stages().begin(), component.stages().end()};
}

TEST(RecipeConfig, EveryComponentStartsItsStagesAtFreshOnce) {
    // The three components cover a stage list without Fresh, no stages at all, and a list that has
    // Fresh already. The second Burger must neither replace the first nor add its cheese to it, so
    // the count stays at 3.
    const auto recipes = EntityFrom<RecipeConfigEntity>(R"(
        Recipes { RecipeTypeID: Burger
                  Components { ProductTypeID: Meat Stages: Grilled }
                  Components { ProductTypeID: Bread }
                  Components { ProductTypeID: Salad Stages: [Sliced, Fresh] } }
        Recipes { RecipeTypeID: Burger Components { ProductTypeID: Cheese } }
    )");
    const auto burger = recipes->GetRecipe(SvConfigCommon::Burger);
    ASSERT_NE(burger, nullptr);
    EXPECT_EQ(burger->components_size(), 3);
    EXPECT_EQ(StagesOf(burger->components(0)), (std::vector<int>{SvConfigCommon::Fresh, SvConfigCommon::Grilled}));
    EXPECT_EQ(StagesOf(burger->components(1)), (std::vector<int>{SvConfigCommon::Fresh}));
    // Fresh is already in this list, so none is put in front, even though it stands last. The
    // order of the configuration is kept.
    EXPECT_EQ(StagesOf(burger->components(2)), (std::vector<int>{SvConfigCommon::Sliced, SvConfigCommon::Fresh}));
    EXPECT_EQ(recipes->GetRecipe(SvConfigCommon::Hotdog), nullptr);
}

TEST(KitchenContentConfig, LookUpsTakeTheFirstEntryOfAnId) {
    // Cooker is listed twice with different timers, so a look-up that took the wrong entry would
    // answer 100.
    const auto devices = EntityFrom<DeviceConfigEntity>(R"(
        devices { ID: 1 DeviceTypeID: Cooker DeviceRoleID: Heater
                  ProcessesAggregator { DeviceProcessID: TimerProcess Processes { Timer: 0 } Processes { Timer: 8000 } } }
        devices { ID: 2 DeviceTypeID: Cooker DeviceRoleID: Table ProcessesAggregator { Processes { Timer: 100 } } }
        devices { ID: 3 DeviceTypeID: MeatBox DeviceRoleID: Box }
    )");
    EXPECT_EQ(devices->FindDevice(SvConfigCommon::Cooker)->id(), 1u);
    EXPECT_EQ(devices->FindDevice(SvConfigCommon::Grill), nullptr);
    // The first Cooker has the timers 0 and 8000, and the zero one is not taken as the answer. A
    // device without processes, such as MeatBox, has time 0.
    EXPECT_EQ(devices->GetTimerProcessTime(SvConfigCommon::Cooker), 8000);
    EXPECT_EQ(devices->GetTimerProcessTime(SvConfigCommon::MeatBox), 0);
    // The full list keeps both Cookers, although the look-up by type only ever shows the first.
    ASSERT_EQ(devices->Devices().size(), 3);
    EXPECT_EQ(devices->Devices()[2].devicetypeid(), SvConfigCommon::MeatBox);

    const auto customers = EntityFrom<CustomerConfigEntity>("customers { id: 4 tip: 10 } customers { id: 4 tip: 20 }");
    EXPECT_EQ(customers->FindCustomer(4)->tip(), 10);
    EXPECT_EQ(customers->FindCustomer(5), nullptr);

    const auto wares = EntityFrom<WareConfigEntity>(R"(wares { id: Money template: "Money" })");
    // The accessor ends in an underscore because template is a C++ keyword, and protobuf renames
    // such fields in its generated code.
    EXPECT_EQ(wares->FindWare(SvConfigCommon::Money)->template_(), "Money");
    EXPECT_EQ(wares->FindWare(SvConfigCommon::GrillGrid), nullptr);

    const auto graphs = EntityFrom<MixGraphsConfigEntity>("MixGraphs { MixGraphID: 7 }");
    EXPECT_NE(graphs->GetGraph(7), nullptr);
    ExpectLogError missing("Can't find graph by id");
    EXPECT_EQ(graphs->GetGraph(8), nullptr);

    // An entity that never received a message has no configuration, so callers must be ready for
    // null before the first update.
    EXPECT_EQ(TeleportMechanicsConfigEntity().Config(), nullptr);
}

TEST(KitchenConfig, KitchenLookUpsAnswerNothingForAnUnknownKitchen) {
    const auto kitchens = EntityFrom<KitchenConfigEntity>(R"(
        Kitchens { ID: 2 Visual { LocNameKey: "kitchen_burger" }
                   Grades { Devices { DeviceTypeID: Cooker Grades { GradeType: GradeTypeQuality GradeLevel: 2 }
                                                            Grades { GradeType: GradeTypeAmount GradeLevel: 1 } }
                            Products { ProductTypeID: Meat Grades { GradeType: GradeTypeQuality GradeLevel: 3 } } } }
    )");
    // The highest progress is the sum of the grade levels in the kitchen, devices and products
    // together: 2 + 1 + 3 = 6.
    EXPECT_EQ(kitchens->GetKitchenMaxProgress(2), 6u);
    EXPECT_EQ(kitchens->GetKitchenName(2), "kitchen_burger");
    EXPECT_NE(kitchens->GetDevice(2, SvConfigCommon::Cooker), nullptr);
    EXPECT_NE(kitchens->GetProduct(2, SvConfigCommon::Meat), nullptr);
    EXPECT_EQ(kitchens->GetDevice(2, SvConfigCommon::Grill), nullptr);
    EXPECT_EQ(kitchens->GetKitchenConfig(9), nullptr);
    // The look-ups inside a kitchen go on from a kitchen that was not found, so they have to stop
    // there and must not dereference it.
    EXPECT_EQ(kitchens->GetDevice(9, SvConfigCommon::Cooker), nullptr);
    EXPECT_EQ(kitchens->GetProduct(9, SvConfigCommon::Meat), nullptr);
    EXPECT_EQ(kitchens->GetKitchenMaxProgress(9), 0u);
    EXPECT_EQ(kitchens->GetKitchenName(9), "");
}

TEST(KitchenConfig, GradeRestrictionsMatchAllFourKeys) {
    const auto restrictions = EntityFrom<KitchenGradesRestrictionsConfigEntity>(R"(
        Devices { KitchenID: 2 DeviceTypeID: Cooker GradeType: GradeTypeQuality GradeLevel: 2
                  Requirements { SimpleTokens: "a" } }
        Products { KitchenID: 2 ProductTypeID: Meat GradeType: GradeTypeQuality GradeLevel: 1 }
    )");
    using SvConfigCommon::GradeTypeAmount;
    using SvConfigCommon::GradeTypeQuality;
    EXPECT_NE(restrictions->GetDevice(2, SvConfigCommon::Cooker, GradeTypeQuality, 2), nullptr);
    // From here each miss changes a single key of an existing entry: the grade type, the level,
    // the kitchen and, for products, the product type. A comparison that forgot one of them would
    // find the entry.
    EXPECT_EQ(restrictions->GetDevice(2, SvConfigCommon::Cooker, GradeTypeAmount, 2), nullptr);
    EXPECT_EQ(restrictions->GetDevice(2, SvConfigCommon::Cooker, GradeTypeQuality, 1), nullptr);
    EXPECT_EQ(restrictions->GetDevice(1, SvConfigCommon::Cooker, GradeTypeQuality, 2), nullptr);
    EXPECT_NE(restrictions->GetProduct(2, SvConfigCommon::Meat, GradeTypeQuality, 1), nullptr);
    EXPECT_EQ(restrictions->GetProduct(2, SvConfigCommon::Bread, GradeTypeQuality, 1), nullptr);
}

TEST(KitchenConfig, ProductCostsOfAnUnknownKitchenAreEmptyAndLogged) {
    const auto costs = EntityFrom<KitchenProductsCostsConfigEntity>(R"(
        Costs { KitchenID: 2 Products { ProductTypeID: Meat Cost: 12 } Products { ProductTypeID: Meat Cost: 99 } }
    )");
    EXPECT_EQ(costs->GetProductCost(2, SvConfigCommon::Meat), 12u);
    // A product missing from a known kitchen costs 0, the same as one in an unknown kitchen, so
    // the number alone does not tell the two apart.
    EXPECT_EQ(costs->GetProductCost(2, SvConfigCommon::Bread), 0u);
    ExpectLogError missing("product costs wasn't found for kitchen");
    EXPECT_EQ(costs->GetProductCost(3, SvConfigCommon::Meat), 0u);
    EXPECT_EQ(missing.Count(), 1);
    // An unknown kitchen gives an empty collection and not null, so a caller can walk through it
    // without a check.
    EXPECT_NE(costs->GetProductCosts(3), nullptr);
    EXPECT_TRUE(costs->GetProductCosts(3)->empty());
}

TEST(KitchenConfig, LevelsAreFoundInConfigurationOrder) {
    const auto levels = EntityFrom<LevelsConfigEntity>("Levels { LevelID: 3 } Levels { LevelID: 7 }");
    // The wanted ids are in the opposite order to the configuration. Level 3 is the answer because
    // the configured levels are walked and the first one wanted is taken.
    const std::vector<uint32_t> wanted{7, 3};
    EXPECT_EQ(levels->GetLevelConfig(wanted)->levelid(), 3u);
    EXPECT_EQ(levels->GetLevelConfig(std::vector<uint32_t>{9}), nullptr);
    // The index counts from 0, so -1 is free to mean that there is no such level.
    EXPECT_EQ(levels->GetLevelIndex(7), 1);
    EXPECT_EQ(levels->GetLevelIndex(9), -1);
    EXPECT_EQ(levels->GetLevelConfig(9), nullptr);
}

TEST(EnvironmentConfig, AnUnknownEnvironmentFallsBackToTheFirstAndTheFirstOfAnIdWins) {
    // The first environment has the higher id, so falling back to it cannot be confused with
    // falling back to the lowest id.
    const auto environments = EntityFrom<EnvironmentConfigEntity>(R"(
        Environments { EnvironmentID: 5 Devices { DeviceTypeID: Stand Position { x: 1 y: 0 } } }
        Environments { EnvironmentID: 2 Devices { DeviceTypeID: Cooker Position { x: 1 y: 0 } } }
        Environments { EnvironmentID: 2 Devices { DeviceTypeID: Grill Position { x: 1 y: 0 } } }
    )");
    EXPECT_EQ(environments->GetDeviceInfo(2, 1, 0)->devicetypeid(), SvConfigCommon::Cooker);
    // The environment is known and only the cell is free, so the answer is null: the fallback
    // replaces a missing environment, not a missing device.
    EXPECT_EQ(environments->GetDeviceInfo(2, 2, 0), nullptr);
    {
        ExpectLogError missing("ENVIRONMENT_NOT FOUND");
        EXPECT_EQ(environments->GetEnvironment(9)->environmentid(), 5u);
        EXPECT_EQ(environments->GetDeviceInfo(9, 1, 0)->devicetypeid(), SvConfigCommon::Stand);
        // Asking for a device goes through the same fallback as asking for the environment, so
        // each of the two calls logs once.
        EXPECT_EQ(missing.Count(), 2);
    }
    // A new message rebuilds the table.
    environments->UpdateConfig(Testing::MessageFor(*environments, ""));
    ExpectLogError missing("ENVIRONMENT_NOT FOUND");
    // The null shows that the first environment is gone too, as the fallback would have returned
    // it otherwise.
    EXPECT_EQ(environments->GetEnvironment(2), nullptr);
}

TEST(KitchenFormsConfig, ALevelFindsItsFormThroughItsEnvironmentsSize) {
    // The forms entity reads the levels and environments through the container it was applied to,
    // so an entity built alone with EntityFrom would not do here.
    ProtobuffConfigContainer container;
    Apply<LevelsConfigEntity>(container, SvConfigCommon::ConfigDataTypeLevels,
                              "Levels { LevelID: 10 EnvironmentID: 4 } Levels { LevelID: 11 EnvironmentID: 9 }");
    Apply<EnvironmentConfigEntity>(container, SvConfigCommon::ConfigDataTypeEnvironment,
                                   "Environments { EnvironmentID: 4 EnvironmentSize: EnvironmentSize7X10 }");
    // Two forms share the size 7X10, and the first, with ID 2, is expected. The reference is to an
    // entity obtained from the container, which therefore has to stay in scope for all the
    // look-ups below.
    const auto& forms = Apply<KitchenFormsConfigEntity>(container, SvConfigCommon::ConfigDataTypeKitchenForms, R"(
        KitchenForms { ID: 1 KitchenFormID: EnvironmentSize6X9 Width: 6 Height: 9 }
        KitchenForms { ID: 2 KitchenFormID: EnvironmentSize7X10 Width: 7 Height: 10 }
        KitchenForms { ID: 3 KitchenFormID: EnvironmentSize7X10 Width: 8 Height: 11 }
    )");
    // Level 10 leads to environment 4, that one to the size 7X10, and the size to form 2. Level 12
    // breaks the chain at its first step.
    EXPECT_EQ(forms.GetKitchenForm(10)->id(), 2u);
    EXPECT_EQ(forms.GetKitchenForm(12), nullptr);
    {
        ExpectLogError fallback("ENVIRONMENT_NOT FOUND");
        // Level 11 names environment 9, which does not exist. The fallback to the first
        // environment supplies the size, so a form is still found, but with an error in the log.
        EXPECT_EQ(forms.GetKitchenForm(11)->id(), 2u);
    }
    ExpectLogError missing("Can't find kitchen form by id");
    EXPECT_EQ(forms.GetForm(SvConfigCommon::EnvironmentSizeEmpty), nullptr);
    // Without the levels or the environments, no level has a form.
    for (const bool levels : {true, false}) {
        // Each pass uses a new container and leaves out one of the two entities, first the
        // environments and then the levels. A container kept between passes would hold both by the
        // second one.
        ProtobuffConfigContainer partial;
        if (levels)
            Apply<LevelsConfigEntity>(partial, SvConfigCommon::ConfigDataTypeLevels,
                                      "Levels { LevelID: 10 EnvironmentID: 4 }");
        else
            Apply<EnvironmentConfigEntity>(partial, SvConfigCommon::ConfigDataTypeEnvironment,
                                           "Environments { EnvironmentID: 4 EnvironmentSize: EnvironmentSize7X10 }");
        const auto& alone = Apply<KitchenFormsConfigEntity>(
            partial, SvConfigCommon::ConfigDataTypeKitchenForms,
            "KitchenForms { ID: 2 KitchenFormID: EnvironmentSize7X10 Width: 7 Height: 10 }");
        // Declared only after the forms are applied, so what is expected is an error from the
        // look-up itself and not from filling the container.
        ExpectLogError absent("Can't find config by type");
        EXPECT_EQ(alone.GetKitchenForm(10), nullptr) << levels;
    }
}

}  // namespace
}  // namespace Zestory
