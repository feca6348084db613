/*
 * Drives the chief's animation as a small state machine over idle, reject and talk. A routine
 * calls UpdateState at a fixed tick; the first rule of the current state that holds for the
 * character's flags names the next state, which raises its animator trigger on entry. States reach
 * the model through IChiefAnimator, and a null animator turns their calls into nothing. Initialize
 * has to run before any state is current.
 */
#include "tutorial/chef/chief_fsm.h"

#include "actors/characters/base_character.h"
#include "engine/animation/animator.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(ChiefFSM);

namespace {

// States without a trigger give an empty name.
std::string_view TriggerName(ChiefFSMState state) {
    switch (state) {
        case ChiefFSMState::Idle: return "Idle";
        case ChiefFSMState::IdleVar: return "IdleVar";
        case ChiefFSMState::Reject: return "Reject";
        case ChiefFSMState::Talk: return "Talk";
        default: return {};
    }
}

}  // namespace

// The model's animator: a parameter its graph does not have is left alone.
class ChiefFSM::ModelAnimator final : public IChiefAnimator {
public:
    explicit ModelAnimator(Animator& animator) : animator(animator) {}
    void SetTrigger(std::string_view name) override {
        if (Has(name)) animator->SetTrigger(name);
    }
    void SetFloat(std::string_view name, float value) override {
        if (Has(name)) animator->SetFloat(name, value);
    }

private:
    // A negative index means that the graph lacks the parameter. The animator and its controller
    // are tested at every call, so either may be absent.
    bool Has(std::string_view name) const {
        return animator && animator->controller &&
               animator->controller->FindParameter(Animator::StringToHash(name)) >= 0;
    }
    Ref<Animator> animator;
};

void ChiefStateAbstract::SetAnimatorTrigger(IChiefAnimator* animator, ChiefFSMState trigger) {
    if (animator) animator->SetTrigger(TriggerName(trigger));
}

void ChiefStateAbstract::OnStateEnter(const ChiefCharacter&, IChiefAnimator* animator) {
    SetAnimatorTrigger(animator, state);
}

// Keeps the animator because Update is not given one. The timer is not restarted, so the countdown
// goes on from where the last idle spell left it.
void ChiefStateIdle::OnStateEnter(const ChiefCharacter& chief, IChiefAnimator* given) {
    ChiefStateAbstract::OnStateEnter(chief, given);
    animator = given;
    SetAnimatorTrigger(animator, ChiefFSMState::Idle);
}

// Counts down one Tick per call, so it relies on being called once per Tick: a timer of two Ticks
// fires on the second call. A timer that starts at zero or below plays no variation at all.
void ChiefStateIdle::Update(const ChiefCharacter&) {
    if (!animator || timer <= 0) return;
    timer -= Tick;
    if (timer > 0) return;
    // The value goes in before the trigger, so it is already in place when the variation is
    // chosen.
    animator->SetFloat("Random", random.Range(0.0f, 1.0f));
    SetAnimatorTrigger(animator, ChiefFSMState::IdleVar);
    timer = NextVariation;
}

void ChiefStateReject::OnStateEnter(const ChiefCharacter& chief, IChiefAnimator* animator) {
    ChiefStateAbstract::OnStateEnter(chief, animator);
    SetAnimatorTrigger(animator, ChiefFSMState::Reject);
}

void ChiefStateTalk::OnStateEnter(const ChiefCharacter& chief, IChiefAnimator* animator) {
    ChiefStateAbstract::OnStateEnter(chief, animator);
    SetAnimatorTrigger(animator, ChiefFSMState::Talk);
}

// The three rules exclude one another and cover every case: neither flag gives idle, talking alone
// gives talk, and rejecting wins even while talking. A change to one condition has to keep this
// for the other two.
bool ChiefRuleIdle::IsTrue(const ChiefCharacter& chief, ChiefFSMState) const {
    return !chief.IsTalking && !chief.IsRejecting;
}

bool ChiefRuleReject::IsTrue(const ChiefCharacter& chief, ChiefFSMState) const { return chief.IsRejecting; }

bool ChiefRuleTalk::IsTrue(const ChiefCharacter& chief, ChiefFSMState) const {
    return chief.IsTalking && !chief.IsRejecting;
}

ChiefFSM::ChiefFSM() {
    // Idle must stay first, since Initialize starts from the front of the list.
    states.push_back(std::make_unique<ChiefStateIdle>(random));
    states.push_back(std::make_unique<ChiefStateReject>());
    states.push_back(std::make_unique<ChiefStateTalk>());
    // A state has rules for the other two but none for itself, so it is not re-entered while the
    // flags stay the same.
    AddRule(ChiefFSMState::Idle, std::make_unique<ChiefRuleReject>());
    AddRule(ChiefFSMState::Idle, std::make_unique<ChiefRuleTalk>());
    AddRule(ChiefFSMState::Reject, std::make_unique<ChiefRuleIdle>());
    AddRule(ChiefFSMState::Reject, std::make_unique<ChiefRuleTalk>());
    AddRule(ChiefFSMState::Talk, std::make_unique<ChiefRuleIdle>());
    AddRule(ChiefFSMState::Talk, std::make_unique<ChiefRuleReject>());
}

void ChiefFSM::AddRule(ChiefFSMState from, std::unique_ptr<ChiefRuleAbstract> rule) {
    rulesTable[from].push_back(std::move(rule));
}

void ChiefFSM::Created() {
    if (Animator* found = Object().GetComponentInChildren<Animator>(true)) {
        modelAnimator = std::make_unique<ModelAnimator>(*found);
        // An animator that was set earlier takes precedence over the model's own.
        if (!animator) animator = modelAnimator.get();
    }
}

void ChiefFSM::Initialize(ChiefCharacter& character) {
    // Without this a second Initialize would leave two routines ticking, and the idle countdown
    // would run twice as fast.
    StopAllRoutines();
    chief = Ref<ChiefCharacter>(character);
    current = states.front().get();
    current->OnStateEnter(character, animator);
    StartRoutine(TickRoutine());
}

// Checks once before the first wait, then goes on until the routines are stopped.
Routine ChiefFSM::TickRoutine() {
    for (;;) {
        UpdateState();
        co_await WaitSeconds(ChiefStateIdle::Tick);
    }
}

// Makes at most one transition per call, in the order exit, switch, enter, and then updates the
// state it ended in. Does nothing once the character is gone.
void ChiefFSM::UpdateState() {
    ChiefCharacter* character = chief.Get();
    if (!character || !current) return;
    for (const auto& rule : rulesTable[current->state]) {
        if (!rule->IsTrue(*character, current->state)) continue;
        current->OnStateExit(*character);
        for (const auto& next : states) {
            if (next->state != rule->state) continue;
            current = next.get();
            break;
        }
        current->OnStateEnter(*character, animator);
        // The loop runs over the rules of the state just left, so it must end here.
        break;
    }
    current->Update(*character);
}

// Stops the ticking but keeps the current state and the character; Initialize starts it again from
// idle.
void ChiefFSM::Reset() {
    StopAllRoutines();
    for (auto& [state, rules] : rulesTable) {
        for (auto& rule : rules) rule->Reset();
    }
}

}  // namespace Zestory
