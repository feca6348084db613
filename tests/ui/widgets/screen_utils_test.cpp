/*
 * Checks the helpers that turn screen shapes, world points, touches and token configs into what
 * the interface shows. The plain arithmetic is tested without a scene; the other tests share a
 * fixture with a scene, simulated input and frames stepped by hand. Several results depend on the
 * frame in which they are asked for, so the order of moves, frame steps and reads is part of what
 * is tested. The token tests read small text configs and compare with strings from the same
 * localization manager.
 */
#include <gtest/gtest.h>

#include <limits>

#include "common/game_config/config_initial_data.pb.h"
#include "configs/config_text.h"
#include "configs/event_configs.h"
#include "configs/progression_configs.h"
#include "support/scene_parts.h"
#include "ui/ui_fixture.h"
#include "ui/widgets/screen_utils.h"
#include "ui/widgets/tapper.h"
#include "ui/widgets/text_utils.h"

namespace Zestory {
namespace {

TEST(ScreenShapes, MeasureTheExcessOverSixteenByNineAndScrollToAnItem) {
    EXPECT_EQ(ScreenUtils::GetAspectKoef({1080, 1920}), 0);
    // 1600 / 1080 is about 1.48, below 16:9, and the result stops at 0 instead of going negative.
    // The taller screen below gives 2340 / 1080 - 16 / 9 = 2.1667 - 1.7778 = 0.3889.
    EXPECT_EQ(ScreenUtils::GetAspectKoef({1080, 1600}), 0);
    EXPECT_NEAR(ScreenUtils::GetAspectKoef({1080, 2340}), 0.3888889f, 1e-5f);
    struct Case {
        int index, count;
        float expected;
    };
    // The ends are exact, 1 for the first item and 0 for the last, but the steps between are not
    // an even 1 - index / (count - 1): item 5 of 10 gives 0.6, not 0.44. An empty list reads as
    // the top.
    for (const Case c : {Case{0, 10, 1}, Case{5, 10, 0.6f}, Case{9, 10, 0}, Case{3, 0, 1}})
        EXPECT_NEAR(ScreenUtils::GetScrollVerticalPosition(c.index, c.count), c.expected, 1e-5f) << c.index;
}

struct Positions : Testing::UiFixture {
    Camera& MakeCamera() {
        SceneObject& o = scene.CreateObject("Camera");
        // The camera looks along +z from here, so the plane z = 0 lies 10 ahead of it and a point
        // at z = -20 is behind it.
        o.GetTransform().SetPosition({0, 0, -10});
        return o.AddComponent<Camera>();
    }
};

TEST_F(Positions, APointBehindTheCameraGoesFarOffTheCanvas) {
    Camera& camera = MakeCamera();
    RectTransform& container = *scene.CreateObject("Canvas", nullptr, true).GetRectTransform();
    container.SetSizeDelta({1000, 2000});
    const Vec2 ahead = ScreenUtils::GetPosition(camera, {0, 0, 0}, container);
    EXPECT_NEAR(ahead.x, 0, 1e-3f);
    EXPECT_NEAR(ahead.y, 0, 1e-3f);
    const Vec2 behind = ScreenUtils::GetPosition(camera, {0, 0, -20}, container);
    // This point lies on the camera's axis, so projecting it without a check for depth would put
    // it at the canvas centre, just like the one ahead. The huge x keeps the two apart.
    EXPECT_EQ(behind.x, std::numeric_limits<float>::max());
    // A point seen at a corner of the view, or a quarter in, stands there on the canvas.
    const struct {
        // Canvas positions count from the centre of the 1000 x 2000 container: (0.25 - 0.5) * 1000
        // = -250 and (0.75 - 0.5) * 2000 = 500.
        Vec2 viewport, canvas;
    } cases[] = {{{1, 1}, {500, 1000}}, {{0, 0}, {-500, -1000}}, {{0.25f, 0.75f}, {-250, 500}}};
    for (const auto& c : cases) {
        const Vec2 at =
            ScreenUtils::GetPosition(camera, camera.ViewportToWorldPoint({c.viewport.x, c.viewport.y, 10}), container);
        EXPECT_NEAR(at.x, c.canvas.x, 0.05f) << c.viewport.x << ", " << c.viewport.y;
        EXPECT_NEAR(at.y, c.canvas.y, 0.05f) << c.viewport.x << ", " << c.viewport.y;
    }
}

TEST_F(Positions, AWorldPointFollowsTheInterfaceObjectOnlyWhenItMoves) {
    Camera& camera = MakeCamera();
    SceneObject& icon = scene.CreateObject("Icon");
    icon.GetTransform().SetPosition({270, 480, 0});  // the screen's middle, in overlay pixels
    WorldToUIPositionCalculator follow(camera, nullptr, icon.GetTransform());
    follow.SetWorldObjectPosition({0, 0, 10});
    const Vec3 first = follow.Get();
    EXPECT_NEAR(first.x, 0, 1e-3f);
    EXPECT_NEAR(first.z, 10, 0.5f);  // 20 along the ray from the near plane
    // A new frame is needed here: within the same one the result would be kept anyway, and the
    // next check would say nothing about the icon standing still.
    Frames(1);
    follow.SetWorldObjectPosition({0, 0, 30});
    EXPECT_EQ(follow.Get(), first);  // the icon stood still
    icon.GetTransform().SetPosition({270, 700, 0});
    // The read just before, in this same frame, found the icon still and computed nothing, so the
    // frame's one computation is left for this move. The next move comes too late for it.
    const Vec3 moved = follow.Get();
    EXPECT_GT(moved.y, 0);
    icon.GetTransform().SetPosition({270, 900, 0});
    EXPECT_EQ(follow.Get(), moved);  // computed once a frame

    // An interface drawn by a camera of its own is placed through that camera's view: an icon in
    // the middle of its view points along the main camera's middle.
    SceneObject& mark = scene.CreateObject("Mark");
    mark.GetTransform().SetPosition({0, 0, 0});
    WorldToUIPositionCalculator seen(camera, &camera, mark.GetTransform());
    seen.SetWorldObjectPosition({0, 0, 10});
    const Vec3 ahead = seen.Get();
    EXPECT_NEAR(ahead.x, 0, 1e-3f);
    EXPECT_NEAR(ahead.y, 0, 1e-3f);
    EXPECT_NEAR(ahead.z, 10, 0.5f);

    UIPositionCalculator offset(icon.GetTransform());
    icon.GetTransform().SetPosition({270, 700, 0});
    // The offset belongs to where the icon stands at this call; later reads add the distance moved
    // since. From (270, 700) to (280, 710) is 10 each way, so 100 becomes 110. The depth of 5 is
    // not carried into the result, whose z is 0.
    offset.SetPositionOffset({100, 100, 5});
    icon.GetTransform().SetPosition({280, 710, 0});
    EXPECT_EQ(offset.Get(), Vec3(110, 110, 0));
}

TEST_F(Positions, ATapReusesTheRippleClosestToFinishingWhenAllAreBusy) {
    SceneObject& taps =
        Make("Taps",
             "RectTransform: {}\nCanvas: {}\nTapper: {rect: ., tapEffects: [A, B]}\n"
             "A: {RectTransform: {}, ClipPlayer: {}, TapEffect: {rect: A, effectAnimation: A, circle: A, center: A, "
             "lifeTime: 1}, Image: {}}\n"
             "B: {RectTransform: {}, ClipPlayer: {}, TapEffect: {rect: B, effectAnimation: B, circle: B, center: B, "
             "lifeTime: 1}, Image: {}}\n");
    auto& tapper = Testing::ComponentAt<Tapper>(taps);
    auto& a = Testing::ComponentAt<TapEffect>(taps, "A");
    auto& b = Testing::ComponentAt<TapEffect>(taps, "B");
    input.PointerDown(0, {100, 100});
    // Gives the first ripple a head start, so that once both are busy it is the one nearer its
    // end.
    Frames(10);
    EXPECT_TRUE(a.IsBusy);
    EXPECT_EQ(tapper.PickEffect(), &b);
    input.PointerUp(0, {100, 100});
    input.PointerDown(0, {300, 300});
    Frames(1);
    EXPECT_TRUE(b.IsBusy);
    EXPECT_EQ(tapper.PickEffect(), &a);  // started first, ends first
    // Each ripple stays at its own touch; the second tap must not drag the first one along.
    EXPECT_NE(a.GetTransform().AsRect()->AnchoredPosition(), b.GetTransform().AsRect()->AnchoredPosition());
    // Long enough for both one-second lifetimes to run out, after which the ripples are free
    // again.
    Frames(80);
    EXPECT_FALSE(a.IsBusy);
    EXPECT_FALSE(b.IsBusy);
}

// A token's text names what opens it: an account level, or the activity by its own name, set in
// the format given when there is one.
TEST_F(Positions, ATokensTextNamesTheLevelOrTheActivityThatOpensIt) {
    Configs::ProtobuffConfigContainer container;
    const auto& tokens = Testing::Apply<Configs::SimpleTokenTypesConfigEntity>(
        container, SvConfigCommon::ConfigDataTypeSimpleTokenTypes,
        "SimpleTokenTypes { key: 'by_level' value { IntTokenTypeID: 1 Visual { LocKey: 'long {0}' ShortLocKey: "
        "'short {0}' Account { Level: 7 } } } } "
        "SimpleTokenTypes { key: 'by_activity' value { IntTokenTypeID: 2 Visual { LocKey: 'long {0}' "
        "Activity { ActivityID: 22 } } } }");
    const auto& events = Testing::Apply<Configs::EventsConfigEntity>(
        container, SvConfigCommon::ConfigDataTypeEvents,
        "Events { ID: 4 Stages { Activities { ID: 22 Visual { Name: 'the_fair' } } } }");
    auto* loc = LocalizationManager::Instance();
    // The name is found through the event's stages and then localized. The last case below builds
    // its expected text from the same key, so a failure here ends the test.
    ASSERT_EQ(SimpleTokenUtil::GetActivityName(events, *loc, 22), loc->Get("the_fair"));
    struct Case {
        const char* token;
        const char* format;
        bool isShort;
        std::string expected;
    };
    // The format wraps the argument, not the finished text: level 7 with "[{0}]" becomes "[7]",
    // which then fills "long {0}". An empty format passes the argument on as it is. An activity
    // goes through localization twice, once for its name and once for the text around it.
    const Case cases[] = {
        {"by_level", "", false, loc->Get("long {0}", {"7"})},
        {"by_level", "", true, loc->Get("short {0}", {"7"})},
        {"by_level", "[{0}]", false, loc->Get("long {0}", {"[7]"})},
        {"by_activity", "", false, loc->Get("long {0}", {loc->Get("the_fair")})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SimpleTokenUtil::GetSimpleTokenDescription(tokens, events, *loc, c.token, c.format, c.isShort),
                  c.expected)
            << c.token << " " << c.format << " " << c.isShort;
}

TEST_F(Positions, ATokenWithoutTextsReadsAsTheEmptyKey) {
    // Both configs are left empty, so the token can't be found; the fallback key still goes
    // through localization.
    Configs::SimpleTokenTypesConfigEntity tokens;
    Configs::EventsConfigEntity events;
    auto* loc = LocalizationManager::Instance();
    EXPECT_EQ(SimpleTokenUtil::GetSimpleTokenDescription(tokens, events, *loc, "missing", "", false),
              loc->Get("#no_key"));
}

}  // namespace
}  // namespace Zestory
