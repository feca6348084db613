/*
 * Checks how an offline level is put together from the balance, the player's data and the level
 * data. Constructing the builder already lays out the room, its players and the data for the
 * pools; LevelCollector then runs the builder to a finished level with its cooks, devices and
 * boosters. Tests of the room or the pools can therefore stop after the constructor. Some worlds
 * leave a type out of the balance, to show what the builder falls back to, and the last test makes
 * the pool data from a server's room instead.
 */
#include "level/offline/offline_level_builder.h"

#include <gtest/gtest.h>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer_controller.h"
#include "configs/kitchen_configs.h"
#include "kitchen/devices/device_controller.h"
#include "level/boosters/active_boosters.h"
#include "level/boosters/passive_boosters.h"
#include "level/countdown/timer_controller.h"
#include "level/level_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::LevelWorld;

// Level 1 played as activity 3. The seed is fixed, so random draws repeat from run to run, and it
// is negative, which the builder has to accept. A test changes further fields before it hands the
// data to the builder.
OfflineLevelData LevelOne(std::int32_t seed = -7) {
    OfflineLevelData data;
    data.levelId = 1;
    data.activityId = 3;
    data.randomSeed = seed;
    return data;
}

TEST(OfflineLevelBuilder, BuildsALevelFromTheBalanceAndThePlayersData) {
    LevelWorld world;
    // The player's data has to be complete before the builder is made, since the constructor
    // already fills the room from it.
    world.context.player.skinId = 10;
    world.context.player.userId = "u1";
    world.context.player.playerName = "You";
    world.context.player.kitchens[1].devices[std::uint32_t(SvConfigCommon::Cooker)] = {.quality = 1};
    // Both errors belong to level 1: one box lies outside the board, and the grill has no
    // configuration. The first is logged while the builder is constructed, the second once
    // LevelCollector makes the devices, so tests that stop after the constructor expect the first
    // alone.
    Testing::ExpectLogError offGrid("off the grid");
    Testing::ExpectLogError noGrillConfig("can't find device config");
    OfflineLevelData data = LevelOne();
    // Two switches are moved away from what the checks expect of an untouched one, and the exit is
    // left alone, so both carried and default values are seen.
    data.arenaElementsState.IsEmojiEnabled = false;
    data.arenaElementsState.IsBoosterInfinite = true;
    OfflineLevelBuilder builder(world.context, data);
    GameLevel* level = LevelCollector().Build(builder);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsInitialized);
    // The elements the level shows are the level data's.
    EXPECT_FALSE(level->GetArenaElementsState().IsEmojiEnabled);
    EXPECT_TRUE(level->GetArenaElementsState().IsBoosterInfinite);
    EXPECT_TRUE(level->GetArenaElementsState().IsExitEnabled);
    EXPECT_TRUE(level->IsInitializedDevices && level->IsInitializedCharacters && level->IsInitializedCustomers);
    EXPECT_EQ(level->GetGrid().Width(), 6);
    EXPECT_EQ(level->GetGrid().Height(), 9);
    EXPECT_EQ(level->GetGrid().GetCell(1, 1)->AreasMasks, (std::vector<std::uint64_t>{2}));
    EXPECT_TRUE(level->ContainsBotId(1));
    // The bot plays at the difficulty its bot levels give this level; the player's cook, should a
    // bot take it over, at the first.
    const auto& cooks = level->GetCharacterController()->Characters();
    ASSERT_EQ(cooks.size(), 2u);
    // The bot's 3 comes from the bot levels in the balance; without them it becomes 0, as the next
    // test shows.
    EXPECT_EQ(cooks.At(1)->ComplexityId, 3u);
    EXPECT_EQ(cooks.At(0)->ComplexityId, 1u);
    // The bot's skin is drawn and must not be the player's 10; with this seed it is 11. Each
    // cook's avatar goes with its skin: 110 for 10 and 111 for 11.
    EXPECT_EQ(level->GamePlayers().at(1).characterskinid(), 11u);
    EXPECT_EQ(level->GamePlayers().at(1).userid(), "bot");
    EXPECT_EQ(level->GamePlayers().at(0).userid(), "u1");
    EXPECT_EQ(level->GamePlayers().at(1).avatarinfo().avatarid(), 111u);
    EXPECT_EQ(level->GamePlayers().at(0).avatarinfo().avatarid(), 110u);
    EXPECT_EQ(level->KitchenId(), 1u);
    EXPECT_EQ(level->EventId(), 1u);
    EXPECT_NE(level->GetProductController(), nullptr);
    EXPECT_NE(level->GetWareController(), nullptr);
    // The devices stand on their cells; the grill has no configuration and the box off the board
    // no cell.
    ASSERT_NE(level->GetDeviceController(), nullptr);
    EXPECT_TRUE(level->GetGrid().GetCell(2, 3)->HasDevice());
    EXPECT_FALSE(level->GetGrid().GetCell(4, 6)->HasDevice());
    EXPECT_EQ(level->GetDeviceController()->Seats().size(), 1u);
    // The devices see the cooks and customers (a thrown-away bowl goes back to a reachable box).
    auto& devices = dynamic_cast<DeviceController&>(*level->GetDeviceController());
    // The cast above is to a reference, so a controller of another class would throw and fail the
    // test instead of giving a null to check.
    EXPECT_EQ(devices.Level().characters, level->GetCharacterController());
    EXPECT_EQ(devices.Level().customers, level->GetCustomerController());
    EXPECT_EQ(builder.BotId(), 5u);
    // The level is built but not started, so the whole time is still left.
    EXPECT_EQ(level->GetTimerController()->TimeLeft(), 120'000);
    // The level's customers wait to come, as many as it lists.
    ASSERT_GT(level->GetConfig().customers_size(), 0);
    EXPECT_EQ(level->GetCustomerController()->TotalCustomers(), level->GetConfig().customers_size());
    // The extra cooker nobody bought is hidden, and its cell still blocks the way.
    bool extraHidden = false;
    // The flag stays false if the board has no cell at (3, 3), so an absent cell fails the test
    // just as a visible cooker does.
    for (const auto& cell : level->Env().cells())
        if (Coord::From(cell.position()) == Coord{3, 3}) extraHidden = cell.content().type() == SvMessages::None;
    EXPECT_TRUE(extraHidden);
    // Path finding must not go by the content sent for the cell: that is None here, and yet the
    // cell is not free to walk on.
    EXPECT_FALSE(level->GetPathFinder()->IsCellEmpty({3, 3}));
    // The bot's costs come from the kitchen's grades of its levels.
    EXPECT_EQ(builder.ProductsCosts().at(1).at(SvConfigCommon::Bread), 7u);
}

// A balance without bot levels gives the bot no difficulty (0) and no bot of a list.
TEST(OfflineLevelBuilder, WithoutBotLevelsTheBotHasNoDifficulty) {
    // The types listed here are left out of the balance that the world loads, which is why a
    // lookup error is expected below.
    LevelWorld world({SvConfigCommon::ConfigDataTypeBotLevels});
    Testing::ExpectLogError missing("Can't find config by type");
    Testing::ExpectLogError offGrid("off the grid");
    Testing::ExpectLogError noGrillConfig("can't find device config");
    OfflineLevelBuilder builder(world.context, LevelOne());
    GameLevel* level = LevelCollector().Build(builder);
    ASSERT_NE(level, nullptr);
    const auto& cooks = level->GetCharacterController()->Characters();
    ASSERT_EQ(cooks.size(), 2u);
    EXPECT_EQ(cooks.At(1)->ComplexityId, 0u);
    // With the full balance this is 5; 0 stands for no bot.
    EXPECT_EQ(builder.BotId(), 0u);
}

// Built offline, the level tells the lesson of its start, its pre-start and its release, and
// each cook knows which cells it reaches.
TEST(OfflineLevelBuilder, TellsTheLessonOfTheLevelsStepsAndGivesEachCookItsReach) {
    // Records the lesson's calls in the order they come. The inherited constructor lets
    // LevelOneWith make it just like the plain presenter.
    struct Lesson : NullLevelPresenter {
        using NullLevelPresenter::NullLevelPresenter;
        std::vector<std::string> heard;
        void TutorialLevelStarted(IGameLevel&) override { heard.push_back("started"); }
        void TutorialLevelPreStart(IGameLevel&) override { heard.push_back("pre-start"); }
        void TutorialLevelReleasing(IGameLevel&) override { heard.push_back("releasing"); }
    };
    Testing::LevelOneWith<Lesson> built;
    GameLevel* level = built.level;
    ASSERT_NE(level, nullptr);
    // The events are raised by hand, so no time has to pass. The presenter hears them because
    // building the level has connected it to them; nothing in this test does so.
    level->OnPreStartGameEvent.Raise(*level);
    level->StartGameEvent.Raise(*level);
    level->BeforeLevelReleaseEvent.Raise(*level);
    EXPECT_EQ(built.presenter.heard, (std::vector<std::string>{"pre-start", "started", "releasing"}));
    const ICharacterController& cooks = *level->GetCharacterController();
    // A box stands on each of the two cells asked about, so a cell counts as available to a cook
    // even though a device occupies it.
    EXPECT_TRUE(cooks.IsCellAvailable(0, *level->GetGrid().GetCell(0, 0))) << "the bread box";
    EXPECT_TRUE(cooks.IsCellAvailable(1, *level->GetGrid().GetCell(5, 8))) << "the trash box";
}

// The bot's skin is drawn from the level's seed. Two builders with the same player and the same
// seed must draw alike, or the bot would change its looks when a level is loaded again.
TEST(OfflineLevelBuilder, AReloadDrawsTheSameBotSkin) {
    LevelWorld world;
    world.context.player.skinId = 10;
    Testing::ExpectLogError offGrid("off the grid");
    OfflineLevelBuilder first(world.context, LevelOne(-7));
    OfflineLevelBuilder again(world.context, LevelOne(-7));
    EXPECT_EQ(first.Level()->GamePlayers().at(1).characterskinid(),
              again.Level()->GamePlayers().at(1).characterskinid());
}

// With the bot disabled the room holds the player alone: one entry among the players, no bot at id
// 1, and a BotId of 0 even though the balance has bot levels.
TEST(OfflineLevelBuilder, ATutorialWithoutBotLeavesNoBot) {
    LevelWorld world;
    OfflineLevelData data = LevelOne();
    auto tutorial = std::make_shared<SvConfigGame::Tutorial::Item>();
    tutorial->mutable_level()->set_isbotdisabled(true);
    data.tutorialLevelConfig = tutorial;
    Testing::ExpectLogError offGrid("off the grid");
    Testing::ExpectLogError noGrillConfig("can't find device config");
    OfflineLevelBuilder builder(world.context, data);
    ASSERT_NE(LevelCollector().Build(builder), nullptr);
    EXPECT_FALSE(builder.Level()->ContainsBotId(1));
    EXPECT_EQ(builder.Level()->GamePlayers().size(), 1u);
    EXPECT_EQ(builder.BotId(), 0u);
}

// The boosters that a lesson hands out are the player's own in the level it builds.
TEST(OfflineLevelBuilder, ALessonsBoostersAreThePlayersInTheLevel) {
    LevelWorld world;
    OfflineLevelData data = LevelOne();
    auto tutorial = std::make_shared<SvConfigGame::Tutorial::Item>();
    // One active booster, id 2 with 3 uses, and two passive ones, 1 and 3. The test gives the
    // player no boosters of its own, so what the level holds is what the lesson handed out.
    auto& given = *tutorial->mutable_level()->mutable_availableboosters();
    given.add_active()->set_id(2);
    given.mutable_active(0)->set_count(3);
    given.add_passive()->set_id(1);
    given.add_passive()->set_id(3);
    data.tutorialLevelConfig = tutorial;
    Testing::ExpectLogError offGrid("off the grid");
    Testing::ExpectLogError noGrillConfig("can't find device config");
    OfflineLevelBuilder builder(world.context, data);
    GameLevel* level = LevelCollector().Build(builder);
    ASSERT_NE(level, nullptr);
    const auto active = level->GetActiveBoostersController()->GetActiveBoosters(level->PlayerCharacterId);
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0]->BoosterId, 2u);
    EXPECT_EQ(active[0]->RemainingUsageCount, 3u);
    std::vector<std::uint32_t> passive;
    for (const auto* booster : level->GetPassiveBoostersController()->GetPassiveBoosters(level->PlayerCharacterId))
        passive.push_back(booster->BoosterId);
    // The lists are compared entry by entry, so the passive boosters must keep the lesson's order.
    EXPECT_EQ(passive, (std::vector<std::uint32_t>{1, 3}));
    EXPECT_TRUE(level->GetPassiveBoostersController()->GetPassiveBoosters(1).empty()) << "the bot has none";
}

// A balance without the bots' grades still makes the level: the bot plays at the base grades.
TEST(OfflineLevelBuilder, WithoutBotGradesTheBotPlaysAtTheBaseGrades) {
    LevelWorld world({SvConfigCommon::ConfigDataTypeBotGrades});
    Testing::ExpectLogError missing("Can't find config by type");
    Testing::ExpectLogError offGrid("off the grid");
    Testing::ExpectLogError noGrillConfig("can't find device config");
    OfflineLevelBuilder builder(world.context, LevelOne());
    GameLevel* level = LevelCollector().Build(builder);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->ContainsBotId(1));
    // Bread falls back to its base cost of 5: without grades the bot's cost table must still have
    // an entry for each product asked of it here.
    EXPECT_EQ(builder.ProductsCosts().at(1).at(SvConfigCommon::Bread), 5u);
}

// Level 2 has no places for the cooks to start from. The failure is told by a null, for the level
// and for the pool data alike, so a caller has to check each before using it.
TEST(OfflineLevelBuilder, AnUnbuildableRoomMakesNoLevel) {
    LevelWorld world;
    OfflineLevelData data = LevelOne();
    data.levelId = 2;
    Testing::ExpectLogError expected("no character start positions");
    // The constructor goes through even for such a room; the failure shows in what the builder
    // gives out afterwards.
    OfflineLevelBuilder builder(world.context, data);
    EXPECT_EQ(LevelCollector().Build(builder), nullptr);
    EXPECT_EQ(builder.GetPoolData(), nullptr);
}

// The pool data is ready once the builder is constructed, so no level is built here. That lets
// pools be filled before the level needs them.
TEST(KitchenData, ListsWhatThePoolsMustHold) {
    LevelWorld world;
    world.context.player.skinId = 10;
    world.context.player.kitchens[1].devices[std::uint32_t(SvConfigCommon::Cooker)] = {.quality = 2};
    Testing::ExpectLogError offGrid("off the grid");
    OfflineLevelBuilder builder(world.context, LevelOne());
    const AbstractKitchenData* data = builder.GetPoolData();
    ASSERT_NE(data, nullptr);
    using D = AbstractKitchenData::DeviceData;
    // The bot's cookers are of quality 2 like the player's: each cooker is listed once; the grill
    // has no configuration; the hidden extra cooker is listed too.
    const std::vector<D> expected{{SvConfigCommon::BreadBox, 0},     {SvConfigCommon::MeatBox, 0},
                                  {SvConfigCommon::Cooker, 2},       {SvConfigCommon::Cooker, 2},
                                  {SvConfigCommon::CustomerSeat, 0}, {SvConfigCommon::TrashBox, 0},
                                  {SvConfigCommon::Stand, 0},        {SvConfigCommon::Stand, 0},
                                  {SvConfigCommon::Stand, 0},        {SvConfigCommon::Stand, 0}};
    // The order counts as well as the content. A device is listed once for each different grade it
    // is needed in: both cooks have their cookers at grade 2, so the shown cooker and the hidden
    // extra one give one entry each, and devices without a quality are listed at 0.
    EXPECT_EQ(data->deviceDatas, expected);
    // Two cookers are listed but one pan, so a type of ware is named once however many devices use
    // it.
    EXPECT_EQ(data->wares, (std::vector<SvConfigCommon::WareTypeID>{SvConfigCommon::DrippingPan}));
    // The player's skin comes first, then the one drawn for the bot.
    EXPECT_EQ(data->characters, (std::vector<std::uint32_t>{10, 11}));
    EXPECT_EQ(data->KitchenId, 1u);
    EXPECT_EQ(data->KitchenForm.width(), 6);
    // The customers come along, so that the pools hold the products of their recipes.
    const auto level = world.context.balance.GetConfig<Configs::LevelsConfigEntity>()->GetLevelConfig(1);
    // An empty level would let the next comparison pass with 0 on both sides, so it is ruled out
    // first.
    ASSERT_GT(level->customers_size(), 0);
    EXPECT_EQ(data->customers.size(), std::size_t(level->customers_size()));
}

// Without the bots' grades a bot's devices are of grade 0, so a cooker of the player's quality 2
// is listed in both grades.
TEST(KitchenData, WithoutBotGradesTheBotsDevicesAreOfGradeZero) {
    LevelWorld world({56});
    Testing::ExpectLogError noGrades("Can't find config by type");
    // The player's cookers are of grade 2 while the bot's fall back to 0, so the two cooks no
    // longer share an entry.
    world.context.player.kitchens[1].devices[std::uint32_t(SvConfigCommon::Cooker)] = {.quality = 2};
    Testing::ExpectLogError offGrid("off the grid");
    OfflineLevelBuilder builder(world.context, LevelOne());
    const AbstractKitchenData* data = builder.GetPoolData();
    ASSERT_NE(data, nullptr);
    std::vector<std::uint32_t> cookerGrades;
    for (const AbstractKitchenData::DeviceData& device : data->deviceDatas)
        if (device.DeviceTypeId == SvConfigCommon::Cooker) cookerGrades.push_back(device.GradeId);
    // The grades come device by device, the player's before the bot's: 2 and 0 for one cooker,
    // then 2 and 0 for the other. With equal grades each pair would shrink to a single entry.
    EXPECT_EQ(cookerGrades, (std::vector<std::uint32_t>{2, 0, 2, 0}));
}

TEST(KitchenData, AServerRoomListsItsGradesCustomersAndTeleport) {
    LevelWorld world;
    SvMessages::LoadRoom room;
    room.mutable_activityinfo()->set_levelid(1);
    auto* cell = room.mutable_env()->add_cells();
    cell->mutable_content()->set_type(SvMessages::Device);
    cell->mutable_content()->set_itemid(std::uint32_t(SvConfigCommon::Cooker));
    cell->mutable_content()->set_entityid(4);
    // The grade is tied to the device by its entity id, 4 here and 4 in the cell's content. The
    // cell gives the type and this entry the grade, and the expected cooker of grade 1 needs both.
    auto* grade = room.mutable_env()->add_devices();
    grade->set_deviceid(4);
    grade->set_gradelevel(1);
    // Two players with the same skin stay two entries, unlike wares, since both cooks are in the
    // kitchen at the same time.
    room.add_players()->set_characterskinid(3);
    room.add_players()->set_characterskinid(3);
    const ServerKitchenData data(world.balance.container, room, 1);
    EXPECT_EQ(data.deviceDatas, (std::vector<AbstractKitchenData::DeviceData>{{SvConfigCommon::Cooker, 1}}));
    EXPECT_EQ(data.wares, (std::vector<SvConfigCommon::WareTypeID>{SvConfigCommon::DrippingPan})) << "the cooker's pan";
    EXPECT_EQ(data.characters, (std::vector<std::uint32_t>{3, 3}));
    // The room message names neither customers nor wares, so these come from the balance: the pan
    // by way of the cooker, the customer by way of the level.
    EXPECT_EQ(data.customers.size(), 1u);
    EXPECT_FALSE(data.HasTeleport);
    // A teleport level is one whose mechanics list a teleport.
    const std::pair<const char*, bool> levels[] = {
        {"TeleportMechanics {}", false}, {"TeleportMechanics { Teleports { Condition { GoalValue: 10 } } }", true}};
    // The first text has the mechanics but no entry under Teleports, so the presence of the
    // mechanics alone must not set the flag.
    for (const auto& [mechanics, teleport] : levels) {
        const std::string text = "Levels { LevelID: 1 EnvironmentID: 1 " + std::string(mechanics) + " }";
        // Each round puts its own level 1 into the balance and then makes new pool data, because
        // HasTeleport is settled when the data is constructed; the data made above would not
        // follow the change.
        world.balance.Apply(64, text.c_str());
        EXPECT_EQ(ServerKitchenData(world.balance.container, room, 1).HasTeleport, teleport) << mechanics;
    }
}

}  // namespace
}  // namespace Zestory
