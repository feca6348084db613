// The interface templates of start-up: the listed windows and pooled elements are registered,
// and a listed path that loads nothing is skipped rather than read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/loading/start_steps.h"
#include "base/clock.h"
#include "base/loop.h"
#include "engine/assets/resources.h"
#include "engine/engine_fixture.h"
#include "engine/scene/scene.h"
#include "support/log_guard.h"
#include "support/source_tree.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/loading_window.h"
#include "ui/widgets/system_popups.h"

namespace Zestory {
namespace {

TEST(UIResourcesStep, AListedPathThatLoadsNothingIsSkippedAndTheRestIsRegistered) {
    Testing::TempContent files;
    files.Write("UIResourcesConfig.json",
                R"({"Elements": ["ui/Windows/NoSuchWindow", "ui/Windows/ConfirmWindow", "ui/Pool/PriceItem"]})");
    SteppedClock clock;
    Loop loop(clock, 3);
    Resources resources(files.Content(), loop);
    resources.AddSearchRoot(Testing::SourceContent());
    Scene scene(loop, resources);
    scene.MakeActive();
    SceneObject* root = scene.Instantiate("ui/UIRoot");
    ASSERT_NE(root, nullptr);
    UIManager& ui = *root->GetComponent<UIManager>();
    ui.PreLoad();
    ASSERT_FALSE(ui.ContainsWindow(typeid(ConfirmWindow)));

    Core::Loading::UIResourcesLoadingStep step(ui, resources);
    bool finished = false;
    Trackable owner;
    step.Run(Callback<>(owner, [&] { finished = true; }));
    for (int frame = 0; frame < 120 && !finished; ++frame) {
        clock.Advance(Millis(16));
        scene.RunFrame();
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(ui.ContainsWindow(typeid(ConfirmWindow)));
    EXPECT_TRUE(Testing::LogContains("A listed interface template loads nothing; it is skipped"));
}

// A list that cannot be read leaves the interface incomplete: it is told of, and start-up waits
// there with the loading window up.
TEST(UIResourcesStep, AListThatCannotBeReadIsToldOfAndHoldsStartUp) {
    for (const char* list : {"", "not json", R"({"Windows": []})", R"({"Elements": [7]})"}) {
        SCOPED_TRACE(list);
        Testing::TempContent files;
        if (*list) files.Write("UIResourcesConfig.json", list);
        SteppedClock clock;
        Loop loop(clock, 3);
        Resources resources(files.Content(), loop);
        Scene scene(loop, resources);
        scene.MakeActive();
        UIManager& ui = scene.CreateObject("UI").AddComponent<UIManager>();
        Core::Loading::UIResourcesLoadingStep step(ui, resources);
        Testing::ExpectLogError unread("Can't read UIResourcesConfig");
        bool finished = false;
        Trackable owner;
        step.Run(Callback<>(owner, [&] { finished = true; }));
        EXPECT_EQ(unread.Count(), 1);
        for (int frame = 0; frame < 30; ++frame) {
            clock.Advance(Millis(16));
            scene.RunFrame();
        }
        EXPECT_FALSE(finished);
    }
}

// A device's clock as the pool sees it: each read is `perRead` later, as on a device slow enough
// that copying the pool takes many frames.
class SlowDeviceClock final : public Clock {
public:
    explicit SlowDeviceClock(std::int64_t perRead) : perRead(perRead) {}
    void Advance(Millis step) { frames.Advance(step); }
    std::int64_t MonotonicNanos() const override { return frames.MonotonicNanos() + (reads += perRead); }
    std::int64_t WallMillis() const override { return frames.WallMillis(); }
    int LocalOffsetMinutes() const override { return 0; }

private:
    SteppedClock frames;
    std::int64_t perRead;
    mutable std::int64_t reads = 0;
};

// The loading window follows the pool's copies from 20 % to 80 % and stops at 80 % when they are
// made, on a device that makes them at once as on one that takes frames; a bar that a later step
// moved on meanwhile is never pulled back.
TEST(UIResourcesStep, TheBarFollowsThePoolToEightyPerCentAndNeverGoesBack) {
    struct Case {
        bool slowDevice;
        bool laterStep;  // moves the bar to 90 % while the pool fills
        float last;
    };
    for (const Case c :
         {Case{false, false, 0.8f}, Case{true, false, 0.8f}, Case{false, true, 0.9f}, Case{true, true, 0.9f}}) {
        SCOPED_TRACE(::testing::Message() << (c.slowDevice ? "slow" : "quick") << (c.laterStep ? ", later step" : ""));
        Testing::TempContent files;
        files.Write("UIResourcesConfig.json", R"({"Elements": ["ui/Pool/Many"]})");
        files.Write("ui/Pool/Many.yaml", "EmptyPoolableElement: {preLoadSize: 40}\n");
        SlowDeviceClock clock(c.slowDevice ? 10'000'000 : 0);
        Loop loop(clock, 3);
        Resources resources(files.Content(), loop);
        resources.AddSearchRoot(Testing::SourceContent());
        Scene scene(loop, resources);
        scene.MakeActive();
        UIManager& ui = *scene.Instantiate("ui/UIRoot")->GetComponent<UIManager>();
        ui.PreLoad();
        LoadingWindow* window = ui.ShowWindow<LoadingWindow>();
        ASSERT_NE(window, nullptr);

        Core::Loading::UIResourcesLoadingStep step(ui, resources);
        int finishes = 0;
        Trackable owner;
        step.Run(Callback<>(owner, [&] { ++finishes; }));
        EXPECT_FLOAT_EQ(window->ProgressValue(), 0.15f);
        std::vector<float> between;  // the values shown while the pool fills
        bool moved = false;
        for (int frame = 0; frame < 200 && finishes == 0; ++frame) {
            if (c.laterStep && !moved && between.size() == (c.slowDevice ? 3u : 0u)) {
                window->StopLoading(0.9f);
                moved = true;
            }
            clock.Advance(Millis(16));
            scene.RunFrame();
            const float shown = window->ProgressValue();
            if (finishes == 0 && shown >= 0.2f && shown < 0.8f) between.push_back(shown);
        }
        for (int frame = 0; frame < 3; ++frame) {
            clock.Advance(Millis(16));
            scene.RunFrame();
        }
        EXPECT_EQ(finishes, 1);
        EXPECT_FLOAT_EQ(window->ProgressValue(), c.last);
        if (c.slowDevice) {
            ASSERT_GE(between.size(), 2u);
            EXPECT_TRUE(std::is_sorted(between.begin(), between.end()));
            EXPECT_LT(between.front(), between.back());
        } else {
            EXPECT_TRUE(between.empty()) << ::testing::PrintToString(between);
        }
    }
}

}  // namespace
}  // namespace Zestory
