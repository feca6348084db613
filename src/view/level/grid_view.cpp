/*
 * Turns a kitchen form's cells into a board indexed by coordinate, draws the editor's version of
 * it, and lays out the dotted line of a walk. GridView gathers the CellViews below it when
 * created. GridDrawer has no cells until Init gives it a size. PathDrawer makes its dots once;
 * BuildPath then places them along a walk, and UpdateVisability trims them from the front as the
 * player advances.
 */
#include "view/level/grid_view.h"

#include <cmath>

#include "engine/assets/template.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "level/grid/grid.h"

namespace Zestory {

namespace {
// The dots float a little above the floor.
constexpr float PathPointLift = 0.1f;
// The counter's rows, which the editor never lights.
constexpr int CounterRows = 2;
}  // namespace

void CellView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("x", coord.x);
    fields.Value("y", coord.y);
}

void CellView::Click() { CellInputEvent.Raise(coord); }
void CellView::Swipe() { CellInputEvent.Raise(coord); }

void GridView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("width", width);
    fields.Value("height", height);
}

void GridView::Created() { CollectCells(); }

// Init empties the board before the search, so collecting again also drops cells that are gone.
// Coordinates without a CellView stay null.
void GridView::CollectCells() {
    const int w = width, h = height;
    Init(w, h);
    for (CellView* cell : Object().GetComponentsInChildren<CellView>(true)) AddCell(*cell);
}

// A cell whose coordinate is off the board is ignored. Of two cells with the same coordinate, the
// later one replaces the earlier.
void GridView::AddCell(CellView& cell) {
    const Coord c = cell.coord;
    if (c.x < 0 || c.y < 0 || c.x >= width || c.y >= height) return;
    cells[std::size_t(c.x + width * c.y)] = Ref<CellView>(cell);
}

void GridDrawer::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("enabledColor", enabledColor);
    fields.Value("disabledColor", disabledColor);
    fields.Required("cellTemplate", cellTemplate);
    fields.Required("grid", grid);
    fields.Required("container", container);
}

void GridDrawer::Init(Coord size) {
    for (auto& cell : cells)
        if (cell) cell->Object().Destroy();
    cells.clear();
    width = size.x;
    height = size.y;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            SceneObject* made = cellTemplate ? GetScene().Instantiate(*cellTemplate, &container->Object()) : nullptr;
            // The empty entry keeps the cells after it at index x + y * width, which GetCell
            // relies on.
            if (!made) {
                cells.emplace_back();
                continue;
            }
            made->SetName("(" + std::to_string(c) + ";" + std::to_string(r) + ")");
            // Row 0 gets the highest local y: with 9 rows it lies 8 cells up and row 8 at 0.
            made->GetTransform().SetLocalPose({CellSize * float(c), CellSize * float(height - 1 - r), 0},
                                              IdentityRotation);
            cells.emplace_back(made->GetComponent<SpriteRenderer>());
        }
    const Vec2 spriteSize{CellSize * float(width), CellSize * float(height - CounterRows)};
    grid->size = spriteSize;
    grid->GetTransform().SetLocalPosition(
        {CellSize * 0.5f + spriteSize.x * 0.5f, 0.02f, CellSize * 0.5f + spriteSize.y * 0.5f});
    container->SetLocalPosition({CellSize, 0.03f, CellSize});
    HideSelection();
}

SpriteRenderer* GridDrawer::GetCell(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return cells[std::size_t(x + y * width)].Get();
}

void GridDrawer::DrawGrid(bool show) {
    if (grid) grid->Object().SetActive(show);
}

bool GridDrawer::IsGridEnabled() const { return grid && grid->Object().ActiveSelf(); }

// Adds to what is lit already, so moving the selection needs HideSelection first. The selected
// cell is switched on in the colour it has, even on a counter row; the loop then colours its row
// and column outside those rows.
void GridDrawer::DrawSelection(Coord coord) {
    if (SpriteRenderer* selected = GetCell(coord)) selected->Object().SetActive(true);
    for (int y = CounterRows; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x == coord.x || y == coord.y)
                if (SpriteRenderer* cell = GetCell(x, y)) {
                    cell->color = enabledColor;
                    cell->Object().SetActive(true);
                }
}

void GridDrawer::HideSelection() {
    for (auto& cell : cells)
        if (cell) cell->Object().SetActive(false);
}

void GridDrawer::SetSelectionState(bool enabled) {
    for (auto& cell : cells)
        if (cell && cell->Object().ActiveSelf()) cell->color = enabled ? enabledColor : disabledColor;
}

void PathDrawer::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("pathPoint", pathPoint);
    fields.Value("step", step);
}

void PathDrawer::Created() {
    points.clear();
    for (int i = 0; i < PointCount && pathPoint; ++i) {
        SceneObject* point = GetScene().Instantiate(*pathPoint, &Object());
        if (!point) break;
        point->SetActive(false);
        point->GetTransform().SetLocalPosition(Vec3(0));
        point->GetTransform().SetLocalScale(Vec3(1));
        points.emplace_back(*point);
    }
}

// Takes the next pooled dot, so activePoints must be shorter than points, which the loop in
// BuildPath checks before each call.
void PathDrawer::Show(const Vec3& position) {
    SceneObject& point = *points[activePoints.size()];
    point.SetActive(true);
    point.GetTransform().SetPosition(position + Axis::Up * PathPointLift);
    activePoints.emplace_back(point);
}

void PathDrawer::BuildPath(const std::vector<Vec3>& cells) {
    for (auto& point : activePoints)
        if (point) point->SetActive(false);
    activePoints.clear();
    if (cells.size() < 2 || !(step > 0)) return;
    // The last dot's position; the start itself gets no dot. With cells at 0 and 1 along x, then a
    // turn, and a step of 0.3, dots fall at 0.3, 0.6 and 0.9. The next one uses 0.1 to reach the
    // corner and 0.2 beyond it.
    Vec3 placed = cells[0];
    std::size_t target = 1;
    // A walk longer than the pooled dots ends at the last dot.
    while (activePoints.size() < points.size()) {
        Vec3 v = cells[target] - placed;
        if (glm::length(v) > step) v = glm::normalize(v) * step;
        const float length = glm::length(v);
        if (std::abs(length - step) <= 1e-5f) {
            placed += v;
        } else if (target + 1 < cells.size()) {
            // The rest of the step goes on past the corner.
            const Vec3 corner = placed + v;
            ++target;
            Vec3 rest = cells[target] - corner;
            const float left = step - length;
            if (glm::length(rest) > left) rest = glm::normalize(rest) * left;
            placed = corner + rest;
        } else {
            // When the last dot already sits on the final cell, length is 0, and the zero vector
            // avoids dividing by it.
            const Vec3 direction = length > 0 ? v / length : Vec3(0);
            Show(placed + direction * step);
            return;
        }
        Show(placed);
    }
}

// The search goes on after a match, so the last dot within a step decides where the line now
// begins. With a step of 0.3, the player at 0.65 and dots at 0.3, 0.6 and 0.9, the second dot
// drops the first, then the third drops the second.
void PathDrawer::UpdateVisability(const Vec3& player) {
    for (std::size_t i = 0; i < activePoints.size(); ++i) {
        if (!activePoints[i]) continue;
        Vec3 d = activePoints[i]->GetTransform().Position() - player;
        d.y = 0;
        if (glm::length(d) < step) {
            // Dots are hidden before they are erased, because BuildPath switches off only those
            // still in activePoints.
            for (std::size_t j = 0; j < i; ++j)
                if (activePoints[j]) activePoints[j]->SetActive(false);
            activePoints.erase(activePoints.begin(), activePoints.begin() + std::ptrdiff_t(i));
            i = 0;
            // Goes on with the remaining dots from the one that is near.
        }
    }
}

ZESTORY_COMPONENT(CellView);
ZESTORY_COMPONENT(GridView);
ZESTORY_COMPONENT(GridDrawer);
ZESTORY_COMPONENT(PathDrawer);

}  // namespace Zestory
