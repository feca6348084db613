// The bowls of the bowl parlour go round: a bowl leaves its box with a dish, comes back dirty from
// the customer's seat to the dirty-bowl table, is carried to the washer, washed, and returns to its
// box. Cycle after cycle of bowl dishes tapped out on the player's side, nothing thrown away, the
// box holds its three bowls again.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "actors/starter_kitchen.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/wares/base_ware.h"
#include "level/net/kitchen_snapshot.h"
#include "level/stats/level_stats.h"

namespace Zestory {
namespace {

using namespace SvConfigCommon;

// The activity and level of the bowl parlour in the starter balance.
std::pair<std::uint32_t, std::uint32_t> Parlour() {
    const Testing::StarterWorld probe(0);
    const auto* levels = probe.balance.GetConfig<Configs::LevelsConfigEntity>();
    std::pair<std::uint32_t, std::uint32_t> parlour{0, 0};
    for (const auto& [activity, levelId] : probe.Levels(false))
        if (const auto config = levels->GetLevelConfig(levelId);
            config && config->environmentid() == Testing::BowlParlour)
            parlour = {activity, levelId};
    return parlour;
}

TEST(BowlCycle, TheBoxHoldsItsThreeBowlsAgainAfterEveryServeAndWash) {
    const auto parlour = Parlour();
    ASSERT_NE(parlour.second, 0u);

    const std::map<RecipeTypeID, std::pair<DeviceTypeID, DeviceTypeID>> scoops{
        {VanillaBlueberryIceMixInBowl, {VanillaIceCreamBox, BlueberryIceCreamBox}},
        {VanillaPistachioIceMixInBowl, {VanillaIceCreamBox, PistachioIceCreamBox}},
        {BlueberryPistachioIceMixInBowl, {BlueberryIceCreamBox, PistachioIceCreamBox}},
    };
    Testing::StarterKitchen kitchen(
        parlour.first, parlour.second,
        {VanillaBlueberryIceMixInBowl, VanillaPistachioIceMixInBowl, BlueberryPistachioIceMixInBowl}, false, 16,
        900'000);
    ASSERT_NE(kitchen.level, nullptr);
    // The player's half of the parlour, left of its wall of stands.
    const auto mine = [&kitchen](DeviceTypeID type) -> BaseDevice& {
        for (BaseDevice* device : kitchen.level->GetDeviceController()->GetDevices(type))
            if (device->GetCell()->coord.x < 3) return *device;
        ADD_FAILURE() << DeviceTypeID_Name(type);
        return kitchen.Device(type);
    };
    auto& box = dynamic_cast<BowlBoxDevice&>(mine(BowlBox));
    BaseDevice& dirtyTable = mine(DirtyBowlTable);
    BaseDevice& washer = mine(DishWasher);
    ASSERT_EQ(box.GetBowlsCount(), 3u);

    for (std::size_t cycle = 0; cycle < 5; ++cycle) {
        SCOPED_TRACE(cycle);
        CustomerSeatDevice* seat = nullptr;
        for (int frame = 0; frame < 3000 && !seat; ++frame, kitchen.Frame())
            for (CustomerSeatDevice* candidate : kitchen.level->GetDeviceController()->Seats())
                if (candidate->GetCell()->coord.x < 3 && candidate->GetCustomer() &&
                    candidate->GetCustomer()->IsWaitingOrder())
                    seat = candidate;
        ASSERT_NE(seat, nullptr) << "nobody waits on the player's side";
        const RecipeTypeID dish = RecipeTypeID(seat->GetCustomer()->RecipeStates().front().typeid_());

        kitchen.Tap(box);
        EXPECT_EQ(box.GetBowlsCount(), 2u);
        kitchen.Tap(mine(scoops.at(dish).first));
        kitchen.Tap(mine(scoops.at(dish).second));
        ASSERT_NE(kitchen.Cook().Product(), nullptr);
        ASSERT_EQ(kitchen.Cook().Product()->GetRecipe(), dish);
        kitchen.Tap(*seat);
        ASSERT_EQ(kitchen.served.size(), cycle + 1);
        EXPECT_EQ(kitchen.Cook().Product(), nullptr);
        // The money, then the dirty bowl on its way to the washer and back to the box.
        for (int frame = 0; frame < 3000 && !seat->Ware(); ++frame) kitchen.Frame();
        kitchen.Tap(*seat);
        EXPECT_EQ(seat->Ware(), nullptr);
        for (int frame = 0; frame < 3000 && !dirtyTable.Product(); ++frame) kitchen.Frame();
        ASSERT_NE(dirtyTable.Product(), nullptr) << "no dirty bowl came back";
        kitchen.Tap(dirtyTable);
        kitchen.Tap(washer);
        EXPECT_EQ(kitchen.Cook().Product(), nullptr);
        for (int frame = 0; frame < 3000 && box.GetBowlsCount() < 3; ++frame) kitchen.Frame();
        EXPECT_EQ(box.GetBowlsCount(), 3u);
    }
    EXPECT_EQ(kitchen.level->stats->GetWalletValue(kitchen.Cook().Id(), CharacterWalletField::FoodThrown), 0u);
}

// What a client compares with the server: the washer's dirty and clean bowls and the dirty-bowl
// table's batches still to come are written as the devices hold them.
TEST(BowlCycle, TheKitchensDescriptionCarriesTheWasherAndTheDirtyBowlTable) {
    const auto parlour = Parlour();
    ASSERT_NE(parlour.second, 0u);
    Testing::StarterKitchen kitchen(parlour.first, parlour.second, {VanillaBlueberryIceMixInBowl}, false, 16, 900'000);
    ASSERT_NE(kitchen.level, nullptr);
    BaseDevice& washer = kitchen.Device(DishWasher);
    BaseDevice& table = kitchen.Device(DirtyBowlTable);
    SvMessages::DeviceSpecificParams washing, pending;
    washing.mutable_dirtybowlwasher()->set_dirtybowlscount(2);
    washing.mutable_dirtybowlwasher()->set_cleanbowlscount(1);
    auto& batch = *pending.mutable_dirtybowltable()->add_items();
    batch.set_finishtime(kitchen.level->GetTimersBucket().CurrentTime + 4'000);
    batch.set_count(2);
    washer.SetSpecificParams(washing);
    table.SetSpecificParams(pending);

    SvMessages::StateData state;
    DescribeKitchen(*kitchen.level, state);
    std::map<std::uint32_t, std::string> written;
    for (const SvMessages::DeviceState& device : state.devices())
        written[device.entityid()] = device.devicespecificparams().ShortDebugString();
    EXPECT_EQ(written[std::uint32_t(washer.Uid())], washing.ShortDebugString());
    EXPECT_EQ(written[std::uint32_t(table.Uid())], pending.ShortDebugString());
}

}  // namespace
}  // namespace Zestory
