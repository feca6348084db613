#include "ui/widgets/decorative_animators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"

namespace Zestory {
namespace {

struct Decorations : Testing::SceneFixture {
    // Each template file is read once, so every thing gets a file of its own.
    SceneObject* Make(const std::string& yaml) {
        const std::string name = "Thing" + std::to_string(++made);
        files.Write(name + ".yaml", yaml);
        return scene.Instantiate(name);
    }
    int made = 0;
    // Frames of 100 ms.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) Frames(1, Millis(100));
    }
    static Vec2 Anchored(const SceneObject& o) { return o.GetRectTransform()->AnchoredPosition(); }
};

TEST_F(Decorations, APulseWaveOrWobbleDoesNothingUntilRun) {
    SceneObject* thing = Make(
        "RectTransform: {anchoredPosition: [5, 7]}\nImage: {color: '#336699'}\n"
        "PingPongColorAnimator: {lerpTime: 1, color1: '#FFFFFF', color2: '#FF0000'}\n"
        "JumpWaveAnimator: {lerpTime: 1}\nRotationWaveAnimator: {lerpTime: 1}\n");
    const Color colour = thing->GetComponent<UI::Image>()->GetColor();
    Run(2);
    EXPECT_EQ(thing->GetComponent<UI::Image>()->GetColor(), colour);
    EXPECT_EQ(Anchored(*thing), Vec2(5, 7));
    EXPECT_EQ(thing->GetTransform().LocalScale(), Vec3(1, 1, 1));
    EXPECT_EQ(thing->GetTransform().LocalRotation(), IdentityRotation);
}

TEST_F(Decorations, AColourPulseClampsAnOvershootAndReturnsToItsFirstColourNotItsInitialOne) {
    SceneObject* thing = Make(
        "RectTransform: {}\nImage: {color: '#000000'}\n"
        "PingPongColorAnimator: {lerpTime: 1, color1: '#0000FF', color2: '#FF0000', functionTypeIn: easeOutBack}\n");
    auto& image = *thing->GetComponent<UI::Image>();
    auto& pulse = *thing->GetComponent<PingPongColorAnimator>();
    pulse.Run();
    for (int i = 0; i < 10; ++i) {
        Frames(1, Millis(100));
        EXPECT_LE(image.GetColor().r, 1 + 1e-5f);
    }
    EXPECT_EQ(image.GetColor(), (Color{1, 0, 0, 1}));
    Run(1);
    EXPECT_EQ(image.GetColor(), (Color{0, 0, 1, 1}));
    EXPECT_FALSE(pulse.IsRunning());
    pulse.Run();
    Run(0.3f);
    thing->SetActive(false);
    EXPECT_EQ(image.GetColor(), (Color{0, 0, 0, 1})) << "hidden, it shows its initial colour";
}

// A fading jump dies after one second whatever its length; one told not to fade keeps jumping as
// high until its length is over.
TEST_F(Decorations, AFadingJumpDiesAfterOneSecondWhateverItsLengthAndAnotherKeepsItsHeight) {
    for (const bool fade : {true, false}) {
        SCOPED_TRACE(fade ? "fading" : "not fading");
        SceneObject* thing = Make(
            "RectTransform: {anchoredPosition: [0, 100]}\n"
            "JumpWaveAnimator: {lerpTime: 3, jumpAmptitude: 40, frequency: 20, useScale: false, acceleration: "
            "false, fade: " +
            std::string(fade ? "true" : "false") + "}\n");
        thing->GetComponent<JumpWaveAnimator>()->Run();
        // Without acceleration the phase is the raw seconds: sin(0.5 * 20) * 40, half of it faded.
        Run(0.5f);
        EXPECT_NEAR(Anchored(*thing).y - 100, std::sin(10.0f) * (fade ? 20 : 40), 1e-3f);
        Run(1.0f);
        EXPECT_NEAR(Anchored(*thing).y - 100, fade ? 0 : std::sin(30.0f) * 40, 1e-3f);
        Run(1.0f);
        EXPECT_NEAR(Anchored(*thing).y - 100, fade ? 0 : std::sin(50.0f) * 40, 1e-3f);
        EXPECT_TRUE(thing->GetComponent<JumpWaveAnimator>()->IsRunning());
        EXPECT_EQ(Anchored(*thing).x, 0) << "an undriven axis keeps its value";
    }
}

// A jump told to go sideways moves along x only.
TEST_F(Decorations, ASidewaysJumpMovesAlongXOnly) {
    SceneObject* thing = Make(
        "RectTransform: {anchoredPosition: [0, 100]}\n"
        "JumpWaveAnimator: {lerpTime: 3, jumpAmptitude: 40, frequency: 20, useScale: false, acceleration: false, "
        "fade: false, x: true, y: false}\n");
    thing->GetComponent<JumpWaveAnimator>()->Run();
    Run(0.5f);
    EXPECT_NEAR(Anchored(*thing).x, std::sin(10.0f) * 40, 1e-3f);
    EXPECT_EQ(Anchored(*thing).y, 100);
}

// A jump that scales too swings its scale on the axes it drives, each wave turned over when told,
// and hiding puts both back.
TEST_F(Decorations, AScalingJumpSwingsItsDrivenAxesEachWayItIsToldAndHidingPutsThemBack) {
    for (const bool inversePosition : {false, true})
        for (const bool inverseScale : {false, true}) {
            SCOPED_TRACE(testing::Message() << inversePosition << inverseScale);
            SceneObject* thing = Make(
                std::string("RectTransform: {anchoredPosition: [3, 100], scale: [2, 2, 1]}\n"
                            "JumpWaveAnimator: {lerpTime: 3, jumpAmptitude: 40, scaleAmptitude: 0.5, frequency: 20, "
                            "acceleration: false, fade: false, invercePosition: ") +
                (inversePosition ? "true" : "false") + ", inverceScale: " + (inverseScale ? "true" : "false") + "}\n");
            thing->GetComponent<JumpWaveAnimator>()->Run();
            Run(0.5f);
            const float wave = std::sin(10.0f);
            EXPECT_NEAR(Anchored(*thing).y, 100 + 40 * wave * (inversePosition ? -1 : 1), 1e-3f);
            EXPECT_EQ(Anchored(*thing).x, 3);
            const Vec3 scale = thing->GetTransform().LocalScale();
            EXPECT_NEAR(scale.y, 2 + 0.5f * wave * (inverseScale ? -1 : 1), 1e-4f);
            EXPECT_EQ(scale.x, 2) << "x is not driven";
            thing->SetActive(false);
            EXPECT_EQ(Anchored(*thing), Vec2(3, 100));
            EXPECT_EQ(thing->GetTransform().LocalScale(), Vec3(2, 2, 1));
            EXPECT_FALSE(thing->GetComponent<JumpWaveAnimator>()->IsRunning());
        }
}

// The wobble's angle: its amplitude dying over a second, times the wave of its curve, turned
// the way it is told; once over, a wobble that does not loop rests.
TEST_F(Decorations, AWobbleTurnsByItsDyingWaveTheWayItIsToldAndRestsOnceOver) {
    for (const int direction : {1, -1}) {
        SCOPED_TRACE(direction);
        SceneObject* thing =
            Make("RectTransform: {}\nRotationWaveAnimator: {derection: " + std::to_string(direction) + "}\n");
        auto& wobble = *thing->GetComponent<RotationWaveAnimator>();
        const auto angle = [&] {
            const float z = EulerAngles(thing->GetTransform().LocalRotation()).z;
            return z > 180 ? z - 360 : z;
        };
        wobble.Run(1, 10, 2, FunctionType::linear, false);
        Run(0.3f);
        EXPECT_NEAR(angle(), 10 * 0.7f * std::sin(0.6f) * direction, 1e-3f);
        Run(0.7f);
        EXPECT_NEAR(angle(), 0, 1e-3f);
        Run(0.5f);
        EXPECT_NEAR(angle(), 0, 1e-3f) << "no loop";
    }
}

TEST_F(Decorations, ALoopedWobbleRestartsEachLengthAndHidingRestoresTheRotation) {
    // Turned at the start, so that the rotation it returns to is not the identity.
    SceneObject* thing = Make("RectTransform: {rotation: [0, 0, 40]}\nRotationWaveAnimator: {}\n");
    const Quat initial = thing->GetTransform().Rotation();
    auto& wobble = *thing->GetComponent<RotationWaveAnimator>();
    wobble.Run(1, 10, 20, FunctionType::linear, true);
    Run(0.3f);
    const float at03 = EulerAngles(thing->GetTransform().LocalRotation()).z;
    EXPECT_NE(at03, 0);
    // One frame to notice the end, then the same 0.3 s again.
    Run(0.8f);
    Run(0.3f);
    EXPECT_NEAR(EulerAngles(thing->GetTransform().LocalRotation()).z, at03, 1e-3f);
    thing->SetActive(false);
    EXPECT_NEAR(EulerAngles(thing->GetTransform().Rotation()).z, EulerAngles(initial).z, 1e-3f);
    EXPECT_NEAR(EulerAngles(initial).z, 40, 1e-3f);
}

TEST_F(Decorations, AnAppearanceWaitsItsDelayThenFadesItsPicturesIn) {
    SceneObject* thing = Make(
        "RectTransform: {}\nImage: {color: '#FFFFFF80'}\n"
        "AppearanceAnimator: {apearanceType: Fade, startTime: 0.5, apearTime: 1}\n"
        "Child: {RectTransform: {}, Image: {}, Deeper: {RectTransform: {}, Image: {}}}\n"
        "Hidden: {active: false, RectTransform: {}, Image: {}}\n");
    thing->GetComponent<AppearanceAnimator>()->Run();
    Run(0.5f);
    auto alpha = [&](const char* path) { return thing->Find(path)->GetComponent<UI::Image>()->GetColor().a; };
    EXPECT_NEAR(thing->GetComponent<UI::Image>()->GetColor().a, 0.5f, 0.01f) << "untouched during the delay";
    EXPECT_EQ(alpha("Child/Deeper"), 1);
    Frames(1, Millis(100));
    EXPECT_NEAR(alpha("Child/Deeper"), 0.1f, 1e-4f);
    EXPECT_NEAR(alpha("Child"), 0.1f, 1e-4f);
    EXPECT_NEAR(thing->GetComponent<UI::Image>()->GetColor().a, 0.1f, 1e-4f);
    EXPECT_EQ(alpha("Hidden"), 1) << "an inactive child is skipped";
    Run(1);
    EXPECT_EQ(alpha("Child"), 1);
    // Run again, it waits its whole delay once more before it fades in afresh.
    thing->GetComponent<AppearanceAnimator>()->Run();
    Run(0.4f);
    EXPECT_EQ(alpha("Child"), 1) << "still waiting";
    Run(0.2f);
    EXPECT_LT(alpha("Child"), 0.2f);
}

// A slide comes in from its start on its own axis only, a scaled fade grows from nothing on every
// axis as its pictures fade in; each ends where the template put it.
TEST_F(Decorations, EachAppearanceStartsFromItsOwnStartAndEndsWhereTheTemplatePutIt) {
    struct Case {
        const char* type;
        Vec2 start, half;
        Vec3 startScale, halfScale;
        float startAlpha, halfAlpha;
    };
    const Case cases[] = {
        {"Horizontal", {-100, 20}, {-40, 20}, {1, 1, 1}, {1, 1, 1}, 1, 1},
        {"Vertical", {20, -60}, {20, -20}, {1, 1, 1}, {1, 1, 1}, 1, 1},
        {"ScaleFade", {20, 20}, {20, 20}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, 0.5f},
    };
    for (const Case& c : cases) {
        SceneObject* thing = Make(std::string("RectTransform: {anchoredPosition: [20, 20]}\n"
                                              "AppearanceAnimator: {apearanceType: ") +
                                  c.type +
                                  ", functionType: linear, startPosition: [-100, -60, 0], apearTime: 1}\n"
                                  "Child: {RectTransform: {}, Image: {}}\n");
        ASSERT_NE(thing, nullptr) << c.type;
        const RectTransform& rect = *thing->GetRectTransform();
        const auto alpha = [&] { return thing->Find("Child")->GetComponent<UI::Image>()->GetColor().a; };
        thing->GetComponent<AppearanceAnimator>()->Run();
        EXPECT_EQ(rect.AnchoredPosition(), c.start) << c.type;
        EXPECT_EQ(thing->GetTransform().LocalScale(), c.startScale) << c.type;
        EXPECT_EQ(alpha(), c.startAlpha) << c.type;
        Run(0.5f);
        EXPECT_NEAR(glm::distance(rect.AnchoredPosition(), c.half), 0, 1e-3f) << c.type;
        EXPECT_NEAR(glm::distance(thing->GetTransform().LocalScale(), c.halfScale), 0, 1e-3f) << c.type;
        EXPECT_NEAR(alpha(), c.halfAlpha, 1e-3f) << c.type;
        Run(0.6f);
        EXPECT_NEAR(glm::distance(rect.AnchoredPosition(), Vec2(20, 20)), 0, 1e-3f) << c.type;
        EXPECT_EQ(thing->GetTransform().LocalScale(), Vec3(1, 1, 1)) << c.type;
        EXPECT_EQ(alpha(), 1) << c.type;
    }
}

TEST_F(Decorations, APingPongAppearanceGrowsInItsTimeAndShrinksInHalfOfIt) {
    for (const float top : {1.2f, 2.0f}) {
        SCOPED_TRACE(top);
        SceneObject* thing =
            Make("RectTransform: {}\nAppearanceAnimator: {apearanceType: PingPongScale, apearTime: 1, scaleValue: " +
                 std::to_string(top) + "}\n");
        thing->GetComponent<AppearanceAnimator>()->Run();
        Run(0.5f);
        EXPECT_NEAR(thing->GetTransform().LocalScale().x, (1 + top) / 2, 1e-4f) << "linear on the way up";
        EXPECT_NEAR(thing->GetTransform().LocalScale().y, (1 + top) / 2, 1e-4f) << "and alike on both axes";
        Run(0.5f);
        EXPECT_NEAR(thing->GetTransform().LocalScale().x, top, 1e-4f);
        Run(0.2f);
        EXPECT_NEAR(thing->GetTransform().LocalScale().x, top - (top - 1) * 0.4f, 1e-4f) << "twice as fast back";
        Run(0.3f);
        EXPECT_NEAR(thing->GetTransform().LocalScale().x, 1, 1e-4f);
        Run(1);
        EXPECT_NEAR(thing->GetTransform().LocalScale().x, 1, 1e-4f) << "one pulse only";
    }
}

TEST_F(Decorations, APingPongAppearanceToTheSizeItHasLeavesItsScaleAlone) {
    SceneObject* thing = Make(
        "RectTransform: {scale: [1.2, 1.2, 1]}\n"
        "AppearanceAnimator: {apearanceType: PingPongScale, apearTime: 1, scaleValue: 1.2}\n");
    thing->GetComponent<AppearanceAnimator>()->Run();
    for (int i = 0; i < 3; ++i) {
        Run(0.5f);
        EXPECT_EQ(thing->GetTransform().LocalScale(), Vec3(1.2f, 1.2f, 1)) << i;
    }
}

// A move told to be in the world ends on the world point under a parent that stands elsewhere.
TEST_F(Decorations, AMoveInTheWorldEndsOnTheWorldPointUnderAMovedParent) {
    SceneObject* root = Make("Transform: {position: [100, 0, 0]}\nMover: {Transform: {}, SmoothMover: {}}\n");
    SceneObject& mover = *root->Find("Mover");
    mover.GetComponent<SmoothMover>()->Move({0, 0, 0}, {10, 3, 0}, 0.2f, FunctionType::linear, false);
    EXPECT_EQ(mover.GetTransform().Position(), Vec3(0, 0, 0));
    Frames(1, Millis(100));
    EXPECT_NEAR(mover.GetTransform().Position().x, 5, 1e-4f);
    Frames(2, Millis(100));
    EXPECT_EQ(mover.GetTransform().Position(), Vec3(10, 3, 0));
    EXPECT_EQ(mover.GetTransform().LocalPosition(), Vec3(-90, 3, 0));
}

TEST_F(Decorations, AMoveEndsExactlyOnItsTarget) {
    // Content may give a mover its settings; it stands still until told to move.
    SceneObject* thing =
        Make("RectTransform: {}\nSmoothMover: {functionType: easeInQuad, flyingTime: 2, isLocal: true}\n");
    ASSERT_NE(thing, nullptr);
    EXPECT_FALSE(thing->GetComponent<SmoothMover>()->IsMoving());
    thing->GetComponent<SmoothMover>()->Move({-2, 1, 0}, {10, 3, 0}, 0.25f, FunctionType::easeOutCubic, true);
    EXPECT_EQ(thing->GetTransform().LocalPosition(), Vec3(-2, 1, 0)) << "it starts from where it was told";
    Frames(1, Millis(100));
    EXPECT_GT(thing->GetTransform().LocalPosition().x, 4) << "eased out: most of the way early";
    Frames(2, Millis(100));
    EXPECT_EQ(thing->GetTransform().LocalPosition(), Vec3(10, 3, 0));
    EXPECT_FALSE(thing->GetComponent<SmoothMover>()->IsMoving());
}

TEST_F(Decorations, AFlipBookShowsItsFramesOnceBackAndForthOrNotAtAll) {
    files.Write("ui/A.emoji", "\U0001F354");
    files.Write("ui/B.emoji", "\U0001F355");
    files.Write("ui/C.emoji", "\U0001F32D");
    struct Case {
        const char* settings;
        std::vector<int> shown;  // the index after each 0.35 s (each frame is 1/3 s)
        bool playingAtEnd;
    };
    const Case cases[] = {
        {"sprites: [ui/A, ui/B, ui/C]", {1, 2, 0, 0}, false},
        // At the turns the last and the first frame show twice; it stops on the first.
        {"sprites: [ui/A, ui/B, ui/C], pingPong: true", {1, 2, 2, 1, 0, 0, 0}, false},
        {"sprites: [ui/A]", {0, 0, 0}, false},
        {"sprites: []", {0, 0}, true},
        {"sprites: [ui/A, ui/B, ui/C], looped: true", {1, 2, 0, 1, 2}, true},
    };
    for (const Case& c : cases) {
        const std::string yaml = std::string("RectTransform: {}\nImage: {}\nSpriteAnimator: {") + c.settings + "}\n";
        SceneObject* thing = Make(yaml);
        auto& book = *thing->GetComponent<SpriteAnimator>();
        book.Run();
        std::vector<int> shown;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            Frames(1, Millis(350));
            shown.push_back(book.Index());
        }
        EXPECT_EQ(shown, c.shown) << c.settings;
        EXPECT_EQ(book.IsPlaying(), c.playingAtEnd) << c.settings;
        // A frame shows once its step has passed; with no frames nothing ever does.
        EXPECT_EQ(thing->GetComponent<UI::Image>()->GetSprite() != nullptr, std::string(c.settings) != "sprites: []")
            << c.settings;
    }
}

TEST_F(Decorations, GreyingGivesEachImageItsOwnMaterialWithTheAmount) {
    files.Write("ui/Grey.yaml", "asset: Material\nshader: Zs/UI/Default\n");
    SceneObject* thing = Make(
        "RectTransform: {}\nGrayscaleAnimator: {material: ui/Grey, images: [A, B]}\n"
        "A: {RectTransform: {}, Image: {}}\nB: {RectTransform: {}, Image: {}}\n");
    auto& grey = *thing->GetComponent<GrayscaleAnimator>();
    grey.SetGrayscale(1.5f);
    EXPECT_EQ(grey.GetGrayscale(), 1);
    const Material* a = thing->Find("A")->GetComponent<UI::Image>()->GetMaterial();
    const Material* b = thing->Find("B")->GetComponent<UI::Image>()->GetMaterial();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetFloat("_EffectAmount"), 1);
    grey.SetGrayscale(0);
    EXPECT_EQ(b->GetFloat("_EffectAmount"), 0);

    // An empty slot of the list keeps its place: the image after it greys.
    SceneObject* two = Make(
        "RectTransform: {}\nGrayscaleAnimator: {material: ui/Grey, images: [null, B]}\n"
        "B: {RectTransform: {}, Image: {}}\n");
    ASSERT_NE(two, nullptr);
    two->GetComponent<GrayscaleAnimator>()->SetGrayscale(1);
    const Material* greyB = two->Find("B")->GetComponent<UI::Image>()->GetMaterial();
    ASSERT_NE(greyB, nullptr);
    EXPECT_EQ(greyB->GetFloat("_EffectAmount"), 1);
}

TEST_F(Decorations, ALookAtFollowerClosesItsShareOfTheDistanceEachFrame) {
    SceneObject* root = Make(
        "Transform: {}\nLooker: {Transform: {position: [0, 0, -10]}, LookAtTarget: {_target: Target, _speed: 0.5}}\n"
        "Target: {Transform: {position: [100, 0, 1]}}\n");
    for (int i = 0; i < 60; ++i) Frames(1, Millis(16));
    // The point faced starts at the origin and closes about 0.8 % of what is left each frame.
    const float k = 1 - std::pow(1 - 0.5f * 0.016f, 60.0f);
    const Vec3 faced = Vec3(100, 0, 1) * k;
    const Vec3 expected = glm::normalize(faced - Vec3(0, 0, -10));
    const Vec3 forward = root->Find("Looker")->GetTransform().Forward();
    EXPECT_NEAR(forward.x, expected.x, 2e-3f);
    EXPECT_NEAR(forward.z, expected.z, 2e-3f);
}

// A flip book on a mesh shows each of its frames for its time, in order, and starts over.
TEST_F(Decorations, AMeshFlipBookShowsEachFrameForItsTimeInTurn) {
    files.Write("ui/A.emoji", "\U0001F7E5");
    files.Write("ui/B.emoji", "\U0001F7E9");
    files.Write("ui/C.emoji", "\U0001F7E6");
    files.Write("M/Plain.yaml", "asset: Material\nshader: Zs/MatCap/Common\n");
    SceneObject* book = Make(
        "Transform: {}\nMeshRenderer: {shape: {kind: Sphere, size: [1, 1, 1]}, material: M/Plain}\n"
        "TextureAnimator: {frames: [ui/A, ui/B, ui/C], frequency: 0.22}\n");
    const auto a = resources.Load<Texture>("ui/A"), b = resources.Load<Texture>("ui/B"),
               c = resources.Load<Texture>("ui/C");
    ASSERT_TRUE(a && b && c);
    const Material& material = book->GetComponent<MeshRenderer>()->GetMaterial();
    const auto shown = [&] { return material.GetTexture("_MainTex"); };
    const auto none = shown();
    // Frames of 100 ms: the picture changes on the first frame past each 0.22 s, the time over
    // carried to the next.
    const std::vector<std::shared_ptr<const Texture>> expected{none, none, none, a, a, b, b, c, c, a, a};
    for (std::size_t tenth = 0; tenth < expected.size(); ++tenth) {
        EXPECT_EQ(shown(), expected[tenth]) << "after " << tenth << " tenths";
        Run(0.1f);
    }
    // A frame's whole time shown is not yet past it.
    SceneObject* slow = Make(
        "Transform: {}\nMeshRenderer: {shape: {kind: Sphere, size: [1, 1, 1]}, material: M/Plain}\n"
        "TextureAnimator: {frames: [ui/B], frequency: 0.5}\n");
    Frames(2, Millis(250));
    EXPECT_EQ(slow->GetComponent<MeshRenderer>()->GetMaterial().GetTexture("_MainTex"), none);
    Frames(1, Millis(250));
    EXPECT_EQ(slow->GetComponent<MeshRenderer>()->GetMaterial().GetTexture("_MainTex"), b);
}

// A name plate over a figure tilts about x to face the camera, whatever its sideways offset.
TEST_F(Decorations, ANamePlateTiltsTowardTheCameraIgnoringItsSidewaysOffset) {
    SceneObject* root = Make(
        "Transform: {}\nEye: {Transform: {position: [50, 10, -10]}, Camera: {main: true}}\n"
        "Plate: {Transform: {position: [0, 0, 0]}, LookAtCamera: {}}\n");
    Frames(1);
    const Vec3 forward = root->Find("Plate")->GetTransform().Forward();
    const Vec3 expected = glm::normalize(Vec3(0, 10, -10));
    EXPECT_NEAR(forward.x, expected.x, 1e-4f);
    EXPECT_NEAR(forward.y, expected.y, 1e-4f);
    EXPECT_NEAR(forward.z, expected.z, 1e-4f);
    // Straight across from the camera, sideways only, it keeps the way it faces.
    root->Find("Eye")->GetTransform().SetPosition({50, 0, 0});
    Frames(1);
    const Vec3 kept = root->Find("Plate")->GetTransform().Forward();
    EXPECT_NEAR(kept.y, expected.y, 1e-4f);
    EXPECT_NEAR(kept.z, expected.z, 1e-4f);
}

}  // namespace
}  // namespace Zestory
