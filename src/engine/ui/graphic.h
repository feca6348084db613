#pragma once
// Something a canvas draws: a mesh in its rect, a colour, a texture, and whether taps hit it.
//
// A graphic rebuilds its mesh only when marked dirty: by a change of its rect's size, of its
// own settings, or of the canvas's scale. The canvas then merges the meshes of its graphics.
// A graphic is hit where its rect (grown by `raycastPadding`) is under the pointer, its
// `IsRaycastLocationValid` agrees, and every raycast filter above it up to the canvas (masks,
// groups) lets the point through. Colour alpha does not matter: an invisible graphic still
// catches taps.

#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_mesh.h"

namespace Zestory {

class Canvas;
class Texture;
class Material;

// A component that decides whether a point that hit something below it counts.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(const Vec2& screen, Canvas& canvas) = 0;
};

class Graphic : public Component {
public:
    Color GetColor() const { return color; }
    void SetColor(const Color& value);
    // Multiplies the colour without rebuilding the mesh: for state colours and fades.
    Color Tint() const { return tint; }
    void SetTint(const Color& value);
    bool raycastTarget = true;
    // Grows the hit area: left, bottom, right, top, in canvas units.
    Vec4 raycastPadding{0, 0, 0, 0};

    RectTransform& Rect() const;
    // The canvas whose draw list holds this graphic (the nearest that draws itself), or null.
    Canvas* GetCanvas() const;
    // Pixels per local unit on the screen, for graphics that rasterise (text).
    float PixelScale() const;

    void SetVerticesDirty();
    // Asks the layout that holds this graphic to recompute its sizes.
    void SetLayoutDirty();
    void SetAllDirty();

    // The mesh in local space, rebuilt first when dirty.
    const UiMesh& Mesh();
    virtual const Texture* MainTexture() const { return nullptr; }
    // A material of its own (a shader effect); null draws with the default UI material.
    const Material* GetMaterial() const { return material.get(); }
    void SetMaterial(std::shared_ptr<const Material> value);

    // A local point inside the rect: does it count as a hit? (Alpha tests, custom shapes.)
    virtual bool IsRaycastLocationValid(const Vec2& /*local*/) { return true; }

    void Describe(Fields& fields) override;

protected:
    void Enabled() override;
    void Disabled() override;
    void Cloned(const Component& original, const CloneMap& map) override;
    // Fills `mesh` (already cleared) in local space. The default is the rect in the colour.
    virtual void OnPopulateMesh(UiMesh& mesh);
    // The rect's size or pivot changed.
    virtual void RectChanged();

    Color color;
    Color tint;
    std::shared_ptr<const Material> material;

private:
    friend class Canvas;
    friend class CanvasSystem;
    void RebuildMesh();
    void OnRectChanged() { RectChanged(); }

    UiMesh mesh;
    bool verticesDirty = true;
    bool queued = false;
};

}  // namespace Zestory
