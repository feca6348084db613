#include <gtest/gtest.h>

#include "engine/animation/animated_property.h"
#include "engine/animation/animation_fixture.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/clip.h"
#include "engine/animation/clip_player.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::Gauge;
using Testing::GaugeFace;

struct ClipPlayerTest : Testing::AnimationFixture {
    SceneObject& rig = MakeRig();
    ClipPlayer& player = rig.AddComponent<ClipPlayer>();
    Gauge& lid = *rig.Find("Lid")->GetComponent<Gauge>();

    void SetUp() override { player.playAutomatically = false; }

    // A clip "Fill" moving the lid's level through `keys`, after the clip's other `fields`.
    void AddFill(const std::string& keys = "[[0, 0], [2, 100]]", const std::string& fields = "") {
        player.AddClip(
            WriteClip("Anim/Fill",
                      fields + "tracks: [{path: Lid, property: Gauge.level, mode: Linear, keys: " + keys + "}]\n"),
            "Fill");
    }
};

// A property bound for animation reads and writes its component's field while the component
// lives; once it is gone the property reads nothing and takes nothing.
TEST_F(ClipPlayerTest, ABoundPropertyFollowsItsComponentUntilItGoes) {
    SceneObject& lidObject = *rig.Find("Lid");
    const std::optional<PropertyTarget> level = AnimatedProperties::Bind(lidObject, "Gauge", "level");
    ASSERT_TRUE(level);
    lid.level = 4;
    EXPECT_EQ(level->Get(), Vec4(4, 0, 0, 0));
    level->Set(Vec4(6, 0, 0, 0));
    EXPECT_FLOAT_EQ(lid.level, 6);
    EXPECT_TRUE(level->Alive());
    lidObject.DestroyNow();
    EXPECT_FALSE(level->Alive());
    EXPECT_EQ(level->Get(), Vec4(0));
    level->Set(Vec4(9, 0, 0, 0));  // nothing to write: no harm
}

// Where in a two-second clip each wrap mode plays at a given time: held at its ends, around
// again, or there and back.
TEST(ClipTime, EachWrapModeFoldsTimeIntoTheClip) {
    const AnimationClip clip(2, WrapMode::Once);
    const struct {
        WrapMode mode;
        float time, local;
    } cases[] = {
        {WrapMode::Once, -1, 0},
        {WrapMode::Once, 1.5f, 1.5f},
        {WrapMode::Once, 3, 2},
        {WrapMode::ClampForever, 5, 2},
        {WrapMode::Loop, 2.5f, 0.5f},
        {WrapMode::Loop, -0.5f, 1.5f},
        {WrapMode::Loop, 4, 0},
        {WrapMode::PingPong, 1.5f, 1.5f},
        {WrapMode::PingPong, 2, 2},
        {WrapMode::PingPong, 2.5f, 1.5f},
        {WrapMode::PingPong, 3.5f, 0.5f},
        {WrapMode::PingPong, 4.5f, 0.5f},
        {WrapMode::PingPong, -0.5f, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(clip.LocalTime(c.time, c.mode), c.local, 1e-5f) << int(c.mode) << " at " << c.time;
    EXPECT_EQ(AnimationClip(0, WrapMode::Loop).LocalTime(3, WrapMode::Loop), 0) << "a clip of no length";
}

TEST_F(ClipPlayerTest, WritesTransformsAndFieldsOfTheTreeWithoutDrawing) {
    player.AddClip(WriteClip("Anim/Open", R"(
tracks:
  - {path: Lid, property: position.y, mode: Linear, keys: [[0, 0], [1, 2]]}
  - {path: Lid, property: rotation, mode: Linear, keys: [[0, [0, 0, 0]], [1, [0, 90, 0]]]}
  - {path: Lid, property: Gauge.level, mode: Linear, keys: [[0, 0], [1, 10]]}
  - {path: Lid, property: Gauge.glow, mode: Linear, keys: [[0, 1], [1, 0]]}
  - {path: Lid, property: Gauge.tint, mode: Linear, keys: [[0, '#000000'], [1, '#FFFFFF']]}
)"),
                   "Open");
    rig.Find("Lid")->GetTransform().SetLocalPosition({5, 0, 7});
    ASSERT_TRUE(player.Play("Open"));
    Seconds(0.5f);
    const Transform& t = rig.Find("Lid")->GetTransform();
    EXPECT_EQ(t.LocalPosition(), Vec3(5, 1, 7));  // the other channels are left alone
    EXPECT_NEAR(t.LocalEulerAngles().y, 45, 1e-3);
    EXPECT_FLOAT_EQ(lid.level, 5);
    EXPECT_FLOAT_EQ(lid.Glow(), 0.5f);
    EXPECT_NEAR(lid.tint.g, 0.5f, 1e-6);
    Seconds(1);
    EXPECT_FLOAT_EQ(lid.level, 10);  // a clip that wraps once ends on its last values
    EXPECT_FALSE(player.IsPlaying());
}

// A clip made in code animates what its tracks name: one channel of a transform property, all
// the channels of a whole one, or a field; its length is its last key's time.
TEST_F(ClipPlayerTest, AClipMadeInCodeAnimatesTheChannelsItsTracksName) {
    auto clip = std::make_shared<AnimationClip>(0, WrapMode::Once);
    clip->AddTrack("Lid", "position.y", CurveMode::Linear, {{0, Vec4(0, 0, 0, 0)}, {1, Vec4(9, 2, 9, 9)}});
    clip->AddTrack("Lid", "scale", CurveMode::Linear, {{0, Vec4(1, 1, 1, 0)}, {2, Vec4(3, 5, 7, 0)}});
    clip->AddTrack("Lid", "Gauge.level", CurveMode::Linear, {{0, Vec4(0, 0, 0, 0)}, {2, Vec4(10, 0, 0, 0)}});
    clip->AddTrack("Lid", "Gauge.tint", CurveMode::Linear, {{0, Vec4(0, 0, 0, 0)}, {2, Vec4(1, 0.5f, 0.25f, 1)}});
    EXPECT_FLOAT_EQ(clip->Length(), 2);
    player.AddClip(clip, "Made");
    rig.Find("Lid")->GetTransform().SetLocalPosition({5, 0, 7});
    ASSERT_TRUE(player.Play("Made"));
    Seconds(0.5f);
    // A clip given again under that name replaces it, stopped at its start.
    player.AddClip(clip, "Made");
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.State("Made")->time, 0);
    ASSERT_TRUE(player.Play("Made"));
    Seconds(1);
    const Transform& t = rig.Find("Lid")->GetTransform();
    EXPECT_EQ(t.LocalPosition(), Vec3(5, 2, 7)) << "y alone, from the keys' y";
    EXPECT_EQ(t.LocalScale(), Vec3(2, 3, 4));
    EXPECT_FLOAT_EQ(lid.level, 5);
    EXPECT_EQ(lid.tint, (Color{0.5f, 0.25f, 0.125f, 0.5f})) << "every channel of a colour, alpha too";
}

TEST_F(ClipPlayerTest, EventsCallOperationsInTimeOrderBeforeTheEndAction) {
    player.clips.push_back(WriteClip("Anim/Talk", R"(
length: 1
events:
  - {time: 0, call: Ping}
  - {time: 0.5, call: Step(2)}
  - {time: 0.5, call: 'Say("hi")'}
  - {time: 1, call: Ping}
)"));
    Gauge& own = *rig.GetComponent<Gauge>();
    int ended = 0;
    player.ClipEnded.Add(own, [&](const ClipState& state) { own.calls.push_back("ended " + state.Name()); });
    ASSERT_TRUE(player.Play("Talk", [&] {
        own.calls.push_back("end");
        ++ended;
    }));
    Seconds(0.25f);
    EXPECT_EQ(own.calls, (std::vector<std::string>{"Ping"}));
    Seconds(2);
    EXPECT_EQ(own.calls, (std::vector<std::string>{"Ping", "Step2", "Say hi", "Ping", "ended Talk", "end"}));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(lid.calls.empty());  // events go to the player's own object

    // An event at the very end that stops the player leaves it stopped: the stop calls the end
    // action, once, and the clip's end is not told.
    own.calls.clear();
    own.pinged = [&] {
        if (own.calls.size() == 4) player.Stop();
    };
    ASSERT_TRUE(player.Play("Talk", [&] { own.calls.push_back("end"); }));
    Seconds(2);
    own.pinged = nullptr;
    EXPECT_EQ(own.calls, (std::vector<std::string>{"Ping", "Step2", "Say hi", "Ping", "end"}));
    EXPECT_FALSE(player.IsPlaying());
}

// An end action that fails is logged as a failed step, and the other animated objects of the
// frame still move.
TEST_F(ClipPlayerTest, AFailingEndActionIsLoggedAndTheRestStillMoves) {
    player.clips.push_back(WriteClip("Anim/Burst", "length: 0.25\n"));
    AddFill();
    SceneObject& other = MakeRig();
    ClipPlayer& steady = other.AddComponent<ClipPlayer>();
    steady.playAutomatically = false;
    steady.AddClip(resources.Load<AnimationClip>("Anim/Fill"), "Fill");
    ASSERT_TRUE(player.Play("Burst", [] { throw std::runtime_error("the pot boiled over"); }));
    ASSERT_TRUE(steady.Play("Fill"));
    Testing::ExpectLogError failed("an animation step failed: the pot boiled over");
    Seconds(1);
    EXPECT_EQ(failed.Count(), 1);
    EXPECT_FLOAT_EQ(other.Find("Lid")->GetComponent<Gauge>()->level, 50);
}

// A playing clip rewound, by name or all at once, plays from its start again: its first events
// come again with the next step.
TEST_F(ClipPlayerTest, ARewoundClipCallsItsFirstEventsAgain) {
    WriteClip("Anim/Tick", "length: 1\nevents: [{time: 0, call: Ping}]\n");
    player.clips.push_back(resources.Load<AnimationClip>("Anim/Tick"));
    Gauge& own = *rig.GetComponent<Gauge>();
    player.Play("Tick");
    Seconds(0.5f);
    EXPECT_EQ(own.calls.size(), 1u);
    player.Rewind("Tick");
    Seconds(0.25f);
    EXPECT_EQ(own.calls.size(), 2u);
    EXPECT_FLOAT_EQ(player.State("Tick")->time, 0.25f);
    player.Rewind();
    Seconds(0.25f);
    EXPECT_EQ(own.calls.size(), 3u);
}

TEST_F(ClipPlayerTest, ALoopingClipCallsItsEventsOncePerLoop) {
    WriteClip("Anim/Spin", "wrap: Loop\nlength: 0.5\nevents: [{time: 0.25, call: Ping}]\n");
    player.clips.push_back(resources.Load<AnimationClip>("Anim/Spin"));
    player.Play("Spin");
    // Steps longer than a loop still see every pass.
    int ended = 0;
    player.ClipEnded.Add(player, [&](const ClipState&) { ++ended; });
    Frames(2, Millis(750));
    EXPECT_EQ(rig.GetComponent<Gauge>()->calls.size(), 3u);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(ended, 0) << "a looping clip never ends by itself";
}

// A clip clamped forever reports its end once and keeps holding its last values; played again,
// it reports its next end.
TEST_F(ClipPlayerTest, AClampedClipEndsOnceAndKeepsPlaying) {
    AddFill("[[0, 0], [1, 10]]", "wrap: ClampForever\n");
    int ended = 0;
    player.ClipEnded.Add(player, [&](const ClipState&) { ++ended; });
    player.Play("Fill");
    Seconds(0.5f);
    EXPECT_EQ(ended, 0);
    Frames(3, Millis(500));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(player.IsPlaying("Fill"));
    EXPECT_FLOAT_EQ(lid.level, 10);
    player.Play("Fill");
    Seconds(1.5f);
    EXPECT_EQ(ended, 2);
}

TEST_F(ClipPlayerTest, PlayingAClipStopsAndRewindsTheOthers) {
    player.AddClip(WriteClip("Anim/Rise",
                             "wrap: Loop\ntracks: [{path: Lid, property: Gauge.level, mode: Linear, "
                             "keys: [[0, 0], [2, 20]]}]\n"),
                   "Rise");
    player.AddClip(WriteClip("Anim/Dim",
                             "wrap: Loop\ntracks: [{path: Lid, property: Gauge.glow, mode: Linear, "
                             "keys: [[0, 1], [2, 0]]}]\n"),
                   "Dim");
    player.Play("Rise");
    Seconds(0.5f);
    player.Play("Dim");
    EXPECT_FALSE(player.IsPlaying("Rise"));
    EXPECT_FLOAT_EQ(player.State("Rise")->time, 0);
    Seconds(0.5f);
    EXPECT_TRUE(player.IsPlaying("Dim"));
    EXPECT_FLOAT_EQ(lid.level, 5) << "the stopped clip writes no more";
    EXPECT_FLOAT_EQ(lid.Glow(), 0.75f);
}

// A looping clip of no length shows its time 0 every frame, as a clip that plays once would.
TEST_F(ClipPlayerTest, ALoopingClipOfNoLengthHoldsItsFirstPose) {
    player.AddClip(WriteClip("Anim/Snap",
                             "wrap: Loop\ntracks: [{path: Lid, property: Gauge.level, mode: Linear, "
                             "keys: [[0, 1], [0, 5]]}]\n"),
                   "Snap");
    player.Play("Snap");
    for (int frame = 0; frame < 3; ++frame) {
        Seconds(0.25f);
        EXPECT_FLOAT_EQ(lid.level, 1) << frame;
    }
}

TEST_F(ClipPlayerTest, StopCallsThePendingEndActionAndALaterPlayReplacesIt) {
    WriteClip("Anim/Pop", "length: 1\n");
    player.clips.push_back(resources.Load<AnimationClip>("Anim/Pop"));
    std::vector<std::string> calls;
    player.Play("Pop", [&] { calls.push_back("first"); });
    player.Play("Pop", [&] { calls.push_back("second"); });
    Seconds(0.25f);
    player.Stop();
    player.Stop();
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.State("Pop")->time, 0) << "stopped is rewound";
    EXPECT_FALSE(player.Play("Missing", [&] { calls.push_back("never"); }));
    player.Stop();
    EXPECT_EQ(calls.size(), 1u);

    // Stopped by name, only the clip that was asked for ends its action.
    player.clips.push_back(WriteClip("Anim/Other", "length: 1\n"));
    player.Play("Pop", [&] { calls.push_back("third"); });
    player.Stop("Other");
    EXPECT_TRUE(player.IsPlaying("Pop"));
    EXPECT_FALSE(player.IsPlaying("Other"));
    EXPECT_EQ(calls.size(), 1u);
    player.Stop("Pop");
    EXPECT_FALSE(player.IsPlaying("Pop"));
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "third"}));
}

// Played backwards, a clip runs down to its start and ends there.
TEST_F(ClipPlayerTest, AClipPlayedBackwardsEndsAtItsStart) {
    AddFill();
    int ended = 0;
    player.Play("Fill", Callback<>(loop, [&] { ++ended; }));
    ClipState& state = *player.State("Fill");
    state.speed = -1;
    state.SetNormalizedTime(0.5f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(lid.level, 25);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(player.IsPlaying("Fill"));
    Seconds(0.75f);
    EXPECT_FLOAT_EQ(lid.level, 0);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(player.IsPlaying("Fill"));
}

TEST_F(ClipPlayerTest, SpeedZeroHoldsTheClipWhereItsTimeIsSet) {
    AddFill();
    player.Play("Fill");
    ClipState& state = *player.State("Fill");
    state.speed = 0;
    state.SetNormalizedTime(0.25f);
    player.Sample();
    EXPECT_FLOAT_EQ(lid.level, 25);
    Seconds(1);
    EXPECT_FLOAT_EQ(lid.level, 25);
    state.SetNormalizedTime(0.75f);
    Tick(1);
    EXPECT_FLOAT_EQ(lid.level, 75);
    EXPECT_FLOAT_EQ(player.Length("Fill"), 2);
    EXPECT_FLOAT_EQ(player.Length("Missing"), 0);
}

TEST_F(ClipPlayerTest, RewindAndPlayShowTheFirstFrameOfTheDefaultClip) {
    player.clip = WriteClip("Anim/Grow", "tracks: [{property: scale.x, mode: Linear, keys: [[0, 1], [1, 3]]}]\n");
    player.Play();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(rig.GetTransform().LocalScale().x, 2);
    player.Rewind();
    player.Sample();
    player.Stop();
    EXPECT_FLOAT_EQ(rig.GetTransform().LocalScale().x, 1);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(rig.GetTransform().LocalScale().x, 1);
}

TEST_F(ClipPlayerTest, DiscreteKeysHoldUntilTheNext) {
    player.AddClip(WriteClip("Anim/Mood",
                             "tracks: [{path: Lid, property: Gauge.face, "
                             "keys: [[0, Happy], [0.5, Sad], [1, Plain]]}]\n"),
                   "Mood");
    player.Play("Mood");
    Seconds(0.25f);
    EXPECT_EQ(lid.face, GaugeFace::Happy);
    Seconds(0.5f);
    EXPECT_EQ(lid.face, GaugeFace::Sad);
    Seconds(0.5f);
    EXPECT_EQ(lid.face, GaugeFace::Plain);
}

// A track's property names a real one, and a channel only of a property that has channels.
TEST_F(ClipPlayerTest, ATrackOfNoSuchPropertyOrChannelIsOneError) {
    const std::pair<const char*, const char*> cases[] = {
        {"Gauge.face.x", "'x' is not a channel of face"},
        {"position.w", "'w' is not a channel of position"},
        {"Nope.level", "unknown component 'Nope'"},
        {"Gauge.size", "Gauge has no animatable 'size'"},
    };
    int made = 0;
    for (const auto& [property, error] : cases) {
        Testing::ExpectLogError expected(error);
        EXPECT_EQ(WriteClip("Anim/Bad" + std::to_string(made++),
                            std::string("tracks: [{path: Lid, property: ") + property + ", keys: [[0, 0]]}]\n"),
                  nullptr)
            << property;
        EXPECT_EQ(expected.Count(), 1) << property;
    }
}

TEST_F(ClipPlayerTest, PlaysByItselfWhenEnabledAndAdvancesOnlyWhileEnabled) {
    SceneObject& other = scene.CreateObject("Other");
    other.SetActive(false);
    ClipPlayer& auto_ = other.AddComponent<ClipPlayer>();
    auto_.clip = WriteClip("Anim/Bob", "tracks: [{property: position.y, mode: Linear, keys: [[0, 0], [1, 1]]}]\n");
    other.SetActive(true);
    EXPECT_TRUE(auto_.IsPlaying());
    Seconds(0.25f);
    other.SetActive(false);
    Seconds(0.5f);
    other.SetActive(true);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(other.GetTransform().LocalPosition().y, 0.5f);
}

// A track with no object, or whose object lacks the component it names, is left out with a warning
// that says which, and writes nothing, not even to another track's value.
TEST_F(ClipPlayerTest, MissingTracksAreLeftOutWithAWarning) {
    player.AddClip(WriteClip("Anim/Stray", R"(
tracks:
  - {path: Lid, property: Gauge.level, mode: Linear, keys: [[0, 0], [1, 4]]}
  - {path: Nowhere, property: position.y, keys: [[0, 1], [1, 2]]}
  - {path: Lid, property: Camera.fieldOfView, mode: Linear, keys: [[0, 50], [1, 50]]}
)"),
                   "Stray");
    player.Play("Stray");
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(lid.level, 2);
    for (const char* warned : {"no object at 'Nowhere'", "'Lid' has no Camera with 'fieldOfView'"})
        EXPECT_TRUE(Testing::LogContains(warned)) << warned;
}

TEST_F(ClipPlayerTest, AClipWithAMistakeIsOneErrorWithItsLine) {
    struct Case {
        const char* body;
        const char* message;
        int line;
    } cases[] = {
        {"tracks:\n  - {property: Blinker.level, keys: [[0, 1]]}\n", "unknown component 'Blinker'", 3},
        {"tracks:\n  - {property: Gauge.depth, keys: [[0, 1]]}\n", "Gauge has no animatable 'depth'", 3},
        {"tracks:\n  - {property: position.q, keys: [[0, 1]]}\n", "'q' is not a channel", 3},
        {"tracks:\n  - {property: position, keys: [[0, [1, 2]]]}\n", "expected a list of 3 numbers", 3},
        {"tracks:\n  - {property: Gauge.face, keys: [[0, Grumpy]]}\n", "'Grumpy' is not one of", 3},
        {"tracks:\n  - {property: Gauge.face, mode: Linear, keys: [[0, Sad]]}\n", "it has no mode", 3},
        {"events:\n  - {time: 1, call: 'Ping('}\n", "expected Operation", 3},
        {"wrap: Sometimes\n", "'Sometimes' is not one of", 2},
        {"speed: 2\n", "a clip has no 'speed'", 2},
        {"tracks:\n  - {property: position..y, keys: [[0, 1]]}\n", "expected a property such as", 3},
        {"tracks:\n  - {property: position.y.z, keys: [[0, 1]]}\n", "expected a property such as", 3},
        {"tracks:\n  - {property: Gauge, keys: [[0, 1]]}\n", "expected a property such as", 3},
        {"tracks:\n  - {property: width, keys: [[0, 1]]}\n", "a transform has no animatable 'width'", 3},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string path = "Anim/Broken" + std::to_string(index++);
        Testing::ExpectLogError expected(c.message);
        EXPECT_EQ(WriteClip(path, c.body), nullptr) << c.body;
        EXPECT_EQ(expected.Count(), 1) << c.body;
        EXPECT_TRUE(Testing::LogContains(path + ".yaml:" + std::to_string(c.line))) << c.body;
    }
}

// Many things that animate come and go in a level: the ones left each advance once a frame and
// are counted right, however often the list was packed.
// A template's own objects stand outside any scene; an operation named on them still runs.
TEST_F(ClipPlayerTest, AnOperationRunsOnAnObjectOutsideAnyScene) {
    files.Write("T/Dial.yaml", "Gauge: {}\n");
    const std::shared_ptr<Template> dial = resources.LoadTemplate("T/Dial");
    ASSERT_NE(dial, nullptr);
    SceneObject* own = dial->Root()->Find(".");
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->GetScene(), nullptr);
    EXPECT_EQ(own->CallOperation("Ping"), 1);
    EXPECT_EQ(own->GetComponent<Gauge>()->calls, std::vector<std::string>{"Ping"});
}

struct AnimatedList : Testing::AnimationFixture {};

TEST_F(AnimatedList, TheAnimatedLeftAfterManyLeaveAdvanceOnceAFrameAndAreCounted) {
    struct Counter : Animated {
        int steps = 0;
        void Advance(const FrameTime&) override { ++steps; }
    };
    AnimationSystem& system = AnimationSystem::Of(scene);
    const std::size_t before = system.Count();
    std::vector<Counter> counters(40);
    for (Counter& c : counters) system.Add(c, Animated::Group::Clips);
    system.Add(counters[0], Animated::Group::Clips);  // twice: still once
    EXPECT_EQ(system.Count(), before + 40);
    for (std::size_t i = 0; i < 30; ++i) system.Remove(counters[i]);
    system.Remove(counters[0]);  // not there any more
    EXPECT_EQ(system.Count(), before + 10);
    Tick(2);
    for (std::size_t i = 0; i < counters.size(); ++i) EXPECT_EQ(counters[i].steps, i < 30 ? 0 : 2) << i;
    for (std::size_t i = 30; i < 40; ++i) system.Remove(counters[i]);
    EXPECT_EQ(system.Count(), before);
}

}  // namespace
}  // namespace Zestory
