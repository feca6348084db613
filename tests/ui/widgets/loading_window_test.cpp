/*
 * Tests the loading window's percentage, bar and operation tracking, the spinner popup, and the
 * stopwatch text. The window tests open it through the interface and read its labels and segments
 * back by name from the tree. An operation controlled by hand stands behind the window, which
 * picks up its progress as frames pass. The spinner tests measure real rotation between frames,
 * and the stopwatch needs no window because its function is static.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/log_guard.h"
#include "ui/kit_fixture.h"
#include "ui/widgets/loading_spinner.h"
#include "ui/widgets/loading_window.h"

namespace Zestory {
namespace {

// The test keeps its own shared pointer to it and changes the fields while the window is following
// it.
struct Operation : IGameAsyncOperation {
    bool done = false;
    float progress = 0;
    bool IsDone() const override { return done; }
    float Progress() const override { return progress; }
};

struct Loading : Testing::KitFixture {
    LoadingWindow* window = nullptr;
    void SetUp() override {
        StartInterface();
        window = ui->ShowWindow<LoadingWindow>();
    }
    std::string Percent() { return root->FindDeep("Percent")->GetComponent<Text>()->GetText(); }
};

TEST_F(Loading, WritesWholePerCentsOnlyWhenTheyChange) {
    // 0.4 per cent is cut down to 0, and 99.9 below to 99: fractions are dropped, not rounded, so
    // 100% appears only at the very end.
    window->SetProgress(0.004f);
    EXPECT_EQ(Percent(), "0%");  // the template's own
    window->SetProgress(0.999f);
    EXPECT_EQ(Percent(), "99%");
    window->SetProgress(1);
    EXPECT_EQ(Percent(), "100%");
    EXPECT_EQ(root->FindDeep("Segments")->GetComponent<DiscreteProgressbar>()->ShownCount(), 10);
    ui->CloseTopWindow();
    // The label can still be found after closing, and closing has put it back to the start.
    EXPECT_EQ(Percent(), "0%");
}

// The bar lights as many of its ten segments as the progress has whole tenths.
TEST_F(Loading, TheBarLightsOneSegmentForEachWholeTenth) {
    SceneObject& segments = *root->FindDeep("Segments");
    const auto lit = [&] {
        int count = 0;
        for (int i = 0; i < 10; ++i) count += segments.Find("S" + std::to_string(i))->ActiveSelf() ? 1 : 0;
        return count;
    };
    // The last step falls from 1.0 to 0.1, so segments already lit have to go out again.
    for (const auto& [progress, shown] :
         {std::pair{0.0f, 0}, std::pair{0.3f, 3}, std::pair{0.999f, 9}, std::pair{1.0f, 10}, std::pair{0.1f, 1}}) {
        window->SetProgress(progress);
        EXPECT_EQ(lit(), shown) << progress;
    }
}

TEST_F(Loading, FollowsAnOperationBetweenItsBoundsAndFinishesOnce) {
    struct Case {
        float from, to, lower, upper;
    };
    // Bounds given in the wrong order are swapped, and those outside 0 to 1 are clamped to it.
    for (const Case c : {Case{0.8f, 0.2f, 0.2f, 0.8f}, Case{-1, 2, 0, 1}, Case{0.2f, 0.8f, 0.2f, 0.8f}}) {
        window->ShowLoading(c.from, c.to, std::make_shared<Operation>());
        EXPECT_FLOAT_EQ(window->LowerBound(), c.lower) << c.from << " " << c.to;
        EXPECT_FLOAT_EQ(window->UpperBound(), c.upper) << c.from << " " << c.to;
    }
    auto operation = std::make_shared<Operation>();
    int finished = 0;
    window->Init(0.2f, 0.8f, operation, [&] { ++finished; });
    operation->progress = 0.5f;
    Frames(1);
    EXPECT_EQ(Percent(), "50%");
    // The progress stays at 0.5, yet a finished operation takes the window to its upper bound of
    // 0.8. Three frames pass to show that the callback is not repeated.
    operation->done = true;
    Frames(3);
    EXPECT_EQ(Percent(), "80%");
    EXPECT_EQ(finished, 1);

    // A stop value may lie above the upper bound, and the finished operation no longer pulls the
    // label back.
    window->StopLoading(0.9f);
    Frames(1);
    EXPECT_EQ(Percent(), "90%");
    window->Fade({}, false);
}

// The spinner turns in the screen's plane at its 90 degrees a second, stands where it is asked to,
// and blocks taps only when asked.
struct Spinner : Testing::KitFixture {
    void SetUp() override { StartInterface(); }
};

TEST_F(Spinner, TurnsInTheScreensPlaneAtItsSpeedWhereItIsAsked) {
    auto* popup = ui->ShowWindow<LoadingSpinnerPopup>();
    ASSERT_NE(popup, nullptr);
    SceneObject& target = scene.CreateObject("Target", root, true);
    target.GetTransform().SetPosition({30, 40, 0});
    popup->Show(false, &target.GetTransform());
    const Transform& spinner = popup->Object().Find("Spinner")->GetTransform();
    EXPECT_FALSE(popup->Object().Find("Blocker")->ActiveSelf());
    EXPECT_NEAR(spinner.Position().x, 30, 1e-3f);
    EXPECT_NEAR(spinner.Position().y, 40, 1e-3f);
    Frames(3, Millis(100));
    for (int i = 0; i < 5; ++i) {
        const Vec3 before = spinner.Up();
        Frames(1, Millis(100));
        const Vec3 after = spinner.Up();
        EXPECT_NEAR(after.z, 0, 1e-4f) << "the spinner tilts out of the screen";
        // The angle from atan2 jumps by 360 at the half turn, so the remainder brings the
        // difference back: 175 to -176 gives -351, which becomes 9. Nine degrees is 90 a second
        // over 100 ms.
        const float turned = glm::degrees(std::atan2(after.y, after.x) - std::atan2(before.y, before.x));
        EXPECT_NEAR(std::remainder(turned, 360.0f), 9, 1e-2f);
    }
    // Shown again while it spins, it keeps its one spin.
    popup->Show(true, nullptr);
    EXPECT_TRUE(popup->Object().Find("Blocker")->ActiveSelf());
    // Without a target it goes back to the middle of its anchors.
    EXPECT_EQ(spinner.AsRect()->AnchoredPosition(), Vec2(0, 0));
    const Vec3 before = spinner.Up();
    Frames(1, Millis(100));
    const float turned = glm::degrees(std::atan2(spinner.Up().y, spinner.Up().x) - std::atan2(before.y, before.x));
    // A second spin running beside the first would give 18 here.
    EXPECT_NEAR(std::remainder(turned, 360.0f), 9, 1e-2f);
}

TEST(Stopwatch, ReadsWholeSecondsAndHundredths) {
    // The part before the colon is seconds, not minutes, so 125.5 stays 125 and does not wrap at
    // 60. Both parts have at least two digits.
    EXPECT_EQ(LoadingWindow::StopwatchText(7.25), "07:25");
    EXPECT_EQ(LoadingWindow::StopwatchText(125.5), "125:50");
    EXPECT_EQ(LoadingWindow::StopwatchText(0), "00:00");
}

}  // namespace
}  // namespace Zestory
