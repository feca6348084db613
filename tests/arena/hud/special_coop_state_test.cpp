// The special co-operative HUD state, which the HUD's own template leaves out: which counter
// takes the money and the goal for each goal type, its stars, and its row of requirements.

#include <gtest/gtest.h>

#include "arena/hud/game_timer.h"
#include "arena/hud/hud_states.h"
#include "engine/engine_fixture.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "support/log_guard.h"
#include "support/scene_parts.h"
#include "ui/widgets/goal_stars.h"

namespace Zestory {
namespace {

// Paths in the component fields start at the state's own object, so a nested part is named in
// full, as in Timer/Glow. The two paddings are nonzero and differ from each other, so the padding
// a test reads back tells which one was chosen.
constexpr const char* StateTemplate = R"(RectTransform: {}
ArenaSpecialCoopState: {gameTimer: Timer, moneyGameWallet: Money, specialGameWallet: Goal, specialRequirements: Row,
                        levelText: Level, moneyOnlyPadding: 40, goalOnlyPadding: 80}
Timer:
  RectTransform: {}
  Image: {}
  GameTimer: {background: Timer, glow: Timer/Glow, timerLabel: Timer/Label}
  Glow: {RectTransform: {}}
  Label: {RectTransform: {}, Text: {}}
Money:
  RectTransform: {}
  GameWallet: {moneyIcon: Money/Icon, counterAnimator: Money/Amount, progressFill: Money/Fill,
               moneyGoalComplete: On, moneyGoalNotComplete: Off}
  Icon: {RectTransform: {}}
  Amount: {RectTransform: {}, Text: {}, CounterAnimator: {}}
  Fill: {RectTransform: {}, Image: {}}
Goal:
  RectTransform: {}
  GameWalletSpecial: {moneyIcon: Goal/Icon, counterAnimator: Goal/Amount, goalStars: Goal/Stars}
  Icon: {RectTransform: {}}
  Amount: {RectTransform: {}, Text: {}, CounterAnimator: {}}
  Stars:
    RectTransform: {sizeDelta: [600, 40]}
    SpecialCoopStars: {starTemplate: Goal/Stars/Star}
    Star:
      RectTransform: {}
      Image: {}
      StarState: {image: Goal/Stars/Star, starOn: On, starOff: Off}
Row:
  RectTransform: {}
  HorizontalLayoutGroup: {}
  ArenaSpecialRequirements: {requirementsContainer: Row}
Level: {RectTransform: {}, Text: {}}
)";

// Both looks, On and Off, are written from this one picture, so tests can tell them apart only by
// the sprite's name.
constexpr const char* Dot =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#fc0"/></svg>)";

// Builds the state once per test. The same state and the same stats then serve every level opened
// in that test, which is what lets a test see whether something leaks from one level into the
// next.
struct SpecialCoop : Testing::SceneFixture {
    LevelStats stats;
    ArenaSpecialCoopState* state = nullptr;

    SpecialCoop() {
        files.Write("On.svg", Dot);
        files.Write("Off.svg", Dot);
        files.Write("State.yaml", StateTemplate);
        // The two sprites and the template are on disk by now, as instantiating State needs them.
        SceneObject* made = scene.Instantiate("State");
        state = made ? made->GetComponent<ArenaSpecialCoopState>() : nullptr;
        // Ids 0 and 1 stand for the two players; amounts are added to either of them by these ids
        // later.
        stats.AddCharacter(0);
        stats.AddCharacter(1);
    }

    // Plays the part of a level's start: builds a config, hands over the stats, then runs Init and
    // OnOpen. It doesn't close a level opened earlier, so a test that opens several calls OnClose
    // between them. Empty steps are allowed and give a goal of 0.
    void Open(SvConfigCommon::GoalType goal, const std::vector<std::uint32_t>& steps) {
        SvConfigGame::LevelConfig config;
        config.set_goaltype(goal);
        config.set_timerms(120'000);
        for (std::uint32_t step : steps) config.add_goalssteps(step);
        // The conditions are bare numbers cast to the enum; only their order matters, since the
        // row is later expected to list them as 3, 2, 1.
        config.add_additionaldefeatconditions(SvConfigCommon::AdditionalDefeatCondition(1));
        config.add_additionaldefeatconditions(SvConfigCommon::AdditionalDefeatCondition(2));
        config.add_additionaldefeatconditions(SvConfigCommon::AdditionalDefeatCondition(3));
        state->SetStats(&stats);
        state->Init(config);
        state->OnOpen();
    }
};

TEST_F(SpecialCoop, EachGoalTypeGivesTheMoneyAndTheGoalToItsCounters) {
    ASSERT_NE(state, nullptr);
    struct Case {
        SvConfigCommon::GoalType goal;
        bool moneyShown, goalShown;
        // True when the money is bound to the goal counter; the money counter is then hidden and
        // there is no separate goal wallet.
        bool moneyIsGoalCounter;
        bool hasGoalWallet;
        // 80 when only the goal counter shows, 40 when only the money counter does, and 0 when
        // both are there.
        int padding;
    } cases[] = {
        // Each after a level that gave the money to the goal counter: nothing is kept from it.
        {SvConfigCommon::GoalTypeEarnMoney, false, true, true, false, 80},
        {SvConfigCommon::GoalTypeServeCustomers, true, true, false, true, 0},
        {SvConfigCommon::GoalTypeEarnMoney, false, true, true, false, 80},
        {SvConfigCommon::GoalTypeSellFood, true, true, false, true, 0},
        {SvConfigCommon::GoalTypeEarnMoney, false, true, true, false, 80},
        {SvConfigCommon::GoalTypeEarnMaxMoney, true, false, false, false, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SvConfigCommon::GoalType_Name(c.goal));
        Open(c.goal, {5, 10});
        EXPECT_EQ(state->MoneyCounter().Object().ActiveSelf(), c.moneyShown);
        EXPECT_EQ(state->GoalCounter().Object().ActiveSelf(), c.goalShown);
        // Compares addresses, so it checks which counter object is bound, not what it displays.
        EXPECT_EQ(state->MoneyWallet, c.moneyIsGoalCounter ? &state->GoalCounter() : &state->MoneyCounter());
        EXPECT_EQ(state->GoalWallet != nullptr, c.hasGoalWallet);
        EXPECT_EQ(state->RequirementsPadding(), c.padding);
        // The money wallet gets the last step, 10, as its goal for every type here, even where a
        // goal wallet beside it counts something else.
        EXPECT_FLOAT_EQ(state->MoneyWallet->GoalMoney, 10);
        if (c.hasGoalWallet) {
            // The check above only records a failure and goes on; this one stops the test before a
            // null wallet is read.
            ASSERT_NE(state->GoalWallet, nullptr);
            EXPECT_FLOAT_EQ(state->GoalWallet->GoalMoney, 10) << "the goal counter runs to the last step";
        }
        state->OnClose();
    }
}

// The clock shows the level's whole time as the state opens, out of the last level's danger.
TEST_F(SpecialCoop, TheClockStartsAtTheLevelsWholeTimeOutOfTheLastLevelsDanger) {
    const GameTimer& timer = Testing::ComponentAt<GameTimer>(state->Object(), "Timer");
    const Text& label = Testing::ComponentAt<Text>(state->Object(), "Timer/Label");
    // The first pass ends with the clock in danger, so the second pass shows that opening resets
    // it. The timer and label are looked up just once because both levels use the same objects.
    for (int level = 0; level < 2; ++level) {
        Open(SvConfigCommon::GoalTypeEarnMaxMoney, {100});
        EXPECT_EQ(Testing::ComponentAt<Text>(state->Object(), "Level").GetText(), "Special");
        EXPECT_EQ(label.GetText(), "02:00") << level;
        EXPECT_FALSE(timer.IsInDanger()) << level;
        // With 4 of the 120 seconds left the clock counts as in danger.
        state->UpdateTimer(4'000);
        EXPECT_TRUE(timer.IsInDanger()) << level;
        state->OnClose();
    }
}

TEST_F(SpecialCoop, ServedCustomersOfBothPlayersLightTheStarsAndCloseEmptiesTheRow) {
    Open(SvConfigCommon::GoalTypeServeCustomers, {5, 10});
    // Each star stands at its step's share of the 600-unit bar: 5 of 10 half way, 10 at its end.
    const auto& placed = state->GoalCounter().Stars();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_FLOAT_EQ(placed[0]->ImageRect()->AnchoredPosition().x, 300);
    EXPECT_FLOAT_EQ(placed[1]->ImageRect()->AnchoredPosition().x, 600);
    // The row shows the last condition first.
    EXPECT_EQ(state->Requirements().Conditions(), (std::vector<std::int32_t>{3, 2, 1}));
    // Reads the stars afresh on each call, so one lambda serves before and after every change.
    auto stars = [&] {
        int on = 0;
        for (const auto& star : state->GoalCounter().Stars()) on += star->IsOn();
        return on;
    };
    EXPECT_EQ(stars(), 0) << "no star lit before the first customer";
    stats.AddWalletValue(0, CharacterWalletField::ServedCustomers, 3);
    EXPECT_EQ(stars(), 0);
    // 3 from one player and 2 from the other make 5, exactly the first step: the counter sums both
    // players, and reaching a step is enough to light its star.
    stats.AddWalletValue(1, CharacterWalletField::ServedCustomers, 2);
    EXPECT_EQ(state->GoalCounter().CurrentValue, 5);
    EXPECT_EQ(stars(), 1);
    // The total is now 10, the last step. No update call is made on the state: the counter follows
    // the stats by itself while the level is open.
    stats.AddWalletValue(1, CharacterWalletField::ServedCustomers, 5);
    EXPECT_EQ(stars(), 2);
    state->OnClose();
    EXPECT_TRUE(state->Requirements().Conditions().empty());
    // No longer followed after the close.
    stats.AddWalletValue(0, CharacterWalletField::ServedCustomers, 1);
    // The stats now hold 11, but the counter stays at the 10 it had on closing.
    EXPECT_EQ(state->GoalCounter().CurrentValue, 10);
}

TEST_F(SpecialCoop, AnUnknownGoalFirstThingLogsAndBindsTheMoneyCounter) {
    {
        // The block limits the guard to the opening, the one moment when this error is expected.
        Testing::ExpectLogError guard("Don't find type: GoalTypeNone");
        Open(SvConfigCommon::GoalTypeNone, {});
    }
    ASSERT_EQ(state->MoneyWallet, &state->MoneyCounter());
    // Without goal steps the goal is 0.
    EXPECT_FLOAT_EQ(state->MoneyWallet->GoalMoney, 0);
    stats.AddWalletValue(0, CharacterWalletField::Cheque, 30);
    // Here the state is told to read the stats, and the cheque of 30 reaches the money counter.
    state->UpdateWallets(stats);
    EXPECT_EQ(state->MoneyCounter().ShownValue(), 30);
    state->OnClose();
}

TEST_F(SpecialCoop, TheMoneyBarTakesTheCompleteLookFromTheGoalItself) {
    // A wallet without a stepped bar of its own does without one, whatever the game's settings.
    files.Write("ui/Configs/TrickyProgressConfig.yaml",
                "asset: TrickyProgressConfig\ntrickyProgressSettings:\n  - {starCount: 1, parts: [1]}\n");
    Open(SvConfigCommon::GoalTypeEarnMaxMoney, {100});
    GameWallet& wallet = state->MoneyCounter();
    const UI::Image* fill = wallet.Object().Find("Fill")->GetComponent<UI::Image>();
    ASSERT_NE(fill, nullptr);
    struct Case {
        int money;
        // The name of the sprite the bar should wear.
        const char* look;
    } cases[] = {{0, "Off"}, {99, "Off"}, {100, "On"}, {150, "On"}, {99, "Off"}};
    // Reaching 100 exactly already counts as complete, and the final 99 after 150 shows that the
    // look also goes back.
    for (const Case& c : cases) {
        wallet.ShowProgressEffect(c.money);
        ASSERT_NE(fill->GetSprite(), nullptr);
        EXPECT_EQ(fill->GetSprite()->Name(), c.look) << c.money;
    }
    state->OnClose();
}

// Also a ware whose coins cannot fly (here the HUD has no coin pool) shows its money at once.
TEST_F(SpecialCoop, MoneyFromAWareWithoutCoinsShowsAtOnceAndNothingWaitsForACoin) {
    Open(SvConfigCommon::GoalTypeEarnMaxMoney, {100});
    const MoneyWareCoins bare{{0, 0, 0}, {}};
    const MoneyWareCoins grounded{{0, 0, 10}, {{{0, 0, 10}}}};
    int total = 0;
    // The cast gives all three entries one pointer type; a plain nullptr beside the addresses
    // would keep the list's type from being deduced.
    for (const MoneyWareCoins* ware : {static_cast<const MoneyWareCoins*>(nullptr), &bare, &grounded}) {
        // The stats get the 15 before the coins are collected, so the expected totals run 15, 30,
        // 45.
        stats.AddWalletValue(1, CharacterWalletField::Cheque, 15);
        total += 15;
        state->CollectCoins(1, ware, stats, 15);
        EXPECT_FALSE(state->MoneyCounter().IsFlying()) << total;
        EXPECT_EQ(state->MoneyCounter().ShownValue(), total);
        EXPECT_EQ(state->MoneyCounter().CurrentValue, total);
    }
    // The counter stood at 45; a counter still holding money back for a flying coin would not show
    // the full 70.
    state->MoneyCounter().SetCurrentValue(70);
    EXPECT_EQ(state->MoneyCounter().ShownValue(), 70) << "no coin is awaited";
    state->OnClose();
}

}  // namespace
}  // namespace Zestory
