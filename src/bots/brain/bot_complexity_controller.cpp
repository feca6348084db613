/*
 * Binds to the partner's bot once, then on each update compares the two cooks' goal scores and may
 * switch the bot to another rules group. Every access to the bot goes through one accessor that
 * returns null once the bot or this controller is released, so the other methods need only that
 * check. A switch, whether automatic or by hand, is followed by showing the group's name.
 */
#include "bots/brain/bot_complexity_controller.h"

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "bots/brain/bot_control_player_module.h"
#include "bots/brain/tasks_controller.h"
#include "level/countdown/timer_controller.h"
#include "level/level_presenter.h"
#include "level/stats/level_stats.h"

namespace Zestory::Bots {

using Tasks::ComplexityRules;
using Condition = SvConfigGame::BotComplexity::SwitchingGroup;

BotComplexityController::BotComplexityController(ITimerController& timers, const LevelStats& stats,
                                                 SvConfigCommon::GoalType goal, ILevelPresenter& levelPresenter)
    : timerController(timers), levelStats(stats), goalType(goal), presenter(levelPresenter) {}

void BotComplexityController::InitCharacters(const ICharacterController& characters) {
    // Does nothing after a partner has been recorded or after a release. When there is no partner
    // yet, nothing is stored, so a later call can still bind.
    if (released || bot || botCharacterId != 0) return;
    BaseCharacter* partner = characters.GetPartner();
    if (!partner) return;
    if (auto* host = dynamic_cast<Characters::BotControlPlayerModule*>(partner->BotModule.get())) {
        bot = Ref<Characters::BotControlPlayerModule>(host);
        // The bot must be set first, because the rules are read through it.
        Show(GetComplexityRules());
    }
    // The partner's id is kept even when it has no bot module of this kind; IsBound then stays
    // false.
    botCharacterId = partner->Id();
    if (const BaseCharacter* player = characters.GetPlayer()) playerCharacterId = player->Id();
}

Tasks::BaseTasksController* BotComplexityController::Loop() const {
    Characters::BotControlPlayerModule* host = bot.Get();
    return host && !host->IsReleased() && !released ? &host->TasksController() : nullptr;
}

bool BotComplexityController::IsBound() const { return Loop() != nullptr; }

std::uint32_t BotComplexityController::GetGoalValue(std::uint32_t characterId) const {
    using Field = CharacterWalletField;
    // Under a goal without a score both cooks get 0, and the strict comparisons in Update then
    // switch nothing.
    switch (goalType) {
        case SvConfigCommon::GoalTypeServeCustomers:
        case SvConfigCommon::GoalTypeServeCustomersFirst:
            return levelStats.GetWalletValue(characterId, Field::ServedCustomers);
        case SvConfigCommon::GoalTypeSellFood:
        case SvConfigCommon::GoalTypeSellFoodFirst: return levelStats.GetWalletValue(characterId, Field::SoldRecipes);
        case SvConfigCommon::GoalTypeEarnMoney:
        case SvConfigCommon::GoalTypeEarnMaxMoney:
        case SvConfigCommon::GoalTypeEarnMoneyFirst: return levelStats.GetWalletValue(characterId, Field::Cheque);
        default: return 0;
    }
}

ComplexityRules BotComplexityController::GetComplexityRules() const {
    const Tasks::BaseTasksController* loop = Loop();
    if (!loop) return {};
    // The loop knows its current group by id, so the full rules are looked up among the available
    // ones.
    for (const ComplexityRules& rules : loop->AvailableComplexityRules())
        if (rules.RulesGroupId() == loop->ComplexityRulesGroupId()) return rules;
    return {};
}

void BotComplexityController::Update() {
    Tasks::BaseTasksController* loop = Loop();
    if (!loop || !presenter.IsBotAutoComplexityOn()) return;
    const float duration = float(timerController.LevelDuration());
    const float time = float(timerController.ArenaTimeMs());
    const float botScore = float(GetGoalValue(botCharacterId));
    const float playerScore = float(GetGoalValue(playerCharacterId));
    const float gap = ComplexityRules::ComplexityGap;
    // A copy: a switch must not change the list being walked.
    const std::vector<ComplexityRules> groups = loop->AvailableComplexityRules();
    for (const ComplexityRules& entry : groups) {
        // The current id is read from the loop again for each entry, so a switch made earlier in
        // this walk is taken into account. Debug groups are not chosen here.
        if (entry.RulesGroupId() == loop->ComplexityRulesGroupId() || entry.Condition == Condition::Debug) continue;
        // Were the gap 0.9, a player at 100 against a bot at 80 would give 90 > 80, a losing bot;
        // at 95 it would not count as losing.
        const bool losing =
            entry.Condition == Condition::BotLosing && time < gap * duration && playerScore * gap > botScore;
        // The same test with the sides swapped, and only from the middle of the level on.
        const bool winning =
            entry.Condition == Condition::BotWinning && time >= HalfOfLevel * duration && botScore * gap > playerScore;
        if (!losing && !winning) continue;
        loop->ChangeComplexity(entry.RulesGroupId());
        Show(entry);
    }
}

void BotComplexityController::BotComplexitySwitchHandler(bool isIncrease) {
    Tasks::BaseTasksController* loop = Loop();
    if (!loop) return;
    if (isIncrease)
        loop->NextComplexity();
    else
        loop->PreviousComplexity();
    // The loop decides which group a step lands on, so the result is read back rather than
    // assumed.
    Show(GetComplexityRules());
}

void BotComplexityController::Show(const ComplexityRules& rules) { presenter.ShowBotComplexity(rules.LocKey()); }

void BotComplexityController::Release() {
    // The flag also stops a later InitCharacters from binding again. Only the reference is
    // dropped; the bot itself is not released here.
    released = true;
    bot.Reset();
}

}  // namespace Zestory::Bots
