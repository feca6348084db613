/*
 * Sizes and places rect transforms from the sizes their contents ask for. A change marks a rect,
 * RootOf finds the highest group it affects, and that root is queued with the CanvasSystem or
 * rebuilt at once. Rebuild handles the horizontal axis fully before the vertical one. On each axis
 * it first gathers sizes from the children up, then assigns them from the parents down. Groups
 * carry their child list and totals from the first step to the second, so the setting methods rely
 * on the calculating ones having run.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"

namespace Zestory {

ZESTORY_COMPONENT(LayoutElement);
ZESTORY_COMPONENT(HorizontalLayoutGroup);
ZESTORY_COMPONENT(VerticalLayoutGroup);
ZESTORY_COMPONENT(GridLayoutGroup);
ZESTORY_COMPONENT(ContentSizeFitter);

// The values run in rows of three, and GetAlignmentOnAxis splits them by division and remainder,
// so the order must not change.
const EnumName TextAnchorNames[9] = {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                                     {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                     {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};

namespace {

// SetCellsAlongAxis reads these numbers as two parts: an odd value means the right side, and 2 or
// more means the lower side.
constexpr EnumName CornerNames[] = {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}};
constexpr EnumName AxisNames[] = {{"Horizontal", 0}, {"Vertical", 1}};
constexpr EnumName ConstraintNames[] = {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}};
constexpr EnumName FitModeNames[] = {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}};

// Asks by interface, so a component of whatever class counts if it implements I. Disabled
// components do not count, which lets a switched-off group stop taking part in layout.
template <class I>
bool HasLive(const SceneObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.GetComponentAt(i);
        if (c.IsActiveAndEnabled() && dynamic_cast<I*>(&c)) return true;
    }
    return false;
}

template <class I, class F>
void ForLive(const SceneObject& object, F&& fn) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.GetComponentAt(i);
        if (!c.IsActiveAndEnabled()) continue;
        if (auto* target = dynamic_cast<I*>(&c)) fn(*target);
    }
}

// A single live component asking to be ignored is enough; the others cannot overrule it.
bool IgnoresLayout(const SceneObject& object) {
    bool ignore = false;
    ForLive<ILayoutIgnorer>(object, [&](ILayoutIgnorer& i) { ignore = ignore || i.IgnoreLayout(); });
    return ignore;
}

// Picks one value from the layout elements on an object. The highest priority wins, and equal
// priorities take the larger value. With 50 and 80 at priority 1 and 30 at priority 2, the result
// is 30.
template <class Get>
float LayoutProperty(RectTransform& rect, Get get, float fallback) {
    float result = fallback;
    int priority = INT_MIN;
    ForLive<ILayoutElement>(rect.Object(), [&](ILayoutElement& e) {
        const float value = get(e);
        // A negative value means "no opinion". It is skipped before its priority is read, so it
        // cannot hide a lower-priority element that does give a size.
        if (value < 0) return;
        const int p = e.LayoutPriority();
        if (p > priority) {
            result = value;
            priority = p;
        } else if (p == priority && value > result) {
            result = value;
        }
    });
    return result;
}

// Children are calculated before their parent, because a group adds up sizes that its children
// must already know.
void CalculateInputs(SceneObject& object, int axis, bool root) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    // Descent stops at objects without a live group, whose children do not affect their size here.
    // The root is exempt, since it may be there for another kind of controller, such as a size
    // fitter.
    if (root || HasLive<ILayoutGroup>(object))
        for (std::size_t i = 0; i < object.ChildCount(); ++i) CalculateInputs(object.GetChild(i), axis, false);
    ForLive<ILayoutElement>(object, [axis](ILayoutElement& e) {
        if (axis == 0)
            e.CalculateLayoutInputHorizontal();
        else
            e.CalculateLayoutInputVertical();
    });
}

// Runs from the parent down, the reverse of CalculateInputs: a nested group divides the size its
// parent has just given it.
void ControlLayout(SceneObject& object, int axis) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    auto call = [axis](ILayoutController& c) {
        if (axis == 0)
            c.SetLayoutHorizontal();
        else
            c.SetLayoutVertical();
    };
    // Components that size their own object go first, so a group on the same object arranges its
    // children within the new size.
    ForLive<ILayoutSelfController>(object, call);
    ForLive<ILayoutController>(object, [&](ILayoutController& c) {
        // Self controllers are layout controllers too and would otherwise be called twice.
        if (!dynamic_cast<ILayoutSelfController*>(&c)) call(c);
    });
    if (HasLive<ILayoutGroup>(object))
        for (std::size_t i = 0; i < object.ChildCount(); ++i) ControlLayout(object.GetChild(i), axis);
}

}  // namespace

// ---- LayoutUtility ----

float LayoutUtility::GetMinSize(RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](ILayoutElement& e) { return e.MinWidth(); }, 0)
                     : LayoutProperty(
                           rect, [](ILayoutElement& e) { return e.MinHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(RectTransform& rect, int axis) {
    const float preferred = axis == 0 ? LayoutProperty(
                                            rect, [](ILayoutElement& e) { return e.PreferredWidth(); }, 0)
                                      : LayoutProperty(
                                            rect, [](ILayoutElement& e) { return e.PreferredHeight(); }, 0);
    // Preferred is never below the minimum: a minimum of 100 with a preferred size of 60 gives
    // 100. The groups rely on this when they blend between the two.
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](ILayoutElement& e) { return e.FlexibleWidth(); }, 0)
                     : LayoutProperty(
                           rect, [](ILayoutElement& e) { return e.FlexibleHeight(); }, 0);
}

// ---- LayoutRebuilder ----

RectTransform* LayoutRebuilder::RootOf(RectTransform& rect) {
    // Climbs while each parent has a live group, since a change in size can pass up through such a
    // chain. A label in a group within another group yields the outer one. A parent without a
    // group ends the climb, even if there are more groups above it.
    RectTransform* root = &rect;
    for (SceneObject* p = rect.Object().Parent(); p; p = p->Parent()) {
        if (!HasLive<ILayoutGroup>(*p)) break;
        if (RectTransform* r = p->GetRectTransform()) root = r;
    }
    // With no group above and no controller of its own, nothing would move, so there is no root
    // and callers skip the work.
    if (root == &rect && !HasLive<ILayoutController>(rect.Object())) return nullptr;
    return root;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    Scene* scene = rect.Object().GetScene();
    // Inactive objects are not queued, as the rebuild would return from them at once.
    if (!scene || !rect.Object().ActiveInHierarchy()) return;
    if (RectTransform* root = RootOf(rect)) CanvasSystem::Of(*scene).QueueLayout(*root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    // Bypasses the queue, so sizes are up to date when this returns. It still starts from the
    // root, which means siblings and parents may move too.
    if (RectTransform* root = RootOf(rect)) Rebuild(*root);
}

void LayoutRebuilder::Rebuild(RectTransform& root) {
    // The axes must not be interleaved. Heights may depend on widths, as in a flexible grid that
    // counts its columns from its final width, so the horizontal pass has to be finished first.
    for (int axis = 0; axis < 2; ++axis) {
        CalculateInputs(root.Object(), axis, true);
        ControlLayout(root.Object(), axis);
    }
}

// ---- LayoutElement ----

void LayoutElement::SetDirty() {
    // Nothing here asks whether this element is enabled; the marking checks only that the object
    // is active.
    if (RectTransform* rect = Object().GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

void LayoutElement::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("ignoreLayout", ignoreLayout);
    fields.Value("minWidth", minWidth);
    fields.Value("minHeight", minHeight);
    fields.Value("preferredWidth", preferredWidth);
    fields.Value("preferredHeight", preferredHeight);
    fields.Value("flexibleWidth", flexibleWidth);
    fields.Value("flexibleHeight", flexibleHeight);
    fields.Value("layoutPriority", layoutPriority);
}

// ---- LayoutGroup ----

void RectOffset::Describe(Fields& fields) {
    fields.Value("left", left);
    fields.Value("right", right);
    fields.Value("top", top);
    fields.Value("bottom", bottom);
}

void LayoutGroup::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("padding", padding);
    fields.Enum("childAlignment", childAlignment, TextAnchorNames);
}

void LayoutGroup::Enabled() {
    if (RectTransform* rect = Object().GetRectTransform()) {
        rect->RectChanged.Add(*this, &LayoutGroup::OnRectChanged);
        CanvasSystem::Of(GetScene()).AddLayoutGroup(*this);
    }
    // Forgets the old child list, so the next CheckChildren compares against a fresh start even if
    // the children are the same.
    childSignature = 0;
    SetDirty();
}

void LayoutGroup::Disabled() {
    if (RectTransform* rect = Object().GetRectTransform()) {
        rect->RectChanged.Remove(*this, &LayoutGroup::OnRectChanged);
        // Marks directly, because SetDirty does nothing for a group that is not active and
        // enabled, and the groups above still have to close up around it.
        LayoutRebuilder::MarkLayoutForRebuild(*rect);
    }
}

void LayoutGroup::SetDirty() {
    if (!IsActiveAndEnabled()) return;
    if (RectTransform* rect = Object().GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

// Finds added, removed, reordered, hidden or newly ignored children by comparing one number with
// that of the last check, so no list has to be kept for it.
void LayoutGroup::CheckChildren() {
    std::uint64_t signature = 1469598103934665603ull;
    const SceneObject& o = Object();
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        const SceneObject& child = o.GetChild(i);
        // The same conditions as in CollectChildren. If the two drift apart, changes are missed or
        // rebuilds run for nothing.
        if (child.IsDestroyed() || !child.ActiveInHierarchy() || !child.GetRectTransform() || IgnoresLayout(child))
            continue;
        // Multiplying after each step makes the order count, so swapping two children changes the
        // signature. Only identity goes in: a child that merely changes size is not noticed here.
        signature = (signature ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(&child))) * 1099511628211ull;
    }
    if (signature == childSignature) return;
    childSignature = signature;
    SetDirty();
}

// These are plain pointers, refilled at the start of each horizontal calculation. The other layout
// steps reuse them, so children must not be destroyed in the middle of a rebuild.
void LayoutGroup::CollectChildren() {
    rectChildren.clear();
    const SceneObject& o = Object();
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        SceneObject& child = o.GetChild(i);
        if (child.IsDestroyed() || !child.ActiveInHierarchy() || IgnoresLayout(child)) continue;
        if (RectTransform* rect = child.GetRectTransform()) rectChildren.push_back(rect);
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal() { CollectChildren(); }

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    totalMin[axis] = min;
    totalPreferred[axis] = preferred;
    totalFlexible[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    // The alignments run left to right, then top to bottom, three to a row.
    const int anchor = int(childAlignment);
    const int column = anchor % 3, row = anchor / 3;
    return float(axis == 0 ? column : row) * 0.5f;
}

// Returns where content starts, measured from the left or top edge. In a group 200 wide with 10 of
// padding on each side, centred content of 100 needs 120, leaving 80, so it starts at 10 + 40 =
// 50. Content that is too large makes the surplus negative, and a centred block then sticks out on
// both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.Horizontal() : padding.Vertical());
    const float available = Rect().GetRect().size[axis];
    const float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float scale) const {
    SetChildAlongAxis(child, axis, position, child.SizeDelta()[axis], scale);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size, float scale) const {
    // x runs right from the group's left edge, y down from its top edge.
    Vec2 anchorMin = child.AnchorMin(), anchorMax = child.AnchorMax();
    // Both anchors move to the same edge. With no distance between them, sizeDelta is the actual
    // size instead of a difference from the parent's.
    anchorMin[axis] = anchorMax[axis] = axis == 0 ? 0.0f : 1.0f;
    Vec2 sizeDelta = child.SizeDelta();
    sizeDelta[axis] = size;
    Vec2 anchored = child.AnchoredPosition();
    const float pivot = child.Pivot()[axis];
    // The anchored position is that of the pivot, so the pivot's share of the size is added. At
    // position 10 with size 100 and a pivot of 0.5, x becomes 60. Anchored y grows upwards, so the
    // same numbers give -60 there.
    anchored[axis] = axis == 0 ? position + size * pivot * scale : -position - size * (1 - pivot) * scale;
    // Each setter is skipped when nothing changes, so a rebuild that reaches the same result
    // leaves the child untouched.
    if (child.AnchorMin() != anchorMin || child.AnchorMax() != anchorMax) child.SetAnchors(anchorMin, anchorMax);
    if (child.SizeDelta() != sizeDelta) child.SetSizeDelta(sizeDelta);
    if (child.AnchoredPosition() != anchored) child.SetAnchoredPosition(anchored);
}

// ---- HorizontalOrVerticalLayoutGroup ----

void HorizontalOrVerticalLayoutGroup::Describe(Fields& fields) {
    LayoutGroup::Describe(fields);
    fields.Value("spacing", spacing);
    fields.Value("childForceExpandWidth", childForceExpandWidth);
    fields.Value("childForceExpandHeight", childForceExpandHeight);
    fields.Value("childControlWidth", childControlWidth);
    fields.Value("childControlHeight", childControlHeight);
    fields.Value("childScaleWidth", childScaleWidth);
    fields.Value("childScaleHeight", childScaleHeight);
    fields.Value("reverseArrangement", reverseArrangement);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
    // A child the group does not control keeps its current size, which serves as both minimum and
    // preferred.
    if (!controlSize) {
        min = child.SizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Force expand gives every child a share of spare room, even one that asks for none. A child
    // that asks for more than 1 keeps its larger share.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = axis == 0 ? padding.Horizontal() : padding.Vertical();
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMinSize = combinedPadding, totalPreferredSize = combinedPadding, totalFlexibleSize = 0;
    // True when `axis` runs across the direction in which the children are lined up: widths in a
    // vertical group, heights in a horizontal one.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    for (RectTransform* child : rectChildren) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        // Totals are in scaled units, the space a child really covers. SetChildrenAlongAxis
        // advances by scaled sizes in the same way.
        if (useScale) {
            const float scale = child->LocalScale()[axis];
            min *= scale;
            preferred *= scale;
            flexible *= scale;
        }
        // Across the line the largest child decides; along it the sizes add up. Children of 50 and
        // 30 with 20 of padding and a spacing of 10 need 70 across and 110 along.
        if (alongOtherAxis) {
            totalMinSize = std::max(min + combinedPadding, totalMinSize);
            totalPreferredSize = std::max(preferred + combinedPadding, totalPreferredSize);
            totalFlexibleSize = std::max(flexible, totalFlexibleSize);
        } else {
            totalMinSize += min + spacing;
            totalPreferredSize += preferred + spacing;
            totalFlexibleSize += flexible;
        }
    }
    // The loop added a gap after every child, and the last one has none. An empty group added no
    // gap, so nothing is taken back.
    if (!alongOtherAxis && !rectChildren.empty()) {
        totalMinSize -= spacing;
        totalPreferredSize -= spacing;
    }
    totalPreferredSize = std::max(totalMinSize, totalPreferredSize);
    SetLayoutInputForAxis(totalMinSize, totalPreferredSize, totalFlexibleSize, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = Rect().GetRect().size[axis];
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const int count = int(rectChildren.size());
    // Reversing changes which child comes first, not where the line starts. Of three children,
    // step 0 takes index 2.
    auto childAt = [&](int i) -> RectTransform& {
        return *rectChildren[std::size_t(reverseArrangement ? count - 1 - i : i)];
    };
    if (alongOtherAxis) {
        const float innerSize = size - (axis == 0 ? padding.Horizontal() : padding.Vertical());
        for (int i = 0; i < count; ++i) {
            RectTransform& child = childAt(i);
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            const float scale = useScale ? child.LocalScale()[axis] : 1.0f;
            // A flexible child fills the inner size; another takes what fits between its minimum
            // and preferred size. For 20 and 60, an inner size of 100 gives 60, and one of 10
            // gives 20, which overflows. The inner max keeps the upper bound from falling below
            // the lower one, as std::clamp requires.
            const float required = flexible > 0 ? innerSize : std::clamp(innerSize, min, std::max(min, preferred));
            const float start = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required, scale);
            } else {
                // A child that keeps its own size is aligned inside the space it was allotted, not
                // stretched to it.
                const float offsetInCell = (required - child.SizeDelta()[axis]) * alignmentOnAxis;
                SetChildAlongAxis(child, axis, start + offsetInCell * scale, scale);
            }
        }
        return;
    }
    float position = axis == 0 ? padding.left : padding.top;
    float flexibleMultiplier = 0;
    const float surplus = size - totalPreferred[axis];
    if (surplus > 0) {
        // Spare room goes to one use or the other. If no child is flexible, the whole line is
        // shifted by the alignment. Padding is taken off first because GetStartOffset adds it
        // again.
        if (totalFlexible[axis] == 0)
            position =
                GetStartOffset(axis, totalPreferred[axis] - (axis == 0 ? padding.Horizontal() : padding.Vertical()));
        else if (totalFlexible[axis] > 0)
            flexibleMultiplier = surplus / totalFlexible[axis];
    }
    float minMaxLerp = 0;
    // Says how far the group is between its minimum and preferred size. At 150, with totals of 100
    // and 200, it is 0.5, and a child of 40 to 80 gets 60. Below the minimum it stays 0, so
    // children overflow rather than shrink further. Equal totals are left out to avoid dividing by
    // zero.
    if (totalMin[axis] != totalPreferred[axis])
        minMaxLerp = std::clamp((size - totalMin[axis]) / (totalPreferred[axis] - totalMin[axis]), 0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        RectTransform& child = childAt(i);
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float scale = useScale ? child.LocalScale()[axis] : 1.0f;
        const float childSize = min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, position, childSize, scale);
        } else {
            const float offsetInCell = (childSize - child.SizeDelta()[axis]) * alignmentOnAxis;
            SetChildAlongAxis(child, axis, position + offsetInCell * scale, scale);
        }
        position += childSize * scale + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base call collects the children and must come first, or the sums would use the list of
    // the last rebuild.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
// Uses the child list gathered in the horizontal pass.
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- GridLayoutGroup ----

void GridLayoutGroup::Describe(Fields& fields) {
    LayoutGroup::Describe(fields);
    fields.Value("cellSize", cellSize);
    fields.Value("spacing", spacing);
    fields.Enum("startCorner", startCorner, CornerNames);
    fields.Enum("startAxis", startAxis, AxisNames);
    fields.Enum("constraint", constraint, ConstraintNames);
    fields.Value("constraintCount", constraintCount);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = int(rectChildren.size());
    const int fixedCount = std::max(1, constraintCount);
    int minColumns = 0, preferredColumns = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = fixedCount;
    } else if (constraint == Constraint::FixedRowCount) {
        // Columns needed to hold all children: 7 children in 3 rows need 3. The small subtraction
        // keeps a rounding error in an exact division from adding a column.
        minColumns = preferredColumns = int(std::ceil(float(count) / float(fixedCount) - 0.001f));
    } else {
        // Without a constraint the grid can narrow to a single column but prefers to be roughly
        // square: 10 children ask for 4 columns.
        minColumns = 1;
        preferredColumns = int(std::ceil(std::sqrt(float(count))));
    }
    // Each column brings a gap and the last gap is taken off, so 3 columns of 100 with a spacing
    // of 10 come to 320 plus padding. The flexible size of -1 is below zero, which LayoutProperty
    // treats as not given.
    SetLayoutInputForAxis(padding.Horizontal() + (cellSize.x + spacing.x) * float(minColumns) - spacing.x,
                          padding.Horizontal() + (cellSize.x + spacing.x) * float(preferredColumns) - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = int(rectChildren.size());
    const int fixedCount = std::max(1, constraintCount);
    int rows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        rows = int(std::ceil(float(count) / float(fixedCount) - 0.001f));
    } else if (constraint == Constraint::FixedRowCount) {
        rows = fixedCount;
    } else {
        // Reads the width already set by the horizontal pass, so the row count fits the columns
        // that will really be there.
        const float width = Rect().GetRect().size.x;
        // One spacing is added because the last column needs no gap after it. A width of 320 with
        // cells of 100 and gaps of 10 gives 330 / 110 = 3 columns, where 320 / 110 would give 2.
        // With 7 children that makes 3 rows.
        const int columns = std::max(
            1, int(std::floor((width - padding.Horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        rows = int(std::ceil(float(count) / float(columns)));
    }
    const float size = padding.Vertical() + (cellSize.y + spacing.y) * float(rows) - spacing.y;
    SetLayoutInputForAxis(size, size, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int count = int(rectChildren.size());
    // The horizontal pass sets widths but no positions. Which column a child lands in can depend
    // on how many rows fit, and the height is not settled until the vertical pass, which places
    // both axes.
    if (axis == 0) {
        // Sizes first, so that children laying out their own content see their cell.
        for (RectTransform* child : rectChildren) {
            Vec2 sizeDelta = child->SizeDelta();
            sizeDelta.x = cellSize.x;
            if (sizeDelta != child->SizeDelta()) child->SetSizeDelta(sizeDelta);
        }
        return;
    }
    const Vec2 size = Rect().GetRect().size;
    const int fixedCount = std::max(1, constraintCount);
    int cellsX = 1, cellsY = 1;
    auto fits = [&](float space, float cell, float gap, float pad) {
        // At least one cell fits, however small the group. Cells that take up no room would divide
        // by zero, so they count as unlimited, and the clamps below bring that back to the number
        // of children.
        return cell + gap <= 0 ? INT_MAX : std::max(1, int(std::floor((space - pad + gap + 0.001f) / (cell + gap))));
    };
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = fixedCount;
        // Whole-number division rounded up: 7 children in 3 columns make 2 full rows and 1 partial
        // one.
        if (count > cellsX) cellsY = count / cellsX + (count % cellsX > 0 ? 1 : 0);
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = fixedCount;
        if (count > cellsY) cellsX = count / cellsY + (count % cellsY > 0 ? 1 : 0);
    } else {
        cellsX = fits(size.x, cellSize.x, spacing.x, padding.Horizontal());
        cellsY = fits(size.y, cellSize.y, spacing.y, padding.Vertical());
    }
    const int cornerX = int(startCorner) % 2;
    const int cornerY = int(startCorner) / 2;
    int perMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMainAxis = cellsX;
        // Counts the columns and rows in use rather than those that would fit, so alignment
        // centres the occupied block. Two children in a row with room for five give 2 by 1.
        actualX = std::clamp(cellsX, 1, std::max(1, count));
        actualY = std::clamp(cellsY, 1, std::max(1, int(std::ceil(float(count) / float(perMainAxis)))));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, std::max(1, count));
        actualX = std::clamp(cellsX, 1, std::max(1, int(std::ceil(float(count) / float(perMainAxis)))));
    }
    const Vec2 required{float(actualX) * cellSize.x + float(actualX - 1) * spacing.x,
                        float(actualY) * cellSize.y + float(actualY - 1) * spacing.y};
    const Vec2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int x, y;
        // The start axis decides which index runs fastest. With 3 cells per line, child 5 lands at
        // column 2, row 1 when filling rows, and at column 1, row 2 when filling columns.
        if (startAxis == Axis::Horizontal) {
            x = i % perMainAxis;
            y = i / perMainAxis;
        } else {
            x = i / perMainAxis;
            y = i % perMainAxis;
        }
        // Starting from the right or the bottom mirrors the index within the used block. With 3
        // columns, column 0 becomes 2.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        RectTransform& child = *rectChildren[std::size_t(i)];
        SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * float(x), cellSize.x, 1);
        SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * float(y), cellSize.y, 1);
    }
}

// ---- ContentSizeFitter ----

void ContentSizeFitter::SetDirty() {
    if (RectTransform* rect = Object().GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

// Sizes the object from the layout elements on that same object. ControlLayout runs this before a
// group beside it places its children, so they are arranged in the fitted size.
void ContentSizeFitter::Fit(int axis) {
    RectTransform* rect = Object().GetRectTransform();
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (!rect || mode == FitMode::Unconstrained) return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                                : LayoutUtility::GetPreferredSize(*rect, axis);
    // Setting the size only when it differs avoids touching the rect again once it fits.
    if (rect->GetRect().size[axis] != size)
        rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis2::Horizontal : RectTransform::Axis2::Vertical,
                                        size);
}

void ContentSizeFitter::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("horizontalFit", horizontalFit, FitModeNames);
    fields.Enum("verticalFit", verticalFit, FitModeNames);
}

}  // namespace Zestory
