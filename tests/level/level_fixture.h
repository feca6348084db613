#pragma once
// A small kitchen for the level's tests: one 6 x 9 environment with boxes, a cooker, an extra
// cooker that has to be bought, a seat and a trash box, and the balance around it.

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/loop.h"
#include "common/game_config/config_initial_data.pb.h"
#include "configs/config_container.h"
#include "configs/config_text.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/mix/mix_controller.h"
#include "level/build/level_builder.h"
#include "level/level_context.h"
#include "level/level_presenter.h"
#include "level/offline/offline_level_builder.h"
#include "support/log_guard.h"

namespace Zestory::Testing {

// Levels 1 (the kitchen below) and 2 (an environment without start cells).
inline constexpr const char* LevelsText = R"(
Levels { LevelID: 1 TimerMs: 120000 GoalType: GoalTypeEarnMoney GoalsSteps: [10, 20, 30] EnvironmentID: 1
         Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] } }
Levels { LevelID: 2 TimerMs: 60000 EnvironmentID: 2 })";

// BreadBox (0,0) hands out bread; MeatBox (5,0) has a pan and meat; a cooker (2,3), an extra one
// (3,3) for one bought device, a seat (0,8), a trash box (5,8), a Grill (4,6) with no configuration,
// and a box off the grid (9,2). Start cells (1,4) and (4,4).
inline constexpr const char* EnvironmentText = R"(
Environments { EnvironmentID: 1 BotAreaID: 1 EnvironmentSize: EnvironmentSize6X9 KitchenID: 7
  Characters { x: 1 y: 4 } Characters { x: 4 y: 4 }
  Devices { DeviceTypeID: BreadBox Position { x: 0 y: 0 } }
  Devices { DeviceTypeID: MeatBox Position { x: 5 y: 0 } Rotation: 2 }
  Devices { DeviceTypeID: Cooker Position { x: 2 y: 3 } }
  Devices { DeviceTypeID: Cooker Position { x: 3 y: 3 } ExtraOrder: 1 IsMirror: true }
  Devices { DeviceTypeID: CustomerSeat Position { x: 0 y: 8 } }
  Devices { DeviceTypeID: TrashBox Position { x: 5 y: 8 } }
  Devices { DeviceTypeID: Grill Position { x: 4 y: 6 } }
  Devices { DeviceTypeID: BreadBox Position { x: 9 y: 2 } } }
Environments { EnvironmentID: 2 EnvironmentSize: EnvironmentSize6X9 KitchenID: 1 })";

inline constexpr const char* DevicesText = R"(
devices { ID: 1 DeviceTypeID: BreadBox DeviceRoleID: Box
  ProcessesAggregator { DeviceProcessID: TimerProcess Processes { AddedProduct { ProductID: Bread } } } }
devices { ID: 2 DeviceTypeID: MeatBox DeviceRoleID: Box
  ProcessesAggregator { DeviceProcessID: TimerProcess
    Processes { WareTypeID: DrippingPan AddedProduct { ProductID: Meat } } } }
devices { ID: 3 DeviceTypeID: Cooker DeviceRoleID: Heater
  ProcessesAggregator { DeviceProcessID: TimerProcess
    Processes { WareTypeID: DrippingPan Timer: 5000 TimerOver: 5000 InputProducts { ProductID: Meat } }
    Processes { WareTypeID: DrippingPan Timer: 3000 InputProducts { ProductID: Sausage } } }
  ProcessesAggregator { DeviceProcessID: AddingProcess Processes { WareTypeID: GrillGrid } } }
devices { ID: 4 DeviceTypeID: CustomerSeat DeviceRoleID: Seat }
devices { ID: 5 DeviceTypeID: TrashBox DeviceRoleID: Trash }
devices { ID: 6 DeviceTypeID: Stand DeviceRoleID: StandRole })";

inline constexpr const char* KitchenFormsText = R"(
KitchenForms { ID: 1 KitchenFormID: EnvironmentSize6X9 KitchenTypeID: BurgerKitchen Width: 6 Height: 9 })";

inline constexpr const char* KitchensText = R"(
Kitchens { ID: 1 Name: "burger" Grades {
  Devices { DeviceTypeID: Cooker
    Grades { GradeType: GradeTypeQuality GradeLevel: 1 Params { Timer: 4000 } }
    Grades { GradeType: GradeTypeQuality GradeLevel: 2 Params { Timer: 3000 } }
    Grades { GradeType: GradeTypeAmount GradeLevel: 1 Params {} } }
  Products { ProductTypeID: Bread Grades { GradeType: GradeTypeQuality GradeLevel: 2 Params { Cost: 7 } } } } })";

inline constexpr const char* CostsText = R"(
CostCoefficients { K1Merge: 0.1 }
Costs { KitchenID: 1 Products { ProductTypeID: Bread Cost: 5 } Products { ProductTypeID: Meat Cost: 8 } })";

inline constexpr const char* BotAreasText = R"(
Areas { AreaID: 1 Zones { Positions { x: 1 y: 1 } } Zones { Positions { x: 4 y: 4 } } })";

// Bot 5: cookers of quality 2 and bread of quality 2.
inline constexpr const char* BotGradesText = R"(
BotGrades { BotID: 5
  Devices { DeviceTypeID: Cooker GradeType: GradeTypeQuality GradeLevel: 2 }
  Products { ProductTypeID: Bread GradeType: GradeTypeQuality GradeLevel: 2 }
  Products { ProductTypeID: Meat GradeType: GradeTypeQuality GradeLevel: 3 } })";

// Every bot idles: one always-executable pause keeps its loop deciding.
inline constexpr const char* BotLevelsText = R"(
DefaultRules { CommonRulesParams {} CreateIdleTasksRule { LongIdleTaskWeight: 1 LongIdleMilliseconds: 200 } }
RulesGroups { GroupID: 1 LocKey: "bot_difficulty_normal" }
Complexity { Items { ComplexityID: 0 RulesGroupID: 1 } Items { ComplexityID: 1 RulesGroupID: 1 }
             Items { ComplexityID: 3 RulesGroupID: 1 } }
LevelData { LevelID: 1 Matchmake { Config { BotOnly { BotComplexity { ComplexityID: 3 BotsVariety: [5] } } } } }
LevelData { LevelID: 2 Matchmake { Config { BotOnly { BotComplexity { ComplexityID: 3 BotsVariety: [5] } } } } })";

// Activity 3 of event 1 is played in kitchen 1 (its environment names another kitchen).
inline constexpr const char* EventsText = R"(
Events { ID: 1 Visual {} Phases { Activities { ID: 3 KitchenID: 1 Levels { Levels: [1, 2] } } } })";

inline constexpr const char* SkinsText = R"(
Tiers { ID: 1 CardExchangeRate {}
  Skins { SkinID: SkinIDGirlGinger AvatarID: 110 } Skins { SkinID: SkinIDBoyPretty AvatarID: 111 } })";

inline constexpr const char* WaresText = R"(
wares { id: DrippingPan template: "Pan" } wares { id: Money template: "Money" })";

// A bun that takes a fried patty: the burger.
inline constexpr const char* MixGraphsText = R"(MixGraphs { MixGraphID: 1
    MixVertices { MixVertexID: 1 ProductTypeID: Bread AbsoluteMVT: [3] }
    MixVertices { MixVertexID: 2 ProductTypeID: Meat AbsoluteMVT: 3 }
    MixVertices { MixVertexID: 3 ProductTypeID: Meat StageTypeID: Fried DependentVertices: 2 } })";
inline constexpr const char* ProductsGraphEntryText = R"(
Products { ProductTypeID: 1 Containers { GraphID: 1 GraphEntryPointIDs: [1] } }
Products { ProductTypeID: 3 Containers { GraphID: 1 GraphEntryPointIDs: [2] } })";
inline constexpr const char* RecipesText = R"(
Recipes { RecipeTypeID: Burger Components { ProductTypeID: Bread } Components { ProductTypeID: Meat Stages: [Fried] } })";

// One customer type: walks 3 s, thinks 2 s, waits 20 s for one dish (30 s for more).
inline constexpr const char* CustomersText = R"(
customers { id: 1 think_time: 2000 wait_1_time: 20000 wait_2_time: 30000 tip: 10 rollback: 25
            seat_arrive_time: 3000 character_linear_speed: 2 character_angular_speed: 360
            customer_tips_bar_milliseconds_green: 8000 customer_tips_bar_milliseconds_red: 5000 })";

// Active 1 makes customers loyal for 10 s, active 2 cuts cooking to 1 s for 8 s; the power refills
// in 25 s. Passive 1 pays 10 %, 2 adds 3 s of green-zone patience, 3 lets nothing burn.
inline constexpr const char* BoostersText = R"(
Active { CooldownDurationMs: 25000
  Items { ID: 1 Grades { Rank: 0 ActionDurationMs: 10000 ServedCustomerBonus { MoneyPercent: 30 } } }
  Items { ID: 2 Grades { Rank: 0 ActionDurationMs: 8000 CookingTimerOverride { DurationMs: 1000 } } } }
Passive {
  Items { ID: 1 Grades { Rank: 0 CoinsBonus { Percent: 10 } } }
  Items { ID: 2 Grades { Rank: 0 CustomerGreenZoneTimeIncrease { DurationMs: 3000 } } }
  Items { ID: 3 Grades { Rank: 0 HeaterTimerOverOverride { DurationMs: 0 } } } })";

struct TestBalance {
    Configs::ProtobuffConfigContainer container;
    // `missing`: kinds left unloaded, as a balance that lacks them.
    explicit TestBalance(std::initializer_list<std::uint32_t> missing = {}) : missing(missing) {
        Apply(87, EventsText);
        Apply(68, SkinsText);
        Apply(64, LevelsText);
        Apply(58, EnvironmentText);
        Apply(15, DevicesText);
        Apply(35, KitchenFormsText);
        Apply(23, KitchensText);
        Apply(92, CostsText);
        Apply(65, BotAreasText);
        Apply(56, BotGradesText);
        Apply(55, BotLevelsText);
        Apply(WaresKind(), WaresText);
        Apply(SvConfigCommon::ConfigDataTypeMixGraphs, MixGraphsText);
        Apply(SvConfigCommon::ConfigDataTypeProductsGraphEntry, ProductsGraphEntryText);
        Apply(SvConfigCommon::ConfigDataTypeRecipes, RecipesText);
        Apply(SvConfigCommon::ConfigDataTypeGameSettings, "CustomerSeatLockedTimeMs: 3000 character_linear_speed: 1");
        Apply(SvConfigCommon::ConfigDataTypeArenasSettings, "Characters { InputQueueSizeLimit: 20 }");
        Apply(SvConfigCommon::ConfigDataTypeCustomers, CustomersText);
        Apply(SvConfigCommon::ConfigDataTypeBoosters, BoostersText);
    }
    static std::uint32_t WaresKind() { return SvConfigCommon::ConfigDataTypeWares; }
    void Apply(std::uint32_t kind, const char* text) {
        if (std::find(missing.begin(), missing.end(), kind) != missing.end()) return;
        container.UpdateConfig(kind, MessageFor(*container.Entity(kind), text));
    }

private:
    std::vector<std::uint32_t> missing;
};

// A level's surroundings on the stepped clock: loop, clock, presenter, context.
struct LevelWorld {
    explicit LevelWorld(std::initializer_list<std::uint32_t> missingKinds = {}) : balance(missingKinds) {}
    SteppedClock clock;
    Loop loop{clock, 7};
    TestBalance balance;
    MixController mix;
    bool mixBuilt = mix.Init(*balance.container.GetConfig<Configs::MixGraphsConfigEntity>(),
                             *balance.container.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                             *balance.container.GetConfig<Configs::RecipeConfigEntity>(),
                             *balance.container.GetConfig<Configs::DeviceConfigEntity>());
    OfflineLevelClock levelClock{clock};
    NullLevelPresenter presenter{loop};
    LevelContext context{balance.container, mix, GameMode::Offline, loop, levelClock, Random(11), presenter};

    void Frame(std::int64_t ms) {
        clock.AdvanceMillis(ms);
        loop.Step();
    }
};

// Level 1 of the kitchen above, built offline in `context`; `builder` keeps it.
inline GameLevel* BuildLevelOne(LevelContext& context, std::unique_ptr<OfflineLevelBuilder>& builder) {
    ExpectLogError offGrid("off the grid");
    ExpectLogError noGrillConfig("can't find device config");
    OfflineLevelData data;
    data.levelId = 1;
    data.activityId = 3;
    builder = std::make_unique<OfflineLevelBuilder>(context, data);
    return LevelCollector().Build(*builder);
}

// Level 1 built offline, its presentation told to a presenter of the test's own.
template <class Presenter>
struct LevelOneWith {
    LevelWorld world;
    Presenter presenter{world.loop};
    LevelContext context{world.balance.container, world.mix, GameMode::Offline, world.loop,
                         world.levelClock,        Random(4), presenter};
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = BuildLevelOne(context, builder);
};

}  // namespace Zestory::Testing
