/*
 * Checks small pieces the interface is built from: layout refreshes, a blocker's flag, pointer
 * event lookup, the world canvas marker and the table of easing names. The tests that need a scene
 * share UiFixture, which supplies the files, scene, input and frame stepping. Each builds its
 * objects, changes one thing and reads the result, sometimes after running frames to show that
 * time alone changes nothing. The easing test needs no fixture, because it reads only a table.
 */
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "engine/ui/layout.h"
#include "ui/core/function_type_names.h"
#include "ui/core/ui_infrastructure.h"
#include "ui/ui_fixture.h"

namespace Zestory {
namespace {

// The smallest concrete blocker: Show ignores its callback and its time and sets just the base's
// flag, so the test sees that flag without any animation.
struct DoorBlocker : BaseBlocker {
    void Show(Callback<>, float) override { SetIsActive(true); }
    void Close() override { SetIsActive(false); }
};
ZESTORY_COMPONENT(DoorBlocker);

using Infrastructure = Testing::UiFixture;

TEST_F(Infrastructure, ALayoutIsComputedOnlyWhenRefreshed) {
    files.Write("Row.yaml",
                "RectTransform: {sizeDelta: [600, 100]}\nCanvas: {}\n"
                "Items:\n  RectTransform: {sizeDelta: [600, 100]}\n"
                "  HorizontalLayoutGroup: {spacing: 10, childControlWidth: false, childForceExpandWidth: false}\n"
                "  LayoutAdjuster: {}\n"
                "  A: {RectTransform: {sizeDelta: [100, 50]}, LayoutElement: {preferredWidth: 100}}\n"
                "  B: {RectTransform: {sizeDelta: [100, 50]}, LayoutElement: {preferredWidth: 100}}\n");
    SceneObject& row = *scene.Instantiate("Row");
    SceneObject& items = *row.Find("Items");
    auto& adjuster = *items.GetComponent<LayoutAdjuster>();
    auto& group = *items.GetComponent<HorizontalLayoutGroup>();
    adjuster.Refresh();
    EXPECT_FALSE(group.IsEnabled());
    RectTransform& b = *items.Find("B")->GetRectTransform();
    const float placed = b.LocalPosition().x;
    items.Find("A")->GetComponent<LayoutElement>()->preferredWidth = 300;
    // A grows from 100 to 300 in both preferred width and size. B follows it in the row, so the
    // next refresh has to move B by 200. Until then, two whole frames leave B in place.
    items.Find("A")->GetRectTransform()->SetSizeDelta({300, 50});
    Frames(2);
    EXPECT_EQ(b.LocalPosition().x, placed);
    adjuster.Refresh();
    EXPECT_NEAR(b.LocalPosition().x, placed + 200, 0.5f);
}

TEST_F(Infrastructure, ABlockerRemembersItsOwnFlag) {
    auto& blocker = scene.CreateObject("Blocker", nullptr, true).AddComponent<DoorBlocker>();
    blocker.Show(Callback<>(), 0);
    EXPECT_TRUE(blocker.IsActive());
    // The flag is cleared first and the object activated afterwards. IsActive must still answer
    // false, so it cannot be derived from the object's active state.
    blocker.SetIsActive(false);
    blocker.Object().SetActive(true);
    EXPECT_FALSE(blocker.IsActive());
}

// The interface asks the scene's pointer input for a finger's last event: none before that finger
// touched, the finger's own once it did, and none in a scene without pointer input.
TEST_F(Infrastructure, AFingersLastEventIsItsOwnAndNoneBeforeItTouched) {
    EXPECT_EQ(CustomInputModule::GetPointerEventData(scene, 1), nullptr);
    input.PointerDown(1, {120, 340});
    Frames(1);
    const PointerEventData* event = CustomInputModule::GetPointerEventData(scene, 1);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->pointerId, 1);
    EXPECT_EQ(event->position, Vec2(120, 340));
    EXPECT_EQ(CustomInputModule::GetPointerEventData(scene, 2), nullptr);
    // Shares the loop and resources of the fixture's scene, yet must not see the finger that
    // touched there: events belong to a scene, not to the loop.
    const Scene bare{loop, resources};
    EXPECT_EQ(CustomInputModule::GetPointerEventData(bare, 1), nullptr);
}

// A canvas in the world is found on its own object, and none where the object has none.
TEST_F(Infrastructure, AWorldCanvasMarkerFindsTheCanvasBesideIt) {
    SceneObject& board = scene.CreateObject("Board", nullptr, true);
    Canvas& canvas = board.AddComponent<Canvas>();
    EXPECT_EQ(board.AddComponent<WorldUICanvas>().GetCanvas(), &canvas);
    SceneObject& bare = scene.CreateObject("Bare", nullptr, true);
    EXPECT_EQ(bare.AddComponent<WorldUICanvas>().GetCanvas(), nullptr);
}

// Content names its easing curves; each name reads as its own curve, and every curve has one.
TEST(EasingNames, EveryCurveHasOneNameThatReadsAsThatCurve) {
    std::set<std::string_view> names;
    for (int i = 0; i < int(std::size(FunctionTypeNames)); ++i) {
        const EnumName& entry = FunctionTypeNames[i];
        // Each value must equal its index, because the table is read by casting a FunctionType to
        // int, as the last two checks do.
        EXPECT_EQ(entry.value, i) << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    }
    EXPECT_EQ(FunctionTypeNames[int(FunctionType::easeInOutQuad)].name, "easeInOutQuad");
    EXPECT_EQ(FunctionTypeNames[int(FunctionType::easeInOutElastic)].name, "easeInOutElastic");
}

}  // namespace
}  // namespace Zestory
