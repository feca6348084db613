/*
 * Turns a cook's complexity into a list of rules groups and builds the rules of each. The
 * constructor fills the list and registers it with the sample manager, CreateRules reads the same
 * list to build rules tagged with their group id, and the complexity methods move the current id
 * along it. The list order is therefore the order in which previous and next step. The current id
 * is held both here and in the sample manager, and SwitchTo changes the two together.
 */
#include "bots/brain/level_arena_tasks_controller.h"

#include <algorithm>

#include "bots/brain/bot_control_player_module.h"
#include "bots/brain/rules/create_customer_money_tasks_rule.h"
#include "bots/brain/rules/create_customer_recipes_tasks_rule.h"
#include "bots/brain/rules/create_idle_tasks_rule.h"
#include "bots/brain/rules/create_recipes_tasks_rule.h"
#include "bots/brain/rules/create_simple_devices_interaction_tasks_rule.h"

namespace Zestory::Bots::Tasks {
namespace {

using Condition = SvConfigGame::BotComplexity::SwitchingGroup;

// The first present of level, group and default rules that holds a message of the kind.
template <class M>
const M* GetRules(const SvConfigGame::Rules* defaultRules, const SvConfigGame::Rules* groupRules,
                  const SvConfigGame::Rules* levelRules, bool (SvConfigGame::Rules::*has)() const,
                  const M& (SvConfigGame::Rules::*get)() const) {
    // Written in falling priority, the reverse of the parameter order. Example: if the level rules
    // exist but lack the message and the group has it, the group's is returned and the default is
    // not looked at.
    for (const SvConfigGame::Rules* rules : {levelRules, groupRules, defaultRules})
        if (rules && (rules->*has)()) return &(rules->*get)();
    return nullptr;
}

}  // namespace

LevelArenaTasksController::LevelArenaTasksController(Characters::BotControlPlayerModule& host, std::uint32_t level,
                                                     std::shared_ptr<const SvConfigGame::ConfigBotLevels> config,
                                                     bool debugGroups)
    : BaseTasksController(host), configBotLevels(std::move(config)), levelId(level) {
    // An empty configuration stands in for a null one, so CreateRules can dereference it
    // unchecked; the complexity lookup below then finds no item and logs its error.
    if (!configBotLevels) configBotLevels = std::make_shared<const SvConfigGame::ConfigBotLevels>();
    const std::uint32_t complexityId = host.ControlledPlayer().ComplexityId;
    const SvConfigGame::BotComplexity::Item* item = nullptr;
    for (const auto& candidate : configBotLevels->complexity().items())
        if (candidate.complexityid() == complexityId) {
            item = &candidate;
            break;
        }
    if (!item) {
        log.WithField("complexityId", std::int64_t(complexityId)).Error("cannot find complexity by id");
    } else {
        complexityRulesGroupId = item->rulesgroupid();
        bool ownGroupListed = false;
        for (const auto& entry : item->switchinggroups()) {
            if (entry.rulescondition() == Condition::Debug && !debugGroups) continue;
            availableComplexityRules.emplace_back(configBotLevels, entry.rulesgroupid(), entry.rulescondition());
            ownGroupListed = ownGroupListed || entry.rulesgroupid() == item->rulesgroupid();
        }
        // The cook's own group must be in the list, or PreviousComplexity and NextComplexity would
        // find no position to step from. Example: own group 3, entries 1 and 3, with only 3 marked
        // Debug; without debugGroups the loop keeps 1, and 3 is appended, giving 1, 3.
        if (!ownGroupListed)
            availableComplexityRules.emplace_back(configBotLevels, item->rulesgroupid(), Condition::Debug);
    }
    ISampleProductManager& samples = host.AvailableItems().SampleProductManager();
    // Earlier active samples go first, then each group is registered, and only after that is the
    // current one selected.
    samples.ClearActiveSamples();
    for (const ComplexityRules& group : availableComplexityRules) samples.AddComplexity(group.RulesGroupId());
    samples.ChangeComplexity(complexityRulesGroupId);
}

const SvConfigGame::CommonRulesParams* LevelArenaTasksController::GetCommonRulesParams(
    const SvConfigGame::Rules* defaultRules, const SvConfigGame::Rules* groupRules,
    const SvConfigGame::Rules* levelRules) {
    return GetRules(defaultRules, groupRules, levelRules, &SvConfigGame::Rules::has_commonrulesparams,
                    &SvConfigGame::Rules::commonrulesparams);
}

void LevelArenaTasksController::CreateRules() {
    const SvConfigGame::Rules* levelRules = nullptr;
    for (const auto& level : configBotLevels->leveldata())
        if (level.levelid() == levelId) {
            if (level.has_rules()) levelRules = &level.rules();
            break;
        }
    const SvConfigGame::Rules* defaultRules =
        configBotLevels->has_defaultrules() ? &configBotLevels->defaultrules() : nullptr;
    // All groups get their rules up front, not just the current one, so a later switch builds
    // nothing.
    for (const ComplexityRules& group : availableComplexityRules) {
        const SvConfigGame::Rules* groupRules = group.Rules();
        const SvConfigGame::CommonRulesParams* common = GetCommonRulesParams(defaultRules, groupRules, levelRules);
        if (!common) {
            log.WithField("rulesGroupId", std::int64_t(group.RulesGroupId())).Error("Not found CommonRulesParams");
            // The protobuf default instance lives as long as the program, so the pointer stays
            // valid, and the group still gets its rules.
            common = &SvConfigGame::CommonRulesParams::default_instance();
        }
        // One count serves all groups, so the largest wins: limits 2, 5 and 3 leave 5, unless it
        // was higher already.
        randomTasksCount = std::max(randomTasksCount, common->maxuniqueweighttaskscount());
        AddRules(group.RulesGroupId(), *common, defaultRules, groupRules, levelRules);
    }
}

template <class TRule, class TData>
void LevelArenaTasksController::TryAddNewRule(std::vector<std::unique_ptr<Rules::IRule>>& result, TData data,
                                              std::uint32_t groupId) {
    auto rule = std::make_unique<TRule>();
    // std::any keeps the exact type TData, so the rule has to read it back as that same type; a
    // merely convertible type fails the cast.
    rule->Initialize(groupId, bot, &taskConveyor, std::any(std::move(data)));
    result.push_back(std::move(rule));
}

void LevelArenaTasksController::AddRules(std::uint32_t groupId, const SvConfigGame::CommonRulesParams& common,
                                         const SvConfigGame::Rules* defaultRules, const SvConfigGame::Rules* groupRules,
                                         const SvConfigGame::Rules* levelRules) {
    using ConfigRules = SvConfigGame::Rules;
    std::vector<std::unique_ptr<Rules::IRule>> groupList;
    if (const auto* money =
            GetRules(defaultRules, groupRules, levelRules, &ConfigRules::has_createcustomermoneytasksrule,
                     &ConfigRules::createcustomermoneytasksrule))
        TryAddNewRule<Rules::CreateCustomerMoneyTasksRule>(
            groupList, Rules::CreateCustomerMoneyTasksRuleData{common, *money}, groupId);
    const auto* customerRecipes =
        GetRules(defaultRules, groupRules, levelRules, &ConfigRules::has_createcustomerrecipestasksrule,
                 &ConfigRules::createcustomerrecipestasksrule);
    if (customerRecipes)
        TryAddNewRule<Rules::CreateCustomerRecipesTasksRule>(
            groupList, Rules::CreateCustomerRecipesTasksRuleData{common, *customerRecipes}, groupId);
    if (const auto* simple =
            GetRules(defaultRules, groupRules, levelRules, &ConfigRules::has_createsimpledevicesinteractiontasksrule,
                     &ConfigRules::createsimpledevicesinteractiontasksrule))
        TryAddNewRule<Rules::CreateSimpleDevicesInteractionTasksRule>(
            groupList, Rules::CreateSimpleDevicesInteractionTasksRuleData{common, *simple}, groupId);
    if (const auto* idle = GetRules(defaultRules, groupRules, levelRules, &ConfigRules::has_createidletasksrule,
                                    &ConfigRules::createidletasksrule))
        TryAddNewRule<Rules::CreateIdleTasksRule>(groupList, Rules::CreateIdleTasksRuleData{common, *idle}, groupId);
    if (const auto* recipes = GetRules(defaultRules, groupRules, levelRules, &ConfigRules::has_createrecipestasksrule,
                                       &ConfigRules::createrecipestasksrule)) {
        Rules::CreateRecipesTasksRuleData data{common, *recipes, std::nullopt};
        // The recipes rule also gets the customer recipes settings when one of the three sources
        // holds them; otherwise the optional stays empty.
        if (customerRecipes) data.RecipesTasksRuleConfig = *customerRecipes;
        TryAddNewRule<Rules::CreateRecipesTasksRule>(groupList, std::move(data), groupId);
    }
    for (auto& rule : groupList) rules.push_back(std::move(rule));
}

void LevelArenaTasksController::SwitchTo(std::uint32_t groupId) {
    complexityRulesGroupId = groupId;
    bot->AvailableItems().SampleProductManager().ChangeComplexity(groupId);
}

void LevelArenaTasksController::ChangeComplexity(std::uint32_t groupId) {
    for (const ComplexityRules& group : availableComplexityRules)
        if (group.RulesGroupId() == groupId) {
            SwitchTo(groupId);
            return;
        }
}

void LevelArenaTasksController::PreviousComplexity() {
    // The first match is used here and the last one in NextComplexity, so a group listed twice in
    // a row cannot trap the stepping. Example: with 5, 7, 7, 9 and current 7, previous gives 5 and
    // next gives 9.
    for (std::size_t i = 0; i < availableComplexityRules.size(); ++i)
        if (availableComplexityRules[i].RulesGroupId() == complexityRulesGroupId) {
            if (i > 0) SwitchTo(availableComplexityRules[i - 1].RulesGroupId());
            return;
        }
}

void LevelArenaTasksController::NextComplexity() {
    // The test runs before the decrement, so the unsigned index counts from the last entry down to
    // 0 and an empty list never enters the loop.
    for (std::size_t i = availableComplexityRules.size(); i-- > 0;)
        if (availableComplexityRules[i].RulesGroupId() == complexityRulesGroupId) {
            if (i + 1 < availableComplexityRules.size()) SwitchTo(availableComplexityRules[i + 1].RulesGroupId());
            return;
        }
}

void LevelArenaTasksController::Dispose() {
    BaseTasksController::Dispose();
    // Released after the base has shut down. CreateRules dereferences this pointer, so it must not
    // run after Dispose.
    configBotLevels.reset();
}

}  // namespace Zestory::Bots::Tasks
