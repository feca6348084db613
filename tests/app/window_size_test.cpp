// The window's size as the command line gives it.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>

#include "app/windowed_scene.h"
#include "engine/scene/fields.h"
#include "engine/window/window.h"
#include "support/source_tree.h"

namespace Zestory {
namespace {

// Counts the frames it sees drawn and the scene's quit, and ends the run after `frames`.
class RunWatcher : public Component {
public:
    WindowedScene* windowed = nullptr;
    int frames = 3;
    bool byCloseButton = false;  // end the run as the window's close button does
    int updates = 0;
    int drawn = 0;
    int quits = 0;

    void Describe(Fields&) override {}

protected:
    void Update() override {
        if (++updates != frames) return;
        if (byCloseButton)
            windowed->window->QuitRequested.Raise();
        else
            windowed->quit = true;
    }
    void Quit() override { ++quits; }
};
ZESTORY_COMPONENT(RunWatcher);

std::unique_ptr<WindowedScene> OpenOffscreen() {
    WindowedSceneOptions options;
    options.content = Testing::SourceContent();
    options.builtContent = ZESTORY_BUILT_CONTENT_DIR;
    options.window.offscreen = true;
    options.window.visible = false;
    options.window.width = options.window.height = 64;
    try {
        return std::make_unique<WindowedScene>(options);
    } catch (const std::runtime_error& error) {
        // Only a machine that cannot open a window at all goes without one: where a bare window
        // opens, the scene's failure to open its own is a fault. (The probe comes only after a
        // failure, since closing a window unloads the driver, whose blocks the leak checker can
        // then no longer name.)
        if (Window::Open(options.window)) ADD_FAILURE() << "a window opens, but not the scene's: " << error.what();
        return nullptr;
    }
}

TEST(WindowSize, IsWidthByHeightInWholePositivePixels) {
    struct Case {
        const char* text;
        int width, height;  // 0 x 0: refused
    };
    const Case cases[] = {{"540x960", 540, 960}, {"1x1", 1, 1},     {"0x960", 0, 0},     {"540x0", 0, 0},
                          {"-5x960", 0, 0},      {"540*960", 0, 0}, {"540x960px", 0, 0}, {"540", 0, 0}};
    for (const Case& c : cases) {
        const auto parsed = ParseWindowSize(c.text);
        EXPECT_EQ(parsed ? std::pair(parsed->width, parsed->height) : std::pair(0, 0), std::pair(c.width, c.height))
            << c.text;
    }
}

// The scene of a window finds what the build made beside the checked-in content, and is the
// active scene from the start, even where another scene came first.
TEST(WindowedScene, SearchesTheBuiltContentAndIsTheActiveScene) {
    SteppedClock clock;
    Loop loop(clock, 1);
    Resources resources(Testing::SourceContent(), loop);
    Scene earlier(loop, resources);
    ASSERT_EQ(Scene::Active(), &earlier);
    const std::unique_ptr<WindowedScene> windowed = OpenOffscreen();
    if (!windowed) GTEST_SKIP() << "no display to open a window on";
    EXPECT_EQ(Scene::Active(), &windowed->scene);
    const std::array<std::string, 1> sound{".wav"};
    EXPECT_TRUE(windowed->resources.FindFile("Audio/tap", sound).has_value());
}

// A run draws frames until something sets `quit`, then tells the scene's components that the
// game quits, once.
TEST(WindowedScene, RunsDrawnFramesUntilQuitThenQuitsTheSceneOnce) {
    const std::unique_ptr<WindowedScene> windowed = OpenOffscreen();
    if (!windowed) GTEST_SKIP() << "no display to open a window on";
    RunWatcher& watcher = windowed->scene.CreateObject("watcher").AddComponent<RunWatcher>();
    watcher.windowed = windowed.get();
    const Trackable listener;
    windowed->scene.DrawPhase.Add(listener, [&] { ++watcher.drawn; });
    windowed->Run();
    EXPECT_EQ(watcher.updates, 3);
    EXPECT_EQ(watcher.drawn, 3) << "every frame of a window is drawn";
    EXPECT_EQ(watcher.quits, 1);
}

// The window's close button ends the run as `quit` does.
TEST(WindowedScene, TheWindowsCloseButtonEndsTheRun) {
    const std::unique_ptr<WindowedScene> windowed = OpenOffscreen();
    if (!windowed) GTEST_SKIP() << "no display to open a window on";
    RunWatcher& watcher = windowed->scene.CreateObject("watcher").AddComponent<RunWatcher>();
    watcher.windowed = windowed.get();
    watcher.frames = 2;
    watcher.byCloseButton = true;
    windowed->Run();
    EXPECT_EQ(watcher.updates, 2);
    EXPECT_EQ(watcher.quits, 1);
}

}  // namespace
}  // namespace Zestory
