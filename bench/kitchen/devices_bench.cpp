/*
 * Measures one frame of a kitchen's devices while their processes run, in time and in allocations.
 * The fixture loads the starter balance, connects the mix, ware, product, network and device
 * controllers to shared entities and timers, and fills part of a small grid with devices. A
 * minimal cook then moves products between them, which sets the processes going before the
 * measurement. The benchmark runs one frame ahead of the count and repeats it with the time moved
 * on by 16 ms.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "base/loop.h"
#include "configs/balance_folder.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/device_timer_logics.h"
#include "kitchen/devices/device_user.h"
#include "kitchen/kitchen_presenter.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/products/base_product.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/ware_controller.h"
#include "level/grid/grid.h"
#include "level/level_presenter.h"
#include "level/net/net_entity_manager.h"
#include "level/net/net_sync.h"
#include "level/timers/timers_bucket.h"
#include "starter_balance.h"

namespace Zestory {
namespace {

using namespace SvConfigCommon;

// Holds at most one product and one ware, and hands the destruction of either to NetSync instead
// of doing it itself. With empty hands the destroy calls do nothing.
class Cook : public INetEntity, public IDeviceUser {
public:
    explicit Cook(NetSync& net) : net(net) {}
    BaseProduct* Product() const override { return product.Get(); }
    void SetProduct(BaseProduct* value) override { product = Ref<BaseProduct>(value); }
    BaseWare* Ware() const override { return ware.Get(); }
    void SetWare(BaseWare* value) override { ware = Ref<BaseWare>(value); }
    std::uint32_t Id() const override { return 1; }
    bool IsPlayer() const override { return true; }
    void DestroyProduct() override {
        if (Product()) net.DestroyProduct(*this);
    }
    void DestroyWare() override {
        if (Ware()) net.DestroyWare(*this);
    }
    std::string ToString() const override { return "cook"; }

private:
    // Kept by reference, so the NetSync has to outlive the cook. BusyKitchen declares `cook` after
    // `net`, and members are destroyed in reverse order.
    NetSync& net;
    Ref<BaseProduct> product;
    Ref<BaseWare> ware;
};

// The starter kitchen's devices in full swing: patties on three heaters, three drinks filling,
// a cone under a topping machine, a scoop shaking in the blender, bowls and a conveyor waiting, on
// the stepped clock. Every process lasts days, so nothing finishes during the measured frames.
struct BusyKitchen {
    // The benchmark never advances this clock: the frame time reaches the timers and devices as an
    // argument of Frame.
    SteppedClock clock;
    Loop loop{clock, 1};
    NullLevelPresenter levelPresenter{loop};
    NullKitchenPresenter presenter;
    NetEntityManager entities;
    Timers::TimersBucket timers;
    Configs::ProtobuffConfigContainer balance;
    MixController mix;
    std::unique_ptr<WareController> wares;
    std::unique_ptr<ProductController> products;
    std::unique_ptr<NetSync> net;
    std::unique_ptr<DeviceController> devices;
    std::unique_ptr<Cook> cook;
    Grid grid;
    int nextCell = 0;

    BusyKitchen() {
        // Has to come first, because the config pointers fetched below are dereferenced at once.
        Configs::LoadBalanceFolder(Bench::StarterBalanceFolder(), balance);
        mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                 *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                 *balance.GetConfig<Configs::RecipeConfigEntity>(), *balance.GetConfig<Configs::DeviceConfigEntity>());
        wares = std::make_unique<WareController>(*balance.GetConfig<Configs::WareConfigEntity>(), entities, timers,
                                                 loop, presenter);
        products = std::make_unique<ProductController>(
            mix, entities, timers, loop, presenter, *wares,
            SvConfigGame::KitchensProductsCosts::CostCoefficientsConfig::default_instance(), CharactersProductsCosts{});
        net = std::make_unique<NetSync>(*products, *wares, levelPresenter, nullptr);
        devices = std::make_unique<DeviceController>(
            DeviceLevel{timers, entities, mix, *products, *wares, *net, presenter}, nullptr, 0);
        // The device controller is built from the product controller, so the link back can only be
        // set once both exist.
        products->devices = devices.get();
        // Each listed timer type gets a plain logic first. The kitchen's own logics are bound
        // after it, so that this loop cannot replace them.
        for (auto type : Timers::AllTimerTypes)
            timers.SetTimerLogic(type, std::make_unique<Timers::AbstractTimerLogic>());
        Timers::BindKitchenTimerLogics(timers, entities);
        timers.SetTime(10'000);
        grid.Init(6, 9, nullptr);
        cook = std::make_unique<Cook>(*net);

        for (auto [box, product] : {std::pair{MeatBox, Meat},
                                    {BreadBox, Bread},
                                    {WaferConeBox, WaferCone},
                                    {VanillaIceCreamBox, VanillaIceCream},
                                    {MilkBox, Milk},
                                    {BowlBox, IceCreamBowl}})
            Place(box, product);
        for (DeviceTypeID type : {EmptyTable, EmptyTable, TrashBox, CustomerSeat, DirtyBowlTable, DishWasher, Stand})
            Place(type);
        // These indexes follow the order of the box list above: 0 is MeatBox, 2 WaferConeBox, 3
        // VanillaIceCreamBox and 4 MilkBox. Reordering that list means changing them too.
        BaseDevice& meatBox = *devices->Devices()[0];
        BaseDevice& cones = *devices->Devices()[2];
        BaseDevice& vanilla = *devices->Devices()[3];
        BaseDevice& milk = *devices->Devices()[4];
        // Each heater gets its own trip to the meat box, since the cook carries one product at a
        // time.
        for (DeviceTypeID heater : {CookerNoWare, Oven, TutorialCookerNoWare}) Carry(meatBox, Place(heater));
        for (DeviceTypeID drink : {ColaMachine, JuiceMachine, CreamsodaMachine}) Place(drink);
        // One cone goes through these three uses: taken from its box, brought to the vanilla, then
        // left at the topping machine. It has to leave the cook's hands before the blender's
        // ingredients are fetched.
        Use(cones);
        Use(vanilla);
        Use(Place(ChocoToppingDispenser));
        BaseDevice& blender = Place(MilkIceCreamBlender);
        Carry(vanilla, blender);
        Carry(milk, blender);
        devices->OnLevelStarted(timers.CurrentTime);
    }

    // Puts a device on the next free cell. `type` must be in the loaded device config, as the
    // result of the lookup is dereferenced directly. The config is copied into `info`, so the
    // longer timers below do not alter the shared balance.
    BaseDevice& Place(DeviceTypeID type, ProductTypeID content = ProductNone) {
        Devices::DeviceInfo info;
        info.Config = *balance.GetConfig<Configs::DeviceConfigEntity>()->FindDevice(type);
        for (auto& group : *info.Config.mutable_processesaggregator())
            for (auto& process : *group.mutable_processes()) {
                // 500,000,000 ms is about 5.8 days, or 31,250,000 frames of 16 ms. A timer of zero
                // stays zero, so a process without one does not gain one.
                if (process.timer() > 0) process.set_timer(500'000'000);
                if (process.timerover() > 0) process.set_timerover(500'000'000);
            }
        if (content != ProductNone) {
            info.Content.emplace();
            info.Content->set_type(SvMessages::Product);
            info.Content->set_itemid(content);
            // Takes the id after the last one and records it, so that the next entity does not get
            // the same id.
            const auto uid = std::uint32_t(entities.LastEntityId() + 1);
            entities.SetLastEntityId(uid);
            info.Content->set_entityid(uid);
        }
        // Cells fill row by row, six to a row: the seventh device has index 6 and lands at (0, 1).
        // The grid's 54 cells are the limit.
        Cell& cell = *grid.GetCell(nextCell % 6, nextCell / 6);
        ++nextCell;
        return *devices->CreateDevice(std::move(info), cell, INetEntity::NoUid);
    }
    // A cook's use, with the timers kept right after it as the character model keeps them.
    void Use(BaseDevice& device) {
        // A swap is tried only when the mix is refused, and if both are refused the timers are
        // left alone. Otherwise the product now in hand is paused, and the one now in the device
        // runs if the device has an active process. Both are read after the exchange, because it
        // may have changed them.
        const std::int64_t time = timers.CurrentTime;
        if (!device.TryMix(*cook, time) && !device.TrySwap(*cook, time)) return;
        if (BaseProduct* carried = cook->Product()) device.PauseTimer(*carried, time);
        BaseProduct* inside = device.ProductEntry();
        if (inside && device.ActiveProcess()) device.RunTimer(*inside, *device.ActiveProcess(), time);
    }
    void Carry(BaseDevice& from, BaseDevice& to) {
        Use(from);
        Use(to);
    }
    // Timers go first, so the devices are updated after the timers have reached the same time.
    void Frame(std::int64_t time) {
        timers.Update(time);
        devices->Update(time);
        devices->UpdateVisual(time);
    }
};

void BusyKitchenDevicesFrame(benchmark::State& state) {
    BusyKitchen kitchen;
    std::int64_t time = kitchen.timers.CurrentTime;
    // Whatever the first frame allocates once stays out of the count, which starts on the next
    // line.
    kitchen.Frame(time += 16);
    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state) kitchen.Frame(time += 16);
    // The constructor places 21 devices: six boxes, seven plain ones, three heaters, three drink
    // machines, the topping machine and the blender.
    state.counters["devices"] = double(kitchen.devices->Devices().size());
    // kAvgIterations divides the total by the iterations: 3,000 allocations over 1,000 frames are
    // reported as 3.
    state.counters["allocations_per_frame"] =
        benchmark::Counter(double(Bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BusyKitchenDevicesFrame);

}  // namespace
}  // namespace Zestory
