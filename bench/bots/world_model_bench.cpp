/*
 * Times one round of the searches in a bot's world model and counts the allocations each round
 * makes. BotWorld builds and starts a real level, plans dishes for the model and lays products on
 * tables; it also serves as the model's area host, answering with the cook's cell, area mask and
 * id. Sweep then runs over a world that stands still, since neither the clock nor the loop is
 * stepped between rounds.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "allocation_counter.h"
#include "base/loop.h"
#include "bots/world/available_items_controller.h"
#include "configs/balance_folder.h"
#include "configs/bot_configs.h"
#include "configs/event_configs.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/products/base_product.h"
#include "kitchen/products/product_controller.h"
#include "level/game_level.h"
#include "level/grid/cell.h"
#include "level/level_presenter.h"
#include "level/offline/offline_level_builder.h"
#include "level/paths/path_follower.h"
#include "starter_balance.h"

namespace Zestory {
namespace {

// The first divided burger kitchen of the starter balance, a bot on the first cook's cell with
// three orders planned, and a bun, a raw patty and a salad lying on the first tables of its area.
struct BotWorld : Bots::IBotAreaHost {
    static constexpr std::uint32_t LevelId = 10301;

    // The order of these members matters: the loop takes the clock, the presenter takes the loop,
    // and the context is later filled from all of them.
    SteppedClock clock;
    Loop loop{clock, 1};
    Configs::ProtobuffConfigContainer balance;
    MixController mix;
    OfflineLevelClock levelClock{clock};
    NullLevelPresenter presenter{loop};
    std::unique_ptr<LevelContext> context;
    std::unique_ptr<OfflineLevelBuilder> builder;
    // A plain pointer. TakeLevel is not called here, so the level stays with the builder, which
    // has to live as long as this pointer is used.
    GameLevel* level = nullptr;
    BaseCharacter* cook = nullptr;
    std::unique_ptr<Bots::CharacterCoopAvailableItemsController> model;

    BotWorld() {
        Configs::LoadBalanceFolder(Bench::StarterBalanceFolder(), balance);
        mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                 *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                 *balance.GetConfig<Configs::RecipeConfigEntity>(), *balance.GetConfig<Configs::DeviceConfigEntity>());
        context = std::make_unique<LevelContext>(
            LevelContext{balance, mix, GameMode::Offline, loop, levelClock, Random(1), presenter});
        context->player.skinId = 1;
        OfflineLevelData data;
        data.levelId = LevelId;
        data.activityId = ActivityOf(LevelId);
        data.randomSeed = 1;
        builder = std::make_unique<OfflineLevelBuilder>(*context, data);
        level = LevelCollector().Build(*builder);
        // When the build fails, cook and model stay null. The benchmark checks model before it
        // touches anything else, and the three host methods must not be called in that state.
        if (!level) return;
        loop.Step();
        level->StartLevel(level->Time(), true);
        cook = level->GetCharacterController()->Characters().begin()->second;
        // cook is set before the model is made, because the model receives this object as its host
        // and the host methods read through cook.
        model = std::make_unique<Bots::CharacterCoopAvailableItemsController>(
            Bots::WorldModelLevel{level->GetDeviceController()->Devices(), level->GetGrid(), level->GetPathFinder(),
                                  mix, *balance.GetConfig<Configs::RecipeConfigEntity>()->Config(),
                                  balance.GetConfig<Configs::BotRestrictionsConfigEntity>()},
            *this);
        model->Start();
        auto& plans = model->SampleProductManager();
        plans.AddComplexity(1);
        plans.ChangeComplexity(1);
        // A recipe without a sample product is passed over, so fewer than three dishes may be
        // planned.
        for (auto recipe : {SvConfigCommon::Burger, SvConfigCommon::BurgerSalad, SvConfigCommon::BurgerTomato})
            if (const Bots::SampleProduct* sample = plans.GetSampleProduct(recipe))
                plans.AddSampleProductContainer(*sample, Bots::SampleType::Customer, 1);
        // Called once all the containers are added, as Sweep goes through AvailableSamples and not
        // through the containers themselves.
        plans.UpdateAvailableSamples();
        const auto& tables = model->EmptyTableDevices();
        std::size_t next = 0;
        // next moves on only when a table is taken, and no product is created without one. If the
        // list holds two tables, the bread and the meat are placed and the salad is left out.
        for (ProductTypeID type : {SvConfigCommon::Bread, SvConfigCommon::Meat, SvConfigCommon::Salad})
            if (next < tables.size())
                tables[next++]->SetProduct(level->GetProductController()->CreateProduct(type, 0, INetEntity::NoUid));
    }
    ~BotWorld() override {
        // The model goes first because it was built from the level's devices, grid and path
        // finder, which Release may take down.
        model.reset();
        if (level) level->Release();
    }

    // Searches each event's phases if it has them, otherwise its stages, and returns the first
    // activity that lists the level. Returns 0 when no activity does.
    std::uint32_t ActivityOf(std::uint32_t levelId) const {
        for (const auto& event : balance.GetConfig<Configs::EventsConfigEntity>()->Config()->events()) {
            const auto& activities = event.has_phases() ? event.phases().activities() : event.stages().activities();
            for (const auto& activity : activities)
                for (std::uint32_t id : activity.levels().levels())
                    if (id == levelId) return activity.id();
        }
        return 0;
    }

    // Uses the first mask of the cell the cook stands on, so that cell needs at least one.
    std::uint64_t AreaMask() const override { return cook->GetPathFollower().GetCell()->AreasMasks.front(); }
    Coord Position() const override { return cook->GetPathFollower().GetCell()->coord; }
    std::uint32_t CharacterId() const override { return cook->Id(); }
};

// What one decision of a bot may ask: every search of its rules and tasks, for every planned dish.
void Sweep(Bots::CharacterCoopAvailableItemsController& model, const BaseProduct& held) {
    // Each result passes through DoNotOptimize, so the compiler cannot drop a search whose answer
    // is not read.
    benchmark::DoNotOptimize(model.FindMoneyDevice());
    benchmark::DoNotOptimize(model.FindBurntProduct());
    benchmark::DoNotOptimize(model.FindNearestEmptyTable());
    benchmark::DoNotOptimize(model.FindDeviceWithReadyProduct(0.5f));
    benchmark::DoNotOptimize(model.FindSlicingProductDevice());
    // Dereferenced below for every dish, so the held product must have a history at index 0.
    const GraphRouterHistory* history = held.GetMixRouter()->RouterOf(0);
    for (const Bots::SampleProduct* sample : model.SampleProductManager().AvailableSamples()) {
        benchmark::DoNotOptimize(model.FindProductToMix(*sample));
        benchmark::DoNotOptimize(model.FindProductForDevice(*sample));
        benchmark::DoNotOptimize(model.FindDeviceForMix(held, *sample));
        benchmark::DoNotOptimize(model.FindDeviceForSetProduct(*history, *sample));
        benchmark::DoNotOptimize(model.FindProductForDeviceOutsideArea(*sample));
        benchmark::DoNotOptimize(model.FindDeviceForSetProductInIntersectingArea(*history, *sample));
        // Starts at zero again for each dish, so whatever one search leaves here cannot reach the
        // next.
        std::uint64_t area = 0;
        benchmark::DoNotOptimize(model.FindDeviceWithRequiredProduct(*sample, area));
    }
}

void BotWorldModelSweep(benchmark::State& state) {
    BotWorld world;
    if (!world.model) {
        state.SkipWithError("the starter level was not built");
        return;
    }
    // This patty is set on no device. It only stands for what the cook holds in the searches that
    // ask where a product could go.
    const BaseProduct& held =
        *world.level->GetProductController()->CreateProduct(SvConfigCommon::Meat, 0, INetEntity::NoUid);
    // One sweep runs before the count is read, so allocations made only the first time are not
    // charged to the measured sweeps.
    Sweep(*world.model, held);
    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state) Sweep(*world.model, held);
    // The difference is divided by the iterations: 2,000 allocations in 1,000 sweeps are reported
    // as 2.
    state.counters["allocations_per_sweep"] =
        benchmark::Counter(double(Bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BotWorldModelSweep);

}  // namespace
}  // namespace Zestory
