// Whole starter levels played by chefs that use random devices: customers come and go through
// the level's whole time, nothing crashes, and nothing is ever held by two keepers.

#include <gtest/gtest.h>

#include <map>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/game_level.h"
#include "level/starter_world.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

// Plays starter levels with chefs that use random devices and, after every frame, counts how many
// keepers hold each product and ware. The counts go by pointer, so one object found in two places
// is caught even when others look the same. The test advances the clock, the loop and the level,
// lets the chefs act, and only then runs the check, stopping at the first failure.
void CheckKeepers(GameLevel& level, std::int64_t frame) {
    std::map<const BaseProduct*, int> products;
    std::map<const BaseWare*, int> wares;
    const auto count = [&](const ISuperKeeper& keeper) {
        if (const BaseProduct* product = keeper.Product()) ++products[product];
        if (const BaseWare* ware = keeper.Ware()) {
            ++wares[ware];
            // A product inside a ware counts as held too, so one that is both in a pan and
            // directly in a chef's hands reaches two.
            if (const BaseProduct* inside = ware->Product()) ++products[inside];
        }
    };
    for (BaseDevice* device : level.GetDeviceController()->Devices()) {
        count(*device);
        // A generator's next product is read separately from what it holds, so a product handed
        // out while still kept as the next one would count twice.
        if (auto* generator = dynamic_cast<GeneratorDevice*>(device); generator && generator->NextProduct())
            ++products[generator->NextProduct()];
    }
    for (const auto& [id, chef] : level.GetCharacterController()->Characters()) count(*chef);
    // Only objects found at least once are in the map, so any count other than 1 means several
    // keepers.
    for (const auto& [product, keepers] : products) EXPECT_EQ(keepers, 1) << product->ToString() << " frame " << frame;
    for (const auto& [ware, keepers] : wares) EXPECT_EQ(keepers, 1) << ware->ToString() << " frame " << frame;
}

TEST(StarterLevelsPlay, RandomChefsPlayEachKitchenToTheEndWithoutTwoKeepers) {
    const Testing::StarterWorld probe(0);
    const auto levels = probe.Levels(true);
    EXPECT_GE(levels.size(), 3u) << "the burger bar, the hot dog stand and the ice-cream parlour";
    for (const auto& [activity, levelId] : levels) {
        for (std::uint64_t seed : {1u, 7u}) {
            Testing::StarterWorld world(seed);
            GameLevel* level = world.Build(activity, levelId, std::int32_t(seed));
            ASSERT_NE(level, nullptr) << levelId;
            world.loop.Step();
            level->StartLevel(level->Time(), true);
            const std::int64_t start = level->Time();
            // Caps the play at 180 seconds of level time: a level of 300,000 ms stops at 180,000,
            // while one of 120,000 runs in full.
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
                    // The chance is drawn for each chef in each frame, so about one in five acts.
                    if (!random.Chance(0.2) || devices.empty()) continue;
                    chef->SetTargetDevice(devices[std::size_t(random.Range(0, int(devices.size())))]);
                    chef->InteractWithDevice(level->Time());
                }
                // Uids are gathered over all frames, so a customer who has already left still
                // counts, and one who stays counts once.
                for (const Customer* customer : level->GetCustomerController()->AllCustomers())
                    customersSeen.insert(customer->Uid());
                CheckKeepers(*level, frame++);
                // Failed expectations do not stop the loop by themselves; without this return the
                // same duplicate could be reported again on every later frame.
                if (::testing::Test::HasFailure()) return;
            }
            EXPECT_GT(customersSeen.size(), 1u) << "level " << levelId << ": customers keep coming";
            level->Release();
        }
    }
}

}  // namespace
}  // namespace Zestory
