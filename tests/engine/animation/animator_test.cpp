#include <gtest/gtest.h>

#include "engine/animation/animation_fixture.h"
#include "engine/animation/animator.h"
#include "engine/scene/fields.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::Gauge;

// What the hooks of the graph saw, kept on the animator's object as a game component would.
class HookLog : public Component {
public:
    std::vector<std::string> entries;
};
ZESTORY_COMPONENT(HookLog);

// Writes "enter Name", "exit Name" and, once per state, "update Name" with what it was told.
class RecordingHook : public StateBehaviour {
public:
    std::string tag = "hook";
    float lastLength = 0;
    float lastMultiplier = 0;
    int updates = 0;

    void Describe(Fields& fields) override { fields.Value("tag", tag); }
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override {
        Log(animator, "enter " + std::string(state.name) + (layer ? " on " + std::to_string(layer) : ""));
        lastLength = state.length;
        lastMultiplier = state.speedMultiplier;
    }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++updates; }
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int) override {
        Log(animator, "exit " + std::string(state.name));
    }

private:
    void Log(Animator& animator, const std::string& text) {
        if (auto* log = animator.GetComponent<HookLog>()) log->entries.push_back(tag + ": " + text);
    }
};
ZESTORY_STATE_BEHAVIOUR(RecordingHook);

struct AnimatorTest : Testing::AnimationFixture {
    SceneObject& rig = MakeRig();
    Gauge& lid = *rig.Find("Lid")->GetComponent<Gauge>();
    HookLog& hooks = rig.AddComponent<HookLog>();

    // Clips: Up moves the lid's level 0 -> 10 over 1 s; Down keys only the glow; Spin loops.
    void WriteClips() {
        WriteClip("Anim/Up", "tracks: [{path: Lid, property: Gauge.level, mode: Linear, keys: [[0, 0], [1, 10]]}]\n");
        WriteClip("Anim/Down", "tracks: [{path: Lid, property: Gauge.glow, mode: Linear, keys: [[0, 1], [1, 1]]}]\n");
        WriteClip("Anim/Spin", "wrap: Loop\nlength: 0.5\nevents: [{time: 0.25, call: Ping}]\n");
    }
    Animator& Make(const std::string& graph) {
        WriteClips();
        files.Write("Anim/Graph.yaml", "asset: AnimatorController\n" + graph);
        auto controller = resources.Load<AnimatorController>("Anim/Graph");
        EXPECT_NE(controller, nullptr);
        Animator& animator = rig.AddComponent<Animator>();
        animator.controller = controller;
        return animator;
    }
    std::string Current(Animator& a, int layer = 0) { return std::string(a.GetCurrentStateInfo(layer).name); }
};

TEST_F(AnimatorTest, TriggersStaySetUntilATransitionConsumesThemOrTheyAreReset) {
    Animator& a = Make(R"(
parameters: {Go: Trigger, Back: Trigger}
layers:
  - states:
      Idle: {transitions: [{to: Up, when: [Go]}]}
      Up: {clip: Anim/Up, transitions: [{to: Idle, when: [Back]}]}
)");
    a.SetTrigger("Back");  // Idle has no use for it: it waits
    Tick(3);
    EXPECT_EQ(Current(a), "Idle");
    a.SetTrigger("Go");
    Tick(1);
    EXPECT_EQ(Current(a), "Up");
    Tick(1);
    // The waiting Back trigger took Up straight back to Idle, and both are used up.
    EXPECT_EQ(Current(a), "Idle");
    a.SetTrigger("Go");
    a.ResetTrigger("Go");
    Tick(3);
    EXPECT_EQ(Current(a), "Idle");
}

TEST_F(AnimatorTest, PlaysAStateAtANormalisedTimeAndAZeroStepShowsIt) {
    Animator& a = Make("layers:\n  - states:\n      Idle: {}\n      Up: {clip: Anim/Up}\n");
    Tick(1);
    a.Play("Up", 0, 0.5f);
    EXPECT_EQ(Current(a), "Idle");  // until the animator next updates
    a.Update(0);
    EXPECT_EQ(Current(a), "Up");
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(lid.level, 5);
    a.Play("Up");
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(lid.level, 2.5f);
}

TEST_F(AnimatorTest, ExitTimeReentersALoopingStateOncePerPassWithItsHooks) {
    Animator& a = Make(R"(
layers:
  - states:
      Spin:
        clip: Anim/Spin
        behaviours: [RecordingHook]
        transitions: [{to: Spin, exitTime: 1}]
)");
    Seconds(1.25f);
    EXPECT_EQ(hooks.entries, (std::vector<std::string>{"hook: enter Spin", "hook: exit Spin", "hook: enter Spin",
                                                       "hook: exit Spin", "hook: enter Spin"}));
    EXPECT_EQ(rig.GetComponent<Gauge>()->calls.size(), 3u);  // its event, once in each pass
    // Played again by name, the first state is left with its hooks too.
    hooks.entries.clear();
    a.Play("Spin");
    Tick(1);
    EXPECT_EQ(hooks.entries, (std::vector<std::string>{"hook: exit Spin", "hook: enter Spin"}));
}

TEST_F(AnimatorTest, AnyStateTransitionsWinAndDoNotReenterTheirTarget) {
    Animator& a = Make(R"(
parameters: {Alarm: Bool}
layers:
  - anyState: [{to: Up, when: [Alarm]}]
    states:
      Idle: {transitions: [{to: Idle, exitTime: 0.5}]}
      Up: {clip: Anim/Up, behaviours: [RecordingHook], transitions: [{to: Idle, when: ["!Alarm"]}]}
)");
    Tick(1);
    a.SetBool("Alarm", true);
    EXPECT_TRUE(a.GetBool("Alarm")) << "the first parameter reads as set";
    Tick(5);
    EXPECT_EQ(Current(a), "Up");
    EXPECT_EQ(hooks.entries, (std::vector<std::string>{"hook: enter Up"}));
    a.SetBool("Alarm", false);
    Tick(1);
    EXPECT_EQ(Current(a), "Idle");

    // A parameter that the graph lacks is named in a warning and sets no other.
    a.SetBool("Alert", true);
    EXPECT_TRUE(Testing::LogContains("SetBool: the graph has no such parameter"));
    EXPECT_FALSE(a.GetBool("Alarm"));
    EXPECT_FALSE(a.GetBool("Alert"));
    // Read, a parameter that the graph lacks is nothing of every kind.
    EXPECT_EQ(a.GetInteger("Alert"), 0);
    EXPECT_EQ(a.GetFloat("Alert"), 0);
    EXPECT_TRUE(Testing::LogContains("GetInteger: the graph has no such parameter"));
    Tick(1);
    EXPECT_EQ(Current(a), "Idle");
}

TEST_F(AnimatorTest, ASpeedParameterScalesTheStateAndReachesItsHooks) {
    Animator& a = Make(R"(
parameters: {Pace: {type: Float, default: 2}}
layers:
  - states:
      Up: {clip: Anim/Up, speed: 0.5, speedParameter: Pace, behaviours: [RecordingHook]}
)");
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(lid.level, 5);  // 0.5 x 2: real time
    a.SetFloat("Pace", 4);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(lid.level, 10);
    auto* hook = a.GetBehaviour<RecordingHook>();
    ASSERT_NE(hook, nullptr);
    EXPECT_FLOAT_EQ(hook->lastLength, 2);  // the clip's second at the state's own half speed
    EXPECT_FLOAT_EQ(hook->lastMultiplier, 2);
    EXPECT_GT(hook->updates, 0);
    // What the state says of itself now: its own speed, the parameter's, its length and its loop.
    const AnimatorStateInfo now = a.GetCurrentStateInfo(0);
    EXPECT_EQ(now.name, "Up");
    EXPECT_FLOAT_EQ(now.speed, 0.5f);
    EXPECT_FLOAT_EQ(now.speedMultiplier, 4);
    EXPECT_FLOAT_EQ(now.length, 2);
    EXPECT_FLOAT_EQ(now.normalizedTime, 1);
    // Of a layer it does not have, it says nothing.
    for (const int layer : {-1, a.LayerCount()}) {
        EXPECT_TRUE(a.GetCurrentStateInfo(layer).name.empty()) << layer;
        EXPECT_FALSE(a.IsInTransition(layer)) << layer;
        EXPECT_TRUE(a.GetNextStateInfo(layer).name.empty()) << layer;
    }
}

TEST_F(AnimatorTest, CrossFadesBlendAndStatesThatWriteDefaultsRestoreTheRest) {
    lid.level = 3;
    Animator& a = Make(R"(
parameters: {Go: Trigger, Keep: Trigger}
layers:
  - states:
      Up: {clip: Anim/Up, transitions: [{to: Down, when: [Go], duration: 0.5}, {to: Hold, when: [Keep]}]}
      Down: {clip: Anim/Down, transitions: [{to: Up, when: [Go]}]}
      Hold: {writeDefaults: false}
)");
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(lid.level, 5);
    a.SetTrigger("Go");
    Tick(1);
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_EQ(a.GetNextStateInfo(0).name, "Down");
    Seconds(0.25f);
    // Half-way through the fade: Up has moved on to 8.75, Down wants the rest value 3 back.
    EXPECT_FLOAT_EQ(lid.level, (8.75f + 3) / 2);
    Seconds(0.25f);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_FLOAT_EQ(lid.level, 3);
    EXPECT_FLOAT_EQ(lid.Glow(), 1);
    a.SetTrigger("Go");
    Seconds(0.5f);
    a.SetTrigger("Keep");
    Tick(1);
    EXPECT_EQ(Current(a), "Hold");
    const float held = lid.level;
    EXPECT_GT(held, 3);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(lid.level, held);  // a state that does not write defaults leaves things be
    a.WriteDefaultValues();
    EXPECT_FLOAT_EQ(lid.level, 3);
    EXPECT_FLOAT_EQ(lid.Glow(), 0);
}

TEST_F(AnimatorTest, ALaterLayerBlendsWhatItAnimatesByItsWeight) {
    Animator& a = Make(R"(
layers:
  - states: {Down: {clip: Anim/Down}}
  - name: Over
    weight: 0
    states: {Up: {clip: Anim/Up, behaviours: [RecordingHook]}}
)");
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(lid.level, 0);
    a.SetLayerWeight(1, 0.5f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(lid.level, 3.75f);  // half of 7.5 over the rest value 0
    EXPECT_FLOAT_EQ(lid.Glow(), 1);     // the first layer's, untouched
    EXPECT_EQ(hooks.entries, (std::vector<std::string>{"hook: enter Up on 1"}));

    // A weight set at once on a graph that was just put in place holds on that graph.
    files.Write("Anim/Other.yaml",
                "asset: AnimatorController\nlayers:\n  - states: {Down: {clip: Anim/Down}}\n"
                "  - {name: Over, weight: 0, states: {Up: {clip: Anim/Up}}}\n");
    a.controller = resources.Load<AnimatorController>("Anim/Other");
    a.SetLayerWeight(1, 1);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(lid.level, 5);
    // Layers the graph does not have weigh nothing, and setting them changes nothing.
    for (int missing : {-1, 2, 3}) {
        a.SetLayerWeight(missing, 0.75f);
        EXPECT_EQ(a.GetLayerWeight(missing), 0) << missing;
    }
    EXPECT_EQ(a.GetLayerWeight(0), 1) << "the first layer always weighs in full";
    EXPECT_EQ(a.LayerCount(), 2);
    a.controller = nullptr;
    EXPECT_EQ(a.LayerCount(), 0) << "no graph, no layers";
}

// A state whose clip keys one channel of a value moves that channel alone, across or up, and the
// others keep what they had, also in states that write no defaults.
TEST_F(AnimatorTest, AClipKeyingOneChannelMovesThatChannelAlone) {
    WriteClip("Anim/Slide", "tracks: [{path: Lid, property: position.x, mode: Linear, keys: [[0, 0], [1, 10]]}]\n");
    WriteClip("Anim/Lift", "tracks: [{path: Lid, property: position.y, mode: Linear, keys: [[0, 0], [1, 10]]}]\n");
    Animator& a = Make(R"(
parameters: {Go: Trigger}
layers:
  - states:
      Slide: {clip: Anim/Slide, writeDefaults: false, transitions: [{to: Lift, when: [Go]}]}
      Lift: {clip: Anim/Lift, writeDefaults: false}
)");
    Transform& t = rig.Find("Lid")->GetTransform();
    t.SetLocalPosition({0, 5, 7});
    Seconds(0.5f);
    EXPECT_EQ(t.LocalPosition(), Vec3(5, 5, 7));
    a.SetTrigger("Go");
    Tick(1);
    ASSERT_EQ(Current(a), "Lift");
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 5) << "kept from where the slide left it";
    EXPECT_FLOAT_EQ(t.LocalPosition().z, 7);
    EXPECT_GT(t.LocalPosition().y, 4);
}

// A colour's four channels, alpha too, follow a clip that keys it whole; a clip that keys one
// channel leaves the other three, alpha among them, as the game sets them meanwhile.
TEST_F(AnimatorTest, AColourKeyedWholeMovesAllFourChannelsAndOneKeyedChannelLeavesTheRest) {
    WriteClip(
        "Anim/Fade",
        "tracks: [{path: Lid, property: Gauge.tint, mode: Linear, keys: [[0, '#00000000'], [1, '#FFFFFFFF']]}]\n");
    WriteClip("Anim/Redden", "tracks: [{path: Lid, property: Gauge.tint.r, mode: Linear, keys: [[0, 0], [1, 1]]}]\n");
    Animator& a = Make(R"(
parameters: {Go: Trigger}
layers:
  - states:
      Fade: {clip: Anim/Fade, writeDefaults: false, transitions: [{to: Redden, when: [Go]}]}
      Redden: {clip: Anim/Redden, writeDefaults: false}
)");
    Seconds(0.5f);
    EXPECT_EQ(lid.tint, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    a.SetTrigger("Go");
    Tick(1);
    ASSERT_EQ(Current(a), "Redden");
    lid.tint.a = 0.3f;
    lid.tint.b = 0.9f;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(lid.tint.r, 0.5f);
    EXPECT_FLOAT_EQ(lid.tint.b, 0.9f);
    EXPECT_FLOAT_EQ(lid.tint.a, 0.3f);
}

TEST_F(AnimatorTest, ClipCurvesDriveFloatParameters) {
    WriteClip("Anim/Ramp", "tracks: [{parameter: Heat, mode: Linear, keys: [[0, 0], [1, 1]]}]\n");
    Animator& a = Make(R"(
parameters: {Heat: Float}
layers:
  - states:
      Warm: {clip: Anim/Ramp, transitions: [{to: Hot, when: ["Heat > 0.6"]}]}
      Hot: {}
)");
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(a.GetFloat("Heat"), 0.5f);
    Seconds(0.25f);
    EXPECT_EQ(Current(a), "Hot");
    EXPECT_FLOAT_EQ(a.ClipLength("Ramp"), 1);
    EXPECT_FLOAT_EQ(a.ClipLength("Nothing"), 0);
}

TEST_F(AnimatorTest, KeepsItsStateWhileDisabledOnlyWhenAskedTo) {
    for (bool keep : {true, false}) {
        Animator& a = Make(
            "parameters: {Go: Trigger}\nlayers:\n  - states:\n      Idle: {transitions: [{to: Up, "
            "when: [Go]}]}\n      Up: {clip: Anim/Up}\n");
        a.keepStateOnDisable = keep;
        a.SetTrigger("Go");
        Seconds(0.25f);
        rig.SetActive(false);
        Seconds(1);
        rig.SetActive(true);
        Frames(1, Millis(0));
        EXPECT_EQ(Current(a), keep ? "Up" : "Idle") << keep;
        // A state asked for and not yet entered is forgotten with the rest, or kept with it.
        a.Play(keep ? "Idle" : "Up");
        rig.SetActive(false);
        rig.SetActive(true);
        Frames(1, Millis(0));
        EXPECT_EQ(Current(a), "Idle") << keep;
        a.Destroy();
        Tick(1);
    }
}

// Given another graph, an animator starts from that graph's own defaults; bound again to the same
// graph, it keeps its values.
TEST_F(AnimatorTest, AnotherGraphStartsFromItsOwnDefaults) {
    Animator& a = Make("parameters: {Heat: {type: Float, default: 1}}\nlayers:\n  - states: {Idle: {}}\n");
    a.SetFloat("Heat", 5);
    files.Write("Anim/Other.yaml",
                "asset: AnimatorController\nparameters: {Cold: {type: Float, default: 2}}\n"
                "layers:\n  - states: {Rest: {}}\n");
    a.controller = resources.Load<AnimatorController>("Anim/Other");
    ASSERT_NE(a.controller, nullptr);
    EXPECT_EQ(a.GetFloat("Cold"), 2);
    EXPECT_EQ(Current(a), "Rest");
    // Bound again to the tree, it keeps what its parameters were set to.
    a.SetFloat("Cold", 7);
    a.Rebind();
    EXPECT_EQ(a.GetFloat("Cold"), 7);
    EXPECT_EQ(Current(a), "Rest");
}

// Long names that differ only in their first letters are parameters apart.
TEST_F(AnimatorTest, ParametersOfLongNamesAlikeButForTheirStartStayApart) {
    Animator& a = Make(
        "parameters: {FrontBurnerHeatingLevelOfTheStove: Float, BackBurnerHeatingLevelOfTheStove: Float}\n"
        "layers:\n  - states: {Idle: {}}\n");
    a.SetFloat("FrontBurnerHeatingLevelOfTheStove", 1);
    a.SetFloat("BackBurnerHeatingLevelOfTheStove", 2);
    EXPECT_EQ(a.GetFloat("FrontBurnerHeatingLevelOfTheStove"), 1);
    EXPECT_EQ(a.GetFloat("BackBurnerHeatingLevelOfTheStove"), 2);
}

TEST_F(AnimatorTest, EachAnimatorHasHooksOfItsOwnWithTheFieldsOfTheGraph) {
    Animator& first = Make("layers:\n  - states:\n      Idle: {behaviours: [{RecordingHook: {tag: seen}}]}\n");
    SceneObject& other = scene.CreateObject("Other");
    other.AddComponent<HookLog>();
    Animator& second = other.AddComponent<Animator>();
    second.controller = first.controller;
    Tick(1);
    ASSERT_NE(first.GetBehaviour<RecordingHook>(), second.GetBehaviour<RecordingHook>());
    EXPECT_EQ(first.GetBehaviour<RecordingHook>()->tag, "seen");
    EXPECT_EQ(hooks.entries, (std::vector<std::string>{"seen: enter Idle"}));
    EXPECT_EQ(other.GetComponent<HookLog>()->entries, (std::vector<std::string>{"seen: enter Idle"}));
}

// A comparison of a number holds only on its side of the threshold, and a whole number's
// equality only at that number.
TEST_F(AnimatorTest, NumberComparisonsLeaveAStateOnlyOnTheirSideOfTheThreshold) {
    struct Case {
        const char* when;
        float value;
        bool leaves;
    };
    const Case cases[] = {
        {"Variant == 2", 2, true},   {"Variant == 2", 3, false},  {"Variant != 2", 2, false},
        {"Variant != 2", 1, true},   {"Pace < 0.5", 0.25f, true}, {"Pace < 0.5", 0.5f, false},
        {"Pace > 0.5", 0.5f, false}, {"Pace > 0.5", 0.75f, true},
    };
    WriteClips();
    int index = 0;
    for (const Case& c : cases) {
        const std::string path = "Anim/Compare" + std::to_string(index++);
        files.Write(path + ".yaml", std::string("asset: AnimatorController\n") +
                                        "parameters: {Variant: Int, Pace: Float}\nlayers:\n  - states:\n"
                                        "      Idle: {transitions: [{to: Up, when: [\"" +
                                        c.when + "\"]}]}\n      Up: {clip: Anim/Up}\n");
        SceneObject& object = scene.CreateObject(path);
        Animator& a = object.AddComponent<Animator>();
        a.controller = resources.Load<AnimatorController>(path);
        if (std::string(c.when).starts_with("Variant"))
            a.SetInteger("Variant", int(c.value));
        else
            a.SetFloat("Pace", c.value);
        Tick(2);
        EXPECT_EQ(Current(a), c.leaves ? "Up" : "Idle") << c.when << " at " << c.value;
    }
}

// A looping state's exit time below 1 is a point of each pass: a condition that comes true after
// that point waits for it in the next pass.
TEST_F(AnimatorTest, ALoopingStatesExitTimeWaitsForItsPointInTheNextPass) {
    Animator& a = Make(R"(
parameters: {Go: Trigger}
layers:
  - states:
      Spin: {clip: Anim/Spin, transitions: [{to: Up, exitTime: 0.5, when: [Go]}]}
      Up: {clip: Anim/Up}
)");
    Tick(1);  // Spin passes 0.25 of its 0.5 s
    Tick(1);  // and its exit time, with no trigger
    a.SetTrigger("Go");
    Tick(1);  // 0.75 of the first pass
    EXPECT_EQ(Current(a), "Spin");
    Tick(1);  // the second pass begins
    EXPECT_EQ(Current(a), "Spin");
    Tick(1);  // 0.25 of the second pass... crossing 0.5 comes in the next frame
    EXPECT_EQ(Current(a), "Spin") << "a quarter of the second pass is short of its exit time";
    Tick(1);
    EXPECT_EQ(Current(a), "Up");
}

// Play looks on the layer it is given, or on every layer from the first; a state it cannot find
// is a warning, and nothing changes.
TEST_F(AnimatorTest, PlayFindsAStateOnItsLayerOrAnyAndNamesOneItCannotFind) {
    Animator& a = Make(R"(
layers:
  - default: Down
    states: {Idle: {}, Down: {clip: Anim/Down}}
  - states: {Rest: {}, Up: {clip: Anim/Up}}
)");
    Tick(1);
    EXPECT_EQ(Current(a), "Down") << "the layer's default, not its first state";
    EXPECT_EQ(Current(a, 1), "Rest");
    a.Play("Up", 0);
    Tick(1);
    EXPECT_TRUE(Testing::LogContains("Play: the graph has no such state"));
    EXPECT_EQ(Current(a, 0), "Down");
    EXPECT_EQ(Current(a, 1), "Rest");
    a.Play("Up");
    Tick(1);
    EXPECT_EQ(Current(a, 0), "Down");
    EXPECT_EQ(Current(a, 1), "Up");
}

// A state's clip sets discrete fields too, by the key that it has reached.
TEST_F(AnimatorTest, AStatesClipSetsADiscreteFieldByTheKeyReached) {
    WriteClip("Anim/Moods", "length: 1\ntracks: [{path: Lid, property: Gauge.face, keys: [[0, Happy], [0.5, Sad]]}]\n");
    Make("layers:\n  - states: {Moods: {clip: Anim/Moods}}\n");
    Tick(1);
    EXPECT_EQ(lid.face, Testing::GaugeFace::Happy);
    Seconds(0.5f);
    EXPECT_EQ(lid.face, Testing::GaugeFace::Sad);
}

TEST_F(AnimatorTest, AGraphWithAMistakeIsOneErrorWithItsLine) {
    WriteClips();
    struct Case {
        const char* body;
        const char* message;
        int line;
    } cases[] = {
        {"layers:\n  - states: {A: {transitions: [{to: B, exitTime: 1}]}}\n", "the layer has no state 'B'", 3},
        {"layers:\n  - states: {A: {transitions: [{to: A}]}}\n", "needs a condition or an exit time", 3},
        {"layers:\n  - states: {A: {transitions: [{to: A, when: [Go]}]}}\n", "no parameter 'Go'", 3},
        {"parameters: {Go: Trigger}\nlayers:\n  - states: {A: {transitions: [{to: A, when: [\"Go > 1\"]}]}}\n",
         "is a switch", 4},
        {"parameters: {N: Float}\nlayers:\n  - states: {A: {transitions: [{to: A, when: [\"N == 1\"]}]}}\n",
         "only whole numbers", 4},
        {"parameters: {N: Int}\nlayers:\n  - states: {A: {transitions: [{to: A, when: [N]}]}}\n", "needs a comparison",
         4},
        {"layers:\n  - states: {A: {behaviours: [Wobble]}}\n", "unknown state hook 'Wobble'", 3},
        {"layers:\n  - states: {A: {behaviours: [{RecordingHook: {colour: red}}]}}\n", "has no field 'colour'", 3},
        {"layers:\n  - states: {A: {clip: Anim/None}}\n", "unknown asset 'Anim/None'", 3},
        {"layers:\n  - default: B\n    states: {A: {}}\n", "the layer has no state 'B'", 3},
        {"parameters: {Go: Sometimes}\nlayers:\n  - states: {A: {}}\n", "'Sometimes' is not one of", 2},
        {"layers: []\n", "needs a list of layers", 1},
        {"layers:\n  - name: Empty\n", "a layer needs its states by name", 3},
        {"parameters: {N: Float}\nlayers:\n  - states: {A: {transitions: [{to: A, when: [\"N > fast\"]}]}}\n",
         "expected a number after the comparison, not 'fast'", 4},
        {"layers:\n  - states: {A: {speedParameter: Pace}}\n", "no Float parameter 'Pace'", 3},
        {"parameters: {Pace: Int}\nlayers:\n  - states: {A: {speedParameter: Pace}}\n", "no Float parameter 'Pace'", 4},
        {"parameters: {Go: {type: Trigger, default: 1}}\nlayers:\n  - states: {A: {}}\n", "a trigger has no default",
         2},
        {"layers:\n  - states: {A: {transitions: [{to: A, exitTime: -1}]}}\n", "an exit time cannot be negative", 3},
        {"layers:\n  - states: {A: {transitions: [{to: A, exitTime: 1, duration: -1}]}}\n",
         "a duration cannot be negative", 3},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string path = "Anim/BrokenGraph" + std::to_string(index++);
        files.Write(path + ".yaml", std::string("asset: AnimatorController\n") + c.body);
        Testing::ExpectLogError expected(c.message);
        EXPECT_EQ(resources.Load<AnimatorController>(path), nullptr) << c.body;
        EXPECT_EQ(expected.Count(), 1) << c.body;
        EXPECT_TRUE(Testing::LogContains(path + ".yaml:" + std::to_string(c.line))) << c.body;
    }
}

}  // namespace
}  // namespace Zestory
