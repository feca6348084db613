#include "ui/widgets/text_with_ellipsis.h"

#include <gtest/gtest.h>

#include "engine/text/text.h"
#include "engine/ui/canvas_fixture.h"

namespace Zestory {
namespace {

struct Ellipsis : Testing::CanvasFixture {
    Text& label = Rect("Status", {0, 0}, {800, 100}).AddComponent<Text>();
    TextWithEllipsisAnimator dots{label};

    int Drawn() { return int(label.Mesh().vertices.size() / 4); }
    // Dots shown after each half-second step.
    std::vector<int> Steps(int count, int textLength) {
        std::vector<int> shown;
        for (int i = 0; i < count; ++i) {
            Frames(1, Millis(510));
            dots.Update();
            shown.push_back(Drawn() - textLength);
        }
        return shown;
    }
};

TEST_F(Ellipsis, DotsGrowOneAStepAndAfterThePassOneDotHoldsTwice) {
    dots.SetStatusText("Looking", true, true);
    EXPECT_EQ(label.GetText(), "Looking...");
    EXPECT_EQ(Drawn(), 7);
    EXPECT_EQ(Steps(9, 7), (std::vector<int>{0, 1, 2, 3, 1, 1, 2, 3, 1}));
    // A new text set just as a pass ends starts bare, with no dot held over, and counts afresh.
    EXPECT_EQ(Steps(3, 7), (std::vector<int>{1, 2, 3}));
    dots.SetStatusText("Found", true, true);
    EXPECT_EQ(Drawn(), 5);
    EXPECT_EQ(Steps(3, 5), (std::vector<int>{0, 1, 2}));
}

TEST_F(Ellipsis, WithoutAnimationTheTextStaysBareAndWithoutResetTheDotsCarryOn) {
    dots.SetStatusText("Wait", false, true);
    EXPECT_EQ(Steps(3, 4), (std::vector<int>{0, 0, 0}));
    dots.SetStatusText("Wait", true, true);
    Steps(3, 4);
    // Three dots are due next; the new text keeps the count.
    dots.SetStatusText("Loading", true, false);
    EXPECT_EQ(Steps(1, 7), (std::vector<int>{3}));
}

}  // namespace
}  // namespace Zestory
