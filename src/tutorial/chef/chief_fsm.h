#pragma once
// The mentor chef's animation in a lesson: a small rule-driven state machine that looks at the
// chef's two flags ten times a second and plays idle (with a variation now and then), talk or
// reject. Rejecting wins over talking.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "base/random.h"
#include "base/routine.h"
#include "engine/scene/component.h"

namespace Zestory {

class Animator;
class ChiefCharacter;

enum class ChiefFSMState : std::int32_t { None = 0, Idle = 1, IdleVar = 2, Sit = 3, Reject = 4, Talk = 5 };

// Where the states' triggers go: the chef model's animator, or a test's record.
class IChiefAnimator {
public:
    virtual ~IChiefAnimator() = default;
    virtual void SetTrigger(std::string_view name) = 0;
    virtual void SetFloat(std::string_view name, float value) = 0;
};

class ChiefStateAbstract {
public:
    explicit ChiefStateAbstract(ChiefFSMState state) : state(state) {}
    virtual ~ChiefStateAbstract() = default;
    const ChiefFSMState state;

    virtual void OnFinish() {}
    virtual void OnStateEnter(const ChiefCharacter& chief, IChiefAnimator* animator);
    virtual void Update(const ChiefCharacter&) {}
    virtual void OnStateExit(const ChiefCharacter&) {}

protected:
    static void SetAnimatorTrigger(IChiefAnimator* animator, ChiefFSMState trigger);
};

// Idle; every so often (10 s after the first entry, then every 15 s of idling) a variation.
class ChiefStateIdle final : public ChiefStateAbstract {
public:
    static constexpr float FirstVariation = 10;
    static constexpr float NextVariation = 15;
    static constexpr float Tick = 0.1f;
    explicit ChiefStateIdle(Random& random) : ChiefStateAbstract(ChiefFSMState::Idle), random(random) {}
    void OnStateEnter(const ChiefCharacter& chief, IChiefAnimator* animator) override;
    void Update(const ChiefCharacter& chief) override;

private:
    Random& random;
    IChiefAnimator* animator = nullptr;
    float timer = FirstVariation;
};

class ChiefStateReject final : public ChiefStateAbstract {
public:
    ChiefStateReject() : ChiefStateAbstract(ChiefFSMState::Reject) {}
    void OnStateEnter(const ChiefCharacter& chief, IChiefAnimator* animator) override;
};

class ChiefStateTalk final : public ChiefStateAbstract {
public:
    ChiefStateTalk() : ChiefStateAbstract(ChiefFSMState::Talk) {}
    void OnStateEnter(const ChiefCharacter& chief, IChiefAnimator* animator) override;
};

class ChiefRuleAbstract {
public:
    explicit ChiefRuleAbstract(ChiefFSMState state) : state(state) {}
    virtual ~ChiefRuleAbstract() = default;
    const ChiefFSMState state;
    virtual bool IsTrue(const ChiefCharacter&, ChiefFSMState) const { return false; }
    virtual void Reset() {}
};

class ChiefRuleIdle final : public ChiefRuleAbstract {
public:
    ChiefRuleIdle() : ChiefRuleAbstract(ChiefFSMState::Idle) {}
    bool IsTrue(const ChiefCharacter& chief, ChiefFSMState current) const override;
};

class ChiefRuleReject final : public ChiefRuleAbstract {
public:
    ChiefRuleReject() : ChiefRuleAbstract(ChiefFSMState::Reject) {}
    bool IsTrue(const ChiefCharacter& chief, ChiefFSMState current) const override;
};

class ChiefRuleTalk final : public ChiefRuleAbstract {
public:
    ChiefRuleTalk() : ChiefRuleAbstract(ChiefFSMState::Talk) {}
    bool IsTrue(const ChiefCharacter& chief, ChiefFSMState current) const override;
};

// On the chef's model. The tick runs on the component; returning the view to its pool stops it.
class ChiefFSM : public Component {
public:
    ChiefFSM();
    void Initialize(ChiefCharacter& chief);
    void Reset();
    // One evaluation of the rules, then the current state's update.
    void UpdateState();
    ChiefFSMState CurrentState() const { return current ? current->state : ChiefFSMState::None; }
    // A test's animator instead of the model's.
    void SetAnimator(IChiefAnimator* value) { animator = value; }

protected:
    void Created() override;

private:
    class ModelAnimator;
    Routine TickRoutine();
    void AddRule(ChiefFSMState from, std::unique_ptr<ChiefRuleAbstract> rule);

    Random random{0xc4ef};
    std::vector<std::unique_ptr<ChiefStateAbstract>> states;
    std::map<ChiefFSMState, std::vector<std::unique_ptr<ChiefRuleAbstract>>> rulesTable;
    ChiefStateAbstract* current = nullptr;
    Ref<ChiefCharacter> chief;
    std::unique_ptr<IChiefAnimator> modelAnimator;
    IChiefAnimator* animator = nullptr;
};

}  // namespace Zestory
