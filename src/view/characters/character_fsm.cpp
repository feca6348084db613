/*
 * Chooses what a cook's figure is doing and fires the matching animator trigger. Requests such as
 * Finish or WrongAction just set flags in the shared data; UpdateState later reads them together
 * with the movement test, makes at most one change of state and updates the resulting state.
 * Entering a state sets its trigger, and most one-shot states clear the flag that led to them. The
 * behaviours at the end work the other way: the animator calls them, and they report back that a
 * reject is running or a finish clip is over. Initialize must come first, since UpdateState does
 * nothing without the movement test.
 */
#include "view/characters/character_fsm.h"

#include <cmath>

#include "actors/characters/base_character.h"
#include "base/loop.h"
#include "engine/animation/animator.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

namespace {

// Indexed by the value of CharacterAnimationTrigger, so the order must follow that enum. A new
// name also needs a larger array and loop bound in Hashes.
const char* const TriggerNames[] = {"Walk",   "Idle",     "Cut",   "Reject",    "Handwave",
                                    "Finish", "Teleport", "Skill", "JumpBorder"};
// Indexed by the value of CharacterHandsState, with the same need to keep the order.
const char* const HandNames[] = {"Without", "WithPan", "WithCup", "WithPlate"};

// Parameter hashes, computed once.
struct Hashes {
    int triggers[9];
    int hands[4];
    int idleVariant = Animator::StringToHash("IdleVariant");
    int finishVariant = Animator::StringToHash("FinishVariant");
    int win = Animator::StringToHash("Win");
    int isKnife = Animator::StringToHash("IsKnife");
    Hashes() {
        for (int i = 0; i < 9; ++i) triggers[i] = Animator::StringToHash(TriggerNames[i]);
        for (int i = 0; i < 4; ++i) hands[i] = Animator::StringToHash(HandNames[i]);
    }
};
const Hashes& H() {
    static const Hashes h;
    return h;
}

int Trigger(CharacterAnimationTrigger t) { return H().triggers[int(t)]; }

// The first i with r < (w0 + .. + wi) / S, else the last.
int Pick(float r, std::initializer_list<float> weights) {
    // With weights 1, 1, 2 the limits are 0.25, 0.5 and 1: r = 0.3 gives 1 and r = 0.5 gives 2.
    float sum = 0;
    for (float w : weights) sum += w;
    float acc = 0;
    int i = 0;
    for (float w : weights) {
        acc += w;
        // The test of the sum avoids a division by zero; if all weights are 0 the last index is
        // returned. That fallback also catches an r that reaches the last limit.
        if (sum > 0 && r < acc / sum) return i;
        ++i;
    }
    return int(weights.size()) - 1;
}

// Plain states whose only work is a flag cleared on enter.
class CharacterWalkState : public CharacterStateAbstract {
public:
    explicit CharacterWalkState(CharacterFSM& fsm)
        : CharacterStateAbstract(fsm, CharacterFSMState::Walk, CharacterAnimationTrigger::Walk) {}
    void Update(CharacterFSMData& data) override {
        // Cleared on each walking update, so that a chop or mistake flagged on the way is dropped
        // instead of being played after the cook stops.
        data.wrongAction = false;
        data.chopChop = false;
    }
    void OnStateExit(CharacterFSMData&) override {
        // A Walk trigger the animator has not used yet would otherwise start the walk clip after
        // the cook has stopped.
        if (Animator* a = fsm.GetAnimator()) a->ResetTrigger(Trigger(trigger));
    }
};

class CharacterCutState : public CharacterStateAbstract {
public:
    explicit CharacterCutState(CharacterFSM& fsm)
        : CharacterStateAbstract(fsm, CharacterFSMState::Cut, CharacterAnimationTrigger::Cut) {}
    void OnStateEnter(CharacterFSMData& data) override {
        CharacterStateAbstract::OnStateEnter(data);
        // If the flag stayed set, the Cut rule would hold again as soon as the cook is idle and
        // the cut would repeat.
        data.chopChop = false;
    }
};

class CharacterHandwaveState : public CharacterStateAbstract {
public:
    explicit CharacterHandwaveState(CharacterFSM& fsm)
        : CharacterStateAbstract(fsm, CharacterFSMState::Handwave, CharacterAnimationTrigger::Handwave) {}
    void OnStateEnter(CharacterFSMData& data) override {
        data.handwave = false;
        CharacterStateAbstract::OnStateEnter(data);
    }
};

// Rules by current state, in the order tried.
const std::vector<CharacterFSMState>& RulesOf(CharacterFSMState s) {
    using S = CharacterFSMState;
    static const std::vector<S> none;
    static const std::vector<S> walk{S::Idle, S::Finish, S::Teleport, S::JumpBorder};
    // The order is the priority. A standing cook with both chopChop and finish set goes to Cut in
    // one update and to Finish in the next.
    static const std::vector<S> idle{S::Walk, S::Cut, S::Reject, S::Handwave, S::Finish, S::Teleport, S::JumpBorder};
    // A standing cook leaves Cut or Reject at the next update, because neither flag blocks Idle.
    // This state therefore doesn't last as long as the clip.
    static const std::vector<S> cut{S::Idle, S::Walk, S::Finish};
    // Walk is not listed because UpdateState sends a moving cook there before it tries any rule,
    // unless the level is finishing.
    static const std::vector<S> handwave{S::Idle, S::Finish};
    // Idle doesn't hold while the finish flag is set, so the cook stays here until
    // CharacterFinishBehaviour clears it.
    static const std::vector<S> finish{S::Idle};
    // The border jump gives way to the level's end, which would otherwise wait on it for ever.
    static const std::vector<S> jump{S::Idle, S::Walk, S::Finish};
    switch (s) {
        case S::Walk: return walk;
        case S::Idle: return idle;
        case S::Cut:
        case S::Reject: return cut;
        case S::Handwave:
        case S::Teleport: return handwave;
        case S::Finish: return finish;
        case S::JumpBorder: return jump;
        default: return none;
    }
}

}  // namespace

void CharacterConfigFSM::IdleWights::Describe(Fields& fields) {
    fields.Value("idleWeight", idleWeight);
    fields.Value("idleVarWeight", idleVarWeight);
    fields.Value("idleVar2Weight", idleVar2Weight);
    fields.Value("idleVar3Weight", idleVar3Weight);
    fields.Value("idleVar4Weight", idleVar4Weight);
}
void CharacterConfigFSM::TwoWights::Describe(Fields& fields) {
    fields.Value("idleWeight", idleWeight);
    fields.Value("idleVarWeight", idleVarWeight);
}
void CharacterConfigFSM::WinWights::Describe(Fields& fields) {
    fields.Value("win1", win1);
    fields.Value("win2", win2);
    fields.Value("win3", win3);
}
void CharacterConfigFSM::LoseWights::Describe(Fields& fields) {
    fields.Value("lose1", lose1);
    fields.Value("lose2", lose2);
    fields.Value("lose3", lose3);
}
void CharacterConfigFSM::Describe(Fields& fields) {
    fields.Value("idleWights", idleWights);
    fields.Value("idleWithCupWights", idleWithCupWights);
    fields.Value("idleWithPanWeights", idleWithPanWeights);
    fields.Value("idleWithPlateWights", idleWithPlateWights);
    fields.Value("winWeights", winWeights);
    fields.Value("loseWeights", loseWeights);
}
ZESTORY_DATA_ASSET(CharacterConfigFSM);

// ---- states ----

void CharacterStateAbstract::OnStateEnter(CharacterFSMData&) {
    // A figure without an animator still changes state; it merely has nothing to trigger.
    if (Animator* a = fsm.GetAnimator()) a->SetTrigger(Trigger(trigger));
}

void CharacterStateAbstract::Reset() {
    if (Animator* a = fsm.GetAnimator()) a->ResetTrigger(Trigger(trigger));
}

CharacterIdleState::CharacterIdleState(CharacterFSM& fsm)
    : CharacterStateAbstract(fsm, CharacterFSMState::Idle, CharacterAnimationTrigger::Idle) {}

void CharacterIdleState::OnStateEnter(CharacterFSMData& data) {
    // Kept as a member because the delayed choice in ChangeVariantLater has no access to the
    // machine's data.
    hands = data.handsSate;
    // The variant goes in before the trigger, so the animator already has the new IdleVariant when
    // it reacts.
    ChooseVariant(hands);
    CharacterStateAbstract::OnStateEnter(data);
}

void CharacterIdleState::OnStateExit(CharacterFSMData&) {
    // The delayed variant choice is left running. It changes an animator integer without firing a
    // trigger, so it can't pull the figure back to idle.
    if (Animator* a = fsm.GetAnimator()) a->ResetTrigger(Trigger(trigger));
}

void CharacterIdleState::Reset() {
    CharacterStateAbstract::Reset();
    // Stopped before the handle is dropped, since without the handle the pending choice could no
    // longer be cancelled.
    routine.Stop();
    routine = {};
}

int CharacterIdleState::ChooseVariant(CharacterHandsState kind) {
    const CharacterConfigFSM& c = fsm.Config();
    float r = float(fsm.GetRandom().Unit());
    int variant = 0;
    if (kind == CharacterHandsState::Without) {
        const auto& w = c.idleWights;
        variant = Pick(r, {w.idleWeight, w.idleVarWeight, w.idleVar2Weight, w.idleVar3Weight, w.idleVar4Weight});
        // A repeat moves on to the next variant, 4 wrapping to 0, so the same idle doesn't come
        // twice in a row. This can reach a variant of weight 0: with weights 1, 0, 0, 0, 0 the
        // result alternates between 0 and 1. The 5 must equal the number of weights above.
        if (variant == previousWithout) variant = (variant + 1) % 5;
        previousWithout = variant;
    } else {
        const auto& w = kind == CharacterHandsState::WithPan   ? c.idleWithPanWeights
                        : kind == CharacterHandsState::WithCup ? c.idleWithCupWights
                                                               : c.idleWithPlateWights;
        float sum = w.idleWeight + w.idleVarWeight;
        // Weights 3 and 1 give variant 0 for r below 0.75. If both are 0 the result is 1.
        variant = sum > 0 && r < w.idleWeight / sum ? 0 : 1;
        int& previous = previousWith[std::size_t(kind)];
        // With two variants, avoiding a repeat means strict alternation: once a first choice is
        // made for this kind of hands, the weights no longer matter. Each kind remembers its own
        // last variant.
        if (variant == previous) variant = 1 - variant;
        previous = variant;
    }
    if (Animator* a = fsm.GetAnimator()) a->SetInteger(H().idleVariant, variant);
    return variant;
}

void CharacterIdleState::StartVariantRoutine(float delay) {
    // Entering the idle clip again replaces the pending choice, so there is at most one for a
    // cook.
    routine.Stop();
    routine = fsm.GetLoop().Start(*this, ChangeVariantLater(delay));
}

Routine CharacterIdleState::ChangeVariantLater(float delay) {
    // A delay of practically zero skips the wait altogether.
    if (std::fabs(delay) > 1e-6f) {
        co_await WaitSeconds(delay);
    }
    ChooseVariant(hands);
    routine = {};
}

void CharacterRejectState::OnStateEnter(CharacterFSMData& data) {
    // Cleared on entry so that one mistake gives one reject.
    data.wrongAction = false;
    CharacterStateAbstract::OnStateEnter(data);
}

void CharacterRejectState::Reset() {
    CharacterStateAbstract::Reset();
    // A reset can cut off clips whose exit hook then doesn't arrive. A count left above 0 would
    // keep CharacterDefaultBehaviour from fading the layer out.
    NotFinishedStateCount = 0;
}

void CharacterFinishState::OnStateEnter(CharacterFSMData& d) {
    // CharacterFinishBehaviour clears the finish flag through this pointer. It refers to the
    // machine's own data, which Reset overwrites in place, so it stays valid after a reset.
    data = &d;
    const CharacterConfigFSM& c = fsm.Config();
    float r = float(fsm.GetRandom().Unit());
    // With three equal weights r = 0.4 gives variant 1, as it lies between 1/3 and 2/3.
    variant = d.win ? Pick(r, {c.winWeights.win1, c.winWeights.win2, c.winWeights.win3})
                    : Pick(r, {c.loseWeights.lose1, c.loseWeights.lose2, c.loseWeights.lose3});
    if (Animator* a = fsm.GetAnimator()) {
        a->SetInteger(H().finishVariant, variant);
        a->SetBool(H().win, d.win);
    }
    CharacterStateAbstract::OnStateEnter(d);
}

void CharacterFinishState::OnStateExit(CharacterFSMData& d) {
    if (!d.finishAction) return;
    // Taken out and cleared before the call, so it runs once, and a callback that calls Finish
    // again can store a new action without losing it. At this point the machine's current state is
    // still Finish.
    Callback<> action = std::move(d.finishAction);
    d.finishAction = {};
    action();
}

// ---- machine ----

void CharacterFSM::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("config", config);
}

void CharacterFSM::Created() {
    random = GetLoop().Stream("CharacterFSM");
    // The game's own weights when the template names none.
    if (!config) config = GetScene().GetResources().Load<CharacterConfigFSM>(CharacterConfigFSM::Path);
    // Initialize calls Created itself if the states are not built yet; this keeps a second call
    // from building them twice.
    if (!states.empty()) return;
    using S = CharacterFSMState;
    using T = CharacterAnimationTrigger;
    // Walk must stay first: Created, Initialize and Reset take the front of the list as the
    // starting state. The order of the others is free, as ChangeState searches by state.
    states.push_back(std::make_unique<CharacterWalkState>(*this));
    states.push_back(std::make_unique<CharacterIdleState>(*this));
    states.push_back(std::make_unique<CharacterCutState>(*this));
    states.push_back(std::make_unique<CharacterRejectState>(*this));
    states.push_back(std::make_unique<CharacterHandwaveState>(*this));
    states.push_back(std::make_unique<CharacterFinishState>(*this));
    states.push_back(std::make_unique<CharacterStateAbstract>(*this, S::Teleport, T::Teleport));
    states.push_back(std::make_unique<CharacterStateAbstract>(*this, S::JumpBorder, T::JumpBorder));
    current = states.front().get();
}

Animator* CharacterFSM::GetAnimator() {
    // The animator may be on this object or below it. The search is repeated on later calls until
    // one is found, and then the handle is kept.
    if (!animator) {
        Animator* found = Object().GetComponent<Animator>();
        if (!found) found = Object().GetComponentInChildren<Animator>(true);
        if (found) animator = *found;
    }
    return animator.Get();
}

const CharacterConfigFSM& CharacterFSM::Config() const {
    // Without an asset (a test scene without content), every weight is 1.
    static const CharacterConfigFSM defaults;
    return config ? *config : defaults;
}

void CharacterFSM::Initialize(const BaseCharacter& c) {
    // The character is captured by reference, so it must live as long as this machine is updated.
    Initialize([&c] { return c.PathFollower().IsMoving(); });
}

void CharacterFSM::Initialize(std::function<bool()> isWalking) {
    if (states.empty()) Created();
    walking = std::move(isWalking);
    // Set before the hands, because SetHandsSate enters the current state again and should enter
    // the starting one.
    current = states.front().get();
    SetHandsSate(CharacterHandsState::Without);
}

void CharacterFSM::SetHandsSate(CharacterHandsState hands) {
    // Stored before the state is entered below, because Idle reads it to choose a variant. Of the
    // four animator flags exactly the one for these hands is set: value 2 turns on WithCup and
    // turns off the rest.
    data.handsSate = hands;
    if (Animator* a = GetAnimator())
        for (int i = 0; i < 4; ++i) a->SetBool(H().hands[i], i == int(hands));
    // The state is entered again without being left, so its trigger fires once more and the figure
    // takes up the clip for the new hands. A finish action is not run by this.
    if (current) current->OnStateEnter(data);
}

void CharacterFSM::SetKnife(bool flag) {
    if (Animator* a = GetAnimator()) a->SetBool(H().isKnife, flag);
}

// Just a request: Reject can follow from Idle, so during a cut it waits for Idle, and walking
// discards it.
void CharacterFSM::WrongAction() { data.wrongAction = true; }

void CharacterFSM::Finish(bool win, Callback<> finishAction) {
    data.finish = true;
    data.win = win;
    // A second call before Finish is left replaces the earlier action, which is then not called.
    data.finishAction = std::move(finishAction);
    // Both flags block Idle, the one rule that leads out of Finish. Left set, they would hold a
    // standing cook there after the clip has ended.
    data.IsJumpBorder = false;
    data.teleport = false;
    // A gesture still waiting in the animator (a teleport asked for while the figure was hidden)
    // would cut the finish clip short.
    if (Animator* a = GetAnimator())
        for (auto t : {CharacterAnimationTrigger::Teleport, CharacterAnimationTrigger::JumpBorder,
                       CharacterAnimationTrigger::Walk, CharacterAnimationTrigger::Cut,
                       CharacterAnimationTrigger::Handwave, CharacterAnimationTrigger::Reject})
            a->ResetTrigger(Trigger(t));
}

void CharacterFSM::Reset() {
    // No state is exited here, so a finish action still waiting is dropped without being called.
    // The movement test is kept, so updates can go on without another Initialize.
    data = CharacterFSMData{};
    for (auto& s : states) s->Reset();
    if (!states.empty()) current = states.front().get();
}

bool CharacterFSM::RuleHolds(CharacterFSMState to) const {
    using S = CharacterFSMState;
    switch (to) {
        case S::Walk: return IsMoving();
        // Idle is the fallback, but it waits for a finish, teleport or border jump to be over.
        // Chop, mistake and handwave flags don't hold it back.
        case S::Idle: return !IsMoving() && !data.finish && !data.teleport && !data.IsJumpBorder;
        case S::Cut: return data.chopChop;
        case S::Reject: return data.wrongAction;
        case S::Handwave: return data.handwave;
        case S::Finish: return data.finish;
        case S::Teleport: return data.teleport;
        case S::JumpBorder: return data.IsJumpBorder;
        default: return false;
    }
}

void CharacterFSM::ChangeState(CharacterFSMState to) {
    // Leaving comes first: on the way out of Finish this runs the finish action, before the new
    // state is chosen and its trigger set.
    if (current) current->OnStateExit(data);
    for (auto& s : states)
        if (s->state == to) {
            current = s.get();
            break;
        }
    current->OnStateEnter(data);
}

void CharacterFSM::UpdateState() {
    if (!walking || !current) return;
    // A cook that still walks when the level ends plays its finish where it is: a walk that cut
    // the clip short would show the result before the cook's finish is over.
    if (IsMoving() && current->state != CharacterFSMState::Walk && !data.finish) {
        // Movement interrupts any gesture. Its flags and unused triggers are cleared, or the
        // gesture would play after the walk. Teleport and border jump flags survive and are tried
        // by Walk's rules at the next update.
        data.handwave = data.wrongAction = data.chopChop = false;
        if (Animator* a = GetAnimator()) {
            a->ResetTrigger(Trigger(CharacterAnimationTrigger::Cut));
            a->ResetTrigger(Trigger(CharacterAnimationTrigger::Handwave));
            a->ResetTrigger(Trigger(CharacterAnimationTrigger::Reject));
        }
        ChangeState(CharacterFSMState::Walk);
    } else {
        for (CharacterFSMState rule : RulesOf(current->state))
            if (RuleHolds(rule)) {
                // The first rule that holds ends the search, so further flags wait for later
                // updates.
                ChangeState(rule);
                break;
            }
    }
    // This is the new state if one was just entered; entering Walk therefore drops chop and
    // mistake flags in the same call.
    current->Update(data);
}

ZESTORY_COMPONENT(CharacterFSM);

// ---- hooks ----

namespace {
CharacterFSM* FsmOf(Animator& animator) {
    // Mirrors GetAnimator: the animator may be on the machine's object or on one below it.
    if (auto* f = animator.GetComponent<CharacterFSM>()) return f;
    return animator.GetComponentInParent<CharacterFSM>(true);
}
}  // namespace

void CharacterRejectBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    // The reject clip shows through layer 1, so the layer gets full weight at once.
    // CharacterDefaultBehaviour fades it out again.
    animator.SetLayerWeight(1, 1);
    // A count, not a flag, because reject clips can overlap: after two entries and one exit it is
    // 1, and the layer stays up.
    if (CharacterFSM* f = FsmOf(animator))
        if (auto* s = f->GetState<CharacterRejectState>()) ++s->NotFinishedStateCount;
}

void CharacterRejectBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
    if (CharacterFSM* f = FsmOf(animator))
        if (auto* s = f->GetState<CharacterRejectState>()) --s->NotFinishedStateCount;
}

void CharacterDefaultBehaviour::Describe(Fields& fields) { fields.Value("lerpTime", lerpTime); }

void CharacterDefaultBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    // The fade starts from the weight the layer has now, so an interrupted fade continues without
    // a jump.
    from = animator.LayerCount() > 1 ? animator.GetLayerWeight(1) : 0;
    timer = lerpTime;
}

void CharacterDefaultBehaviour::OnStateUpdate(Animator& animator, const AnimatorStateInfo&, int) {
    CharacterFSM* f = FsmOf(animator);
    auto* reject = f ? f->GetState<CharacterRejectState>() : nullptr;
    // While a reject is running the timer stands still, so the fade keeps its full time for
    // afterwards.
    if ((reject && reject->NotFinishedStateCount != 0) || timer <= 0 || animator.LayerCount() < 2) return;
    timer -= float(animator.GetLoop().Time().deltaTime);
    // With lerpTime 0.5 and a first step of 0.1 the timer is 0.4 and t is 0.2, so a layer at 1
    // drops to 0.8. The clamp makes the last step end at exactly 0.
    float t = lerpTime > 0 ? 1 - std::max(timer, 0.f) / lerpTime : 1;
    animator.SetLayerWeight(1, from + (0 - from) * t);
}

void CharacterIdleBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int) {
    // For a clip of 2 seconds at multiplier 1 the next variant is chosen after 1 second, so
    // IdleVariant has its new value before the clip ends.
    if (CharacterFSM* f = FsmOf(animator))
        if (auto* idle = f->GetState<CharacterIdleState>())
            idle->StartVariantRoutine(state.length * 0.5f * state.speedMultiplier);
}

void CharacterFinishBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
    if (CharacterFSM* f = FsmOf(animator))
        if (auto* finish = f->GetState<CharacterFinishState>())
            if (finish->data) finish->data->finish = false;
}

ZESTORY_STATE_BEHAVIOUR(CharacterRejectBehaviour);
ZESTORY_STATE_BEHAVIOUR(CharacterDefaultBehaviour);
ZESTORY_STATE_BEHAVIOUR(CharacterIdleBehaviour);
ZESTORY_STATE_BEHAVIOUR(CharacterFinishBehaviour);

}  // namespace Zestory
