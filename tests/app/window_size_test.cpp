// The window's size as the command line gives it.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>

#include "app/windowed_scene.h"
#include "support/source_tree.h"

namespace Zestory {
namespace {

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
    WindowedSceneOptions options;
    options.content = Testing::SourceContent();
    options.builtContent = ZESTORY_BUILT_CONTENT_DIR;
    options.window.offscreen = true;
    options.window.visible = false;
    options.window.width = options.window.height = 64;
    std::unique_ptr<WindowedScene> windowed;
    try {
        windowed = std::make_unique<WindowedScene>(options);
    } catch (const std::runtime_error& noWindow) {
        GTEST_SKIP() << noWindow.what();
    }
    EXPECT_EQ(Scene::Active(), &windowed->scene);
    const std::array<std::string, 1> sound{".wav"};
    EXPECT_TRUE(windowed->resources.FindFile("Audio/tap", sound).has_value());
}

}  // namespace
}  // namespace Zestory
