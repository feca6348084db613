/*
 * Ties a rule to its bot, group and task conveyor, and lets go of bot and conveyor on disposal,
 * after which creating a task yields null.
 */
#include "bots/brain/rules/rule.h"

#include "bots/brain/bot_control_player_module.h"
#include "bots/brain/tasks_controller.h"

namespace Zestory::Bots::Rules {

void BaseRule::Initialize(std::uint32_t groupId, Characters::BotControlPlayerModule* host,
                          std::vector<TaskPtr>* conveyor, const std::any&) {
    bot = host;
    complexityRulesGroupId = groupId;
    taskConveyor = conveyor;
    // Comes last because overrides already use the bot.
    PostInitialize();
}

void BaseRule::Dispose() {
    bot = nullptr;
    taskConveyor = nullptr;
}

std::int32_t BaseRule::NextTaskId() const { return bot ? bot->Tasks().GetNextTaskId() : 0; }

Tasks::IBotTaskHost* BaseRule::BotHost() const { return bot; }

}  // namespace Zestory::Bots::Rules
