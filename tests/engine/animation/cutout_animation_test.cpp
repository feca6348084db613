/*
 * Runs a CutoutAnimation component through stepped time and checks what it does to a child's scale
 * and face. The fixture builds a rig, gives the component two clips and counts its completion
 * calls. The tests start a clip by index, let time pass and read the child back; one of them fills
 * the component from a template file instead.
 */
#include <gtest/gtest.h>

#include "engine/animation/animation_fixture.h"
#include "engine/animation/cutout_animation.h"

namespace Zestory {
namespace {

using Testing::Gauge;
using Testing::GaugeFace;

struct CutoutTest : Testing::AnimationFixture {
    SceneObject& bubble = MakeRig();
    CutoutAnimation& art = bubble.AddComponent<CutoutAnimation>();
    Gauge& lid = *bubble.Find("Lid")->GetComponent<Gauge>();
    int completions = 0;

    void SetUp() override {
        // 0: the lid pops up once; 1: a flip-book of faces that loops every half second.
        art.animations.push_back(WriteClip("Anim/Pop",
                                           "tracks: [{path: Lid, property: scale, mode: Linear, "
                                           "keys: [[0, [0, 0, 0]], [0.5, [1.2, 1.2, 1.2]]]}]\n"));
        art.animations.push_back(WriteClip("Anim/Blink",
                                           "length: 0.5\ntracks: [{path: Lid, property: Gauge.face, "
                                           "keys: [[0, Happy], [0.25, Sad]]}]\n"));
        art.Complete.Add(loop, [this] { ++completions; });
    }
    Vec3 LidScale() { return bubble.Find("Lid")->GetTransform().LocalScale(); }
};

TEST_F(CutoutTest, PlaysAnAnimationByIndexOnceAndSaysWhenItCompletes) {
    ASSERT_TRUE(art.SetAnimation(0, false));
    // Halfway through the 0.5 s track the linear scale is 1.2 * 0.5 = 0.6.
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(LidScale().x, 0.6f);
    EXPECT_EQ(completions, 0);
    Seconds(1);
    EXPECT_FLOAT_EQ(LidScale().x, 1.2f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(art.CurrentAnimation(), -1);
    // Two clips are loaded, so 2 is one past the end. -1 is refused too, although CurrentAnimation
    // returns it once a clip has finished.
    EXPECT_FALSE(art.SetAnimation(2, false));
    EXPECT_FALSE(art.SetAnimation(-1, true));
}

// A template names the animations and their pace.
TEST_F(CutoutTest, ATemplateGivesTheAnimationsAndTheirPace) {
    files.Write("Art/Bubble.yaml",
                "CutoutAnimation: {animations: [Anim/Pop, Anim/Blink], timeScale: 2}\nLid: {Gauge: {}}\n");
    SceneObject* made = scene.Instantiate("Art/Bubble");
    ASSERT_NE(made, nullptr);
    CutoutAnimation& read = *made->GetComponent<CutoutAnimation>();
    EXPECT_EQ(read.AnimationCount(), 2);
    EXPECT_FLOAT_EQ(read.timeScale, 2);
    ASSERT_TRUE(read.SetAnimation(0, false));
    // 0.125 s at timeScale 2 is 0.25 s of the clip, its halfway point.
    Seconds(0.125f);
    EXPECT_FLOAT_EQ(made->Find("Lid")->GetTransform().LocalScale().x, 0.6f) << "twice the pace";
}

TEST_F(CutoutTest, ALoopingFlipBookCompletesEveryPassAndClearingShowsTheSetUpPose) {
    ASSERT_TRUE(art.SetAnimation(1, true));
    Seconds(0.125f);
    EXPECT_EQ(lid.face, GaugeFace::Happy);
    Seconds(0.25f);
    EXPECT_EQ(lid.face, GaugeFace::Sad);
    // 1.625 s in all is 3.25 passes of 0.5 s, hence three completions.
    Seconds(1.25f);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(art.CurrentAnimation(), 1);
    art.SetAnimation(0, false);
    Seconds(0.25f);
    // The face was left by the earlier clip and the scale by the current one; clearing puts both
    // back.
    art.ClearTracks();
    EXPECT_EQ(LidScale(), Vec3(1, 1, 1));
    EXPECT_EQ(lid.face, GaugeFace::Plain);
    // A pop still running would reach 1.2 by now.
    Seconds(1);
    EXPECT_EQ(LidScale(), Vec3(1, 1, 1));
}

}  // namespace
}  // namespace Zestory
