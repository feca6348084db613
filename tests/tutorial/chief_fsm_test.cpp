#include <gtest/gtest.h>

#include "actors/characters/base_character.h"
#include "engine/animation/animator.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "support/source_tree.h"
#include "tutorial/chef/chief_fsm.h"
#include "tutorial/lesson_fixture.h"

namespace Zestory {
namespace {

struct Triggers : IChiefAnimator {
    std::vector<std::string> set;
    void SetTrigger(std::string_view name) override { set.emplace_back(name); }
    void SetFloat(std::string_view name, float value) override {
        EXPECT_EQ(name, "Random");
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
    int Count(std::string_view name) const { return int(std::ranges::count(set, std::string(name))); }
    // The clips of entered moods, the idle's variations aside.
    std::size_t Moods() const { return set.size() - std::size_t(Count("IdleVar")); }
};

// The chef of the first burger lesson, ticked by hand: one UpdateState is 0.1 s.
struct ChefStates : ::testing::Test {
    ChefStates() : fsm(scene.CreateObject("Chef").AddComponent<ChiefFSM>()) {
        fsm.SetAnimator(&triggers);
        chief = std::make_unique<ChiefCharacter>(*world.level, BaseCharacter::ChiefId, 0);
        fsm.Initialize(*chief);
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) fsm.UpdateState();
    }
    Testing::LessonWorld world{3, 10301};
    Resources resources{std::filesystem::path("."), world.loop};
    Scene scene{world.loop, resources};
    ChiefFSM& fsm;
    Triggers triggers;
    std::unique_ptr<ChiefCharacter> chief;
};

TEST_F(ChefStates, AnIdleChefVariesAfterTenSecondsThenEveryFifteenAndKeepsItsCountAcrossATalk) {
    // Initialize ticks once at once; a variation comes about 100 ticks into idling.
    EXPECT_EQ(fsm.CurrentState(), ChiefFSMState::Idle);
    EXPECT_EQ(triggers.set.front(), "Idle");
    Ticks(97);
    EXPECT_EQ(triggers.Count("IdleVar"), 0);
    Ticks(3);
    EXPECT_EQ(triggers.Count("IdleVar"), 1);
    Ticks(50);
    chief->IsTalking = true;
    Ticks(1);
    EXPECT_EQ(fsm.CurrentState(), ChiefFSMState::Talk);
    EXPECT_EQ(triggers.set.back(), "Talk");
    Ticks(200);
    EXPECT_EQ(triggers.Count("IdleVar"), 1) << "the countdown runs only while idle";
    chief->IsTalking = false;
    Ticks(1);
    EXPECT_EQ(fsm.CurrentState(), ChiefFSMState::Idle);
    Ticks(95);
    EXPECT_EQ(triggers.Count("IdleVar"), 1);
    Ticks(5);
    EXPECT_EQ(triggers.Count("IdleVar"), 2) << "15 s of idling in all since the first variation";
}

// A chef whose figure has no animator (no model loaded) still keeps his moods and idles on past
// the moments of his variations.
TEST_F(ChefStates, AChefWithoutAnAnimatorKeepsHisMoodsAndIdlesOn) {
    const std::vector<std::string> before = triggers.set;
    ChiefFSM& bare = scene.CreateObject("Bare chef").AddComponent<ChiefFSM>();
    bare.Initialize(*chief);
    for (int i = 0; i < 300; ++i) bare.UpdateState();
    EXPECT_EQ(bare.CurrentState(), ChiefFSMState::Idle);
    chief->IsTalking = true;
    bare.UpdateState();
    EXPECT_EQ(bare.CurrentState(), ChiefFSMState::Talk);
    EXPECT_EQ(triggers.set, before) << "no other chef's animator is moved";
}

TEST_F(ChefStates, RejectingWinsOverTalking) {
    chief->IsTalking = true;
    chief->IsRejecting = true;
    Ticks(1);
    EXPECT_EQ(fsm.CurrentState(), ChiefFSMState::Reject);
    chief->IsRejecting = false;
    Ticks(1);
    EXPECT_EQ(fsm.CurrentState(), ChiefFSMState::Talk) << "still talking: not back to idle";
    chief->IsRejecting = true;
    chief->IsRejecting = false;
    Ticks(1);
    EXPECT_EQ(fsm.CurrentState(), ChiefFSMState::Talk) << "a flip and its reversal between ticks are never seen";
}

// From each mood, each pair of flags: the chef moves at the next tick and then holds that mood,
// playing its clip once, for as long as the flags stay (a rejecting chef who also talks keeps
// rejecting; no two moods take turns).
TEST_F(ChefStates, EachMoodFollowsTheFlagsAtTheNextTickAndHoldsWhileTheyStay) {
    using S = ChiefFSMState;
    struct Flags {
        bool talking, rejecting;
    };
    const auto moodOf = [](Flags f) { return f.rejecting ? S::Reject : f.talking ? S::Talk : S::Idle; };
    const Flags all[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    const auto set = [&](Flags f) {
        chief->IsTalking = f.talking;
        chief->IsRejecting = f.rejecting;
    };
    for (const Flags from : all) {
        for (const Flags to : all) {
            set(from);
            Ticks(1);
            ASSERT_EQ(fsm.CurrentState(), moodOf(from)) << from.talking << from.rejecting;
            const std::size_t before = triggers.Moods();
            set(to);
            Ticks(1);
            const std::string where = "from " + std::to_string(from.talking) + std::to_string(from.rejecting) + " to " +
                                      std::to_string(to.talking) + std::to_string(to.rejecting);
            EXPECT_EQ(fsm.CurrentState(), moodOf(to)) << where;
            EXPECT_EQ(triggers.Moods() != before, moodOf(to) != moodOf(from)) << where << ": a clip for a new mood";
            const std::size_t entered = triggers.Moods();
            Ticks(20);
            EXPECT_EQ(fsm.CurrentState(), moodOf(to)) << where;
            EXPECT_EQ(triggers.Moods(), entered) << where << ": the mood is held, not entered again";
        }
    }
}

// The chef's figure in the game's content: the state machine's triggers move its model.
TEST(ChefFigure, VariesItsIdleAndNodsWhileTalking) {
    Testing::LessonWorld world{3, 10301};
    Resources resources{Testing::SourceContent(), world.loop};
    Scene scene{world.loop, resources};
    SceneObject* figure = scene.Instantiate("Restaurant/Arena/Characters/Chef");
    ASSERT_NE(figure, nullptr);
    auto* fsm = figure->GetComponent<ChiefFSM>();
    auto* animator = figure->GetComponentInChildren<Animator>(true);
    ASSERT_TRUE(fsm && animator);
    ASSERT_TRUE(animator->controller);
    EXPECT_GE(animator->controller->FindParameter(Animator::StringToHash("Talk")), 0) << "the chef's own graph";
    EXPECT_EQ(figure->GetComponentsInChildren<Animator>(true).size(), 1u);
    ChiefCharacter chief(*world.level, BaseCharacter::ChiefId, 0);
    fsm->Initialize(chief);
    fsm->Initialize(chief);  // each lesson level sets him up again: still one tick of his rules
    const auto run = [&](double seconds) {
        for (double passed = 0; passed < seconds; passed += 0.016) {
            world.clock.AdvanceMillis(16);
            scene.RunFrame();
        }
    };
    const auto state = [&] { return std::string(animator->GetCurrentStateInfo(0).name); };
    const auto varying = [&] { return state() == "IdleArmsCrossed" || state() == "IdleTapFoot"; };
    bool variedEarly = false;
    for (int frame = 0; frame < 594; ++frame) {  // 9.5 s
        run(0.016);
        variedEarly = variedEarly || varying();
    }
    EXPECT_FALSE(variedEarly) << "the first variation comes ten seconds in";
    EXPECT_EQ(state(), "Idle");
    // A hundred ticks of 0.1 s at least: each waits for the frame that passes its time.
    double waited = 0;
    for (; waited < 3 && !varying(); waited += 0.1) run(0.1);
    EXPECT_TRUE(varying()) << state();
    run(1.5);
    EXPECT_EQ(state(), "Idle") << "back from the variation";
    chief.IsTalking = true;
    run(0.5);
    EXPECT_EQ(state(), "Talk");
    run(3);
    EXPECT_EQ(state(), "Talk") << "the nod goes on while he talks";
    chief.IsTalking = false;
    run(0.5);
    EXPECT_EQ(state(), "Idle");
    // Returned to the pool, he stops ticking: his flags no longer move him.
    fsm->Reset();
    chief.IsTalking = true;
    run(0.5);
    EXPECT_EQ(state(), "Idle") << "a reset chef has no tick left";
}

}  // namespace
}  // namespace Zestory
