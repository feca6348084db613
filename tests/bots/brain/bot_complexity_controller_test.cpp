// The bot difficulty follows the score: a losing bot turns harder before the last tenth of the
// level, a winning one easier from the middle on, only while the HUD's switch is on, and never
// after the bot it bound has been released.

#include "bots/brain/bot_complexity_controller.h"

#include <gtest/gtest.h>

#include "bots/brain/bot_level_fixture.h"
#include "bots/brain/tasks_controller.h"
#include "level/countdown/timer_controller.h"
#include "level/stats/level_stats.h"

namespace Zestory::Bots {
namespace {

using Testing::BotLevel;

// A clock that moves only when a test writes arenaTime; the setters do nothing. The level lasts
// 100,000 ms, so an arenaTime of 90,000 leaves 10,000, exactly the last tenth.
struct FakeTimer final : ITimerController {
    std::int64_t ArenaTimeMs() const override { return arenaTime; }
    bool IsRunning() const override { return true; }
    std::int64_t TimeLeft() const override { return 100'000 - arenaTime; }
    void SetTimeLeft(std::int64_t) override {}
    std::int64_t LevelDuration() const override { return 100'000; }
    void SetLevelDuration(std::int64_t) override {}
    void SetPause(bool) override {}
    void Update(std::int64_t) override {}
    void Run(std::int64_t) override {}
    std::int64_t arenaTime = 0;
};

// Stands in for the HUD: a test flips the automatic switch through autoOn, and each difficulty
// name shown is kept in order, repeats included.
struct HudPresenter final : NullLevelPresenter {
    using NullLevelPresenter::NullLevelPresenter;
    bool IsBotAutoComplexityOn() const override { return autoOn; }
    void ShowBotComplexity(const std::string& locKey) override { shown.push_back(locKey); }
    bool autoOn = true;
    std::vector<std::string> shown;
};

// The level's bot (complexity 3: groups easy-while-winning, hard-while-losing, then normal)
// against the player, scored by a wallet field of its own statistics.
struct Duel {
    explicit Duel(SvConfigCommon::GoalType goal = SvConfigCommon::GoalTypeEarnMoney)
        : presenter(level.world.loop), controller(timer, stats, goal, presenter) {
        level.Start();
        stats.AddCharacter(player());
        stats.AddCharacter(bot());
        controller.InitCharacters(*level.level->GetCharacterController());
    }
    std::uint32_t player() { return level.Player().Id(); }
    std::uint32_t bot() { return level.Partner().Id(); }
    // Reads the group from the bot itself, not from the controller. It works only while a bot
    // drives the partner, since the cast gives null otherwise.
    std::uint32_t Group() { return BotLevel::Bot(level.Partner())->TasksController().ComplexityRulesGroupId(); }
    void Score(CharacterWalletField field, std::uint32_t playerScore, std::uint32_t botScore) {
        stats.AddWalletValue(player(), field, playerScore);
        stats.AddWalletValue(bot(), field, botScore);
    }

    // The order of these members matters: the presenter is built from the level's loop and the
    // controller from the three before it. Destruction runs in reverse, so the controller goes
    // first.
    BotLevel level;
    FakeTimer timer;
    LevelStats stats;
    HudPresenter presenter;
    BotComplexityController controller;
};

TEST(BotComplexityController, SwitchesOnAClearLeadOrLagAtTheRightTime) {
    struct Case {
        const char* name;
        std::uint32_t playerScore, botScore;
        std::int64_t arenaTime;
        std::uint32_t group;
    };
    // Both limits are tried from each side. Against 100, a score of 89 is 11 behind, more than a
    // tenth, while 90 is exactly a tenth behind and changes nothing. At 90,000 ms even 100 to 0 no
    // longer turns the bot harder, and a lead counts from 50,000 ms but not at 49,000.
    const Case cases[] = {
        {"losing by more than a tenth", 100, 89, 50'000, 3}, {"losing by exactly a tenth", 100, 90, 50'000, 2},
        {"losing in the last tenth", 100, 0, 90'000, 2},     {"winning at the middle", 89, 100, 50'000, 1},
        {"winning before the middle", 89, 100, 49'000, 2},
    };
    for (const Case& c : cases) {
        // A fresh duel for each case, because a switch made in one would change the starting group
        // of the next.
        Duel duel;
        ASSERT_TRUE(duel.controller.IsBound()) << c.name;
        // Binding already shows the starting difficulty once, before any score is compared.
        EXPECT_EQ(duel.presenter.shown, std::vector<std::string>{"bot_difficulty_normal"}) << c.name;
        duel.Score(CharacterWalletField::Cheque, c.playerScore, c.botScore);
        duel.timer.arenaTime = c.arenaTime;
        duel.controller.Update();
        EXPECT_EQ(duel.Group(), c.group) << c.name;
    }
}

TEST(BotComplexityController, ScoresByTheLevelsGoal) {
    // The goal's own field has the bot ahead; every other field has the player far ahead.
    using Field = CharacterWalletField;
    const struct {
        SvConfigCommon::GoalType goal;
        Field field;
    } cases[] = {
        {SvConfigCommon::GoalTypeServeCustomers, Field::ServedCustomers},
        {SvConfigCommon::GoalTypeServeCustomersFirst, Field::ServedCustomers},
        {SvConfigCommon::GoalTypeSellFood, Field::SoldRecipes},
        {SvConfigCommon::GoalTypeSellFoodFirst, Field::SoldRecipes},
        {SvConfigCommon::GoalTypeEarnMoney, Field::Cheque},
        {SvConfigCommon::GoalTypeEarnMaxMoney, Field::Cheque},
        {SvConfigCommon::GoalTypeEarnMoneyFirst, Field::Cheque},
    };
    for (const auto& c : cases) {
        Duel duel(c.goal);
        // These decoys make a wrong field visible: read from one of them, the bot would be losing
        // 900 to 0 and end in group 3, not 1.
        for (Field other : {Field::ServedCustomers, Field::SoldRecipes, Field::Cheque})
            if (other != c.field) duel.Score(other, 900, 0);
        duel.Score(c.field, 4, 9);
        EXPECT_EQ(duel.controller.GetGoalValue(duel.bot()), 9u) << c.goal;
        EXPECT_EQ(duel.controller.GetGoalValue(duel.player()), 4u) << c.goal;
        // Past the middle of the level, since a lead of 9 to 4 would not ease the bot before that.
        duel.timer.arenaTime = 60'000;
        duel.controller.Update();
        EXPECT_EQ(duel.Group(), 1u) << c.goal << ": the bot leads by the goal's own field";
    }

    // Without a goal both sides count as 0 in spite of the 900 in the wallet, so there is neither
    // lead nor lag.
    Duel none(SvConfigCommon::GoalTypeNone);
    none.Score(CharacterWalletField::Cheque, 900, 0);
    none.controller.Update();
    EXPECT_EQ(none.controller.GetGoalValue(none.player()), 0u);
    EXPECT_EQ(none.Group(), 2u) << "no goal, no score, no switch";
}

TEST(BotComplexityController, TheHudsSwitchAndButtonsDecide) {
    Duel duel;
    duel.presenter.autoOn = false;
    // At time 0 a score of 100 to 0 would turn the bot hard if the automatic switch were on.
    duel.Score(CharacterWalletField::Cheque, 100, 0);
    duel.controller.Update();
    EXPECT_EQ(duel.Group(), 2u) << "the automatic switch is off";
    // The buttons work even with the automatic switch off. From normal, false leads to hard, the
    // next one to easy, and a third stays at easy but is shown again; true then leads from easy to
    // hard. Normal does not come back, as complexity 3 lists only groups 1 and 3 for switching.
    duel.controller.BotComplexitySwitchHandler(false);
    EXPECT_EQ(duel.Group(), 3u);
    duel.controller.BotComplexitySwitchHandler(false);
    duel.controller.BotComplexitySwitchHandler(false);
    EXPECT_EQ(duel.Group(), 1u);
    duel.controller.BotComplexitySwitchHandler(true);
    EXPECT_EQ(duel.presenter.shown,
              (std::vector<std::string>{"bot_difficulty_normal", "bot_difficulty_hard", "bot_difficulty_easy",
                                        "bot_difficulty_easy", "bot_difficulty_hard"}));
}

TEST(BotComplexityController, AReleasedBotIsNeitherSwitchedNorBoundAgain) {
    Duel duel;
    // The bot module is released while the controller is still bound to it, so both the update and
    // the button below must notice that it has gone.
    duel.level.Partner().TransformIntoPlayer();
    duel.Score(CharacterWalletField::Cheque, 100, 0);
    duel.controller.Update();
    duel.controller.BotComplexitySwitchHandler(true);
    EXPECT_FALSE(duel.controller.IsBound());
    // The one entry is the normal difficulty shown at binding; neither call after the release
    // added another.
    EXPECT_EQ(duel.presenter.shown.size(), 1u);
    duel.level.world.loop.Step();  // the released host is freed
    duel.level.Partner().TransformIntoBot();
    duel.controller.InitCharacters(*duel.level.level->GetCharacterController());
    duel.controller.Update();
    EXPECT_FALSE(duel.controller.IsBound());
    // The score still stands at 100 to 0, so a controller bound to the new bot would have moved it
    // to group 3.
    EXPECT_EQ(BotLevel::Bot(duel.level.Partner())->TasksController().ComplexityRulesGroupId(), 2u);
}

TEST(BotComplexityController, AHumanPartnerBindsNothing) {
    BotLevel level;
    // Done before the level starts, so that the partner is not driven by a bot when the controller
    // looks for one.
    level.level->RemoveBotId(1);
    FakeTimer timer;
    LevelStats stats;
    HudPresenter presenter(level.world.loop);
    BotComplexityController controller(timer, stats, SvConfigCommon::GoalTypeEarnMoney, presenter);
    level.Start();
    controller.InitCharacters(*level.level->GetCharacterController());
    controller.BotComplexitySwitchHandler(true);
    EXPECT_FALSE(controller.IsBound());
    EXPECT_TRUE(presenter.shown.empty());
    // The partner's id is kept even though nothing is bound, so a known id does not mean that
    // there is a bot to switch.
    EXPECT_EQ(controller.BotCharacterId(), level.Partner().Id());
}

}  // namespace
}  // namespace Zestory::Bots
