#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/text.h"
#include "engine/ui/canvas_fixture.h"
#include "engine/ui/image.h"

namespace Zestory {
namespace {

struct Layouts : Testing::CanvasFixture {
    SceneObject& Child(SceneObject& parent, const std::string& name, float preferredWidth, float preferredHeight) {
        SceneObject& o = Rect(name, {0, 0}, {10, 10}, &parent);
        auto& element = o.AddComponent<LayoutElement>();
        element.preferredWidth = preferredWidth;
        element.preferredHeight = preferredHeight;
        return o;
    }
    static Vec2 TopLeft(SceneObject& o) {
        const auto corners = o.GetRectTransform()->WorldCorners();
        return {corners[1].x, corners[1].y};
    }
};

TEST_F(Layouts, HorizontalGroupPlacesChildrenWithPaddingSpacingAndAlignment) {
    SceneObject& row = Rect("Row", {0, 0}, {500, 100});
    auto& group = row.AddComponent<HorizontalLayoutGroup>();
    group.padding = {10, 0, 5, 0};
    group.spacing = 20;
    group.childForceExpandWidth = false;
    group.childForceExpandHeight = false;
    SceneObject& a = Child(row, "A", 100, 40);
    SceneObject& b = Child(row, "B", 150, 60);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());
    EXPECT_EQ(a.GetRectTransform()->Size(), Vec2(100, 40));
    EXPECT_EQ(b.GetRectTransform()->Size(), Vec2(150, 60));
    // In the row's local space: x from the left edge (-250), y from the top (50).
    EXPECT_FLOAT_EQ(a.GetRectTransform()->LocalPosition().x - 50, -250 + 10);
    EXPECT_FLOAT_EQ(b.GetRectTransform()->LocalPosition().x - 75, -250 + 10 + 100 + 20);
    EXPECT_FLOAT_EQ(a.GetRectTransform()->LocalPosition().y + 20, 50 - 5);
    // A child whose anchors stretch it, at one corner or the other, is placed like the rest.
    for (const auto& [low, high] : {std::pair{Vec2(0, 0), Vec2(1, 1)}, std::pair{Vec2(0.5f, 0), Vec2(1, 1)}}) {
        b.GetRectTransform()->SetAnchors(low, high);
        LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());
        EXPECT_EQ(b.GetRectTransform()->Size(), Vec2(150, 60));
        EXPECT_FLOAT_EQ(b.GetRectTransform()->LocalPosition().x - 75, -250 + 10 + 100 + 20);
    }
    // A child that says nothing of its size is given none.
    SceneObject& plain = Rect("Plain", {0, 0}, {10, 10}, &row);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());
    EXPECT_EQ(LayoutUtility::GetPreferredSize(*plain.GetRectTransform(), 0), 0);
    EXPECT_EQ(LayoutUtility::GetPreferredSize(*plain.GetRectTransform(), 1), 0);
    EXPECT_EQ(plain.GetRectTransform()->Size(), Vec2(0, 0));
    plain.DestroyNow();
    LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());

    // Centred: the children together sit in the middle.
    group.childAlignment = TextAnchor::MiddleCenter;
    group.SetDirty();
    Frames(1);
    const float total = 10 + 100 + 20 + 150;
    EXPECT_NEAR(a.GetRectTransform()->LocalPosition().x - 50, -250 + 10 + (500 - total) / 2, 1e-3f);
    EXPECT_NEAR(b.GetRectTransform()->LocalPosition().y, -2.5f, 1e-3f);  // the top padding pushes down
    // A child flexible across the row fills its height less the padding above and below.
    b.GetComponent<LayoutElement>()->flexibleHeight = 1;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());
    EXPECT_FLOAT_EQ(b.GetRectTransform()->Size().y, 100 - 5);
}

// Children whose width the group does not control keep their own and pack from the start, however
// flexible they say they are; forced expansion spreads them out without resizing them.
TEST_F(Layouts, ChildrenOfUncontrolledSizeKeepItAndPackFromTheStart) {
    SceneObject& row = Rect("Row", {0, 0}, {500, 100});
    auto& group = row.AddComponent<HorizontalLayoutGroup>();
    group.childControlWidth = false;
    group.childControlHeight = false;
    group.childForceExpandWidth = false;
    group.childForceExpandHeight = false;
    SceneObject& a = Rect("A", {0, 0}, {80, 30}, &row);
    auto& element = a.AddComponent<LayoutElement>();
    element.flexibleWidth = 1;
    element.preferredWidth = 200;
    SceneObject& b = Rect("B", {0, 0}, {60, 30}, &row);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());
    EXPECT_EQ(a.GetRectTransform()->Size(), Vec2(80, 30));
    EXPECT_EQ(b.GetRectTransform()->Size(), Vec2(60, 30));
    EXPECT_FLOAT_EQ(a.GetRectTransform()->LocalPosition().x - 40, -250);
    EXPECT_FLOAT_EQ(b.GetRectTransform()->LocalPosition().x - 30, -250 + 80);

    group.childForceExpandWidth = true;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());
    EXPECT_EQ(a.GetRectTransform()->Size(), Vec2(80, 30));
    EXPECT_FLOAT_EQ(b.GetRectTransform()->LocalPosition().x - 30, -250 + 80 + 180) << "half the 360 left over";
}

// A group asks for its children's preferred sizes along the axes whose size it controls, and for
// their own rects' sizes along the others.
TEST_F(Layouts, AGroupAsksForPreferredSizesOnlyAlongTheAxesItControls) {
    struct Case {
        bool width, height;
        Vec2 preferred;
    };
    for (const Case c : {Case{false, false, {80, 30}}, Case{true, false, {200, 30}}, Case{false, true, {80, 50}}}) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.height));
        SceneObject& row = Rect("Row", {0, 0}, {500, 100});
        auto& group = row.AddComponent<HorizontalLayoutGroup>();
        group.childControlWidth = c.width;
        group.childControlHeight = c.height;
        group.childForceExpandWidth = false;
        group.childForceExpandHeight = false;
        auto& element = Rect("A", {0, 0}, {80, 30}, &row).AddComponent<LayoutElement>();
        element.preferredWidth = 200;
        element.preferredHeight = 50;
        LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());
        EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*row.GetRectTransform(), 0), c.preferred.x);
        EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*row.GetRectTransform(), 1), c.preferred.y);
        row.DestroyNow();
    }
    // A child whose least size is above its preferred one makes the group ask for the least, and
    // centred, it is centred at that size.
    SceneObject& row = Rect("Row", {0, 0}, {500, 100});
    auto& group = row.AddComponent<HorizontalLayoutGroup>();
    group.childForceExpandWidth = false;
    group.childAlignment = TextAnchor::MiddleCenter;
    SceneObject& a = Rect("A", {0, 0}, {80, 30}, &row);
    auto& element = a.AddComponent<LayoutElement>();
    element.minWidth = 120;
    element.preferredWidth = 50;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*row.GetRectTransform(), 0), 120);
    EXPECT_FLOAT_EQ(a.GetRectTransform()->Size().x, 120);
    EXPECT_FLOAT_EQ(a.GetRectTransform()->LocalPosition().x, 0) << "centred";
}

// A scaled child takes its scaled room along the axes whose scale the group is told to use, and
// its own size elsewhere: the row asks for it, and the next child starts after it.
TEST_F(Layouts, AScaledChildTakesItsScaledRoomOnlyAlongTheAxesAsked) {
    struct Case {
        bool width, height;
        float bStart, preferredWidth, preferredHeight;
    };
    for (const Case c : {Case{false, false, 100, 150, 40}, Case{true, false, 200, 250, 40},
                         Case{false, true, 100, 150, 120}, Case{true, true, 200, 250, 120}}) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.height));
        SceneObject& row = Rect("Row", {0, 0}, {500, 100});
        auto& group = row.AddComponent<HorizontalLayoutGroup>();
        group.childForceExpandWidth = false;
        group.childForceExpandHeight = false;
        group.childScaleWidth = c.width;
        group.childScaleHeight = c.height;
        SceneObject& a = Child(row, "A", 100, 40);
        a.GetTransform().SetLocalScale({2, 3, 1});
        SceneObject& b = Child(row, "B", 50, 40);
        LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());
        EXPECT_EQ(a.GetRectTransform()->Size(), Vec2(100, 40));
        EXPECT_FLOAT_EQ(b.GetRectTransform()->LocalPosition().x - 25, -250 + c.bStart);
        EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*row.GetRectTransform(), 0), c.preferredWidth);
        EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*row.GetRectTransform(), 1), c.preferredHeight);
        row.Destroy();
        Frames(1);
    }
}

TEST_F(Layouts, ForcedExpansionSharesTheSurplusByFlexibleWeight) {
    SceneObject& column = Rect("Column", {0, 0}, {200, 600});
    auto& group = column.AddComponent<VerticalLayoutGroup>();
    group.childForceExpandHeight = false;
    SceneObject& fixed = Child(column, "Fixed", 50, 100);
    SceneObject& grow = Child(column, "Grow", 50, 100);
    grow.GetComponent<LayoutElement>()->flexibleHeight = 1;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*column.GetRectTransform());
    EXPECT_FLOAT_EQ(fixed.GetRectTransform()->Size().y, 100);
    EXPECT_FLOAT_EQ(grow.GetRectTransform()->Size().y, 500);
    EXPECT_FLOAT_EQ(fixed.GetRectTransform()->Size().x, 200);         // controlled and expanded across
    EXPECT_FLOAT_EQ(TopLeft(grow).y, TopLeft(fixed).y - 100 * 0.5f);  // world units are half canvas units
    // However little is left over, the flexible child takes it all.
    for (const float spare : {1.0f, 0.5f}) {
        column.GetRectTransform()->SetSizeDelta({200, 200 + spare});
        LayoutRebuilder::ForceRebuildLayoutImmediate(*column.GetRectTransform());
        EXPECT_FLOAT_EQ(grow.GetRectTransform()->Size().y, 100 + spare);
    }
}

TEST_F(Layouts, ChangesAreLaidOutInTheNextFrameAndDisabledGroupsLeaveChildrenAlone) {
    SceneObject& column = Rect("Column", {0, 0}, {200, 600});
    auto& group = column.AddComponent<VerticalLayoutGroup>();
    group.childForceExpandHeight = false;
    group.spacing = 10;
    SceneObject& a = Child(column, "A", 50, 100);
    Frames(1);
    SceneObject& b = Child(column, "B", 50, 100);
    Frames(1);
    EXPECT_FLOAT_EQ(TopLeft(a).y - TopLeft(b).y, (100 + 10) * 0.5f);

    a.SetActive(false);
    Frames(1);
    EXPECT_FLOAT_EQ(TopLeft(b).y, TopLeft(column).y);

    group.SetEnabled(false);
    const Vec3 before = b.GetRectTransform()->LocalPosition();
    a.SetActive(true);
    Frames(1);
    EXPECT_EQ(b.GetRectTransform()->LocalPosition(), before);
    // Switched on again, it lays out what changed meanwhile.
    group.SetEnabled(true);
    Frames(1);
    EXPECT_FLOAT_EQ(TopLeft(a).y - TopLeft(b).y, (100 + 10) * 0.5f);
}

// A group lays its children out again in the frame after its own rect was resized.
TEST_F(Layouts, AResizedGroupLaysItsChildrenOutAgain) {
    SceneObject& column = Rect("Column", {0, 0}, {200, 600});
    column.AddComponent<VerticalLayoutGroup>().childForceExpandHeight = false;
    SceneObject& a = Child(column, "A", 50, 100);
    Frames(1);
    ASSERT_FLOAT_EQ(a.GetRectTransform()->Size().x, 200);
    column.GetRectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis2::Horizontal, 300);
    Frames(1);
    EXPECT_FLOAT_EQ(a.GetRectTransform()->Size().x, 300);
}

TEST_F(Layouts, FitterSizesToContentAndGridFillsRows) {
    SceneObject& box = Rect("Box", {0, 0}, {10, 10});
    box.AddComponent<VerticalLayoutGroup>().padding = {0, 0, 10, 10};
    auto& fitter = box.AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    Child(box, "A", 120, 30);
    Child(box, "B", 80, 50);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*box.GetRectTransform());
    EXPECT_EQ(box.GetRectTransform()->Size(), Vec2(120, 100));

    SceneObject& grid = Rect("Grid", {0, 0}, {330, 400});
    auto& cells = grid.AddComponent<GridLayoutGroup>();
    cells.cellSize = {100, 50};
    cells.spacing = {10, 10};
    std::vector<SceneObject*> items;
    items.reserve(5);
    for (int i = 0; i < 5; ++i) items.push_back(&Rect("Cell" + std::to_string(i), {0, 0}, {1, 1}, &grid));
    LayoutRebuilder::ForceRebuildLayoutImmediate(*grid.GetRectTransform());
    // Three to a row, then the next row.
    EXPECT_EQ(items[0]->GetRectTransform()->Size(), Vec2(100, 50));
    EXPECT_FLOAT_EQ(TopLeft(*items[1]).x - TopLeft(*items[0]).x, 110 * 0.5f);
    EXPECT_FLOAT_EQ(TopLeft(*items[3]).x, TopLeft(*items[0]).x);
    EXPECT_FLOAT_EQ(TopLeft(*items[0]).y - TopLeft(*items[3]).y, 60 * 0.5f);
    EXPECT_FLOAT_EQ(TopLeft(*items[0]).x, TopLeft(grid).x) << "the first cell in the grid's corner";
    EXPECT_FLOAT_EQ(TopLeft(*items[0]).y, TopLeft(grid).y);

    // From the upper right corner the rows fill leftwards over the same columns.
    const float leftColumn = TopLeft(*items[0]).x, rightColumn = TopLeft(*items[2]).x;
    cells.startCorner = GridLayoutGroup::Corner::UpperRight;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*grid.GetRectTransform());
    EXPECT_FLOAT_EQ(TopLeft(*items[0]).x, rightColumn);
    EXPECT_FLOAT_EQ(TopLeft(*items[2]).x, leftColumn);
    EXPECT_FLOAT_EQ(TopLeft(*items[3]).x, rightColumn);
}

// A fitter asked for the least size takes its content's minimum, not what it would prefer; an axis
// left unconstrained keeps the size it had.
TEST_F(Layouts, AFitterTakesTheLeastSizeWhenAskedAndLeavesAFreeAxisAlone) {
    SceneObject& box = Rect("Box", {0, 0}, {77, 5});
    box.AddComponent<VerticalLayoutGroup>().padding = {0, 0, 4, 6};
    auto& fitter = box.AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::MinSize;
    for (const auto& [name, least] : {std::pair{"A", 10.0f}, std::pair{"B", 20.0f}})
        Child(box, name, 120, 50).GetComponent<LayoutElement>()->minHeight = least;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*box.GetRectTransform());
    EXPECT_EQ(box.GetRectTransform()->Size(), Vec2(77, 4 + 10 + 20 + 6));
}

// A grid fills from its start corner along its start axis, as many to a line as fit or as its
// constraint says; the rows (columns) it starts from the far side of are counted from there.
TEST_F(Layouts, AGridFillsFromItsCornerAlongItsAxisByItsConstraint) {
    using G = GridLayoutGroup;
    using Cells = std::vector<std::pair<int, int>>;
    SceneObject& grid = Rect("Grid", {0, 0}, {330, 400});
    auto& cells = grid.AddComponent<GridLayoutGroup>();
    cells.cellSize = {100, 50};
    cells.spacing = {10, 10};
    std::vector<SceneObject*> items;
    for (int i = 0; i < 5; ++i) items.push_back(&Rect("Cell" + std::to_string(i), {0, 0}, {1, 1}, &grid));
    struct Case {
        G::Corner corner;
        G::Axis axis;
        G::Constraint constraint;
        Cells cells;            // each item's column and row, from the grid's top left
        int count = 2;          // of columns or rows, where the constraint fixes them
        std::size_t shown = 5;  // the items after these are switched off
    };
    const auto H = G::Axis::Horizontal, V = G::Axis::Vertical;
    const auto Flexible = G::Constraint::Flexible, Columns = G::Constraint::FixedColumnCount,
               Rows = G::Constraint::FixedRowCount;
    const Case cases[] = {
        {G::Corner::UpperLeft, H, Flexible, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {G::Corner::LowerLeft, H, Flexible, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}}},
        {G::Corner::LowerRight, H, Flexible, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}}},
        {G::Corner::UpperLeft, V, Flexible, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {G::Corner::LowerLeft, V, Flexible, {{0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}}},
        {G::Corner::UpperLeft, H, Columns, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {G::Corner::UpperLeft, V, Rows, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
        {G::Corner::UpperRight, V, Rows, {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}}},
        {G::Corner::LowerLeft, H, Rows, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}}},
        {G::Corner::LowerLeft, H, Columns, {{0, 2}, {1, 2}, {0, 1}, {1, 1}, {0, 0}}},
        {G::Corner::UpperLeft, H, Rows, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, 5},
        {G::Corner::UpperLeft, V, Columns, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 5},
        // Lines that fill exactly leave no line over.
        {G::Corner::UpperLeft, V, Columns, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, 2, 4},
        {G::Corner::UpperLeft, H, Rows, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2, 4},
    };
    for (const Case& c : cases) {
        cells.startCorner = c.corner;
        cells.startAxis = c.axis;
        cells.constraint = c.constraint;
        cells.constraintCount = c.count;
        for (std::size_t i = 0; i < items.size(); ++i) items[i]->SetActive(i < c.shown);
        LayoutRebuilder::ForceRebuildLayoutImmediate(*grid.GetRectTransform());
        Cells got;
        for (SceneObject* item : std::span(items).first(c.shown)) {
            const Vec2 offset = TopLeft(*item) - TopLeft(grid);
            got.emplace_back(int(std::lround(offset.x / (110 * 0.5f))), int(std::lround(-offset.y / (60 * 0.5f))));
        }
        EXPECT_EQ(got, c.cells) << int(c.corner) << " " << int(c.axis) << " " << int(c.constraint);
    }
}

// A grid of one row centres that row in its height, whichever axis it fills along; cells of no
// width all fit in one row.
TEST_F(Layouts, AGridCentresASingleRowAndFitsCellsOfNoWidthInOne) {
    SceneObject& grid = Rect("Grid", {0, 0}, {330, 400});
    auto& cells = grid.AddComponent<GridLayoutGroup>();
    cells.cellSize = {100, 50};
    cells.spacing = {10, 10};
    cells.childAlignment = TextAnchor::MiddleCenter;
    cells.constraint = GridLayoutGroup::Constraint::FixedRowCount;
    cells.constraintCount = 1;
    std::vector<SceneObject*> items;
    for (int i = 0; i < 3; ++i) items.push_back(&Rect("Cell" + std::to_string(i), {0, 0}, {1, 1}, &grid));
    const float middle = TopLeft(grid).y - 400 * 0.5f * 0.5f;
    for (const auto axis : {GridLayoutGroup::Axis::Horizontal, GridLayoutGroup::Axis::Vertical}) {
        cells.startAxis = axis;
        LayoutRebuilder::ForceRebuildLayoutImmediate(*grid.GetRectTransform());
        for (SceneObject* item : items)
            EXPECT_NEAR(TopLeft(*item).y - 50 * 0.5f * 0.5f, middle, 1e-3f) << int(axis) << " " << item->Name();
    }
    cells.constraint = GridLayoutGroup::Constraint::Flexible;
    cells.startAxis = GridLayoutGroup::Axis::Horizontal;
    cells.cellSize = {0, 50};
    cells.spacing = {0, 10};
    LayoutRebuilder::ForceRebuildLayoutImmediate(*grid.GetRectTransform());
    for (SceneObject* item : items) EXPECT_NEAR(TopLeft(*item).y, TopLeft(*items[0]).y, 1e-3f) << item->Name();
}

// A grid whose height its fitter sets places its cells in that height, in the same rebuild: the
// cells centred on it sit where the new height puts them, not the old.
TEST_F(Layouts, AGridPlacesItsCellsInTheHeightItsFitterGivesIt) {
    SceneObject& grid = Rect("Grid", {0, 0}, {220, 1000});
    auto& cells = grid.AddComponent<GridLayoutGroup>();
    cells.cellSize = {100, 50};
    cells.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    cells.constraintCount = 2;
    cells.childAlignment = TextAnchor::MiddleCenter;
    grid.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<SceneObject*> items;
    for (int i = 0; i < 4; ++i) items.push_back(&Rect("Cell" + std::to_string(i), {0, 0}, {1, 1}, &grid));
    LayoutRebuilder::ForceRebuildLayoutImmediate(*grid.GetRectTransform());
    EXPECT_FLOAT_EQ(grid.GetRectTransform()->Size().y, 100);
    // Cells of 100 x 50 canvas units, half as much in the world; the spare 20 of the width is shared.
    EXPECT_EQ(TopLeft(*items[0]) - TopLeft(grid), Vec2(5, 0));
    EXPECT_EQ(TopLeft(*items[3]) - TopLeft(grid), Vec2(55, -25));
    // Asked for its width, a grid fixed to rows wants as many columns as they need, a flexible
    // one a square's, at least one.
    for (int i = 4; i < 9; ++i) items.push_back(&Rect("Cell" + std::to_string(i), {0, 0}, {1, 1}, &grid));
    cells.spacing = {10, 10};
    for (const auto& [constraint, columns] : {std::pair{GridLayoutGroup::Constraint::FixedRowCount, 5},
                                              std::pair{GridLayoutGroup::Constraint::Flexible, 3}}) {
        cells.constraint = constraint;
        LayoutRebuilder::ForceRebuildLayoutImmediate(*grid.GetRectTransform());
        EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*grid.GetRectTransform(), 0), columns * 110 - 10) << columns;
        EXPECT_FLOAT_EQ(LayoutUtility::GetMinSize(*grid.GetRectTransform(), 0),
                        constraint == GridLayoutGroup::Constraint::Flexible ? 100 : columns * 110 - 10)
            << columns;
    }
}

TEST_F(Layouts, LabelsReportTheirSizeRightAfterTheTextChanges) {
    SceneObject& o = Rect("Label", {0, 0}, {300, 50});
    auto& label = o.AddComponent<Text>();
    label.fontSize = 40;
    label.SetText("Short");
    const float shortWidth = label.PreferredWidth();
    const float oneLine = label.PreferredHeight();
    label.SetText("A much longer line that has to wrap inside the label");
    EXPECT_GT(label.PreferredWidth(), shortWidth * 3);
    EXPECT_GT(label.PreferredHeight(), oneLine * 2);

    // A fitter grows the label to its text.
    auto& fitter = o.AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Frames(1);
    EXPECT_NEAR(o.GetRectTransform()->Size().y, label.PreferredHeight(), 0.01f);
    // And grows again in the next frame once its text grows once more.
    label.SetText(label.GetText() + " and then goes on for a good while longer, over several lines");
    Frames(1);
    EXPECT_NEAR(o.GetRectTransform()->Size().y, label.PreferredHeight(), 0.01f);
    EXPECT_GT(o.GetRectTransform()->Size().y, oneLine * 3);
}

// A template names every alignment, corner, axis, constraint and fit by its own name.
TEST_F(Layouts, TemplatesNameEveryAlignmentCornerAxisConstraintAndFit) {
    const char* anchors[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                             "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    const char* corners[] = {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
    const char* constraints[] = {"Flexible", "FixedColumnCount", "FixedRowCount"};
    const char* fits[] = {"Unconstrained", "MinSize", "PreferredSize"};
    int made = 0;
    const auto make = [&](const std::string& components) -> SceneObject& {
        return FromTemplate("UI/Named" + std::to_string(made++), "RectTransform: {}\n" + components);
    };
    for (int i = 0; i < 9; ++i) {
        SceneObject& row = make(std::string("HorizontalLayoutGroup: {childAlignment: ") + anchors[i] +
                                "}\nText: {alignment: " + anchors[i] + "}\n");
        EXPECT_EQ(int(row.GetComponent<HorizontalLayoutGroup>()->childAlignment), i) << anchors[i];
        EXPECT_EQ(int(row.GetComponent<Text>()->alignment), i) << anchors[i];
    }
    for (int i = 0; i < 4; ++i) {
        const auto& grid = *make(std::string("GridLayoutGroup: {startCorner: ") + corners[i] + ", startAxis: " +
                                 (i % 2 ? "Vertical" : "Horizontal") + ", constraint: " + constraints[i % 3] + "}\n")
                                .GetComponent<GridLayoutGroup>();
        EXPECT_EQ(int(grid.startCorner), i) << corners[i];
        EXPECT_EQ(int(grid.startAxis), i % 2) << corners[i];
        EXPECT_EQ(int(grid.constraint), i % 3) << constraints[i % 3];
    }
    for (int i = 0; i < 3; ++i) {
        const auto& fitter = *make(std::string("ContentSizeFitter: {horizontalFit: ") + fits[i] +
                                   ", verticalFit: " + fits[(i + 1) % 3] + "}\n")
                                  .GetComponent<ContentSizeFitter>();
        EXPECT_EQ(int(fitter.horizontalFit), i) << fits[i];
        EXPECT_EQ(int(fitter.verticalFit), (i + 1) % 3) << fits[(i + 1) % 3];
    }
}

// A column from a template takes every field of its group, each away from its default, and one
// told to reverse its arrangement stacks its children last first.
TEST_F(Layouts, AColumnFromATemplateTakesEveryFieldAndCanStackLastFirst) {
    SceneObject* column = &FromTemplate(
        "UI/Column",
        "RectTransform: {sizeDelta: [200, 600]}\n"
        "VerticalLayoutGroup: {padding: {left: 1, right: 2, top: 3, bottom: 4}, childAlignment: LowerRight,\n"
        "  spacing: 5, childForceExpandWidth: false, childForceExpandHeight: false, childControlWidth: false,\n"
        "  childControlHeight: false, childScaleWidth: true, childScaleHeight: true, reverseArrangement: true}\n"
        "A: {RectTransform: {sizeDelta: [50, 100]}}\nB: {RectTransform: {sizeDelta: [50, 100]}}\n");
    const auto& group = *column->GetComponent<VerticalLayoutGroup>();
    EXPECT_EQ((std::vector<float>{group.padding.left, group.padding.right, group.padding.top, group.padding.bottom}),
              (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(group.childAlignment, TextAnchor::LowerRight);
    EXPECT_FLOAT_EQ(group.spacing, 5);
    EXPECT_FALSE(group.childForceExpandWidth || group.childForceExpandHeight || group.childControlWidth ||
                 group.childControlHeight);
    EXPECT_TRUE(group.childScaleWidth && group.childScaleHeight && group.reverseArrangement);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*column->GetRectTransform());
    EXPECT_NEAR(TopLeft(*column->Find("B")).y - TopLeft(*column->Find("A")).y, (100 + 5) * 0.5f, 1e-3f)
        << "the last child on top, a spacing above the first";
}

TEST_F(Layouts, TemplatesSetEveryLayoutGroupAndPictureFieldByName) {
    files.Write("UI/Sheet.yaml",
                R"(GridLayoutGroup: {startCorner: LowerRight, startAxis: Vertical, constraint: FixedRowCount}
ContentSizeFitter: {horizontalFit: PreferredSize, verticalFit: MinSize}
CanvasGroup: {alpha: 0.5, interactable: false, blocksRaycasts: false, ignoreParentGroups: true}
LayoutElement: {ignoreLayout: true, minWidth: 1, minHeight: 2, preferredWidth: 3, preferredHeight: 4,
                flexibleWidth: 5, flexibleHeight: 6, layoutPriority: 7}
RectTransform: {}
Image: {type: Filled, fillMethod: Radial90, fillAmount: 0.25, fillClockwise: false, fillOrigin: 2}
)");
    SceneObject* sheet = scene.Instantiate("UI/Sheet", &root);
    ASSERT_NE(sheet, nullptr);
    const auto& grid = *sheet->GetComponent<GridLayoutGroup>();
    EXPECT_EQ(grid.startCorner, GridLayoutGroup::Corner::LowerRight);
    EXPECT_EQ(grid.startAxis, GridLayoutGroup::Axis::Vertical);
    EXPECT_EQ(grid.constraint, GridLayoutGroup::Constraint::FixedRowCount);
    const auto& fitter = *sheet->GetComponent<ContentSizeFitter>();
    EXPECT_EQ(fitter.horizontalFit, ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_EQ(fitter.verticalFit, ContentSizeFitter::FitMode::MinSize);
    const auto& group = *sheet->GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(group.Alpha(), 0.5f);
    EXPECT_FALSE(group.interactable);
    EXPECT_FALSE(group.blocksRaycasts);
    EXPECT_TRUE(group.ignoreParentGroups);
    const auto& element = *sheet->GetComponent<LayoutElement>();
    EXPECT_TRUE(element.ignoreLayout);
    EXPECT_EQ((std::vector<float>{element.minWidth, element.minHeight, element.preferredWidth, element.preferredHeight,
                                  element.flexibleWidth, element.flexibleHeight}),
              (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(element.layoutPriority, 7);
    // The element of the highest priority speaks for the object, whatever the others say; among
    // equals the largest wins.
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(*sheet->GetRectTransform()), 3);
    EXPECT_EQ(LayoutUtility::GetPreferredHeight(*sheet->GetRectTransform()), 4);
    // Whichever of the tied elements comes first.
    for (const char* tied : {"Text: {text: Hi}\nLayoutElement: {layoutPriority: 0, preferredWidth: 1000}\n",
                             "LayoutElement: {layoutPriority: 0, preferredWidth: 1000}\nText: {text: Hi}\n"}) {
        const std::string path = "UI/Tie" + std::to_string(tied[0] == 'T');
        files.Write(path + ".yaml", std::string("RectTransform: {}\n") + tied);
        SceneObject* tie = scene.Instantiate(path, &root);
        ASSERT_NE(tie, nullptr);
        EXPECT_EQ(LayoutUtility::GetPreferredWidth(*tie->GetRectTransform()), 1000) << tied;
        tie->DestroyNow();
    }
    const auto& picture = *sheet->GetComponent<UI::Image>();
    EXPECT_EQ(picture.type, UI::Image::Type::Filled);
    EXPECT_EQ(picture.fillMethod, UI::Image::FillMethod::Radial90);
    EXPECT_FLOAT_EQ(picture.FillAmount(), 0.25f);
    EXPECT_FALSE(picture.fillClockwise);
    EXPECT_EQ(picture.fillOrigin, 2);
}

}  // namespace
}  // namespace Zestory
