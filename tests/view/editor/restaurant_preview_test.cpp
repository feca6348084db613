#include "view/editor/restaurant_preview.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_fixture.h"
#include "engine/render/layers.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "view/level/kitchen_view.h"

namespace Zestory {
namespace {

using SvConfigCommon::CustomerSeat;
using SvConfigCommon::EmptyTable;

// A board of cells one unit apart, (x, y) at world (x, 0, y).
struct Board : Testing::SceneFixture {
    GridPreview* grid = nullptr;

    void Make(int width, int height) {
        SceneObject& object = scene.CreateObject("Grid");
        grid = &object.AddComponent<GridPreview>();
        grid->Init(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                SceneObject& cellObject = scene.CreateObject("Cell", &object);
                cellObject.GetTransform().SetLocalPosition({float(x), 0, float(y)});
                auto& cell = cellObject.AddComponent<CellPreview>();
                cell.coord = {x, y};
                grid->AddCell(cell);
            }
    }
    DevicePreview& Device(SvConfigCommon::DeviceTypeID type, Coord at, std::uint64_t inventoryId = 0) {
        files.Write("Device" + std::to_string(++made) + ".yaml",
                    "DevicePreview: {mesh: View/Mesh, view: View}\nView: {Mesh: {}}\n");
        auto& device = *scene.Instantiate("Device" + std::to_string(made))->GetComponent<DevicePreview>();
        device.Init(SvConfigCommon::KitchenTypeID(1), type, *grid->GetCell(at), inventoryId, false);
        return device;
    }
    int made = 0;
};

// A device with a mover glides to a new cell in a tenth of a second; forced, or without a mover, it
// is put there at once.
TEST_F(Board, ADeviceGlidesToItsNewCellUnlessForced) {
    Make(3, 3);
    files.Write("Gliding.yaml", "DevicePreview: {mesh: View/Mesh, view: View}\nSmoothMover: {}\nView: {Mesh: {}}\n");
    auto& device = *scene.Instantiate("Gliding")->GetComponent<DevicePreview>();
    device.Init(SvConfigCommon::KitchenTypeID(1), EmptyTable, *grid->GetCell({0, 0}), 0, false);
    const Vec3 over{0, DevicePreview::HeightOverCell, 0};
    Frames(1);
    device.SetCell(grid->GetCell({2, 0}), false);
    EXPECT_EQ(device.GetTransform().Position(), over) << "still where it stood";
    Frames(2, Millis(25));
    const float halfWay = device.GetTransform().Position().x;
    EXPECT_GT(halfWay, 0.2f);
    EXPECT_LT(halfWay, 1.8f);
    Frames(4, Millis(25));
    EXPECT_NEAR(glm::length(device.GetTransform().Position() - (Vec3{2, 0, 0} + over)), 0, 1e-4f);
    device.SetCell(grid->GetCell({1, 2}), true);
    EXPECT_EQ(device.GetTransform().Position(), Vec3(1, 0, 2) + over) << "forced";
    DevicePreview& plain = Device(EmptyTable, {0, 1});
    plain.SetCell(grid->GetCell({2, 2}), false);
    EXPECT_EQ(plain.GetTransform().Position(), Vec3(2, 0, 2) + over) << "no mover";
}

// A device lifts its model by the fly height and sets it down again: gliding where the model has a
// mover of its own, at once where it has none.
TEST_F(Board, ADeviceLiftsItsModelGlidingOnlyWithAMover) {
    Make(2, 2);
    files.Write("Lifting.yaml", "DevicePreview: {mesh: View/Mesh, view: View}\nView: {Mesh: {SmoothMover: {}}}\n");
    auto& lifting = *scene.Instantiate("Lifting")->GetComponent<DevicePreview>();
    lifting.Init(SvConfigCommon::KitchenTypeID(1), EmptyTable, *grid->GetCell({0, 1}), 0, false);
    DevicePreview& plain = Device(EmptyTable, {1, 1});
    const auto height = [](DevicePreview& device) {
        return device.Object().Find("View/Mesh")->GetTransform().LocalPosition().y;
    };
    Frames(1);
    for (const bool up : {true, false}) {
        lifting.SetFly(up);
        plain.SetFly(up);
        const float to = up ? DevicePreview::FlyHeight : 0;
        EXPECT_FLOAT_EQ(height(plain), to) << up << ": at once without a mover";
        EXPECT_FLOAT_EQ(height(lifting), up ? 0 : DevicePreview::FlyHeight) << up << ": not yet";
        Frames(10, Millis(25));
        EXPECT_NEAR(height(lifting), to, 1e-4f) << up;
    }
}

// A device lifted off the board leaves its cell and hides; put back, it is on its cell once and
// shows again, however often it is put back.
TEST_F(Board, ADeviceLiftedOffItsCellLeavesItAndComesBackOnce) {
    Make(3, 3);
    DevicePreview& table = Device(EmptyTable, {1, 1});
    CellPreview& cell = *grid->GetCell({1, 1});
    const SceneObject& mesh = *table.Object().Find("View/Mesh");
    ASSERT_TRUE(cell.ContainsDevice(table));
    table.Detach();
    EXPECT_FALSE(cell.ContainsDevice(table));
    EXPECT_FALSE(mesh.ActiveSelf());
    table.Attach();
    table.Attach();
    EXPECT_EQ(cell.Devices().size(), 1u);
    EXPECT_TRUE(mesh.ActiveSelf());
    table.SetActive(false);
    EXPECT_FALSE(mesh.ActiveSelf());
    EXPECT_TRUE(cell.ContainsDevice(table)) << "hiding keeps its place";
}

TEST_F(Board, TheFreeCellSearchGoesRingByRingFromTheClampedPreferredCell) {
    Make(4, 5);
    Device(EmptyTable, {1, 3});
    struct Case {
        SvConfigCommon::DeviceTypeID type;
        Coord preferred, clamped;
        std::optional<Coord> found;
    } cases[] = {
        {EmptyTable, {1, 3}, {1, 3}, Coord{0, 3}},    // taken: the first neighbour in offset order
        {EmptyTable, {9, -4}, {3, 0}, Coord{3, 1}},   // clamped to a corner on row 0, where tables never stand
        {EmptyTable, {-3, 9}, {0, 4}, Coord{0, 4}},   // clamped to the opposite corner, the last row's first cell
        {CustomerSeat, {2, 3}, {2, 3}, Coord{2, 0}},  // seats only on row 0, found in the third ring
        {CustomerSeat, {2, 0}, {2, 0}, Coord{2, 0}},
    };
    for (Case c : cases) {
        Coord preferred = c.preferred;
        EXPECT_EQ(grid->GetFreeCell(c.type, preferred), c.found) << c.preferred.x << "," << c.preferred.y;
        EXPECT_EQ(preferred, c.clamped);
    }
}

// A cell's template gives its place on the board.
TEST_F(Board, ACellTakesItsPlaceFromItsTemplate) {
    files.Write("T/Cell.yaml", "CellPreview: {x: 2, y: 3}\n");
    EXPECT_EQ(scene.Instantiate("T/Cell")->GetComponent<CellPreview>()->coord, Coord(2, 3));
    // A device set on a cell knows its kitchen and its place in the inventory.
    Make(2, 2);
    const DevicePreview& table = Device(EmptyTable, {1, 1}, 42);
    EXPECT_EQ(table.KitchenTypeId, SvConfigCommon::KitchenTypeID(1));
    EXPECT_EQ(table.DeviceType(), EmptyTable);
    EXPECT_EQ(table.InventoryId, 42u);
    // A cell beyond the board's last row is not taken.
    auto& beyond = scene.CreateObject("Beyond").AddComponent<CellPreview>();
    beyond.coord = {0, 2};
    grid->AddCell(beyond);
    EXPECT_EQ(grid->GetCell({0, 2}), nullptr);
    EXPECT_EQ(grid->GetCell({1, 1})->coord, Coord(1, 1));
}

// A board one cell wide still finds its free cells; a board of no cells has none.
TEST_F(Board, ABoardOneCellWideStillFindsItsFreeCell) {
    Make(1, 4);
    Device(EmptyTable, {0, 2});
    Coord preferred{3, 2};
    EXPECT_EQ(grid->GetFreeCell(EmptyTable, preferred), Coord(0, 3)) << "its first neighbour";
    EXPECT_EQ(preferred, Coord(0, 2));
    SceneObject& object = scene.CreateObject("Empty");
    auto& empty = object.AddComponent<GridPreview>();
    empty.Init(0, 4);
    Coord anywhere{0, 0};
    EXPECT_EQ(empty.GetFreeCell(EmptyTable, anywhere), std::nullopt);
}

TEST_F(Board, AFullBoardHasNoFreeCellAfterVisitingEachOnce) {
    Make(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) Device(EmptyTable, {x, y});
    Coord preferred{1, 1};
    EXPECT_EQ(grid->GetFreeCell(EmptyTable, preferred), std::nullopt);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_TRUE(grid->GetCell(x, y)->IsMarked);
    // A footprint of two cells fits where both are free and off row 0.
    grid->GetCell(0, 1)->RemoveDevice(*grid->GetCell(0, 1)->GetDevice(EmptyTable));
    grid->GetCell(0, 2)->RemoveDevice(*grid->GetCell(0, 2)->GetDevice(EmptyTable));
    const Coord pair[] = {{0, 0}, {0, 1}};
    Coord from{2, 2};
    EXPECT_EQ(grid->GetFreeCell(from, pair), Coord(0, 1));
    EXPECT_EQ(grid->GetDevices(EmptyTable).size(), 7u);
}

TEST_F(Board, TheNearestCellSkipsTheRowsThatTheDeviceMayNotUse) {
    Make(3, 4);
    EXPECT_EQ(grid->GetNearestCell({1.2f, 0, 0.1f}, CustomerSeat)->coord, Coord(1, 0));
    EXPECT_EQ(grid->GetNearestCell({1.2f, 0, 0.1f}, EmptyTable)->coord, Coord(1, 2));
    EXPECT_EQ(grid->GetNearestCell({0.5f, 0, 3}, EmptyTable)->coord, Coord(0, 3)) << "a tie goes to the earlier cell";
    EXPECT_EQ(grid->GetScope(*grid->GetCell(0, 0)).size(), 3u);
}

TEST_F(Board, ADeviceTurnsInQuarterTurnsAndALockedOrUnheardOneStaysDown) {
    Make(3, 3);
    DevicePreview& device = Device(EmptyTable, {1, 1});
    EXPECT_EQ(device.GetTransform().LocalPosition(), Vec3(0, 0.5f, 0));
    device.SetRotation(5);
    EXPECT_EQ(device.Rotation(), 1);
    device.SetRotation(-1);
    EXPECT_EQ(device.Rotation(), -1);
    const Vec3 eulers = device.Object().Find("View")->GetTransform().EulerAngles();
    EXPECT_NEAR(std::fmod(eulers.y + 360.0f, 360.0f), 270.0f, 1e-3);

    device.Click();  // nobody listens: it does not lift
    EXPECT_FALSE(device.Fly());
    int clicks = 0, moves = 0;
    device.DeviceClickEvent.Add(device, [&](DevicePreview&, bool) { ++clicks; });
    device.DeviceMoveEvent.Add(device, [&](DevicePreview&) { ++moves; });
    device.LockDevice();
    device.Click();
    device.MouseUp();
    device.Move();
    EXPECT_EQ(clicks + moves, 0);
    device.UnlockDevice();
    device.Click();
    EXPECT_TRUE(device.Fly());
    EXPECT_GT(device.Object().Find("View/Mesh")->GetTransform().LocalPosition().y, 0.f) << "lifted";
    device.Move();
    device.MouseUp();
    EXPECT_FALSE(device.Fly()) << "let go, it comes down";
    EXPECT_EQ(device.Object().Find("View/Mesh")->GetTransform().LocalPosition(), Vec3(0));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(moves, 1);
    // On its way out it drops its listeners: taps and moves reach nobody any more.
    device.OnDestoy();
    device.Click();
    device.Move();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(moves, 1);
    EXPECT_FALSE(device.Fly()) << "unheard, it does not lift";

    CellPreview* from = device.Cell();
    device.SetCell(grid->GetCell(2, 2), true);
    EXPECT_FALSE(from->HasDevice());
    EXPECT_EQ(device.GetTransform().Position(), Vec3(2, 0.5f, 2));
    EXPECT_EQ(grid->GetCell(2, 2)->ToString(),
              "CellPreview_DevicePreiew_EmptyTable_Coord(X 2, Y 2)->_False_Coord(X 2, Y 2)_True");
}

TEST_F(Board, TheSelectionFramesTheFootprintAndShowsOnlyForDevicesThatAreNotSeats) {
    // The template's own turn and size give way to the device's: the frame lies flat and unscaled.
    files.Write("Restaurant/Meta/Selection.yaml",
                "rotation: [0, 30, 0]\nscale: [2, 2, 2]\n"
                "DevicePreviewSelection: {enabled: [On], disabled: [Off], right: Right, top: Top, cell: Cell, left: "
                "Left, bottom: Bottom}\n"
                "On: {}\nOff: {}\nRight: {position: [0.5, 0, 0]}\nTop: {position: [0, 0, 0.5]}\nCell: {position: [0, "
                "0.1, 0]}\nLeft: {position: [-0.5, 0, 0]}\nBottom: {position: [0, 0, -0.5]}\n");
    Make(3, 3);
    DevicePreview& table = Device(EmptyTable, {1, 1});
    DevicePreview& seat = Device(CustomerSeat, {1, 0});
    DevicePreviewSelection* frame = table.Selection();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->Object().ActiveSelf());
    EXPECT_EQ(frame->Object().Parent(), &table.Object());
    EXPECT_EQ(frame->GetTransform().LocalPosition(), Vec3(0, 0.03f, 0)) << "just over the device's floor";
    EXPECT_NEAR(glm::length(frame->GetTransform().LocalEulerAngles()), 0, 1e-3f);
    EXPECT_EQ(frame->GetTransform().LocalScale(), Vec3(1, 1, 1));
    table.SetSelected(true);
    seat.SetSelected(true);
    EXPECT_TRUE(frame->Object().ActiveSelf());
    EXPECT_FALSE(seat.Selection()->Object().ActiveSelf());
    EXPECT_TRUE(frame->Object().Find("On")->ActiveSelf());
    frame->SetEnabled(false);
    EXPECT_FALSE(frame->Object().Find("On")->ActiveSelf());
    EXPECT_TRUE(frame->Object().Find("Off")->ActiveSelf());

    // Two cells wide, anchored at its first cell: the right arrow moves one cell out, the
    // top arrow and the tile half a cell, and the tile is twice as wide.
    frame->Init({2, 1}, {0, 0});
    EXPECT_EQ(frame->Object().Find("Right")->GetTransform().LocalPosition(), Vec3(1.5f, 0, 0));
    EXPECT_EQ(frame->Object().Find("Top")->GetTransform().LocalPosition(), Vec3(0.5f, 0, 0.5f));
    EXPECT_EQ(frame->Object().Find("Cell")->GetTransform().LocalScale(), Vec3(2, 1, 1));
    EXPECT_EQ(frame->Object().Find("Cell")->GetTransform().LocalPosition(), Vec3(0.5f, 0.1f, 0))
        << "from its own place";
    frame->Init({1, 1}, {0, 0});  // again from the first place, not from the last
    EXPECT_EQ(frame->Object().Find("Right")->GetTransform().LocalPosition(), Vec3(0.5f, 0, 0));
    // Three wide and two deep, anchored at its middle column's back cell: each arrow moves out to
    // its own side, and the tile sits half a cell forward, over all six cells.
    frame->Init({3, 2}, {1, 1});
    const auto at = [&](const char* part) { return frame->Object().Find(part)->GetTransform().LocalPosition(); };
    EXPECT_EQ(at("Right"), Vec3(1.5f, 0, 0.5f));
    EXPECT_EQ(at("Left"), Vec3(-1.5f, 0, 0.5f));
    EXPECT_EQ(at("Top"), Vec3(0, 0, 1.5f));
    EXPECT_EQ(at("Bottom"), Vec3(0, 0, -0.5f));
    EXPECT_EQ(at("Cell"), Vec3(0, 0.1f, 0.5f));
    EXPECT_EQ(frame->Object().Find("Cell")->GetTransform().LocalScale(), Vec3(3, 2, 1));

    // The restaurant keeps one selection: choosing another device drops the first one's frame.
    auto& restaurant = scene.CreateObject("Restaurant").AddComponent<RestaurantView>();
    EXPECT_EQ(restaurant.GridMask(), 1u << Layers::GridCell);
    DevicePreview& other = Device(EmptyTable, {2, 2});
    restaurant.SetSelectedDevice(&table);
    restaurant.SetSelectedDevice(&other);
    EXPECT_FALSE(frame->Object().ActiveSelf());
    EXPECT_TRUE(other.Selection()->Object().ActiveSelf());
    EXPECT_EQ(restaurant.SelectedDevice(), &other);
    EXPECT_EQ(restaurant.GetKitchenView(SvConfigCommon::KitchenTypeID(1)), nullptr);
    // Its kitchens are found by their type.
    auto& burger = scene.CreateObject("Burger").AddComponent<KitchenView>();
    auto& hotDog = scene.CreateObject("HotDog").AddComponent<KitchenView>();
    restaurant.kitchenLinks = {{SvConfigCommon::KitchenTypeID(1), Ref<KitchenView>(burger)},
                               {SvConfigCommon::KitchenTypeID(2), Ref<KitchenView>(hotDog)}};
    EXPECT_EQ(restaurant.GetKitchenView(SvConfigCommon::KitchenTypeID(2)), &hotDog);
    EXPECT_EQ(restaurant.GetKitchenView(SvConfigCommon::KitchenTypeID(1)), &burger);
    EXPECT_EQ(restaurant.GetKitchenView(SvConfigCommon::KitchenTypeID(3)), nullptr);
    // The restaurant shows and hides as asked, however often.
    for (const bool shown : {false, false, true, true, false}) {
        restaurant.SetActive(shown);
        EXPECT_EQ(restaurant.Object().ActiveSelf(), shown);
    }
    restaurant.SetActive(true);
    // A cell answers for the devices it holds by their type only.
    EXPECT_EQ(grid->GetCell({1, 1})->GetDevice(EmptyTable), &table);
    EXPECT_EQ(grid->GetCell({1, 1})->GetDevice(CustomerSeat), nullptr);

    // Every part of a frame is optional: one with none still lays out.
    files.Write("T/BareFrame.yaml", "DevicePreviewSelection: {}\n");
    SceneObject* bare = scene.Instantiate("T/BareFrame");
    ASSERT_NE(bare, nullptr);
    bare->GetComponent<DevicePreviewSelection>()->Init({2, 1}, {0, 0});
    bare->GetComponent<DevicePreviewSelection>()->SetEnabled(true);
}

// The chosen device lights its row and column on its kitchen's grid; choosing none clears them.
TEST_F(Board, TheChosenDeviceLightsItsRowAndColumnOnItsKitchensGrid) {
    Make(6, 9);
    files.Write("T/GridCell.yaml", "SpriteRenderer: {}\n");
    files.Write("T/Burger.yaml",
                "KitchenView: {kitchenFormViews: [Form]}\n"
                "Form:\n"
                "  KitchenFormView: {kitchenFormId: 1, sizeView: Form, gridArena: Form/Grid, gridDrawer: Form/Drawer}\n"
                "  Grid: {GridView: {width: 6, height: 9}}\n"
                "  Drawer:\n"
                "    GridDrawer: {cellTemplate: T/GridCell, grid: Form/Drawer/Backdrop, container: Form/Drawer/Cells}\n"
                "    Backdrop: {SpriteRenderer: {}}\n"
                "    Cells: {}\n");
    auto& burger = *scene.Instantiate("T/Burger")->GetComponent<KitchenView>();
    ASSERT_NE(burger.CurrentForm(), nullptr);
    GridDrawer* drawer = burger.CurrentForm()->GetGridDrawer();
    ASSERT_NE(drawer, nullptr);
    auto& restaurant = scene.CreateObject("Restaurant").AddComponent<RestaurantView>();
    restaurant.kitchenLinks = {{SvConfigCommon::KitchenTypeID(1), Ref<KitchenView>(burger)}};
    DevicePreview& table = Device(EmptyTable, {1, 4});
    const auto lit = [&](int x, int y) { return drawer->GetCell(x, y)->Object().ActiveSelf(); };
    restaurant.SetSelectedDevice(&table);
    EXPECT_TRUE(lit(1, 4));
    EXPECT_TRUE(lit(4, 4)) << "its row";
    EXPECT_TRUE(lit(1, 7)) << "its column";
    EXPECT_FALSE(lit(4, 7));
    restaurant.SetSelectedDevice(nullptr);
    EXPECT_FALSE(lit(1, 4)) << "cleared";
    EXPECT_FALSE(lit(4, 4));
}

}  // namespace
}  // namespace Zestory
