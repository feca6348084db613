/*
 * Moves a scroll list to a given row over several frames. A row first measures its own normalised
 * position in a late step, and the list copies that value when a glide starts, so a row has to be
 * measured before it is passed in. The list's late step then advances the glide until it reaches
 * the copied target.
 */
#include "ui/widgets/scroll_views.h"

#include <cmath>
#include <vector>

#include "base/loop.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace Zestory {

ZESTORY_COMPONENT(RubberScrollRect);
ZESTORY_COMPONENT(ExpandedScrollRect);

namespace {

// Nearer than this, a row is reached without the jump to the far end.
constexpr float NearEnough = 0.05f;

}  // namespace

void ExpandedScrollRect::Describe(Fields& fields) {
    ScrollRect::Describe(fields);
    fields.Value("autoScrollPositionSpeed", autoScrollPositionSpeed);
}

void ExpandedScrollRect::AutoScrollByPosition(const ScrolledItem& item) {
    isAutoScrolled = true;
    scrollPosition = item.VerticalNormalizedPosition;
    const float current = VerticalNormalizedPosition();
    // `sign` keeps its earlier value here. If it points away from the row, the next late step
    // counts as past the target and snaps to it.
    if (std::abs(current - scrollPosition) <= NearEnough) return;
    // The glide always comes from the far end toward the row.
    if (current > scrollPosition) {
        SetVerticalNormalizedPosition(1);
        sign = -1;
    } else {
        SetVerticalNormalizedPosition(0);
        sign = 1;
    }
}

void ExpandedScrollRect::LateUpdate() {
    if (isAutoScrolled) {
        float p = VerticalNormalizedPosition() + GetLoop().Time().deltaTime * autoScrollPositionSpeed * float(sign);
        // Stopping at the target hides any overshoot of a long frame.
        if ((sign < 0 && p < scrollPosition) || (sign >= 0 && p > scrollPosition)) {
            p = scrollPosition;
            isAutoScrolled = false;
        }
        SetVerticalNormalizedPosition(p);
    }
    ScrollRect::LateUpdate();
}

void ScrolledItem::InitializeScroll(ExpandedScrollRect& list) {
    expandedScrollRect = Ref<ExpandedScrollRect>(list);
    lazeInitialize = true;
}

void ScrolledItem::LateUpdate() {
    if (lazeInitialize) RecalculateVerticalNormalizedPosition();
}

void ScrolledItem::RecalculateVerticalNormalizedPosition() {
    // Cleared before the checks, so a failed measurement is not repeated each frame and the old
    // value stays.
    lazeInitialize = false;
    ExpandedScrollRect* list = expandedScrollRect.Get();
    RectTransform* content = list ? list->content.Get() : nullptr;
    if (!content) return;
    const std::vector<ScrolledItem*> rows = content->Object().GetComponentsInChildren<ScrolledItem>();
    if (rows.empty()) return;
    const float firstY = rows.front()->GetTransform().Position().y;
    const float span = std::abs(rows.back()->GetTransform().Position().y - firstY);
    // A list of one row, or of rows side by side, shows them at its top.
    VerticalNormalizedPosition = span > 0 ? 1 - std::abs(GetTransform().Position().y - firstY) / span : 1.0f;
}

}  // namespace Zestory
