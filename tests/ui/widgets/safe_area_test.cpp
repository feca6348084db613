/*
 * Checks how the usable part of a screen is worked out and handed to a panel. The first test gives
 * the Android and iOS calculators a fake platform and a small table of device families, then
 * compares rectangles for a 1080 x 2160 screen. The second builds a scene where a panel turns its
 * controller's rectangle into anchors on refresh.
 */
#include <gtest/gtest.h>

#include "support/log_guard.h"
#include "ui/ui_fixture.h"
#include "ui/widgets/safe_area.h"

namespace Zestory {
namespace {

// Differs from the whole screen and from what the families give, so a match shows that the
// platform's callback was the source.
const ScreenRect Notched{0, 60, 1080, 2040};

SafeAreaPlatform Phone(std::string model) {
    return SafeAreaPlatform{std::move(model), [](int, int) { return Notched; }};
}

// Order matters: "Xiaomi Redmi Note 5" contains both "Redmi" and "Redmi Note", and the earlier
// entry has to win.
Offsets Families() {
    Offsets offsets;
    offsets.devicesOffsets = {DevicesOffset{{0.05f, 0}, {"Mi 8", "Redmi"}},
                              DevicesOffset{{0.1f, 0.1f}, {"Redmi Note"}}};
    return offsets;
}

TEST(SafeAreas, OldAndroidsTakeTheInsetsOfTheirFamilyNewerOnesTheirOwnArea) {
    struct Case {
        int sdk;
        const char* model;
        ScreenRect expected;
    };
    const Case cases[] = {
        {28, "Xiaomi Mi 8", Notched},                     // from 9 on, the platform's own
        {27, "Xiaomi Mi 8", {0, 0, 1080, 2052}},          // listed: top 5 % of 2160
        {27, "Pixel 2", Notched},                         // not listed
        {27, "Xiaomi Redmi Note 5", {0, 0, 1080, 2052}},  // the first family that lists it wins
        {27, "xiaomi mi 8", Notched},                     // case-sensitive
    };
    for (const Case& c : cases) {
        const AndroidSafeArea android(Families(), c.sdk, Phone(c.model));
        EXPECT_EQ(android.GetSafeArea(1080, 2160), c.expected) << c.sdk << " " << c.model;
    }
    Testing::ExpectLogError unknown("cannot get android sdk version");
    // With no version to go by, the family table applies as on an old system: 2160 * 0.95 = 2052.
    const AndroidSafeArea unread(Families(), std::nullopt, Phone("Mi 8"));
    EXPECT_EQ(unread.GetSafeArea(1080, 2160), (ScreenRect{0, 0, 1080, 2052}));
    const IOSSafeArea ios(Families(), Phone("Redmi"));
    EXPECT_EQ(ios.GetSafeArea(1080, 2160), (ScreenRect{0, 0, 1080, 2160 - 0.05f}));
    // A phone whose platform tells no area has the whole screen.
    const SafeAreaPlatform silent{"Pixel 2", {}};
    EXPECT_EQ(AndroidSafeArea(Families(), 28, silent).GetSafeArea(1080, 2160), (ScreenRect{0, 0, 1080, 2160}));
    EXPECT_EQ(IOSSafeArea(Families(), silent).GetSafeArea(1080, 2160), (ScreenRect{0, 0, 1080, 2160}));
}

struct SafePanels : Testing::UiFixture {};

TEST_F(SafePanels, StretchesItsPanelToTheSafeRectangleOnlyWhenSomethingChanged) {
    files.Write("Safe.yaml", "RectTransform: {}\nSafeAreaController: {}\nPanel: {RectTransform: {}, SafeArea: {}}\n");
    SceneObject& safe = *scene.Instantiate("Safe");
    auto& controller = *safe.GetComponent<SafeAreaController>();
    EXPECT_EQ(controller.ScreenWidth, 540);
    EXPECT_EQ(controller.GetSafeArea(), (ScreenRect{0, 0, 540, 960}));
    // 48 is in screen units and 0.1 is a share of the height: 960 - 96 - 48 = 816, an upper anchor
    // of 0.85.
    controller.SetStrategy(std::make_unique<EditorSafeArea>(OffsetValue{48, 0}, OffsetValue{0.1f, 0}));
    auto& panel = *safe.Find("Panel")->GetComponent<SafeArea>();
    panel.Refresh();
    RectTransform& rect = *panel.Object().GetRectTransform();
    EXPECT_EQ(rect.AnchorMin(), Vec2(0, 0));
    EXPECT_NEAR(rect.AnchorMax().y, (960 - 96 - 48) / 960.0f, 1e-5f);
    // Anchors set by hand serve as a marker: a refresh that wrote again with nothing changed would
    // overwrite them.
    rect.SetAnchors({0.2f, 0.2f}, {0.3f, 0.3f});
    panel.Refresh();
    EXPECT_EQ(rect.AnchorMin(), Vec2(0.2f, 0.2f));
    // A screen with no width or no height (a window shrunk away) leaves the panel as it stands.
    for (const auto& [w, h] : {std::pair{0, 960}, std::pair{540, 0}}) {
        // The size is new, so "nothing changed" can't be why the anchors stay; dividing by a zero
        // side would give no usable anchor.
        controller.ScreenWidth = w;
        controller.ScreenHeight = h;
        panel.Refresh();
        EXPECT_EQ(rect.AnchorMin(), Vec2(0.2f, 0.2f)) << w << "x" << h;
        EXPECT_EQ(rect.AnchorMax(), Vec2(0.3f, 0.3f)) << w << "x" << h;
    }
}

}  // namespace
}  // namespace Zestory
