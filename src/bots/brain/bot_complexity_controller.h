#pragma once
// Follows the score during a level with a bot partner and moves the bot to another rules group
// when it is clearly losing (before the last tenth of the level) or clearly winning (in the second
// half), while the HUD's automatic switch is on. The HUD's two buttons step the bot by hand, and
// the HUD shows the current group's name. It binds once, at the level's start: a bot made later
// is not followed, and once the bound bot is released nothing switches any more.

#include <cstdint>

#include "base/lifetime.h"
#include "bots/brain/complexity_rules.h"
#include "common/game_config/config_enums.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory {
class ICharacterController;
class ILevelPresenter;
class ITimerController;
class LevelStats;
}  // namespace Zestory

namespace Zestory::Characters {
class BotControlPlayerModule;
}

namespace Zestory::Bots::Tasks {
class BaseTasksController;
}

namespace Zestory::Bots {

class BotComplexityController : public Trackable {
public:
    // A bot counts as winning only from this share of the level on; the share of a lead or lag
    // is ComplexityRules::ComplexityGap.
    static constexpr float HalfOfLevel = 0.5f;

    BotComplexityController(ITimerController& timerController, const LevelStats& levelStats,
                            SvConfigCommon::GoalType goalType, ILevelPresenter& presenter);

    // Once, at the level's start, after the bots were made.
    void InitCharacters(const ICharacterController& characters);
    void Update();
    void Release();

    // The score of that cook by the level's goal; 0 for a goal without one.
    std::uint32_t GetGoalValue(std::uint32_t characterId) const;
    // The bound bot's current group; an empty value when there is none.
    Tasks::ComplexityRules GetComplexityRules() const;
    // The HUD's buttons: true for a harder group.
    void BotComplexitySwitchHandler(bool isIncrease);

    bool IsBound() const;
    std::uint32_t BotCharacterId() const { return botCharacterId; }
    std::uint32_t PlayerCharacterId() const { return playerCharacterId; }

private:
    // The bound bot's loop while the bot lives and is not released; null otherwise.
    Tasks::BaseTasksController* Loop() const;
    void Show(const Tasks::ComplexityRules& rules);

    ITimerController& timerController;
    const LevelStats& levelStats;
    SvConfigCommon::GoalType goalType;
    ILevelPresenter& presenter;
    // Held weakly: the bot may be released (teleport, the player's return, the level's end).
    Ref<Characters::BotControlPlayerModule> bot;
    std::uint32_t botCharacterId = 0;
    std::uint32_t playerCharacterId = 0;
    bool released = false;
};

}  // namespace Zestory::Bots
