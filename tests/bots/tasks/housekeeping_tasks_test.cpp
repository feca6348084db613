#include "bots/tasks/housekeeping_tasks.h"

#include <gtest/gtest.h>

#include "bots/tasks/idle_tasks.h"
#include "bots/tasks/task_fixture.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/devices/queue_product_generator.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/result/level_result.h"

namespace Zestory::Bots::Tasks {
namespace {

using namespace SvConfigCommon;
using Testing::FinishCounter;
using Testing::StarterTaskLevel;

// The salad lesson: the bot works the right half (mask 4) from (5, 5), with a trash box at (6, 2),
// a slicing table at (6, 3), the meat box at (6, 4), the salad box at (6, 5) and its own table at
// (6, 9); the two tables at (3, 3) and (3, 6) are shared with the left half.
constexpr std::uint32_t SaladLesson = 10304;
constexpr Coord SlicingTable{6, 3}, TrashBox{6, 2}, MeatBox{6, 4}, OwnTable{6, 9};

struct Kitchen : StarterTaskLevel {
    Kitchen(bool online = false) : StarterTaskLevel(online, SaladLesson) {}
    // The bot walks to the cell and uses the device there, as a player's tap makes it do.
    void Use(Coord at) {
        level->GetGameInput()->OnInput(at, BotId);
        EXPECT_TRUE(RunUntil([&] { return !BotCook().PathFollower().IsMoving(); }));
        if (level->gameInput && level->Context().mode != GameMode::Offline) ServerFinishesInput();
    }
    BaseProduct& Hold(ProductTypeID type) {
        BaseProduct& product = NewProduct(type);
        BotCook().SetProduct(&product);
        return product;
    }
    // A salad left on the slicing table, the bot gone away from it, and a slicing task for it
    // that may run.
    std::shared_ptr<SliceProductTask> SlicingFromAfar() {
        Hold(Salad);
        Use(SlicingTable);
        Use({5, 8});
        auto task =
            Make<SliceProductTask>(10, std::make_shared<SliceProductTaskContainer>(SliceProductTaskContainer{250}));
        EXPECT_TRUE(task->CanExecute());
        return task;
    }
};

TEST(BotSliceProductTask, TapsTheSlicingTableUntilTheProductIsSliced) {
    for (bool online : {false, true}) {
        Kitchen k(online);
        k.Hold(Salad);
        k.Use(SlicingTable);
        BaseDevice& table = k.DeviceAt(SlicingTable);
        ASSERT_NE(table.Product(), nullptr);
        ASSERT_NE(table.ActiveProcess(), nullptr);
        auto task =
            k.Make<SliceProductTask>(10, std::make_shared<SliceProductTaskContainer>(SliceProductTaskContainer{250}));
        ASSERT_TRUE(task->CanExecute()) << online;
        FinishCounter finished(*task);
        int cuts = 0;
        std::vector<std::int64_t> cutAt;
        k.BotCook().CutEvent.Add(finished, [&](std::int32_t) {
            ++cuts;
            cutAt.push_back(k.level->Time());
        });
        task->Execute();
        EXPECT_EQ(task->GetTaskStatus(), TaskStatus::Executed) << online;
        for (int i = 0; i < 600 && finished.count == 0; ++i) {
            k.Frame(50);
            if (online && !k.BotCook().PathFollower().IsMoving() && task->IsGetFinishSyncArrived() &&
                !task->IsGetSyncState())
                k.ServerFinishesInput();
        }
        EXPECT_EQ(finished.count, 1) << online;
        EXPECT_GT(cuts, 1) << "one cut per tap";
        for (std::size_t i = 1; i < cutAt.size(); ++i)
            EXPECT_GE(cutAt[i] - cutAt[i - 1], 250) << "each tap waits its time after the last, " << online;
        // The last tap's use may already have picked the sliced leaf up.
        const BaseProduct* sliced = table.Product() ? table.Product() : k.BotCook().Product();
        ASSERT_NE(sliced, nullptr);
        EXPECT_GE(sliced->Progress(), 1.0f);
        // Nothing is left behind: the finished task is not called again by later walks.
        k.Use(MeatBox);
        EXPECT_EQ(finished.count, 1);
    }
}

// Online, the server may finish a tap's input while the bot still walks to the table: the walk's end
// then goes on with the slicing all the same.
TEST(BotSliceProductTask, OnlineTheServersFinishMayComeBeforeTheWalkEnds) {
    Kitchen k(true);
    const auto task = k.SlicingFromAfar();
    FinishCounter finished(*task);
    int cuts = 0;
    k.BotCook().CutEvent.Add(finished, [&](std::int32_t) { ++cuts; });
    task->Execute();
    bool early = false;
    for (int i = 0; i < 600 && finished.count == 0; ++i) {
        k.Frame(50);
        if (task->IsGetSyncState()) continue;
        const bool walking = k.BotCook().PathFollower().IsMoving();
        if (walking && !task->IsGetFinishSyncArrived()) {
            k.ServerFinishesInput();
            early = true;
        } else if (!walking && task->IsGetFinishSyncArrived()) {
            k.ServerFinishesInput();
        }
    }
    EXPECT_TRUE(early) << "the first tap's finish came while the bot walked";
    EXPECT_EQ(finished.count, 1);
    EXPECT_GT(cuts, 1);
}

TEST(BotSliceProductTask, AReleasedOrFinishedLevelStopsTheReTaps) {
    for (const bool finished : {false, true}) {
        Kitchen k;
        k.Hold(Salad);
        k.Use(SlicingTable);
        auto task =
            k.Make<SliceProductTask>(10, std::make_shared<SliceProductTaskContainer>(SliceProductTaskContainer{1000}));
        ASSERT_TRUE(task->CanExecute());
        task->Execute();
        ASSERT_TRUE(k.RunUntil([&] { return !k.BotCook().PathFollower().IsMoving(); }));
        k.Frame(50);
        const float progress = k.DeviceAt(SlicingTable).Product()->Progress();
        if (finished) {
            LevelResultSource source;
            source.stats = k.level->stats;
            source.playerCharacterId = k.level->PlayerCharacterId;
            source.activityId = k.level->ActivityId();
            source.levelId = k.level->LevelId();
            const LevelResult result(k.level->Context().balance, std::move(source));
            k.level->FinishGameEvent.Raise(*k.level, result);
        } else {
            task->Dispose();
            EXPECT_EQ(task->GetTaskStatus(), TaskStatus::Disposed);
        }
        for (int i = 0; i < 100; ++i) k.Frame(50);
        EXPECT_EQ(k.DeviceAt(SlicingTable).Product()->Progress(), progress) << finished;
    }
}

// Run with no slicing table found, the task finishes at once and taps nothing.
TEST(BotSliceProductTask, WithoutASlicingTableTheTaskFinishesAtOnce) {
    Kitchen k;
    auto task =
        k.Make<SliceProductTask>(10, std::make_shared<SliceProductTaskContainer>(SliceProductTaskContainer{250}));
    EXPECT_FALSE(task->CanExecute()) << "nothing lies on the slicing table";
    FinishCounter finished(*task);
    task->Execute();
    EXPECT_EQ(finished.count, 1);
    EXPECT_FALSE(k.BotCook().PathFollower().IsMoving());
}

// Disposed on its way to the table, the task is left alone by the arrival: the tap already sent
// makes its cut, and the task neither taps again nor finishes; it leaves no listener on the walk
// or the level, offline or online.
TEST(BotSliceProductTask, ATaskDisposedOnItsWayNeverSlicesOrFinishes) {
    for (const bool online : {false, true}) {
        Kitchen k(online);
        const auto task = k.SlicingFromAfar();
        FinishCounter finished(*task);
        const std::size_t arrivalListeners = k.BotCook().PathFollower().ArrivedEvent.Count();
        const std::size_t finListeners = k.level->InputFinEvent.Count();
        task->Execute();
        ASSERT_TRUE(k.BotCook().PathFollower().IsMoving());
        task->Dispose();
        EXPECT_EQ(k.BotCook().PathFollower().ArrivedEvent.Count(), arrivalListeners) << online;
        EXPECT_EQ(k.level->InputFinEvent.Count(), finListeners) << online;
        for (int i = 0; i < 100; ++i) k.Frame(50);
        EXPECT_EQ(task->GetTaskStatus(), TaskStatus::Disposed);
        EXPECT_EQ(finished.count, 0);
        EXPECT_LT(k.DeviceAt(SlicingTable).Product()->Progress(), 1.0f);
    }
}

// Disposed while it waits between two taps, the task taps no more.
TEST(BotSliceProductTask, ATaskDisposedBetweenTapsTapsNoMore) {
    Kitchen k;
    const auto task = k.SlicingFromAfar();
    int cuts = 0;
    Trackable listener;
    k.BotCook().CutEvent.Add(listener, [&](std::int32_t) { ++cuts; });
    task->Execute();
    for (int i = 0; i < 200 && cuts == 0; ++i) k.Frame(50);
    ASSERT_EQ(cuts, 1);
    task->Dispose();
    for (int i = 0; i < 40; ++i) k.Frame(50);
    EXPECT_EQ(cuts, 1);
    EXPECT_EQ(task->GetTaskStatus(), TaskStatus::Disposed);
}

TEST(BotSliceProductTask, OnlineATapThatQueuesNothingEndsTheSlicingAtOnce) {
    Kitchen k(true);
    k.Hold(Salad);
    k.Use(SlicingTable);
    auto task =
        k.Make<SliceProductTask>(10, std::make_shared<SliceProductTaskContainer>(SliceProductTaskContainer{250}));
    ASSERT_TRUE(task->CanExecute());
    // The level takes no taps (as during a teleport): no InputFIN will come for this one.
    k.level->GetGameInput()->SetActive(false);
    FinishCounter finished(*task);
    task->Execute();
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(k.level->InputFinEvent.Count(), 0u);
}

TEST(BotThrowTasks, PutAProductBackIntoItsBoxAndABurntOneIntoTheTrash) {
    Kitchen k;
    // Away from the boxes, so that the bot walks back with it.
    k.Use({5, 8});
    k.Hold(Meat);
    auto back =
        k.Make<ThrowToTrashTask>(1, std::make_shared<ThrowToTrashTaskContainer>(ThrowToTrashTaskContainer{1, 2, 5}));
    ASSERT_TRUE(back->CanExecute());
    ASSERT_TRUE(k.RunTask(*back));
    EXPECT_EQ(k.BotCook().Product(), nullptr);

    BaseProduct& burnt = k.Hold(Meat);
    auto burntTask =
        k.Make<ThrowInTrashBoxBurntProductTask>(10, std::make_shared<ThrowInTrashBoxBurntProductTaskContainer>());
    burnt.SetOverProgress(0.99f);
    EXPECT_FALSE(burntTask->CanExecute()) << "not burnt yet";
    burnt.SetOverProgress(1);
    ASSERT_TRUE(burntTask->CanExecute());
    ASSERT_TRUE(k.RunTask(*burntTask));
    EXPECT_EQ(k.BotCook().Product(), nullptr);
    EXPECT_EQ(k.DeviceAt(TrashBox).Product(), nullptr);
}

// With no trash box in its own half, the bot leaves a burnt product on a table it shares with the
// half that has one, and keeps away from that table until the product is taken.
TEST(BotThrowTasks, WithoutATrashBoxOfItsOwnABurntProductGoesToASharedTable) {
    Kitchen k;
    k.bot->model->Area(k.bot->mask).TrashBox = nullptr;
    k.bot->AreaChangedEvent.Raise(k.bot->mask);
    ASSERT_EQ(k.bot->AvailableItems().TrashBox(), nullptr);
    BaseProduct& burnt = k.Hold(Meat);
    burnt.SetOverProgress(1);
    auto data = std::make_shared<ThrowInTrashBoxBurntProductTaskContainer>();
    data->CommonRulesParams.set_interactiondevicetimeoutmilliseconds(60'000);
    auto task = k.Make<ThrowInTrashBoxBurntProductTask>(10, data);
    ASSERT_TRUE(task->CanExecute());
    ASSERT_TRUE(k.RunTask(*task));
    EXPECT_EQ(k.BotCook().Product(), nullptr);
    const BaseDevice* shared = nullptr;
    for (Coord at : {Coord{3, 3}, Coord{3, 6}})
        if (k.DeviceAt(at).Product() == &burnt) shared = &k.DeviceAt(at);
    ASSERT_NE(shared, nullptr) << "not on a shared table";
    EXPECT_FALSE(k.bot->model->DeviceRuntimeDatas().Find(shared->Uid())->IsFullyAvailable());

    // With no trash box on either side there is nowhere to throw it.
    Kitchen none;
    AreasDeviceAggregator& own = none.bot->model->Area(none.bot->mask);
    own.TrashBox = nullptr;
    for (const auto& [key, area] : own.IntersectingAreas) area->TrashBox = nullptr;
    none.bot->AreaChangedEvent.Raise(none.bot->mask);
    none.Hold(Meat).SetOverProgress(1);
    EXPECT_FALSE(none.Make<ThrowInTrashBoxBurntProductTask>(10, data)->CanExecute());
}

TEST(BotThrowToTrashTask, GrowsAfterEnoughIdleTasksInARowAndResetsOnWorkOrNewHands) {
    Kitchen k;
    auto task =
        k.Make<ThrowToTrashTask>(1, std::make_shared<ThrowToTrashTaskContainer>(ThrowToTrashTaskContainer{1, 2, 5}));
    auto idle = k.Make<ShortIdleTask>(1, std::make_shared<ShortIdleTaskData>());
    struct Work : BaseTask {
        const char* Name() const override { return "Work"; }
    };
    auto work = k.Make<Work>(3);
    const auto finish = [&](ITask& finished) {
        k.bot->loop.Finished(finished);
        return task->Weight();
    };
    EXPECT_EQ(finish(*idle), 1u);
    EXPECT_EQ(finish(*idle), 6u);
    EXPECT_EQ(finish(*idle), 11u);
    EXPECT_EQ(finish(*work), 1u);
    finish(*idle);
    EXPECT_EQ(finish(*idle), 6u);
    k.Hold(Meat);
    EXPECT_EQ(task->Weight(), 1u) << "the hands changed";
    k.BotCook().SetProduct(nullptr);
    finish(*idle);
    EXPECT_EQ(finish(*idle), 6u);
    k.BotCook().SetWare(&k.NewWare(DrippingPan));
    EXPECT_EQ(task->Weight(), 1u) << "a ware in the hands";
    k.BotCook().SetWare(nullptr);
    task->Dispose();
    EXPECT_EQ(k.bot->loop.TaskFinishedEvent.Count(), 1u) << "only the idle task still listens";
}

TEST(BotTableTasks, TheOwnTableRefusesABurntProductAndTheSharedOneTakesIt) {
    Kitchen k;
    EXPECT_EQ(k.bot->model->FindNearestOwnEmptyTable(), &k.DeviceAt(OwnTable));
    const BaseDevice* sharedTable = k.bot->model->FindNearestSharedEmptyTable();
    EXPECT_TRUE(sharedTable == &k.DeviceAt({3, 3}) || sharedTable == &k.DeviceAt({3, 6}));
    BaseProduct& held = k.Hold(Meat);
    held.SetOverProgress(1);
    auto own = k.Make<SetProductToOwnEmptyTableTask>();
    auto shared = k.Make<SetProductToSharedEmptyTableTask>();
    EXPECT_FALSE(own->CanExecute());
    ASSERT_TRUE(shared->CanExecute());
    // The meat box takes the meat back before any table does.
    ASSERT_TRUE(k.RunTask(*shared));
    EXPECT_EQ(k.BotCook().Product(), nullptr);
    EXPECT_EQ(shared->GetTaskStatus(), TaskStatus::Completed);

    BaseProduct& salad = k.Hold(Salad);
    salad.SetOverProgress(0);
    ASSERT_TRUE(own->CanExecute());
    k.BotCook().SetProduct(nullptr);

    // A product without a box of its own goes onto the table each kind names.
    BaseProduct& toShared = k.Hold(Tomato);
    auto sharing = k.Make<SetProductToSharedEmptyTableTask>();
    ASSERT_TRUE(sharing->CanExecute());
    ASSERT_TRUE(k.RunTask(*sharing));
    EXPECT_TRUE(k.DeviceAt({3, 3}).Product() == &toShared || k.DeviceAt({3, 6}).Product() == &toShared);
    BaseProduct& toOwn = k.Hold(Tomato);
    auto keeping = k.Make<SetProductToOwnEmptyTableTask>();
    ASSERT_TRUE(keeping->CanExecute());
    ASSERT_TRUE(k.RunTask(*keeping));
    EXPECT_EQ(k.DeviceAt(OwnTable).Product(), &toOwn);
}

TEST(BotTakeBurntProductTask, FetchesABurntProductOnlyWithEmptyHands) {
    Kitchen k;
    BaseProduct& burnt = k.NewProduct(Meat);
    burnt.SetOverProgress(1);
    k.DeviceAt(OwnTable).SetProduct(&burnt);
    auto task = k.Make<TakeBurntProductTask>();
    k.Hold(Bread);
    EXPECT_FALSE(task->CanExecute());
    k.BotCook().SetProduct(nullptr);
    ASSERT_TRUE(task->CanExecute());
    FinishCounter finished(*task);
    task->Execute();
    EXPECT_EQ(task->GetTaskStatus(), TaskStatus::Waiting) << "this kind stays waiting while it runs";
    ASSERT_TRUE(k.RunUntil([&] { return finished.count > 0; }));
    EXPECT_EQ(k.BotCook().Product(), &burnt);
}

// The third lesson: a cooker that takes a pan at (6, 6) in the bot's half.
TEST(BotWareTasks, ABotCarriesAPanLeftOnATableBackToItsCookerUnlessItsPattyStartedToBurn) {
    StarterTaskLevel k(false, 10303);
    BaseDevice& cooker = k.DeviceAt({6, 6});
    BaseDevice& table = k.DeviceAt({6, 9});
    BaseWare* pan = cooker.Ware();
    ASSERT_NE(pan, nullptr);
    cooker.SetWare(nullptr);
    table.SetWare(pan);

    auto fetch = k.Make<TakeWareOutOfPlaceTask>();
    auto putBack = k.Make<SetWareForDeviceTask>();
    EXPECT_FALSE(putBack->CanExecute()) << "no ware in the hands";
    ASSERT_TRUE(fetch->CanExecute());
    ASSERT_TRUE(k.RunTask(*fetch));
    ASSERT_EQ(k.BotCook().Ware(), pan);
    EXPECT_EQ(table.Ware(), nullptr);

    BaseProduct& patty = k.NewProduct(Meat);
    pan->SetProduct(&patty);
    patty.SetOverProgress(0.2f);
    EXPECT_FALSE(putBack->CanExecute()) << "a pan whose patty started to burn";
    auto rescue = k.Make<SetToEmptyTableWareWithReadyProductTask>();
    EXPECT_TRUE(rescue->CanExecute()) << "it goes onto an empty table instead";
    for (const float over : {0.0f, 1.0f}) {
        patty.SetOverProgress(over);
        EXPECT_FALSE(rescue->CanExecute()) << "not yet burning, or already burnt: " << over;
    }
    pan->SetProduct(nullptr);
    ASSERT_TRUE(putBack->CanExecute());
    ASSERT_TRUE(k.RunTask(*putBack));
    EXPECT_EQ(cooker.Ware(), pan);
    EXPECT_EQ(k.BotCook().Ware(), nullptr);
}

// With no empty place for its pan in its own half, the bot leaves the pan on a table it shares
// with the half whose device takes it.
TEST(BotWareTasks, APanWhoseDeviceStandsInTheOtherHalfGoesToASharedTable) {
    StarterTaskLevel k(false, 10303);
    BaseDevice& cooker = k.DeviceAt({6, 6});
    BaseWare* pan = cooker.Ware();
    ASSERT_NE(pan, nullptr);
    cooker.SetWare(nullptr);
    k.BotCook().SetWare(pan);
    // The emptied cooker counted as the other half's.
    AreasDeviceAggregator& own = k.bot->model->Area(k.bot->mask);
    ASSERT_EQ(own.EmptyWareContainers, std::vector<BaseDevice*>{&cooker});
    own.EmptyWareContainers.clear();
    ASSERT_EQ(own.IntersectingAreas.size(), 1u);
    own.IntersectingAreas.begin()->second->EmptyWareContainers.push_back(&cooker);
    auto putBack = k.Make<SetWareForDeviceTask>();
    ASSERT_TRUE(putBack->CanExecute());
    ASSERT_TRUE(k.RunTask(*putBack));
    EXPECT_EQ(k.BotCook().Ware(), nullptr);
    EXPECT_TRUE(k.DeviceAt({3, 3}).Ware() == pan || k.DeviceAt({3, 6}).Ware() == pan) << "not on a shared table";
    EXPECT_EQ(cooker.Ware(), nullptr);
}

// The ice-cream lesson: in the bot's half a dirty-bowl table at (6, 3) and a washer at (6, 2).
TEST(BotBowlTasks, FetchesDirtyBowlsWithEmptyHandsAndCarriesThemToTheWasher) {
    StarterTaskLevel k(false, 10103);
    BaseDevice& table = k.DeviceAt({6, 3});
    auto& washer = dynamic_cast<Devices::DirtyBowlWasherDevice&>(k.DeviceAt({6, 2}));
    BaseProduct& bowls = k.NewProduct(IceCreamDirtyBowl);
    Devices::DirtyBowlTableDevice::SetDirtyBowlsCount(&bowls, 2);
    table.SetProduct(&bowls);
    auto fetch = k.Make<TakeDirtyBowlTask>();
    auto wash = k.Make<SetDirtyBowlToWasherTask>();
    EXPECT_FALSE(wash->CanExecute()) << "no bowls in the hands";
    k.BotCook().SetWare(&k.NewWare(DrippingPan));
    EXPECT_FALSE(fetch->CanExecute()) << "a ware in the hands";
    k.BotCook().SetWare(nullptr);
    ASSERT_TRUE(fetch->CanExecute());
    ASSERT_TRUE(k.RunTask(*fetch));
    ASSERT_EQ(k.BotCook().Product(), &bowls);
    EXPECT_EQ(table.Product(), nullptr);
    EXPECT_FALSE(fetch->CanExecute()) << "nothing left to fetch";
    ASSERT_TRUE(wash->CanExecute());
    ASSERT_TRUE(k.RunTask(*wash));
    EXPECT_EQ(k.BotCook().Product(), nullptr);
    EXPECT_EQ(washer.GetBowlsCount(), 2u);
}

// The burger party: a conveyor at (0, 3) offers buns and patties one at a time, fed as in a match
// from the level's queue.
TEST(BotTakeProductFromGeneratorTask, TakesTheOfferedProductOnlyOnceItIsGeneratedAndWithEmptyHands) {
    StarterTaskLevel k(false, 20201);
    auto& conveyor = static_cast<GeneratorDevice&>(k.DeviceAt({0, 3}));
    QueueProductGenerator queue;
    for (ProductTypeID type : {Bread, Meat}) queue.Queue.emplace_back().set_producttypeid(type);
    conveyor.queue = &queue;
    conveyor.GeneratedProducts = {Bread, Meat};
    auto take = k.Make<TakeProductFromGeneratorTask>();
    ASSERT_EQ(conveyor.Product(), nullptr);
    EXPECT_FALSE(take->CanExecute()) << "nothing offered yet";
    conveyor.Roll(k.level->Time());
    conveyor.Roll(k.level->Time());
    BaseProduct* bun = conveyor.Product();
    ASSERT_NE(bun, nullptr);
    EXPECT_FALSE(take->CanExecute()) << "still generating";
    ASSERT_TRUE(k.RunUntil([&] { return !conveyor.ActiveProcess(); }));
    k.BotCook().SetWare(&k.NewWare(DrippingPan));
    EXPECT_FALSE(take->CanExecute()) << "a ware in the hands";
    k.BotCook().SetWare(nullptr);
    // A bot of no area has no conveyor of its own.
    const std::uint64_t own = k.bot->mask;
    k.bot->mask = NoAreaMask;
    EXPECT_FALSE(take->CanExecute());
    k.bot->mask = own;
    ASSERT_TRUE(take->CanExecute());
    ASSERT_TRUE(k.RunTask(*take));
    EXPECT_EQ(k.BotCook().Product(), bun);
    ASSERT_NE(conveyor.Product(), nullptr);
    EXPECT_EQ(conveyor.Product()->GetProductTypeID(), Meat);
    // The patty that moved up is offered only after its own generation time.
    k.BotCook().SetProduct(nullptr);
    EXPECT_FALSE(k.Make<TakeProductFromGeneratorTask>()->CanExecute());
    conveyor.queue = nullptr;
}

}  // namespace
}  // namespace Zestory::Bots::Tasks
