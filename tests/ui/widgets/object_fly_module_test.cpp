#include "ui/widgets/object_fly_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/game.h"
#include "engine/engine_fixture.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

namespace Zestory {
namespace {

struct FlyModule : Testing::SceneFixture {
    ObjectFlyAnimationModule module;
    SceneObject* thing = nullptr;

    void SetUp() override {
        files.Write("Thing.yaml", "RectTransform: {scale: [0.5, 0.5, 1]}\n");
        thing = scene.Instantiate("Thing");
        module.effectTime = 1;
        module.endScale = {2, 2, 2};
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) Frames(1, Millis(100));
    }
};

TEST_F(FlyModule, MovesAndGrowsFromTheScaleItHadAtInitialize) {
    module.useObjectStartScale = true;
    module.Initialize(*thing, Vec3(0, 0, 0), Vec3(10, 0, 0));
    thing->GetTransform().SetLocalScale({3, 3, 3});
    int moved = 0, scaled = 0;
    module.OnMoveEnd.Add(*thing, [&] { ++moved; });
    module.OnScaleEnd.Add(*thing, [&] { ++scaled; });
    module.Start(true, true, false);
    EXPECT_EQ(thing->GetTransform().LocalScale(), Vec3(0.5f, 0.5f, 1));
    EXPECT_TRUE(module.IsStarted);
    Run(0.5f);
    EXPECT_NEAR(thing->GetTransform().Position().x, 5, 0.2f);
    Run(0.7f);
    EXPECT_EQ(thing->GetTransform().Position(), Vec3(10, 0, 0));
    EXPECT_EQ(thing->GetTransform().LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(scaled, 1);
    EXPECT_FALSE(module.IsStarted);
}

// Set up again mid-flight, the module stops every part of the flight under way: the object stays
// where it was, at the size and turn it had, and no end is told.
TEST_F(FlyModule, SetUpAgainMidFlightStopsTheFlightUnderWay) {
    module.rotationAngle = 90;
    module.Initialize(*thing, Vec3(0, 0, 0), Vec3(10, 0, 0));
    int ends = 0;
    module.OnMoveEnd.Add(*thing, [&] { ++ends; });
    module.OnScaleEnd.Add(*thing, [&] { ++ends; });
    module.Start(true, true, true);
    Run(0.5f);
    const Vec3 at = thing->GetTransform().Position(), size = thing->GetTransform().LocalScale();
    const Quat turn = thing->GetTransform().LocalRotation();
    ASSERT_GT(at.x, 1);
    module.Initialize(*thing, Vec3(0, 5, 0), Vec3(0, 5, 0));
    Run(1);
    EXPECT_EQ(thing->GetTransform().Position(), at);
    EXPECT_EQ(thing->GetTransform().LocalScale(), size);
    EXPECT_EQ(thing->GetTransform().LocalRotation(), turn);
    EXPECT_EQ(ends, 0);
}

TEST_F(FlyModule, EndWithoutEventsJumpsToTheEndAndDropsTheSubscribers) {
    // Tilted, and asked only to move: the end keeps its tilt.
    thing->GetTransform().SetLocalEulerAngles({0, 0, 30});
    module.Initialize(*thing, Vec3(0, 0, 0), Vec3(4, 0, 0));
    int moved = 0;
    module.OnMoveEnd.Add(*thing, [&] { ++moved; });
    module.Start(true, false, false);
    Run(0.3f);
    module.End(false);
    EXPECT_EQ(thing->GetTransform().Position(), Vec3(4, 0, 0));
    EXPECT_NEAR(thing->GetTransform().LocalEulerAngles().z, 30, 1e-3f);
    EXPECT_EQ(moved, 0);
    module.Start(true, false, false);
    Run(1.2f);
    EXPECT_EQ(moved, 0) << "the subscriber was dropped";
}

// Ended with its events, a move that also scales jumps to its end size, says so once and drops
// its listeners.
TEST_F(FlyModule, EndWithEventsGivesTheEndScaleAndTellsTheScaleEndOnce) {
    module.Initialize(*thing, Vec3(0, 0, 0), Vec3(4, 0, 0));
    int moved = 0, scaled = 0;
    module.OnMoveEnd.Add(*thing, [&] { ++moved; });
    module.OnScaleEnd.Add(*thing, [&] { ++scaled; });
    module.Start(true, true, false);
    Run(0.3f);
    module.End(true);
    EXPECT_EQ(thing->GetTransform().LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(thing->GetTransform().Position(), Vec3(4, 0, 0));
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(scaled, 1);
    EXPECT_FALSE(module.IsStarted);
    module.Start(true, true, false);
    Run(1.2f);
    EXPECT_EQ(scaled, 1) << "the listener was dropped";
}

TEST_F(FlyModule, ARotationOfAFullTurnEndsAt360AndACopyTakesOnlyTheSettings) {
    module.Initialize(*thing, Vec3(0, 0, 0), Vec3(0, 0, 0));
    module.Start(false, false, true);
    Run(0.3f);
    const float turned = thing->GetTransform().LocalEulerAngles().z;  // about a quarter of a turn
    EXPECT_GT(turned, 45) << "it turns on the way";
    EXPECT_LT(turned, 135);
    EXPECT_TRUE(module.IsStarted);
    Run(0.9f);
    EXPECT_NEAR(thing->GetTransform().LocalEulerAngles().z, 0, 1e-3f);  // 360 reads back as 0
    EXPECT_FALSE(module.IsStarted);
    ObjectFlyAnimationModule copy = module.Clone();
    EXPECT_EQ(copy.EffectTime(), 1);
    EXPECT_FALSE(copy.IsStarted);
    copy.Start(true, false, false);  // no object: nothing moves
}

// Forced to its end mid-flight, a flight jumps to the end of only the parts it is told to end, the
// turn to its angle; the other parts stand where they were.
TEST_F(FlyModule, AForcedEndFinishesOnlyThePartsItNames) {
    struct Case {
        bool move, scale, rotate;
    };
    for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}}) {
        thing->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
        thing->GetTransform().SetLocalEulerAngles({0, 0, 0});
        module.rotationAngle = 90;
        module.Initialize(*thing, Vec3(0, 0, 0), Vec3(10, 0, 0));
        module.Start(true, true, true);
        Run(0.5f);
        const Vec3 at = thing->GetTransform().Position(), size = thing->GetTransform().LocalScale();
        const float turn = thing->GetTransform().LocalEulerAngles().z;
        ASSERT_GT(turn, 1);
        ASSERT_LT(turn, 89);
        module.ForceEnd(c.move, c.scale, c.rotate);
        const Transform& t = thing->GetTransform();
        EXPECT_EQ(t.Position(), c.move ? Vec3(10, 0, 0) : at) << c.move << c.scale << c.rotate;
        EXPECT_EQ(t.LocalScale(), c.scale ? Vec3(2, 2, 2) : size) << c.move << c.scale << c.rotate;
        EXPECT_NEAR(t.LocalEulerAngles().z, c.rotate ? 90 : turn, 1e-3f) << c.move << c.scale << c.rotate;
        EXPECT_FALSE(module.IsStarted);
        // An ended part stays ended; those not named may still run on.
        Run(0.2f);
        if (c.move) {
            EXPECT_EQ(t.Position(), Vec3(10, 0, 0));
        }
        if (c.scale) {
            EXPECT_EQ(t.LocalScale(), Vec3(2, 2, 2));
        }
        if (c.rotate) {
            EXPECT_NEAR(t.LocalEulerAngles().z, 90, 1e-3f);
        }
        module.End(false);
    }
}

// A flight in local terms moves the object within its parent, wherever the parent stands.
TEST_F(FlyModule, ALocalFlightMovesWithinTheParent) {
    SceneObject& parent = scene.CreateObject("Parent", nullptr, true);
    parent.GetTransform().SetPosition({100, 0, 0});
    thing->SetParent(&parent, false);
    module.useLocalData = true;
    module.Initialize(*thing, Vec3(0, 0, 0), Vec3(10, 0, 0));
    module.Start(true, false, false);
    Run(1.2f);
    EXPECT_EQ(thing->GetTransform().LocalPosition(), Vec3(10, 0, 0));
    EXPECT_EQ(thing->GetTransform().Position(), Vec3(110, 0, 0));
}

struct SmallMotions : Testing::SceneFixture {
    void Run(float seconds, Millis step = Millis(100)) {
        const float dt = float(step.count()) / 1000;
        for (float t = 0; t < seconds - 1e-4f; t += dt) Frames(1, step);
    }
};

TEST_F(SmallMotions, AScalerOnADisabledButtonIgnoresThePointer) {
    files.Write("Button.yaml",
                "RectTransform: {}\nImage: {}\nButton: {interactable: false}\nButtonScaler: {button: ., downPointer: "
                "{EffectTime: 0.1, EndScale: [0.5, 0.5, 1]}}\n");
    SceneObject* button = scene.Instantiate("Button");
    auto& scaler = *button->GetComponent<ButtonScaler>();
    PointerEventData press;
    // Each step: the button's state, the pointer's call, the scale it settles at.
    const struct {
        bool interactable;
        void (ButtonScaler::*call)(PointerEventData&);
        float scale;
    } steps[] = {
        {false, &ButtonScaler::OnPointerDown, 1},
        {true, &ButtonScaler::OnPointerDown, 0.5f},
        {true, &ButtonScaler::OnPointerExit, 1},
        // Disabled while held, the finger passing back over it no longer shrinks it.
        {false, &ButtonScaler::OnPointerEnter, 1},
    };
    for (const auto& step : steps) {
        button->GetComponent<Button>()->SetInteractable(step.interactable);
        (scaler.*step.call)(press);
        Run(0.5f);
        EXPECT_EQ(button->GetTransform().LocalScale(), Vec3(step.scale, step.scale, 1)) << int(&step - steps);
    }
}

// Held, the button shrinks; the finger leaving it or lifting grows it back, and re-entering it
// shrinks it again only while the finger is still down.
TEST_F(SmallMotions, AScalerShrinksOnlyWhileTheFingerIsDownOnIt) {
    files.Write("Held.yaml",
                "RectTransform: {}\nButtonScaler: {downPointer: {EffectTime: 0.1, EndScale: [0.5, 0.5, 1]},"
                " upPointer: {EffectTime: 0.1, EndScale: [1, 1, 1]},"
                " additionalRectTransforms: [Extra]}\nExtra: {RectTransform: {}}\n");
    SceneObject* button = scene.Instantiate("Held");
    auto& scaler = *button->GetComponent<ButtonScaler>();
    PointerEventData event;
    using Step = void (ButtonScaler::*)(PointerEventData&);
    const struct {
        Step step;
        float scale;
        const char* what;
    } steps[] = {
        {&ButtonScaler::OnPointerDown, 0.5f, "pressed"},
        {&ButtonScaler::OnPointerExit, 1, "finger left while held"},
        {&ButtonScaler::OnPointerEnter, 0.5f, "finger back while held"},
        {&ButtonScaler::OnPointerUp, 1, "lifted"},
        {&ButtonScaler::OnPointerEnter, 1, "entered after lifting"},
        {&ButtonScaler::OnPointerExit, 1, "left after lifting"},
    };
    for (const auto& s : steps) {
        const float before = button->GetTransform().LocalScale().x;
        (scaler.*s.step)(event);
        // Each change takes its own effect time, however long the one before took.
        Frames(2, Millis(40));
        const float early = button->GetTransform().LocalScale().x;
        if (before != s.scale) {
            EXPECT_NE(early, before) << s.what << ": under way";
            EXPECT_NE(early, s.scale) << s.what << ": not there yet";
        }
        Run(0.3f);
        EXPECT_FLOAT_EQ(button->GetTransform().LocalScale().x, s.scale) << s.what;
        EXPECT_FLOAT_EQ(button->Find("Extra")->GetTransform().LocalScale().x, s.scale) << s.what;
    }
    // A reset stands the button up at once and cuts the shrink under way.
    scaler.OnPointerDown(event);
    Frames(2, Millis(40));
    ASSERT_LT(button->GetTransform().LocalScale().x, 1);
    scaler.ResetAnimation();
    EXPECT_FLOAT_EQ(button->GetTransform().LocalScale().x, 1);
    Run(0.3f);
    EXPECT_FLOAT_EQ(button->GetTransform().LocalScale().x, 1);
}

TEST_F(SmallMotions, AClickReleasedHalfwayShrinksInHalfTheTime) {
    files.Write("Click.yaml", "RectTransform: {}\nButtonClickAnimator: {transitionTime: 0.4, amplitude: 0.4}\n");
    SceneObject* button = scene.Instantiate("Click");
    auto* click = button->GetComponent<ButtonClickAnimator>();
    PointerEventData press;
    click->OnPointerDown(press);
    Run(0.1f, Millis(10));
    EXPECT_NEAR(button->GetTransform().LocalScale().x, 1.2f, 0.02f);
    click->ScaleOut();
    Run(0.05f, Millis(10));
    EXPECT_NEAR(button->GetTransform().LocalScale().x, 1.1f, 0.03f);
    Run(0.07f, Millis(10));
    EXPECT_NEAR(button->GetTransform().LocalScale().x, 1, 1e-4f);
    EXPECT_FALSE(click->IsAnimating());
    // Pressed again, it grows again from its rest size.
    click->OnPointerDown(press);
    Run(0.1f, Millis(10));
    EXPECT_NEAR(button->GetTransform().LocalScale().x, 1.2f, 0.02f);
    click->OnPointerUp(press);
    Run(0.2f, Millis(10));
    EXPECT_NEAR(button->GetTransform().LocalScale().x, 1, 1e-4f);
    // Told to scale out from a size set by another hand, it goes back to its rest size the same way.
    button->GetTransform().SetLocalScale({1.2f, 1.2f, 1});
    click->ScaleOut();
    EXPECT_TRUE(click->IsAnimating());
    Run(0.05f, Millis(10));
    EXPECT_NEAR(button->GetTransform().LocalScale().x, 1.1f, 0.03f);
    Run(0.07f, Millis(10));
    EXPECT_NEAR(button->GetTransform().LocalScale().x, 1, 1e-4f);
    EXPECT_FALSE(click->IsAnimating());

    // A press told its own curve grows along it: eased out, most of the way in the first quarter.
    files.Write("EasedClick.yaml",
                "RectTransform: {}\nButtonClickAnimator: {transitionTime: 0.4, amplitude: 0.4, "
                "scaleInFunction: easeOutCubic}\n");
    SceneObject* eased = scene.Instantiate("EasedClick");
    ASSERT_NE(eased, nullptr);
    eased->GetComponent<ButtonClickAnimator>()->OnPointerDown(press);
    Run(0.05f, Millis(10));
    EXPECT_NEAR(eased->GetTransform().LocalScale().x, 1 + 0.4f * (1 - std::pow(0.75f, 3.0f)), 0.02f);
}

TEST_F(SmallMotions, ASlideKeepsItsPictureUntilThreeQuartersAndThenFadesIt) {
    files.Write("Slide.yaml",
                "RectTransform: {}\nImage: {}\nChangePositionAnimator: {lerpTime: 1, alphaImage: ., alphaPartLerpTime: "
                "0.75}\n");
    SceneObject* slide = scene.Instantiate("Slide");
    int done = 0;
    slide->GetComponent<ChangePositionAnimator>()->Run({8, 0, 0}, Callback<>(*slide, [&] { ++done; }));
    auto* image = slide->GetComponent<UI::Image>();
    Run(0.5f);
    EXPECT_FLOAT_EQ(image->GetColor().a, 1);
    EXPECT_NEAR(slide->GetTransform().LocalPosition().x, 4, 1e-3f);
    Run(0.4f);
    EXPECT_NEAR(image->GetColor().a, 0.4f, 1e-3f);
    Run(0.2f);
    EXPECT_NEAR(image->GetColor().a, 0, 1e-4f);
    EXPECT_EQ(done, 1);
    // Run again, it jumps back to where it was made and slides again, shown again.
    slide->GetComponent<ChangePositionAnimator>()->Run({0, 8, 0}, Callback<>(*slide, [&] { ++done; }));
    EXPECT_EQ(slide->GetTransform().LocalPosition(), Vec3(0, 0, 0));
    Run(0.5f);
    EXPECT_NEAR(slide->GetTransform().LocalPosition().y, 4, 1e-3f);
    EXPECT_FLOAT_EQ(image->GetColor().a, 1);
    Run(0.6f);
    EXPECT_EQ(done, 2);
}

// A tinted, see-through picture keeps its tint as it fades and never shows more than its own
// alpha.
TEST_F(SmallMotions, ASlidingPictureFadesInItsOwnTintUpToItsOwnAlpha) {
    files.Write("Tinted.yaml",
                "RectTransform: {}\nImage: {color: '#FF800080'}\nChangePositionAnimator: {lerpTime: 1, alphaImage: ., "
                "alphaPartLerpTime: 0.75}\n");
    SceneObject* slide = scene.Instantiate("Tinted");
    auto* image = slide->GetComponent<UI::Image>();
    slide->GetComponent<ChangePositionAnimator>()->Run({8, 0, 0}, {});
    const float own = 128.0f / 255;
    for (const auto& [seconds, alpha] : {std::pair{0.5f, own}, {0.4f, 0.4f}, {0.2f, 0.0f}}) {
        Run(seconds);
        const Color c = image->GetColor();
        EXPECT_NEAR(c.a, alpha, 1e-3f) << seconds;
        EXPECT_FLOAT_EQ(c.r, 1);
        EXPECT_NEAR(c.g, 128.0f / 255, 1e-4f);
        EXPECT_FLOAT_EQ(c.b, 0);
    }
}

// A jumping object goes up to its end anchor and back down, over and over while shown; hidden,
// it stands at its start.
TEST_F(SmallMotions, AJumpGoesUpAndBackDownOverAndOverAndAHiddenOneStandsAtItsStart) {
    files.Write("Jump.yaml",
                "Start: {RectTransform: {anchoredPosition: [0, 0]}}\n"
                "End: {RectTransform: {anchoredPosition: [0, 60]}}\n"
                "Ball: {RectTransform: {}, JumpObjectAnimator: {startAnchor: Start, endAnchor: End,\n"
                "       upModule: {effectTime: 1}, downModule: {effectTime: 1}}}\n");
    SceneObject* jump = scene.Instantiate("Jump");
    SceneObject& ball = *jump->Find("Ball");
    const float bottom = jump->Find("Start")->GetTransform().Position().y;
    const float top = jump->Find("End")->GetTransform().Position().y;
    ASSERT_GT(top, bottom + 10);
    const auto height = [&] { return ball.GetTransform().Position().y; };
    std::vector<float> heights;
    for (int tenth = 1; tenth <= 40; ++tenth) {
        Run(0.1f);
        heights.push_back(height());
    }
    // Up for a second, down for the next, and again.
    for (int up : {1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 25, 26, 27, 28})
        EXPECT_GT(heights[std::size_t(up)], heights[std::size_t(up) - 1]) << "up at " << up;
    for (int down : {11, 12, 13, 14, 15, 16, 17, 18, 31, 32, 33, 34})
        EXPECT_LT(heights[std::size_t(down)], heights[std::size_t(down) - 1]) << "down at " << down;
    EXPECT_LE(*std::max_element(heights.begin(), heights.end()), top + 1e-3f);
    EXPECT_GE(*std::min_element(heights.begin(), heights.end()), bottom - 1e-3f);
    EXPECT_GT(heights[9], top - 7) << "near the top after a second";
    EXPECT_LT(heights[19], bottom + 7) << "near the bottom after two";
    // Hidden on its way up, it comes back to its start and stays there until shown again.
    float before = height();
    for (int frame = 0; frame < 30 && !(height() > before && height() > bottom + 5); ++frame) {
        before = height();
        Run(0.1f);
    }
    ASSERT_GT(height(), bottom + 5) << "on its way up";
    ball.SetActive(false);
    EXPECT_FLOAT_EQ(height(), bottom);
    Run(0.5f);
    EXPECT_FLOAT_EQ(height(), bottom) << "no jump goes on while hidden";
    ball.SetActive(true);
    Run(0.5f);
    EXPECT_GT(height(), bottom + 5) << "shown again, it jumps again";
}

TEST_F(SmallMotions, AHintHidesItselfAfterItsTimeEachTimeItIsShown) {
    files.Write("Hint.yaml", "RectTransform: {}\nDisableObjectTimer: {disableTime: 2}\n");
    SceneObject* hint = scene.Instantiate("Hint");
    Run(1.9f);
    EXPECT_TRUE(hint->ActiveSelf());
    Run(0.3f);
    EXPECT_FALSE(hint->ActiveSelf());
    hint->SetActive(true);
    Run(1.9f);
    EXPECT_TRUE(hint->ActiveSelf());
    Run(0.3f);
    EXPECT_FALSE(hint->ActiveSelf());
}

// A blend animator takes a material of its own, so that other pictures sharing the template's stay
// as they are, and keeps writing its two amounts into it.
TEST_F(SmallMotions, ABlendAnimatorWritesItsAmountsIntoAMaterialOfItsOwn) {
    auto shared = std::make_shared<Material>(Shader::Find("Zs/UI/Default"));
    SceneObject& picture = scene.CreateObject("Picture", nullptr, true);
    picture.AddComponent<UI::Image>().SetMaterial(shared);
    auto& blend = picture.AddComponent<OverlayBlendAnimator>();
    blend.effectAmount = 0.3f;
    blend.alphaAmount = 0.6f;
    Frames(1);
    const auto own = picture.GetComponent<UI::Image>()->GetMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared.get());
    EXPECT_FLOAT_EQ(own->GetFloat("_EffectAmount"), 0.3f);
    EXPECT_FLOAT_EQ(own->GetFloat("_Alpha"), 0.6f);
    EXPECT_NE(shared->GetFloat("_EffectAmount"), 0.3f);
    blend.effectAmount = 0.9f;
    Frames(1);
    EXPECT_FLOAT_EQ(own->GetFloat("_EffectAmount"), 0.9f);
}

}  // namespace
}  // namespace Zestory
