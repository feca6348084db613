// Seeded random use of a kitchen with every device kind: whatever the cooks do, nothing crashes,
// nothing is held by two keepers, nothing destroyed is still held, and everything on a device
// points back at it.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "base/random.h"
#include "kitchen/device_fixture.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/devices/queue_product_generator.h"

namespace Zestory::Testing {
namespace {

using namespace SvConfigCommon;

// Runs two cooks through seeded random uses of one crowded kitchen and recounts after each use who
// holds which product and ware. The constructor lays out the devices, fills the generator's queue
// and then starts the level, so a kitchen is ready for use once built. The test picks a cook and a
// device, performs the use, calls CheckKeepers, and only then sometimes lets frames run.
// CheckKeepers builds its counts afresh on each call, so nothing carries over from one step to the
// next.
struct WholeKitchen : DeviceKitchen {
    QueueProductGenerator queue;

    WholeKitchen() {
        const std::pair<DeviceTypeID, ProductTypeID> boxes[] = {{BreadBox, Bread},
                                                                {MeatBox, Meat},
                                                                {SaladBox, Salad},
                                                                {TomatoBox, Tomato},
                                                                {CheeseBox, Cheese},
                                                                {SausageBox, Sausage},
                                                                {BreadHotdogBox, BreadHotdog},
                                                                {WaferConeBox, WaferCone},
                                                                {VanillaIceCreamBox, VanillaIceCream},
                                                                {BlueberryIceCreamBox, BlueberryIceCream},
                                                                {PistachioIceCreamBox, PistachioIceCream},
                                                                {MilkBox, Milk},
                                                                {ChipsBox, Chips},
                                                                {BowlBox, IceCreamBowl}};
        // Cells fill rows of six: cell 0 is {0, 0} and cell 7 is {1, 1}. The counter only grows,
        // so no two devices share a cell; the 37 devices end at {0, 6}.
        int cell = 0;
        auto next = [&] {
            const Coord at{cell % 6, cell / 6};
            ++cell;
            return at;
        };
        for (const auto& [type, product] : boxes) PlaceBox(type, next(), product);
        for (DeviceTypeID type : {CookerNoWare,
                                  Oven,
                                  TutorialCookerNoWare,
                                  SlicingTable,
                                  ColaMachine,
                                  JuiceMachine,
                                  CreamsodaMachine,
                                  KetchupDispenser,
                                  MustardDispenser,
                                  ChocoToppingDispenser,
                                  CaramelToppingDispenser,
                                  MilkIceCreamBlender,
                                  DirtyBowlTable,
                                  DishWasher,
                                  EmptyTable,
                                  EmptyTable,
                                  EmptyTable,
                                  TrashBox,
                                  Stand,
                                  CustomerSeat})
            Place(type, next());
        // These two start with a pan on them, the meat pan on one and the sausage pan on the
        // other, so the cooks have pans to carry and fill.
        Place(Cooker, next(), Content(SvMessages::Ware, DrippingPan));
        Place(Grill, next(), Content(SvMessages::Ware, GrillGrid));
        // The next product travels as content nested inside the current one, so one message gives
        // the generator both: meat now, sausage after it.
        SvMessages::Content offered = Content(SvMessages::Product, Meat);
        *offered.mutable_content() = Content(SvMessages::NextProduct, Sausage);
        auto& generator = Place<GeneratorDevice>(ProductGenerator, next(), offered);
        // The generator gets a pointer, not a copy, which is why the queue is a member of the
        // kitchen and not a local of this constructor.
        generator.queue = &queue;
        generator.GeneratedProducts = {Meat, Sausage, Bread};
        // The types repeat as meat, sausage, bread: 67, 67 and 66 of them in 200 entries, all
        // among the generated products set above.
        for (int i = 0; i < 200; ++i) {
            auto& item = queue.Queue.emplace_back();
            item.set_producttypeid(i % 3 == 0 ? Meat : i % 3 == 1 ? Sausage : Bread);
        }
        // Comes last so that every device is already placed when the level starts.
        devices.OnLevelStarted(Now());
    }

    // Every held thing, with who holds it.
    void CheckKeepers(const std::vector<TestCook*>& cooks, int step) {
        // Keyed by address, so two keepers of the same object meet in one entry.
        std::map<const BaseProduct*, int> productKeepers;
        std::map<const BaseWare*, int> wareKeepers;
        // The device argument is what a held thing must point back at: the device itself, or null
        // for a cook's hands.
        auto count = [&](const ISuperKeeper& keeper, const BaseDevice* device) {
            if (const BaseProduct* product = keeper.Product()) {
                ++productKeepers[product];
                // Destroying a product resets its uid to NoUid, while the object itself stays
                // until a later frame frees it. That gap lets a stale holder be noticed here.
                EXPECT_NE(product->Uid(), INetEntity::NoUid) << "destroyed product still held, step " << step;
                EXPECT_EQ(product->Device(), device) << product->ToString() << " step " << step;
            }
            if (const BaseWare* ware = keeper.Ware()) {
                ++wareKeepers[ware];
                EXPECT_NE(ware->Uid(), INetEntity::NoUid) << "destroyed ware still held, step " << step;
                EXPECT_EQ(ware->Device(), device) << ware->ToString() << " step " << step;
                // A product in a pan is held by the pan, yet must name the same device as the pan
                // does: the one under it, or null in a cook's hands.
                if (const BaseProduct* inside = ware->Product()) {
                    ++productKeepers[inside];
                    EXPECT_NE(inside->Uid(), INetEntity::NoUid) << "destroyed product still held, step " << step;
                    EXPECT_EQ(inside->Device(), device) << inside->ToString() << " step " << step;
                }
            }
        };
        for (BaseDevice* device : devices.Devices()) {
            count(*device, device);
            // The next product is not what Product() returns, so count misses it. It is only added
            // to the tally here, with no check of its uid or device.
            if (auto* generator = dynamic_cast<GeneratorDevice*>(device); generator && generator->NextProduct())
                ++productKeepers[generator->NextProduct()];
        }
        for (const TestCook* cook : cooks) count(*cook, nullptr);
        // A product left on a table while also in a cook's hands would count 2 and fail. Zero
        // cannot occur, since an entry appears only when something is counted.
        for (const auto& [product, keepers] : productKeepers)
            EXPECT_EQ(keepers, 1) << product->ToString() << " step " << step;
        for (const auto& [ware, keepers] : wareKeepers) EXPECT_EQ(keepers, 1) << ware->ToString() << " step " << step;
    }
};

TEST(RandomTapping, NoThingEverHasTwoKeepers) {
    // A new kitchen for each seed keeps the runs independent, so a failing step can be reached
    // again from its seed alone.
    for (std::uint64_t seed : {1u, 2u, 3u, 42u}) {
        WholeKitchen kitchen;
        std::vector<TestCook*> cooks = {&kitchen.Cook(1, true), &kitchen.Cook(2)};
        Random random(seed);
        const auto& all = kitchen.devices.Devices();
        for (int step = 0; step < 3000; ++step) {
            // The upper bound of Range is exclusive, as its result serves as an index: 0 or 1 for
            // the two cooks.
            TestCook& cook = *cooks[std::size_t(random.Range(0, 2))];
            BaseDevice& device = *all[std::size_t(random.Range(0, int(all.size())))];
            // The result is ignored because a refused use is a normal outcome; the holdings must
            // be right either way.
            kitchen.Use(cook, device);
            // Must run before Frame, which may free destroyed products and so leave a stale holder
            // pointing at freed memory.
            kitchen.CheckKeepers(cooks, step);
            // Stops at the first bad step and skips the remaining seeds, since later steps would
            // only repeat the same failure.
            if (::testing::Test::HasFailure()) return;
            // Frames follow about three steps in ten, so several uses often happen with no frame
            // between them, and timed work advances by uneven amounts.
            if (random.Chance(0.3)) kitchen.Frame(random.Range(1, 700));
        }
    }
}

}  // namespace
}  // namespace Zestory::Testing
