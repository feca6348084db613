#pragma once
// A rule decides which tasks a bot has. Each rules group of a bot owns one rule per configured
// kind; the rule reads its configuration message and creates tasks, each with a weight and the
// group's id, into the decision loop's task conveyor. Most tasks are perpetual: when one finishes,
// its finish handler creates a fresh task of the same kind, so every kind with a weight keeps one
// live task per group for the whole level. A weight of 0 creates nothing.

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/lifetime.h"
#include "bots/tasks/task.h"
#include "config/game_config/config_bot_levels.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory::Characters {
class BotControlPlayerModule;
}

namespace Zestory::Bots::Rules {

using Tasks::ITask;
using Tasks::TaskPtr;

class IRule {
public:
    virtual ~IRule() = default;
    // Once, right after creation. `data` holds the kind's record; another type throws
    // std::bad_any_cast.
    virtual void Initialize(std::uint32_t complexityRulesGroupId, Characters::BotControlPlayerModule* bot,
                            std::vector<TaskPtr>* taskConveyor, const std::any& data) = 0;
    // Once every rule of every group exists; the first tasks are made here.
    virtual void Start() = 0;
    virtual void Dispose() = 0;
};

class BaseRule : public IRule, public Trackable {
public:
    void Initialize(std::uint32_t complexityRulesGroupId, Characters::BotControlPlayerModule* bot,
                    std::vector<TaskPtr>* taskConveyor, const std::any& data) override;
    void Dispose() override;

    std::uint32_t ComplexityRulesGroupId() const { return complexityRulesGroupId; }
    Characters::BotControlPlayerModule* Bot() const { return bot; }

    // The one way tasks are made: none for weight 0; otherwise initialised with the rule's group,
    // the loop's next id and the bot, given the finish handler, appended to the conveyor.
    template <class T, class Owner, class Data = std::nullptr_t>
    TaskPtr CreateTask(std::uint32_t weight, void (Owner::*finishHandler)(ITask&), std::shared_ptr<Data> container) {
        return CreateTaskWithInput<T>(weight, finishHandler, container ? std::any(container) : std::any());
    }
    template <class T>
    TaskPtr CreateTask(std::uint32_t weight) {
        return CreateTaskWithInput<T>(weight, static_cast<void (BaseRule::*)(ITask&)>(nullptr), std::any());
    }

    // The generic renewal: a fresh task of the same kind with the finished one's weight and the
    // same data record.
    template <class T>
    void OnFinishTask(ITask& finished) {
        finished.FinishEvent.Remove(*this, &BaseRule::OnFinishTask<T>);
        CreateTaskWithInput<T>(finished.Weight(), &BaseRule::OnFinishTask<T>, finished.InputData());
    }

protected:
    virtual void PostInitialize() {}
    std::int32_t NextTaskId() const;

    template <class T, class Owner>
    TaskPtr CreateTaskWithInput(std::uint32_t weight, void (Owner::*finishHandler)(ITask&), std::any input) {
        if (weight == 0 || !taskConveyor) return nullptr;
        auto task = std::make_shared<T>();
        task->Initialize(complexityRulesGroupId, weight, NextTaskId(), BotHost(), std::move(input));
        if (finishHandler) task->FinishEvent.Add(static_cast<Owner&>(*this), finishHandler);
        taskConveyor->push_back(task);
        return task;
    }
    Tasks::IBotTaskHost* BotHost() const;

    Characters::BotControlPlayerModule* bot = nullptr;
    std::uint32_t complexityRulesGroupId = 0;
    std::vector<TaskPtr>* taskConveyor = nullptr;
};

// A rule with a data record of type T.
template <class T>
class ParametrizedBaseRule : public BaseRule {
public:
    void Initialize(std::uint32_t complexityRulesGroupId, Characters::BotControlPlayerModule* bot,
                    std::vector<TaskPtr>* taskConveyor, const std::any& data) override {
        Data = data.has_value() ? std::any_cast<T>(data) : T{};
        BaseRule::Initialize(complexityRulesGroupId, bot, taskConveyor, data);
    }

    T Data;
};

// The records the loop hands its rules: the group's common parameters and the chosen message.
template <class M>
struct RuleData {
    SvConfigGame::CommonRulesParams CommonConfig;
    M RuleConfig;
};

}  // namespace Zestory::Bots::Rules
