// The HUD's clock, names, goal shares, money stars and finish messages, built from small
// templates.

#include <gtest/gtest.h>

#include <cmath>

#include "arena/hud/arena_character_info.h"
#include "arena/hud/arena_panel.h"
#include "arena/hud/game_timer.h"
#include "arena/hud/goal_stars.h"
#include "arena/hud/wallets.h"
#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "ui/widgets/counter_animator.h"

namespace Zestory {
namespace {

struct HudWidgets : Testing::SceneFixture {
    GameTimer& MakeTimer() {
        files.Write("Timer.yaml",
                    "RectTransform: {}\n"
                    "Image: {}\n"
                    "GameTimer: {background: ., glow: Glow, timerLabel: Label, dangerTextColor: '#FF3B30'}\n"
                    "Glow: {RectTransform: {}}\n"
                    "Label: {RectTransform: {}, Text: {}}\n");
        SceneObject* made = scene.Instantiate("Timer");
        EXPECT_NE(made, nullptr);
        auto* timer = made->GetComponent<GameTimer>();
        timer->Reset();
        return *timer;
    }
};

TEST_F(HudWidgets, TheClockShowsMinutesAndSecondsLeft) {
    GameTimer& timer = MakeTimer();
    const Text& label = *timer.Object().Find("Label")->GetComponent<Text>();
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
    const Text& label = *timer.Object().Find("Label")->GetComponent<Text>();
    const SceneObject& glow = *timer.Object().Find("Glow");
    timer.UpdateTimer(11'000);
    EXPECT_FALSE(timer.IsInDanger());
    EXPECT_FALSE(glow.ActiveSelf());
    timer.UpdateTimer(10'000);
    EXPECT_EQ(label.GetText(), "00:10");
    EXPECT_TRUE(timer.IsInDanger());
    EXPECT_TRUE(glow.ActiveSelf());
    EXPECT_EQ(label.GetColor(), Color::FromHex(0xFF3B30FF));
    // The glow grows a step a second from five seconds left.
    timer.UpdateTimer(4'000);
    EXPECT_FLOAT_EQ(glow.GetTransform().LocalScale().x, 1.1f);
    timer.UpdateTimer(0);
    EXPECT_FLOAT_EQ(glow.GetTransform().LocalScale().x, 1.5f);
    timer.Reset();
    EXPECT_FALSE(timer.IsInDanger());
    EXPECT_FALSE(glow.ActiveSelf());
    // A level that starts with eight seconds on the clock is in danger at once.
    timer.UpdateTimer(8'000);
    EXPECT_TRUE(timer.IsInDanger());
}

TEST_F(HudWidgets, MoneyStarsFillTowardTheirStepsAndTurnOnOnceEach) {
    files.Write("Stars.yaml",
                "RectTransform: {}\n"
                "NewStarProduction: {starTemplate: Star}\n"
                "Star:\n"
                "  RectTransform: {}\n"
                "  NewStarState: {imageOn: Star/On, imageProgress: Star/Fill}\n"
                "  On: {RectTransform: {}, Image: {}}\n"
                "  Fill: {RectTransform: {}, Image: {type: Filled}}\n"
                "Counter: {RectTransform: {}, Text: {}, CounterAnimator: {}}\n");
    SceneObject& row = *scene.Instantiate("Stars");
    auto& production = *row.GetComponent<NewStarProduction>();
    auto& counter = *row.Find("Counter")->GetComponent<CounterAnimator>();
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
}

TEST(HudNames, ANameShowsUpToItsLastBar) {
    const std::pair<const char*, const char*> cases[] = {
        {"Chef|1234", "Chef"}, {"Chef", "Chef"}, {"A|B|C", "A|B"}, {"|x", ""}, {"<b>Chef</b>|9", "<b>Chef</b>"}};
    for (const auto& [raw, shown] : cases) EXPECT_EQ(CleanPlayerName(raw), shown) << raw;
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
