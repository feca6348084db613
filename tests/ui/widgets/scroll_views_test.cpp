#include "ui/widgets/scroll_views.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas_fixture.h"

namespace Zestory {
namespace {

// A 400 x 400 list of eleven rows 100 high, from the top down: 700 units to scroll.
struct AutoScrolling : Testing::CanvasFixture {
    SceneObject& view = Rect("List", {0, 0}, {400, 400});
    ExpandedScrollRect& list = view.AddComponent<ExpandedScrollRect>();
    SceneObject& content = Rect("Content", {0, 0}, {400, 1100}, &view);
    std::vector<ScrolledItem*> rows;

    AutoScrolling() {
        RectTransform& rect = *content.GetRectTransform();
        rect.SetAnchors({0.5f, 1}, {0.5f, 1});
        rect.SetPivot({0.5f, 1});
        rect.SetAnchoredPosition({0, 0});
        list.content = Ref<RectTransform>(rect);
        list.horizontal = false;
        for (int i = 0; i < 11; ++i) {
            SceneObject& row = Rect("Row" + std::to_string(i), {0, 500 - 50 - 100.0f * float(i)}, {400, 100}, &content);
            rows.push_back(&row.AddComponent<ScrolledItem>());
            rows.back()->InitializeScroll(list);
        }
        Frames(1);
    }
};

TEST_F(AutoScrolling, RowsReadOneAtTheTopAndZeroAtTheBottom) {
    EXPECT_FLOAT_EQ(rows[0]->VerticalNormalizedPosition, 1);
    EXPECT_FLOAT_EQ(rows[5]->VerticalNormalizedPosition, 0.5f);
    EXPECT_FLOAT_EQ(rows[10]->VerticalNormalizedPosition, 0);
    // Alone in its list, a row reads as the top.
    for (int i = 1; i < 11; ++i) rows[std::size_t(i)]->Object().SetActive(false);
    rows[0]->RecalculateVerticalNormalizedPosition();
    EXPECT_FLOAT_EQ(rows[0]->VerticalNormalizedPosition, 1);
}

TEST_F(AutoScrolling, AGlideComesFromTheFarEndAndArrivesExactly) {
    // From the middle to a row 0.3 further down: a jump to the top, then down at 2.5 a second.
    list.SetVerticalNormalizedPosition(0.5f);
    rows[8]->VerticalNormalizedPosition = 0.2f;
    list.AutoScrollByPosition(*rows[8]);
    EXPECT_FLOAT_EQ(list.GetVerticalNormalizedPosition(), 1);
    Frames(1, Millis(100));
    EXPECT_NEAR(list.GetVerticalNormalizedPosition(), 0.75f, 1e-3f);
    Frames(3, Millis(100));
    EXPECT_NEAR(list.GetVerticalNormalizedPosition(), 0.2f, 1e-3f);
    EXPECT_FALSE(list.IsAutoScrolled());
    // Near enough: no jump.
    rows[7]->VerticalNormalizedPosition = 0.24f;
    list.AutoScrollByPosition(*rows[7]);
    EXPECT_NEAR(list.GetVerticalNormalizedPosition(), 0.2f, 1e-3f);
    Frames(1, Millis(100));
    EXPECT_NEAR(list.GetVerticalNormalizedPosition(), 0.24f, 1e-3f);
    // Done, the list stays where it is put.
    list.SetVerticalNormalizedPosition(0.5f);
    Frames(2, Millis(100));
    EXPECT_NEAR(list.GetVerticalNormalizedPosition(), 0.5f, 1e-3f);
    // Up to a row 0.3 higher: a jump to the bottom, then up at the same speed, stopping on the row.
    rows[2]->VerticalNormalizedPosition = 0.8f;
    list.AutoScrollByPosition(*rows[2]);
    EXPECT_FLOAT_EQ(list.GetVerticalNormalizedPosition(), 0);
    Frames(1, Millis(100));
    EXPECT_NEAR(list.GetVerticalNormalizedPosition(), 0.25f, 1e-3f);
    Frames(2, Millis(100));
    EXPECT_NEAR(list.GetVerticalNormalizedPosition(), 0.75f, 1e-3f);
    Frames(1, Millis(100));
    EXPECT_NEAR(list.GetVerticalNormalizedPosition(), 0.8f, 1e-3f);
    EXPECT_FALSE(list.IsAutoScrolled());
}

}  // namespace
}  // namespace Zestory
