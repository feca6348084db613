/*
 * Taps a marker twice and checks through its clip's state that the second tap rewinds the
 * animation, which then runs out by itself.
 */
#include <gtest/gtest.h>

#include "engine/animation/clip_player.h"
#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "ui/widgets/comming_soon.h"

namespace Zestory {
namespace {

struct ComingSoon : Testing::SceneFixture {};

TEST_F(ComingSoon, ATapWigglesTheMarkerFromTheStart) {
    files.Write("Wiggle.yaml",
                "asset: AnimationClip\nwrap: Once\nlength: 0.5\n"
                "tracks:\n  - {property: rotation, keys: [[0, [0, 0, 0]], [0.5, [0, 0, 10]]]}\n");
    files.Write("Marker.yaml",
                "RectTransform: {}\nClipPlayer: {clip: Wiggle, clips: [Wiggle], playAutomatically: false}\n"
                "CommingSoon: {}\n");
    SceneObject& marker = *scene.Instantiate("Marker");
    auto& soon = *marker.GetComponent<CommingSoon>();
    ClipState& wiggle = *marker.GetComponent<ClipPlayer>()->DefaultState();
    EXPECT_FALSE(soon.IsPlaying());
    PointerEventData tap;
    soon.OnPointerClick(tap);
    // 20 frames of 16 ms make 0.32 s, still inside the 0.5 s clip.
    Frames(20);
    EXPECT_GT(wiggle.time, 0.2f);
    soon.OnPointerClick(tap);
    EXPECT_EQ(wiggle.time, 0);
    EXPECT_TRUE(soon.IsPlaying());
    // 0.64 s outlasts the clip counted from the second tap, and its Once wrap lets it stop.
    Frames(40);
    EXPECT_FALSE(soon.IsPlaying());
}

}  // namespace
}  // namespace Zestory
