/*
 * Works out the values that the finish screens then animate. GoldDetails lists the gold sources,
 * and PlanGold turns that list into counter steps in the same order. The rest are small
 * independent helpers for coins, goal bars, chef animations and texts.
 */
#include "arena/finish/finish_game_rewards.h"

#include <algorithm>
#include <cctype>

#include "base/format.h"
#include "core/localization_manager.h"

namespace Zestory {

std::vector<GoldDetail> GoldDetails(const LevelResult& result) {
    std::vector<GoldDetail> details;
    const GoldDetail all[] = {{result.VictoryBonusMoney, "finish_game_window_victory_bonus", true},
                              {result.PaidCustomerMoney(), "finish_game_window_from_customer", true},
                              {result.BoosterBonusMoney(), "finish_game_window_booster_bonus", false}};
    for (const GoldDetail& detail : all)
        if (detail.amount != 0) details.push_back(detail);
    return details;
}

// With 100 left under the cap, counted sources of 50 and 120 and a booster of 30 add 50, 50 and
// 30: gold 130, cap left 0. The second source hits the cap once the cap counter has run down. A
// source that adds 0 still gets a step, which keeps steps and details paired.
GoldPlan PlanGold(const std::vector<GoldDetail>& details, bool isCapActive, std::uint32_t capLeft) {
    GoldPlan plan;
    plan.capLeft = capLeft;
    for (const GoldDetail& detail : details) {
        GoldStep step;
        step.added = detail.amount;
        if (isCapActive && detail.isAffectsCap) {
            if (plan.capLeft < step.added) {
                step.added = plan.capLeft;
                step.hitsCap = true;
                step.hitAfterCounter = plan.capLeft != 0;
            }
            plan.capLeft -= step.added;
        }
        step.capLeftAfter = plan.capLeft;
        plan.gold += step.added;
        plan.steps.push_back(step);
    }
    return plan;
}

int FlyingCoinCount(std::uint32_t amount) {
    // Whole tens, then clamped: 25 gives 3, 45 gives 4, 500 gives 6.
    return int(std::min<std::uint32_t>(std::max<std::uint32_t>(amount / 10, 3), 6));
}

float GoalShare(std::uint32_t value, std::uint32_t goal) {
    if (goal == 0) return value == 0 ? 0.0f : 1.0f;
    // Not limited above: 120 of 100 gives 1.2, and the co-operative bar limits it itself.
    return float(double(value) / double(goal));
}

AnimationVariant GetAnimationVariant(Random& random, bool playerWin, bool partnerWin) {
    const int playerVariants = playerWin ? WinVariantCount : LoseVariantCount;
    const bool onlyPlayerWon = playerWin && !partnerWin;
    const int partnerVariants = partnerWin      ? WinVariantCount
                                : onlyPlayerWon ? LoseVariantCount + CheeringLoseVariantCount
                                                : LoseVariantCount;
    // A loser beside a winning player draws from the cheering variants 3 and 4 alone.
    const int partnerMin = onlyPlayerWon ? LoseVariantCount : 0;
    const int player = random.Range(0, playerVariants);
    return SeparateVariants(player, random.Range(partnerMin, partnerVariants), partnerVariants);
}

AnimationVariant SeparateVariants(int playerDraw, int partnerDraw, int partnerVariants) {
    AnimationVariant variant{playerDraw, partnerDraw};
    // Draws of 3 and 3 become 4 with a count of 5, and wrap to 0 with a count of 4.
    if (variant.Player == variant.Partner) variant.Partner = (variant.Player + 1) % partnerVariants;
    return variant;
}

std::string FinishTitle(const std::string& name, const std::string& detail) {
    // tolower needs unsigned char values; a negative char would be undefined behaviour.
    const auto sameLetter = [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); };
    if (detail.empty() || std::ranges::equal(name, detail, sameLetter)) return "<uppercase>" + name + "</uppercase>";
    return "<uppercase>" + name + "</uppercase><space=0.8em><voffset=0.3em>.</voffset><space=0.7em>" + detail;
}

std::string PointsTooltipText(const ProgressPointsInfo& points, const LocalizationManager* loc) {
    const std::pair<const char*, std::uint32_t> lines[] = {
        {"finish_game_window_tooltip_victory_points", points.VictoryBonusPoints},
        {"finish_game_window_tooltip_coins_points", points.CoinsBonusPoints},
        {"finish_game_window_tooltip_customers_points", points.CustomersBonusPoints}};
    std::string text;
    for (const auto& [key, value] : lines) {
        if (value == 0) continue;
        if (!text.empty()) text += "\n";
        text += loc ? loc->Get(key, {std::to_string(value)}) : std::string(key);
    }
    return text;
}

}  // namespace Zestory
