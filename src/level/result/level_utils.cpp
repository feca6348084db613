/*
 * Reads a level's configured goal type and its first goal step, and answers single questions about
 * them. The functions keep no state between calls beyond a shared logger and don't depend on one
 * another, so they may be called in any order. The two targets cover separate goal types: for one
 * level at most one of them is above 0.
 */
#include "level/result/level_utils.h"

#include "base/log.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"

namespace Zestory::LevelUtils {

namespace {
const Logger& Log() {
    static const Logger log("LevelUtils");
    return log;
}
}  // namespace

CharacterWalletField GetWalletField(SvConfigCommon::GoalType goalType) {
    switch (goalType) {
        case SvConfigCommon::GoalTypeServeCustomers:
        case SvConfigCommon::GoalTypeServeCustomersFirst: return CharacterWalletField::ServedCustomers;
        case SvConfigCommon::GoalTypeSellFood:
        case SvConfigCommon::GoalTypeSellFoodFirst: return CharacterWalletField::SoldRecipes;
        case SvConfigCommon::GoalTypeEarnMoney:
        case SvConfigCommon::GoalTypeEarnMaxMoney:
        case SvConfigCommon::GoalTypeEarnMoneyFirst: return CharacterWalletField::Cheque;
        default: break;
    }
    // The generated name is empty for a number the enum doesn't declare; the number itself is
    // logged then, so the entry is never blank.
    const std::string& name = SvConfigCommon::GoalType_Name(goalType);
    Log().WithField("goalTypeId", name.empty() ? std::to_string(int(goalType)) : name).Error("Can't find type");
    return CharacterWalletField::Cheque;
}

// Steps of 100, 200 and 300 give 100; a goal of the most money gives 0 even when it has steps.
std::uint32_t GetLevelGoal(const SvConfigGame::LevelConfig& levelConfig) {
    if (levelConfig.goaltype() != SvConfigCommon::GoalTypeEarnMoney || levelConfig.goalssteps().empty()) return 0;
    return levelConfig.goalssteps(0);
}

std::uint32_t GetGoalProgressMaxValue(const SvConfigGame::LevelConfig& levelConfig) {
    switch (levelConfig.goaltype()) {
        case SvConfigCommon::GoalTypeServeCustomersFirst:
        case SvConfigCommon::GoalTypeSellFoodFirst:
        case SvConfigCommon::GoalTypeEarnMoneyFirst:
            return levelConfig.goalssteps().empty() ? 0 : levelConfig.goalssteps(0);
        default: return 0;
    }
}

bool IsGoalTypeNotMoney(SvConfigCommon::GoalType goalType) {
    return goalType != SvConfigCommon::GoalTypeEarnMoney && goalType != SvConfigCommon::GoalTypeEarnMaxMoney &&
           goalType != SvConfigCommon::GoalTypeEarnMoneyFirst;
}

bool IsCoopLevel(const Configs::ProtobuffConfigContainer& balance, std::uint32_t activityId, std::uint32_t levelId) {
    const auto* levels = balance.GetConfig<Configs::LevelsConfigEntity>();
    if (!levels) return false;
    auto config = levels->GetLevelConfig(levelId);
    // A level that is found is judged by its own split flag, without a look at the activity. When
    // events, activity or its level list are missing, the config stays null, which ends as false.
    if (!config) {
        const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
        const auto activity = events ? events->GetActivity(activityId) : nullptr;
        if (activity && !activity->levels().levels().empty())
            config = levels->GetLevelConfig(activity->levels().levels(0));
    }
    return config && !config->goalsplit();
}

}  // namespace Zestory::LevelUtils
