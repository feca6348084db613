/*
 * Measures the time and the heap allocations of one frame of a level in which eight customers sit
 * waiting for their orders. WaitingRoom's constructor patches the starter balance, assembles the
 * level and its controllers by hand, starts it and runs 40 frames, so that the customers are
 * already waiting before anything is measured. Frame() then moves the shared stepped clock and
 * updates the loop and the level, both in the warm-up and in the measured iterations. After those,
 * the benchmark counts the customers still waiting, which shows whether the figures describe the
 * intended scene.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "actors/characters/character_controller.h"
#include "actors/customers/customer_controllers.h"
#include "allocation_counter.h"
#include "base/loop.h"
#include "common/game_config/config_initial_data.pb.h"
#include "configs/balance_folder.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/ware_controller.h"
#include "level/game_level.h"
#include "level/level_presenter.h"
#include "starter_balance.h"

namespace Zestory {
namespace {

// The starter burger bar with eight customers waiting at their seats, patience without end, and
// two chefs standing by, on the stepped clock. Nothing changes during the measured frames.
struct WaitingRoom {
    // Members are built in the order of declaration: the loop, level clock and presenter need the
    // clock or the loop, and the context needs them all. The level comes after the context it is
    // built on, so it is also destroyed before it.
    SteppedClock clock;
    Loop loop{clock, 1};
    Configs::ProtobuffConfigContainer balance;
    MixController mix;
    OfflineLevelClock levelClock{clock};
    NullLevelPresenter presenter{loop};
    LevelContext context{balance, mix, GameMode::Offline, loop, levelClock, Random(1), presenter};
    std::unique_ptr<GameLevel> level;
    SvMessages::GamePlayer players[2];

    WaitingRoom() {
        Configs::LoadBalanceFolder(Bench::StarterBalanceFolder(), balance);
        mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                 *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                 *balance.GetConfig<Configs::RecipeConfigEntity>(), *balance.GetConfig<Configs::DeviceConfigEntity>());
        Bench::ApplyText(
            balance, SvConfigCommon::ConfigDataTypeCustomers,
            "customers { id: 1 think_time: 10 wait_1_time: -1 wait_2_time: -1 tip: 10 rollback: 25"
            " seat_arrive_time: 10 customer_tips_bar_milliseconds_green: 8000 customer_tips_bar_milliseconds_red: "
            "5000 }");
        // The level's text stays open here; the loop adds customers 1 to 8 and the closing brace
        // is added when it is applied. At 16 ms a frame, 600,000,000 ms is 37.5 million frames, so
        // the level timer stays far from its end.
        std::string levels = "Levels { LevelID: 900 TimerMs: 600000000 CustomerSeatSelectMode: OrderingASC";
        for (int i = 1; i <= 8; ++i)
            levels += " Customers { ID: " + std::to_string(i) + " CustomerTypeID: 1 Recipes: [Burger, ColaRecipe] }";
        Bench::ApplyText(balance, SvConfigCommon::ConfigDataTypeLevels, levels + " }");
        // The 900 must match the LevelID in the text above, which therefore has to be applied
        // first.
        level = std::make_unique<GameLevel>(context, 1, 900, SvMessages::Env{}, std::vector<SvMessages::GamePlayer>{},
                                            1, SvConfigGame::ConfigKitchenForms::KitchenForm{});
        Grid grid;
        grid.Init(6, 9, nullptr);
        level->SetGrid(std::move(grid), nullptr);
        level->SetTimers();
        // The controllers are made in order of need: products take the wares, and devices take
        // both. All three are given the timers bucket, so SetTimers has to come earlier.
        auto wares =
            std::make_shared<WareController>(*balance.GetConfig<Configs::WareConfigEntity>(), level->Entities(),
                                             level->GetTimersBucket(), loop, presenter.Kitchen());
        auto products = std::make_shared<ProductController>(
            mix, level->Entities(), level->GetTimersBucket(), loop, presenter.Kitchen(), *wares,
            SvConfigGame::KitchensProductsCosts::CostCoefficientsConfig::default_instance(), CharactersProductsCosts{});
        level->SetWareController(wares);
        level->SetProductController(products);
        auto devices =
            std::make_shared<DeviceController>(DeviceLevel{level->GetTimersBucket(), level->Entities(), mix, *products,
                                                           *wares, *level->GetNetSync(), presenter.Kitchen()},
                                               nullptr, 0);
        // Six seats fill row 8 of the 6 by 9 grid and two go to row 7: seat 5 lands on cell (5,
        // 8), seat 6 on (0, 7). The chefs' cells, (2, 4) and (3, 4), stay free. The balance must
        // hold a CustomerSeat device, as the result of the search is dereferenced unchecked.
        for (int i = 0; i < 8; ++i) {
            Devices::DeviceInfo info;
            info.Config = *balance.GetConfig<Configs::DeviceConfigEntity>()->FindDevice(SvConfigCommon::CustomerSeat);
            devices->CreateDevice(std::move(info), *level->GetGrid().GetCell(i % 6, 8 - i / 6), INetEntity::NoUid);
        }
        level->SetDeviceController(devices);
        auto chefs = std::make_shared<CharacterController>(*level);
        level->SetCharacterController(chefs);
        for (std::uint32_t id : {0u, 1u}) {
            players[id].set_characterid(id);
            Characters::CreateCharacterInfo info;
            info.ID = id;
            info.Level = level.get();
            // Points into the room's own array, so the address stays good after this constructor
            // returns.
            info.PlayerInfo = &players[id];
            info.StartCell = level->GetGrid().GetCell(int(id) + 2, 4);
            chefs->CreateCharacter(info);
        }
        auto customers = std::make_shared<OfflineCustomerController>(*level);
        level->SetCustomerController(customers);
        customers->Initialize(level->GetConfig().customers());
        // The flags are set by hand once all the controllers are in place, and before the level
        // starts.
        level->IsInitialized = level->IsInitializedDevices = level->IsInitializedCharacters =
            level->IsInitializedCustomers = true;
        loop.Step();
        level->StartLevel(level->Time(), true);
        // Every customer spawns, walks in, thinks and waits.
        for (int frame = 0; frame < 40; ++frame) Frame();
    }
    // The clock moves first, so the loop and the level both work at the new time. The 40 warm-up
    // frames make 640 ms of game time.
    void Frame() {
        clock.AdvanceMillis(16);
        loop.Step();
        level->Update(level->Time());
    }
};

void WaitingCustomersFrame(benchmark::State& state) {
    WaitingRoom room;
    // Read after the room is built, which keeps the allocations of the set-up and warm-up out of
    // the figure.
    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state) room.Frame();
    std::size_t waiting = 0;
    for (const Customer* customer : room.level->GetCustomerController()->AllCustomers())
        if (customer->IsWaitingOrder()) ++waiting;
    state.counters["waiting_customers"] = double(waiting);
    // kAvgIterations divides the total by the number of iterations: 500 allocations over 1000
    // frames are reported as 0.5.
    state.counters["allocations_per_frame"] =
        benchmark::Counter(double(Bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(WaitingCustomersFrame);

}  // namespace
}  // namespace Zestory
