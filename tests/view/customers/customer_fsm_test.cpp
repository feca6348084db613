#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "actors/customers/customer.h"
#include "actors/customers/states_flow.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "kitchen/device_fixture.h"
#include "kitchen/devices/customer_seat_device.h"
#include "level/net/net_entity_manager.h"
#include "level/timers/timer.h"
#include "level/timers/timer_logic.h"
#include "level/timers/timers_bucket.h"
#include "support/fixed_states_flow.h"
#include "support/log_guard.h"
#include "ui/core/ui_manager.h"
#include "ui/ui_fixture.h"
#include "ui/widgets/small_animators.h"
#include "view/customers/customer_fsm.h"
#include "view/customers/customer_status.h"
#include "view/customers/customer_view.h"
#include "view/customers/queue_view.h"
#include "view/pools/pooled_component.h"

namespace Zestory {
namespace {

using S = CustomerFSMState;

using SetFlow = Testing::FixedStatesFlow;

// A customer's figure whose leaving gesture lasts a second and carries the move-out hook.
struct CustomerFsmTest : Testing::SceneFixture {
    Timers::TimersBucket timers;
    NetEntityManager entities;
    Customer customer{entities, nullptr};
    SetFlow* flow = nullptr;
    CustomerFSM* fsm = nullptr;
    Animator* animator = nullptr;

    explicit CustomerFsmTest(int recipes = 2, const char* gameWeights = nullptr) {
        if (gameWeights) files.Write(std::string(CustomerConfigFSM::Path) + ".yaml", gameWeights);
        files.Write("Anim/Gesture.yaml", "asset: AnimationClip\nlength: 1\n");
        files.Write("Anim/Customer.yaml", R"(asset: AnimatorController
parameters: {Walk: Trigger, IdleInGreenZone: Trigger, IdleInYellowZone: Trigger, IdleInRedZone: Trigger, Nod: Trigger,
  MoveOut: Trigger, Clock: Trigger, WaveHand: Trigger, Angry: Trigger, FinishHappy: Trigger, Loyal: Trigger, Force: Trigger,
  Variant: Int, WalkVariant: Int, IdleGreenVariant: Int, IdleYellowVariant: Int, IdleRedVariant: Int, AngryVariant: Int,
  MoveOutVariant: Int}
layers:
  - default: Walk
    states:
      Walk: {clip: Anim/Gesture, transitions: [{to: MoveOut, when: [MoveOut]}, {to: Wave, when: [WaveHand]}]}
      Wave: {clip: Anim/Gesture, behaviours: [CustomerWaveHandBehaviour], transitions: [{to: Walk, exitTime: 1}]}
      MoveOut: {clip: Anim/Gesture, behaviours: [CustomerMoveOutBehaviour], transitions: [{to: Walk, when: [Walk]}]}
)");
        google::protobuf::RepeatedField<int> order;
        for (int i = 0; i < recipes; ++i) order.Add(SvConfigCommon::Burger);
        auto config = std::make_shared<Customers::CustomerConfig>();
        // Green for the first second of three, red for the last.
        config->set_customer_tips_bar_milliseconds_green(1000);
        config->set_customer_tips_bar_milliseconds_red(1000);
        auto f = std::make_unique<SetFlow>();
        flow = f.get();
        customer.Init(config, 1, 1, order, timers, std::move(f));
        SceneObject& rig = scene.CreateObject("Customer");
        animator = &rig.AddComponent<Animator>();
        animator->controller = resources.Load<AnimatorController>("Anim/Customer");
        fsm = &rig.AddComponent<CustomerFSM>();
        fsm->Initialize(customer);
    }
    void Seat(CustomerState state) {
        customer.State = state;
        flow->state = state;
    }
    void Seconds(double s) { Frames(int(std::lround(s * 20)), Millis(50)); }
    // A figure of the customer whose template names a record of weights of its own.
    CustomerFSM& FigureWith(const std::string& name, const std::string& record) {
        files.Write("T/" + name + ".yaml", "asset: CustomerConfigFSM\n" + record);
        files.Write("T/" + name + "Figure.yaml",
                    "Animator: {controller: Anim/Customer}\nCustomerFSM: {config: T/" + name + "}\n");
        CustomerFSM& machine = *scene.Instantiate("T/" + name + "Figure")->GetComponent<CustomerFSM>();
        machine.Initialize(customer);
        return machine;
    }
    // The walk to the seat of `walker`, from 0 to 1 s.
    static Timers::Timer EntryWalk(const Customer& walker) {
        Timers::Timer walk;
        walk.type = Timers::TimerType::CustomerEntrySeatMoving;
        walk.endTime = 1000;
        walk.entityID = walker.Uid();
        return walk;
    }
    // The states the machine shows over `s` seconds, each once as it comes.
    std::vector<S> Visits(double s) {
        std::vector<S> seen;
        for (long i = 0; i < std::lround(s * 20); ++i) {
            Frames(1, Millis(50));
            if (seen.empty() || seen.back() != fsm->CurrentState()) seen.push_back(fsm->CurrentState());
        }
        return seen;
    }
};

struct OneDish : CustomerFsmTest {
    OneDish() : CustomerFsmTest(1) {}
};

// The game's own record of weights puts all of the green idle's on its last variant.
struct GameWeights : CustomerFsmTest {
    GameWeights()
        : CustomerFsmTest(2,
                          "asset: CustomerConfigFSM\ngreenZoneWights: {idleWeight: 0, idleVarWeight: 0, "
                          "lookAroundWeight: 0, confusedWeight: 1}\n") {}
};

TEST_F(CustomerFsmTest, AVisitWavesWaitsNodsOnceAndLeavesAfterItsGesture) {
    Seconds(0.2);
    EXPECT_EQ(fsm->CurrentState(), S::Walk);
    Seat(SvMessages::CustomerStateOrderThinking);
    Seconds(0.15);
    EXPECT_EQ(fsm->CurrentState(), S::WaveHand);
    Seconds(0.15);
    EXPECT_EQ(fsm->CurrentState(), S::IdleInGreenZone);
    Seconds(1.5);
    EXPECT_TRUE(fsm->Data().isWaveHandDone) << "the wave clip has ended";

    // The first of two dishes: one nod, then green again; the second dish nods no more.
    Seat(SvMessages::CustomerStateOrderWaiting);
    customer.GiveRecipe(SvConfigCommon::Burger, 5);
    Seconds(0.15);
    EXPECT_EQ(fsm->CurrentState(), S::Nod);
    Seconds(0.15);
    EXPECT_EQ(fsm->CurrentState(), S::IdleInGreenZone);
    customer.GiveRecipe(SvConfigCommon::Burger, 5);
    Seconds(0.3);
    EXPECT_EQ(fsm->CurrentState(), S::IdleInGreenZone);

    int walked = 0;
    fsm->GetState<CustomerStateMoveOut>()->finishState = [&walked] { ++walked; };
    Seat(SvMessages::CustomerStateSeatExitMoving);
    Seconds(0.15);
    EXPECT_EQ(fsm->CurrentState(), S::MoveOut);
    EXPECT_EQ(animator->GetInteger("MoveOutVariant"), 0) << "a served customer claps";
    Seconds(0.6);
    EXPECT_EQ(walked, 0) << "the gesture still plays";
    Seconds(0.6);
    EXPECT_EQ(walked, 1);
    EXPECT_EQ(fsm->CurrentState(), S::Walk);
    EXPECT_EQ(animator->GetInteger("WalkVariant"), 2) << "walks out happy";
}

// A loyal customer celebrates once, only after its wave has ended, and then waits in its zone again;
// its later steps and dishes play it no more. An order of one dish never nods.
TEST_F(OneDish, ALoyalCustomerCelebratesOnceAfterItsWaveAndOneDishNeverNods) {
    customer.IsLoyal = true;
    Seat(SvMessages::CustomerStateOrderThinking);
    EXPECT_EQ(Visits(0.5), (std::vector<S>{S::Walk, S::WaveHand, S::IdleInGreenZone})) << "the wave still plays";
    EXPECT_FALSE(fsm->IsLoyal());
    EXPECT_EQ(Visits(1.5), (std::vector<S>{S::IdleInGreenZone, S::Loyal, S::IdleInGreenZone}));
    EXPECT_TRUE(fsm->IsLoyal());
    Seat(SvMessages::CustomerStateOrderWaiting);
    customer.GiveRecipe(SvConfigCommon::Burger, 5);
    EXPECT_EQ(Visits(1), (std::vector<S>{S::IdleInGreenZone}));
}

// Leaving a yellow or red idle clears its trigger, leaving the green one keeps it; walking clears the
// green one's too, so that a figure walking off does not fall back into its wait.
TEST_F(CustomerFsmTest, LeavingAnIdleClearsItsTriggerAndWalkingClearsGreens) {
    CustomerFSMData data;
    for (S idle : {S::IdleInGreenZone, S::IdleInYellowZone, S::IdleInRedZone}) {
        auto& state = *fsm->GetState(idle);
        state.OnStateEnter(customer, data);
        state.OnStateExit(customer, data);
        EXPECT_EQ(animator->GetBool(state.trigger), idle == S::IdleInGreenZone) << state.trigger;
    }
    fsm->GetState(S::Walk)->OnStateEnter(customer, data);
    EXPECT_FALSE(animator->GetBool("IdleInGreenZone"));
    EXPECT_TRUE(animator->GetBool("Walk"));
}

// An idle look changes half-way through its clip (at the clip's speed), to another look of the zone;
// a clip of no length, or of no more than two millionths of a second, changes it at once.
TEST_F(CustomerFsmTest, AnIdleLookChangesHalfWayThroughItsClip) {
    struct Zone {
        StateBehaviour* hook;
        CustomerStateIdleZone* state;
        const char* variant;
    };
    CustomerGreenZoneBehaviour green;
    CustomerYellowZoneBehaviour yellow;
    CustomerRedZoneBehaviour red;
    const Zone zones[] = {{&green, fsm->GetState<CustomerStateIdleInGreenZone>(), "IdleGreenVariant"},
                          {&yellow, fsm->GetState<CustomerStateIdleInYellowZone>(), "IdleYellowVariant"},
                          {&red, fsm->GetState<CustomerStateIdleInRedZone>(), "IdleRedVariant"}};
    for (const Zone& zone : zones) {
        animator->SetInteger(zone.variant, -1);
        AnimatorStateInfo clip;
        clip.length = 0.8f;
        clip.speedMultiplier = 1.5f;  // half of it is 0.6 s
        zone.hook->OnStateEnter(*animator, clip, 0);
        Seconds(0.55);
        EXPECT_EQ(animator->GetInteger(zone.variant), -1) << zone.variant << ": not yet";
        Seconds(0.1);
        EXPECT_EQ(animator->GetInteger(zone.variant), zone.state->PreviousVariant()) << zone.variant;
        EXPECT_NE(zone.state->PreviousVariant(), 0) << zone.variant << ": never the look before";
        clip.speedMultiplier = 1;
        for (const float instant : {0.f, 2e-6f}) {  // half of the second is a millionth of a second
            clip.length = instant;
            const int before = zone.state->PreviousVariant();
            zone.hook->OnStateEnter(*animator, clip, 0);
            EXPECT_NE(animator->GetInteger(zone.variant), before) << zone.variant << ": at once, " << instant;
        }
    }
    // A hook on an animator below the figure's object finds the figure's machine above it.
    Animator& below = scene.CreateObject("Below", &animator->Object()).AddComponent<Animator>();
    below.controller = animator->controller;
    animator->SetInteger("IdleGreenVariant", -1);
    AnimatorStateInfo instant;
    instant.length = 0;
    green.OnStateEnter(below, instant, 0);
    EXPECT_NE(animator->GetInteger("IdleGreenVariant"), -1);
}

// A figure reset for the pool hands its loyal customer's donut to no one: neither the hand-over that
// waits in the clip nor a loyal hook that comes late calls the next customer's callbacks.
TEST_F(CustomerFsmTest, AResetFigureHandsNoDonutToItsNextCustomer) {
    auto& loyal = *fsm->GetState<CustomerStateLoyal>();
    int calls = 0;
    const auto count = [&calls] { ++calls; };
    loyal.SetBoosterCallbacks(count, count);
    loyal.InvokeBoosterCallbacks(0.2f, 0.2f);
    Seconds(0.1);
    fsm->Reset();
    loyal.SetBoosterCallbacks(count, count);
    Seconds(0.6);
    EXPECT_EQ(calls, 0) << "the waiting hand-over was stopped";
    fsm->Reset();
    loyal.InvokeBoosterCallbacks(0, 0);
    Seconds(0.1);
    EXPECT_EQ(calls, 0) << "a late hook finds no callbacks";
}

TEST_F(CustomerFsmTest, TheLevelsEndIsFinalAndARestoredWaitingCustomerSkipsItsGestures) {
    Seat(SvMessages::CustomerStateOrderWaiting);
    fsm->SetState(SvMessages::CustomerStateOrderWaiting, WaitStatus::Green);
    EXPECT_EQ(fsm->CurrentState(), S::IdleInGreenZone);
    Seconds(0.5);
    EXPECT_EQ(fsm->CurrentState(), S::IdleInGreenZone) << "no wave replayed";
    fsm->FinishLevel();
    Seconds(0.15);
    EXPECT_EQ(fsm->CurrentState(), S::FinishHappy);
    Seat(SvMessages::CustomerStateSeatExitMoving);
    Seconds(0.5);
    EXPECT_EQ(fsm->CurrentState(), S::FinishHappy);
    fsm->Reset();
    EXPECT_EQ(fsm->CurrentState(), S::Walk);
    EXPECT_FALSE(fsm->IsFinishLevel());
    fsm->UpdateState();  // a reset figure has no customer to follow
    EXPECT_EQ(fsm->CurrentState(), S::Walk);
    // Given a customer again, even without a reset, it starts from the walk.
    fsm->SetState(SvMessages::CustomerStateOrderWaiting, WaitStatus::Green);
    fsm->Initialize(customer);
    EXPECT_EQ(fsm->CurrentState(), S::Walk);
}

TEST_F(CustomerFsmTest, AZoneNeverDrawsTheSameIdleTwiceInARow) {
    auto* green = fsm->GetState<CustomerStateIdleInGreenZone>();
    int previous = green->PreviousVariant();
    for (int i = 0; i < 40; ++i) {
        int next = green->ChooseVariant();
        EXPECT_NE(next, previous);
        previous = next;
    }
}

// Each gesture draws its variant from its own record of the figure's weights: a record that gives all
// its weight to one variant always shows that one. A leaving customer walks sad with a dish still
// owed and happy when served; it claps only when fully served.
TEST_F(CustomerFsmTest, EachVariantFollowsItsOwnRecordOfWeights) {
    files.Write("T/Weights.yaml", R"(asset: CustomerConfigFSM
walkWights: {walkWeight: 1, walkVarWeight: 0}
greenZoneWights: {idleWeight: 0, idleVarWeight: 0, lookAroundWeight: 0, confusedWeight: 1}
yellowZoneWights: {idleWeight: 0, idleVarWeight: 0, lookAroundWeight: 1, clockWeight: 0}
redZoneWights: {idleWeight: 0, idleVarWeight: 1, lookAroundWeight: 0, angryWeight: 0, angryVarWeight: 0}
angryWights: {angryWeight: 1, angryVarWeight: 0}
moveOutWights: {angryWeight: 0, angryVarWeight: 1}
)");
    files.Write("T/Weighed.yaml", "Animator: {controller: Anim/Customer}\nCustomerFSM: {config: T/Weights}\n");
    SceneObject& rig = *scene.Instantiate("T/Weighed");
    Animator& weighed = *rig.GetComponent<Animator>();
    CustomerFSM& machine = *rig.GetComponent<CustomerFSM>();
    machine.Initialize(customer);
    CustomerFSMData data;
    const auto enter = [&](S state, const char* variant) {
        machine.GetState(state)->OnStateEnter(customer, data);
        return weighed.GetInteger(variant);
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(enter(S::Walk, "WalkVariant"), 0) << "walk";
        EXPECT_EQ(enter(S::IdleInGreenZone, "IdleGreenVariant"), 3) << "green, then its next";
        EXPECT_EQ(machine.GetState<CustomerStateIdleInGreenZone>()->ChooseVariant(), 0);
        EXPECT_EQ(enter(S::IdleInYellowZone, "IdleYellowVariant"), 2) << "yellow, then its next";
        EXPECT_EQ(machine.GetState<CustomerStateIdleInYellowZone>()->ChooseVariant(), 3);
        EXPECT_EQ(enter(S::IdleInRedZone, "IdleRedVariant"), 1) << "red, then its next";
        EXPECT_EQ(machine.GetState<CustomerStateIdleInRedZone>()->ChooseVariant(), 2);
        EXPECT_EQ(enter(S::MoveOut, "MoveOutVariant"), 2) << "an angry leave of one not served";
        // Of two angry gestures the other one always comes, whatever the weights: 1 first, since
        // the last one starts at 0.
        EXPECT_EQ(enter(S::Angry, "AngryVariant"), 1 - i % 2) << "angry " << i;
        EXPECT_EQ(machine.GetState<CustomerStateAngry>()->CurrentVariant(), 1 - i % 2);
    }
    EXPECT_TRUE(data.isAngry);
    {
        // A record that gives all of the leave's weight to the first angry gesture.
        files.Write("T/Stormy.yaml", "asset: CustomerConfigFSM\nmoveOutWights: {angryWeight: 1, angryVarWeight: 0}\n");
        files.Write("T/Stormed.yaml", "Animator: {controller: Anim/Customer}\nCustomerFSM: {config: T/Stormy}\n");
        SceneObject& stormed = *scene.Instantiate("T/Stormed");
        CustomerFSM& stormy = *stormed.GetComponent<CustomerFSM>();
        EXPECT_EQ(stormy.CurrentState(), S::Walk) << "a figure made stands at the walk before its customer comes";
        stormy.Initialize(customer);
        CustomerFSMData leaving;
        stormy.GetState(S::MoveOut)->OnStateEnter(customer, leaving);
        EXPECT_EQ(stormed.GetComponent<Animator>()->GetInteger("MoveOutVariant"), 1) << "the other angry leave";
    }
    {
        // A record that gives all of the angry weight to the second gesture: it comes first, then the two take turns.
        files.Write("T/Sulky.yaml", "asset: CustomerConfigFSM\nangryWights: {angryWeight: 0, angryVarWeight: 1}\n");
        files.Write("T/Sulked.yaml", "Animator: {controller: Anim/Customer}\nCustomerFSM: {config: T/Sulky}\n");
        SceneObject& sulked = *scene.Instantiate("T/Sulked");
        CustomerFSM& sulky = *sulked.GetComponent<CustomerFSM>();
        sulky.Initialize(customer);
        CustomerFSMData angry;
        std::vector<int> shown;
        for (int i = 0; i < 4; ++i) {
            sulky.GetState(S::Angry)->OnStateEnter(customer, angry);
            shown.push_back(sulked.GetComponent<Animator>()->GetInteger("AngryVariant"));
        }
        EXPECT_EQ(shown, (std::vector<int>{1, 0, 1, 0}));
    }
    Seat(SvMessages::CustomerStateSeatExitMoving);
    EXPECT_EQ(enter(S::Walk, "WalkVariant"), 3) << "sad";
    customer.GiveRecipe(SvConfigCommon::Burger, 5);
    EXPECT_EQ(enter(S::Walk, "WalkVariant"), 3) << "one dish still owed";
    EXPECT_EQ(enter(S::MoveOut, "MoveOutVariant"), 2);
    customer.GiveRecipe(SvConfigCommon::Burger, 5);
    EXPECT_EQ(enter(S::Walk, "WalkVariant"), 2) << "happy";
    EXPECT_EQ(enter(S::MoveOut, "MoveOutVariant"), 0) << "claps";
}

// A figure whose weights in a zone all go to its last gesture takes, the next time, its first: each
// zone's gestures wrap round at their own count.
TEST_F(CustomerFsmTest, AZonesLastGestureIsFollowedByItsFirst) {
    files.Write("T/Last.yaml", R"(asset: CustomerConfigFSM
greenZoneWights: {idleWeight: 0, idleVarWeight: 0, lookAroundWeight: 0, confusedWeight: 1}
yellowZoneWights: {idleWeight: 0, idleVarWeight: 0, lookAroundWeight: 0, clockWeight: 1}
redZoneWights: {idleWeight: 0, idleVarWeight: 0, lookAroundWeight: 0, angryWeight: 0, angryVarWeight: 1}
)");
    files.Write("T/LastFigure.yaml", "Animator: {controller: Anim/Customer}\nCustomerFSM: {config: T/Last}\n");
    CustomerFSM& machine = *scene.Instantiate("T/LastFigure")->GetComponent<CustomerFSM>();
    machine.Initialize(customer);
    const std::pair<CustomerStateIdleZone*, int> zones[] = {{machine.GetState<CustomerStateIdleInGreenZone>(), 3},
                                                            {machine.GetState<CustomerStateIdleInYellowZone>(), 3},
                                                            {machine.GetState<CustomerStateIdleInRedZone>(), 4}};
    for (const auto& [zone, last] : zones) {
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->ChooseVariant(), last);
        EXPECT_EQ(zone->ChooseVariant(), 0) << last;
    }
}

// An angry gesture draws once from the figure's stream even when its weights sum to 1, so that a seeded run
// repeats: the walks that follow draw what comes after it.
TEST_F(CustomerFsmTest, AnAngryGestureTakesOneDrawOfTheFiguresStream) {
    CustomerFSM& machine = FigureWith("Even",
                                      "walkWights: {walkWeight: 1, walkVarWeight: 1}\n"
                                      "angryWights: {angryWeight: 0.5, angryVarWeight: 0.5}\n");
    Animator& animator = *machine.GetAnimator();
    Random replica = machine.GetRandom();
    CustomerFSMData data;
    machine.GetState(S::Angry)->OnStateEnter(customer, data);
    replica.Unit();
    std::vector<int> walks;
    std::vector<int> expected;
    for (int i = 0; i < 16; ++i) {
        machine.GetState(S::Walk)->OnStateEnter(customer, data);
        walks.push_back(animator.GetInteger("WalkVariant"));
        expected.push_back(float(replica.Unit()) < 0.5f ? 0 : 1);
    }
    EXPECT_EQ(walks, expected);
}

// A walk or an angry gesture whose record gives no weight to either variant takes its second
// without a draw: the leaves that follow draw what a stream they never touched gives.
TEST_F(CustomerFsmTest, AGestureOfNoWeightsTakesNoDraw) {
    CustomerFSM& machine = FigureWith("Still",
                                      "walkWights: {walkWeight: 0, walkVarWeight: 0}\n"
                                      "angryWights: {angryWeight: 0, angryVarWeight: 0}\n"
                                      "moveOutWights: {angryWeight: 1, angryVarWeight: 1}\n");
    Animator& animator = *machine.GetAnimator();
    Random replica = machine.GetRandom();
    CustomerFSMData data;
    std::vector<int> shown, expected;
    for (int i = 0; i < 8; ++i) {
        machine.GetState(S::Walk)->OnStateEnter(customer, data);
        shown.push_back(animator.GetInteger("WalkVariant"));
        expected.push_back(1);
        machine.GetState(S::Angry)->OnStateEnter(customer, data);
        machine.GetState(S::MoveOut)->OnStateEnter(customer, data);
        shown.push_back(animator.GetInteger("MoveOutVariant"));
        expected.push_back(float(replica.Unit()) < 0.5f ? 1 : 2);
    }
    EXPECT_EQ(shown, expected);
}

// A figure whose template names no record of weights takes the game's own.
TEST_F(GameWeights, AFigureWithNoRecordTakesTheGamesWeights) {
    auto& green = *fsm->GetState<CustomerStateIdleInGreenZone>();
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) shown.push_back(green.ChooseVariant());
    EXPECT_EQ(shown, (std::vector<int>{3, 0, 3, 0, 3, 0}));
}

// A figure reset for the pool forgets its last customer's leave: a move-out hook that comes late,
// as the graph enters its leaving state, lets no customer of the figure's next use walk away.
TEST_F(CustomerFsmTest, ALateMoveOutHookAfterAResetSendsNoOneAway) {
    Seat(SvMessages::CustomerStateOrderWaiting);
    fsm->SetState(SvMessages::CustomerStateOrderWaiting, WaitStatus::Green);
    Seat(SvMessages::CustomerStateSeatExitMoving);
    Seconds(0.15);
    ASSERT_EQ(fsm->CurrentState(), S::MoveOut);
    fsm->Reset();
    Seat(SvMessages::CustomerStateOrderWaiting);
    fsm->Initialize(customer);
    AnimatorStateInfo leaving;
    leaving.length = 0.2f;
    CustomerMoveOutBehaviour{}.OnStateEnter(*animator, leaving, 0);
    Seconds(0.5);
    EXPECT_FALSE(fsm->Data().isMoveOut);
}

// A record whose weights are all zero shows its last variant, and its first when that would repeat.
TEST_F(CustomerFsmTest, ARecordOfNoWeightsShowsItsLastVariant) {
    files.Write("T/NoWeights.yaml",
                "asset: CustomerConfigFSM\n"
                "yellowZoneWights: {idleWeight: 0, idleVarWeight: 0, lookAroundWeight: 0, clockWeight: 0}\n");
    files.Write("T/Unweighed.yaml", "Animator: {controller: Anim/Customer}\nCustomerFSM: {config: T/NoWeights}\n");
    CustomerFSM& machine = *scene.Instantiate("T/Unweighed")->GetComponent<CustomerFSM>();
    machine.Initialize(customer);
    auto& yellow = *machine.GetState<CustomerStateIdleInYellowZone>();
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) shown.push_back(yellow.ChooseVariant());
    EXPECT_EQ(shown, (std::vector<int>{3, 0, 3, 0}));
}

// A figure returned to the pool mid-wait keeps no gesture waiting in its animator: taken again it
// walks in, not straight into the last customer's idle.
TEST_F(CustomerFsmTest, AResetFigureKeepsNoTriggerOfItsLastCustomer) {
    const S states[] = {S::IdleInGreenZone, S::IdleInYellowZone, S::IdleInRedZone, S::Angry,
                        S::Clock,           S::WaveHand,         S::Nod,           S::MoveOut,
                        S::Loyal,           S::FinishHappy};
    CustomerFSMData data;
    for (S state : states) {
        auto* s = fsm->GetState(state);
        s->OnStateEnter(customer, data);
        ASSERT_TRUE(animator->GetBool(s->trigger)) << s->trigger;
        fsm->Reset();
        EXPECT_FALSE(animator->GetBool(s->trigger)) << s->trigger;
    }
    // It also starts its graph over in the walk, with the first variant.
    animator->SetTrigger("MoveOut");
    animator->SetInteger("Variant", 2);
    Frames(1);
    ASSERT_EQ(animator->GetCurrentStateInfo(0).name, "MoveOut");
    fsm->Reset();
    Frames(1);
    EXPECT_EQ(animator->GetCurrentStateInfo(0).name, "Walk");
    EXPECT_EQ(animator->GetInteger("Variant"), 0);
}

// Each zone of a waiting customer has its own look, reached through its gesture, whatever zone the
// customer was restored in.
TEST_F(CustomerFsmTest, AWaitingCustomerLooksAsItsZoneAndPassesThroughClockAndAnger) {
    struct Step {
        std::int64_t ms;
        S look;
    };
    const std::vector<Step> steps{{500, S::IdleInGreenZone}, {1500, S::IdleInYellowZone}, {2500, S::IdleInRedZone}};
    timers.SetTimerLogic(Timers::TimerType::CustomerOrderWaiting, std::make_unique<Timers::AbstractTimerLogic>());
    for (std::size_t from = 0; from < steps.size(); ++from) {
        fsm->Reset();
        fsm->Initialize(customer);
        Seat(SvMessages::CustomerStateOrderWaiting);
        timers.Add(customer.Uid(), Timers::TimerType::CustomerOrderWaiting, 0, 3000, 0);
        timers.SetTime(steps[from].ms);
        customer.Update(steps[from].ms);
        ASSERT_EQ(int(customer.GetWaitStatus()), int(from));
        fsm->SetState(SvMessages::CustomerStateOrderWaiting, customer.GetWaitStatus());
        EXPECT_EQ(fsm->CurrentState(), steps[from].look) << "restored at " << steps[from].ms << " ms";
        for (std::size_t i = from; i < steps.size(); ++i) {
            timers.SetTime(steps[i].ms);
            customer.Update(steps[i].ms);
            Seconds(0.5);
            EXPECT_EQ(fsm->CurrentState(), steps[i].look)
                << "restored at " << steps[from].ms << " ms, now " << steps[i].ms << " ms";
        }
        timers.Stop(customer.Uid(), Timers::TimerType::CustomerOrderWaiting);
    }
}

// A customer whose anger has just shown and who then leaves walks out at once, without settling
// into the red idle first.
TEST_F(CustomerFsmTest, AnAngryCustomerWhoLeavesWalksOutAtOnce) {
    timers.SetTimerLogic(Timers::TimerType::CustomerOrderWaiting, std::make_unique<Timers::AbstractTimerLogic>());
    Seat(SvMessages::CustomerStateOrderWaiting);
    timers.Add(customer.Uid(), Timers::TimerType::CustomerOrderWaiting, 0, 3000, 0);
    timers.SetTime(1500);
    customer.Update(1500);
    fsm->SetState(SvMessages::CustomerStateOrderWaiting, customer.GetWaitStatus());
    ASSERT_EQ(fsm->CurrentState(), S::IdleInYellowZone);
    timers.SetTime(2500);
    customer.Update(2500);
    for (int i = 0; i < 10 && fsm->CurrentState() != S::Angry; ++i) Frames(1, Millis(50));
    ASSERT_EQ(fsm->CurrentState(), S::Angry);
    Seat(SvMessages::CustomerStateSeatExitMoving);
    EXPECT_EQ(Visits(0.3), (std::vector<S>{S::Angry, S::MoveOut}));
    timers.Stop(customer.Uid(), Timers::TimerType::CustomerOrderWaiting);
}

// A customer restored while it waits has waved, and seen the clock and the anger its zone brings:
// served its first dish, it nods and goes back to waiting, as one that lived through them does, in the
// green idle (the first idle whose gesture has been seen).
TEST_F(CustomerFsmTest, ARestoredWaitingCustomerNodsAtItsFirstDishAndWaitsAgain) {
    timers.SetTimerLogic(Timers::TimerType::CustomerOrderWaiting, std::make_unique<Timers::AbstractTimerLogic>());
    Seat(SvMessages::CustomerStateOrderWaiting);
    timers.Add(customer.Uid(), Timers::TimerType::CustomerOrderWaiting, 0, 3000, 0);
    timers.SetTime(2500);
    customer.Update(2500);
    ASSERT_EQ(customer.GetWaitStatus(), WaitStatus::Red);
    fsm->SetState(SvMessages::CustomerStateOrderWaiting, customer.GetWaitStatus());
    customer.GiveRecipe(SvConfigCommon::Burger, 5);
    Seconds(0.15);
    EXPECT_EQ(fsm->CurrentState(), S::Nod);
    EXPECT_EQ(Visits(0.5), (std::vector<S>{S::IdleInGreenZone})) << "the first idle whose flag is set";
    timers.Stop(customer.Uid(), Timers::TimerType::CustomerOrderWaiting);
}

// A restored figure jumps straight into its zone's idle look (the graph's "Force") without waving
// again, and only there: one restored walking in or out walks as usual.
TEST_F(CustomerFsmTest, ARestoredFigureForcesOnlyTheIdleLooks) {
    struct Case {
        CustomerState state;
        WaitStatus wait;
        S look;
        bool forced;
    };
    const Case cases[] = {
        {SvMessages::CustomerStateOrderThinking, WaitStatus::Green, S::IdleInGreenZone, true},
        {SvMessages::CustomerStateOrderWaiting, WaitStatus::Yellow, S::IdleInYellowZone, true},
        {SvMessages::CustomerStateOrderWaiting, WaitStatus::Red, S::IdleInRedZone, true},
        {SvMessages::CustomerStateSeatExitMoving, WaitStatus::Red, S::Walk, false},
        {SvMessages::CustomerStateEntrySeatMoving, WaitStatus::Green, S::Walk, false},
    };
    for (const Case& c : cases) {
        fsm->Reset();
        animator->ResetTrigger("Force");
        fsm->SetState(c.state, c.wait);
        EXPECT_EQ(fsm->CurrentState(), c.look) << int(c.state) << " " << int(c.wait);
        EXPECT_EQ(animator->GetBool("Force"), c.forced) << int(c.state) << " " << int(c.wait);
        EXPECT_TRUE(animator->GetBool(fsm->GetState(c.look)->trigger)) << int(c.state);
        EXPECT_EQ(fsm->Data().isWaveHand && fsm->Data().isWaveHandDone, c.forced)
            << int(c.state) << ": a seated customer has waved already, a walking one has not";
    }
}

// A figure sits down at its seat when its customer starts to think over the order and when it
// waits for it, and nowhere else: walking in, walking out and leaving keep it where it walks.
struct FixedQueue : Customers::IQueueView {
    Vec3 GetSpawnPosition() override { return {}; }
    const std::vector<Vec3>* GetEntrySeatPath(const Cell&, Vec3) override { return nullptr; }
    const std::vector<Vec3>* GetExitPath(const Cell&, Vec3) override { return nullptr; }
    Vec3 GetSeatPosition(Vec3, Vec3) override { return {4, 0, -2}; }
};

// The way in is straight along +x, ten units long.
struct StraightQueue : FixedQueue {
    std::vector<Vec3> path{{10, 0, 0}};
    const std::vector<Vec3>* GetEntrySeatPath(const Cell&, Vec3) override { return &path; }
};

TEST_F(CustomerFsmTest, AFigureIsPutAtItsSeatOnlyWhileItsCustomerOrders) {
    FixedQueue queue;
    Testing::DeviceKitchen kitchen;
    auto& seat = kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {2, 0});
    customer.SetSeat(&seat);
    const Vec3 seated{4, 0, -2};
    auto& view = scene.CreateObject("Figure").AddComponent<CustomerView>();
    view.Init(customer, queue);
    const Vec3 away{9, 0, 9};
    struct Step {
        CustomerState state;
        bool atSeat;
    };
    for (const Step step :
         {Step{SvMessages::CustomerStateSpawning, false}, Step{SvMessages::CustomerStateEntrySeatMoving, false},
          Step{SvMessages::CustomerStateOrderThinking, true}, Step{SvMessages::CustomerStateOrderWaiting, true},
          Step{SvMessages::CustomerStateSeatExitMoving, false}, Step{SvMessages::CustomerStateExit, false}}) {
        view.GetTransform().SetPosition(away);
        customer.State = step.state;
        view.UpdateVisualState(customer, 0);
        EXPECT_EQ(view.GetTransform().Position(), step.atSeat ? seated : away)
            << SvMessages::CustomerState_Name(step.state);
    }
}

// A customer's template names where its skill effects show, where it holds a booster and how far
// from its seat it sits.
TEST_F(CustomerFsmTest, ACustomersTemplateNamesItsAnchorsAndSeatOffset) {
    files.Write("T/Anchored.yaml",
                "CustomerView: {skillContainer: Skill, boosterHolder: Hand, seatOffset: [0, 0, 0.5]}\nSkill: {}\n"
                "Hand: {}\n");
    SceneObject& made = *scene.Instantiate("T/Anchored");
    auto& view = *made.GetComponent<CustomerView>();
    EXPECT_EQ(&view.SkillEffectAnchor(), &made.Find("Skill")->GetTransform());
    EXPECT_EQ(view.BoosterHolder(), &made.Find("Hand")->GetTransform());
    EXPECT_EQ(view.SeatOffset(), Vec3(0, 0, 0.5f));
}

// A figure whose state machine came after it finds the machine when it is given its customer.
TEST_F(CustomerFsmTest, AFigureFindsAStateMachineMadeAfterIt) {
    FixedQueue queue;
    SceneObject& late = scene.CreateObject("Late");
    auto& view = late.AddComponent<CustomerView>();
    const auto& machine = late.AddComponent<CustomerFSM>();
    view.Init(customer, queue);
    EXPECT_EQ(view.Fsm(), &machine);
}

// A customer called back to its seat as it leaves waits again at once; a loyal customer keeps its
// donut while it sits and gives it back once as it leaves, and one no longer loyal gives it back.
TEST_F(CustomerFsmTest, ACustomerCalledBackWaitsAgainAndALoyalOneKeepsItsDonutWhileItSits) {
    FixedQueue queue;
    Testing::DeviceKitchen kitchen;
    customer.SetSeat(&kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {2, 0}));
    auto& view = fsm->Object().AddComponent<CustomerView>();
    view.Init(customer, queue);
    customer.IsLoyal = true;
    int released = 0;
    auto& donut = scene.CreateObject("Donut").AddComponent<PooledObject>();
    const auto giveBack = Callback<IPoolableObject&>(donut.GetTransform(), [&released](auto&) { ++released; });
    view.SetLoyalVisual(&donut, nullptr, giveBack);
    const auto show = [&](CustomerState state, std::int64_t at) {
        Seat(state);
        view.UpdateVisualState(customer, at);
    };
    show(SvMessages::CustomerStateOrderWaiting, 0);
    show(SvMessages::CustomerStateOrderWaiting, 100);
    EXPECT_EQ(released, 0) << "seated";
    show(SvMessages::CustomerStateSeatExitMoving, 200);
    ASSERT_EQ(fsm->CurrentState(), S::MoveOut);
    EXPECT_EQ(released, 1) << "leaving";
    show(SvMessages::CustomerStateOrderWaiting, 300);
    EXPECT_EQ(fsm->CurrentState(), S::IdleInGreenZone) << "called back, it waits";
    EXPECT_EQ(released, 1) << "given back once";
    customer.IsLoyal = false;
    view.SetLoyalVisual(&donut, nullptr, giveBack);
    show(SvMessages::CustomerStateOrderWaiting, 400);
    EXPECT_EQ(released, 2) << "no longer loyal";
}

// Walking in, a figure is where its customer's timer says along the queue's path; once the customer
// has sat down, the frames no longer move it along that path.
TEST_F(CustomerFsmTest, AFigureWalksInPacedByItsCustomersTimer) {
    StraightQueue queue;
    Testing::DeviceKitchen kitchen;
    auto& seat = kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {2, 0});
    customer.SetSeat(&seat);
    customer.State = SvMessages::CustomerStateEntrySeatMoving;
    auto& view = scene.CreateObject("Figure").AddComponent<CustomerView>();
    view.Init(customer, queue);
    view.StartEntryWalk(customer, Timers::TimerType::CustomerEntrySeatMoving);
    customer.Timer = EntryWalk(customer);
    view.UpdateView(customer, 250);
    EXPECT_NEAR(view.GetTransform().Position().x, 2.5f, 1e-3f) << "a quarter of the way in";
    view.UpdateView(customer, 500);
    EXPECT_NEAR(view.GetTransform().Position().x, 5.f, 1e-3f);
    customer.State = SvMessages::CustomerStateOrderThinking;
    view.UpdateView(customer, 750);
    EXPECT_NEAR(view.GetTransform().Position().x, 5.f, 1e-3f) << "seated, the walk's timer moves it no more";
}

// A figure told to sit before it has a queue, or to walk in while its customer has no seat, stays
// where it stands; walking in, it waits for its customer's timer, and once it has arrived the
// timer moves it no more. A figure with no hand keeps its loyal donut on the seat.
TEST_F(CustomerFsmTest, AFigureMovesOnlyWithASeatAQueueAndAWalkOnItsTimer) {
    Testing::DeviceKitchen kitchen;
    auto& seat = kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {2, 0});
    auto& view = fsm->Object().AddComponent<CustomerView>();
    const Vec3 stands{0, 0, 4};
    view.GetTransform().SetPosition(stands);
    customer.SetSeat(&seat);
    view.PlaceAtSeat(customer);
    EXPECT_EQ(view.GetTransform().Position(), stands) << "no queue yet";

    StraightQueue queue;
    customer.SetSeat(nullptr);
    customer.State = SvMessages::CustomerStateEntrySeatMoving;
    view.Init(customer, queue);
    view.GetTransform().SetPosition(stands);
    view.StartEntryWalk(customer, Timers::TimerType::CustomerEntrySeatMoving);
    view.PlaceAtSeat(customer);
    customer.Timer = EntryWalk(customer);
    view.UpdateView(customer, 500);
    EXPECT_EQ(view.GetTransform().Position(), stands) << "no seat: no walk";
    auto& gone = kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {4, 0});
    gone.Release();
    customer.SetSeat(&gone);
    view.StartEntryWalk(customer, Timers::TimerType::CustomerEntrySeatMoving);
    view.UpdateView(customer, 500);
    view.PlaceAtSeat(customer);
    EXPECT_EQ(view.GetTransform().Position(), stands) << "a seat released with its cell: no walk, no sitting";

    customer.SetSeat(&seat);
    customer.Timer.reset();
    view.StartEntryWalk(customer, Timers::TimerType::CustomerEntrySeatMoving);
    view.UpdateView(customer, 500);
    EXPECT_EQ(view.GetTransform().Position(), stands) << "no timer yet";
    customer.Timer = EntryWalk(customer);
    view.UpdateView(customer, 500);
    EXPECT_NEAR(glm::length(view.GetTransform().Position() - Vec3(5, 0, 2)), 0, 1e-3f) << "half-way";
    view.FinishWalk();
    EXPECT_EQ(view.GetTransform().Position(), Vec3(10, 0, 0)) << "arrived";
    view.UpdateView(customer, 750);
    EXPECT_EQ(view.GetTransform().Position(), Vec3(10, 0, 0)) << "the timer moves an arrived figure no more";

    auto& donut = scene.CreateObject("Donut").AddComponent<PooledObject>();
    SceneObject& holder = scene.CreateObject("Holder");
    view.SetLoyalVisual(&donut, &holder.GetTransform(),
                        Callback<IPoolableObject&>(holder.GetTransform(), [](auto&) {}));
    AnimatorStateInfo clip;
    clip.length = 1;
    ASSERT_NE(view.Fsm(), nullptr);
    CustomerLoyalBehaviour{}.OnStateEnter(*animator, clip, 0);
    Seconds(0.2);
    EXPECT_EQ(donut.Object().Parent(), &holder) << "no hand to take it";
    view.OnReturnToPull();
    const Vec3 pooled = view.GetTransform().Position();
    view.StartEntryWalk(customer, Timers::TimerType::CustomerEntrySeatMoving);
    view.UpdateView(customer, 500);
    EXPECT_EQ(view.GetTransform().Position(), pooled) << "a figure back in its pool walks nowhere";
}

// A walking figure turns, at its customer's turning speed, to face where its path goes.
TEST_F(CustomerFsmTest, AWalkingFigureTurnsToWhereItsPathGoes) {
    StraightQueue queue;
    Testing::DeviceKitchen kitchen;
    std::vector<std::unique_ptr<Customer>> walkers;
    // The figure of a customer turning at that speed, a tenth of a second into its walk.
    const auto walkFor = [&](float degreesPerSecond, int seatX) -> Transform& {
        auto config = std::make_shared<Customers::CustomerConfig>();
        config->set_character_angular_speed(degreesPerSecond);
        Customer& walker = *walkers.emplace_back(std::make_unique<Customer>(entities, nullptr));
        google::protobuf::RepeatedField<int> order;
        order.Add(SvConfigCommon::Burger);
        walker.Init(config, std::int32_t(10 + seatX), 1, order, timers, std::make_unique<SetFlow>());
        walker.SetSeat(&kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {seatX, 0}));
        walker.State = SvMessages::CustomerStateEntrySeatMoving;
        walker.Timer = EntryWalk(walker);
        auto& view = scene.CreateObject("Walker").AddComponent<CustomerView>();
        view.Init(walker, queue);
        view.StartEntryWalk(walker, Timers::TimerType::CustomerEntrySeatMoving);
        view.UpdateView(walker, 0);  // the first step of the walk sets the heading
        Frames(1, Millis(100));
        view.UpdateView(walker, 100);
        return view.GetTransform();
    };
    const Quat start = LookRotation(-Axis::Forward);
    EXPECT_NEAR(Angle(start, walkFor(90, 2).Rotation()), 9, 0.5f) << "a tenth of a second at 90 degrees a second";
    const Vec3 facing = walkFor(100'000, 4).Rotation() * Axis::Forward;
    EXPECT_NEAR(facing.x, 1, 1e-3f) << "faces along the path";
}

// A figure taken again from the pool walks its new customer out from the new customer's seat.
TEST_F(CustomerFsmTest, AFigureTakenAgainWalksOutFromItsNewSeat) {
    struct SeatQueue : FixedQueue {
        std::map<int, std::vector<Vec3>> ways;
        const std::vector<Vec3>* GetExitPath(const Cell& seat, Vec3) override {
            const float x = float(seat.coord.x);
            return &(ways[seat.coord.x] = {{x, 0, 0}, {x, 0, 10}});
        }
    } queue;
    Testing::DeviceKitchen kitchen;
    customer.SetSeat(&kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {2, 0}));
    auto& view = fsm->Object().AddComponent<CustomerView>();
    view.Init(customer, queue);
    view.OnReturnToPull();

    Customer next{entities, nullptr};
    google::protobuf::RepeatedField<int> order;
    order.Add(SvConfigCommon::Burger);
    next.Init(std::make_shared<Customers::CustomerConfig>(), 9, 1, order, timers, std::make_unique<SetFlow>());
    next.SetSeat(&kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {4, 0}));
    view.Init(next, queue);
    next.State = SvMessages::CustomerStateSeatExitMoving;
    view.UpdateVisualState(next, 1000);
    fsm->GetState<CustomerStateMoveOut>()->finishState();  // its leaving gesture is over
    view.UpdateView(next, 1000);
    EXPECT_NEAR(glm::length(view.GetTransform().Position() - Vec3{4, 0, 10}), 0, 1e-4f);
}

// A customer of a seat at (2, 0) a second into its walk out, which takes it ten seconds at a unit a
// second along the queue's way out, turning at once.
struct WalkingOut : CustomerFsmTest {
    struct ExitQueue : FixedQueue {
        std::vector<Vec3> way{{2, 0, 0}, {2, 0, 10}};
        const std::vector<Vec3>* GetExitPath(const Cell&, Vec3) override { return &way; }
    } queue;
    Testing::DeviceKitchen kitchen;
    Customer leaving{entities, nullptr};
    CustomerView& view = fsm->Object().AddComponent<CustomerView>();

    // `gestureOver`: the level time of the frame in which the leaving gesture ends; at 1000 it ends in
    // the frame in which the figure sees its customer leave, before the figure's update.
    explicit WalkingOut(std::int64_t gestureOver = 1000) {
        auto config = std::make_shared<Customers::CustomerConfig>();
        config->set_character_linear_speed(1);
        config->set_character_angular_speed(100'000);
        google::protobuf::RepeatedField<int> order;
        order.Add(SvConfigCommon::Burger);
        leaving.Init(config, 9, 1, order, timers, std::make_unique<SetFlow>());
        leaving.SetSeat(&kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {2, 0}));
        view.Init(leaving, queue);
        leaving.State = SvMessages::CustomerStateSeatExitMoving;
        view.UpdateVisualState(leaving, 1000);
        if (gestureOver > 1000) view.UpdateView(leaving, gestureOver);
        fsm->GetState<CustomerStateMoveOut>()->finishState();
        view.UpdateView(leaving, 2000);
    }
};

// The walk out starts at the level time of the frame in which the leaving gesture ends.
struct WalkingOutLate : WalkingOut {
    WalkingOutLate() : WalkingOut(1500) {}
};

TEST_F(WalkingOutLate, TheWalkOutStartsWhenTheGestureEnds) {
    EXPECT_NEAR(view.GetTransform().Position().z, 0.5f, 1e-3f) << "half a second after the gesture ended";
    view.UpdateView(leaving, 2500);
    EXPECT_NEAR(view.GetTransform().Position().z, 1, 1e-3f);
}

TEST_F(WalkingOut, AGestureOverAsTheLeaveIsSeenStartsTheWalkOutThen) {
    EXPECT_NEAR(view.GetTransform().Position().z, 1, 1e-3f) << "a second after the leave was seen";
}

// A figure made before its customer had a seat walks out by the exit of the seat it was given; one
// whose customer never had one walks no exit.
TEST_F(CustomerFsmTest, AFigureMadeBeforeItsSeatWalksOutByThatSeatsExit) {
    struct ExitOfSeat : FixedQueue {
        const Cell* asked = nullptr;
        std::vector<Vec3> way{{2, 0, 0}, {2, 0, 10}};
        const std::vector<Vec3>* GetExitPath(const Cell& seat, Vec3) override {
            asked = &seat;
            return &way;
        }
    } queue;
    Testing::DeviceKitchen kitchen;
    auto& seat = kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {2, 0});
    auto& view = fsm->Object().AddComponent<CustomerView>();
    customer.State = SvMessages::CustomerStateSpawning;
    view.Init(customer, queue);
    view.UpdateVisualState(customer, 0);
    customer.SetSeat(&seat);
    customer.State = SvMessages::CustomerStateSeatExitMoving;
    view.UpdateVisualState(customer, 1000);
    fsm->GetState<CustomerStateMoveOut>()->finishState();
    EXPECT_EQ(queue.asked, seat.GetCell());

    // One whose customer never had a seat has no exit to walk: it is out at once.
    view.OnReturnToPull();
    queue.asked = nullptr;
    customer.SetSeat(nullptr);
    customer.State = SvMessages::CustomerStateSpawning;
    view.Init(customer, queue);
    view.UpdateVisualState(customer, 2000);
    customer.State = SvMessages::CustomerStateSeatExitMoving;
    view.UpdateVisualState(customer, 3000);
    fsm->GetState<CustomerStateMoveOut>()->finishState();
    EXPECT_EQ(queue.asked, nullptr);
    EXPECT_FALSE(view.IsWalkingOut());
}

// A figure given back to its pool mid-walk-out ends that walk: taken again for a waiting
// customer, its frames move it nowhere.
TEST_F(WalkingOut, AFigureGivenBackMidWalkOutEndsThatWalk) {
    ASSERT_TRUE(view.IsWalkingOut());
    view.OnReturnToPull();
    EXPECT_FALSE(view.IsWalkingOut());
    leaving.State = SvMessages::CustomerStateOrderWaiting;
    view.Init(leaving, queue);
    view.GetTransform().SetPosition({7, 0, 7});
    view.UpdateView(leaving, 3000);
    EXPECT_EQ(view.GetTransform().Position(), Vec3(7, 0, 7));
}

// A leaving customer that the match sends back to wait (its leave undone) stops its walk out and
// sits down again at its seat.
TEST_F(WalkingOut, ACustomerSentBackToWaitStopsWalkingOut) {
    ASSERT_TRUE(view.IsWalkingOut());
    ASSERT_GT(view.GetTransform().Position().z, 0.5f);
    leaving.State = SvMessages::CustomerStateOrderWaiting;
    view.UpdateVisualState(leaving, 2100);
    EXPECT_FALSE(view.IsWalkingOut());
    view.UpdateView(leaving, 5000);
    EXPECT_EQ(view.GetTransform().Position(), Vec3(4, 0, -2)) << "at its seat";
    EXPECT_FALSE(view.IsMovingOut(10'000));
    Frames(1, Millis(50));
    view.UpdateView(leaving, 5050);
    const Vec3 facing = view.GetTransform().Forward();
    Vec3 toSeat = leaving.Seat()->GetCell()->position - Vec3(4, 0, -2);
    toSeat.y = 0;
    EXPECT_NEAR(glm::length(facing - glm::normalize(toSeat)), 0, 1e-3f) << "facing its seat and the cooks behind it";
}

// At the level's end a figure walking out stops where it is, turns to face the room and stays for
// its finish, however long that takes.
TEST_F(WalkingOut, AtTheLevelsEndAFigureStopsFacingTheRoom) {
    ASSERT_TRUE(view.IsWalkingOut());
    const Vec3 stopped = view.GetTransform().Position();
    view.FinishLevel();
    EXPECT_FALSE(view.IsWalkingOut());
    EXPECT_TRUE(fsm->IsFinishLevel());
    Frames(1, Millis(50));
    view.UpdateView(leaving, 5000);
    EXPECT_EQ(view.GetTransform().Position(), stopped);
    EXPECT_NEAR(glm::length(view.GetTransform().Forward() - (-Axis::Forward)), 0, 1e-3f) << "facing the room";
    EXPECT_TRUE(view.IsMovingOut(1'000'000)) << "kept for its finish";
}

// The figure reacts to its customer's new state in the same frame, not at its own next step.
TEST_F(CustomerFsmTest, AFigureReactsToItsCustomersStateAtOnce) {
    FixedQueue queue;
    auto& view = fsm->Object().AddComponent<CustomerView>();
    view.Init(customer, queue);
    ASSERT_EQ(fsm->CurrentState(), S::Walk);
    Seat(SvMessages::CustomerStateOrderThinking);
    view.UpdateVisualState(customer, 1000);
    EXPECT_EQ(fsm->CurrentState(), S::WaveHand);
}

// A loyal customer's donut waits on its seat; the loyal clip hands it to the customer a tenth into
// the clip and takes it away three tenths later. A customer who leaves takes it away at once.
TEST_F(CustomerFsmTest, ALoyalCustomersDonutGoesFromTheSeatToItsHandAndAway) {
    files.Write("T/Guest.yaml",
                "CustomerView: {boosterHolder: Hand}\nAnimator: {controller: Anim/Customer}\n"
                "CustomerFSM: {}\nHand: {}\n");
    files.Write("T/Donut.yaml", "PooledObject: {}\n");
    FixedQueue queue;
    customer.IsLoyal = true;
    SceneObject& seat = scene.CreateObject("Seat");
    for (const bool leaves : {false, true}) {
        auto& view = *scene.Instantiate("T/Guest")->GetComponent<CustomerView>();
        view.Init(customer, queue);
        auto& donut = *scene.Instantiate("T/Donut")->GetComponent<PooledObject>();
        int released = 0;
        view.SetLoyalVisual(&donut, &seat.GetTransform(),
                            Callback<IPoolableObject&>(seat.GetTransform(), [&](IPoolableObject& d) {
                                EXPECT_EQ(&d, &donut);
                                ++released;
                            }));
        EXPECT_EQ(donut.Object().Parent(), &seat) << leaves;
        EXPECT_TRUE(view.HasLoyalVisual());
        if (leaves) {
            customer.State = SvMessages::CustomerStateSeatExitMoving;
            view.UpdateVisualState(customer, 1000);
            EXPECT_EQ(released, 1);
            EXPECT_FALSE(view.HasLoyalVisual());
            continue;
        }
        AnimatorStateInfo clip;
        clip.length = 1;
        CustomerLoyalBehaviour{}.OnStateEnter(*view.Object().GetComponent<Animator>(), clip, 0);
        Seconds(0.05);
        EXPECT_EQ(donut.Object().Parent(), &seat) << "not yet";
        Seconds(0.1);
        EXPECT_EQ(donut.Object().Parent(), view.Object().Find("Hand")) << "in the customer's hand";
        EXPECT_EQ(released, 0);
        Seconds(0.2);
        EXPECT_EQ(released, 0) << "still in the hand";
        Seconds(0.15);
        EXPECT_EQ(released, 1) << "eaten";
        EXPECT_FALSE(view.HasLoyalVisual());
    }
}

// A customer that starts to leave keeps its figure for three seconds from that moment, however
// often its state is looked at again meanwhile.
TEST_F(CustomerFsmTest, ALeavingFigureStaysThreeSecondsFromWhenItBeganToLeave) {
    FixedQueue queue;
    auto& view = scene.CreateObject("Figure").AddComponent<CustomerView>();
    view.Init(customer, queue);
    customer.State = SvMessages::CustomerStateSeatExitMoving;
    view.UpdateVisualState(customer, 1000);
    EXPECT_TRUE(view.IsMovingOut(3999));
    view.UpdateVisualState(customer, 2000);
    EXPECT_TRUE(view.IsMovingOut(3999));
    EXPECT_FALSE(view.IsMovingOut(4000)) << "three seconds after it began to leave, not after the last look";
    // Taken again from the pool, it keeps nothing of that leave: its next customer's leave starts its
    // own three seconds.
    view.OnReturnToPull();
    EXPECT_FALSE(view.IsMovingOut(1500));
    view.Init(customer, queue);
    EXPECT_FALSE(view.IsMovingOut(1500));
    view.UpdateVisualState(customer, 10'000);
    EXPECT_TRUE(view.IsMovingOut(12'999));
    EXPECT_FALSE(view.IsMovingOut(13'000));
}

// A figure made before its customer had a seat, or whose customer moves to another, walks and
// turns toward the seat that the customer has now.
TEST_F(CustomerFsmTest, AFigureFollowsTheSeatItsCustomerHasNow) {
    FixedQueue queue;
    Testing::DeviceKitchen kitchen;
    auto& first = kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {2, 0});
    auto& second = kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {4, 0});
    auto& view = scene.CreateObject("Figure").AddComponent<CustomerView>();
    customer.State = SvMessages::CustomerStateSpawning;
    view.Init(customer, queue);
    ASSERT_NE(view.PathFollower(), nullptr);
    EXPECT_FALSE(view.PathFollower()->seatPosition.has_value());
    for (CustomerSeatDevice* seat : {&first, &second}) {
        customer.SetSeat(seat);
        view.UpdateVisualState(customer, 0);
        EXPECT_EQ(view.PathFollower()->seatPosition, seat->GetCell()->position) << seat->GetCell()->coord.x;
    }
}

// A served dish of an order shows its tick and fades to the template's share, keeping its colour;
// taken back, or returned to the pool, it shows whole again.
TEST_F(CustomerFsmTest, AServedDishFadesAndShowsItsTick) {
    files.Write("T/Order.yaml", R"(RectTransform: {}
CustomerOrder: {statusDone: Done, order: Dish, doneAlpha: 0.3}
Done: {RectTransform: {}, Image: {}}
Dish: {RectTransform: {}, Image: {color: '#FF8000'}}
)");
    auto& order = *scene.Instantiate("T/Order")->GetComponent<CustomerOrder>();
    const auto& dish = *order.Object().Find("Dish")->GetComponent<UI::Image>();
    order.OnGetFromPool();
    EXPECT_FALSE(order.IsDone());
    order.SetDone(true);
    EXPECT_TRUE(order.IsDone());
    EXPECT_TRUE(order.Object().Find("Done")->ActiveSelf());
    EXPECT_NEAR(dish.GetColor().a, 0.3f, 1e-4f);
    EXPECT_NEAR(dish.GetColor().g, 0.5f, 0.01f) << "its colour stays";
    order.SetDone(false);
    EXPECT_FALSE(order.IsDone());
    EXPECT_EQ(dish.GetColor().a, 1);
    order.SetDone(true);
    order.OnReturnToPull();
    EXPECT_EQ(dish.GetColor().a, 1);
    order.OnGetFromPool();
    EXPECT_FALSE(order.IsDone()) << "taken again, it starts unserved";
}

// The bubble shows one pooled icon a dish of the order, each ticked as its dish is served, with no
// separator; given back to its pool, it gives its icons back too.
TEST_F(CustomerFsmTest, TheBubbleShowsAnIconForEachDishTickedAsItIsServed) {
    files.Write("T/CustomerOrder.yaml", R"(RectTransform: {}
CustomerOrder: {statusDone: Done, order: Dish}
Done: {RectTransform: {}, Image: {}}
Dish: {RectTransform: {}, Image: {}}
)");
    files.Write("T/Status.yaml", R"(RectTransform: {}
CustomerStatus: {doubleMoneyContainer: Money, progressRect: Fill, progressImage: Fill, customerOrderContainer: Orders,
  ordersSeparator: Separator}
Money: {RectTransform: {}}
Fill: {RectTransform: {sizeDelta: [20, 100]}, Image: {}}
Orders: {RectTransform: {}}
Separator: {RectTransform: {}}
)");
    files.Write("Pics/Burger.emoji", "\U0001F354");
    files.Write("Pics/Cola.emoji", "\U0001F964");
    files.Write("Restaurant/Configs/RecipeConfigDB.yaml", R"(asset: RecipeConfigDB
recipesViews: [{sprite: Pics/Burger, recipe: Burger}, {sprite: Pics/Cola, recipe: ColaRecipe}]
)");
    UIManager* ui = Testing::UiFixture::MakePooledRoot(scene, files, resources, {"T/CustomerOrder"});
    ASSERT_NE(ui, nullptr);
    SceneObject& bubble = *scene.Instantiate("T/Status");
    auto& status = *bubble.GetComponent<CustomerStatus>();
    status.Init(customer);
    const SceneObject& icons = *bubble.Find("Orders");
    const auto ticks = [&] {
        std::string out;
        for (std::size_t i = 0; i < icons.ChildCount(); ++i)
            if (icons.GetChild(i).ActiveSelf())
                out += icons.GetChild(i).GetComponent<CustomerOrder>()->IsDone() ? "v" : "o";
        return out;
    };
    EXPECT_EQ(ticks(), "oo");
    EXPECT_FALSE(bubble.Find("Separator")->ActiveSelf());
    customer.GiveRecipe(SvConfigCommon::Burger, 5);
    status.UpdateGotRecipe();
    EXPECT_EQ(ticks(), "vo");
    status.OnReturnToPull();
    EXPECT_EQ(ui->UIPool()->FreeCount("CustomerOrder"), 2u);
    status.Init(customer);
    EXPECT_EQ(ticks(), "vo") << "a bubble made later shows the dish already served";
    // An order that names no recipe in a place has no icon there: the icons tick their own dishes.
    status.OnReturnToPull();
    Customer mixed(entities, nullptr);
    google::protobuf::RepeatedField<int> dishes;
    for (int recipe : {int(SvConfigCommon::RecipeNone), int(SvConfigCommon::Burger), int(SvConfigCommon::ColaRecipe)})
        dishes.Add(recipe);
    mixed.Init(nullptr, 2, 1, dishes, timers, nullptr);
    {
        Testing::ExpectLogError none("You are trying to set NONE recipe");
        status.Init(mixed);
        EXPECT_EQ(none.Count(), 1);
    }
    EXPECT_EQ(ticks(), "oo");
    // Each icon shows the picture of its own dish.
    std::vector<std::shared_ptr<const Sprite>> pictures;
    for (const auto& icon : status.Orders())
        pictures.push_back(icon->Object().Find("Dish")->GetComponent<UI::Image>()->GetSprite());
    const std::vector<std::shared_ptr<const Sprite>> shown{resources.Load<Sprite>("Pics/Burger"),
                                                           resources.Load<Sprite>("Pics/Cola")};
    EXPECT_EQ(pictures, shown);
    mixed.GiveRecipe(SvConfigCommon::ColaRecipe, 5);
    status.UpdateGotRecipe();
    EXPECT_EQ(ticks(), "ov") << "the cola's icon, the second";
    status.OnReturnToPull();
    Game::uiManager = nullptr;
}

// A customer's smile shows the sprite of its kind, at that sprite's size; no smile, or one of a kind
// without a sprite, shows nothing, and neither does a smile given back to its pool.
TEST_F(CustomerFsmTest, ASmileShowsTheSpriteOfItsKind) {
    files.Write("Happy.emoji", "\U0001F600");
    files.Write("Cool.emoji", "\U0001F60E");
    files.Write("T/Smile.yaml",
                "RectTransform: {}\nCustomerSmile: {smileImage: Face, smileSprites: [Happy, Happy, Cool]}\n"
                "Face: {RectTransform: {}, Image: {}}\n");
    auto& smile = *scene.Instantiate("T/Smile")->GetComponent<CustomerSmile>();
    const auto& face = *smile.Object().Find("Face")->GetComponent<UI::Image>();
    EXPECT_FALSE(smile.IsShown()) << "before it has a customer";
    struct Case {
        SmileType type;
        const char* sprite;  // null: nothing shown
    };
    for (const Case c : {Case{SmileType::Cool, "Cool"}, Case{SmileType::None, nullptr}, Case{SmileType::Angry, nullptr},
                         Case{SmileType::Happy, "Happy"}}) {
        customer.Smile = c.type;
        smile.Init(customer);
        ASSERT_EQ(smile.IsShown(), c.sprite != nullptr) << int(c.type);
        if (c.sprite) {
            EXPECT_EQ(face.GetSprite(), resources.Load<Sprite>(c.sprite)) << int(c.type);
        }
    }
    smile.OnReturnToPull();
    EXPECT_FALSE(smile.IsShown());
    smile.UpdateSmile();
    EXPECT_FALSE(smile.IsShown()) << "back in its pool, it shows nothing of its last customer";
}

// The bar over a waiting customer shrinks with the patience left, and a status given back to
// its pool is full again.
TEST_F(CustomerFsmTest, TheWaitingBarShrinksWithTheCustomersPatience) {
    files.Write("T/Status.yaml", R"(RectTransform: {}
CustomerStatus: {doubleMoneyContainer: Money, progressRect: Bar/Fill, progressImage: Bar/Fill, customerOrderContainer: Orders}
Money: {RectTransform: {}}
Bar:
  RectTransform: {}
  Fill: {RectTransform: {sizeDelta: [20, 100]}, Image: {}}
Orders: {RectTransform: {}}
)");
    timers.SetTimerLogic(Timers::TimerType::CustomerOrderWaiting, std::make_unique<Timers::AbstractTimerLogic>());
    Seat(SvMessages::CustomerStateOrderWaiting);
    timers.Add(customer.Uid(), Timers::TimerType::CustomerOrderWaiting, 0, 3000, 0);
    timers.SetTime(750);
    auto& status = *scene.Instantiate("T/Status")->GetComponent<CustomerStatus>();
    status.Init(customer);
    EXPECT_NEAR(status.BarHeight(), 75, 0.5f) << "a quarter of the wait gone";
    EXPECT_FALSE(status.IsPulsing()) << "a status with no pulse of its own never pulses";
    timers.SetTime(2250);
    Frames(1);
    EXPECT_NEAR(status.BarHeight(), 25, 0.5f);
    timers.SetTime(2990);
    Frames(1);
    EXPECT_NEAR(status.BarHeight(), 5, 0.01f) << "never less than a twentieth";
    status.OnReturnToPull();
    EXPECT_NEAR(status.BarHeight(), 100, 0.5f);
    timers.Stop(customer.Uid(), Timers::TimerType::CustomerOrderWaiting);
}

// A tap on the bubble, or a finger dragged onto it, is a tap on its customer's seat; a customer with
// no seat yet takes no tap. The bubble shows the double money of a loyal customer only.
TEST_F(CustomerFsmTest, ATapOnTheBubbleIsATapOnTheSeat) {
    files.Write("Anim/Press.yaml", "asset: AnimationClip\nlength: 0.3\n");
    files.Write("T/Status.yaml", R"(RectTransform: {}
CustomerStatus: {doubleMoneyContainer: Money, progressRect: Fill, progressImage: Fill, customerOrderContainer: Orders,
  clickAnimation: Press}
Button: {onClick: CustomerStatus.OnClick}
Money: {RectTransform: {}}
Fill: {RectTransform: {sizeDelta: [20, 100]}, Image: {}}
Orders: {RectTransform: {}}
Press: {RectTransform: {}, ClipPlayer: {clip: Anim/Press, playAutomatically: false}}
)");
    auto& status = *scene.Instantiate("T/Status")->GetComponent<CustomerStatus>();
    status.Init(customer);
    EXPECT_FALSE(status.IsDoubleMoneyShown());
    const ClipPlayer& press = *status.Object().Find("Press")->GetComponent<ClipPlayer>();
    EXPECT_FALSE(press.IsPlaying());
    customer.IsLoyal = true;
    status.UpdateLoyalState();
    EXPECT_TRUE(status.IsDoubleMoneyShown());
    std::vector<std::pair<std::int32_t, Coord>> taps;
    status.CustomerInputEvent.Add(status, [&](std::int32_t seat, Coord at) { taps.emplace_back(seat, at); });
    status.OnClick();
    EXPECT_TRUE(taps.empty()) << "no seat yet";
    EXPECT_TRUE(press.IsPlaying()) << "the bubble answers the tap all the same";
    Testing::DeviceKitchen kitchen;
    auto& seat = kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {3, 0});
    customer.SetSeat(&seat);
    status.Object().GetComponent<Button>()->Press();
    bool down = false;
    status.isPointerDown = [&down] { return down; };
    PointerEventData pointer;
    status.OnPointerEnter(pointer);
    down = true;
    status.OnPointerEnter(pointer);
    const std::pair<std::int32_t, Coord> onSeat{seat.Uid(), Coord{3, 0}};
    EXPECT_EQ(taps, (std::vector<std::pair<std::int32_t, Coord>>{onSeat, onSeat})) << "the tap, then the drag in";
    // A second tap plays the press again from its start.
    ClipPlayer& pressing = *status.Object().Find("Press")->GetComponent<ClipPlayer>();
    Frames(3, Millis(50));
    status.OnClick();
    EXPECT_LT(pressing.DefaultState()->NormalizedTime(), 0.1f);
    status.OnReturnToPull();
    EXPECT_EQ(status.CustomerInputEvent.Count(), 0u) << "a bubble given back taps no seat for its next customer";
    Frames(10, Millis(50));
    ASSERT_FALSE(press.IsPlaying());
    status.OnPointerEnter(pointer);
    EXPECT_FALSE(press.IsPlaying()) << "nor follows the finger of its last one";
}

// The bubble takes the colour of its customer's patience and pulses only while it is red; it shows
// the object of its state alone, and a bubble taken from the pool starts thinking.
TEST_F(CustomerFsmTest, TheBubbleTakesItsPatiencesColourPulsesWhenRedAndShowsItsStateAlone) {
    const std::string bubble = R"(RectTransform: {}
PingPongScalerAnimator: {lerpTime: 0.2}
CustomerStatus:
  doubleMoneyContainer: Money
  progressRect: Bar/Fill
  progressImage: Bar/Fill
  customerOrderContainer: Orders
  scaleAnimator: .
  states: [Thinking, Waiting]
  colorStatuses: [{WaitStatus: Green, Color: '#00FF00'}, {WaitStatus: Yellow, Color: '#FFFF00'}, {WaitStatus: Red, Color: '#FF0000'}]
Money: {RectTransform: {}}
Bar:
  RectTransform: {}
  Fill: {RectTransform: {sizeDelta: [20, 100]}, Image: {}}
Orders: {RectTransform: {}}
Thinking: {RectTransform: {}}
Waiting: {RectTransform: {}}
)";
    files.Write("T/Bubble.yaml", bubble);
    timers.SetTimerLogic(Timers::TimerType::CustomerOrderWaiting, std::make_unique<Timers::AbstractTimerLogic>());
    Seat(SvMessages::CustomerStateOrderWaiting);
    timers.Add(customer.Uid(), Timers::TimerType::CustomerOrderWaiting, 0, 3000, 0);
    SceneObject& made = *scene.Instantiate("T/Bubble");
    auto& status = *made.GetComponent<CustomerStatus>();
    status.Init(customer);
    const struct {
        std::int64_t ms;
        Color colour;
        bool pulses;
    } steps[] = {{1500, {1, 1, 0, 1}, false},
                 {2500, {1, 0, 0, 1}, true},
                 {1500, {1, 1, 0, 1}, false},
                 {500, {0, 1, 0, 1}, false}};
    for (const auto& step : steps) {
        timers.SetTime(step.ms);
        customer.Update(step.ms);
        Frames(1);
        EXPECT_EQ(status.BarColor(), step.colour) << step.ms;
        EXPECT_EQ(status.IsPulsing(), step.pulses) << step.ms;
    }
    using State = CustomerStatus::StateType;
    for (const State state : {State::Waiting, State::Thinking, State::Waiting}) {
        status.SetState(state);
        EXPECT_EQ(made.Find("Thinking")->ActiveSelf(), state == State::Thinking) << int(state);
        EXPECT_EQ(made.Find("Waiting")->ActiveSelf(), state == State::Waiting) << int(state);
    }
    // Given back red and pulsing, it is green and still; set up again for a customer in the red,
    // it turns red and pulses anew.
    timers.SetTime(2500);
    customer.Update(2500);
    Frames(1);
    ASSERT_TRUE(status.IsPulsing());
    status.OnReturnToPull();
    EXPECT_EQ(status.BarColor(), Color(0, 1, 0, 1));
    EXPECT_FALSE(status.IsPulsing());
    status.OnGetFromPool();
    EXPECT_TRUE(made.Find("Thinking")->ActiveSelf());
    EXPECT_FALSE(made.Find("Waiting")->ActiveSelf());
    status.Init(customer);
    Frames(1);
    EXPECT_EQ(status.BarColor(), Color(1, 0, 0, 1));
    EXPECT_TRUE(status.IsPulsing());
    // A patience that the template gives no tint leaves the bar untinted.
    const std::string yellow = "{WaitStatus: Yellow, Color: '#FFFF00'}, ";
    files.Write("T/Untinted.yaml", std::string(bubble).erase(bubble.find(yellow), yellow.size()));
    auto& untinted = *scene.Instantiate("T/Untinted")->GetComponent<CustomerStatus>();
    untinted.Init(customer);
    timers.SetTime(1500);
    customer.Update(1500);
    Frames(1);
    EXPECT_EQ(status.BarColor(), Color(1, 1, 0, 1));
    EXPECT_EQ(untinted.BarColor(), Color(1, 1, 1, 1));
    timers.Stop(customer.Uid(), Timers::TimerType::CustomerOrderWaiting);
}

// A dish of the order marked done shows its tick, fades to the template's alpha and pulses; back
// in the pool it is whole again and still, and taken out it shows no tick.
TEST_F(CustomerFsmTest, ADishMarkedDoneShowsItsTickFadesAndPulses) {
    files.Write("T/Dish.yaml", R"(RectTransform: {}
PingPongScalerAnimator: {lerpTime: 0.2}
CustomerOrder: {animator: ., statusDone: Tick, order: Dish, doneAlpha: 0.4}
Tick: {RectTransform: {}, Image: {}}
Dish: {RectTransform: {}, Image: {}}
)");
    SceneObject& made = *scene.Instantiate("T/Dish");
    auto& dish = *made.GetComponent<CustomerOrder>();
    const auto& pulse = *made.GetComponent<PingPongScalerAnimator>();
    const auto alpha = [&] { return made.Find("Dish")->GetComponent<UI::Image>()->GetColor().a; };
    dish.OnGetFromPool();
    EXPECT_FALSE(dish.IsDone());
    dish.SetDone(true);
    EXPECT_TRUE(made.Find("Tick")->ActiveSelf());
    EXPECT_FLOAT_EQ(alpha(), 0.4f);
    EXPECT_TRUE(pulse.IsRunning());
    dish.OnReturnToPull();
    EXPECT_FLOAT_EQ(alpha(), 1);
    EXPECT_FALSE(pulse.IsRunning());
    dish.OnGetFromPool();
    EXPECT_FALSE(made.Find("Tick")->ActiveSelf());
}

// The smile over a customer shows the customer's own smile, and nothing for none or for a smile
// that the template has no picture of.
TEST_F(CustomerFsmTest, TheSmileShowsTheCustomersOwnAndNothingWithoutOne) {
    for (const char* name : {"None", "Happy", "Cool"}) files.Write(std::string("UI/") + name + ".emoji", "\U0001F600");
    files.Write("T/Smile.yaml",
                "RectTransform: {}\nCustomerSmile: {smileImage: Icon, smileSprites: [UI/None, UI/Happy, "
                "UI/Cool]}\nIcon:\n  RectTransform: {}\n  Image: {}\n");
    SceneObject* made = scene.Instantiate("T/Smile");
    ASSERT_NE(made, nullptr);
    auto& smile = *made->GetComponent<CustomerSmile>();
    const auto& icon = *made->Find("Icon")->GetComponent<UI::Image>();
    const struct {
        SmileType type;
        const char* picture;  // null: hidden
    } cases[] = {{SmileType::None, nullptr},
                 {SmileType::Cool, "UI/Cool"},
                 {SmileType::Angry, nullptr},
                 {SmileType::Happy, "UI/Happy"}};
    smile.Init(customer);
    for (const auto& c : cases) {
        customer.Smile = c.type;
        smile.UpdateSmile();
        const auto shown = smile.IsShown() ? icon.GetSprite() : nullptr;
        EXPECT_EQ(shown, c.picture ? resources.Load<Sprite>(c.picture) : nullptr) << int(c.type);
    }
    // The smile of a customer that is gone shows nothing.
    {
        Customer gone{entities, nullptr};
        smile.Init(gone);
        gone.Smile = SmileType::Cool;
        smile.UpdateSmile();
        ASSERT_TRUE(smile.IsShown());
    }
    smile.UpdateSmile();
    EXPECT_FALSE(smile.IsShown());
}

}  // namespace
}  // namespace Zestory
