#pragma once
// A scroll view: content that moves inside a viewport by dragging, the wheel, inertia after
// release and, in `Elastic` mode, a rubber band past the edges that springs back.
//
// Bounds are kept in the view rect's local space; content smaller than the view behaves as if
// it were view-sized, placed by its pivot. A normalised position is 0 when the content shows its
// left (bottom) end and 1 at its right (top) end; it is not clamped, so it reads outside 0..1
// while the content is pulled past an edge. Scrollbars follow the position, can hide when there
// is nothing to scroll, and can let the viewport grow into their room.
//
// `rubberModifier` scales the visible overscroll while dragging (0: a hard stop, 1: the usual
// band); `scrollbarSizeModifier` scales each handle's computed size. Motion runs on real time.
//
//     ScrollRect: {content: Viewport/Content, viewport: Viewport, horizontal: false,
//                  verticalScrollbar: Scrollbar, verticalScrollbarVisibility: AutoHide}

#include "base/event.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"

namespace Zestory {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler,
                   public ILayoutElement,
                   public ILayoutGroup {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    enum class ScrollbarVisibility { Permanent, AutoHide, AutoHideAndExpandViewport };

    // An axis-aligned box in the view's local space.
    struct Box {
        Vec2 center{0, 0};
        Vec2 extents{0, 0};
        Vec2 Size() const { return extents * 2.0f; }
        Vec2 Min() const { return center - extents; }
        Vec2 Max() const { return center + extents; }
        bool operator==(const Box&) const = default;
    };

    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the spring-back takes to settle, roughly
    float rubberModifier = 1;
    float scrollbarSizeModifier = 1;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the velocity kept after one second
    float scrollSensitivity = 1;

    RectTransform* Viewport() const { return viewport.Get(); }
    void SetViewport(RectTransform* value);
    Scrollbar* HorizontalScrollbar() const { return horizontalScrollbar.Get(); }
    Scrollbar* VerticalScrollbar() const { return verticalScrollbar.Get(); }
    void SetHorizontalScrollbar(Scrollbar* value);
    void SetVerticalScrollbar(Scrollbar* value);
    ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
    ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
    float horizontalScrollbarSpacing = 0;
    float verticalScrollbarSpacing = 0;

    // Raised with the normalised position whenever the view changes.
    Event<Vec2> ValueChanged;

    Vec2 Velocity() const { return velocity; }
    void SetVelocity(const Vec2& value) { velocity = value; }
    void StopMovement() { velocity = Vec2{0, 0}; }
    bool Dragging() const { return dragging; }

    Vec2 NormalizedPosition();
    void SetNormalizedPosition(const Vec2& value);
    float HorizontalNormalizedPosition();
    float VerticalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    void SetNormalizedPosition(float value, int axis);

    RectTransform& ViewRect() const;
    const Box& ContentBounds() const { return contentBounds; }
    const Box& ViewBounds() const { return viewBounds; }
    // The offset that would bring the content, moved by `delta`, back inside the view.
    Vec2 CalculateOffset(const Vec2& delta) const;
    void SetContentAnchoredPosition(Vec2 position);
    static float RubberDelta(float overStretching, float viewSize);

    void OnInitializePotentialDrag(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;
    void OnScroll(PointerEventData& event) override;

    // Never asks a parent layout for size.
    float MinWidth() override { return -1; }
    float PreferredWidth() override { return -1; }
    float FlexibleWidth() override { return -1; }
    float MinHeight() override { return -1; }
    float PreferredHeight() override { return -1; }
    float FlexibleHeight() override { return -1; }
    int LayoutPriority() override { return -1; }
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    void Describe(Fields& fields) override;

protected:
    void Enabled() override;
    void Disabled() override;
    void LateUpdate() override;

private:
    bool IsActiveView() const { return IsActiveAndEnabled() && content; }
    bool HScrollingNeeded() const { return contentBounds.Size().x > viewBounds.Size().x + 0.01f; }
    bool VScrollingNeeded() const { return contentBounds.Size().y > viewBounds.Size().y + 0.01f; }
    void SetDirty();
    void SetDirtyCaching();
    void PreLayout();
    void PostLayout();
    void EnsureLayoutHasRebuilt();
    void UpdateBounds();
    Box ComputeContentBounds() const;
    void UpdateScrollbars(const Vec2& offset);
    void UpdateScrollbarVisibility();
    void UpdatePrevData();
    void UpdateCachedData();
    void LayoutScrollbars();
    void OnRectChanged() { SetDirty(); }
    void ListenToScrollbars(bool listen);

    Ref<RectTransform> viewport;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;

    Vec2 pointerStartLocalCursor{0, 0};
    Vec2 contentStartPosition{0, 0};
    Box contentBounds;
    Box viewBounds;
    Vec2 velocity{0, 0};
    bool dragging = false;
    bool scrolling = false;
    Vec2 prevPosition{0, 0};
    Box prevContentBounds;
    Box prevViewBounds;
    bool hasRebuiltLayout = false;
    bool rebuildRequested = false;
    bool hSliderExpand = false;
    bool vSliderExpand = false;
    float hSliderHeight = 0;
    float vSliderWidth = 0;
};

}  // namespace Zestory
