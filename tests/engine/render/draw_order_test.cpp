// The order a pass sends its opaque draws in: no GPU needed, only the sorted requests.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/render_context.h"
#include "render_fixture.h"

namespace Zestory {
namespace {

using Testing::RenderFixture;

using DrawOrder = RenderFixture;

// Boxes of one material, the nearest and the farthest, with a box of another between them: the
// material with the nearest box goes first, whichever material was made first, and its two boxes
// still go as one merged draw.
TEST_F(DrawOrder, TheMaterialWithTheNearestDrawGoesFirstAndStillMerges) {
    const Camera& camera = AddCamera({0, 0, -10});
    const auto box = Box(1).Build();
    for (const bool nearMadeFirst : {true, false}) {
        std::shared_ptr<Material> near, other;
        if (nearMadeFirst) {
            near = Unlit({1, 0, 0, 1});
            other = Unlit({0, 0, 1, 1});
        } else {
            other = Unlit({0, 0, 1, 1});
            near = Unlit({1, 0, 0, 1});
        }
        RenderContext pass(graphics, &camera, {64, 64});
        pass.DrawMesh(*box, *other, glm::translate(Mat4(1), Vec3(1, 0, 4)));
        pass.DrawMesh(*box, *near, glm::translate(Mat4(1), Vec3(-1, 0, 8)));
        pass.DrawMesh(*box, *near, glm::translate(Mat4(1), Vec3(0, 0, 0)));
        pass.Finish();

        const auto batches = pass.Batches();
        ASSERT_EQ(batches.size(), 2u) << "near made first: " << nearMadeFirst;
        EXPECT_EQ(pass.Items()[batches[0].item].material, near.get()) << "near made first: " << nearMadeFirst;
        EXPECT_EQ(batches[0].kind, DrawBatch::Kind::Merged);
        EXPECT_EQ(batches[0].items, 2u);
        EXPECT_EQ(pass.Items()[batches[1].item].material, other.get()) << "near made first: " << nearMadeFirst;
    }
}

}  // namespace
}  // namespace Zestory
