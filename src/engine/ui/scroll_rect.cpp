/*
 * Moves a content rect behind a view rect by drag, wheel, scrollbar or code, and keeps the
 * scrollbars in step. Input handlers set the content's position directly; `LateUpdate` then adds
 * glide and spring-back, raises `ValueChanged` and shows or hides the bars. Nearly all of it rests
 * on `viewBounds` and `contentBounds`, both in the view's local space, so `UpdateBounds` has to
 * follow a move or resize before offsets or normalized positions are worked out. During layout,
 * `PreLayout` caches the scrollbar sizes, the `SetLayout...` methods fit the view around the bars,
 * and `PostLayout` records the result as the state to compare with.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/loop.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"

namespace Zestory {

ZESTORY_COMPONENT(ScrollRect);

namespace {

constexpr EnumName MovementNames[] = {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}};
constexpr EnumName VisibilityNames[] = {{"Permanent", 0}, {"AutoHide", 1}, {"AutoHideAndExpandViewport", 2}};
// Below this many units a second a motion stops.
constexpr float RestSpeed = 1;

}  // namespace

// Without a viewport the object's own rect is the view, so the object must then have a rect
// transform.
RectTransform& ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return *v;
    return *Object().GetRectTransform();
}

void ScrollRect::SetViewport(RectTransform* value) {
    viewport = Ref<RectTransform>(value);
    SetDirtyCaching();
}

// Removes before adding, so that repeated calls leave one registration per bar.
void ScrollRect::ListenToScrollbars(bool listen) {
    if (Scrollbar* h = horizontalScrollbar.Get()) {
        h->ValueChanged.Remove(*this, &ScrollRect::SetHorizontalNormalizedPosition);
        if (listen) h->ValueChanged.Add(*this, &ScrollRect::SetHorizontalNormalizedPosition);
    }
    if (Scrollbar* v = verticalScrollbar.Get()) {
        v->ValueChanged.Remove(*this, &ScrollRect::SetVerticalNormalizedPosition);
        if (listen) v->ValueChanged.Add(*this, &ScrollRect::SetVerticalNormalizedPosition);
    }
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* value) {
    // The old bar is let go before the reference changes; afterwards it could no longer be reached
    // and would go on moving this content. While the view is disabled the new bar is not listened
    // to, as `Enabled` does that later.
    ListenToScrollbars(false);
    horizontalScrollbar = Ref<Scrollbar>(value);
    if (IsActiveAndEnabled()) ListenToScrollbars(true);
    SetDirtyCaching();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* value) {
    ListenToScrollbars(false);
    verticalScrollbar = Ref<Scrollbar>(value);
    if (IsActiveAndEnabled()) ListenToScrollbars(true);
    SetDirtyCaching();
}

void ScrollRect::SetDirty() {
    if (!IsActiveView()) return;
    if (RectTransform* rect = Object().GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

// Beyond marking the layout, this makes the next layout pass read the scrollbars again and reset
// the bounds and the comparison state. Use it when a viewport or scrollbar is swapped.
void ScrollRect::SetDirtyCaching() {
    if (!IsActiveView()) return;
    rebuildRequested = true;
    SetDirty();
}

void ScrollRect::Enabled() {
    ListenToScrollbars(true);
    CanvasSystem& system = CanvasSystem::Of(GetScene());
    system.WillRebuild.Add(*this, &ScrollRect::PreLayout);
    system.LayoutRebuilt.Add(*this, &ScrollRect::PostLayout);
    if (RectTransform* rect = Object().GetRectTransform()) rect->RectChanged.Add(*this, &ScrollRect::OnRectChanged);
    rebuildRequested = true;
    SetDirty();
}

void ScrollRect::Disabled() {
    CanvasSystem& system = CanvasSystem::Of(GetScene());
    system.WillRebuild.Remove(*this, &ScrollRect::PreLayout);
    system.LayoutRebuilt.Remove(*this, &ScrollRect::PostLayout);
    if (RectTransform* rect = Object().GetRectTransform()) rect->RectChanged.Remove(*this, &ScrollRect::OnRectChanged);
    ListenToScrollbars(false);
    // Makes the first use after enabling again wait for a fresh layout instead of relying on old
    // bounds.
    hasRebuiltLayout = false;
    rebuildRequested = false;
    dragging = false;
    scrolling = false;
    velocity = Vec2{0, 0};
    // Marks the layout directly, since `SetDirty` does nothing when the view is not active.
    if (RectTransform* rect = Object().GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

// Leaves the request set, because `PostLayout` needs it too and is the one to clear it.
void ScrollRect::PreLayout() {
    if (rebuildRequested) UpdateCachedData();
}

void ScrollRect::PostLayout() {
    if (!rebuildRequested) return;
    rebuildRequested = false;
    UpdateBounds();
    UpdateScrollbars(Vec2{0, 0});
    // Takes the new layout as the starting point, so that `LateUpdate` does not report it as a
    // scroll.
    UpdatePrevData();
    hasRebuiltLayout = true;
}

void ScrollRect::EnsureLayoutHasRebuilt() {
    if (!Object().GetScene()) return;
    CanvasSystem& system = CanvasSystem::Of(GetScene());
    // The `InLayoutRebuild` test keeps a call made during layout from starting a second update
    // inside the first.
    if (!hasRebuiltLayout && !system.InLayoutRebuild()) system.ForceUpdateCanvases();
}

void ScrollRect::UpdateCachedData() {
    RectTransform* h = horizontalScrollbar ? horizontalScrollbar->Object().GetRectTransform() : nullptr;
    RectTransform* v = verticalScrollbar ? verticalScrollbar->Object().GetRectTransform() : nullptr;
    SceneObject* self = &Object();
    // The view can make room for the bars only if they all share this object as parent, since the
    // sizes are then subtracted in one space. With no viewport set, the view is this object
    // itself, which is not its own child, so expansion stays off.
    const bool direct = ViewRect().Object().Parent() == self && (!h || h->Object().Parent() == self) &&
                        (!v || v->Object().Parent() == self);
    hSliderExpand = direct && h && horizontalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    vSliderExpand = direct && v && verticalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    hSliderHeight = h ? h->GetRect().size.y : 0;
    vSliderWidth = v ? v->GetRect().size.x : 0;
}

ScrollRect::Box ScrollRect::ComputeContentBounds() const {
    RectTransform* c = content.Get();
    if (!c) return Box{};
    RectTransform& view = ViewRect();
    const Mat4 toView = view.WorldToLocal();
    constexpr float Huge = std::numeric_limits<float>::max();
    Vec2 min{Huge, Huge}, max{-Huge, -Huge};
    // Taking the extremes of all four corners gives an upright box in the view's space even when
    // the content is scaled or rotated.
    for (const Vec3& corner : c->WorldCorners()) {
        const Vec2 p = Vec2(toView * Vec4(corner, 1));
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    return Box{(min + max) * 0.5f, (max - min) * 0.5f};
}

void ScrollRect::UpdateBounds() {
    const RectTransform::Rect view = ViewRect().GetRect();
    viewBounds = Box{view.Center(), view.size * 0.5f};
    RectTransform* c = content.Get();
    if (!c) {
        contentBounds = Box{};
        return;
    }
    Box bounds = ComputeContentBounds();
    // Content smaller than the view acts as view-sized, placed by its pivot.
    Vec2 size = bounds.Size();
    Vec2 center = bounds.center;
    const Vec2 pivot = c->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = viewBounds.Size()[axis] - size[axis];
        if (excess > 0) {
            // Grows the box away from the pivot. A view from -200 to 200 with content from 100 to
            // 200 and pivot y 1 has an excess of 300: the centre goes from 150 to 0 and the size
            // becomes 400, so content resting at the top counts as in place.
            center[axis] -= excess * (pivot[axis] - 0.5f);
            size[axis] = viewBounds.Size()[axis];
        }
    }
    contentBounds = Box{center, size * 0.5f};
}

Vec2 ScrollRect::CalculateOffset(const Vec2& delta) const {
    Vec2 offset{0, 0};
    if (movementType == MovementType::Unrestricted) return offset;
    Vec2 min = contentBounds.Min(), max = contentBounds.Max();
    const Vec2 viewMin = viewBounds.Min(), viewMax = viewBounds.Max();
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        const float minOffset = viewMin.x - min.x;
        const float maxOffset = viewMax.x - max.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        // The top edge first.
        const float maxOffset = viewMax.y - max.y;
        const float minOffset = viewMin.y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Turns a pull past the edge into a smaller one that nears the view's size but never reaches it.
// With a view of 400, a pull of 200 gives 400 * (1 - 1 / 1.275), about 86.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0) return 0;
    const float sign = overStretching < 0 ? -1.0f : overStretching > 0 ? 1.0f : 0.0f;
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vec2 current = c->AnchoredPosition();
    // An axis that does not scroll keeps its place, whatever the caller worked out for it.
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

// Pressing on a gliding view stops it, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = Vec2{0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& event) {
    if (!IsActiveView()) return;
    UpdateBounds();
    pointerStartLocalCursor = Vec2{0, 0};
    ScreenPointToLocalPointInRectangle(ViewRect(), event.position, CanvasOf(Object()), pointerStartLocalCursor);
    contentStartPosition = content->AnchoredPosition();
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& event) {
    if (!dragging || !IsActiveView()) return;
    Vec2 cursor;
    if (!ScreenPointToLocalPointInRectangle(ViewRect(), event.position, CanvasOf(Object()), cursor)) return;
    UpdateBounds();
    // Measured from where the drag began and not from the last event, so rounding does not add up
    // and the rubber resistance is not applied on top of itself.
    Vec2 position = contentStartPosition + (cursor - pointerStartLocalCursor);
    const Vec2 offset = CalculateOffset(position - content->AnchoredPosition());
    // The offset first puts the content exactly at the edge; the elastic case then lets it out
    // again by the damped amount. A pull 200 too far in a view of 400 ends about 86 past the edge
    // when `rubberModifier` is 1.
    position += offset;
    if (movementType == MovementType::Elastic)
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0)
                position[axis] -= RubberDelta(offset[axis], viewBounds.Size()[axis]) * rubberModifier;
    SetContentAnchoredPosition(position);
}

// The velocity gathered during the drag is kept, and `LateUpdate` glides on with it.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging = false; }

void ScrollRect::OnScroll(PointerEventData& event) {
    if (!IsActiveView()) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const Vec2 wheel = event.scrollDelta;
    Vec2 delta{wheel.x, -wheel.y};
    if (vertical && !horizontal) {
        // A view that scrolls one way takes the stronger wheel axis: for a vertical view a wheel
        // of (3, 1) becomes a delta y of 3, while (0, 1) stays -1.
        if (std::abs(wheel.x) > std::abs(delta.y)) delta.y = wheel.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    // A wheel event is one step of a gesture here.
    scrolling = true;
    Vec2 position = content->AnchoredPosition() + delta * scrollSensitivity;
    // Only clamped movement is corrected here; elastic content may pass the edge and is pulled
    // back in `LateUpdate`.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    // Unscaled time keeps scrolling alive while game time is slowed or stopped.
    const float dt = GetLoop().Time().unscaledDeltaTime;
    const Vec2 offset = CalculateOffset(Vec2{0, 0});
    if (!dragging && (offset != Vec2{0, 0} || velocity != Vec2{0, 0})) {
        const Vec2 anchored = c->AnchoredPosition();
        Vec2 position = anchored;
        for (int axis = 0; axis < 2; ++axis) {
            // Each axis is handled alone, so one can spring back while the other still glides.
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity[axis];
                // After a wheel step the spring is three times slower, so it does not fight the
                // wheel.
                const float smoothTime = scrolling ? elasticity * 3 : elasticity;
                position[axis] = SmoothDamp(anchored[axis], anchored[axis] + offset[axis], speed, smoothTime, dt);
                if (std::abs(speed) < RestSpeed) speed = 0;
                velocity[axis] = speed;
            } else if (inertia) {
                // `decelerationRate` is the share of speed left after one second, whatever the
                // frame rate: at 0.1, a speed of 1000 falls to 100 in a second. This alone would
                // never reach zero, hence the cut at `RestSpeed`.
                velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity[axis]) < RestSpeed) velocity[axis] = 0;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0;
            }
        }
        // The bounds still describe `anchored` here, so the correction is worked out from the
        // whole step before the content is moved.
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - anchored);
        SetContentAnchoredPosition(position);
    }
    if (dragging && inertia && dt > 0) {
        const Vec2 measured = (c->AnchoredPosition() - prevPosition) / dt;
        // Blends in the measured speed so that one jerky frame does not decide the glide. With dt
        // 0.02 the weight is 0.2, so a measured 500 moves a velocity of 0 to 100; from dt 0.1 up
        // the measured speed is taken whole.
        velocity += (measured - velocity) * std::min(1.0f, dt * 10);
    }
    // Must come after the velocity measurement above, which needs the old `prevPosition`. A change
    // of size alone also raises the event.
    if (viewBounds != prevViewBounds || contentBounds != prevContentBounds || c->AnchoredPosition() != prevPosition) {
        UpdateScrollbars(offset);
        ValueChanged.Raise(NormalizedPosition());
        UpdatePrevData();
    }
    UpdateScrollbarVisibility();
    scrolling = false;
}

void ScrollRect::UpdatePrevData() {
    prevPosition = content ? content->AnchoredPosition() : Vec2{0, 0};
    prevViewBounds = viewBounds;
    prevContentBounds = contentBounds;
}

void ScrollRect::UpdateScrollbars(const Vec2& offset) {
    Scrollbar* bars[2] = {horizontalScrollbar.Get(), verticalScrollbar.Get()};
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = bars[axis];
        if (!bar) continue;
        const float contentSize = contentBounds.Size()[axis];
        // The handle shows the visible share of the content and shrinks while overstretched: a
        // view of 400 over 1000 gives 0.4, and 0.3 when pulled 100 past the edge. Empty content
        // gives a full handle.
        const float size =
            contentSize > 0 ? std::clamp((viewBounds.Size()[axis] - std::abs(offset[axis])) / contentSize, 0.0f, 1.0f)
                            : 1.0f;
        // Set without notifying, or the bar would send the value back as a request to move the
        // content.
        bar->SetValueWithoutNotify(axis == 0 ? HorizontalNormalizedPosition() : VerticalNormalizedPosition());
        bar->SetSize(scrollbarSizeModifier * size);
    }
}

void ScrollRect::UpdateScrollbarVisibility() {
    auto show = [](Scrollbar* bar, bool enabled, ScrollbarVisibility visibility, bool needed) {
        if (!bar) return;
        // A permanent bar follows whether its axis may scroll at all; the others follow whether
        // the content needs scrolling.
        const bool shown = visibility == ScrollbarVisibility::Permanent ? enabled : needed;
        if (bar->Object().ActiveSelf() != shown) bar->Object().SetActive(shown);
    };
    show(verticalScrollbar.Get(), vertical, verticalScrollbarVisibility, VScrollingNeeded());
    show(horizontalScrollbar.Get(), horizontal, horizontalScrollbarVisibility, HScrollingNeeded());
}

// 0 is the left end and 1 the right. With the view from 0 to 400 and content from -150 to 850 the
// result is 150 / 600, or 0.25. Overstretched content gives values outside 0 to 1. Content no
// larger than the view has nothing to divide by, so it gives 0 or 1 instead.
float ScrollRect::HorizontalNormalizedPosition() {
    UpdateBounds();
    const float contentSize = contentBounds.Size().x, viewSize = viewBounds.Size().x;
    if (contentSize <= viewSize || Approximately(contentSize, viewSize))
        return viewBounds.Min().x > contentBounds.Min().x ? 1.0f : 0.0f;
    return (viewBounds.Min().x - contentBounds.Min().x) / (contentSize - viewSize);
}

// Works like the horizontal one, but 0 is the bottom and 1 the top, so a list at its start reads
// 1.
float ScrollRect::VerticalNormalizedPosition() {
    UpdateBounds();
    const float contentSize = contentBounds.Size().y, viewSize = viewBounds.Size().y;
    if (contentSize <= viewSize || Approximately(contentSize, viewSize))
        return viewBounds.Min().y > contentBounds.Min().y ? 1.0f : 0.0f;
    return (viewBounds.Min().y - contentBounds.Min().y) / (contentSize - viewSize);
}

Vec2 ScrollRect::NormalizedPosition() { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }

void ScrollRect::SetNormalizedPosition(const Vec2& value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hidden = contentBounds.Size()[axis] - viewBounds.Size()[axis];
    // The reverse of reading the position: with 600 hidden and a view starting at 0, a value of
    // 0.25 puts the content's lower edge at -150.
    const float wantedMin = viewBounds.Min()[axis] - value * hidden;
    Vec3 local = c->LocalPosition();
    const float newLocal = local[axis] + wantedMin - contentBounds.Min()[axis];
    // Shifts of 0.01 or less are dropped and leave the velocity alone; a real move ends the glide
    // on this axis, which would otherwise carry the content off the requested place.
    if (std::abs(local[axis] - newLocal) > 0.01f) {
        local[axis] = newLocal;
        c->SetLocalPosition(local);
        velocity[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::SetLayoutHorizontal() {
    RectTransform& view = ViewRect();
    if (hSliderExpand || vSliderExpand) {
        // Starts from a view that fills its parent, so that room taken for a bar in an earlier
        // pass does not affect whether one is needed now.
        view.SetAnchors({0, 0}, {1, 1});
        view.SetSizeDelta({0, 0});
        view.SetAnchoredPosition({0, 0});
        if (content) LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
        UpdateBounds();
    }
    if (vSliderExpand && VScrollingNeeded()) {
        view.SetSizeDelta({-(vSliderWidth + verticalScrollbarSpacing), view.SizeDelta().y});
        // The content may size itself by the view's width, so it is laid out again before the
        // horizontal check. A bar 20 wide with spacing 5 leaves 375 of a 400 wide view.
        if (content) LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
        UpdateBounds();
    }
    if (hSliderExpand && HScrollingNeeded()) {
        view.SetSizeDelta({view.SizeDelta().x, -(hSliderHeight + horizontalScrollbarSpacing)});
        UpdateBounds();
    }
    // The horizontal shrink can make vertical scrolling needed only now.
    if (vSliderExpand && VScrollingNeeded() && view.SizeDelta().x == 0 && view.SizeDelta().y < 0)
        view.SetSizeDelta({-(vSliderWidth + verticalScrollbarSpacing), view.SizeDelta().y});
}

void ScrollRect::SetLayoutVertical() {
    // Runs after `SetLayoutHorizontal` has settled the view's size on both axes, which decides
    // which bars are needed.
    LayoutScrollbars();
    UpdateBounds();
}

void ScrollRect::LayoutScrollbars() {
    // Each bar spans its parent and stops short of the corner only when the other bar is needed.
    // Its anchors and size across its length are left as they were set.
    if (Scrollbar* h = horizontalScrollbar.Get(); vSliderExpand && h)
        if (RectTransform* r = h->Object().GetRectTransform()) {
            r->SetAnchors({0, r->AnchorMin().y}, {1, r->AnchorMax().y});
            r->SetAnchoredPosition({0, r->AnchoredPosition().y});
            r->SetSizeDelta({VScrollingNeeded() ? -(vSliderWidth + verticalScrollbarSpacing) : 0, r->SizeDelta().y});
        }
    if (Scrollbar* v = verticalScrollbar.Get(); hSliderExpand && v)
        if (RectTransform* r = v->Object().GetRectTransform()) {
            r->SetAnchors({r->AnchorMin().x, 0}, {r->AnchorMax().x, 1});
            r->SetAnchoredPosition({r->AnchoredPosition().x, 0});
            r->SetSizeDelta({r->SizeDelta().x, HScrollingNeeded() ? -(hSliderHeight + horizontalScrollbarSpacing) : 0});
        }
}

// Lists settings only; velocity, drag state and bounds belong to the running view and are worked
// out afresh.
void ScrollRect::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("content", content);
    fields.Value("horizontal", horizontal);
    fields.Value("vertical", vertical);
    fields.Enum("movementType", movementType, MovementNames);
    fields.Value("elasticity", elasticity);
    fields.Value("rubberModifier", rubberModifier);
    fields.Value("scrollbarSizeModifier", scrollbarSizeModifier);
    fields.Value("inertia", inertia);
    fields.Value("decelerationRate", decelerationRate);
    fields.Value("scrollSensitivity", scrollSensitivity);
    fields.Optional("viewport", viewport);
    fields.Optional("horizontalScrollbar", horizontalScrollbar);
    fields.Optional("verticalScrollbar", verticalScrollbar);
    fields.Enum("horizontalScrollbarVisibility", horizontalScrollbarVisibility, VisibilityNames);
    fields.Enum("verticalScrollbarVisibility", verticalScrollbarVisibility, VisibilityNames);
    fields.Value("horizontalScrollbarSpacing", horizontalScrollbarSpacing);
    fields.Value("verticalScrollbarSpacing", verticalScrollbarSpacing);
}

}  // namespace Zestory
