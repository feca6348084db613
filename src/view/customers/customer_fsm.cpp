/*
 * Drives a customer's animation by polling. About ten times a second the current state's list of
 * possible next states is tested against the customer and a shared set of flags, and the first one
 * that holds is entered. Entering a state sets animator variants and a trigger, and often raises a
 * flag that opens the next state and keeps a gesture from repeating. The animator reports back
 * through the behaviours at the end, which find the machine and schedule timed work in its states.
 * Initialize starts the polling, SetState jumps into the middle of a visit without the gestures,
 * and Reset clears the machine so that Initialize can be called again.
 */
#include "view/customers/customer_fsm.h"

#include <cmath>

#include "base/small_utils.h"
#include "engine/animation/animator.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

namespace {

using S = CustomerFSMState;

// The animator's triggers, named like the states.
const std::string& TriggerName(S state) {
    static const StringCache<S> names{{S::Walk, "Walk"},
                                      {S::IdleInGreenZone, "IdleInGreenZone"},
                                      {S::IdleInYellowZone, "IdleInYellowZone"},
                                      {S::IdleInRedZone, "IdleInRedZone"},
                                      {S::Nod, "Nod"},
                                      {S::MoveOut, "MoveOut"},
                                      {S::Clock, "Clock"},
                                      {S::WaveHand, "WaveHand"},
                                      {S::Angry, "Angry"},
                                      {S::FinishHappy, "FinishHappy"},
                                      {S::Loyal, "Loyal"}};
    return names.Get(state);
}

bool Seated(const Customer& c) {
    return c.State == SvMessages::CustomerStateOrderThinking || c.State == SvMessages::CustomerStateOrderWaiting;
}

// Asks the customer's state flow rather than its State field, which Seated reads. The wave and the
// loyal gesture depend on this one, so without a flow neither is entered.
bool FlowSeated(const Customer& c) {
    if (!c.StatesFlow()) return false;
    CustomerState s = c.StatesFlow()->CurrentState();
    return s == SvMessages::CustomerStateOrderThinking || s == SvMessages::CustomerStateOrderWaiting;
}

// Returns the index whose share of the summed weights contains `r`. Weights {1, 1, 2} end their
// shares at 0.25, 0.5 and 1, so 0.6 gives index 2. If the sum is zero the last index is returned,
// and an empty list gives -1.
int Pick(float r, const std::vector<float>& weights) {
    float sum = 0;
    for (float w : weights) sum += w;
    float acc = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        acc += weights[i];
        if (sum > 0 && r < acc / sum) return int(i);
    }
    return int(weights.size()) - 1;
}

// The states that may follow `s`, in order of priority: UpdateState takes the first whose rule
// holds, so reordering a list changes behaviour. FinishHappy falls to the empty list, which makes
// it final until SetState or Reset replaces it.
const std::vector<S>& RulesOf(S s) {
    static const std::vector<S> none;
    static const std::vector<S> walk{S::WaveHand, S::FinishHappy};
    static const std::vector<S> wave{S::IdleInGreenZone, S::MoveOut, S::FinishHappy};
    static const std::vector<S> green{S::Clock, S::Nod, S::MoveOut, S::FinishHappy, S::Loyal};
    static const std::vector<S> clock{S::IdleInYellowZone, S::Nod, S::MoveOut, S::FinishHappy, S::Loyal};
    static const std::vector<S> yellow{S::Angry, S::Nod, S::MoveOut, S::FinishHappy, S::Loyal};
    static const std::vector<S> angry{S::IdleInRedZone, S::Nod, S::MoveOut, S::FinishHappy, S::Loyal};
    static const std::vector<S> red{S::Nod, S::MoveOut, S::FinishHappy, S::Loyal};
    static const std::vector<S> nod{S::IdleInGreenZone, S::IdleInYellowZone, S::IdleInRedZone,
                                    S::MoveOut,         S::FinishHappy,      S::Loyal};
    static const std::vector<S> loyal{S::IdleInGreenZone, S::IdleInYellowZone, S::IdleInRedZone, S::MoveOut,
                                      S::FinishHappy};
    static const std::vector<S> moveOut{S::Walk, S::FinishHappy};
    switch (s) {
        case S::Walk: return walk;
        case S::WaveHand: return wave;
        case S::IdleInGreenZone: return green;
        case S::Clock: return clock;
        case S::IdleInYellowZone: return yellow;
        case S::Angry: return angry;
        case S::IdleInRedZone: return red;
        case S::Nod: return nod;
        case S::Loyal: return loyal;
        case S::MoveOut: return moveOut;
        default: return none;
    }
}

// Gestures whose only work is a flag set on enter.
class CustomerFlagState : public CustomerStateAbstract {
public:
    // `flag` points to the member of CustomerFSMData to raise, or is null when the state has
    // nothing to record. RuleHolds reads the raised flag to keep the gesture from starting again.
    CustomerFlagState(CustomerFSM& fsm, S state, bool CustomerFSMData::*flag)
        : CustomerStateAbstract(fsm, state), flag(flag) {}
    void OnStateEnter(const Customer& c, CustomerFSMData& d) override {
        if (flag) d.*flag = true;
        CustomerStateAbstract::OnStateEnter(c, d);
    }

private:
    bool CustomerFSMData::*flag;
};

class CustomerStateWalk : public CustomerStateAbstract {
public:
    // Initialize makes this state current without entering it, and SetState only restores it.
    // OnStateEnter therefore runs when the rules lead here from MoveOut.
    explicit CustomerStateWalk(CustomerFSM& fsm) : CustomerStateAbstract(fsm, S::Walk) {}
    void OnStateEnter(const Customer& c, CustomerFSMData& d) override {
        Animator* a = fsm.GetAnimator();
        // The green idle is built with resetOnExit false and leaves its trigger alone on exit, so
        // it is cleared here before the walk's own trigger is set.
        if (a) a->ResetTrigger(TriggerName(S::IdleInGreenZone));
        int variant;
        if (c.State == SvMessages::CustomerStateSeatExitMoving) {
            variant = c.IsAnyRecipeUndone() ? 3 : 2;  // WalkSad, WalkHappy
        } else {
            const auto& cfg = fsm.Config().walkWights;
            float sum = cfg.walkWeight + cfg.walkVarWeight;
            // Weights 3 and 1 give variant 0 for draws below 0.75 and variant 1 otherwise. A zero
            // sum gives 1 and avoids the division.
            variant = sum > 0 && float(fsm.GetRandom().Unit()) < cfg.walkWeight / sum ? 0 : 1;
        }
        if (a) a->SetInteger("WalkVariant", variant);
        CustomerStateAbstract::OnStateEnter(c, d);
    }
};

}  // namespace

// Weights are relative: the pickers divide by the sum of their group, so 1 and 3 act the same as
// 10 and 30.
void CustomerConfigFSM::WalkWights::Describe(Fields& fields) {
    fields.Value("walkWeight", walkWeight);
    fields.Value("walkVarWeight", walkVarWeight);
}
void CustomerConfigFSM::GreenZoneWights::Describe(Fields& fields) {
    fields.Value("idleWeight", idleWeight);
    fields.Value("idleVarWeight", idleVarWeight);
    fields.Value("lookAroundWeight", lookAroundWeight);
    fields.Value("confusedWeight", confusedWeight);
}
void CustomerConfigFSM::YellowZoneWights::Describe(Fields& fields) {
    fields.Value("idleWeight", idleWeight);
    fields.Value("idleVarWeight", idleVarWeight);
    fields.Value("lookAroundWeight", lookAroundWeight);
    fields.Value("clockWeight", clockWeight);
}
void CustomerConfigFSM::RedZoneWights::Describe(Fields& fields) {
    fields.Value("idleWeight", idleWeight);
    fields.Value("idleVarWeight", idleVarWeight);
    fields.Value("lookAroundWeight", lookAroundWeight);
    fields.Value("angryWeight", angryWeight);
    fields.Value("angryVarWeight", angryVarWeight);
}
void CustomerConfigFSM::AngryWights::Describe(Fields& fields) {
    fields.Value("angryWeight", angryWeight);
    fields.Value("angryVarWeight", angryVarWeight);
}
void CustomerConfigFSM::Describe(Fields& fields) {
    fields.Value("walkWights", walkWights);
    fields.Value("greenZoneWights", greenZoneWights);
    fields.Value("yellowZoneWights", yellowZoneWights);
    fields.Value("redZoneWights", redZoneWights);
    fields.Value("angryWights", angryWights);
    fields.Value("moveOutWights", moveOutWights);
}
ZESTORY_DATA_ASSET(CustomerConfigFSM);

// ---- states ----

CustomerStateAbstract::CustomerStateAbstract(CustomerFSM& fsm, CustomerFSMState state)
    : fsm(fsm), state(state), trigger(TriggerName(state)) {}

void CustomerStateAbstract::OnStateEnter(const Customer&, CustomerFSMData&) {
    if (Animator* a = fsm.GetAnimator()) a->SetTrigger(trigger);
}

void CustomerStateAbstract::Reset() {
    if (Animator* a = fsm.GetAnimator()) a->ResetTrigger(trigger);
}

// Shows the state again without entering it: no variant is drawn and no flag is raised, which is
// why SetState fills in the flags itself. The idle zones also set the "Force" trigger.
void CustomerStateAbstract::OnStateRestore() {
    Animator* a = fsm.GetAnimator();
    if (!a) return;
    a->SetTrigger(trigger);
    if (state == S::IdleInGreenZone || state == S::IdleInYellowZone || state == S::IdleInRedZone)
        a->SetTrigger("Force");
}

// A state has at most one routine running; starting another stops the one still waiting, so its
// delayed work does not happen.
void CustomerStateAbstract::StartRoutine(Routine r) {
    routine.Stop();
    routine = fsm.GetLoop().Start(*this, std::move(r));
}

void CustomerStateAbstract::StopRoutineIfExist() {
    routine.Stop();
    routine = {};
}

CustomerStateIdleZone::CustomerStateIdleZone(CustomerFSM& fsm, S state, const char* variantName, int count,
                                             bool resetOnExit)
    : CustomerStateAbstract(fsm, state), variantName(variantName), count(count), resetOnExit(resetOnExit) {}

// The count must equal the number of weights that Weights returns for the zone, here 4, because
// ChooseVariant clamps and wraps by it.
CustomerStateIdleInGreenZone::CustomerStateIdleInGreenZone(CustomerFSM& fsm)
    : CustomerStateIdleZone(fsm, S::IdleInGreenZone, "IdleGreenVariant", 4, false) {}
CustomerStateIdleInYellowZone::CustomerStateIdleInYellowZone(CustomerFSM& fsm)
    : CustomerStateIdleZone(fsm, S::IdleInYellowZone, "IdleYellowVariant", 4, true) {}
CustomerStateIdleInRedZone::CustomerStateIdleInRedZone(CustomerFSM& fsm)
    : CustomerStateIdleZone(fsm, S::IdleInRedZone, "IdleRedVariant", 5, true) {}

// The position of a weight is the number sent to the animator as the variant, so the order here is
// part of the contract with the animator. Red is what remains after the two tests.
std::vector<float> CustomerStateIdleZone::Weights() const {
    const auto& c = fsm.Config();
    if (state == S::IdleInGreenZone) {
        const auto& w = c.greenZoneWights;
        return {w.idleWeight, w.idleVarWeight, w.lookAroundWeight, w.confusedWeight};
    }
    if (state == S::IdleInYellowZone) {
        const auto& w = c.yellowZoneWights;
        return {w.idleWeight, w.idleVarWeight, w.lookAroundWeight, w.clockWeight};
    }
    const auto& w = c.redZoneWights;
    return {w.idleWeight, w.idleVarWeight, w.lookAroundWeight, w.angryWeight, w.angryVarWeight};
}

// Draws a variant by weight but never gives the same one twice in a row. A repeat moves on to the
// next number, wrapping at the count: in the red zone, drawing 4 after 4 gives (4 + 1) % 5 = 0.
// That step ignores the weights.
int CustomerStateIdleZone::ChooseVariant() {
    int v = Pick(float(fsm.GetRandom().Unit()), Weights());
    // Pick returns -1 for an empty list; the clamp turns that into variant 0.
    v = std::clamp(v, 0, count - 1);
    if (v == previous) v = (v + 1) % count;
    previous = v;
    if (Animator* a = fsm.GetAnimator()) a->SetInteger(variantName, v);
    return v;
}

// The variant is set before the base call fires the trigger, so the animator already has the new
// number when it reacts.
void CustomerStateIdleZone::OnStateEnter(const Customer& c, CustomerFSMData& d) {
    ChooseVariant();
    CustomerStateAbstract::OnStateEnter(c, d);
}

void CustomerStateIdleZone::OnStateExit(const Customer&, CustomerFSMData&) {
    if (!resetOnExit) return;
    if (Animator* a = fsm.GetAnimator()) a->ResetTrigger(trigger);
}

// The waiting variant change is stopped first, so that it cannot alter the animator after the
// machine has been reset.
void CustomerStateIdleZone::Reset() {
    StopRoutineIfExist();
    CustomerStateAbstract::Reset();
}

void CustomerStateIdleZone::ChangeVariantWithDelay(float delay) { StartRoutine(ChangeLater(delay)); }

// A delay of practically zero skips the wait and chooses at once.
Routine CustomerStateIdleZone::ChangeLater(float delay) {
    if (std::fabs(delay) > 1e-6f) {
        co_await WaitSeconds(delay);
    }
    ChooseVariant();
    routine = {};
}

// With only two variants, avoiding a repeat means strict alternation: once `current` holds 0 or 1,
// the result is the other one whatever the draw says.
void CustomerStateAngry::OnStateEnter(const Customer& c, CustomerFSMData& d) {
    const auto& cfg = fsm.Config().angryWights;
    float sum = cfg.angryWeight + cfg.angryVarWeight;
    int v = sum > 0 && float(fsm.GetRandom().Unit()) < cfg.angryWeight / sum ? 0 : 1;
    if (v == current) v = 1 - v;
    current = v;
    if (Animator* a = fsm.GetAnimator()) a->SetInteger("AngryVariant", v);
    // Opens the rule for the red idle and closes the one for Angry, so the outburst is not
    // repeated on a later poll.
    d.isAngry = true;
    CustomerStateAbstract::OnStateEnter(c, d);
}

void CustomerStateWaveHand::OnStateEnter(const Customer& c, CustomerFSMData& d) {
    // The animator's report comes later and without the data, so the pointer is kept for
    // SetWaveHandDone. It refers to the machine's own member, and the machine also owns this
    // state.
    data = &d;
    d.isWaveHand = true;
    CustomerStateAbstract::OnStateEnter(c, d);
}

// isWaveHand is raised on entry and lets the green idle follow; isWaveHandDone waits for the
// animator to leave the wave. The loyal gesture needs the second flag, so it cannot cut into the
// wave.
void CustomerStateWaveHand::SetWaveHandDone() {
    if (data) data->isWaveHandDone = true;
}

// Variant 0 is for a customer whose recipes are all done; otherwise the weights choose between 1
// and 2, with 2 for a zero sum. Entry does not raise isMoveOut: that is left to the delayed
// routine, and only then may Walk follow.
void CustomerStateMoveOut::OnStateEnter(const Customer& c, CustomerFSMData& d) {
    data = &d;
    int v;
    if (c.IsAllRecipesDone()) {
        v = 0;
    } else {
        const auto& cfg = fsm.Config().moveOutWights;
        float sum = cfg.angryWeight + cfg.angryVarWeight;
        v = sum > 0 && float(fsm.GetRandom().Unit()) < cfg.angryWeight / sum ? 1 : 2;
    }
    if (Animator* a = fsm.GetAnimator()) a->SetInteger("MoveOutVariant", v);
    CustomerStateAbstract::OnStateEnter(c, d);
}

void CustomerStateMoveOut::OnStateExit(const Customer&, CustomerFSMData&) {
    if (!finishState) return;
    // The callback is taken out of the member before the call, so it runs once and may itself
    // store a new one. It runs on leaving for FinishHappy as well as for Walk.
    Callback<> f = std::move(finishState);
    finishState = {};
    f();
}

void CustomerStateMoveOut::Reset() {
    // With the pointer cleared and the routine stopped, an earlier departure cannot raise
    // isMoveOut in the next visit.
    data = nullptr;
    StopRoutineIfExist();
    CustomerStateAbstract::Reset();
}

void CustomerStateMoveOut::SetMoveOut(float delay) { StartRoutine(MoveOutLater(delay)); }

Routine CustomerStateMoveOut::MoveOutLater(float delay) {
    co_await WaitSeconds(delay);
    if (data) data->isMoveOut = true;
    routine = {};
}

void CustomerStateLoyal::OnStateEnter(const Customer& c, CustomerFSMData& d) {
    // Raised on entry, so the gesture is shown once until Reset clears the flags.
    d.isLoyal = true;
    CustomerStateAbstract::OnStateEnter(c, d);
}

void CustomerStateLoyal::Reset() {
    StopRoutineIfExist();
    addBoosterCallback = {};
    removeBoosterCallback = {};
    CustomerStateAbstract::Reset();
}

void CustomerStateLoyal::SetBoosterCallbacks(Callback<> add, Callback<> remove) {
    addBoosterCallback = std::move(add);
    removeBoosterCallback = std::move(remove);
}

void CustomerStateLoyal::InvokeBoosterCallbacks(float addDelay, float removeDelay) {
    StartRoutine(Invoke(addDelay, removeDelay));
}

// The two delays add up: removal is counted from the moment after the add callback, not from the
// start. An unset callback is skipped, but its wait still passes.
Routine CustomerStateLoyal::Invoke(float addDelay, float removeDelay) {
    co_await WaitSeconds(addDelay);
    if (addBoosterCallback) addBoosterCallback();
    co_await WaitSeconds(removeDelay);
    if (removeBoosterCallback) removeBoosterCallback();
    routine = {};
}

// ---- machine ----

void CustomerFSM::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("config", config);
}

void CustomerFSM::Created() {
    random = GetLoop().Stream("CustomerFSM");
    // The game's own weights when the template names none.
    if (!config) config = GetScene().GetResources().Load<CustomerConfigFSM>(CustomerConfigFSM::Path);
    TryInitializeStates();
}

// Created, Initialize, SetState and Reset all call this, so it works whichever comes first and
// builds the states once. Walk must stay first, because the machine takes the front entry as its
// starting state. A state named in RulesOf needs an entry here: ChangeState uses what GetState
// returns without a null check.
void CustomerFSM::TryInitializeStates() {
    if (!states.empty()) return;
    states.push_back(std::make_unique<CustomerStateWalk>(*this));
    states.push_back(std::make_unique<CustomerStateIdleInGreenZone>(*this));
    states.push_back(std::make_unique<CustomerStateIdleInYellowZone>(*this));
    states.push_back(std::make_unique<CustomerStateIdleInRedZone>(*this));
    states.push_back(std::make_unique<CustomerStateAngry>(*this));
    states.push_back(std::make_unique<CustomerFlagState>(*this, S::Clock, &CustomerFSMData::isClock));
    states.push_back(std::make_unique<CustomerStateWaveHand>(*this));
    states.push_back(std::make_unique<CustomerFlagState>(*this, S::Nod, &CustomerFSMData::firstOrderDone));
    states.push_back(std::make_unique<CustomerStateMoveOut>(*this));
    states.push_back(std::make_unique<CustomerFlagState>(*this, S::FinishHappy, nullptr));
    states.push_back(std::make_unique<CustomerStateLoyal>(*this));
    current = states.front().get();
}

// The animator is looked up when first needed, on this object and then among its children, and
// again if the stored reference has become empty. Callers have to accept null.
Animator* CustomerFSM::GetAnimator() {
    if (!animator) {
        Animator* found = Object().GetComponent<Animator>();
        if (!found) found = Object().GetComponentInChildren<Animator>(true);
        if (found) animator = *found;
    }
    return animator.Get();
}

const CustomerConfigFSM& CustomerFSM::Config() const {
    // Without an asset (a test scene without content), every weight is 1.
    static const CustomerConfigFSM defaults;
    return config ? *config : defaults;
}

CustomerStateAbstract* CustomerFSM::GetState(CustomerFSMState id) const {
    for (const auto& s : states)
        if (s->state == id) return s.get();
    return nullptr;
}

// Keeps a pointer to the customer, who must stay alive until Reset or another Initialize. The
// flags are not cleared here; Reset does that. Polling starts only if the object is active in the
// hierarchy, and a loop already running is stopped first so that two never poll together.
void CustomerFSM::Initialize(const Customer& c) {
    TryInitializeStates();
    customer = &c;
    current = states.front().get();
    updateRoutine.Stop();
    if (Object().ActiveInHierarchy()) updateRoutine = StartRoutine(UpdateLoop());
}

Routine CustomerFSM::UpdateLoop() {
    for (;;) {
        UpdateState();
        co_await WaitSeconds(0.1);
    }
}

// Makes at most one change per poll, then updates whichever state is current, possibly the one
// just entered. A state without rules returns early and gets no Update.
void CustomerFSM::UpdateState() {
    if (!customer || !current) return;
    const auto& rules = RulesOf(current->state);
    if (rules.empty()) return;
    for (S rule : rules)
        if (RuleHolds(rule)) {
            ChangeState(rule);
            break;
        }
    current->Update(*customer);
}

// Tests only the target; whether it can be reached from the current state is decided by RulesOf.
// Flags chain the steps: when the wait status turns yellow during the green idle, Clock holds and
// raises isClock, and on the next poll that flag blocks Clock and lets the yellow idle in,
// provided the customer is still seated.
bool CustomerFSM::RuleHolds(S to) const {
    const Customer& c = *customer;
    const CustomerFSMData& d = data;
    switch (to) {
        case S::Walk: return d.isMoveOut;
        case S::IdleInGreenZone: return Seated(c) && d.isWaveHand;
        case S::IdleInYellowZone: return Seated(c) && d.isClock;
        case S::IdleInRedZone: return Seated(c) && d.isAngry;
        // The nod marks the first finished recipe of an order with several; a single-recipe order
        // never nods.
        case S::Nod: return Seated(c) && c.RecipeStates().size() > 1 && c.IsAnyRecipeDone() && !d.firstOrderDone;
        case S::MoveOut: return c.State == SvMessages::CustomerStateSeatExitMoving && !d.isMoveOut;
        case S::Clock: return c.GetWaitStatus() == WaitStatus::Yellow && Seated(c) && !d.isClock;
        case S::WaveHand: return FlowSeated(c) && !d.isWaveHand;
        case S::Angry: return c.GetWaitStatus() == WaitStatus::Red && Seated(c) && !d.isAngry;
        case S::FinishHappy: return d.isFinishLevel;
        case S::Loyal: return FlowSeated(c) && c.IsLoyal && !d.isLoyal && d.isWaveHandDone;
        default: return false;
    }
}

// The old state's exit runs while it is still current, and may call outside code through the
// move-out callback.
void CustomerFSM::ChangeState(S to) {
    current->OnStateExit(*customer, data);
    current = GetState(to);
    current->OnStateEnter(*customer, data);
}

// Maps a customer's state straight to a resting animation. The wait status counts only while
// waiting for the order: waiting with Red gives the red idle, but thinking with Red still gives
// the green one. States other than these two give Walk.
CustomerFSMState CustomerFSM::GetCustomerState(CustomerState s, WaitStatus wait) {
    if (s == SvMessages::CustomerStateOrderThinking) return S::IdleInGreenZone;
    if (s == SvMessages::CustomerStateOrderWaiting)
        return wait == WaitStatus::Yellow ? S::IdleInYellowZone
               : wait == WaitStatus::Red  ? S::IdleInRedZone
                                          : S::IdleInGreenZone;
    return S::Walk;
}

// Jumps to the state that fits without playing the gestures that normally lead to it. The flags
// those gestures would have raised are filled in: a yellow status sets isWaveHand, isWaveHandDone
// and isClock, and a red one adds isAngry.
void CustomerFSM::SetState(CustomerState customerState, WaitStatus waitStatus) {
    TryInitializeStates();
    S target = GetCustomerState(customerState, waitStatus);
    if (current) current->Reset();
    current = GetState(target);
    current->OnStateRestore();
    if (target == S::IdleInGreenZone || target == S::IdleInYellowZone || target == S::IdleInRedZone) {
        data.isWaveHand = data.isWaveHandDone = true;
        // A known customer's own status decides the flags, while the target above was chosen from
        // the argument.
        WaitStatus w = customer ? customer->GetWaitStatus() : waitStatus;
        if (w == WaitStatus::Yellow || w == WaitStatus::Red) data.isClock = true;
        if (w == WaitStatus::Red) data.isAngry = true;
    }
    // A loyal customer counts as already greeted, so the loyal gesture does not play after the
    // jump.
    if (customer && customer->IsLoyal) data.isLoyal = true;
}

// Routines stop before the flags and states are cleared, so no delayed step can write into the
// fresh data. Resetting all the states also clears their triggers. With the customer null,
// UpdateState does nothing until Initialize is called.
void CustomerFSM::Reset() {
    StopAllRoutines();
    updateRoutine = {};
    data = CustomerFSMData{};
    TryInitializeStates();
    for (auto& s : states) s->Reset();
    if (Animator* a = GetAnimator()) {
        a->SetInteger("Variant", 0);
        a->Play("Walk");
    }
    current = states.front().get();
    customer = nullptr;
}

ZESTORY_COMPONENT(CustomerFSM);

// ---- hooks ----

namespace {
// The machine may sit on the animator's own object or above it, mirroring GetAnimator, which also
// searches the children. If none is found, the hooks below do nothing.
CustomerFSM* FsmOf(Animator& animator) {
    if (auto* f = animator.GetComponent<CustomerFSM>()) return f;
    return animator.GetComponentInParent<CustomerFSM>(true);
}
template <class T>
T* StateOf(Animator& animator) {
    CustomerFSM* f = FsmOf(animator);
    return f ? f->GetState<T>() : nullptr;
}
}  // namespace

// Draws the next variant halfway through the clip: a length of 3 s at multiplier 1 waits 1.5 s.
// Entering again earlier replaces the waiting change.
void CustomerGreenZoneBehaviour::OnStateEnter(Animator& a, const AnimatorStateInfo& s, int) {
    if (auto* st = StateOf<CustomerStateIdleInGreenZone>(a))
        st->ChangeVariantWithDelay(s.length * 0.5f * s.speedMultiplier);
}
void CustomerYellowZoneBehaviour::OnStateEnter(Animator& a, const AnimatorStateInfo& s, int) {
    if (auto* st = StateOf<CustomerStateIdleInYellowZone>(a))
        st->ChangeVariantWithDelay(s.length * 0.5f * s.speedMultiplier);
}
void CustomerRedZoneBehaviour::OnStateEnter(Animator& a, const AnimatorStateInfo& s, int) {
    if (auto* st = StateOf<CustomerStateIdleInRedZone>(a))
        st->ChangeVariantWithDelay(s.length * 0.5f * s.speedMultiplier);
}
// For a 2 s clip at multiplier 1 the add callback runs after 0.2 s and the remove callback 0.6 s
// later, at 0.8 s.
void CustomerLoyalBehaviour::OnStateEnter(Animator& a, const AnimatorStateInfo& s, int) {
    if (auto* st = StateOf<CustomerStateLoyal>(a))
        st->InvokeBoosterCallbacks(s.length * 0.1f * s.speedMultiplier, s.length * 0.3f * s.speedMultiplier);
}
// isMoveOut is raised shortly before the clip ends, after 1.9 s of a 2 s clip at multiplier 1. The
// change to Walk then waits for the next poll.
void CustomerMoveOutBehaviour::OnStateEnter(Animator& a, const AnimatorStateInfo& s, int) {
    if (auto* st = StateOf<CustomerStateMoveOut>(a)) st->SetMoveOut(s.length * 0.95f * s.speedMultiplier);
}
void CustomerWaveHandBehaviour::OnStateExit(Animator& a, const AnimatorStateInfo&, int) {
    if (auto* st = StateOf<CustomerStateWaveHand>(a)) st->SetWaveHandDone();
}

ZESTORY_STATE_BEHAVIOUR(CustomerGreenZoneBehaviour);
ZESTORY_STATE_BEHAVIOUR(CustomerYellowZoneBehaviour);
ZESTORY_STATE_BEHAVIOUR(CustomerRedZoneBehaviour);
ZESTORY_STATE_BEHAVIOUR(CustomerLoyalBehaviour);
ZESTORY_STATE_BEHAVIOUR(CustomerMoveOutBehaviour);
ZESTORY_STATE_BEHAVIOUR(CustomerWaveHandBehaviour);

}  // namespace Zestory
