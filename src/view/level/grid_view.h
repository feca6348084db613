#pragma once
// The visible board of a kitchen form: the cell views that fix where each cell lies in the world
// and receive taps, the editor's drawing of the board, and the dotted line of a cook's walk.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/event.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "level/grid/coord.h"
#include "view/level/game_input_cell.h"
#include "view/pools/pooled_component.h"

namespace Zestory {

class Template;

// One clickable floor cell. Cells lie on the board's lattice, one unit apart.
class CellView : public Component, public IGameInputCell {
public:
    void Describe(Fields& fields) override;
    void Click() override;
    void Swipe() override;

    Coord coord;
    Event<Coord> CellInputEvent;
};

template <class T>
class GridViewAbstract : public Component {
public:
    void Init(int w, int h) {
        width = w;
        height = h;
        cells.assign(std::size_t(std::max(0, w * h)), T{});
    }
    // Null outside the board.
    auto GetCell(int x, int y) const {
        using Entry = decltype(std::declval<const T&>().Get());
        if (x < 0 || y < 0 || x >= width || y >= height) return Entry(nullptr);
        return cells[std::size_t(x + y * width)].Get();
    }
    auto GetCell(Coord c) const { return GetCell(c.x, c.y); }
    int Width() const { return width; }
    int Height() const { return height; }

protected:
    int width = 0;
    int height = 0;
    std::vector<T> cells;
};

// The level's board. Its cells are its descendants with a `CellView`, each at its coordinate.
class GridView : public GridViewAbstract<Ref<CellView>> {
public:
    void Describe(Fields& fields) override;
    // Stores the cell at the index of its own coordinate.
    void AddCell(CellView& cell);
    // Finds the cell views below it (inactive ones included) and sizes the board by the fields.
    void CollectCells();

protected:
    void Created() override;
};

// The editor's drawing of a board: a background and one sprite per cell, lit in the selected
// cell's row and column (rows 0 and 1, the counter, never).
class GridDrawer : public Component {
public:
    void Describe(Fields& fields) override;
    void Init(Coord size);
    void DrawGrid(bool show);
    void DrawSelection(Coord coord);
    void HideSelection();
    void SetSelectionState(bool enabled);
    SpriteRenderer* GetCell(int x, int y) const;
    SpriteRenderer* GetCell(Coord c) const { return GetCell(c.x, c.y); }
    bool IsGridEnabled() const;

    Color enabledColor{1, 1, 1, 1};
    Color disabledColor{1, 0.4f, 0.4f, 1};
    std::shared_ptr<Template> cellTemplate;
    Ref<SpriteRenderer> grid;
    Ref<Transform> container;

private:
    std::vector<Ref<SpriteRenderer>> cells;
    int width = 0;
    int height = 0;
};

// The dots of the path that the player's cook walks; the cook's view hides those it has passed.
class PathDrawer : public PooledComponent {
public:
    static constexpr int PointCount = 100;

    void Describe(Fields& fields) override;

    // A walk through the cells' world positions; none hides the dots.
    void BuildPath(const std::vector<Vec3>& cells);
    // Hides the dots before the first one within a step of the player (measured flat).
    void UpdateVisability(const Vec3& player);
    std::size_t ActivePointCount() const { return activePoints.size(); }
    const std::vector<Ref<SceneObject>>& ActivePoints() const { return activePoints; }

    std::shared_ptr<Template> pathPoint;
    float step = 0.3f;

protected:
    void Created() override;

private:
    void Show(const Vec3& position);

    std::vector<Ref<SceneObject>> points;
    std::vector<Ref<SceneObject>> activePoints;
};

}  // namespace Zestory
