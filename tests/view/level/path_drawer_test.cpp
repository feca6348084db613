#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "view/level/grid_view.h"
#include "view/view_fixture.h"

namespace Zestory {
namespace {

struct PathDots : Testing::ViewFixture {
    PathDots() {
        files.Write("Dot.yaml", "position: [5, 0, 5]\nscale: [3, 3, 3]\nDot: {}\n");  // a template that stands apart
        files.Write("Path.yaml", "PathDrawer: {pathPoint: Dot}\n");
        drawer = scene.Instantiate("Path")->GetComponent<PathDrawer>();
    }
    std::vector<float> DotsX() const {
        std::vector<float> xs;
        for (const auto& dot : drawer->ActivePoints()) xs.push_back(dot->GetTransform().Position().x);
        return xs;
    }
    PathDrawer* drawer = nullptr;
};

TEST_F(PathDots, OneDotAStepAndTheLastAFullStepBeyondTheEnd) {
    drawer->BuildPath({{0, 0, 0}, {1, 0, 0}});
    const auto xs = DotsX();
    ASSERT_EQ(xs.size(), 4u);
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], 0.3f * float(i + 1), 1e-4f) << i;
    EXPECT_NEAR(drawer->ActivePoints()[0]->GetTransform().Position().y, 0.1f, 1e-5f) << "a little above the floor";
    for (const auto& dot : drawer->ActivePoints())
        EXPECT_EQ(dot->GetTransform().LocalScale(), Vec3(1)) << "its own size";

    // Around a corner the step goes on past it: 0.3 along x, then 0.1 more and 0.2 along z.
    drawer->BuildPath({{0, 0, 0}, {0.4f, 0, 0}, {0.4f, 0, 2}});
    const Vec3 second = drawer->ActivePoints()[1]->GetTransform().Position();
    EXPECT_NEAR(second.x, 0.4f, 1e-4f);
    EXPECT_NEAR(second.z, 0.2f, 1e-4f);

    drawer->BuildPath({});
    EXPECT_EQ(drawer->ActivePointCount(), 0u);
}

TEST_F(PathDots, AWalkLongerThanTheDotsEndsAtTheLastDot) {
    drawer->BuildPath({{0, 0, 0}, {40, 0, 0}});  // would need 134 dots
    EXPECT_EQ(drawer->ActivePointCount(), std::size_t(PathDrawer::PointCount));
    EXPECT_NEAR(DotsX().back(), 30, 1e-3f);
}

TEST_F(PathDots, DotsBehindTheCookAreHidden) {
    drawer->BuildPath({{0, 0, 0}, {3, 0, 0}});
    const std::size_t before = drawer->ActivePointCount();
    // 0.9 and 1.2 are both within a step: the last near one stays first.
    drawer->UpdateVisability({1.0f, 2, 0});  // the height does not count
    EXPECT_EQ(drawer->ActivePointCount(), before - 3);
    EXPECT_NEAR(DotsX().front(), 1.2f, 1e-4f);
}

}  // namespace
}  // namespace Zestory
