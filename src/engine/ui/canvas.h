#pragma once
// The canvas: a tree of rect transforms drawn flat, over the screen or as a panel in the world,
// and the scene's canvas system, which lays canvases out, rebuilds what changed and hit-tests
// their graphics.
//
// Each frame, in the scene's layout phase, the system:
//   1. fits every root canvas to the screen (its scaler gives the scale factor);
//   2. raises `WillRebuild` (pre-layout callbacks);
//   3. rebuilds the layouts marked dirty (engine/ui/layout.h);
//   4. raises `LayoutRebuilt` (post-layout callbacks: scroll views read their content here);
//   5. rebuilds the meshes of graphics marked dirty, and the draw lists of canvases whose
//      graphics changed, moved, or were added, removed or reordered.
// An unchanged canvas does none of this work and allocates nothing.
//
// A canvas draws its graphics in hierarchy order (parents under children, earlier siblings
// under later ones). A nested canvas with `overrideSorting` draws and hit-tests apart, at its
// own sorting order; one without is part of its parent canvas. Graphics that do not overlap may
// be drawn out of order so that those sharing a texture and clip merge into one draw call.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/event.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"
#include "engine/scene/renderer.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_mesh.h"

namespace Zestory {

class Scene;
class Graphic;
class Texture;
class CanvasSystem;
class LayoutGroup;

enum class CanvasRenderMode {
    ScreenSpaceOverlay,  // over everything, in pixels from the bottom left
    ScreenSpaceCamera,   // in front of a camera, at `planeDistance`
    WorldSpace,          // a panel in the world, placed by its transform
};

// How a masked or mask graphic uses the stencil buffer.
enum class StencilMode : std::uint8_t { Off, Push, Inside, Pop };

class Canvas : public Renderer {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    // A nested canvas with its own sorting order (`Renderer::sortingOrder`).
    bool overrideSorting = false;
    float planeDistance = 100;
    // The camera of a camera or world canvas; the main camera when not set.
    Ref<Camera> worldCamera;
    Camera* CameraInEffect();
    // Units of the sprites' pixels per canvas unit (a sprite of 100 px per unit is 1:1).
    float referencePixelsPerUnit = 100;

    // Pixels per canvas unit of a root screen canvas; set by its CanvasScaler.
    float ScaleFactor() const { return scaleFactor; }
    void SetScaleFactor(float value);

    bool IsRootCanvas() const;
    Canvas& RootCanvas();
    const Canvas& RootCanvas() const;
    // This canvas, or the nearest above it that draws on its own.
    Canvas& DrawRoot();
    bool DrawsItself() const { return IsRootCanvas() || overrideSorting; }
    // Its draw list is made again at the next layout step.
    void SetStructureDirty() { structureDirty = true; }
    int SortingOrderInEffect();
    bool IsScreenOverlay() const;
    bool ScreenOverlay() const override { return IsScreenOverlay() && DrawsItself(); }

    // The ray under a screen point, in world space. Overlay canvases live in pixel space, so the
    // ray runs straight along +z.
    bool ScreenRay(const Vec2& screen, Vec3& origin, Vec3& direction);

    void Draw(RenderContext& context) override;
    void Describe(Fields& fields) override;

    // The draw list, for tests and the bench: batches of the merged stream.
    struct Batch {
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
        std::uint32_t firstIndex = 0;  // indices count from the batch's first vertex
        std::uint32_t indexCount = 0;
        const Texture* texture = nullptr;
        const Material* material = nullptr;
        std::optional<Vec4> clip;  // min x, min y, max x, max y in canvas space
        StencilMode stencil = StencilMode::Off;
        std::uint8_t stencilLevel = 0;
        bool writeColor = true;
    };
    const std::vector<Batch>& Batches() const { return batches; }
    const std::vector<UiVertex>& StreamVertices() const { return streamVertices; }
    const std::vector<std::uint32_t>& StreamIndices() const { return streamIndices; }
    // Graphics in draw order (a mask's graphic twice: to push and to pop).
    std::size_t EntryCount() const { return entries.size(); }

protected:
    void Enabled() override;
    void Disabled() override;

private:
    friend class CanvasSystem;
    friend class Graphic;

    struct Entry {
        Graphic* graphic = nullptr;
        float alpha = 1;
        std::optional<Vec4> clip;
        StencilMode stencil = StencilMode::Off;
        std::uint8_t stencilLevel = 0;
        bool writeColor = true;
        bool blocksRaycasts = true;
        Mat4 world{0};
        Mat4 local{1};  // to the canvas's space
        Vec4 bounds{0, 0, 0, 0};
        int depth = 0;
        std::uint32_t kind = 0;
    };
    struct VisitState {
        float alpha = 1;
        std::optional<Vec4> clip;
        std::uint8_t stencilLevel = 0;
        bool blocksRaycasts = true;
    };

    void Collect();
    void Visit(SceneObject& object, VisitState state);
    bool Moved();
    void BuildBatches();
    void Raycast(const Vec2& screen, std::vector<RaycastHit>& hits);
    // The screen-fitting of a root screen canvas.
    void FitToScreen(const Vec2& screenSize);
    void FitToCamera(RectTransform& rect, const Vec2& screenSize);

    float scaleFactor = 1;
    bool structureDirty = true;
    bool batchesDirty = true;
    std::uint64_t collectedVersion = 0;
    Mat4 canvasWorld{0};
    std::vector<Entry> entries;
    // Clipping rects, whose moves change the entries' clips.
    std::vector<std::pair<const Transform*, Mat4>> clipWatch;
    std::vector<std::uint32_t> order;
    std::vector<UiVertex> streamVertices;
    std::vector<std::uint32_t> streamIndices;
    std::vector<Batch> batches;
    Ref<CanvasSystem> system;
};

// The canvas that draws `object`: the draw root of the nearest active canvas on it or above it;
// none outside every canvas. The screen conversions below take it.
Canvas* CanvasOf(const SceneObject& object);

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Scales a root screen canvas with the window. With `ScaleWithScreenSize` and
// `MatchWidthOrHeight` the canvas keeps the reference resolution's size along the width (match 0),
// the height (match 1) or a blend of the two, measured logarithmically so that doubling one and
// halving the other cancel. `Expand` grows the canvas beyond the reference along one axis so that
// it is never smaller than the reference along either: a layout made for the reference fits on any
// screen shape. `Shrink` keeps it within the reference along both.
class CanvasScaler : public Component {
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // for ConstantPixelSize
    float referencePixelsPerUnit = 100;

    float ScaleFor(const Vec2& screenSize) const;
    void Describe(Fields& fields) override;
};

// Fades and switches off a subtree: its alpha multiplies every graphic below; without
// `interactable` its controls refuse input; without `blocksRaycasts` taps go through it.
class CanvasGroup : public Component {
public:
    float Alpha() const { return alpha; }
    void SetAlpha(float value);
    bool interactable = true;
    bool blocksRaycasts = true;
    // Parent groups do not count below this one.
    bool ignoreParentGroups = false;

    // Whether the groups above (and on) an object let it be used.
    static bool AllowsInteraction(const SceneObject& object);

    void Describe(Fields& fields) override;

protected:
    void Enabled() override;
    void Disabled() override;

private:
    void Changed();
    float alpha = 1;
};

// The canvases of one scene: made when the first canvas is enabled, and a hit target of the
// scene's event system.
class CanvasSystem : public HitTarget {
public:
    explicit CanvasSystem(Scene& scene);
    ~CanvasSystem() override;
    CanvasSystem(const CanvasSystem&) = delete;

    static CanvasSystem& Of(Scene& scene);
    Scene& GetScene() const { return scene; }

    // The window in pixels; screen canvases fit it.
    Vec2 ScreenSize() const { return screenSize; }
    void SetScreenSize(const Vec2& size);

    // Lays out and rebuilds everything now, as the layout phase would.
    void ForceUpdateCanvases();
    static void ForceUpdateCanvases(Scene& scene) { Of(scene).ForceUpdateCanvases(); }
    bool InLayoutRebuild() const { return inLayout; }

    Event<> WillRebuild;
    Event<> LayoutRebuilt;

    // A layout root (engine/ui/layout.h), rebuilt in the next layout step.
    void QueueLayout(RectTransform& root);
    void QueueGraphic(Graphic& graphic);
    void AddLayoutGroup(LayoutGroup& group);

    void Raycast(const Vec2& screenPosition, std::vector<RaycastHit>& hits) override;

    // Work done, for tests and the bench.
    struct Counters {
        std::uint64_t layoutRebuilds = 0;
        std::uint64_t meshRebuilds = 0;
        std::uint64_t batchRebuilds = 0;
        std::uint64_t collects = 0;
    } counters;

private:
    friend class Canvas;

    void Update();
    void Register(Canvas& canvas);
    void RunLayout();
    void RebuildGraphics();
    void EnsureHitTarget();

    Scene& scene;
    Vec2 screenSize{540, 960};
    std::vector<Ref<Canvas>> canvases;
    std::vector<Ref<RectTransform>> layoutQueue;
    std::vector<Ref<RectTransform>> layoutBatch;
    std::vector<Ref<Graphic>> graphicQueue;
    std::vector<Ref<Graphic>> graphicBatch;
    std::vector<Ref<LayoutGroup>> layoutGroups;
    std::vector<RaycastHit> scratchHits;
    std::uint64_t checkedVersion = 0;
    Ref<EventSystem> registeredWith;
    bool inLayout = false;
    bool updating = false;
};

// Conversions between screen pixels and a rect's local plane. `camera` is the canvas's camera
// for camera and world canvases, null for overlay ones. False when the ray misses the plane.
bool ScreenPointToLocalPointInRectangle(RectTransform& rect, const Vec2& screen, Canvas* canvas, Vec2& local);
bool ScreenPointToWorldPointInRectangle(RectTransform& rect, const Vec2& screen, Canvas* canvas, Vec3& world);
bool RectangleContainsScreenPoint(RectTransform& rect, const Vec2& screen, Canvas* canvas);
// Where a world point of a canvas shows on the screen, in pixels.
Vec2 WorldToScreenPoint(Canvas& canvas, const Vec3& world);

}  // namespace Zestory
