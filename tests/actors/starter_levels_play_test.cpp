// Whole starter levels played by chefs that use random devices: customers come and go through
// the level's whole time, nothing crashes, and nothing is ever held by two keepers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "base/loop.h"
#include "configs/balance_folder.h"
#include "configs/event_configs.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/level_presenter.h"
#include "level/offline/offline_level_builder.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

std::filesystem::path BalanceFolder() {
    const char* source = std::getenv("ZESTORY_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "content" / "balance";
}

struct StarterWorld {
    Configs::ProtobuffConfigContainer balance;
    MixController mix;
    SteppedClock clock;
    Loop loop{clock, 1};
    OfflineLevelClock levelClock{clock};
    NullLevelPresenter presenter{loop};
    std::unique_ptr<LevelContext> context;

    explicit StarterWorld(std::uint64_t seed) {
        Configs::LoadBalanceFolder(BalanceFolder(), balance);
        EXPECT_TRUE(mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                             *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                             *balance.GetConfig<Configs::RecipeConfigEntity>(),
                             *balance.GetConfig<Configs::DeviceConfigEntity>()));
        context = std::make_unique<LevelContext>(
            LevelContext{balance, mix, GameMode::Offline, loop, levelClock, Random(seed), presenter});
        context->player.skinId = 1;
    }
};

// One level of each kitchen of the starter balance: the first level of each kitchen met.
std::vector<std::pair<std::uint32_t, std::uint32_t>> OneLevelPerKitchen(
    const Configs::ProtobuffConfigContainer& balance) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> levels;  // (activity, level)
    std::set<std::uint32_t> kitchens;
    for (const auto& event : balance.GetConfig<Configs::EventsConfigEntity>()->Config()->events()) {
        const auto& activities = event.has_phases() ? event.phases().activities() : event.stages().activities();
        for (const auto& activity : activities)
            if (!activity.levels().levels().empty() && kitchens.insert(activity.kitchenid()).second)
                levels.emplace_back(activity.id(), activity.levels().levels(0));
    }
    return levels;
}

void CheckKeepers(GameLevel& level, std::int64_t frame) {
    std::map<const BaseProduct*, int> products;
    std::map<const BaseWare*, int> wares;
    const auto count = [&](const ISuperKeeper& keeper) {
        if (const BaseProduct* product = keeper.Product()) ++products[product];
        if (const BaseWare* ware = keeper.Ware()) {
            ++wares[ware];
            if (const BaseProduct* inside = ware->Product()) ++products[inside];
        }
    };
    for (BaseDevice* device : level.GetDeviceController()->Devices()) {
        count(*device);
        if (auto* generator = dynamic_cast<GeneratorDevice*>(device); generator && generator->NextProduct())
            ++products[generator->NextProduct()];
    }
    for (const auto& [id, chef] : level.GetCharacterController()->Characters()) count(*chef);
    for (const auto& [product, keepers] : products) EXPECT_EQ(keepers, 1) << product->ToString() << " frame " << frame;
    for (const auto& [ware, keepers] : wares) EXPECT_EQ(keepers, 1) << ware->ToString() << " frame " << frame;
}

TEST(StarterLevelsPlay, RandomChefsPlayEachKitchenToTheEndWithoutTwoKeepers) {
    const StarterWorld probe(0);
    const auto levels = OneLevelPerKitchen(probe.balance);
    EXPECT_GE(levels.size(), 3u) << "the burger bar, the hot dog stand and the ice-cream parlour";
    for (const auto& [activity, levelId] : levels) {
        for (std::uint64_t seed : {1u, 7u}) {
            StarterWorld world(seed);
            OfflineLevelData data;
            data.levelId = levelId;
            data.activityId = activity;
            data.randomSeed = std::int32_t(seed);
            OfflineLevelBuilder builder(*world.context, data);
            GameLevel* level = LevelCollector().Build(builder);
            ASSERT_NE(level, nullptr) << levelId;
            world.loop.Step();
            level->StartLevel(level->Time(), true);
            const std::int64_t start = level->Time();
            const std::int64_t length = std::min<std::int64_t>(level->GetConfig().timerms(), 180'000);
            Random random(seed);
            const auto& devices = level->GetDeviceController()->Devices();
            std::set<std::int32_t> customersSeen;
            std::int64_t frame = 0;
            while (level->Time() - start < length) {
                world.clock.AdvanceMillis(random.Range(10, 120));
                world.loop.Step();
                level->Update(level->Time());
                for (const auto& [id, chef] : level->GetCharacterController()->Characters()) {
                    if (!random.Chance(0.2) || devices.empty()) continue;
                    chef->SetTargetDevice(devices[std::size_t(random.Range(0, int(devices.size())))]);
                    chef->InteractWithDevice(level->Time());
                }
                for (const Customer* customer : level->GetCustomerController()->AllCustomers())
                    customersSeen.insert(customer->Uid());
                CheckKeepers(*level, frame++);
                if (::testing::Test::HasFailure()) return;
            }
            EXPECT_GT(customersSeen.size(), 1u) << "level " << levelId << ": customers keep coming";
            level->Release();
        }
    }
}

}  // namespace
}  // namespace Zestory
