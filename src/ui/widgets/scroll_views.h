#pragma once
// The scroll views of the long lists, both over the engine's one scroll core (`ScrollRect`):
//
// `RubberScrollRect` is the scroll view of the long scrolling screens, with its two tuning
// factors: `rubberModifier` (0 a hard stop at an edge, 1 the usual band) and
// `scrollbarSizeModifier`.
//
// `ExpandedScrollRect` can also glide to a list row: `AutoScrollByPosition` jumps to the far end
// and travels toward the row's vertical position at `autoScrollPositionSpeed` normalised units a
// second (on the game's scaled time), arriving exactly. A row that is already within 0.05 is
// reached without the jump.
//
// `ScrolledItem` is the base of rows that know where such a list shows them: 1 for the first
// active row under the list's content, 0 for the last, measured after the list's layout settled.

#include "engine/ui/scroll_rect.h"

namespace Zestory {

class RubberScrollRect : public ScrollRect {};

class ScrolledItem;

class ExpandedScrollRect : public ScrollRect {
public:
    float GetVerticalNormalizedPosition() { return VerticalNormalizedPosition(); }
    void AutoScrollByPosition(const ScrolledItem& item);
    bool IsAutoScrolled() const { return isAutoScrolled; }

    void Describe(Fields& fields) override;

protected:
    void LateUpdate() override;

private:
    bool isAutoScrolled = false;
    float scrollPosition = 0;
    float autoScrollPositionSpeed = 2.5f;
    int sign = 1;  // +1 upward, -1 downward
};

class ScrolledItem : public Component {
public:
    // The position is measured in the next late step, once the list's layout has settled.
    void InitializeScroll(ExpandedScrollRect& list);
    void RecalculateVerticalNormalizedPosition();
    float VerticalNormalizedPosition = 0;

protected:
    void LateUpdate() override;

    Ref<ExpandedScrollRect> expandedScrollRect;

private:
    bool lazeInitialize = false;
};

}  // namespace Zestory
