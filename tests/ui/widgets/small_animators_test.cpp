/*
 * Checks two small animators by stepping time in frames of 100 ms and reading back scales and
 * colours. The pulse tests cover the course of a run, the ways it can be cut short, and which
 * scale it returns to. The last test writes one transparency value and follows it into the images
 * and texts it governs.
 */
#include "ui/widgets/small_animators.h"

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"

namespace Zestory {
namespace {

struct Animators : Testing::SceneFixture {
    // Hides the base fixture's Make, which also takes a name; here the template is always "Thing",
    // and a second call would overwrite its file.
    SceneObject* Make(const char* yaml) {
        files.Write("Thing.yaml", yaml);
        return scene.Instantiate("Thing");
    }
    void Run(float seconds) {
        // The small margin keeps rounding in the summed steps from adding a frame: 0.5 gives five
        // frames and 1 gives ten. A part of a step counts as a whole one.
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) Frames(1, Millis(100));
    }
};

TEST_F(Animators, APulseGrowsToItsPeakAndEndsOnTheInitialScale) {
    SceneObject* thing =
        Make("RectTransform: {scale: [2, 2, 1]}\nPingPongScalerAnimator: {lerpTime: 1, scaleValue: 3}\n");
    auto* pulse = thing->GetComponent<PingPongScalerAnimator>();
    Run(0.5f);
    EXPECT_EQ(thing->GetTransform().LocalScale(), Vec3(2, 2, 1)) << "idle until run";
    pulse->Run();
    Run(0.5f);
    EXPECT_NEAR(thing->GetTransform().LocalScale().x, 2.5f, 1e-4f);
    // The peak is 3 on every axis, not a factor: halfway there z has gone from 1 to 2 while x has
    // gone from 2 to 2.5.
    EXPECT_NEAR(thing->GetTransform().LocalScale().z, 2, 1e-4f);
    Run(0.5f);
    EXPECT_NEAR(thing->GetTransform().LocalScale().x, 3, 1e-4f);
    Run(1);
    EXPECT_EQ(thing->GetTransform().LocalScale(), Vec3(2, 2, 1));
    EXPECT_FALSE(pulse->IsRunning());
}

TEST_F(Animators, APulseStoppedOrHiddenSnapsBackAndAnOvershootIsClamped) {
    SceneObject* thing = Make(
        "RectTransform: {}\nPingPongScalerAnimator: {lerpTime: 1, scaleValue: 2, functionTypeIn: easeOutBack, "
        "looped: true}\n");
    auto* pulse = thing->GetComponent<PingPongScalerAnimator>();
    pulse->Run();
    for (int i = 0; i < 10; ++i) {
        Frames(1, Millis(100));
        // easeOutBack passes its end value before settling on it, so the check runs on every frame
        // of the growth and not just on the last.
        EXPECT_LE(thing->GetTransform().LocalScale().x, 2 + 1e-4f);
    }
    // With the second already run this makes 2.5 s, past the 2 s of one pulse up and down.
    Run(1.5f);
    EXPECT_TRUE(pulse->IsRunning()) << "looped";
    pulse->Stop();
    EXPECT_EQ(thing->GetTransform().LocalScale(), Vec3(1, 1, 1));
    pulse->Run();
    Run(0.3f);
    // The pulse is 0.3 s in, so its scale has left 1; hiding must restore it at once, with no
    // frame in between.
    thing->SetActive(false);
    EXPECT_EQ(thing->GetTransform().LocalScale(), Vec3(1, 1, 1));
}

TEST_F(Animators, APulseDrivenBeforeItsObjectWasShownKeepsTheScaleItHadThen) {
    files.Write("Hidden.yaml", "RectTransform: {scale: [0.5, 0.5, 1]}\nPingPongScalerAnimator: {lerpTime: 1}\n");
    SceneObject* thing = scene.Instantiate("Hidden");
    thing->SetActive(false);
    auto* pulse = thing->GetComponent<PingPongScalerAnimator>();
    // No frame has passed since the object was made, so the starting scale has to be known by this
    // call for the pulse to end on 0.5.
    pulse->Run();
    thing->SetActive(true);
    Run(2.5f);
    EXPECT_EQ(thing->GetTransform().LocalScale(), Vec3(0.5f, 0.5f, 1));
}

TEST_F(Animators, TransparencyShowsItsImagesAndTextsAtOneMinusTheValueWritten) {
    SceneObject* thing = Make(
        "RectTransform: {}\nTransparencyAnimator: {images: [Picture], texts: [Label]}\n"
        "Picture: {RectTransform: {}, Image: {}}\nLabel: {RectTransform: {}, Text: {text: a}}\nLater: {RectTransform: "
        "{}, "
        "Image: {}}\n");
    auto* fade = thing->GetComponent<TransparencyAnimator>();
    fade->SetTransparency(0.25f);
    // The getter gives the resulting alpha, 1 - 0.25, and not the value that was written.
    EXPECT_FLOAT_EQ(fade->GetTransparency(), 0.75f);
    EXPECT_FLOAT_EQ(thing->Find("Picture")->GetComponent<UI::Image>()->GetColor().a, 0.75f);
    EXPECT_FLOAT_EQ(thing->Find("Label")->GetComponent<Text>()->GetColor().a, 0.75f);
    auto* later = thing->Find("Later")->GetComponent<UI::Image>();
    fade->AddImage(*later);
    // Adding the same image twice is allowed. UpdateImages then brings it to the current alpha
    // with no new value written.
    fade->AddImage(*later);
    fade->UpdateImages();
    EXPECT_FLOAT_EQ(later->GetColor().a, 0.75f);
    // 1 - 3 would be -2; the alpha stops at 0.
    fade->SetTransparency(3);
    EXPECT_FLOAT_EQ(later->GetColor().a, 0);
}

}  // namespace
}  // namespace Zestory
