// What the finish screens work out before they animate.

#include <gtest/gtest.h>

#include <vector>

#include "arena/finish/finish_game_rewards.h"
#include "core/localization_manager.h"

namespace Zestory {
namespace {

TEST(FinishGameRewards, TheCapLetsThroughWhatIsLeftAndHitsOnceItIsPassed) {
    const GoldDetail victory{30, "v", true}, customers{120, "c", true}, booster{25, "b", false};
    struct Case {
        std::vector<GoldDetail> details;
        bool capActive;
        std::uint32_t capLeft;
        std::vector<std::uint32_t> added;
        std::vector<bool> hits, afterCounter;
        std::vector<std::uint32_t> leftAfter;  // what the cap's counter runs to with each line
        std::uint32_t gold, capEnd;
    } cases[] = {
        // 50 left: the bonus fits, the customers add 20 and hit the cap once its counter ran down.
        {{victory, customers}, true, 50, {30, 20}, {false, true}, {false, true}, {20, 0}, 50, 0},
        // 20 left and a bonus of 20: no hit; the customers add nothing and hit at once.
        {{{20, "v", true}, customers, booster},
         true,
         20,
         {20, 0, 25},
         {false, true, false},
         {false, false, false},
         {0, 0, 0},
         45,
         0},
        // Room for all: the booster's gold leaves the cap where it was.
        {{victory, booster, customers},
         true,
         200,
         {30, 25, 120},
         {false, false, false},
         {false, false, false},
         {170, 170, 50},
         175,
         50},
        // No cap: everything in full, and what is left of the cap stays.
        {{victory, customers, booster},
         false,
         40,
         {30, 120, 25},
         {false, false, false},
         {false, false, false},
         {40, 40, 40},
         175,
         40},
    };
    for (const Case& c : cases) {
        const GoldPlan plan = PlanGold(c.details, c.capActive, c.capLeft);
        ASSERT_EQ(plan.steps.size(), c.details.size());
        for (std::size_t i = 0; i < plan.steps.size(); ++i) {
            EXPECT_EQ(plan.steps[i].added, c.added[i]) << i;
            EXPECT_EQ(plan.steps[i].hitsCap, c.hits[i]) << i;
            EXPECT_EQ(plan.steps[i].hitAfterCounter, c.afterCounter[i]) << i;
            EXPECT_EQ(plan.steps[i].capLeftAfter, c.leftAfter[i]) << i;
        }
        EXPECT_EQ(plan.gold, c.gold);
        EXPECT_EQ(plan.capLeft, c.capEnd);
    }
}

TEST(FinishGameRewards, CoinsSharesVariantsAndTheirText) {
    EXPECT_EQ(FlyingCoinCount(5), 3);
    EXPECT_EQ(FlyingCoinCount(45), 4);
    EXPECT_EQ(FlyingCoinCount(50), 5) << "one coin for every 10 gold";
    EXPECT_EQ(FlyingCoinCount(59), 5);
    EXPECT_EQ(FlyingCoinCount(60), 6);
    EXPECT_EQ(FlyingCoinCount(200), 6);

    EXPECT_EQ(GoalShare(0, 0), 0.0f);
    EXPECT_EQ(GoalShare(3, 0), 1.0f);
    EXPECT_FLOAT_EQ(GoalShare(25, 100), 0.25f);

    // Both draw 3: beside a winner the loser cheers with 4; two winners wrap to 0.
    EXPECT_EQ(SeparateVariants(3, 3, LoseVariantCount + CheeringLoseVariantCount).Partner, 4);
    EXPECT_EQ(SeparateVariants(3, 3, WinVariantCount).Partner, 0);
    EXPECT_EQ(SeparateVariants(1, 2, WinVariantCount).Partner, 2);
    Random random(9);
    for (int i = 0; i < 200; ++i) {
        const AnimationVariant onlyPlayer = GetAnimationVariant(random, true, false);
        EXPECT_TRUE(onlyPlayer.Player >= 0 && onlyPlayer.Player < WinVariantCount);
        EXPECT_TRUE(onlyPlayer.Partner == 3 || onlyPlayer.Partner == 4) << onlyPlayer.Partner;
        const AnimationVariant bothLost = GetAnimationVariant(random, false, false);
        EXPECT_NE(bothLost.Player, bothLost.Partner);
        EXPECT_LT(bothLost.Partner, LoseVariantCount);
    }
    // Apart from the cheering loser, the partner's clip is drawn evenly among its kind's clips.
    for (const bool won : {false, true}) {
        SCOPED_TRACE(won ? "both won" : "both lost");
        const int variants = won ? WinVariantCount : LoseVariantCount;
        std::vector<int> drawn(std::size_t(variants), 0);
        constexpr int Draws = 600;
        for (int i = 0; i < Draws; ++i) ++drawn.at(std::size_t(GetAnimationVariant(random, won, won).Partner));
        for (int v = 0; v < variants; ++v)
            EXPECT_NEAR(double(drawn[std::size_t(v)]) / Draws, 1.0 / variants, 0.06) << "clip " << v;
    }

    ProgressPointsInfo coinsOnly;
    coinsOnly.CoinsBonusPoints = 6;
    EXPECT_EQ(PointsTooltipText(coinsOnly, nullptr), "finish_game_window_tooltip_coins_points");
    ProgressPointsInfo all{1, 2, 3};
    const std::string three = PointsTooltipText(all, nullptr);
    EXPECT_EQ(std::count(three.begin(), three.end(), '\n'), 2);
    const struct {
        const char* name;
        const char* detail;
        const char* title;
    } titles[] = {
        {"Burger", "Level 3",
         "<uppercase>Burger</uppercase><space=0.8em><voffset=0.3em>.</voffset><space=0.7em>Level 3"},
        // An event whose second line is its own name, in any case, or that has none.
        {"Burger Duel", "Burger Duel", "<uppercase>Burger Duel</uppercase>"},
        {"Burger Duel", "BURGER duel", "<uppercase>Burger Duel</uppercase>"},
        {"Burger Duel", "", "<uppercase>Burger Duel</uppercase>"},
    };
    for (const auto& t : titles) EXPECT_EQ(FinishTitle(t.name, t.detail), t.title) << t.detail;
}

}  // namespace
}  // namespace Zestory
