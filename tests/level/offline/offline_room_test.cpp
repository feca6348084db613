/*
 * Checks how the starting room of an offline level is put together from balance data and the
 * cooks' details, and how bought upgrades then change it. DescribeOfflineRoom turns an input,
 * usually the one from WithBot, into cells, players, bot settings and product costs, and the tests
 * read the cells through the flat rows of Cells. Entity ids follow creation order, so many
 * expectations go by index. The Upgraded fixture adds an environment and a path finder to such a
 * room, because ApplyKitchenUpgrades edits the room in place and needs to know who reaches which
 * device. Log guards have to be set up before the call that logs.
 */
#include "level/offline/offline_room.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "configs/kitchen_configs.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/grid/grid.h"
#include "level/level_fixture.h"
#include "level/paths/path_finder.h"
#include "level/starter_world.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::TestBalance;

// One cell of the room with its content flattened into plain values, so that tests can compare
// fields without walking nested messages.
struct CellText {
    Coord at;
    SvMessages::ContentType type;
    std::uint32_t entity, item;
    int nestedType;  // -1: none
    // Stays 0 when nothing is nested, and 0 is also a real entity id. Look at nestedType to tell
    // the two apart.
    std::uint32_t nestedEntity = 0;
    std::int32_t rotation = 0;
};

// Keeps the order of the message, so an index here is the position in which the cell was written.
// Reading nested content that is absent is harmless: protobuf returns a default message, which
// gives 0 for the entity, and has_content decides between a type and -1.
std::vector<CellText> Cells(const SvMessages::Env& env) {
    std::vector<CellText> cells;
    for (const auto& c : env.cells())
        cells.push_back({Coord::From(c.position()), c.content().type(), c.content().entityid(), c.content().itemid(),
                         c.content().has_content() ? int(c.content().content().type()) : -1,
                         c.content().content().entityid(), c.rotation()});
    return cells;
}

// The usual input: a player and a bot with different skins, no tutorial and the default first
// entity id. Each test gets its own copy and changes only what it is about.
OfflineRoomInput WithBot() {
    OfflineRoomInput input;
    input.levelId = 1;
    input.kitchenId = 1;
    input.player = {.skinId = 1, .userId = "u1", .name = "You"};
    input.bot = RoomSide{.skinId = 10, .userId = "bot", .name = "Partner"};
    // Differs from the 1 that the player's own entry is expected to have, so a mix-up of the two
    // entries would show.
    input.botComplexityId = 3;
    return input;
}

TEST(OfflineRoom, WritesDevicesStandsAndCooksWithIdsInCreationOrder) {
    TestBalance balance;
    Testing::ExpectLogError offGrid("device position is off the grid");
    const auto room = DescribeOfflineRoom(balance.container, WithBot());
    ASSERT_TRUE(room);
    const auto cells = Cells(room->env);
    // Seven devices, four stands and two cooks. The device at x 9 is not among them, since the
    // grid is only 6 wide.
    ASSERT_EQ(cells.size(), 7u + 4u + 2u);
    // The bread box gets bread; the meat box's pan id (2) is used up and its meat replaces it.
    EXPECT_EQ(cells[0].at, (Coord{0, 0}));
    EXPECT_EQ(cells[0].entity, 0u);
    EXPECT_EQ(cells[0].nestedType, int(SvMessages::Product));
    EXPECT_EQ(cells[0].nestedEntity, 1u);
    // The ids run 0 for the bread box, 1 for its bread and 2 for this box. Its product has 4, so 3
    // was handed out on the way and appears in neither of the two.
    EXPECT_EQ(cells[1].entity, 2u);
    EXPECT_EQ(cells[1].nestedType, int(SvMessages::Product));
    EXPECT_EQ(cells[1].nestedEntity, 4u);
    EXPECT_EQ(cells[1].rotation, 2) << "each device turned as its placement says";
    // A cooker holds its pan; the grill has no configuration and so no contents.
    EXPECT_EQ(cells[2].nestedType, int(SvMessages::Ware));
    EXPECT_EQ(cells[6].item, std::uint32_t(SvConfigCommon::Grill));
    EXPECT_EQ(cells[6].nestedType, -1);
    // Stands close the front row at x 1 to 4; then the player and the bot.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cells[7 + std::size_t(i)].at, (Coord{1 + i, 0}));
        EXPECT_EQ(cells[7 + std::size_t(i)].item, std::uint32_t(SvConfigCommon::Stand));
        EXPECT_EQ(cells[7 + std::size_t(i)].rotation, 0) << "a stand faces the front";
    }
    // A stand holds nothing and so uses a single id. The first cook therefore follows directly
    // after the last stand at index 10.
    const std::uint32_t n = cells[10].entity + 1;
    EXPECT_EQ(cells[11].type, SvMessages::Character);
    EXPECT_EQ(cells[11].entity, n);
    EXPECT_EQ(cells[11].at, (Coord{1, 4}));
    EXPECT_EQ(cells[12].entity, n + 1);
    EXPECT_EQ(cells[12].item, OfflineBotCharacterId);
    EXPECT_EQ(cells[12].at, (Coord{4, 4}));
    // The next free id comes right after the bot's, so entities created during play can't collide
    // with those of the room.
    EXPECT_EQ(room->nextEntityId, n + 2);
    // Read before the second load below, whose environment still has the box at x 9 and logs the
    // same error again.
    EXPECT_EQ(offGrid.Count(), 1);

    // With the corner free, the stands start there.
    TestBalance open;
    std::string environment = Testing::EnvironmentText;
    const std::string corner = "BreadBox Position { x: 0 y: 0 }";
    // Moves the bread box one cell back, out of the front row. If the text searched for were no
    // longer in the fixture, find would return npos and replace would throw, so the test can't
    // quietly run on an unchanged room.
    environment.replace(environment.find(corner), corner.size(), "BreadBox Position { x: 0 y: 1 }");
    open.Apply(58, environment.c_str());
    const auto openRoom = DescribeOfflineRoom(open.container, WithBot());
    ASSERT_TRUE(openRoom);
    std::vector<int> stands;
    for (const CellText& cell : Cells(openRoom->env))
        if (cell.at.y == 0 && cell.item == std::uint32_t(SvConfigCommon::Stand)) stands.push_back(cell.at.x);
    // Column 0 joins the four stands from before, while column 5 has none in either layout.
    EXPECT_EQ(stands, (std::vector<int>{0, 1, 2, 3, 4}));
}

// A device one cell past any edge of the 6 x 9 grid is left out, and said to be.
TEST(OfflineRoom, ADeviceJustPastAnEdgeIsLeftOut) {
    // Valid cells are x 0 to 5 and y 0 to 8, so these four are the nearest invalid ones on the
    // left, front, right and back.
    for (const Coord at : {Coord{-1, 2}, Coord{2, -1}, Coord{6, 2}, Coord{2, 9}}) {
        SCOPED_TRACE(at.ToString());
        TestBalance balance;
        std::string environment = Testing::EnvironmentText;
        const std::string offGridBox = "BreadBox Position { x: 9 y: 2 }";
        // The box that normally lies at x 9 is the one moved. No other device is off the grid
        // then, and the single logged error belongs to the position under test.
        environment.replace(environment.find(offGridBox), offGridBox.size(),
                            "BreadBox Position { x: " + std::to_string(at.x) + " y: " + std::to_string(at.y) + " }");
        balance.Apply(58, environment.c_str());
        Testing::ExpectLogError offGrid("device position is off the grid");
        const auto room = DescribeOfflineRoom(balance.container, WithBot());
        ASSERT_TRUE(room);
        EXPECT_EQ(offGrid.Count(), 1);
        for (const CellText& cell : Cells(room->env)) EXPECT_NE(cell.at, at);
    }
}

TEST(OfflineRoom, StartsFromTheGivenFirstEntityId) {
    TestBalance balance;
    Testing::ExpectLogError offGrid("off the grid");
    OfflineRoomInput input = WithBot();
    // Any value other than the default would do. The first device written must get exactly this
    // id, with the rest counting on from it.
    input.firstEntityId = 100;
    const auto room = DescribeOfflineRoom(balance.container, input);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->env.cells(0).content().entityid(), 100u);
}

TEST(OfflineRoom, DescribesPlayersAndBotDifficulties) {
    TestBalance balance;
    Testing::ExpectLogError offGrid("off the grid");
    const auto room = DescribeOfflineRoom(balance.container, WithBot());
    ASSERT_TRUE(room);
    ASSERT_EQ(room->players.size(), 2u);
    EXPECT_EQ(room->players[0].characterid(), 0u);
    EXPECT_EQ(room->players[1].characterid(), 1u);
    EXPECT_EQ(room->players[0].userid(), "u1");
    EXPECT_EQ(room->players[0].characterskinid(), 1u);
    EXPECT_EQ(room->players[1].characterskinid(), 10u);
    EXPECT_EQ(room->players[1].userid(), "bot");
    EXPECT_EQ(room->players[1].name(), "Partner");
    // Boosters come from a tutorial, and this input has none.
    EXPECT_EQ(room->players[0].boosters().active_size(), 0);
    ASSERT_EQ(room->botConfigs.size(), 2u);
    // The bot's entry comes first with the 3 from the input. The player has an entry too, with
    // complexity 1, although the input names no difficulty for that side.
    EXPECT_EQ(room->botConfigs[0].characterid(), 1u);
    EXPECT_EQ(room->botConfigs[0].complexityid(), 3u);
    EXPECT_EQ(room->botConfigs[1].characterid(), 0u);
    EXPECT_EQ(room->botConfigs[1].complexityid(), 1u);
}

// Covers several tutorial settings in one room: the bot is gone, the player starts on the other
// side, boosters are handed out and a chef joins as the second player.
TEST(OfflineRoom, ATutorialCanDropTheBotAddAChefAndSwapTheSides) {
    TestBalance balance;
    Testing::ExpectLogError offGrid("off the grid");
    SvConfigGame::Tutorial::Item tutorial;
    auto* level = tutorial.mutable_level();
    level->set_isbotdisabled(true);
    level->set_isplayeronrightside(true);
    // Only x is set, so y stays at 0. That the position is present at all is what this tutorial
    // says about a chef.
    level->mutable_chefposition()->set_x(2);
    level->mutable_availableboosters()->add_active()->set_id(4);
    level->mutable_availableboosters()->mutable_active(0)->set_count(2);
    // No count is given for the passive booster, and the room is expected to report 1 for it,
    // while the active one keeps its 2.
    level->mutable_availableboosters()->add_passive()->set_id(9);
    OfflineRoomInput input = WithBot();
    // The bot is missing from the input as well as disabled in the tutorial, so the two agree.
    input.bot.reset();
    input.tutorial = &tutorial;
    input.chiefName = "Chef";
    const auto room = DescribeOfflineRoom(balance.container, input);
    ASSERT_TRUE(room);
    // With the sides swapped the player gets (4, 4), where the bot stands in an ordinary room,
    // instead of (1, 4).
    EXPECT_EQ(room->playerStart, (Coord{4, 4}));
    ASSERT_EQ(room->players.size(), 2u);
    EXPECT_EQ(room->players[1].userid(), "bot_chief");
    EXPECT_EQ(room->players[1].name(), "Chef");
    EXPECT_FALSE(room->players[1].has_avatarinfo());
    EXPECT_EQ(room->players[1].characterskinid(), 1u);
    EXPECT_EQ(room->players[0].boosters().active(0).count(), 2u);
    EXPECT_EQ(room->players[0].boosters().passive(0).count(), 1u);
    int characterCells = 0;
    for (const auto& cell : room->env.cells()) characterCells += cell.content().type() == SvMessages::Character;
    // Only the player has a character cell. The chef is listed among the players but takes no cell
    // of the room, has no product costs and gets no bot settings.
    EXPECT_EQ(characterCells, 1);
    EXPECT_FALSE(room->productsCosts.contains(OfflineBotCharacterId));
    ASSERT_EQ(room->botConfigs.size(), 1u);
    EXPECT_EQ(room->botConfigs[0].characterid(), 0u);
}

// Every box of the starter kitchens, the bowl boxes among them, starts the level holding what it
// hands out.
TEST(OfflineRoom, EveryBoxOfTheStarterKitchensStartsWithItsProduct) {
    Testing::StarterWorld world(1);
    // Counted so that the test can't pass without having met a bowl box.
    int bowlBoxes = 0;
    for (const auto& [activity, levelId] : world.Levels(false)) {
        GameLevel* level = world.Build(activity, levelId, 1);
        ASSERT_NE(level, nullptr) << levelId;
        for (BaseDevice* device : level->GetDeviceController()->Devices()) {
            // Devices of other roles may well start empty, so only the two kinds of box are
            // checked.
            if (device->Role() != SvConfigCommon::Box && device->Role() != SvConfigCommon::BowlBoxRole) continue;
            bowlBoxes += device->Role() == SvConfigCommon::BowlBoxRole;
            EXPECT_NE(device->Product(), nullptr)
                << "level " << levelId << ": " << SvConfigCommon::DeviceTypeID_Name(device->Type());
        }
        // Each level is released before the next one is built in the same world.
        level->Release();
    }
    EXPECT_GT(bowlBoxes, 0);
}

// A box starts with the product of its first timed process that takes nothing in; a box with no
// such process starts empty.
TEST(OfflineRoom, ABoxStartsWithWhatItsFirstTimedProcessWithoutInputAdds) {
    // In the first case the timed process needs meat, so the box stays empty. In the second the
    // process needs nothing but is not a timed one, so it stays empty too. In the third the
    // process that takes meat is passed over, the empty one adds nothing and is passed over as
    // well, and the third one gives cheese.
    const struct {
        const char* processes;
        int content;  // -1: none
        std::uint32_t product;
    } cases[] = {
        {"ProcessesAggregator { DeviceProcessID: TimerProcess Processes { InputProducts { ProductID: Meat } "
         "AddedProduct { ProductID: Bread } } }",
         -1, 0},
        {"ProcessesAggregator { DeviceProcessID: AddingProcess Processes { AddedProduct { ProductID: Bread } } }", -1,
         0},
        {"ProcessesAggregator { DeviceProcessID: TimerProcess Processes { InputProducts { ProductID: Meat } "
         "AddedProduct { ProductID: Bread } } Processes { } Processes { AddedProduct { ProductID: Cheese } } }",
         int(SvMessages::Product), std::uint32_t(SvConfigCommon::Cheese)},
    };
    for (const auto& c : cases) {
        TestBalance balance;
        // The first configuration of a device type is the one that counts.
        const std::string devices =
            "devices { ID: 1 DeviceTypeID: BreadBox DeviceRoleID: Box " + std::string(c.processes) + " }";
        // The new configuration is put in front of the fixture's own devices. Appended after them,
        // it would lose to the bread box that is already there.
        balance.Apply(15, (devices + Testing::DevicesText).c_str());
        Testing::ExpectLogError offGrid("device position is off the grid");
        const auto room = DescribeOfflineRoom(balance.container, WithBot());
        ASSERT_TRUE(room);
        const SvMessages::Content& box = room->env.cells(0).content();
        // The bread box is the first device written. This makes sure of it before its contents are
        // judged.
        ASSERT_EQ(box.itemid(), std::uint32_t(SvConfigCommon::BreadBox));
        EXPECT_EQ(box.has_content() ? int(box.content().type()) : -1, c.content) << c.processes;
        // Without contents this reads the default message, which is why the empty cases expect
        // product 0.
        EXPECT_EQ(box.content().itemid(), c.product) << c.processes;
    }
}

// A level that the balance does not have, a balance without environments, or an environment
// without start cells: the load stops with its reason.
TEST(OfflineRoom, ALoadStopsWithoutItsLevelItsEnvironmentOrItsStartCells) {
    // Level 77 is not in the balance. Level 1 exists, but the second case takes the environments
    // away. Level 2 exists and has an environment, but no cells for the cooks to start on, which
    // is why its reason differs.
    const struct {
        std::uint32_t levelId;
        std::initializer_list<std::uint32_t> missing;
        const char* error;
    } cases[] = {{77, {}, "no level or environment to build"},
                 {1, {SvConfigCommon::ConfigDataTypeEnvironment}, "no level or environment to build"},
                 {2, {}, "no character start positions"}};
    for (const auto& c : cases) {
        TestBalance balance(c.missing);
        // Only the case with a missing configuration logs this additional error, so the guard is
        // created for that case alone and otherwise stays empty.
        std::optional<Testing::ExpectLogError> notLoaded;
        if (c.missing.size() > 0) notLoaded.emplace("Can't find config by type");
        OfflineRoomInput input = WithBot();
        input.levelId = c.levelId;
        Testing::ExpectLogError expected(c.error);
        EXPECT_FALSE(DescribeOfflineRoom(balance.container, input)) << c.levelId;
    }
}

TEST(OfflineRoom, CostsFollowTheKitchensGradeOfEachCooksLevel) {
    // Bread: grade 2 costs 7. Meat has no grade at any level: its configured 8 stays, for the
    // player at level 1 and for the bot at level 3 alike (a level is never a price).
    TestBalance balance;
    // The pairs are product id and level: bread is 1 and meat is 3. Bread at level 2 takes the
    // graded price of 7, and meat at level 1 keeps its 8.
    const ProductCosts player = GetProductsCosts(balance.container, 1, {{1, 2}, {3, 1}});
    EXPECT_EQ(player, (ProductCosts{{SvConfigCommon::Bread, 7}, {SvConfigCommon::Meat, 8}}));
    // Level 0 has no graded price, so bread falls back to its configured 5. Meat is not in the
    // list at all and still appears in the result with its configured cost.
    const ProductCosts none = GetProductsCosts(balance.container, 1, {{1, 0}});
    EXPECT_EQ(none, (ProductCosts{{SvConfigCommon::Bread, 5}, {SvConfigCommon::Meat, 8}}));
    const ProductCosts bot = GetProductsCosts(balance.container, 1, {{1, 2}, {3, 3}});
    EXPECT_EQ(bot, (ProductCosts{{SvConfigCommon::Bread, 7}, {SvConfigCommon::Meat, 8}}));
    // A balance without kitchens has no grades to read: the configured costs stand.
    Configs::ProtobuffConfigContainer costsOnly;
    // Only the costs are loaded into this container, so the lookup of the kitchens fails and is
    // logged.
    costsOnly.UpdateConfig(92, Testing::MessageFor(*costsOnly.Entity(92), Testing::CostsText));
    Testing::ExpectLogError noKitchens("Can't find config by type");
    EXPECT_EQ(GetProductsCosts(costsOnly, 1, {{1, 2}}),
              (ProductCosts{{SvConfigCommon::Bread, 5}, {SvConfigCommon::Meat, 8}}));
    // At least one error is expected. How often the lookup is tried is left open.
    EXPECT_GE(noKitchens.Count(), 1);
}

TEST(OfflineRoom, TheProfilesGradesOfEveryKitchenAreThoseItsLevelsTake) {
    pdata::Kitchens kitchens;
    // The profile repeats itself on purpose: kitchen 2 is listed twice, the cooker twice with two
    // quality grades in its first entry, and meat twice. Parsing is asserted because a failed
    // parse would leave the later checks without their input.
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(R"(
        Kitchens { ID: 2
          Devices { TypeID: Cooker Grades { GradeType: GradeTypeQuality GradeLevel: 2 }
                                   Grades { GradeType: GradeTypeAmount GradeLevel: 1 }
                                   Grades { GradeType: GradeTypeQuality GradeLevel: 5 } }
          Devices { TypeID: BreadBox }
          Devices { TypeID: Cooker Grades { GradeType: GradeTypeQuality GradeLevel: 4 } }
          Products { TypeID: Meat Grades { GradeType: GradeTypeQuality GradeLevel: 3 } }
          Products { TypeID: Bread Grades { GradeType: GradeTypeAmount GradeLevel: 2 } }
          Products { TypeID: Meat Grades { GradeType: GradeTypeQuality GradeLevel: 6 } } }
        Kitchens { ID: 3 }
        Kitchens { ID: 2 Devices { TypeID: SlicingTable Grades { GradeType: GradeTypeQuality GradeLevel: 1 } } })",
                                                              &kitchens));
    const auto upgrades = KitchenUpgradesOf(kitchens);
    // The ids 2 and 3 remain from three kitchen entries. Kitchen 3 owns nothing and still gets its
    // own, empty entry.
    ASSERT_EQ(upgrades.size(), 2u);
    // The first kitchen, device, product and grade of each kind counts; later ones are ignored.
    const KitchenUpgrades& burger = upgrades.at(2);
    // The two devices are the cooker and the bread box. The slicing table belongs to the repeated
    // kitchen and is dropped with it.
    EXPECT_EQ(burger.devices.size(), 2u) << "a later kitchen of the same id adds nothing";
    const auto grill = burger.devices.at(std::uint32_t(SvConfigCommon::Cooker));
    // Quality 2 wins over the 5 later in the same device and over the 4 of the second cooker. The
    // amount is a separate kind of grade and is kept beside it.
    EXPECT_EQ(grill.quality, 2u);
    EXPECT_EQ(grill.amount, 1u);
    const auto box = burger.devices.at(std::uint32_t(SvConfigCommon::BreadBox));
    EXPECT_EQ(box.quality, 0u) << "a device without grades stands at its base level";
    EXPECT_EQ(burger.productQuality.at(std::uint32_t(SvConfigCommon::Meat)), 3u);
    EXPECT_EQ(burger.productQuality.at(std::uint32_t(SvConfigCommon::Bread)), 0u)
        << "an owned product without a quality grade stands at its base level";
    EXPECT_TRUE(upgrades.at(3).devices.empty());
}

TEST(OfflineRoom, TheBotNeverWearsThePlayersSkin) {
    std::vector<std::uint32_t> skins{9, 10, 11, 12};
    // The player's skin 10 is moved to the end, which leaves 9, 11 and 12 to choose from. The
    // negative number counts by its size: 7 modulo 3 is 1, and index 1 is skin 11.
    EXPECT_EQ(GetBotSkin(skins, 10, -7), 11u);
    EXPECT_EQ(skins, (std::vector<std::uint32_t>{9, 11, 12, 10}));
    // The list was reordered by the first call. With 10 already at the end, the same number has to
    // choose the same skin again.
    EXPECT_EQ(GetBotSkin(skins, 10, -7), 11u);
    std::vector<std::uint32_t> others{9, 10, 11, 12};
    // The player's skin 1 is not in the list, so all four stay available and the order is
    // untouched: 6 modulo 4 is 2, and index 2 is skin 11.
    EXPECT_EQ(GetBotSkin(others, 1, 6), 11u);
    EXPECT_EQ(others, (std::vector<std::uint32_t>{9, 10, 11, 12}));
    std::vector<std::uint32_t> empty;
    // An empty list gives 0 instead of a division by its size.
    EXPECT_EQ(GetBotSkin(empty, 1, 6), 0u);
}

// A described room with what ApplyKitchenUpgrades needs beside it. The upgrades change the room in
// place, so a test that wants an untouched room creates another one.
struct Upgraded {
    TestBalance balance;
    OfflineRoom room;
    std::shared_ptr<const SvConfigGame::Environment> environment;
    std::unique_ptr<Paths::PathFinderServer> finder;
    Upgraded() {
        Testing::ExpectLogError offGrid("off the grid");
        // The optional is opened without a check, which relies on the fixture's balance describing
        // a room for this input.
        room = *DescribeOfflineRoom(balance.container, WithBot());
        environment = balance.container.GetConfig<Configs::EnvironmentConfigEntity>()->GetEnvironment(1);
        Paths::Area area(6, 9);
        // Device cells block the way, character cells do not: a cook's own start must not count as
        // an obstacle.
        for (const auto& cell : room.env.cells())
            if (cell.content().type() == SvMessages::Device) area.MarkAsBusy(cell.position().x(), cell.position().y());
        // The area is moved into the finder, so all cells have to be marked before this line.
        finder = std::make_unique<Paths::PathFinderServer>(std::move(area));
    }
    // Returns a reference into the room's message, and a missing position throws, so a wrong
    // coordinate in a test fails loudly instead of reading an empty cell.
    const SvMessages::Cell& At(Coord at) const {
        for (const auto& cell : room.env.cells())
            if (Coord::From(cell.position()) == at) return cell;
        throw std::out_of_range("no cell");
    }
    // Grades are stored by entity id, not by position, so the cell is looked up first. The result
    // 0 covers both a device without an entry and one whose entry says 0.
    std::uint32_t GradeOf(Coord at) const {
        for (const auto& entry : room.env.devices())
            if (entry.deviceid() == At(at).content().entityid()) return entry.gradelevel();
        return 0;
    }
};

// The cooker at (3, 3) is the extra one, shown only with an amount of 1 or more. The cooker at (2,
// 3) belongs to the basic kitchen: it stays in both rounds and takes the quality grade 1.
TEST(OfflineRoom, AnExtraDeviceStaysOnlyWhenSomeoneWhoReachesItBoughtIt) {
    for (std::uint32_t amount : {0u, 1u}) {
        Upgraded u;
        KitchenUpgrades player;
        player.devices[std::uint32_t(SvConfigCommon::Cooker)] = {.quality = 1, .amount = amount};
        const std::uint32_t entity = u.At({3, 3}).content().entityid();
        // With an id of 0 the comparison below could not tell a kept id from one that was cleared.
        ASSERT_NE(entity, 0u);
        ApplyKitchenUpgrades(u.room, *u.environment, *u.finder, player, nullptr);
        EXPECT_EQ(u.At({3, 3}).content().type(), amount == 0 ? SvMessages::None : SvMessages::Device) << amount;
        // A hidden device keeps its place in the ids and its type, for a later purchase to show it.
        EXPECT_EQ(u.At({3, 3}).content().entityid(), entity) << amount;
        EXPECT_EQ(u.At({3, 3}).content().itemid(), std::uint32_t(SvConfigCommon::Cooker));
        EXPECT_EQ(u.At({2, 3}).content().type(), SvMessages::Device);
        EXPECT_EQ(u.GradeOf({2, 3}), 1u);
    }
}

TEST(OfflineRoom, ASharedDeviceTakesTheHigherGradeOfThoseWhoReachIt) {
    Upgraded u;
    KitchenUpgrades player, bot;
    // The amount is left at 0, so if the extra cooker is shown, it is because of the bot.
    player.devices[std::uint32_t(SvConfigCommon::Cooker)] = {.quality = 1};
    bot.devices[std::uint32_t(SvConfigCommon::Cooker)] = {.quality = 2, .amount = 1};
    ApplyKitchenUpgrades(u.room, *u.environment, *u.finder, player, &bot);
    // The player brings grade 1 and the bot grade 2 to the same cooker, and the higher one counts.
    EXPECT_EQ(u.GradeOf({2, 3}), 2u);
    // The bot bought the extra cooker: it stays for both.
    EXPECT_EQ(u.At({3, 3}).content().type(), SvMessages::Device);
    // Ungraded devices get no entry.
    const std::uint32_t seat = u.At({0, 8}).content().entityid();
    EXPECT_EQ(std::count_if(u.room.env.devices().begin(), u.room.env.devices().end(),
                            [&](const auto& entry) { return entry.deviceid() == seat; }),
              0);

    // A device that has its grade entry already keeps that one entry, now with the new grade.
    player.devices[std::uint32_t(SvConfigCommon::Cooker)] = {.quality = 3};
    // The same room is upgraded a second time, now without a bot. The entry from the first run,
    // with grade 2, has to be found and changed to 3 rather than joined by a second one.
    ApplyKitchenUpgrades(u.room, *u.environment, *u.finder, player, nullptr);
    const std::uint32_t cooker = u.At({2, 3}).content().entityid();
    EXPECT_EQ(std::count_if(u.room.env.devices().begin(), u.room.env.devices().end(),
                            [&](const auto& entry) { return entry.deviceid() == cooker; }),
              1);
    EXPECT_EQ(u.GradeOf({2, 3}), 3u);

    // Upgraded by the bot alone, a device it reaches takes the bot's grade.
    Upgraded botOnly;
    // The player's upgrades are empty but still passed, so the grade 2 can only come from the bot.
    ApplyKitchenUpgrades(botOnly.room, *botOnly.environment, *botOnly.finder, KitchenUpgrades{}, &bot);
    EXPECT_EQ(botOnly.GradeOf({2, 3}), 2u);
    // With its start and every cell around it taken, the bot reaches no device: none takes its
    // grade, and the extra cooker it bought stays hidden.
    Upgraded walled;
    // A new area is needed because the fixture's own was moved into its finder. The devices are
    // marked again first, then the cells around the bot.
    Paths::Area area(6, 9);
    for (const auto& cell : walled.room.env.cells())
        if (cell.content().type() == SvMessages::Device) area.MarkAsBusy(cell.position().x(), cell.position().y());
    const Coord start = walled.room.botStart;
    // Marks the start and its eight neighbours, diagonals included. The bounds check keeps the
    // marks on the 6 x 9 grid if the start lies at an edge. For a start at (4, 4) this covers x 3
    // to 5 and y 3 to 5.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (start.x + dx >= 0 && start.x + dx < 6 && start.y + dy >= 0 && start.y + dy < 9)
                area.MarkAsBusy(start.x + dx, start.y + dy);
    // The finder has to be replaced before the upgrades are applied, because they ask it what each
    // cook can reach.
    walled.finder = std::make_unique<Paths::PathFinderServer>(std::move(area));
    ApplyKitchenUpgrades(walled.room, *walled.environment, *walled.finder, KitchenUpgrades{}, &bot);
    EXPECT_EQ(walled.GradeOf({2, 3}), 0u);
    EXPECT_EQ(walled.At({3, 3}).content().type(), SvMessages::None);
}

}  // namespace
}  // namespace Zestory
