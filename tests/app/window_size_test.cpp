// The window's size as the command line gives it.
#include <gtest/gtest.h>

#include "app/windowed_scene.h"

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

}  // namespace
}  // namespace Zestory
