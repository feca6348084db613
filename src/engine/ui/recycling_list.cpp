/*
 * Measures a long list as plain numbers while holding objects only for rows near the view.
 * `Measure` turns the row heights into a running table of row tops and sizes the content to match;
 * `Place` searches that table for the rows to show, frees those that left and gives their objects
 * to those that came in. `Measure` has to run before `Place`, which `Refresh` sees to on enabling
 * and on every count change. After that `LateUpdate` places rows again only when the scroll
 * position or the view's height has changed.
 */
#include "engine/ui/recycling_list.h"

#include <algorithm>

#include "engine/scene/scene.h"

namespace Zestory {

ZESTORY_COMPONENT(RecyclingList);

void RecyclingList::SetCount(int value) {
    count = std::max(0, value);
    Refresh();
}

void RecyclingList::Refresh() {
    Measure();
    Place(true);
}

float RecyclingList::RowOffset(int index) const {
    if (offsets.empty()) return padding.top;
    return offsets[std::size_t(std::clamp(index, 0, count))];
}

float RecyclingList::ContentHeight() const { return (offsets.empty() ? padding.top : offsets.back()) + padding.bottom; }

void RecyclingList::Measure() {
    // One entry more than there are rows, so that the last row's height can also be read as a
    // difference. With padding.top 10, spacing 8 and two rows of 100, the table is 10, 118, 218.
    offsets.resize(std::size_t(count) + 1);
    float y = padding.top;
    for (int i = 0; i < count; ++i) {
        offsets[std::size_t(i)] = y;
        const float h = itemHeight ? std::max(0.0f, itemHeight(i)) : defaultItemHeight;
        y += h + (i + 1 < count ? spacing : 0);
    }
    offsets[std::size_t(count)] = y;
    ScrollRect* scroll = scrollRect.Get();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) return;
    // The content hangs from the view's top and is as tall as every row together.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({content->SizeDelta().x, ContentHeight()});
    shownScroll = -1;
}

// The row handed out still has index -1, so `Place` must claim it before asking for another, or
// the same object would come back.
SceneObject* RecyclingList::TakeRow() {
    for (Row& row : rows)
        if (row.index < 0 && row.object) return row.object.Get();
    ScrollRect* scroll = scrollRect.Get();
    if (!scroll || !scroll->content || !item) return nullptr;
    SceneObject* made = GetScene().Instantiate(*item, &scroll->content->Object());
    if (made) rows.push_back(Row{Ref<SceneObject>(*made), -1});
    return made;
}

SceneObject* RecyclingList::ShownRow(int index) const {
    for (const Row& row : rows)
        if (row.index == index) return row.object.Get();
    return nullptr;
}

void RecyclingList::Place(bool rebind) {
    ScrollRect* scroll = scrollRect.Get();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) return;
    const float scrolled = std::max(0.0f, content->AnchoredPosition().y);
    const float view = scroll->ViewRect().GetRect().size.y;
    // Kept unclamped, because `LateUpdate` compares it with the raw position.
    shownScroll = content->AnchoredPosition().y;
    shownView = view;
    // One view's height of margin on each side, so a fling does not show gaps.
    const float top = scrolled - view, bottom = scrolled + view * 2;
    // Finds the last row whose top is at or above `top`: with row tops 10 and 118 and `top` at 50,
    // the search stops at 118 and one step back gives row 0. An empty list ends with first 0 and
    // last -1, so nothing is placed.
    int newFirst = int(std::upper_bound(offsets.begin(), offsets.end() - 1, top) - offsets.begin()) - 1;
    newFirst = std::max(0, newFirst);
    int newLast = newFirst - 1;
    while (newLast + 1 < count && offsets[std::size_t(newLast + 1)] < bottom) ++newLast;
    first = newFirst;
    last = newLast;

    std::erase_if(rows, [](const Row& r) { return !r.object; });
    // Rows are freed before any is taken, so that the loop below can reuse them in the same pass.
    for (Row& row : rows)
        if (row.index >= 0 && (row.index < first || row.index > last)) {
            row.index = -1;
            row.object->SetActive(false);
        }
    for (int i = first; i <= last; ++i) {
        SceneObject* object = ShownRow(i);
        const bool fresh = !object;
        if (fresh) {
            object = TakeRow();
            if (!object) return;
            for (Row& row : rows)
                if (row.object.Is(object)) row.index = i;
        }
        RectTransform* rect = object->GetRectTransform();
        if (rect) {
            const float h = offsets[std::size_t(i) + 1] - offsets[std::size_t(i)] - (i + 1 < count ? spacing : 0);
            rect->SetAnchors({0, 1}, {1, 1});
            rect->SetPivot({0.5f, 1});
            rect->SetSizeDelta({-padding.Horizontal(), h});
            rect->SetAnchoredPosition({(padding.left - padding.right) * 0.5f, -offsets[std::size_t(i)]});
        }
        if (!object->ActiveSelf()) object->SetActive(true);
        // A row that merely stays in view keeps its contents; only a refresh binds it again.
        if ((fresh || rebind) && bindItem) bindItem(*object, i);
    }
}

void RecyclingList::ScrollTo(int index) {
    ScrollRect* scroll = scrollRect.Get();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!content || count == 0) return;
    const float view = scroll->ViewRect().GetRect().size.y;
    // The last rows can't reach the top of the view: with 1000 of content and a view of 400, a row
    // at 800 scrolls to 600.
    const float y = std::clamp(RowOffset(index), 0.0f, std::max(0.0f, ContentHeight() - view));
    scroll->StopMovement();
    content->SetAnchoredPosition({content->AnchoredPosition().x, y});
    Place(false);
}

void RecyclingList::Enabled() { Refresh(); }

void RecyclingList::LateUpdate() {
    ScrollRect* scroll = scrollRect.Get();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) return;
    if (content->AnchoredPosition().y != shownScroll || scroll->ViewRect().GetRect().size.y != shownView) Place(false);
}

void RecyclingList::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("scrollRect", scrollRect);
    fields.Optional("item", item);
    fields.Value("spacing", spacing);
    fields.Value("padding", padding);
    fields.Value("defaultItemHeight", defaultItemHeight);
}

}  // namespace Zestory
