/*
 * Checks how the tutorial manager acts on a real level: locking devices and customer seats,
 * following the level from its preparation to its exit, and reacting to a customer's order.
 * LessonFixture builds an offline level and calls the manager directly, while the later tests take
 * a LessonWorld and write headers into its settings. The expected order is OnGameLevelPreStart,
 * which closes seats, and then OnGameLevelStarted, which runs the actions bound to the start. The
 * last test lets the level itself raise the trigger, through a presenter, while the simulation
 * runs.
 */
#include <gtest/gtest.h>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "arena/room/arena_level_presenter.h"
#include "core/game.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/build/level_builder.h"
#include "level/game_level.h"
#include "level/level_fixture.h"
#include "level/offline/offline_level_builder.h"
#include "profile/profile_facade.h"
#include "support/log_guard.h"
#include "tutorial/lesson_fixture.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_trigger_util.h"

namespace Zestory {
namespace {

using namespace Tutorial;
using Device = SvConfigCommon::DeviceTypeID;

// The test kitchen of the level's tests, played offline, with the tutorial watching it.
struct LessonFixture : ::testing::Test {
    // The two expected log errors are members, so they are already in place when the constructor
    // body builds the level.
    LessonFixture() : offGrid("off the grid"), noGrillConfig("can't find device config"), manager(settings) {
        OfflineLevelData data;
        data.levelId = 1;
        data.activityId = 3;
        builder = std::make_unique<OfflineLevelBuilder>(world.context, data);
        level = LevelCollector().Build(*builder);
        // The lambda reads the member each time it is called, so the manager sees whatever level
        // points to at that moment. The arena window and the back-end client are absent here.
        manager.roomLevel = [this]() -> IGameLevel* { return level; };
        manager.arenaWindow = [] { return nullptr; };
        manager.tavoService = [] { return nullptr; };
    }
    // Game is reset in the destructor body, while the manager and the level's builder still exist.
    ~LessonFixture() override { Game::Reset(); }

    BaseDevice& Find(Device type) {
        auto devices = level->GetDeviceController()->GetDevices(type);
        EXPECT_FALSE(devices.empty());
        return *devices.front();
    }
    // All three locks have to be set for a true answer. A false one says only that at least one of
    // them is open.
    static bool Locked(const BaseDevice& device) {
        return device.IsLockedMix() && device.IsLockedSwap() && device.IsLockedProductAndWare();
    }

    Testing::LevelWorld world;
    Testing::ExpectLogError offGrid;
    Testing::ExpectLogError noGrillConfig;
    // Declared before manager, which takes it in its constructor: members are initialised in the
    // order of their declaration, whatever the initialiser list says.
    std::shared_ptr<TutorialSettingsConfig> settings = std::make_shared<TutorialSettingsConfig>();
    TutorialManager manager;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = nullptr;
};

TEST_F(LessonFixture, AutomaticLocksTakeTheTrashAndWhatMakesFromNothingAndSpareTheSeat) {
    ASSERT_NE(level, nullptr);
    int finished = 0;
    // The callback has run by the time the call returns; nothing is stepped in between.
    manager.AutoLockDevices(true, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Locked(Find(Device::TrashBox)));
    EXPECT_TRUE(Locked(Find(Device::BreadBox))) << "a box hands out bread from nothing";
    EXPECT_FALSE(Locked(Find(Device::CustomerSeat)));

    manager.UnlockDevice(Device::BreadBox, true);
    // Unlocking by type has to reach every bread box of the level, so all of them are checked and
    // not just the first.
    for (BaseDevice* box : level->GetDeviceController()->GetDevices(Device::BreadBox)) EXPECT_FALSE(Locked(*box));
    manager.LockDevice(Device::BreadBox);
    EXPECT_TRUE(Locked(Find(Device::BreadBox)));
    EXPECT_FALSE(Locked(Find(Device::CustomerSeat))) << "only the type asked for";
}

TEST_F(LessonFixture, SeatsLockExceptTheListedOnesAndForTheirOnlyCook) {
    ASSERT_NE(level, nullptr);
    // This is the seat with index 0. The list {0} therefore spares it, and {1, 2} leaves it among
    // the locked ones.
    auto* seat = level->GetDeviceController()->Seats().front();
    manager.LockAllSeatsExcept({0});
    EXPECT_FALSE(seat->IsLockedForCustomer);
    manager.LockAllSeatsExcept({1, 2});
    EXPECT_TRUE(seat->IsLockedForCustomer);
    // With false as its first argument the call opens the seats handed to it, which gives the next
    // check an open seat to start from.
    manager.LockCustomerSeats(false, {seat}, true);
    EXPECT_FALSE(seat->IsLockedForCustomer);

    // Both cooks reach the seat: neither locks it as its own.
    manager.LockCustomerSeats(1, true);
    // The other overload takes a cook's number instead of a list. It is tried for both cooks, and
    // the seat has to stay open after both calls.
    manager.LockCustomerSeats(0, true);
    EXPECT_FALSE(seat->IsLockedForCustomer);
}

TEST_F(LessonFixture, AnOfflineStartRaisesLevelStartedAndRemembersThePlayer) {
    ASSERT_NE(level, nullptr);
    manager.Init({});
    manager.OnGameLevelPreStart(*level);
    manager.OnGameLevelStarted(*level);
    EXPECT_EQ(manager.PlayerCharacterId(), level->GetCharacterController()->GetPlayer()->Id());
    // The rest of a level's life, in its order. No expectation follows, so the calls only have to
    // get through without an error.
    manager.OnGameLevelReleasing(*level);
    manager.OnGameLevelEnded();
    manager.OnExitLevel();
}

// A lesson's header closes its level's seats but the listed ones as the level is made ready, and
// the level's start runs what the header binds to it.
TEST(LessonHooks, AHeaderClosesItsLevelsSeatsAndItsStartRunsWhatIsBoundToIt) {
    Testing::LessonWorld world{3, 10301};
    TutorialHeader header;
    header.RequiredLevelIds = {10301};
    header.LockSeatsData.IsLockSeats = true;
    header.LockSeatsData.NonBlockingSeatsIndexes = {1};
    TutorialLevelAction lockBread;
    lockBread.TriggerType = TutorialTriggerType::LevelStarted;
    lockBread.ActionType = TutorialActionType::LockDevice;
    lockBread.LockDeviceAction.Devices = {Device::BreadBox};
    header.TutorialActions = {lockBread};
    // The helper names the same level but lists no open seat. If it were taken for the lesson's
    // header, seat 1 would be closed as well and the comparison below would fail.
    TutorialHeader helper = header;  // a helper's header is no lesson's
    helper.IsHelper = true;
    helper.LockSeatsData.NonBlockingSeatsIndexes = {};
    // This one is a lesson's header that closes every seat, but of level 10302, so choosing it
    // would show in the same way.
    TutorialHeader elsewhere = helper;
    elsewhere.IsHelper = false;
    elsewhere.RequiredLevelIds = {10302};
    // The right header stands last, so a look-up that simply takes the first one fails.
    world.settings->TutorialHeaders = {helper, elsewhere, header};
    ArenaData played;
    played.LevelId = 10301;
    Game::Profile().Session().Arena = played;
    const auto& seats = world.level->GetDeviceController()->Seats();
    ASSERT_GE(seats.size(), 3u);
    // One letter for each seat, so a failed comparison prints the whole row: three seats with the
    // middle one open read "L-L".
    const auto seatState = [&] {
        std::string state;
        for (const CustomerSeatDevice* seat : seats) state += seat->IsLockedForCustomer ? 'L' : '-';
        return state;
    };
    ASSERT_EQ(seatState().find('L'), std::string::npos);
    world.manager->OnGameLevelPreStart(*world.level);
    std::string expected(seats.size(), 'L');
    expected[1] = '-';
    EXPECT_EQ(seatState(), expected);
    auto bread = world.level->GetDeviceController()->GetDevices(Device::BreadBox);
    ASSERT_FALSE(bread.empty());
    EXPECT_FALSE(bread.front()->IsLockedProductAndWare()) << "not before the start";
    world.manager->OnGameLevelStarted(*world.level);
    EXPECT_TRUE(bread.front()->IsLockedProductAndWare());

    // A level that no lesson names, or whose lesson keeps its seats open, closes none.
    header.LockSeatsData.IsLockSeats = false;
    for (const auto& headers : {std::vector<TutorialHeader>{elsewhere}, std::vector<TutorialHeader>{header}}) {
        // The seats are opened again before each round, or the locks of the round before would be
        // taken for new ones.
        world.manager->LockCustomerSeats(false, seats, false);
        world.settings->TutorialHeaders = headers;
        world.manager->OnGameLevelPreStart(*world.level);
        // The message tells the rounds apart: 10302 is the header of another level, 10301 the
        // lesson that keeps its seats open.
        EXPECT_EQ(seatState().find('L'), std::string::npos) << headers.front().RequiredLevelIds.front();
    }
}

// The trigger CustomerMakeOrder comes from the level itself: a customer who starts waiting for
// an order tells the client's presenter, and through it the tutorial.
TEST(CustomerOrders, ACustomerWaitingForAnOrderRaisesTheTutorialsTrigger) {
    Testing::LessonWorld world{3, 10302};
    // This header lists no level, unlike those of the test before, and its action still has to
    // run.
    TutorialHeader header;
    TutorialLevelAction lockBread;
    lockBread.TriggerType = TutorialTriggerType::CustomerMakeOrder;
    lockBread.ActionType = TutorialActionType::LockDevice;
    lockBread.LockDeviceAction.Devices = {Device::BreadBox};
    header.TutorialActions = {lockBread};
    world.settings->TutorialHeaders = {header};
    world.manager->ReInit({});

    // The lesson again, built for the client's presenter instead of the null one.
    world.level->Release();
    ArenaLevelPresenter presenter{world.loop};
    LevelContext context{world.balance,    world.mix, GameMode::Offline, world.loop,
                         world.levelClock, Random(3), presenter};
    context.player.skinId = 1;
    OfflineLevelData data;
    data.levelId = 10302;
    data.activityId = 3;
    data.randomSeed = 3;
    OfflineLevelBuilder builder(context, data);
    world.level = LevelCollector().Build(builder);
    // The level refers to this builder and presenter: it goes first, however the test ends.
    struct ReleaseFirst {
        // Locals are destroyed in reverse order, so this object, declared after the builder and
        // the presenter, releases the level before either goes. It stands ahead of the ASSERT
        // below, which may leave the test early, and clears world.level so that nobody finds the
        // released level there.
        Testing::LessonWorld& world;
        ~ReleaseFirst() {
            if (world.level) world.level->Release();
            world.level = nullptr;
        }
    } releaseFirst{world};
    ASSERT_NE(world.level, nullptr);
    world.loop.Step();
    world.level->StartLevel(world.level->Time(), true);

    auto bread = world.level->GetDeviceController()->GetDevices(Device::BreadBox);
    ASSERT_FALSE(bread.empty());
    EXPECT_FALSE(bread.front()->IsLockedProductAndWare()) << "no order yet";
    // Only an order at one of the player's own seats counts; the partner's guests are his.
    const auto orderedAtMine = [&] {
        // A customer may have no seat yet, so the pointer is tested before it is followed.
        for (Customer* customer : world.level->GetCustomerController()->AllCustomers())
            if (customer->State == SvMessages::CustomerStateOrderWaiting && customer->Seat() &&
                TutorialTriggerUtil::IsPlayerDevice(*world.level, *customer->Seat()))
                return true;
        return false;
    };
    // The run stops at whichever comes first, the lock or the order, and the two checks below then
    // ask for both. A lock without an order fails the first, and an order that locks nothing fails
    // the second.
    ASSERT_TRUE(world.RunUntil([&] { return bread.front()->IsLockedProductAndWare() || orderedAtMine(); }, 90));
    EXPECT_TRUE(orderedAtMine()) << "locked when an order began at the player's seat";
    EXPECT_TRUE(bread.front()->IsLockedProductAndWare()) << "at once";
}

}  // namespace
}  // namespace Zestory
