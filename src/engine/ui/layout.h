#pragma once
// Automatic layout of rect transforms: elements say what size they want, controllers set sizes
// and places.
//
// A layout root is the topmost of a chain of objects whose parents hold a layout group. A
// rebuild of a root runs, for the horizontal axis and then the vertical one:
//   1. the elements' `CalculateLayoutInput...`, children before parents (a group sums its children);
//   2. the controllers' `SetLayout...`, parents before children (self controllers, such as the
//      size fitter, before groups on the same object).
// Roots are rebuilt in the canvas system's layout step when marked; `ForceRebuildLayoutImmediate`
// rebuilds one now, so its sizes can be read at once. A disabled group leaves its children where
// they are.

#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/transform.h"

namespace Zestory {

// What an element asks of a layout; a negative value asks nothing.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() { return -1; }
    virtual float PreferredWidth() { return -1; }
    virtual float FlexibleWidth() { return -1; }
    virtual float MinHeight() { return -1; }
    virtual float PreferredHeight() { return -1; }
    virtual float FlexibleHeight() { return -1; }
    // Of the elements on one object, the highest priority with a value decides.
    virtual int LayoutPriority() { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};
// Lays out its children.
class ILayoutGroup : public ILayoutController {};
// Sets its own object's size.
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool IgnoreLayout() const = 0;
};

namespace LayoutUtility {
// axis 0: horizontal, 1: vertical.
float GetMinSize(RectTransform& rect, int axis);
float GetPreferredSize(RectTransform& rect, int axis);
float GetFlexibleSize(RectTransform& rect, int axis);
inline float GetPreferredWidth(RectTransform& rect) { return GetPreferredSize(rect, 0); }
inline float GetPreferredHeight(RectTransform& rect) { return GetPreferredSize(rect, 1); }
}  // namespace LayoutUtility

class LayoutRebuilder {
public:
    // Rebuilds the layout that `rect` belongs to in the next layout step.
    static void MarkLayoutForRebuild(RectTransform& rect);
    // Rebuilds it now.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // Rebuilds from this root.
    static void Rebuild(RectTransform& root);

private:
    static RectTransform* RootOf(RectTransform& rect);
};

// Overrides an object's own sizes for the layout above it, or takes it out of layout.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    int layoutPriority = 1;

    bool IgnoreLayout() const override { return ignoreLayout; }
    float MinWidth() override { return minWidth; }
    float PreferredWidth() override { return preferredWidth; }
    float FlexibleWidth() override { return flexibleWidth; }
    float MinHeight() override { return minHeight; }
    float PreferredHeight() override { return preferredHeight; }
    float FlexibleHeight() override { return flexibleHeight; }
    int LayoutPriority() override { return layoutPriority; }
    // After changing a field.
    void SetDirty();

    void Describe(Fields& fields) override;

protected:
    void Enabled() override { SetDirty(); }
    void Disabled() override { SetDirty(); }
};

// Nine places in a rect, in reading order.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
extern const EnumName TextAnchorNames[9];

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
    void Describe(Fields& fields);
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void CalculateLayoutInputHorizontal() override;
    float MinWidth() override { return totalMin[0]; }
    float PreferredWidth() override { return totalPreferred[0]; }
    float FlexibleWidth() override { return totalFlexible[0]; }
    float MinHeight() override { return totalMin[1]; }
    float PreferredHeight() override { return totalPreferred[1]; }
    float FlexibleHeight() override { return totalFlexible[1]; }

    // After changing a field.
    void SetDirty();
    // Marks the layout when the set of laid-out children changed (the canvas system asks after
    // hierarchy changes).
    void CheckChildren();

    void Describe(Fields& fields) override;

protected:
    void Enabled() override;
    void Disabled() override;

    RectTransform& Rect() const { return *Object().GetRectTransform(); }
    // Active children with rect transforms that do not ignore layout, in sibling order.
    void CollectChildren();
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Anchors the child at the group's top left on that axis and places it `position` in.
    void SetChildAlongAxis(RectTransform& child, int axis, float position, float scale = 1) const;
    void SetChildAlongAxis(RectTransform& child, int axis, float position, float size, float scale) const;

    std::vector<RectTransform*> rectChildren;
    float totalMin[2] = {0, 0};
    float totalPreferred[2] = {0, 0};
    float totalFlexible[2] = {0, 0};

private:
    void OnRectChanged() { SetDirty(); }
    std::uint64_t childSignature = 0;
};

// Puts children in a row (horizontal) or a column (vertical, top down).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childScaleWidth = false;
    bool childScaleHeight = false;
    bool reverseArrangement = false;

    void Describe(Fields& fields) override;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

// Children in cells of one size, filling rows (or columns) from a corner.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void Describe(Fields& fields) override;

private:
    void SetCellsAlongAxis(int axis);
};

// Sizes its own object to what its layout elements want.
class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void SetDirty();
    void Describe(Fields& fields) override;

protected:
    void Enabled() override { SetDirty(); }
    void Disabled() override { SetDirty(); }

private:
    void Fit(int axis);
};

}  // namespace Zestory
