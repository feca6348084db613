#pragma once
// The 3D room of a kitchen, in its two sizes of board (6 x 9 and 7 x 10): one form view per size
// with its room geometry, the level's board of cells, the lobby's board, the editor's drawing,
// a light and a fog effect. A kitchen view shows one form at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "view/level/grid_view.h"

namespace Zestory {

class Material;

class KitchenFormView : public Component {
public:
    enum class GridType { Metagame = 0, Arena = 1 };

    void Describe(Fields& fields) override;

    std::int32_t KitchenFormID() const { return kitchenFormId; }
    SceneObject* SizeView() const { return sizeView.Get(); }
    GridView* GridArena() const { return gridArena.Get(); }
    SceneObject* GridMeta() const { return gridMeta.Get(); }
    GridDrawer* GetGridDrawer() const { return gridDrawer.Get(); }
    // The anchor, or the form view itself without one.
    Transform& Center() const;
    Transform& PlayButtonAnchor() const;

    void LazyInitialize();
    void SetGridType(GridType type);
    void SetActive(bool active);
    void SetLight(bool active);
    void SetFog(bool active);
    // The fog gets a material of its own on the first change, so forms never share it.
    void SetFogEffectColor(const Color& color);

    std::int32_t kitchenFormId = 1;  // EnvironmentSize
    Ref<SceneObject> sizeView;
    Ref<GridView> gridArena;
    Ref<SceneObject> gridMeta;  // the lobby's board
    Ref<GridDrawer> gridDrawer;
    Ref<SceneObject> fogEffect;
    Ref<SceneObject> lightEffect;
    Ref<Transform> playButtonAnchor;
    Ref<Transform> centerAnchor;

protected:
    void Created() override;

private:
    bool isInitialized = false;
};

class KitchenView : public Component {
public:
    void Describe(Fields& fields) override;

    // Shows only the form of that size, with that board; without one the current form stays.
    void SetForm(std::int32_t environmentSize, KitchenFormView::GridType gridType);
    KitchenFormView* CurrentForm() const { return currentForm.Get(); }

    std::vector<Ref<KitchenFormView>> kitchenFormViews;

protected:
    void Created() override;

private:
    Ref<KitchenFormView> currentForm;
};

}  // namespace Zestory
