#include <gtest/gtest.h>

#include <set>

#include "engine/animation/animator.h"
#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "view/characters/character_fsm.h"

namespace Zestory {
namespace {

using S = CharacterFSMState;

// A cook's figure whose graph plays a half-second finish clip that leaves by itself, as the
// content's must.
struct CharacterFsmTest : Testing::SceneFixture {
    bool walking = false;
    CharacterFSM* fsm = nullptr;
    Animator* animator = nullptr;

    CharacterFsmTest() {
        files.Write("Anim/Clip.yaml", "asset: AnimationClip\nlength: 0.5\n");
        files.Write("Anim/Cook.yaml", R"(asset: AnimatorController
parameters: {Walk: Trigger, Idle: Trigger, Cut: Trigger, Reject: Trigger, Handwave: Trigger, Finish: Trigger,
  Teleport: Trigger, Skill: Trigger, JumpBorder: Trigger, IdleVariant: Int, FinishVariant: Int, Without: Bool,
  WithPan: Bool, WithCup: Bool, WithPlate: Bool, Win: Bool, IsKnife: Bool}
layers:
  - default: Idle
    anyState: [{to: Finish, when: [Finish]}]
    states:
      Idle: {clip: Anim/Clip, behaviours: [CharacterIdleBehaviour]}
      Finish: {clip: Anim/Clip, behaviours: [CharacterFinishBehaviour], transitions: [{to: Idle, exitTime: 1}]}
)");
        SceneObject& rig = scene.CreateObject("Cook");
        animator = &rig.AddComponent<Animator>();
        animator->controller = resources.Load<AnimatorController>("Anim/Cook");
        fsm = &rig.AddComponent<CharacterFSM>();
        fsm->Initialize([this] { return walking; });
    }
    // A frame of the view: the machine steps, then the animator advances.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            fsm->UpdateState();
            Frames(1, Millis(50));
        }
    }
};

TEST_F(CharacterFsmTest, StatesFollowTheirRulesInOrder) {
    struct Case {
        const char* what;
        std::function<void(CharacterFSM&, bool&)> setUp;
        S expected;
        const char* trigger;  // the state's trigger, left set (null: the graph takes it at once)
    };
    const Case cases[] = {
        {"a cut while standing", [](CharacterFSM& f, bool&) { f.ChopChop(); }, S::Cut, "Cut"},
        {"a refused use", [](CharacterFSM& f, bool&) { f.WrongAction(); }, S::Reject, "Reject"},
        {"a wave", [](CharacterFSM& f, bool&) { f.WaveHand(); }, S::Handwave, "Handwave"},
        {"the level's end beats the teleport",
         [](CharacterFSM& f, bool&) {
             f.SetTeleport(true);
             f.Finish(true, {});
         },
         S::Finish, nullptr},
        {"walking beats a cut",
         [](CharacterFSM& f, bool& w) {
             f.ChopChop();
             w = true;
         },
         S::Walk, "Walk"},
    };
    for (const Case& c : cases) {
        fsm->Reset();
        walking = false;
        Step();  // Walk -> Idle
        ASSERT_EQ(fsm->CurrentState(), S::Idle) << c.what;
        c.setUp(*fsm, walking);
        Step();
        EXPECT_EQ(fsm->CurrentState(), c.expected) << c.what;
        EXPECT_TRUE(!c.trigger || animator->GetBool(c.trigger)) << c.what;
    }
}

// A cook that starts to walk drops the gesture it was about to play: its trigger is cleared.
TEST_F(CharacterFsmTest, AWalkClearsTheTriggerOfAGestureAboutToPlay) {
    const std::pair<std::function<void()>, const char*> gestures[] = {{[this] { fsm->ChopChop(); }, "Cut"},
                                                                      {[this] { fsm->WaveHand(); }, "Handwave"},
                                                                      {[this] { fsm->WrongAction(); }, "Reject"}};
    for (const auto& [gesture, trigger] : gestures) {
        fsm->Reset();
        walking = false;
        Step();
        gesture();
        Step();
        ASSERT_TRUE(animator->GetBool(trigger)) << trigger;
        walking = true;
        Step();
        EXPECT_EQ(fsm->CurrentState(), S::Walk) << trigger;
        EXPECT_FALSE(animator->GetBool(trigger)) << trigger;
    }
}

TEST_F(CharacterFsmTest, OneStepGesturesReturnToIdleAndAWalkDropsAPendingReject) {
    Step();
    fsm->ChopChop();
    Step();
    EXPECT_EQ(fsm->CurrentState(), S::Cut);
    Step();
    EXPECT_EQ(fsm->CurrentState(), S::Idle);
    EXPECT_TRUE(animator->GetBool("Idle")) << "back in idle, the graph is sent there";
    // A figure set up again for a cook starts from the walk, whatever it last showed.
    fsm->ChopChop();
    Step();
    ASSERT_EQ(fsm->CurrentState(), S::Cut);
    fsm->Initialize([this] { return walking; });
    EXPECT_EQ(fsm->CurrentState(), S::Walk);
    Step();
    // A refusal plays once: entering it takes the refused use off the list.
    fsm->WrongAction();
    Step();
    EXPECT_EQ(fsm->CurrentState(), S::Reject);
    EXPECT_FALSE(fsm->Data().wrongAction);
    // A refusal or a cut asked while the cook walks is dropped: stopped, it idles.
    for (const bool refusal : {true, false}) {
        walking = true;
        Step();
        if (refusal)
            fsm->WrongAction();
        else
            fsm->ChopChop();
        Step();
        EXPECT_FALSE(refusal ? fsm->Data().wrongAction : fsm->Data().chopChop) << refusal;
        walking = false;
        Step();
        EXPECT_EQ(fsm->CurrentState(), S::Idle) << refusal;
    }
}

// The refusal plays on the upper body's layer, which starts silent and is turned up for it.
// A figure reset for the pool keeps no gesture waiting in its animator.
TEST_F(CharacterFsmTest, AResetFigureKeepsNoTriggerWaiting) {
    for (const char* trigger : {"Walk", "Idle", "Cut", "Reject", "Handwave", "Finish", "Teleport", "JumpBorder"}) {
        animator->SetTrigger(trigger);
        fsm->Reset();
        EXPECT_FALSE(animator->GetBool(trigger)) << trigger;
    }
}

TEST_F(CharacterFsmTest, ARefusalTurnsUpTheUpperBodysLayer) {
    files.Write("Anim/Refuse.yaml", R"(asset: AnimatorController
parameters: {Reject: Trigger}
layers:
  - default: Idle
    states: {Idle: {clip: Anim/Clip}}
  - weight: 0
    default: Empty
    anyState: [{to: Reject, when: [Reject]}]
    states:
      Empty: {}
      Reject: {clip: Anim/Clip, behaviours: [CharacterRejectBehaviour], transitions: [{to: Empty, exitTime: 1}]}
  - weight: 0.5
    default: Empty
    states: {Empty: {}}
)");
    SceneObject& rig = scene.CreateObject("Refusing");
    Animator& refusing = rig.AddComponent<Animator>();
    refusing.controller = resources.Load<AnimatorController>("Anim/Refuse");
    Frames(1);
    EXPECT_EQ(refusing.GetLayerWeight(1), 0);
    refusing.SetTrigger("Reject");
    Frames(2);
    EXPECT_EQ(refusing.GetLayerWeight(1), 1);
    EXPECT_EQ(refusing.GetLayerWeight(2), 0.5f) << "no other layer";
}

// Once no refusal runs, a state that carries the fade takes the upper body's layer from where it
// stood down to silence, linearly over its lerp time; while a refusal still plays it waits.
TEST_F(CharacterFsmTest, TheRefusalsLayerFadesOutOnceNoRefusalRuns) {
    files.Write("Anim/Fade.yaml", R"(asset: AnimatorController
parameters: {Reject: Trigger, Walk: Trigger}
layers:
  - default: Idle
    states:
      Idle: {clip: Anim/Clip, transitions: [{to: Walk, when: [Walk]}]}
      Walk: {clip: Anim/Clip, behaviours: [CharacterDefaultBehaviour]}
  - weight: 0
    default: Empty
    states:
      Empty: {transitions: [{to: Reject, when: [Reject]}]}
      Reject: {clip: Anim/Clip, behaviours: [CharacterRejectBehaviour], transitions: [{to: Empty, exitTime: 1}]}
)");
    animator->controller = resources.Load<AnimatorController>("Anim/Fade");
    animator->Rebind();
    Frames(1, Millis(50));
    {
        // With no refusal before it, the fade leaves the silent layer silent.
        Animator& quiet = scene.CreateObject("Quiet").AddComponent<Animator>();
        quiet.controller = animator->controller;
        Frames(1, Millis(50));
        quiet.SetTrigger("Walk");
        for (int frame = 0; frame < 4; ++frame) {
            Frames(1, Millis(50));
            EXPECT_EQ(quiet.GetLayerWeight(1), 0) << frame;
        }
    }
    animator->SetTrigger("Reject");
    Frames(2, Millis(50));
    ASSERT_EQ(animator->GetLayerWeight(1), 1);
    animator->SetTrigger("Walk");  // the fade starts while the refusal still plays
    Frames(6, Millis(50));
    EXPECT_EQ(animator->GetLayerWeight(1), 1) << "held while the refusal runs";
    std::vector<float> weights;
    for (int i = 0; i < 12 && weights.size() < 8; ++i) {
        Frames(1, Millis(50));
        const float w = animator->GetLayerWeight(1);
        if (w < 1 || !weights.empty()) weights.push_back(w);
    }
    const float expected[] = {5 / 6.f, 4 / 6.f, 3 / 6.f, 2 / 6.f, 1 / 6.f, 0, 0, 0};
    ASSERT_EQ(weights.size(), std::size(expected));
    for (std::size_t i = 0; i < weights.size(); ++i) EXPECT_NEAR(weights[i], expected[i], 1e-4f) << i;
    // The fade runs once a visit of its state: a second refusal in the same walk leaves the layer up.
    animator->SetTrigger("Reject");
    Frames(30, Millis(50));
    EXPECT_EQ(animator->GetLayerWeight(1), 1);
}

TEST_F(CharacterFsmTest, TheFinishActionRunsOnceWhenTheFinishClipHasLeftByItself) {
    Step();
    int done = 0;
    fsm->Finish(true, [&done] { ++done; });
    Step();
    EXPECT_EQ(fsm->CurrentState(), S::Finish);
    EXPECT_TRUE(animator->GetBool("Win"));
    walking = true;  // a cook still on its way plays its finish where it is
    Step(5);         // 0.25 s: the clip still plays
    EXPECT_EQ(done, 0);
    EXPECT_EQ(fsm->CurrentState(), S::Finish);
    walking = false;
    Step(12);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(fsm->CurrentState(), S::Idle);
    walking = true;
    Step(3);
    EXPECT_EQ(done, 1);
}

// A cook that waits in the border jump, or hangs from a teleport arm, when the level ends must
// still play its finish, or the level never shows its result.
TEST_F(CharacterFsmTest, TheLevelsEndReachesACookInTheBorderJumpOrTheTeleport) {
    for (bool jump : {true, false}) {
        fsm->Reset();
        Step();
        if (jump)
            fsm->SetJumpBorder(true);
        else
            fsm->SetTeleport(true);
        Step();
        ASSERT_EQ(fsm->CurrentState(), jump ? S::JumpBorder : S::Teleport);
        int done = 0;
        fsm->Finish(false, [&done] { ++done; });
        Step(20);
        EXPECT_EQ(done, 1) << (jump ? "border jump" : "teleport");
        EXPECT_FALSE(animator->GetBool("Win"));
    }
}

TEST_F(CharacterFsmTest, HandsSetOneBoolAndIdleNeverRepeatsItsVariant) {
    Step();
    const std::pair<CharacterHandsState, const char*> hands[] = {{CharacterHandsState::WithPlate, "WithPlate"},
                                                                 {CharacterHandsState::Without, "Without"},
                                                                 {CharacterHandsState::WithPan, "WithPan"},
                                                                 {CharacterHandsState::WithCup, "WithCup"}};
    for (const auto& [held, name] : hands) {
        fsm->SetHandsSate(held);
        for (const auto& [other, otherName] : hands)
            EXPECT_EQ(animator->GetBool(otherName), other == held) << name << ": " << otherName;
    }
    fsm->SetHandsSate(CharacterHandsState::WithPlate);
    auto* idle = fsm->GetState<CharacterIdleState>();
    ASSERT_NE(idle, nullptr);
    int previous = idle->ChooseVariant(CharacterHandsState::Without);
    std::set<int> seen{previous};
    for (int i = 0; i < 50; ++i) {
        int next = idle->ChooseVariant(CharacterHandsState::Without);
        EXPECT_NE(next, previous);
        EXPECT_GE(next, 0);
        EXPECT_LT(next, 5);
        previous = next;
        seen.insert(next);
    }
    EXPECT_EQ(seen.size(), 5u) << "equal weights give every variant its turn";
    // With a cup the two variants take turns.
    int a = idle->ChooseVariant(CharacterHandsState::WithCup);
    EXPECT_NE(idle->ChooseVariant(CharacterHandsState::WithCup), a);
}

// A state machine on a figure's root drives the animator of the rig below it.
TEST_F(CharacterFsmTest, AMachineDrivesTheAnimatorOfTheRigBelowIt) {
    SceneObject& root = scene.CreateObject("Chef");
    SceneObject& rig = scene.CreateObject("Rig");
    rig.SetParent(&root, false);
    auto& below = rig.AddComponent<Animator>();
    below.controller = resources.Load<AnimatorController>("Anim/Cook");
    auto& machine = root.AddComponent<CharacterFSM>();
    machine.Initialize([] { return false; });
    machine.SetHandsSate(CharacterHandsState::WithCup);
    EXPECT_TRUE(below.GetBool("WithCup"));
}

// A restarted change of the idle variant replaces the pending one: the variant changes once, after
// the new delay, not also when the earlier one would have come; a reset drops it, and one due
// within a millionth of a second comes at once.
TEST_F(CharacterFsmTest, ARestartedIdleVariantChangeReplacesThePendingOne) {
    Step();
    auto* idle = fsm->GetState<CharacterIdleState>();
    ASSERT_NE(idle, nullptr);
    const int before = animator->GetInteger("IdleVariant");
    idle->StartVariantRoutine(0.1f);
    idle->StartVariantRoutine(2.0f);
    Step(20);
    EXPECT_EQ(animator->GetInteger("IdleVariant"), before) << "the replaced change came after 0.1 s";
    Step(20);
    EXPECT_NE(animator->GetInteger("IdleVariant"), before) << "the change came after 2 s";
    // A figure reset, as its pool does, drops the change still pending: it shows the variant it
    // enters its idle with.
    idle->StartVariantRoutine(0.1f);
    fsm->Reset();
    Step();
    const int entered = animator->GetInteger("IdleVariant");
    Step(20);
    EXPECT_EQ(animator->GetInteger("IdleVariant"), entered) << "no change after the reset";
    // A change due within a millionth of a second comes at once.
    idle->StartVariantRoutine(1e-6f);
    EXPECT_NE(animator->GetInteger("IdleVariant"), entered);
}

// Each variant follows its own record of the figure's weights, whatever their sum: a record that gives
// all its weight to one variant shows that one (the idle's and the hands' ones never twice in a row).
TEST_F(CharacterFsmTest, EachVariantFollowsItsOwnRecordOfWeights) {
    files.Write("T/Weights.yaml", R"(asset: CharacterConfigFSM
idleWights: {idleWeight: 0, idleVarWeight: 0, idleVar2Weight: 0.5, idleVar3Weight: 0, idleVar4Weight: 0}
idleWithPanWeights: {idleWeight: 0.25, idleVarWeight: 0}
winWeights: {win1: 0, win2: 0.5, win3: 0}
loseWeights: {lose1: 0.25, lose2: 0, lose3: 0}
)");
    files.Write("T/Weighed.yaml", "Animator: {controller: Anim/Cook}\nCharacterFSM: {config: T/Weights}\n");
    SceneObject& rig = *scene.Instantiate("T/Weighed");
    auto& machine = *rig.GetComponent<CharacterFSM>();
    Animator& weighed = *rig.GetComponent<Animator>();
    auto& idle = *machine.GetState<CharacterIdleState>();
    auto& finish = *machine.GetState<CharacterFinishState>();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(idle.ChooseVariant(CharacterHandsState::Without), 2) << i;
        EXPECT_EQ(weighed.GetInteger("IdleVariant"), 2);
        EXPECT_EQ(idle.ChooseVariant(CharacterHandsState::Without), 3) << "the next, not the same again";
        EXPECT_EQ(idle.ChooseVariant(CharacterHandsState::WithPan), 1 - i % 2) << i;
        for (const bool win : {true, false}) {
            CharacterFSMData data;
            data.win = win;
            finish.OnStateEnter(data);
            EXPECT_EQ(weighed.GetInteger("FinishVariant"), win ? 1 : 0) << win;
            EXPECT_EQ(weighed.GetBool("Win"), win);
        }
    }
    // Entering its idle with empty hands, the figure shows a variant of that record at once.
    weighed.SetInteger("IdleVariant", -1);
    CharacterFSMData standing;
    idle.OnStateEnter(standing);
    EXPECT_EQ(weighed.GetInteger("IdleVariant"), 2);
}

// A record of no idle weights shows the last idle, and the first when that would repeat; a figure
// that starts to idle with something in its hands changes its idle later among that hold's own.
TEST_F(CharacterFsmTest, NoWeightsShowTheLastIdleAndALaterChangeKeepsToTheHandsIdles) {
    files.Write("T/Weights.yaml", R"(asset: CharacterConfigFSM
idleWights: {idleWeight: 0, idleVarWeight: 0, idleVar2Weight: 0, idleVar3Weight: 0, idleVar4Weight: 0}
)");
    files.Write("T/Weighed.yaml", "Animator: {controller: Anim/Cook}\nCharacterFSM: {config: T/Weights}\n");
    SceneObject& rig = *scene.Instantiate("T/Weighed");
    auto& machine = *rig.GetComponent<CharacterFSM>();
    auto& idle = *machine.GetState<CharacterIdleState>();
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) shown.push_back(idle.ChooseVariant(CharacterHandsState::Without));
    EXPECT_EQ(shown, (std::vector<int>{4, 0, 4}));
    machine.Initialize([] { return false; });
    machine.UpdateState();
    ASSERT_EQ(machine.CurrentState(), S::Idle);
    machine.SetHandsSate(CharacterHandsState::WithPlate);
    Animator& model = *rig.GetComponent<Animator>();
    for (int i = 0; i < 4; ++i) {
        idle.StartVariantRoutine(0);
        Frames(1);
        EXPECT_LT(model.GetInteger("IdleVariant"), 2) << "a plate's idles, not the empty hands' " << i;
    }
}

using CharacterFsmWeights = Testing::SceneFixture;

TEST_F(CharacterFsmWeights, AFigureWithoutWeightsOfItsOwnTakesTheGamesAsset) {
    files.Write("Restaurant/Configs/CharacterConfigFSM.yaml",
                "asset: CharacterConfigFSM\nwinWeights: {win1: 0, win2: 5, win3: 0}\n");
    const CharacterFSM& fsm = scene.CreateObject("Cook").AddComponent<CharacterFSM>();
    EXPECT_EQ(fsm.Config().winWeights.win2, 5);
    EXPECT_EQ(fsm.Config().winWeights.win1, 0);
}

TEST_F(CharacterFsmWeights, WithoutTheAssetEveryWeightIsOne) {
    const CharacterFSM& fsm = scene.CreateObject("Cook").AddComponent<CharacterFSM>();
    EXPECT_EQ(fsm.Config().winWeights.win2, 1);
    EXPECT_EQ(fsm.Config().idleWights.idleVar4Weight, 1);
}

}  // namespace
}  // namespace Zestory
