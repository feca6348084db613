#pragma once
// The cook's animation state machine. It turns what happens to a cook (walking, standing,
// cutting, a refused use, a wave, the level's end, the teleport, the tutorial's border jump) and
// what its hands hold into the parameters of the figure's animator: one trigger per state, four
// hand bools and the integers that pick among animation variants. The animator graph is content;
// its hooks (below) feed the clips' timing back.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "base/event.h"
#include "base/random.h"
#include "base/routine.h"
#include "engine/animation/state_behaviour.h"
#include "engine/assets/resources.h"
#include "engine/scene/component.h"

namespace Zestory {

class Animator;
class BaseCharacter;

enum class CharacterFSMState : std::int32_t {
    None = 0,
    Walk = 1,
    Idle = 2,
    Cut = 3,
    Reject = 4,
    Handwave = 5,
    Finish = 6,
    Teleport = 7,
    JumpBorder = 8
};
enum class CharacterHandsState : std::int32_t { Without = 0, WithPan = 1, WithCup = 2, WithPlate = 3, Count = 4 };
enum class CharacterAnimationTrigger : std::int32_t {
    Walk = 0,
    Idle = 1,
    Cut = 2,
    Reject = 3,
    Handwave = 4,
    Finish = 5,
    Teleport = 6,
    Skill = 7,
    JumpBorder = 8
};

// The weights of the animation variants, each 1 unless content says otherwise.
class CharacterConfigFSM : public DataAsset {
public:
    static constexpr const char* Path = "Restaurant/Configs/CharacterConfigFSM";
    struct IdleWights {
        float idleWeight = 1, idleVarWeight = 1, idleVar2Weight = 1, idleVar3Weight = 1, idleVar4Weight = 1;
        void Describe(Fields& fields);
    };
    struct TwoWights {
        float idleWeight = 1, idleVarWeight = 1;
        void Describe(Fields& fields);
    };
    struct WinWights {
        float win1 = 1, win2 = 1, win3 = 1;
        void Describe(Fields& fields);
    };
    struct LoseWights {
        float lose1 = 1, lose2 = 1, lose3 = 1;
        void Describe(Fields& fields);
    };
    IdleWights idleWights;
    TwoWights idleWithCupWights, idleWithPanWeights, idleWithPlateWights;
    WinWights winWeights;
    LoseWights loseWeights;

    void Describe(Fields& fields) override;
};

struct CharacterFSMData {
    bool chopChop = false;
    CharacterHandsState handsSate = CharacterHandsState::Without;
    bool wrongAction = false;
    bool handwave = false;
    bool win = false;
    bool finish = false;
    Callback<> finishAction;
    bool teleport = false;
    bool IsJumpBorder = false;
};

class CharacterFSM;

class CharacterStateAbstract : public Trackable {
public:
    CharacterStateAbstract(CharacterFSM& fsm, CharacterFSMState state, CharacterAnimationTrigger trigger)
        : fsm(fsm), state(state), trigger(trigger) {}
    ~CharacterStateAbstract() override = default;

    virtual void OnStateEnter(CharacterFSMData& data);
    virtual void Update(CharacterFSMData&) {}
    virtual void OnStateExit(CharacterFSMData&) {}
    virtual void Reset();

    CharacterFSM& fsm;
    const CharacterFSMState state;
    const CharacterAnimationTrigger trigger;
};

class CharacterIdleState : public CharacterStateAbstract {
public:
    explicit CharacterIdleState(CharacterFSM& fsm);
    void OnStateEnter(CharacterFSMData& data) override;
    void OnStateExit(CharacterFSMData& data) override;
    void Reset() override;
    // After `delay` seconds of game time, a new variant for the remembered hands.
    void StartVariantRoutine(float delay);
    bool RoutineRunning() const { return routine.IsRunning(); }
    int ChooseVariant(CharacterHandsState hands);

private:
    Routine ChangeVariantLater(float delay);
    CharacterHandsState hands = CharacterHandsState::Without;
    int previousWithout = 0;
    std::array<int, 4> previousWith{};
    RoutineHandle routine;
};

class CharacterRejectState : public CharacterStateAbstract {
public:
    explicit CharacterRejectState(CharacterFSM& fsm)
        : CharacterStateAbstract(fsm, CharacterFSMState::Reject, CharacterAnimationTrigger::Reject) {}
    void OnStateEnter(CharacterFSMData& data) override;
    void Reset() override;
    int NotFinishedStateCount = 0;
};

class CharacterFinishState : public CharacterStateAbstract {
public:
    explicit CharacterFinishState(CharacterFSM& fsm)
        : CharacterStateAbstract(fsm, CharacterFSMState::Finish, CharacterAnimationTrigger::Finish) {}
    void OnStateEnter(CharacterFSMData& data) override;
    void OnStateExit(CharacterFSMData& data) override;
    // The record the state was entered with; the finish hook clears its `finish`.
    CharacterFSMData* data = nullptr;
    int variant = 0;
};

class CharacterFSM : public Component {
public:
    void Describe(Fields& fields) override;

    void Initialize(const BaseCharacter& character);
    // The same with only what the machine reads of a cook: whether its walker moves.
    void Initialize(std::function<bool()> isWalking);
    void UpdateState();
    CharacterHandsState HandsSate() const { return data.handsSate; }
    void SetHandsSate(CharacterHandsState hands);
    void ChopChop() { data.chopChop = true; }
    void WaveHand() { data.handwave = true; }
    void SetTeleport(bool flag) { data.teleport = flag; }
    void SetJumpBorder(bool flag) { data.IsJumpBorder = flag; }
    void SetKnife(bool flag);
    // Flags the reject animation; the cook turns toward the main camera.
    void WrongAction();
    // The level's end: `finishAction` runs once the animator has left its finish state. The
    // border jump and the teleport give way to it, or the cook would wait in them for ever.
    void Finish(bool win, Callback<> finishAction);
    void Reset();
    void Release() { walking = nullptr; }

    CharacterFSMState CurrentState() const { return current ? current->state : CharacterFSMState::None; }
    const CharacterFSMData& Data() const { return data; }
    CharacterFSMData& MutableData() { return data; }
    template <class T>
    T* GetState() const {
        for (const auto& s : states)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // The animator of the figure; the states set its parameters.
    Animator* GetAnimator();
    const CharacterConfigFSM& Config() const;
    Random& GetRandom() { return random; }
    bool IsMoving() const { return walking && walking(); }

protected:
    void Created() override;
    void Update() override {}

private:
    void ChangeState(CharacterFSMState to);
    bool RuleHolds(CharacterFSMState to) const;

    std::vector<std::unique_ptr<CharacterStateAbstract>> states;
    std::function<bool()> walking;
    Ref<Animator> animator;
    std::shared_ptr<const CharacterConfigFSM> config;
    CharacterStateAbstract* current = nullptr;
    CharacterFSMData data;
    Random random;
};

// Hooks on the states of the cook's animator graph.
class CharacterRejectBehaviour : public StateBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

class CharacterDefaultBehaviour : public StateBehaviour {
public:
    float lerpTime = 0.3f;
    void Describe(Fields& fields) override;
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
    void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) override;

private:
    float from = 0;
    float timer = 0;
};

class CharacterIdleBehaviour : public StateBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

class CharacterFinishBehaviour : public StateBehaviour {
public:
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

// The knife comes out for the cut clip and goes back after it.
class CharacterCutBehaviour : public StateBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

}  // namespace Zestory
