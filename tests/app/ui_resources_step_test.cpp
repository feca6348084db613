// The interface templates of start-up: the listed windows and pooled elements are registered,
// and a listed path that loads nothing is skipped rather than read.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/loading/start_steps.h"
#include "base/clock.h"
#include "base/loop.h"
#include "engine/assets/resources.h"
#include "engine/engine_fixture.h"
#include "engine/scene/scene.h"
#include "support/log_guard.h"
#include "support/source_tree.h"
#include "ui/core/ui_manager.h"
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

}  // namespace
}  // namespace Zestory
