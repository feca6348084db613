#pragma once
// What the finish screens work out before they animate: the gold sources and how the event's gold
// cap lets them through, the coins that fly, the share of a co-operative goal, the title, the
// finish animations the chefs play, and the progress points' tooltip.

#include <cstdint>
#include <string>
#include <vector>

#include "arena/finish/finish_game_data.h"
#include "base/random.h"

namespace Zestory {

class LocalizationManager;

// One source of the gold of a match.
struct GoldDetail {
    std::uint32_t amount = 0;
    std::string descriptionKey;
    // The event's gold cap counts it.
    bool isAffectsCap = false;
};

// The sources of a result with gold, in the order the screen shows them.
std::vector<GoldDetail> GoldDetails(const LevelResult& result);

// How one source reaches the gold counter.
struct GoldStep {
    std::uint32_t added = 0;  // what the gold counter gains
    bool hitsCap = false;
    // The cap counter ran down first: the hit waits for it.
    bool hitAfterCounter = false;
    std::uint32_t capLeftAfter = 0;
};

struct GoldPlan {
    std::vector<GoldStep> steps;
    std::uint32_t gold = 0;     // where the gold counter ends
    std::uint32_t capLeft = 0;  // where the cap counter ends
};

// A source that the cap counts adds at most what is left under it; the booster bonus adds in full.
GoldPlan PlanGold(const std::vector<GoldDetail>& details, bool isCapActive, std::uint32_t capLeft);

// 3 to 6 coins: one for every 10 gold.
int FlyingCoinCount(std::uint32_t amount);

// `value` of `goal` as 0..1; a goal of 0 is empty at 0 and full above it.
float GoalShare(std::uint32_t value, std::uint32_t goal);

// The finish animations: win variants 0..3, lose 0..2, and the two cheering lose variants 3..4
// for a loser beside a winner. Partner and player never play the same one.
struct AnimationVariant {
    int Player = 0;
    int Partner = 0;
};
inline constexpr int WinVariantCount = 4;
inline constexpr int LoseVariantCount = 3;
inline constexpr int CheeringLoseVariantCount = 2;
AnimationVariant GetAnimationVariant(Random& random, bool playerWin, bool partnerWin);
// The partner's draw moves on by one, within its range's count, when it equals the player's.
AnimationVariant SeparateVariants(int playerDraw, int partnerDraw, int partnerVariants);

// The event's name, a dot, and the level's number or sub-name. A sub-name that is empty or only
// repeats the name (an event whose second line is its own name) leaves the name alone.
std::string FinishTitle(const std::string& name, const std::string& detail);

// Up to three lines, one per kind of points earned.
std::string PointsTooltipText(const ProgressPointsInfo& points, const LocalizationManager* loc);

}  // namespace Zestory
