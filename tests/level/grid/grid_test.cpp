#include "level/grid/grid.h"

#include <gtest/gtest.h>

#include "kitchen/device_fixture.h"

#include "config/game_config/config_bot_areas.pb.h"
#include "messages/arenas/messages.pb.h"

namespace Zestory {
namespace {

config_game::Area TwoZones() {
    // Zone 0 holds (1, 1) twice and (2, 2); zone 1 holds (2, 2) and a cell off the board.
    config_game::Area area;
    auto* zone0 = area.add_zones();
    for (auto [x, y] : {std::pair{1, 1}, {1, 1}, {2, 2}}) {
        auto* p = zone0->add_positions();
        p->set_x(x);
        p->set_y(y);
    }
    auto* zone1 = area.add_zones();
    for (auto [x, y] : {std::pair{2, 2}, {40, 40}}) {
        auto* p = zone1->add_positions();
        p->set_x(x);
        p->set_y(y);
    }
    return area;
}

TEST(Grid, LaysCellsOutRowMajorAndAnswersNothingOffTheBoard) {
    Grid grid;
    grid.Init(6, 9, nullptr);
    EXPECT_EQ(grid.GetCell(-1, 0), nullptr);
    EXPECT_EQ(grid.GetCell(6, 0), nullptr);
    EXPECT_EQ(grid.GetCell(0, 9), nullptr);
    EXPECT_EQ(grid.GetCell(5, 8), &grid.Cells().back());
    EXPECT_EQ(grid.GetCell(Coord{2, 1}), &grid.Cells()[2 + 6]);
    EXPECT_EQ(grid.GetCell(3, 4)->position, Vec3(3, 0.5f, 4));
    EXPECT_EQ(GridSize(1), (Coord{6, 9}));
    EXPECT_EQ(GridSize(2), (Coord{7, 10}));
    EXPECT_EQ(GridSize(0), (Coord{0, 0}));
    // A board of no rows, or of fewer, has no cells at all.
    for (const int rows : {0, -3}) {
        Grid flat;
        flat.Init(6, rows, nullptr);
        EXPECT_TRUE(flat.Cells().empty()) << rows;
        EXPECT_EQ(flat.GetCell(0, 0), nullptr) << rows;
    }
}

TEST(Grid, MarksEachCellWithTheZonesThatHoldIt) {
    const config_game::Area area = TwoZones();
    Grid grid;
    grid.Init(6, 9, &area);
    EXPECT_EQ(grid.GetCell(1, 1)->AreasMasks, (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(grid.GetCell(2, 2)->AreasMasks, (std::vector<std::uint64_t>{2, 4}));
    EXPECT_EQ(grid.GetCell(2, 2)->AreasHash, 6u);
    EXPECT_EQ(grid.GetCell(0, 0)->AreasMasks, (std::vector<std::uint64_t>{0}));
    EXPECT_EQ(grid.GetCell(0, 0)->AreasHash, 0u);
    Grid plain;
    plain.Init(6, 9, nullptr);
    EXPECT_EQ(plain.GetCell(2, 2)->AreasMasks, (std::vector<std::uint64_t>{0}));
    // Without masks a cell belongs to every zone.
    const Cell everywhere(Coord{0, 0});
    EXPECT_EQ(everywhere.AreasHash, ~std::uint64_t(0));
    EXPECT_EQ(everywhere.AreasMasks, (std::vector<std::uint64_t>{~std::uint64_t(0)}));
}

// Zone i takes bit (i + 1) mod 64: the 63rd zone wraps round to bit 0, the 64th to bit 1.
TEST(Grid, ZoneBitsWrapAfterTheSixtyFourthBit) {
    config_game::Area area;
    for (int i = 0; i < 66; ++i) {
        auto* p = area.add_zones()->add_positions();
        p->set_x(i % 6);
        p->set_y(i / 6);
    }
    Grid grid;
    grid.Init(6, 12, &area);
    const struct {
        int zone;
        std::uint64_t mask;
    } cases[] = {{0, 2}, {1, 4}, {62, std::uint64_t(1) << 63}, {63, 1}, {64, 2}, {65, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(grid.GetCell(c.zone % 6, c.zone / 6)->AreasMasks, (std::vector<std::uint64_t>{c.mask})) << c.zone;
}

TEST(Grid, ListsEachCookOnACellOnce) {
    Cell cell(Coord{0, 0});
    cell.AddCharacter(1);
    cell.AddCharacter(1);
    cell.AddCharacter(0);
    EXPECT_EQ(cell.characters, (std::vector<std::uint32_t>{1, 0}));
    cell.RemoveCharacter(1);
    EXPECT_EQ(cell.characters, (std::vector<std::uint32_t>{0}));
}

// A cook serves a device from any free cell around it, straight ones first; a free cell is its own.
TEST(Grid, APlaceToServeADeviceIsAFreeCellAroundIt) {
    Testing::DeviceKitchen kitchen;
    kitchen.Place(SvConfigCommon::Stand, {0, 0});
    kitchen.Place(SvConfigCommon::Stand, {1, 0});
    Grid& grid = kitchen.grid;
    EXPECT_EQ(grid.GetPreferedCell(*grid.GetCell(0, 0)), (std::vector<Cell*>{grid.GetCell(0, 1), grid.GetCell(1, 1)}));
    EXPECT_EQ(grid.GetPreferedCell(*grid.GetCell(3, 3)), (std::vector<Cell*>{grid.GetCell(3, 3)}));
}

// The first free cell in board order holds neither a device nor a cook; a reset forgets every
// cell's step count.
TEST(Grid, TheFirstFreeCellHoldsNoDeviceNorCookAndAResetForgetsTheSteps) {
    Testing::DeviceKitchen kitchen;
    kitchen.Place(SvConfigCommon::Stand, {0, 0});
    Grid& grid = kitchen.grid;
    grid.GetCell(1, 0)->AddCharacter(1);
    EXPECT_EQ(grid.GetFreeCell(), grid.GetCell(2, 0));
    grid.GetCell(2, 0)->Steps = 4;
    grid.GetCell(5, 8)->Steps = 9;
    grid.ResetPathfinding();
    for (const Cell& cell : grid.Cells()) EXPECT_EQ(cell.Steps, -1) << cell.coord.ToString();
    for (Cell& cell : grid.Cells())
        if (!cell.HasDevice()) cell.AddCharacter(0);
    EXPECT_EQ(grid.GetFreeCell(), nullptr);
}

TEST(Coord, ConvertsAndPrints) {
    const Coord c{2, 3};
    EXPECT_EQ(c.ToString(), "Coord(X 2, Y 3)");
    EXPECT_TRUE(c.Equals(c.ToPosition()));
    EXPECT_EQ(Coord::From(c.ToArenaPosition()), c);
    EXPECT_EQ((c + Coord{1, -1}), (Coord{3, 2}));
    EXPECT_FLOAT_EQ((Coord{3, 4}).Distance(), 5.0f);
    EXPECT_TRUE(CoordZero.IsZero());
}

}  // namespace
}  // namespace Zestory
