#pragma once
// One rules group that a bot may play by during a level, with the condition under which the
// difficulty controller switches to it.

#include <cstdint>
#include <memory>
#include <string>

#include "config/game_config/config_bot_levels.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory::Bots::Tasks {

using ComplexityCondition = SvConfigGame::BotComplexity::SwitchingGroup::Condition;

class ComplexityRules {
public:
    // A lead or lag counts once the other side's score, times this, passes one's own.
    static constexpr float ComplexityGap = 0.9f;

    ComplexityRules() = default;
    // Of several groups with that id the last one is taken; with none, "cannot find rules group by
    // id" is logged and the value holds no group.
    ComplexityRules(const std::shared_ptr<const SvConfigGame::ConfigBotLevels>& configuration, std::uint32_t groupId,
                    ComplexityCondition condition);

    // 0 when there is no group.
    std::uint32_t RulesGroupId() const { return group ? group->groupid() : 0; }
    // Null when there is no group, or the group has no rules.
    const SvConfigGame::Rules* Rules() const { return group && group->has_rules() ? &group->rules() : nullptr; }
    // Empty when there is no group.
    const std::string& LocKey() const;
    bool HasGroup() const { return group != nullptr; }

    ComplexityCondition Condition = SvConfigGame::BotComplexity::SwitchingGroup::Debug;

private:
    // Shares the configuration it lives in.
    std::shared_ptr<const SvConfigGame::RulesGroup> group;
};

}  // namespace Zestory::Bots::Tasks
