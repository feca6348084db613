#pragma once
// Has the bot cook ahead: the level's configured recipes and product
// combinations become standing plans, whose tasks exist while the sample
// manager keeps the plan running (for instance not while a customer plan of the
// same dish runs). The tasks take their weights from the group's
// customer-recipes message; without one the plans create no tasks.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/ordered_map.h"
#include "bots/brain/rules/rule.h"
#include "bots/samples/sample_products.h"

namespace Zestory::Bots::Rules {

struct CreateRecipesTasksRuleData {
    SvConfigGame::CommonRulesParams CommonConfig;
    SvConfigGame::CreateRecipesTasksRule RuleConfig;
    // The customer-recipes message of the same group, which gives the task
    // weights.
    std::optional<SvConfigGame::CreateCustomerRecipesTasksRule> RecipesTasksRuleConfig;
};

class CreateRecipesTasksRule final : public ParametrizedBaseRule<CreateRecipesTasksRuleData> {
public:
    ~CreateRecipesTasksRule() override;

    void Start() override;
    void Dispose() override;

    const std::vector<const SampleProduct*>& Samples() const { return samples; }

protected:
    void PostInitialize() override;

private:
    void PrepareSampleProducts();
    void CreateTasks(SampleProductContainer& plan);
    void OnStartSampleProductContainerEvent(SampleProductContainer& plan);
    void OnStopSampleProductContainerEvent(SampleProductContainer& plan);

    std::vector<const SampleProduct*> samples;
    std::vector<ContainerPtr> containers;
    OrderedMap<std::int32_t, std::vector<TaskPtr>> containersTasks;
    Logger log{"CreateRecipesTasksRule"};
};

}  // namespace Zestory::Bots::Rules
