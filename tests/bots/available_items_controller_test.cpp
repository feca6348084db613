/*
 * Checks the bot's world model, which groups a kitchen's devices into areas keyed by zone mask and
 * answers for the area its host stands in. A test cuts the grid into zones, places devices, builds
 * the model and starts it; the zones and devices must be there before the model is built. Moving
 * the host raises an event, and between start and disposal the model answers it by changing its
 * trash box. The last test uses a fuller kitchen to check which zones touch and which overlap.
 */
#include "bots/world/available_items_controller.h"

#include <gtest/gtest.h>

#include "bots/bot_kitchen.h"
#include "kitchen/device_fixture.h"

namespace Zestory::Bots {
namespace {

using namespace SvConfigCommon;

struct TestHost : IBotAreaHost {
    std::uint64_t AreaMask() const override { return mask; }
    Coord Position() const override { return {0, 0}; }
    std::uint32_t CharacterId() const override { return 1; }
    void MoveTo(std::uint64_t value) {
        // The mask is stored before the event is raised, so a listener that asks the host for its
        // area gets the same value as the event carries.
        mask = value;
        AreaChangedEvent.Raise(value);
    }
    std::uint64_t mask = 0;
};

// Zone 0 (mask 2) left of column 2, zone 1 (mask 4) right of it, column 2 in both.
struct ZonedKitchen : Zestory::Testing::DeviceKitchen {
    explicit ZonedKitchen(bool zoned = true) {
        if (!zoned) return;
        for (Cell& cell : grid.Cells()) {
            cell.AreasMasks = cell.coord.x < 2   ? std::vector<std::uint64_t>{2}
                              : cell.coord.x > 2 ? std::vector<std::uint64_t>{4}
                                                 : std::vector<std::uint64_t>{2, 4};
            // Reset first because the masks are OR-ed in: column 2 ends with 2 | 4 = 6, the other
            // columns with their single mask.
            cell.AreasHash = 0;
            for (std::uint64_t mask : cell.AreasMasks) cell.AreasHash |= mask;
        }
    }
    std::unique_ptr<CharacterCoopAvailableItemsController> Model() {
        // The model is given a null path finder, so these tests cover sorting and following, not
        // distances. It also refers to the host inside this kitchen and has to be gone before the
        // kitchen is.
        return std::make_unique<CharacterCoopAvailableItemsController>(
            WorldModelLevel{devices.Devices(), grid, nullptr, mix, mix.RecipesConfig()}, host);
    }
    TestHost host;
};

TEST(BotWorldModel, KitchenWithoutZonesIsOneArea) {
    ZonedKitchen kitchen(false);
    BaseDevice& trash = kitchen.Place(SvConfigCommon::TrashBox, {5, 8});
    kitchen.Place(EmptyTable, {1, 1});
    auto model = kitchen.Model();
    ASSERT_EQ(model->Areas().size(), 1u);
    // An uncut grid yields a single area, and its key is mask 0.
    AreasDeviceAggregator& area = model->Area(0);
    EXPECT_EQ(area.Devices.size(), 2u);
    EXPECT_TRUE(area.IntersectingAreas.empty());
    EXPECT_TRUE(area.AdjacentAreas.empty());
    model->Start();
    EXPECT_EQ(model->TrashBox(), &trash);
    EXPECT_NE(model->SampleProductManager().GetSampleProduct(Burger), nullptr);
}

// Started, the model follows the bot from area to area; disposed, it follows it no more.
TEST(BotWorldModel, FollowsTheBotsAreaUntilItIsDisposed) {
    ZonedKitchen kitchen;
    BaseDevice& left = kitchen.Place(SvConfigCommon::TrashBox, {0, 8});
    BaseDevice& right = kitchen.Place(SvConfigCommon::TrashBox, {5, 8});
    kitchen.host.mask = 2;
    auto model = kitchen.Model();
    // The baseline for the check after disposal: a model that stayed subscribed would leave the
    // count higher.
    const std::size_t before = kitchen.host.AreaChangedEvent.Count();
    model->Start();
    EXPECT_EQ(model->TrashBox(), &left);
    kitchen.host.MoveTo(4);
    EXPECT_EQ(model->TrashBox(), &right);
    model->Dispose();
    EXPECT_EQ(kitchen.host.AreaChangedEvent.Count(), before);
    EXPECT_EQ(model->TrashBox(), nullptr);
    // The event is still raised, but the disposed model must not pick up the left box again.
    kitchen.host.MoveTo(2);
    EXPECT_EQ(model->TrashBox(), nullptr);
}

TEST(BotWorldModel, ZonesOverlapTouchAndShareTheirTables) {
    ZonedKitchen kitchen;
    BaseDevice& left = kitchen.Place(EmptyTable, {0, 3});
    BaseDevice& shared = kitchen.Place(EmptyTable, {2, 3});
    BaseDevice& rightTrash = kitchen.Place(SvConfigCommon::TrashBox, {5, 8});
    auto model = kitchen.Model();
    ASSERT_EQ(model->Areas().size(), 2u);
    EXPECT_EQ(model->Areas().begin()->first, 2u);
    AreasDeviceAggregator& zone0 = model->Area(2);
    AreasDeviceAggregator& zone1 = model->Area(4);
    // Column 2 belongs to both zones, so they overlap as well as touch. The table on (2, 3)
    // therefore appears in both areas, while the one on (0, 3) belongs to zone 0 alone.
    EXPECT_TRUE(zone0.IntersectingAreas.Contains(4));
    EXPECT_TRUE(zone1.IntersectingAreas.Contains(2));
    EXPECT_TRUE(zone0.AdjacentAreas.Contains(4));
    EXPECT_EQ(zone0.TableDevices, (std::vector<BaseDevice*>{&left, &shared}));
    EXPECT_EQ(zone0.SharedTables, std::vector<BaseDevice*>{&shared});
    EXPECT_EQ(zone1.SharedTables, std::vector<BaseDevice*>{&shared});

    kitchen.host.mask = 2;
    model->Start();
    // The one trash box stands at column 5, outside zone 0, so the start area has none to offer.
    EXPECT_EQ(model->TrashBox(), nullptr);
    kitchen.host.MoveTo(4);
    // Only the trash box follows the bot; the lists stay the start area's.
    EXPECT_EQ(model->TrashBox(), &rightTrash);
    // Addresses are compared, not contents: the model hands out the area's own lists, so a caller
    // sees later changes to them.
    EXPECT_EQ(&model->CustomerSeats(), &zone0.CustomerSeats);
    EXPECT_EQ(&model->SlicingDevices(), &zone0.SlicingDevices);
    EXPECT_EQ(&model->EmptyTableDevices(), &zone0.TableDevices);
    EXPECT_EQ(&model->SharedTableDevices(), &zone0.SharedTables);
    EXPECT_EQ(&model->OwnTableDevices(), &zone0.OwnTables);
    EXPECT_EQ(model->OwnTableDevices(), std::vector<BaseDevice*>{&left});
    EXPECT_EQ(&model->Devices(), &zone0.Devices);
    EXPECT_EQ(&model->ProductDevices(), &zone0.ProductDevices);

    // The timeout is set through the model and read through zone 1, which shows that the areas
    // share one set of runtime data. A null device is accepted and ignored. Updates of 0.4 and
    // then 0.1 use up the 0.5, so the table is free only after the second.
    model->SetInteractionTimeout(&shared, 0.5f);
    model->SetInteractionTimeout(nullptr, 0.5f);
    model->DisableInteractions(nullptr, true);
    model->Update(0.4f);
    EXPECT_FALSE(zone1.IsAvailable(shared));
    model->Update(0.1f);
    EXPECT_TRUE(zone1.IsAvailable(shared));

    // Released before the kitchen: the devices' later changes reach nothing.
    model.reset();
    EXPECT_EQ(kitchen.host.AreaChangedEvent.Count(), 0u);
    shared.SetProduct(kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid));
}

}  // namespace
}  // namespace Zestory::Bots

namespace Zestory::Bots {
namespace {

TEST(BotWorldModel, AreasTouchAcrossEveryRowButTheFirst) {
    // Cuts the board into an upper zone of the given number of rows (mask 2) and the rest (mask
    // 4), and reports true only if each names the other as adjacent.
    const auto adjacent = [](int firstZoneRows) {
        Testing::BotKitchen kitchen;
        kitchen.Zone(2, [&](int zone, Coord c) { return zone == 0 ? c.y < firstZoneRows : c.y >= firstZoneRows; });
        kitchen.Build({0, 5});
        return kitchen.Area(2).AdjacentAreas.Contains(4) && kitchen.Area(4).AdjacentAreas.Contains(2);
    };
    // Row 0 starts no pair, so a zone of row 0 alone touches nothing below it.
    EXPECT_FALSE(adjacent(1));
    // With two rows the border runs between rows 1 and 2, and row 1 does start a pair.
    EXPECT_TRUE(adjacent(2));

    // A cell of zones 0 and 1 beside a cell of zone 2: zone 2 touches both, and both touch it.
    Testing::BotKitchen kitchen;
    kitchen.Zone(3, [](int zone, Coord c) { return zone < 2 ? c == Coord{2, 4} : c == Coord{3, 4}; });
    // Cell (0, 5) is in none of these zones, so it carries mask 0 and the bot starts in area 0.
    kitchen.Build({0, 5});
    EXPECT_TRUE(kitchen.Area(8).AdjacentAreas.Contains(2) && kitchen.Area(8).AdjacentAreas.Contains(4));
    EXPECT_TRUE(kitchen.Area(2).AdjacentAreas.Contains(8) && kitchen.Area(4).AdjacentAreas.Contains(8));
    EXPECT_TRUE(kitchen.Area(2).IntersectingAreas.Contains(4));
    // Overlapping takes a common cell: masks 2 and 4 share (2, 4), while mask 8 merely lies beside
    // it.
    EXPECT_FALSE(kitchen.Area(2).IntersectingAreas.Contains(8));

    // Bands of rows: a band of one row between two others; only neighbouring rows touch.
    Testing::BotKitchen bands;
    // On nine rows this gives rows 0 to 3, row 4 and rows 5 to 8, with masks 2, 4 and 8.
    bands.Zone(3, [](int zone, Coord c) { return zone == 0 ? c.y < 4 : zone == 1 ? c.y == 4 : c.y > 4; });
    bands.Build({0, 5});
    EXPECT_TRUE(bands.Area(2).AdjacentAreas.Contains(4));
    EXPECT_TRUE(bands.Area(4).AdjacentAreas.Contains(8));
    EXPECT_FALSE(bands.Area(2).AdjacentAreas.Contains(8)) << "two rows apart";
}

}  // namespace
}  // namespace Zestory::Bots
