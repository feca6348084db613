// The goal's row of stars and the camera picture of an interface screen, each from a small
// template of its own.

#include <gtest/gtest.h>

#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "support/scene_parts.h"
#include "ui/ui_fixture.h"
#include "ui/widgets/counter_animator.h"
#include "ui/widgets/goal_stars.h"
#include "ui/widgets/preview_picture.h"
#include "ui/widgets/small_animators.h"

namespace Zestory {
namespace {

using Widgets = Testing::UiFixture;

constexpr const char* Dot =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#fc0"/></svg>)";

// The first `starCount` stars come on, one after the other when animated, each labelled with its
// step; a lower count turns the stars above it off again.
TEST_F(Widgets, TheGoalStarsLightAsManyAsTheCountAndLabelTheirSteps) {
    files.Write("On.svg", Dot);
    files.Write("Off.svg", Dot);
    files.Write("Stars.yaml",
                "RectTransform: {sizeDelta: [600, 40]}\n"
                "SpecialCoopStars: {starTemplate: Star}\n"
                "Star:\n"
                "  RectTransform: {}\n"
                "  Image: {sprite: Off}\n"
                "  StarState: {image: Star, starOn: On, starOff: Off, tir: Star/Step, scalerAnimator: Star}\n"
                "  PingPongScalerAnimator: {}\n"
                "  Step: {RectTransform: {}, Text: {}}\n");
    SceneObject* made = scene.Instantiate("Stars");
    ASSERT_NE(made, nullptr);
    SpecialCoopStars& row = *made->GetComponent<SpecialCoopStars>();
    const std::vector<std::uint32_t> steps{10, 20, 30};
    // Lit as the star says and as its picture shows.
    const auto lit = resources.Load<Sprite>("On"), unlit = resources.Load<Sprite>("Off");
    ASSERT_TRUE(lit && unlit && lit != unlit);
    const auto on = [&] {
        std::vector<bool> shown;
        for (const auto& star : row.Stars()) {
            const auto& sprite = star->Object().GetComponent<UI::Image>()->GetSprite();
            EXPECT_EQ(sprite, star->IsOn() ? lit : unlit);
            shown.push_back(star->IsOn());
        }
        return shown;
    };
    row.Show(2, steps, true, true);
    ASSERT_EQ(row.Stars().size(), 3u);
    Frames(150);
    EXPECT_EQ(on(), (std::vector<bool>{true, true, false}));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(row.Stars()[i]->Object().Find("Step")->GetComponent<Text>()->GetText(), std::to_string(steps[i]));
    row.Show(3, steps, false, false);
    EXPECT_EQ(on(), (std::vector<bool>{true, true, true}));
    row.Show(1, steps, false, false);
    EXPECT_EQ(on(), (std::vector<bool>{true, false, false}));
    row.Show(0, steps, false, false);
    EXPECT_EQ(on(), (std::vector<bool>{false, false, false})) << "the first star goes out too";
    // Fewer steps than stars: the stars past them keep their label.
    const std::vector<std::uint32_t> fewer{40, 50};
    row.Show(1, fewer, false, false);
    const auto label = [&](std::size_t i) {
        return row.Stars()[i]->Object().Find("Step")->GetComponent<Text>()->GetText();
    };
    EXPECT_EQ(label(0), "40");
    EXPECT_EQ(label(1), "50");
    EXPECT_EQ(label(2), "30");
}

// Stars that the template lists, as well as stars the row makes, tell the row when they come on,
// with their place in the row and their picture.
TEST_F(Widgets, EachStarThatComesOnTellsItsPlaceAndPicture) {
    files.Write("On.svg", Dot);
    files.Write("Off.svg", Dot);
    const std::string star = "  Image: {sprite: Off}\n  PingPongScalerAnimator: {}\n";
    files.Write("Listed.yaml",
                "RectTransform: {sizeDelta: [600, 40]}\n"
                "SpecialCoopStars: {starTemplate: Star, stars: [A, B]}\n"
                "Star: {active: false, RectTransform: {}, Image: {}, StarState: {image: Star, starOn: "
                "On, starOff: Off, scalerAnimator: Star}, PingPongScalerAnimator: {}}\n"
                "A:\n  RectTransform: {}\n  StarState: {image: A, starOn: On, starOff: Off, "
                "scalerAnimator: A}\n" +
                    star +
                    "B:\n  RectTransform: {}\n  StarState: {image: B, starOn: On, starOff: Off, "
                    "scalerAnimator: B}\n" +
                    star);
    SceneObject* made = scene.Instantiate("Listed");
    ASSERT_NE(made, nullptr);
    SpecialCoopStars& row = *made->GetComponent<SpecialCoopStars>();
    std::vector<std::pair<int, bool>> told;
    std::vector<const RectTransform*> pictures;
    row.StarChangedEvent.Add(*made, [&](int index, bool on, RectTransform* picture) {
        told.emplace_back(index, on);
        pictures.push_back(picture);
    });
    row.Show(2, {10, 20}, false, true);
    Frames(150);
    EXPECT_EQ(told, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}}));
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], made->Find("A")->GetRectTransform());
    EXPECT_EQ(pictures[1], made->Find("B")->GetRectTransform());
    // Made afresh, the new stars tell the same.
    told.clear();
    row.Show(1, {10, 20}, true, true);
    Frames(150);
    EXPECT_EQ(told, (std::vector<std::pair<int, bool>>{{0, true}}));
}

// A star's pulse starts at once without a delay and only after its delay with one; its picture
// changes once the pulse is over.
TEST_F(Widgets, AStarPulsesAtOnceOrAfterItsDelayThenChangesItsPicture) {
    files.Write("On.svg", Dot);
    files.Write("Off.svg", Dot);
    for (const float delay : {0.0f, 0.5f}) {
        SCOPED_TRACE(delay);
        const std::string name = delay > 0 ? "Late" : "Now";
        files.Write(name + ".yaml",
                    "RectTransform: {}\nImage: {sprite: Off}\nStarState: {image: ., starOn: On, starOff: Off, "
                    "scalerAnimator: .}\nPingPongScalerAnimator: {lerpTime: 0.2}\n");
        SceneObject* made = scene.Instantiate(name);
        ASSERT_NE(made, nullptr);
        StarState& star = *made->GetComponent<StarState>();
        const PingPongScalerAnimator& pulse = *made->GetComponent<PingPongScalerAnimator>();
        star.SetOn(true, delay, true);
        EXPECT_EQ(pulse.IsRunning(), delay == 0);
        EXPECT_FALSE(star.IsOn());
        if (delay > 0) {
            Frames(20, Millis(20));
            EXPECT_FALSE(pulse.IsRunning());
            Frames(10, Millis(20));
            EXPECT_TRUE(pulse.IsRunning());
        }
        Frames(20, Millis(20));
        EXPECT_TRUE(star.IsOn());
    }
}

// The camera draws into a texture of the picture's size in screen pixels.
// The money stars of a level: each fills toward its step and turns on once, when the counter
// reaches it.
TEST_F(Widgets, MoneyStarsFillTowardTheirStepsAndTurnOnOnceEach) {
    SceneObject& row = Make("Stars",
                            "RectTransform: {}\n"
                            "NewStarProduction: {starTemplate: Star}\n"
                            "Star:\n"
                            "  RectTransform: {}\n"
                            "  NewStarState: {imageOn: Star/On, imageProgress: Star/Fill, sparkles: Star/Sparks}\n"
                            "  On: {RectTransform: {}, Image: {}}\n"
                            "  Sparks: {active: false, RectTransform: {}, ParticleSystem: {playOnAwake: false}}\n"
                            "  Fill: {RectTransform: {}, Image: {type: Filled}}\n"
                            "Counter: {RectTransform: {}, Text: {}, CounterAnimator: {}}\n");
    auto& production = Testing::ComponentAt<NewStarProduction>(row);
    auto& counter = Testing::ComponentAt<CounterAnimator>(row, "Counter");
    int earned = 0;
    production.StarEarnedEvent.Add(production, [&] { ++earned; });
    // Made twice: the second row replaces the first.
    production.Init({5, 5}, counter, 100);
    production.Init({10, 20, 30}, counter, 30);
    const auto& stars = production.Stars();
    ASSERT_EQ(stars.size(), 3u);
    counter.ValueChangedEvent.Raise(5);
    EXPECT_FLOAT_EQ(stars[0]->Progress(), 0.5f);
    EXPECT_FALSE(stars[0]->IsOn());
    EXPECT_EQ(earned, 0);
    counter.ValueChangedEvent.Raise(15);
    EXPECT_TRUE(stars[0]->IsOn());
    EXPECT_EQ(earned, 1);
    EXPECT_FLOAT_EQ(stars[1]->Progress(), 0.25f) << "(15 - 10) / 20";
    counter.ValueChangedEvent.Raise(31);
    EXPECT_FALSE(stars[1]->IsOn()) << "more than was received changes nothing";
    counter.ValueChangedEvent.Raise(30);
    EXPECT_TRUE(stars[1]->IsOn() && stars[2]->IsOn());
    EXPECT_EQ(earned, 3);
    counter.ValueChangedEvent.Raise(30);
    EXPECT_EQ(earned, 3) << "a star turns on once";
    // The star's clip calls for its sparkles; a star turned off puts them away.
    const ParticleSystem& sparks = *stars[0]->Object().Find("Sparks")->GetComponent<ParticleSystem>();
    stars[0]->OnSparkles();
    EXPECT_TRUE(sparks.Object().ActiveSelf());
    EXPECT_TRUE(sparks.IsPlaying());
    stars[0]->SetOn(false);
    EXPECT_FALSE(sparks.Object().ActiveSelf());
    // Reset lets go of the counter and its listeners, and of those of the earned stars: a row
    // made again tells only its new listeners.
    int counted = 0;
    counter.CountDoneEvent.Add(counter, [&] { ++counted; });
    counter.ValueChangedEvent.Add(counter, [&](std::int32_t) { ++counted; });
    production.Reset();
    counter.Run(10);
    Frames(60);
    EXPECT_EQ(counter.CurrentValue(), 10);
    EXPECT_EQ(counted, 0);
    counter.CountDoneEvent.Add(counter, [&] { ++counted; });
    production.Reset();
    int earnedAgain = 0;
    production.Init({10}, counter, 20);
    production.StarEarnedEvent.Add(production, [&] { ++earnedAgain; });
    counter.Run(20);
    Frames(60);
    EXPECT_EQ(counted, 1) << "a second reset leaves the counter it no longer holds alone";
    EXPECT_EQ(earnedAgain, 1);
    EXPECT_EQ(earned, 3);
}

TEST_F(Widgets, APreviewPictureGivesItsCameraATextureOfItsOwnSize) {
    files.Write(
        "Screen.yaml",
        "RectTransform: {}\nCanvas: {}\n"
        "Picture: {RectTransform: {sizeDelta: [200, 100]}, RawImage: {}, PreviewPicture: {picture: Picture}}\n");
    SceneObject* screen = scene.Instantiate("Screen");
    ASSERT_NE(screen, nullptr);
    Frames(1);
    PreviewPicture& preview = *screen->Find("Picture")->GetComponent<PreviewPicture>();
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    preview.SetCamera(&camera);
    ASSERT_NE(preview.Target(), nullptr);
    EXPECT_EQ(preview.Target()->Width(), 200);
    EXPECT_EQ(preview.Target()->Height(), 100);
    // A point the camera sees in its middle stands in the middle of the picture; one on the
    // camera's own plane or behind it stands nowhere on it.
    const Vec3 ahead = camera.GetTransform().Position() + camera.GetTransform().Forward() * 5.0f;
    const auto shown = preview.PictureWorldPoint(ahead);
    ASSERT_TRUE(shown.has_value());
    const auto corners = screen->Find("Picture")->GetRectTransform()->WorldCorners();
    const Vec3 middle = (corners[0] + corners[2]) * 0.5f;
    EXPECT_NEAR(shown->x, middle.x, 1e-3f);
    EXPECT_NEAR(shown->y, middle.y, 1e-3f);
    EXPECT_FALSE(preview.PictureWorldPoint(camera.GetTransform().Position() + Vec3(1, 0, 0)).has_value());
    EXPECT_FALSE(preview.PictureWorldPoint(camera.GetTransform().Position() - camera.GetTransform().Forward()));
}

}  // namespace
}  // namespace Zestory
