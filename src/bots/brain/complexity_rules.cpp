/*
 * Looks up one rules group by id and holds it for the accessors.
 */
#include "bots/brain/complexity_rules.h"

#include "base/log.h"

namespace Zestory::Bots::Tasks {

ComplexityRules::ComplexityRules(const std::shared_ptr<const SvConfigGame::ConfigBotLevels>& configuration,
                                 std::uint32_t groupId, ComplexityCondition condition)
    : Condition(condition) {
    // The pointer aims at the group but owns the whole configuration, so the group outlives other
    // holders of it. A null configuration ends in the same error as an unknown id.
    if (configuration)
        for (const SvConfigGame::RulesGroup& candidate : configuration->rulesgroups())
            if (candidate.groupid() == groupId) group = {configuration, &candidate};
    if (!group) {
        static const Logger log("ComplexityRules");
        log.WithField("rulesGroupId", std::int64_t(groupId)).Error("cannot find rules group by id");
    }
}

const std::string& ComplexityRules::LocKey() const {
    static const std::string none;
    return group ? group->lockey() : none;
}

}  // namespace Zestory::Bots::Tasks
