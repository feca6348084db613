#pragma once
// A long vertical list inside a scroll view that keeps objects only for the rows in view (plus
// one screen's worth of margin), each row as tall as the list is told. Rows scrolled out are
// deactivated and handed to the next rows scrolled in, so scrolling makes no objects.
//
//     RecyclingList: {scrollRect: ., item: UI/Lists/FriendRow, spacing: 8}
//
// Code supplies the rows:
//     list.itemHeight = [&](int i) { return friends[i].expanded ? 320.0f : 160.0f; };
//     list.bindItem = [&](SceneObject& row, int i) { row.GetComponent<FriendRow>()->Show(friends[i]); };
//     list.SetCount(int(friends.size()));

#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/template.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"

namespace Zestory {

class RecyclingList : public Component {
public:
    std::function<float(int index)> itemHeight;
    std::function<void(SceneObject& row, int index)> bindItem;
    float spacing = 0;
    RectOffset padding;
    float defaultItemHeight = 100;

    void SetScrollRect(ScrollRect* scroll) { scrollRect = Ref<ScrollRect>(scroll); }
    void SetItem(std::shared_ptr<Template> rowTemplate) { item = std::move(rowTemplate); }

    int Count() const { return count; }
    // Sets the number of rows; every shown row is bound again.
    void SetCount(int count);
    // Heights or contents changed: rows are measured and bound again.
    void Refresh();
    // Scrolls so that row `index` is at the top of the view.
    void ScrollTo(int index);
    // The row's object while it is shown, else null.
    SceneObject* ShownRow(int index) const;
    int FirstShown() const { return first; }
    int LastShown() const { return last; }
    // Distance of a row's top from the content's top.
    float RowOffset(int index) const;
    float ContentHeight() const;

    void Describe(Fields& fields) override;

protected:
    void Enabled() override;
    void LateUpdate() override;

private:
    struct Row {
        Ref<SceneObject> object;
        int index = -1;
    };
    void Measure();
    void Place(bool rebind);
    SceneObject* TakeRow();

    Ref<ScrollRect> scrollRect;
    std::shared_ptr<Template> item;
    int count = 0;
    std::vector<float> offsets;  // row tops, and the end after the last
    std::vector<Row> rows;
    int first = 0, last = -1;
    float shownScroll = -1;
    float shownView = -1;
};

}  // namespace Zestory
