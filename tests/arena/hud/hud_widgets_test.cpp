// The HUD's clock, names, goal shares, money stars and finish messages, built from small
// templates.

#include <gtest/gtest.h>

#include <cmath>

#include "arena/hud/arena_character_info.h"
#include "arena/hud/arena_panel.h"
#include "arena/hud/game_timer.h"
#include "arena/hud/level_widgets.h"
#include "arena/hud/process_progress.h"
#include "arena/hud/wallets.h"
#include "engine/animation/animator.h"
#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "support/scene_parts.h"
#include "ui/widgets/counter_animator.h"
#include "ui/widgets/goal_stars.h"

namespace Zestory {
namespace {

struct HudWidgets : Testing::SceneFixture {
    GameTimer& MakeTimer() {
        for (const char* name : {"Normal.svg", "Danger.svg"})
            files.Write(name,
                        "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                        "<rect width='100%' height='100%' fill='#fff'/></svg>\n");
        files.Write("Timer.yaml",
                    "RectTransform: {}\n"
                    "Image: {}\n"
                    "GameTimer: {background: ., glow: Glow, timerLabel: Label, dangerTextColor: '#FF3B30',\n"
                    "            normalBackgroundSprite: Normal, dangerBackgroundSprite: Danger}\n"
                    "Glow: {RectTransform: {}}\n"
                    "Label: {RectTransform: {}, Text: {}}\n");
        SceneObject* made = scene.Instantiate("Timer");
        EXPECT_NE(made, nullptr);
        auto* timer = made->GetComponent<GameTimer>();
        timer->Reset();
        return *timer;
    }
    // A pop-up count of what is left: 0.1 s to grow in, 0.2 s held, a 0.4 s fade.
    SceneObject* MakeCount() {
        files.Write("Count.yaml",
                    "RectTransform: {}\n"
                    "NumericProgress: {root: Root, progressText: Root/Label, backgroundImage: Root/Back,\n"
                    "                  checkMarkImage: Root/Check, appearTime: 0.1, showTime: 0.2, disapearTime: 0.4}\n"
                    "Root:\n"
                    "  RectTransform: {scale: [0.8, 0.8, 1]}\n"
                    "  Back: {RectTransform: {}, Image: {color: '#FF8000'}}\n"
                    "  Label: {RectTransform: {}, Text: {color: '#203040'}}\n"
                    "  Check: {RectTransform: {}, Image: {color: '#00C000'}}\n");
        return scene.Instantiate("Count");
    }
};

TEST_F(HudWidgets, TheClockShowsMinutesAndSecondsLeft) {
    GameTimer& timer = MakeTimer();
    const Text& label = Testing::ComponentAt<Text>(timer.Object(), "Label");
    EXPECT_EQ(label.GetText(), "00:00");
    const std::pair<std::int64_t, const char*> cases[] = {{754'500, "12:34"}, {600'000, "10:00"}, {599'999, "09:59"},
                                                          {65'000, "01:05"},  {999, "00:00"},     {0, "00:00"}};
    for (const auto& [ms, text] : cases) {
        timer.Reset();
        timer.UpdateTimer(ms);
        EXPECT_EQ(label.GetText(), text) << ms;
    }
}

TEST_F(HudWidgets, TheClockTakesTheDangerLookAtTenSecondsAndKeepsItUntilReset) {
    GameTimer& timer = MakeTimer();
    const Text& label = Testing::ComponentAt<Text>(timer.Object(), "Label");
    const SceneObject& glow = *timer.Object().Find("Glow");
    const auto backdrop = [&] { return Testing::ComponentAt<UI::Image>(timer.Object()).GetSprite()->Name(); };
    timer.UpdateTimer(11'000);
    EXPECT_FALSE(timer.IsInDanger());
    EXPECT_FALSE(glow.ActiveSelf());
    EXPECT_EQ(backdrop(), "Normal");
    timer.UpdateTimer(10'000);
    EXPECT_EQ(backdrop(), "Danger");
    EXPECT_EQ(label.GetText(), "00:10");
    EXPECT_TRUE(timer.IsInDanger());
    EXPECT_TRUE(glow.ActiveSelf());
    EXPECT_EQ(label.GetColor(), Color::FromHex(0xFF3B30FF));
    // The glow grows a step a second from five seconds left.
    timer.UpdateTimer(4'000);
    EXPECT_EQ(glow.GetTransform().LocalScale(), Vec3(1.1f, 1.1f, 1));
    timer.UpdateTimer(0);
    EXPECT_EQ(glow.GetTransform().LocalScale(), Vec3(1.5f, 1.5f, 1));
    // Its size follows the seconds left, also when a correction of the clock gives some back.
    timer.UpdateTimer(5'000);
    EXPECT_EQ(glow.GetTransform().LocalScale(), Vec3(1, 1, 1));
    timer.Reset();
    EXPECT_FALSE(timer.IsInDanger());
    EXPECT_FALSE(glow.ActiveSelf());
    EXPECT_EQ(glow.GetTransform().LocalScale(), Vec3(1, 1, 1));
    EXPECT_NE(label.GetColor(), Color::FromHex(0xFF3B30FF)) << "the normal colour again";
    EXPECT_EQ(backdrop(), "Normal") << "and the normal backdrop";
    // A level that starts with eight seconds on the clock is in danger at once.
    timer.UpdateTimer(8'000);
    EXPECT_TRUE(timer.IsInDanger());
}

// A duel's counter: the leader's crown, sparks and win animation, and the plain look otherwise.
TEST_F(HudWidgets, TheDuelsCounterPlaysTheWinAnimationOnlyWhileItLeads) {
    files.Write("Anim/Wallet.yaml",
                "asset: AnimatorController\n"
                "layers:\n"
                "  - states:\n"
                "      Default: {}\n"
                "      ArenaWalletCounterWinAnimation: {}\n"
                "      ArenaWalletCounterCoinsAnimation: {}\n");
    SceneObject& made =
        Make("Wallet",
             "RectTransform: {}\n"
             "SimpleGameWallet: {walletResourceAnchor: Coin, counterAnimator: Amount}\n"
             "CoinsWalletPvPMaxMoneyVersion: {wallet: ., normalBackground: Normal, winBackground: Win,\n"
             "                                winParticles: [Sparks], animator: .}\n"
             "Animator: {controller: Anim/Wallet}\n"
             "Coin: {RectTransform: {}}\n"
             "Amount: {RectTransform: {}, Text: {}, CounterAnimator: {}}\n"
             "Normal: {RectTransform: {}}\n"
             "Win: {active: false, RectTransform: {}}\n"
             "Sparks: {active: false, RectTransform: {}}\n");
    auto& wallet = Testing::ComponentAt<CoinsWalletPvPMaxMoneyVersion>(made);
    auto& animator = Testing::ComponentAt<Animator>(made);
    using State = CoinsWalletPvPMaxMoneyVersion::State;
    const std::string_view win = CoinsWalletPvPMaxMoneyVersion::AnimatorWinState;
    const std::string_view plain = CoinsWalletPvPMaxMoneyVersion::AnimatorDefaultState;
    struct Case {
        State state;
        bool leads;
    };
    for (Case c : {Case{State::Win, true}, Case{State::Equal, false}, Case{State::Win, true}, Case{State::Lose, false},
                   Case{State::Win, true}, Case{State::Equal, false}}) {
        wallet.SetState(c.state);
        animator.Update(0);
        EXPECT_EQ(wallet.CurrentState(), c.state);
        EXPECT_EQ(animator.GetCurrentStateInfo(0).name, c.leads ? win : plain) << int(c.state);
        EXPECT_EQ(made.Find("Win")->ActiveSelf(), c.leads) << int(c.state);
        EXPECT_EQ(made.Find("Sparks")->ActiveSelf(), c.leads) << int(c.state);
        EXPECT_EQ(made.Find("Normal")->ActiveSelf(), !c.leads) << int(c.state);
    }
}

// A wallet counts to each new value, and a value told again on the way does not start the count
// again. Set up again for a new level it shows its new count, also one that ends in a single long
// frame on the number the last level ended on.
TEST_F(HudWidgets, AWalletCountsOnWhenToldAgainAndShowsANewLevelsCount) {
    SceneObject& made = Make("Wallet",
                             "RectTransform: {}\n"
                             "SimpleGameWallet: {walletResourceAnchor: Coin, counterAnimator: Amount}\n"
                             "Coin: {RectTransform: {}}\n"
                             "Amount: {RectTransform: {}, Text: {}, CounterAnimator: {lerpTime: 0.5}}\n");
    auto& wallet = Testing::ComponentAt<SimpleGameWallet>(made);
    const Text& shown = Testing::ComponentAt<Text>(made, "Amount");
    wallet.Init(std::nullopt);
    wallet.SetCurrentValue(150, false);
    Frames(10, Millis(20));
    const int before = std::stoi(shown.GetText());
    wallet.SetCurrentValue(150, false);
    Frames(3, Millis(20));
    EXPECT_GT(std::stoi(shown.GetText()), before) << "the count goes on";
    Frames(40, Millis(20));
    EXPECT_EQ(shown.GetText(), "150");
    // The next level: its statistics report 0 at the start, then 150 counted in one long frame.
    wallet.Init(std::nullopt);
    EXPECT_EQ(shown.GetText(), "0");
    wallet.SetCurrentValue(0, false);
    Frames(30, Millis(20));
    wallet.SetCurrentValue(150, false);
    Frames(1, Millis(600));
    EXPECT_EQ(shown.GetText(), "150");
    // Set outright, also to the number that a count on its way shows just now, it stays there.
    wallet.SetCurrentValue(300, false);
    Frames(10, Millis(20));
    const int midway = std::stoi(shown.GetText());
    ASSERT_GT(midway, 150);
    ASSERT_LT(midway, 300);
    wallet.SetCurrentValue(midway, true);
    Frames(40, Millis(20));
    EXPECT_EQ(shown.GetText(), std::to_string(midway));
    // And set outright to the number a count is on its way to, it shows it at once.
    wallet.SetCurrentValue(500, false);
    Frames(5, Millis(20));
    wallet.SetCurrentValue(500, true);
    EXPECT_EQ(shown.GetText(), "500");
    EXPECT_EQ(wallet.CurrentValue, 500) << "the wallet keeps the number it was told";
    wallet.Init(std::nullopt);
    EXPECT_EQ(wallet.CurrentValue, 0);
}

struct GoalStars : Testing::SceneFixture {
    SpecialCoopStars* row = nullptr;
    std::vector<bool> changes;
    GoalStars() {
        constexpr const char* Dot =
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)";
        files.Write("On.svg", Dot);
        files.Write("Off.svg", Dot);
        files.Write("ui/Configs/TrickyProgressConfig.yaml",
                    "asset: TrickyProgressConfig\n"
                    "radialPlacementSettings:\n"
                    "  - {starCount: 3, angleDelta: 25, radius: 300, heightCompensation: 100, scaleDelta: 0.3}\n");
        files.Write("Row.yaml",
                    "RectTransform: {sizeDelta: [600, 40]}\n"
                    "SpecialCoopStars: {starTemplate: Star}\n"
                    "Star:\n"
                    "  RectTransform: {}\n"
                    "  Image: {}\n"
                    "  PingPongScalerAnimator: {lerpTime: 0.2}\n"
                    "  StarState: {image: Star, starOn: On, starOff: Off, scalerAnimator: Star}\n");
        row = scene.Instantiate("Row")->GetComponent<SpecialCoopStars>();
        row->Show(0, {10, 20, 30}, true, false);
        row->StarChangedEvent.Add(*row, [this](int, bool on, RectTransform*) { changes.push_back(on); });
    }
    StarState& Star(std::size_t i) { return *row->Stars()[i]; }
    // Whole 20 ms frames.
    void Seconds(double s) { Frames(int(std::lround(s * 50)), Millis(20)); }
};

TEST_F(GoalStars, StarsSwitchOneAfterAnotherWhenTheirPulseEnds) {
    ASSERT_EQ(row->Stars().size(), 3u);
    row->Show(2, {10, 20, 30}, false, true);
    Seconds(0.1);
    EXPECT_FALSE(Star(0).IsOn()) << "the old sprite shows until the pulse ends";
    Seconds(0.14);
    EXPECT_TRUE(Star(0).IsOn());
    EXPECT_FALSE(Star(1).IsOn()) << "the second waits half a second more";
    Seconds(0.5);
    EXPECT_TRUE(Star(1).IsOn());
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
    row->Show(1, {10, 20, 30}, false, true);
    Seconds(0.3);
    EXPECT_TRUE(Star(0).IsOn());
    EXPECT_FALSE(Star(1).IsOn());
    EXPECT_FALSE(Star(2).IsOn());
    // Without animation the sprite switches at once, and nothing is told.
    row->Show(3, {10, 20, 30}, false, false);
    EXPECT_TRUE(Star(2).IsOn());
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(GoalStars, ASpriteChangeUnderWayEndsUnlessTheNextPulseStartsFirst) {
    StarState& star = Star(0);
    star.SetOn(true, 0, true);
    Seconds(0.1);
    // The next change waits 0.3 s; the running one ends within it.
    star.SetOn(false, 0.3f, true);
    Seconds(0.14);
    EXPECT_TRUE(star.IsOn());
    Seconds(0.5);
    EXPECT_FALSE(star.IsOn());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // A change still waiting for its delay is replaced outright.
    star.SetOn(true, 1, true);
    Seconds(0.1);
    star.SetOn(false, 0, false);
    Seconds(1.5);
    EXPECT_FALSE(star.IsOn());
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(GoalStars, OnTheArcTheMiddleStarStandsHighestAndLargest) {
    row->UpdateRadialPlacement();
    const RectTransform& left = *Star(0).ImageRect();
    const RectTransform& middle = *Star(1).ImageRect();
    const RectTransform& right = *Star(2).ImageRect();
    EXPECT_NEAR(left.AnchoredPosition().x, -300 * std::sin(glm::radians(25.0f)), 1e-3);
    EXPECT_NEAR(left.AnchoredPosition().y, 300 * std::cos(glm::radians(25.0f)) - 100, 1e-3);
    EXPECT_NEAR(right.AnchoredPosition().x, -left.AnchoredPosition().x, 1e-3);
    EXPECT_NEAR(middle.AnchoredPosition().x, 0, 1e-4);
    EXPECT_NEAR(middle.AnchoredPosition().y, 200, 1e-3);
    EXPECT_NEAR(left.LocalEulerAngles().z, 12.5f, 1e-3);
    EXPECT_FLOAT_EQ(middle.LocalScale().x, 1.3f);
    EXPECT_FLOAT_EQ(left.LocalScale().x, 1.0f);
}

// The pop-up count of what is left: it grows in, holds, fades over the editor's times and hides;
// each change starts the pop-up again, and at zero a check mark stands in place of the number.
TEST_F(HudWidgets, ACountLeftPopsUpAtEachChangeAndFadesOverItsOwnTimes) {
    SceneObject* made = MakeCount();
    ASSERT_NE(made, nullptr);
    auto& count = Testing::ComponentAt<NumericProgress>(*made);
    const Text& text = Testing::ComponentAt<Text>(*made, "Root/Label");
    const SceneObject& check = *made->Find("Root/Check");
    count.OnGetFromPool();
    EXPECT_FALSE(count.IsVisible());
    count.SetScale(5);
    count.SetValue(0);
    EXPECT_TRUE(count.IsVisible());
    EXPECT_EQ(text.GetText(), "5");
    EXPECT_FALSE(check.ActiveSelf());
    // Changes every 0.1 s keep it up: each one starts the pop-up again.
    for (int left = 4; left >= 1; --left) {
        Frames(5, Millis(20));
        count.SetValue(float(5 - left) / 5);
        EXPECT_FLOAT_EQ(count.Value(), float(5 - left) / 5);
        EXPECT_EQ(text.GetText(), std::to_string(left));
        EXPECT_TRUE(count.IsVisible());
        EXPECT_FLOAT_EQ(text.GetColor().a, 1) << "never faded";
    }
    // 0.1 s to grow in, 0.2 s held, then a 0.4 s fade (each phase's last frame starts the next).
    Frames(2, Millis(20));
    EXPECT_LT(made->Find("Root")->GetTransform().LocalScale().x, 0.8f) << "growing in";
    Frames(5, Millis(20));
    EXPECT_EQ(made->Find("Root")->GetTransform().LocalScale(), Vec3(0.8f, 0.8f, 1)) << "grown in to its own size";
    EXPECT_FLOAT_EQ(text.GetColor().a, 1);
    Frames(10 + 17, Millis(20));
    EXPECT_TRUE(count.IsVisible()) << "0.34 s into the fade";
    EXPECT_GT(text.GetColor().a, 0.05f);
    EXPECT_LT(text.GetColor().a, 0.35f);
    Frames(6, Millis(20));
    EXPECT_FALSE(count.IsVisible()) << "faded out";
    count.SetValue(1);
    EXPECT_TRUE(count.IsVisible());
    EXPECT_TRUE(check.ActiveSelf());
    EXPECT_EQ(text.GetText(), "");
    EXPECT_FLOAT_EQ(text.GetColor().a, 1) << "a new pop-up starts opaque";
    // Each part in its own colour again, opaque after the fade.
    const std::pair<const char*, Color> colours[] = {{"Root/Back", Color{1, 128 / 255.0f, 0, 1}},
                                                     {"Root/Check", Color{0, 192 / 255.0f, 0, 1}}};
    for (const auto& [path, colour] : colours)
        EXPECT_EQ(Testing::ComponentAt<UI::Image>(*made, path).GetColor(), colour) << path;
    EXPECT_EQ(text.GetColor(), (Color{32 / 255.0f, 48 / 255.0f, 64 / 255.0f, 1}));
    count.OnReturnToPull();
    EXPECT_FALSE(check.ActiveSelf());
    // Taken again, it forgets the last count: hidden, its value 0, one left until a scale is given.
    count.OnGetFromPool();
    EXPECT_FALSE(count.IsVisible());
    EXPECT_EQ(count.Value(), 0);
    count.SetValue(0);
    EXPECT_EQ(text.GetText(), "1");
}

// A name plate grows, is held and fades, each phase starting on the frame the last one ends; the
// phases here are a quarter second each, at an eighth of a second a frame.
TEST_F(HudWidgets, ANamePlatesPhasesFollowEachOtherOnTheFrameTheyEnd) {
    files.Write("Name.yaml",
                "RectTransform: {}\n"
                "PlayerName: {playerName: Root/Name, arrowImage: Root/Arrow, root: Root,\n"
                "             appearTime: 0.25, showTime: 0.25, disapearTime: 0.25}\n"
                "Root:\n"
                "  RectTransform: {scale: [2, 2, 1]}\n"
                "  Name: {RectTransform: {}, Text: {}}\n"
                "  Arrow: {RectTransform: {}, Image: {}}\n");
    SceneObject* made = scene.Instantiate("Name");
    ASSERT_NE(made, nullptr);
    auto& plate = Testing::ComponentAt<PlayerName>(*made);
    const Text& name = Testing::ComponentAt<Text>(*made, "Root/Name");
    const Transform& root = made->Find("Root")->GetTransform();
    plate.OnGetFromPool();
    EXPECT_FLOAT_EQ(root.LocalScale().x, 0.4f) << "a fifth of its own size at first";
    const struct { float scale, alpha; } frames[] = {{1.2f, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 0.5f}};
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        Frames(1, Millis(125));
        EXPECT_FLOAT_EQ(root.LocalScale().x, frames[i].scale) << i;
        EXPECT_FLOAT_EQ(name.GetColor().a, frames[i].alpha) << i;
        EXPECT_TRUE(made->ActiveSelf()) << i;
    }
    Frames(1, Millis(125));
    EXPECT_FALSE(made->ActiveSelf()) << "faded out";
}

// Each change turns the count's background 10 degrees further, up to a whole turn where it stays,
// also in a count taken from the pool again; the check mark at zero stands upright.
TEST_F(HudWidgets, ACountLeftTurnsItsBackgroundAtEachChangeUpToAWholeTurn) {
    SceneObject* made = MakeCount();
    ASSERT_NE(made, nullptr);
    auto& count = Testing::ComponentAt<NumericProgress>(*made);
    const Transform& back = made->Find("Root/Back")->GetTransform();
    // The angle within a turn, so that 360 and 0 read alike.
    const auto turned = [&] { return std::fmod(back.LocalEulerAngles().z + 720.0f, 360.0f); };
    count.OnGetFromPool();
    count.SetScale(50);
    for (int change = 1; change <= 40; ++change) {
        // The fourth change reaches zero: the check mark stands upright, and the turning goes on.
        count.SetValue(change == 4 ? 1 : float(change - 1) / 50);
        const float expected = change == 4 ? 0 : std::fmod(float(std::min(10 * change, 360)), 360.0f);
        EXPECT_NEAR(turned(), expected, 0.01f) << change;
        EXPECT_NEAR((back.LocalRotation() * Vec3(0, 0, 1)).z, 1, 1e-5f) << change << ": it turns in its own plane";
    }
    count.OnReturnToPull();
    count.OnGetFromPool();
    count.SetScale(5);
    count.SetValue(0);
    EXPECT_NEAR(turned(), 0, 0.01f) << "still at its whole turn";
}

// In urgent mode each step's clip ends in one pulse of the counter, played once, not restarted
// while the step stands; otherwise there is no pulse.
TEST_F(HudWidgets, AnUrgentStepCounterPulsesOnceAtTheEndOfEachStep) {
    files.Write("Fill.yaml",
                "asset: AnimationClip\nwrap: ClampForever\nlength: 1\n"
                "tracks:\n  - {path: Root/Step, property: scale, keys: [[0, [1, 1, 1]], [1, [2, 2, 1]]]}\n");
    files.Write("Pulse.yaml",
                "asset: AnimationClip\nwrap: Once\nlength: 0.3\n"
                "tracks:\n  - {property: scale, keys: [[0, [1, 1, 1]], [0.3, [1.2, 1.2, 1]]]}\n");
    files.Write("Steps.yaml",
                "RectTransform: {}\n"
                "DiscreteProgress: {root: Root, progressText: Root/Step, animation: ., scaleAnimation: Root,\n"
                "                   startValue: 0, endValue: 1}\n"
                "ClipPlayer: {clips: [Fill], clip: Fill, playAutomatically: false}\n"
                "Root:\n"
                "  RectTransform: {scale: [0.5, 0.5, 1]}\n"
                "  ClipPlayer: {clips: [Pulse], clip: Pulse, playAutomatically: false}\n"
                "  Step: {RectTransform: {}, Text: {}}\n");
    SceneObject* made = scene.Instantiate("Steps");
    ASSERT_NE(made, nullptr);
    auto& steps = Testing::ComponentAt<DiscreteProgress>(*made);
    ClipPlayer& pulse = Testing::ComponentAt<ClipPlayer>(*made, "Root");
    ASSERT_TRUE(steps.IsVisible());
    steps.OnGetFromPool();
    EXPECT_FALSE(steps.IsVisible()) << "taken from the pool, hidden until its first step";
    steps.SetScale(4);
    steps.SetUrgent(true);
    steps.SetValue(0.25f);
    Frames(8, Millis(20));  // 0.16 s of the 0.25 s step
    EXPECT_FALSE(pulse.IsPlaying()) << "not before the step's end";
    Frames(6, Millis(20));
    EXPECT_TRUE(pulse.IsPlaying()) << "at the step's end";
    Frames(20, Millis(20));
    EXPECT_FALSE(pulse.IsPlaying()) << "played once and done";
    ASSERT_NE(made->Find("Root")->GetTransform().LocalScale(), Vec3(1, 1, 1)) << "left at the pulse's end";
    steps.SetValue(0.5f);
    EXPECT_EQ(made->Find("Root")->GetTransform().LocalScale(), Vec3(1, 1, 1)) << "the next step stands at its size";
    // Returned in the middle of an urgent step and taken again for a calm counter: no pulse.
    steps.SetValue(0.5f);
    Frames(2, Millis(20));
    steps.OnReturnToPull();
    EXPECT_FALSE(steps.IsVisible());
    EXPECT_EQ(made->Find("Root")->GetTransform().LocalScale(), Vec3(0.5f, 0.5f, 1)) << "returned at its own size";
    steps.OnGetFromPool();
    steps.SetScale(4);
    steps.SetUrgent(false);
    steps.SetValue(0.25f);
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1, Millis(20));
        ASSERT_FALSE(pulse.IsPlaying()) << frame;
    }
    // An urgent counter set back to no step at all has no step to end: no pulse.
    steps.SetUrgent(true);
    steps.SetValue(0);
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1, Millis(20));
        ASSERT_FALSE(pulse.IsPlaying()) << frame;
    }
}

// The editor's start and end times say which part of the clip the whole process spans: here from
// a quarter to three quarters of a second of a one-second clip, so a quarter of the process
// stands at 0.375 s.
TEST_F(HudWidgets, AStepCounterRunsThePartOfItsClipBetweenItsStartAndEndTimes) {
    files.Write(
        "Fill.yaml",
        "asset: AnimationClip\nwrap: ClampForever\nlength: 1\n"
        "tracks:\n  - {path: Root/Step, property: scale, mode: Linear, keys: [[0, [1, 1, 1]], [1, [3, 3, 1]]]}\n");
    files.Write(
        "Steps.yaml",
        "RectTransform: {}\n"
        "DiscreteProgress: {root: Root, progressText: Root/Step, animation: ., startValue: 0.25, endValue: 0.75}\n"
        "ClipPlayer: {clips: [Fill], clip: Fill, playAutomatically: false}\n"
        "Root:\n"
        "  RectTransform: {}\n"
        "  Step: {RectTransform: {}, Text: {}}\n");
    SceneObject* made = scene.Instantiate("Steps");
    ASSERT_NE(made, nullptr);
    auto& steps = Testing::ComponentAt<DiscreteProgress>(*made);
    const Transform& step = made->Find("Root/Step")->GetTransform();
    steps.OnGetFromPool();
    steps.SetValue(0.5f);
    EXPECT_EQ(steps.ShownStep(), 4) << "seven steps until told otherwise: 3.5 rounds to the even 4";
    steps.OnGetFromPool();
    steps.SetScale(4);
    steps.SetValue(0.25f);
    Frames(60, Millis(20));
    EXPECT_NEAR(step.LocalScale().x, 1.75f, 1e-3f) << "0.375 s into the clip";
    steps.SetValue(0.5f);
    Frames(60, Millis(20));
    EXPECT_NEAR(step.LocalScale().x, 2.0f, 1e-3f) << "half way into the clip";
    EXPECT_TRUE(steps.IsVisible());
    // A process of one step runs the clip to its end in that step, and the counter goes.
    steps.OnGetFromPool();
    steps.SetScale(1);
    steps.SetValue(1);
    EXPECT_TRUE(steps.IsVisible());
    Frames(60, Millis(20));
    EXPECT_NEAR(step.LocalScale().x, 3.0f, 1e-3f) << "at the clip's end";
    EXPECT_FALSE(steps.IsVisible());
}

// A step counter's clip moves only with its steps, also one that its template plays at once.
TEST_F(HudWidgets, AStepCountersClipStandsStillUntilItsFirstStep) {
    files.Write("Fill.yaml",
                "asset: AnimationClip\nwrap: ClampForever\nlength: 1\n"
                "tracks:\n  - {path: Root/Step, property: scale, keys: [[0, [1, 1, 1]], [1, [2, 2, 1]]]}\n");
    files.Write("Steps.yaml",
                "RectTransform: {}\n"
                "DiscreteProgress: {root: Root, progressText: Root/Step, animation: ., startValue: 0, endValue: 1}\n"
                "ClipPlayer: {clips: [Fill], clip: Fill, playAutomatically: true}\n"
                "Root:\n"
                "  RectTransform: {}\n"
                "  Step: {RectTransform: {}, Text: {}}\n");
    SceneObject* made = scene.Instantiate("Steps");
    ASSERT_NE(made, nullptr);
    Frames(30, Millis(20));
    EXPECT_EQ(made->Find("Root/Step")->GetTransform().LocalScale(), Vec3(1, 1, 1));
}

TEST(HudGoals, AGoalOfZeroIsEmptyAtZeroAndFullAboveIt) {
    EXPECT_EQ(GoalShare(0, 0), 0.0f);
    EXPECT_EQ(GoalShare(3, 0), 1.0f);
    EXPECT_EQ(GoalShare(5, 10), 0.5f);
    EXPECT_EQ(GoalShare(15, 10), 1.0f);
    EXPECT_EQ(GoalShare(-1, 10), 0.0f);
    EXPECT_FALSE(std::isnan(GoalShare(0, 0)));
}

TEST(HudFinishMessage, TheKeyFollowsTheGoalAndTheResults) {
    using S = LevelResultState;
    struct Case {
        int goal;
        bool allDone;
        S player, opponent;
        const char* key;
    } cases[] = {
        {1, true, S::Unknown, S::Unknown, "arena_all_customers_served"},
        {1, false, S::Win, S::Lose, "arena_last_customer_unserved"},
        {3, false, S::Win, S::Lose, "arena_goal_achieved"},
        {3, false, S::Lose, S::Win, "arena_times_up"},
        {4, false, S::Win, S::Lose, "arena_times_up"},
        {5, false, S::Lose, S::Lose, "arena_goal_not_achieved"},
        {5, false, S::Lose, S::Win, "arena_opponent_faster"},
        {5, false, S::Win, S::Lose, "arena_goal_achieved"},
        {0, false, S::Win, S::Lose, ""},
        {2, false, S::Win, S::Lose, ""},
        {7, false, S::Win, S::Lose, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArenaPanel::FinishMessageKey({c.goal, c.allDone, c.player, c.opponent}), c.key) << c.goal;
}

}  // namespace
}  // namespace Zestory
