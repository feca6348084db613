#pragma once
// Keeps the bot's housekeeping alive: trash, wares, slicing, tables, burnt and
// ready products, generators and dirty bowls, one perpetual task of each kind
// with a weight. It also keeps the bot off a slicing table that another cook
// has just used.

#include "bots/brain/rules/rule.h"

namespace Zestory::Bots::Rules {

using CreateSimpleDevicesInteractionTasksRuleData = RuleData<SvConfigGame::CreateSimpleDevicesInteractionTasksRule>;

class CreateSimpleDevicesInteractionTasksRule final
    : public ParametrizedBaseRule<CreateSimpleDevicesInteractionTasksRuleData> {
public:
    void Start() override;
    void Dispose() override;

    // Seconds the bot leaves a slicing table alone after another cook used it.
    float SlicingTableInteractionTimeout() const { return slicingTableInteractionTimeout; }

protected:
    void PostInitialize() override;

private:
    void OnInteractWithDevice(std::int32_t deviceUid, bool success, std::uint32_t characterId);
    void ForEachCharacter(const std::function<void(BaseCharacter&)>& action) const;

    float slicingTableInteractionTimeout = 0;
};

}  // namespace Zestory::Bots::Rules
