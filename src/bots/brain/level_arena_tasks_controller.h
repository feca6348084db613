#pragma once
// The decision loop of a bot in a kitchen level. It picks the rules groups of the cook's
// complexity from the bot level configuration and builds each group's rules: per rule kind the
// level's message wins over the group's and that over the default rules, whole message by whole
// message. It switches between the groups when the difficulty controller or the HUD asks.

#include <cstdint>
#include <memory>

#include "bots/brain/tasks_controller.h"
#include "config/game_config/config_bot_levels.pb.h"

namespace Zestory::Bots::Tasks {

class LevelArenaTasksController final : public BaseTasksController {
public:
    // `debugGroups` offers the groups whose condition is Debug.
    LevelArenaTasksController(Characters::BotControlPlayerModule& bot, std::uint32_t levelId,
                              std::shared_ptr<const SvConfigGame::ConfigBotLevels> configBotLevels,
                              bool debugGroups = false);

    void PreviousComplexity() override;
    void NextComplexity() override;
    void ChangeComplexity(std::uint32_t complexityRulesGroupId) override;
    void Dispose() override;

    // The first present of level, group and default rules that has them; null when none has.
    static const SvConfigGame::CommonRulesParams* GetCommonRulesParams(const SvConfigGame::Rules* defaultRules,
                                                                       const SvConfigGame::Rules* groupRules,
                                                                       const SvConfigGame::Rules* levelRules);

private:
    void CreateRules() override;
    void AddRules(std::uint32_t groupId, const SvConfigGame::CommonRulesParams& common,
                  const SvConfigGame::Rules* defaultRules, const SvConfigGame::Rules* groupRules,
                  const SvConfigGame::Rules* levelRules);
    template <class TRule, class TData>
    void TryAddNewRule(std::vector<std::unique_ptr<Rules::IRule>>& result, TData data, std::uint32_t groupId);
    void SwitchTo(std::uint32_t groupId);

    std::shared_ptr<const SvConfigGame::ConfigBotLevels> configBotLevels;
    std::uint32_t levelId;
    Logger log{"LevelArenaTasksController"};
};

}  // namespace Zestory::Bots::Tasks
