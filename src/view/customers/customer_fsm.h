/*
 * One component owns the state objects and keeps a pointer to the one in force. Every state holds
 * a reference back to that machine, which gives it the animator, the weights and the random
 * source, and it receives the same mutable `CustomerFSMData` record on entry and exit, so what one
 * state notes there the next can read. Effects that have to wait run in a routine tracked by the
 * state itself. The customer and the current state both start null, so `Initialize` comes before
 * the updates.
 */
#pragma once
// The customer's animation state machine. It turns a customer's visit (walking in, waving for
// attention, the green, yellow and red patience zones, a first dish served of several, a loyal
// customer's bonus, leaving happy or angry, the level's end) into triggers and variant integers
// of the figure's animator. It steps every 0.1 s and whenever the customer's state changes; the
// hooks on the graph's states (below) feed the clips' lengths back.

#include <memory>
#include <string>
#include <vector>

#include "actors/customers/customer.h"
#include "base/event.h"
#include "base/random.h"
#include "base/routine.h"
#include "engine/animation/state_behaviour.h"
#include "engine/assets/resources.h"
#include "engine/scene/component.h"

namespace Zestory {

class Animator;

// `None` means that no state is in force: `CurrentState()` returns it while the machine's pointer
// is null.
enum class CustomerFSMState : std::int32_t {
    None = 0,
    Walk = 1,
    IdleInGreenZone = 2,
    IdleInYellowZone = 3,
    IdleInRedZone = 4,
    Nod = 5,
    MoveOut = 6,
    Clock = 7,
    WaveHand = 8,
    Angry = 9,
    Exit = 10,
    FinishHappy = 11,
    Loyal = 12
};

// Weights of the animation variants, grouped by state. All default to 1, which favours no variant
// until the asset gives other values.
class CustomerConfigFSM : public DataAsset {
public:
    static constexpr const char* Path = "Restaurant/Configs/CustomerConfigFSM";
    struct WalkWights {
        float walkWeight = 1, walkVarWeight = 1;
        void Describe(Fields& fields);
    };
    struct GreenZoneWights {
        float idleWeight = 1, idleVarWeight = 1, lookAroundWeight = 1, confusedWeight = 1;
        void Describe(Fields& fields);
    };
    struct YellowZoneWights {
        float idleWeight = 1, idleVarWeight = 1, lookAroundWeight = 1, clockWeight = 1;
        void Describe(Fields& fields);
    };
    // Anger has two weights here, so this record holds five values where the green and yellow ones
    // hold four. Code that turns a record into a list must allow for the different lengths.
    struct RedZoneWights {
        float idleWeight = 1, idleVarWeight = 1, lookAroundWeight = 1, angryWeight = 1, angryVarWeight = 1;
        void Describe(Fields& fields);
    };
    // Also the record of the leaving gesture of a customer not fully served.
    struct AngryWights {
        float angryWeight = 1, angryVarWeight = 1;
        void Describe(Fields& fields);
    };
    WalkWights walkWights;
    GreenZoneWights greenZoneWights;
    YellowZoneWights yellowZoneWights;
    RedZoneWights redZoneWights;
    AngryWights angryWights;
    AngryWights moveOutWights;
    void Describe(Fields& fields) override;
};

// Flags of one customer's visit, all false at the start. The machine holds the record by value and
// hands it to the states by reference, so a change made by a state is seen by the machine and by
// the other states.
struct CustomerFSMData {
    bool isWaveHand = false;
    bool isWaveHandDone = false;
    bool isClock = false;
    bool isAngry = false;
    bool firstOrderDone = false;
    bool isMoveOut = false;
    bool isFinishLevel = false;
    bool isLoyal = false;
};

class CustomerFSM;

// Base of the states. The enter and exit hooks may change the shared flags, while the customer is
// passed as const: a state shows the customer and does not alter it.
class CustomerStateAbstract : public Trackable {
public:
    // The state's trigger is named after the state.
    CustomerStateAbstract(CustomerFSM& fsm, CustomerFSMState state);
    virtual void OnStateEnter(const Customer& customer, CustomerFSMData& data);
    virtual void Update(const Customer&) {}
    virtual void OnStateExit(const Customer&, CustomerFSMData&) {}
    virtual void Reset();
    void OnStateRestore();

    CustomerFSM& fsm;
    const CustomerFSMState state;
    // A reference, not a copy: the string it is bound to has to live at least as long as the
    // state, so it must never be bound to a temporary.
    const std::string& trigger;

protected:
    void StartRoutine(Routine routine);
    void StopRoutineIfExist();
    // One handle for each state, so a state can keep track of a single pending routine at a time.
    RoutineHandle routine;
};

// An idle state of a patience zone, whose variant changes half-way through each clip.
class CustomerStateIdleZone : public CustomerStateAbstract {
public:
    CustomerStateIdleZone(CustomerFSM& fsm, CustomerFSMState state, const char* variantName, int count,
                          bool resetOnExit);
    void OnStateEnter(const Customer& customer, CustomerFSMData& data) override;
    void OnStateExit(const Customer& customer, CustomerFSMData& data) override;
    void Reset() override;
    void ChangeVariantWithDelay(float delay);
    int ChooseVariant();
    // The variant remembered from the last choice, 0 until one is made.
    int PreviousVariant() const { return previous; }

private:
    Routine ChangeLater(float delay);
    std::vector<float> Weights() const;
    // Only the pointer is kept, so pass a string literal or another string that outlives the
    // state.
    const char* variantName;
    int count;
    bool resetOnExit;
    int previous = 0;
};

// The zone classes add only a constructor to the shared idle behaviour. Their separate types
// matter because `GetState<T>()` tells the states apart by type.
class CustomerStateIdleInGreenZone : public CustomerStateIdleZone {
public:
    explicit CustomerStateIdleInGreenZone(CustomerFSM& fsm);
};
class CustomerStateIdleInYellowZone : public CustomerStateIdleZone {
public:
    explicit CustomerStateIdleInYellowZone(CustomerFSM& fsm);
};
class CustomerStateIdleInRedZone : public CustomerStateIdleZone {
public:
    explicit CustomerStateIdleInRedZone(CustomerFSM& fsm);
};

// Unlike the idle zones, this state has no method for a delayed change of variant; it overrides
// entry alone, and `CurrentVariant()` reports the stored choice.
class CustomerStateAngry : public CustomerStateAbstract {
public:
    explicit CustomerStateAngry(CustomerFSM& fsm) : CustomerStateAbstract(fsm, CustomerFSMState::Angry) {}
    void OnStateEnter(const Customer& customer, CustomerFSMData& data) override;
    int CurrentVariant() const { return current; }

private:
    int current = 0;
};

class CustomerStateWaveHand : public CustomerStateAbstract {
public:
    explicit CustomerStateWaveHand(CustomerFSM& fsm) : CustomerStateAbstract(fsm, CustomerFSMState::WaveHand) {}
    void OnStateEnter(const Customer& customer, CustomerFSMData& data) override;
    void SetWaveHandDone();

private:
    // Gives `SetWaveHandDone`, which takes no arguments, a way to the machine's flags. It is null
    // at first, and it points into the machine, so it must not be used after the machine is gone.
    CustomerFSMData* data = nullptr;
};

class CustomerStateMoveOut : public CustomerStateAbstract {
public:
    explicit CustomerStateMoveOut(CustomerFSM& fsm) : CustomerStateAbstract(fsm, CustomerFSMState::MoveOut) {}
    void OnStateEnter(const Customer& customer, CustomerFSMData& data) override;
    void OnStateExit(const Customer& customer, CustomerFSMData& data) override;
    void Reset() override;
    // After `delay` seconds the leaving gesture counts as over.
    void SetMoveOut(float delay);
    Callback<> finishState;

private:
    Routine MoveOutLater(float delay);
    // Kept because the gesture's end comes after the entry hook has returned, when the record is
    // no longer at hand as an argument. Null at first.
    CustomerFSMData* data = nullptr;
};

class CustomerStateLoyal : public CustomerStateAbstract {
public:
    explicit CustomerStateLoyal(CustomerFSM& fsm) : CustomerStateAbstract(fsm, CustomerFSMState::Loyal) {}
    void OnStateEnter(const Customer& customer, CustomerFSMData& data) override;
    void Reset() override;
    void SetBoosterCallbacks(Callback<> add, Callback<> remove);
    void InvokeBoosterCallbacks(float addDelay, float removeDelay);
    Callback<> addBoosterCallback;
    Callback<> removeBoosterCallback;

private:
    // One routine takes both delays, so stopping it cancels whichever of the two callbacks has not
    // yet run.
    Routine Invoke(float addDelay, float removeDelay);
};

class CustomerFSM : public Component {
public:
    void Describe(Fields& fields) override;

    void Initialize(const Customer& customer);
    void UpdateState();
    // Shows the state of a customer in that state at once, without the gestures before it.
    void SetState(CustomerState customerState, WaitStatus waitStatus);
    // Static, so the mapping depends on the two arguments alone and not on flags such as loyalty
    // or the level's end.
    static CustomerFSMState GetCustomerState(CustomerState customerState, WaitStatus waitStatus);
    void Reset();
    // Only records the fact. No state changes inside this call; the figure follows when the state
    // is next evaluated.
    void FinishLevel() { data.isFinishLevel = true; }
    bool IsLoyal() const { return data.isLoyal; }
    bool IsFinishLevel() const { return data.isFinishLevel; }

    CustomerFSMState CurrentState() const { return current ? current->state : CustomerFSMState::None; }
    const CustomerFSMData& Data() const { return data; }
    CustomerStateAbstract* GetState(CustomerFSMState id) const;
    // Returns the first state, in the order of `states`, that is a `T` or derives from it, and
    // null when there is none. Ask for a concrete class: `GetState<CustomerStateIdleZone>()` would
    // return whichever zone comes first in the list.
    template <class T>
    T* GetState() const {
        for (const auto& s : states)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    Animator* GetAnimator();
    const CustomerConfigFSM& Config() const;
    // Returned by reference so that the draws of all the states advance one sequence; a copy would
    // repeat the same numbers.
    Random& GetRandom() { return random; }
    const Customer* GetCustomer() const { return customer; }

protected:
    void Created() override;

private:
    void TryInitializeStates();
    void ChangeState(CustomerFSMState to);
    // Const: it only tests whether a state may be entered. The change itself belongs to
    // `ChangeState`.
    bool RuleHolds(CustomerFSMState to) const;
    Routine UpdateLoop();

    // Owns the states. `current` points at one of them, so it has to be cleared before this list
    // is emptied or rebuilt.
    std::vector<std::unique_ptr<CustomerStateAbstract>> states;
    // Not owned: the customer must stay alive for as long as it is set here.
    const Customer* customer = nullptr;
    Ref<Animator> animator;
    std::shared_ptr<const CustomerConfigFSM> config;
    CustomerStateAbstract* current = nullptr;
    CustomerFSMData data;
    Random random;
    RoutineHandle updateRoutine;
};

// Hooks on the states of the customer's animator graph.
class CustomerGreenZoneBehaviour : public StateBehaviour {
public:
    // A hook is given the animator, the graph state's info and the layer, but not the customer's
    // machine, which it has to find for itself.
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};
class CustomerYellowZoneBehaviour : public StateBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};
class CustomerRedZoneBehaviour : public StateBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};
class CustomerLoyalBehaviour : public StateBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};
class CustomerMoveOutBehaviour : public StateBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};
// The one hook here that acts on leaving the graph's state. The end of the wave is then the event
// itself, so no clip length is needed, which fits `SetWaveHandDone` taking no delay.
class CustomerWaveHandBehaviour : public StateBehaviour {
public:
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

}  // namespace Zestory
