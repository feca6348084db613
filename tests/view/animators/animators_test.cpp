#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/curve.h"
#include "engine/particles/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "support/log_guard.h"
#include "view/animators/material_animators.h"
#include "view/animators/path_tween_animator.h"
#include "view/base/animation_player.h"
#include "view/devices/device_view.h"
#include "view/view_fixture.h"

namespace Zestory {
namespace {

struct AnimatorRig : Testing::ViewFixture {
    void Run(float seconds) { Frames(int(std::lround(seconds / 0.05f)), Millis(50)); }
    // A player (with these fields) over a half-second clip that raises its Box from 0 to 1.
    AnimationPlayer& Riser(const std::string& player = "{}", const char* playsByItself = "false") {
        files.Write("Clips/Rise.yaml",
                    "asset: AnimationClip\nlength: 0.5\ntracks:\n"
                    "  - {path: Box, property: position.y, mode: Linear, keys: [[0, 0], [0.5, 1]]}\n");
        files.Write("Riser.yaml", std::string("ClipPlayer: {clip: Clips/Rise, playAutomatically: ") + playsByItself +
                                      "}\nAnimationPlayer: " + player + "\nBox: {}\n");
        SceneObject* made = scene.Instantiate("Riser");
        if (!made) throw std::runtime_error("the riser made nothing");
        return *made->GetComponent<AnimationPlayer>();
    }
    static float Height(const AnimationPlayer& player) {
        return player.Object().Find("Box")->GetTransform().LocalPosition().y;
    }
};

// A scene object that hears the states of an animator graph through the state proxy.
struct StateHearer : Component, IStateEnterListener, IStateExitListener {
    int entered = 0, exited = 0;
    void StateEnter() override { ++entered; }
    void StateExit() override { ++exited; }
};
ZESTORY_COMPONENT(StateHearer);

static void ExpectNear(const Vec3& got, const Vec3& expected, const char* what) {
    EXPECT_NEAR(got.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, expected.z, 1e-3f) << what;
}

// A ring's template gives its window, its smoothing and its start.
TEST_F(AnimatorRig, ARingsTemplateGivesItsWindowAndSmoothing) {
    files.Write("T/Ring.yaml",
                "MaterialColorsAnimator: {ring: true, ringWinSize: 0.25, smoothOutSpeed: 2, smoothOutTime: 0.5, "
                "Transition: 0.4}\n");
    const auto& ring = *scene.Instantiate("T/Ring")->GetComponent<Helpers::Art::MaterialColorsAnimator>();
    EXPECT_TRUE(ring.ring);
    EXPECT_FLOAT_EQ(ring.ringWinSize, 0.25f);
    EXPECT_FLOAT_EQ(ring.smoothOutSpeed, 2);
    EXPECT_FLOAT_EQ(ring.smoothOutTime, 0.5f);
    EXPECT_FLOAT_EQ(ring.Transition, 0.4f);
    // A strip's template gives its gradient; a gradient of one colour shows it at any transition.
    files.Write("M/Strip.yaml", "asset: Material\nshader: Zs/MatCap/Common\n");
    files.Write("T/Strip.yaml", "MeshRenderer: {material: M/Strip}\nMaterialColorBlender: {colors: ['#FF0000FF']}\n");
    auto& strip = *scene.Instantiate("T/Strip")->GetComponent<Helpers::Art::MaterialColorBlender>();
    ASSERT_EQ(strip.colors.size(), 1u);
    strip.SetTransition(0.5f);
    const auto* shown = strip.GetRenderer()->GetPropertyBlock().Find(PropertyId("_Color"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->vector, Vec4(1, 0, 0, 1));
}

TEST_F(AnimatorRig, BlendersFollowTheirGradientAndTheRingLightsAWindow) {
    std::vector<Helpers::Art::MaterialColorBlender*> strips;
    auto& animator = scene.CreateObject("Ring").AddComponent<Helpers::Art::MaterialColorsAnimator>();
    for (int i = 0; i < 10; ++i) {
        SceneObject& strip = scene.CreateObject("Strip");
        strip.AddComponent<MeshRenderer>();
        auto& blender = strip.AddComponent<Helpers::Art::MaterialColorBlender>();
        blender.colors = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
        strips.push_back(&blender);
        animator.Add(blender);
    }
    const auto colorOf = [](Helpers::Art::MaterialColorBlender& b) {
        const auto* v = b.GetRenderer()->GetPropertyBlock().Find(PropertyId("_Color"));
        return v ? v->vector : Vec4(-1);
    };
    strips[0]->SetTransition(0.5f);
    EXPECT_EQ(colorOf(*strips[0]), Vec4(0.5f, 0, 0.5f, 1));
    strips[1]->SetTransition(0);
    EXPECT_EQ(colorOf(*strips[1]), Vec4(-1)) << "0 on a fresh blender leaves the renderer alone";

    animator.ring = true;
    animator.Transition = 0.55f;  // head at 5, window of 3 from 2
    Frames(1);
    EXPECT_FLOAT_EQ(strips[0]->Transition(), 0);
    EXPECT_NEAR(strips[3]->Transition(), 1.0f / 3, 1e-5f);
    EXPECT_NEAR(strips[4]->Transition(), 2.0f / 3, 1e-5f);

    // A window narrower than one strip lights nothing: every strip goes dark, the lit ones too.
    animator.ringWinSize = 0.02f;
    animator.Transition = 0.36f;  // head and start both at 3, where the last window was lit
    Frames(1);
    for (std::size_t i = 0; i < strips.size(); ++i) EXPECT_FLOAT_EQ(strips[i]->Transition(), 0) << i;
    EXPECT_EQ(colorOf(*strips[4]), Vec4(1, 0, 0, 1)) << "a lit strip gone dark shows its first colour again";

    // A window of one strip clears the strips below its start and leaves the rest as they were.
    animator.ringWinSize = 0.3f;
    animator.Transition = 0.55f;
    Frames(1);
    animator.ringWinSize = 0.1f;
    animator.Transition = 0.56f;  // head at 5, start at 4
    Frames(1);
    EXPECT_FLOAT_EQ(strips[3]->Transition(), 0);
    EXPECT_NEAR(strips[4]->Transition(), 2.0f / 3, 1e-5f);

    // A window that starts before the ring's beginning wraps round to its end.
    animator.ringWinSize = 0.3f;
    animator.Transition = 0.05f;  // head at 0, window from 7
    Frames(1);
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(strips[std::size_t(i)]->Transition(), 0) << i;
    EXPECT_NEAR(strips[8]->Transition(), 1.0f / 3, 1e-5f);
    EXPECT_NEAR(strips[9]->Transition(), 2.0f / 3, 1e-5f);

    // Off the ring every strip takes the transition; smoothed out, it goes there at its speed for
    // the smoothing time, then at once.
    animator.ring = false;
    animator.Transition = 0.5f;
    Frames(1);
    for (std::size_t i = 0; i < strips.size(); ++i) EXPECT_FLOAT_EQ(strips[i]->Transition(), 0.5f) << i;
    animator.smoothOutSpeed = 1;
    animator.smoothOutTime = 0.15f;
    animator.SmoothOut();
    animator.Transition = 1;
    Frames(1, Millis(100));
    EXPECT_NEAR(strips[0]->Transition(), 0.6f, 1e-4f) << "a tenth of a second at one a second";
    Frames(1, Millis(100));
    EXPECT_NEAR(strips[0]->Transition(), 0.7f, 1e-4f);
    Frames(1, Millis(100));
    EXPECT_FLOAT_EQ(strips[9]->Transition(), 1) << "the smoothing time is over";
    EXPECT_EQ(colorOf(*strips[9]), Vec4(0, 0, 1, 1)) << "at the gradient's end, its last colour";
    // The smoothing ends on the frame that uses up its time (eighths of a second, exact in binary).
    animator.Transition = 0.5f;
    Frames(1);
    animator.smoothOutTime = 0.25f;
    animator.SmoothOut();
    animator.Transition = 1;
    std::vector<float> smoothed;
    for (int frame = 0; frame < 3; ++frame) {
        Frames(1, Millis(125));
        smoothed.push_back(strips[0]->Transition());
    }
    EXPECT_EQ(smoothed, (std::vector<float>{0.625f, 0.75f, 1}));

    // A ring of one strip has no window to light: the strip goes dark.
    auto& single = scene.CreateObject("Single").AddComponent<Helpers::Art::MaterialColorsAnimator>();
    SceneObject& lone = scene.CreateObject("Lone");
    lone.AddComponent<MeshRenderer>();
    auto& only = lone.AddComponent<Helpers::Art::MaterialColorBlender>();
    only.colors = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
    only.SetTransition(0.5f);
    single.Add(only);
    single.ring = true;
    single.Transition = 0.7f;
    Frames(1);
    EXPECT_FLOAT_EQ(only.Transition(), 0);
}

// A fader darkens every graphic under it toward opaque black from its own colour, and applies a
// value once: a colour set on a graphic afterwards stays until the value changes.
TEST_F(AnimatorRig, AFaderDarkensItsGraphicsTowardBlack) {
    files.Write("T/Faded.yaml",
                "Fader: {}\nPanel: {RectTransform: {}, Image: {color: '#FF804080'}}\n"
                "Icon: {active: false, RectTransform: {}, Image: {color: '#FFFFFFFF'}}\n");
    SceneObject& made = *scene.Instantiate("T/Faded");
    auto& fader = *made.GetComponent<Helpers::Fader>();
    auto& panel = *made.Find("Panel")->GetComponent<UI::Image>();
    auto& icon = *made.Find("Icon")->GetComponent<UI::Image>();
    const Color warm = panel.GetColor();
    fader.value = 0.5f;
    Frames(1);
    EXPECT_NEAR(panel.GetColor().r, warm.r * 0.5f, 1e-5f);
    EXPECT_NEAR(panel.GetColor().g, warm.g * 0.5f, 1e-5f);
    EXPECT_NEAR(panel.GetColor().b, warm.b * 0.5f, 1e-5f);
    EXPECT_NEAR(panel.GetColor().a, warm.a * 0.5f + 0.5f, 1e-5f);
    EXPECT_NEAR(icon.GetColor().r, 0.5f, 1e-5f) << "a hidden graphic too";
    panel.SetColor({0, 1, 0, 1});
    Frames(1);
    EXPECT_EQ(panel.GetColor(), (Color{0, 1, 0, 1})) << "the same value is not applied again";
    fader.value = 1;
    Frames(1);
    EXPECT_EQ(panel.GetColor(), (Color{0, 0, 0, 1})) << "from its first colour, to opaque black";
    fader.value = 0;
    Frames(1);
    EXPECT_NEAR(glm::length(Vec4(panel.GetColor().r - warm.r, panel.GetColor().g - warm.g, panel.GetColor().b - warm.b,
                                 panel.GetColor().a - warm.a)),
                0, 1e-5f);
    // Reset, it takes its graphics' colours of then as its starting colours.
    fader.Reset();
    panel.SetColor({0, 1, 0, 1});
    fader.value = 0.5f;
    Frames(1);
    EXPECT_EQ(panel.GetColor(), (Color{0, 0.5f, 0, 1}));
}

// A helper switches together the renderers and behaviours that its shown children offer: a mesh's
// renderer, or the first other component of the object; a hidden child is left out.
TEST_F(AnimatorRig, AnEnableHelperSwitchesItsChildrensPartsTogether) {
    const std::string mesh = "MeshRenderer: {shape: {kind: Sphere, size: [1, 1, 1]}, material: M/Plain}";
    files.Write("M/Plain.yaml", "asset: Material\nshader: Zs/MatCap/Common\n");
    files.Write("T/Lamp.yaml",
                "ComponentsEnableHelper: {}\n"
                "Bulb: {" +
                    mesh +
                    ", MeshRendererComponentEnabler: {}}\n"
                    "Spin: {Animator: {}, BehaviorComponentEnabler: {}}\n"
                    "Empty: {BehaviorComponentEnabler: {}}\n"
                    "Spare: {active: false, " +
                    mesh + ", MeshRendererComponentEnabler: {}}\n");
    SceneObject& lamp = *scene.Instantiate("T/Lamp");
    auto& helper = *lamp.GetComponent<Helpers::Components::ComponentsEnableHelper>();
    const auto* bulb = lamp.Find("Bulb")->GetComponent<MeshRenderer>();
    const auto* spin = lamp.Find("Spin")->GetComponent<Animator>();
    const auto* spare = lamp.Find("Spare")->GetComponent<MeshRenderer>();
    helper.Init();
    helper.Enable(false);
    EXPECT_FALSE(bulb->IsEnabled());
    EXPECT_FALSE(spin->IsEnabled());
    EXPECT_TRUE(spare->IsEnabled()) << "hidden when the helper looked";
    helper.Enable(true);
    EXPECT_TRUE(bulb->IsEnabled());
    EXPECT_TRUE(spin->IsEnabled());
    EXPECT_TRUE(lamp.Find("Empty")->GetComponent<Helpers::Components::BehaviorComponentEnabler>()->IsEnabled())
        << "a child with nothing else to switch is passed over";
    // Looked at again, it switches only what its shown children offer now.
    lamp.Find("Bulb")->SetActive(false);
    helper.Init();
    helper.Enable(false);
    EXPECT_TRUE(bulb->IsEnabled()) << "hidden when the helper looked again";
    EXPECT_FALSE(spin->IsEnabled());
}

TEST_F(AnimatorRig, AShadowShrinksAsItsTargetRises) {
    SceneObject& cook = scene.CreateObject("Cook");
    auto& shadow = scene.CreateObject("Shadow").AddComponent<Helpers::FollowingShadow>();
    shadow.target1 = Ref<Transform>(cook.GetTransform());
    shadow.distanceFrameEnd = 2;
    cook.GetTransform().SetPosition({3, 0, 4});
    Frames(1);
    EXPECT_EQ(shadow.GetTransform().LocalScale(), Vec3(1));
    EXPECT_EQ(shadow.GetTransform().LocalPosition(), Vec3(3, 0, 4));
    cook.GetTransform().SetPosition({3, 5, 4});
    Frames(1);
    EXPECT_FLOAT_EQ(shadow.GetTransform().LocalScale().x, 0.8f);
    EXPECT_EQ(shadow.GetTransform().LocalPosition().y, 0);

    // Between two targets, at its template's height, shrinking from its template's start.
    files.Write("T/Shadow.yaml",
                "Low: {position: [0, 1, 0]}\nHigh: {position: [4, 3, 0]}\n"
                "Blob: {FollowingShadow: {target1: Low, target2: High, betweenTargetsLerp: 0.25, "
                "minScale: 0.5, maxScale: 1, distanceFrameStart: 0.5, distanceFrameEnd: 2.5, yPosition: 0.5}}\n");
    SceneObject& pair = *scene.Instantiate("T/Shadow");
    Frames(1);
    const Transform& blob = pair.Find("Blob")->GetTransform();
    EXPECT_NEAR(glm::length(blob.LocalPosition() - Vec3(1, 0.5f, 0)), 0, 1e-5f) << "a quarter of the way, at 0.5";
    EXPECT_FLOAT_EQ(blob.LocalScale().x, 0.875f) << "1 above it: a quarter through its range";
}

// The proxy tells the nearest listener up the hierarchy when its state begins and ends, and a
// listener that is gone hears nothing and breaks nothing.
TEST_F(AnimatorRig, TheStateProxyTellsTheNearestListenerAboveItsAnimatorOfItsState) {
    files.Write("Anim/Graph.yaml", R"(asset: AnimatorController
parameters: {Cheer: Trigger, Calm: Trigger}
layers:
  - states:
      Idle: {transitions: [{to: Cheering, when: [Cheer]}]}
      Cheering: {behaviours: [AnimatorStateProxy], transitions: [{to: Idle, when: [Calm]}]}
)");
    SceneObject& table = scene.CreateObject("Table");
    auto& far = table.AddComponent<StateHearer>();
    SceneObject& lid = scene.CreateObject("Lid", &table);
    auto& near = lid.AddComponent<StateHearer>();
    SceneObject& rig = scene.CreateObject("Rig", &lid);
    Animator& animator = rig.AddComponent<Animator>();
    animator.controller = resources.Load<AnimatorController>("Anim/Graph");
    Frames(1);
    animator.SetTrigger("Cheer");
    Frames(1);
    EXPECT_EQ(near.entered, 1);
    EXPECT_EQ(near.exited, 0);
    animator.SetTrigger("Calm");
    Frames(1);
    EXPECT_EQ(near.exited, 1);
    EXPECT_EQ(far.entered + far.exited, 0) << "only the nearest listener hears";

    near.Destroy();
    Frames(1);
    animator.SetTrigger("Cheer");
    Frames(1);
    animator.SetTrigger("Calm");
    Frames(1);
    EXPECT_EQ(far.entered + far.exited, 0) << "the listener found first is kept, and it is gone";

    // Each listener is looked up once, at its first change: one that comes after the first entry is
    // never told of an entry, but is told of the first exit, looked up after it came.
    SceneObject& stand = scene.CreateObject("Stand");
    Animator& lone = scene.CreateObject("Rig", &stand).AddComponent<Animator>();
    lone.controller = resources.Load<AnimatorController>("Anim/Graph");
    Frames(1);
    lone.SetTrigger("Cheer");
    Frames(1);
    auto& late = stand.AddComponent<StateHearer>();
    lone.SetTrigger("Calm");
    Frames(1);
    lone.SetTrigger("Cheer");
    Frames(1);
    EXPECT_EQ(late.entered, 0);
    EXPECT_EQ(late.exited, 1);
}

// Setting `play` restarts every animator of the group at the group's state once, also one that
// was already in that state and whose effect has ended.
// A player on real time runs its clip through a stopped game, a short clip too.
TEST_F(AnimatorRig, APlayerOnRealTimeRunsItsClipWhileTheGameStands) {
    AnimationPlayer& player = Riser("{unscaledTime: true}");
    loop.SetTimeScale(0);
    player.Play("");
    Frames(4, Millis(50));
    EXPECT_NEAR(Height(player), 0.4f, 0.11f) << "0.2 s of the clip's 0.5 s";
    Frames(6, Millis(50));
    EXPECT_NEAR(Height(player), 1, 1e-3f) << "at its end on the frame that reaches it";
    // Looping over a looping clip, it goes on following the real time past each end.
    files.Write("Clips/Bob.yaml",
                "asset: AnimationClip\nwrap: Loop\nlength: 0.5\ntracks:\n"
                "  - {path: Box, property: position.y, mode: Linear, keys: [[0, 0], [0.5, 1]]}\n");
    files.Write("Bobber.yaml",
                "ClipPlayer: {clip: Clips/Bob, playAutomatically: false}\n"
                "AnimationPlayer: {unscaledTime: true}\nBox: {}\n");
    auto& bobber = *scene.Instantiate("Bobber")->GetComponent<AnimationPlayer>();
    bobber.IsLoop = true;
    bobber.Play("");
    Frames(14, Millis(50));
    EXPECT_NEAR(Height(bobber), 0.4f, 0.11f) << "0.2 s into its second loop";
    loop.SetTimeScale(1);
}

// A player tells the length of its default clip, or of a clip it names, and 0 for a clip it lacks.
TEST_F(AnimatorRig, APlayerTellsTheLengthOfItsClips) {
    AnimationPlayer& player = Riser();
    EXPECT_FLOAT_EQ(player.GetDurationInSec(), 0.5f);
    EXPECT_FLOAT_EQ(player.GetDurationInSec("Rise"), 0.5f);
    EXPECT_EQ(player.GetDurationInSec("Fall"), 0);
}

// A clip that has played to its end and stopped plays again from its start when asked, and its
// end action runs once each time.
TEST_F(AnimatorRig, AFinishedClipPlaysAgainFromItsStart) {
    AnimationPlayer& player = Riser();
    int ended = 0;
    for (int round = 0; round < 2; ++round) {
        player.Play("", [&ended] { ++ended; });
        Frames(2, Millis(100));
        EXPECT_NEAR(Height(player), 0.4f, 0.05f) << round;
        Frames(5, Millis(100));
        EXPECT_FALSE(player.IsEnabled()) << round;
        EXPECT_EQ(ended, round + 1);
    }
}

// A clip of no length ends at the next frame and runs its end action, also when played at the
// game's very first moment.
TEST_F(AnimatorRig, AClipOfNoLengthEndsAtTheNextFrameFromTheFirstMomentOn) {
    files.Write("Clips/Blink.yaml", "asset: AnimationClip\nlength: 0\ntracks: []\n");
    files.Write("Blinker.yaml", "ClipPlayer: {clip: Clips/Blink, playAutomatically: false}\nAnimationPlayer: {}\n");
    auto& player = *scene.Instantiate("Blinker")->GetComponent<AnimationPlayer>();
    ASSERT_EQ(loop.Time().time, 0) << "nothing has run yet";
    int ended = 0;
    for (int round = 0; round < 2; ++round) {
        player.Play("", [&ended] { ++ended; });
        Frames(1);
        EXPECT_EQ(ended, round + 1) << round;
        EXPECT_FALSE(player.IsEnabled()) << round;
    }
}

// A clip that plays by itself when shown runs under a player that nobody has asked to play.
TEST_F(AnimatorRig, AClipThatPlaysByItselfRunsUnderAPlayerNeverAsked) {
    AnimationPlayer& player = Riser("{}", "true");
    Frames(3, Millis(50));
    EXPECT_GT(Height(player), 0.2f);
}

// A player reset mid-clip shows the clip's first frame and stands still, also once its object is
// shown again: a clip that plays by itself when shown does not start.
TEST_F(AnimatorRig, AResetPlayerShowsItsFirstFrameAndStandsStill) {
    AnimationPlayer& player = Riser("{}", "true");
    player.Play("");
    Frames(3, Millis(50));
    ASSERT_GT(Height(player), 0.2f);
    player.ResetCurrentClip();
    EXPECT_EQ(Height(player), 0);
    EXPECT_FALSE(player.IsPlaying());
    player.Object().SetActive(false);
    player.Object().SetActive(true);
    Frames(3, Millis(50));
    EXPECT_EQ(Height(player), 0) << "shown again";
}

// An animation container plays its player looping or once, as its template says, and on stop
// either rewinds it to the first frame or leaves it where it got to.
TEST_F(AnimatorRig, AContainerPlaysAsItsTemplateSaysAndRewindsOnlyWhenAsked) {
    Riser();  // the clip
    const struct {
        const char* name;
        const char* fields;
        bool loops;
        bool rewinds;
    } cases[] = {{"Looped", "{isLoop: true}", true, true}, {"Kept", "{rewindOnStop: false}", false, false}};
    for (const auto& c : cases) {
        files.Write(std::string(c.name) + ".yaml",
                    std::string("ClipPlayer: {clip: Clips/Rise, playAutomatically: false}\n"
                                "AnimationPlayer: {}\nAnimationPlayerAnimationContainer: ") +
                        c.fields + "\nBox: {}\n");
        SceneObject& held = *scene.Instantiate(c.name);
        auto& container = *held.GetComponent<AnimationPlayerAnimationContainer>();
        const AnimationPlayer& player = *held.GetComponent<AnimationPlayer>();
        container.Play();
        EXPECT_EQ(player.IsLoop, c.loops) << c.fields;
        Frames(6, Millis(50));
        const float reached = Height(player);
        ASSERT_NEAR(reached, 0.6f, 0.1f) << c.fields;
        container.Stop();
        EXPECT_NEAR(Height(player), c.rewinds ? 0 : reached, 1e-4f) << c.fields;
    }
}

TEST_F(AnimatorRig, APausedPlayerOnGameTimeHoldsItsPose) {
    AnimationPlayer& player = Riser();
    player.Play("");
    Frames(2, Millis(50));
    player.Pause(true);
    const float held = Height(player);
    EXPECT_GT(held, 0.1f);
    Frames(3, Millis(50));
    EXPECT_FLOAT_EQ(Height(player), held);
}

// A player asked to pose a clip before any plays, or to play one it lacks, says so as an error and
// poses nothing; once a clip plays, the pose follows the time asked for.
TEST_F(AnimatorRig, APlayerPosesOnlyAPlayingClip) {
    AnimationPlayer& player = Riser();
    {
        Testing::ExpectLogError none("animationState == null");
        player.SetNormalizedTime(0.5f);
        EXPECT_EQ(none.Count(), 1);
    }
    EXPECT_EQ(Height(player), 0);
    {
        Testing::ExpectLogError missing("cannot find clip in animation");
        player.Play("Clips/Missing");
        // A player with no clips of its own finds none either.
        scene.CreateObject("Bare").AddComponent<AnimationPlayer>().Play("Clips/Rise");
        EXPECT_EQ(missing.Count(), 2);
    }
    player.Play("");
    player.SetNormalizedTime(0.5f);
    EXPECT_NEAR(Height(player), 0.5f, 1e-3f);
}

TEST_F(AnimatorRig, AGroupPlayerRestartsEachDeviceAnimatorAtItsState) {
    // References go from the template's root.
    const auto burst = [](const std::string& path) {
        return "    ParticleSystem: {duration: 0.2, looping: false, playOnAwake: false, rate: 0, "
               "bursts: [{time: 0, count: 3}], startLifetime: 0.3}\n    ParticlesAnimationContainer: "
               "{particleSystem: " +
               path + "}\n";
    };
    files.Write("T/Group.yaml",
                "GroupDeviceAnimationPlayer: {deviceAnimators: [A, Gone, B], stateId: 1}\n"
                "A:\n  DeviceAnimator: {States: [{StateId: 1, Animations: {animationContainers: [A/Sparks]}},"
                " {StateId: 2, Animations: {animationContainers: [A/Smoke]}}]}\n"
                "  Sparks:\n" +
                    burst("A/Sparks") + "  Smoke:\n" + burst("A/Smoke") +
                    "B:\n  DeviceAnimator: {States: [{StateId: 1, Animations: {animationContainers: [B/Sparks]}}]}\n"
                    "  Sparks:\n" +
                    burst("B/Sparks") + "Gone: {DeviceAnimator: {}}\n");
    SceneObject* group = scene.Instantiate("T/Group");
    ASSERT_NE(group, nullptr);
    group->Find("Gone")->DestroyNow();  // an animator of the list that is gone is passed over
    auto& player = *group->GetComponent<GroupDeviceAnimationPlayer>();
    auto particles = [&](const char* path) {
        return group->Find(path)->GetComponent<ParticleSystem>()->ParticleCount();
    };
    group->Find("A")->GetComponent<DeviceAnimator>()->Play(2);
    Frames(1);
    ASSERT_EQ(particles("A/Smoke"), 3u);

    player.play = true;
    Frames(2);
    EXPECT_FALSE(player.play);
    EXPECT_EQ(particles("A/Smoke"), 0u) << "the state it was in stops";
    EXPECT_EQ(particles("A/Sparks"), 3u);
    EXPECT_EQ(particles("B/Sparks"), 3u);
    Run(1);
    EXPECT_EQ(particles("A/Sparks") + particles("B/Sparks"), 0u);
    player.play = true;
    Frames(2);
    EXPECT_EQ(particles("A/Sparks"), 3u) << "the same state again is restarted";
    EXPECT_EQ(particles("B/Sparks"), 3u);
    // A group made to play at once plays at its first frame.
    files.Write("T/Playing.yaml", "GroupDeviceAnimationPlayer: {play: true, deviceAnimators: [], stateId: 1}\n");
    const auto& playing = *scene.Instantiate("T/Playing")->GetComponent<GroupDeviceAnimationPlayer>();
    EXPECT_TRUE(playing.play);
    Frames(1);
    EXPECT_FALSE(playing.play) << "played";
}

// The path, the turn and the growth run together over one duration; the sequence stays to be
// rewound, which also puts back the initial pose, and played again.
TEST_F(AnimatorRig, APathTweenMovesTurnsAndScalesTogetherAndRewindsToItsInitialPose) {
    SceneObject& star = scene.CreateObject("Star");
    auto& animator = star.AddComponent<PathTweenAnimator>();
    EXPECT_EQ(animator.AnimationTween(), nullptr) << "no part enabled: no tween";
    PathTweenAnimationSettings& settings = animator.Settings();
    settings.Duration = 1;
    settings.EnablePositionAnimation = true;
    settings.WaypointsVectors = {{2, 0, 0}, {2, 0, 2}};
    settings.EnableRotationAnimation = true;
    settings.EndRotation = {0, 90, 0};
    settings.EnableScaleAnimation = true;
    settings.EndScale = {2, 2, 2};
    settings.initialScale = {1, 1, 1};
    // The scale follows its own curve: nothing for the first half, then all of it.
    settings.ScaleEasingSettings.UseEasingCurve = true;
    settings.ScaleEasingSettings.EasingCurve = Curve({{0, 0}, {0.5f, 0}, {1, 1}}, CurveMode::Linear);
    // A single waypoint object is not a path: the vectors are.
    SceneObject& marker = scene.CreateObject("Marker");
    marker.GetTransform().SetPosition({9, 9, 9});
    settings.WaypointsTransforms = {Ref<Transform>(marker.GetTransform())};
    animator.Rewind();
    animator.UpdateTween();
    animator.Play();
    Run(0.5f);
    ExpectNear(star.GetTransform().Position(), {2, 0, 0}, "half of the way's length");
    ExpectNear(star.GetTransform().LocalScale(), {1, 1, 1}, "not grown yet, by its curve");
    EXPECT_NEAR(EulerAngles(star.GetTransform().Rotation()).y, 45, 0.5f);
    Run(0.6f);
    ExpectNear(star.GetTransform().Position(), {2, 0, 2}, "the end");
    ExpectNear(star.GetTransform().LocalScale(), {2, 2, 2}, "grown");

    // Kept after it completed (asking for it would build a new one): rewound, the same tween plays
    // again at once.
    animator.Rewind();
    ExpectNear(star.GetTransform().Position(), {0, 0, 0}, "rewound");
    ExpectNear(star.GetTransform().LocalScale(), {1, 1, 1}, "rewound");
    animator.Play();
    Run(1.1f);
    ExpectNear(star.GetTransform().Position(), {2, 0, 2}, "played again");

    // Asked to play before any tween was built, it builds one, ready at its start; the next play
    // runs it.
    SceneObject& comet = scene.CreateObject("Comet");
    auto& fresh = comet.AddComponent<PathTweenAnimator>();
    fresh.Settings() = settings;
    fresh.Play();
    Run(0.5f);
    ExpectNear(comet.GetTransform().Position(), {0, 0, 0}, "built, not run");
    fresh.Play();
    Run(1.1f);
    ExpectNear(comet.GetTransform().Position(), {2, 0, 2}, "run by the next play");
}

// A template gives every setting of a path tween: the run takes the template's duration and ends
// on its path, turn and growth, each with its own easing.
TEST_F(AnimatorRig, APathTweenTakesEverySettingFromItsTemplate) {
    files.Write("T/Tween.yaml", R"(PathTweenAnimator:
  settings:
    Duration: 2
    initialLocalPosition: [1, 0, 0]
    initialLocalRotationEuler: [0, 10, 0]
    initialScale: [1, 1, 1]
    EnablePositionAnimation: true
    WaypointsTransforms: [From, To]
    WaypointsVectors: [[3, 0, 0], [3, 0, 2]]
    InterpolatePathWithSpline: true
    InterpolatedPathResolution: 7
    PosEasingSettings: {EasingFunction: InQuad}
    EnableRotationAnimation: true
    EndRotation: [0, 90, 0]
    RotEasingSettings: {UseEasingCurve: true, EasingCurve: {mode: Linear, keys: [[0, 0], [0.5, 0], [1, 1]]}}
    EnableScaleAnimation: true
    EndScale: [2, 2, 2]
    ScaleEasingSettings: {EasingFunction: OutQuad}
From: {}
To: {}
)");
    SceneObject& made = *scene.Instantiate("T/Tween");
    auto& animator = *made.GetComponent<PathTweenAnimator>();
    const PathTweenAnimationSettings& s = animator.Settings();
    EXPECT_EQ(s.Duration, 2);
    EXPECT_EQ(s.initialLocalPosition, Vec3(1, 0, 0));
    EXPECT_EQ(s.initialLocalRotationEuler, Vec3(0, 10, 0));
    EXPECT_EQ(s.initialScale, Vec3(1, 1, 1));
    EXPECT_TRUE(s.EnablePositionAnimation);
    ASSERT_EQ(s.WaypointsTransforms.size(), 2u);
    EXPECT_EQ(s.WaypointsTransforms[1].Get(), &made.Find("To")->GetTransform());
    EXPECT_EQ(s.WaypointsVectors, (std::vector<Vec3>{{3, 0, 0}, {3, 0, 2}}));
    EXPECT_TRUE(s.InterpolatePathWithSpline);
    EXPECT_EQ(s.InterpolatedPathResolution, 7);
    EXPECT_EQ(s.PosEasingSettings.EasingFunction, Ease::InQuad);
    EXPECT_TRUE(s.EnableRotationAnimation);
    EXPECT_EQ(s.EndRotation, Vec3(0, 90, 0));
    EXPECT_TRUE(s.RotEasingSettings.UseEasingCurve);
    EXPECT_EQ(s.RotEasingSettings.EasingCurve.Evaluate(0.75f), 0.5f);
    EXPECT_TRUE(s.EnableScaleAnimation);
    EXPECT_EQ(s.EndScale, Vec3(2, 2, 2));
    EXPECT_EQ(s.ScaleEasingSettings.EasingFunction, Ease::OutQuad);
    EXPECT_FALSE(s.ScaleEasingSettings.UseEasingCurve);

    animator.Rewind();
    animator.UpdateTween();
    animator.Play();
    Run(1);
    EXPECT_NEAR(EulerAngles(made.GetTransform().LocalRotation()).y, 10, 0.5f)
        << "half-way: its curve has not turned it";
    Run(1.1f);
    EXPECT_NEAR(EulerAngles(made.GetTransform().LocalRotation()).y, 90, 0.5f) << "two seconds: the end";
    ExpectNear(made.GetTransform().LocalScale(), {2, 2, 2}, "grown");
}

// Two waypoint objects are read where they stand when the tween is built; the initial pose is
// kept in the parent's space without moving the object.
TEST_F(AnimatorRig, APathThroughObjectsTakesThemWhereTheyStoodAtTheBuild) {
    SceneObject& panel = scene.CreateObject("Panel");
    panel.GetTransform().SetPosition({10, 0, 0});
    SceneObject& star = scene.CreateObject("Star", &panel);
    auto& animator = star.AddComponent<PathTweenAnimator>();
    animator.SetInitialPosition({11, 0, 0});
    EXPECT_EQ(animator.Settings().initialLocalPosition, Vec3(1, 0, 0));
    EXPECT_EQ(star.GetTransform().Position(), Vec3(10, 0, 0)) << "not moved";
    // A turn given in the world is kept in the parent's space too, without turning the object.
    panel.GetTransform().SetRotation(Euler({0, 30, 0}));
    animator.SetInitialRotationEuler({0, 50, 0});
    EXPECT_NEAR(animator.Settings().initialLocalRotationEuler.y, 20, 1e-3f);
    EXPECT_NEAR(EulerAngles(star.GetTransform().Rotation()).y, 30, 1e-3f) << "not turned";
    panel.GetTransform().SetRotation(Euler({0, 0, 0}));
    SceneObject& from = scene.CreateObject("From");
    SceneObject& to = scene.CreateObject("To");
    from.GetTransform().SetPosition({11, 0, 0});
    to.GetTransform().SetPosition({11, 0, 4});
    PathTweenAnimationSettings& settings = animator.Settings();
    settings.Duration = 1;
    settings.initialScale = {1, 1, 1};
    settings.EnablePositionAnimation = true;
    settings.WaypointsTransforms = {Ref<Transform>(from.GetTransform()), Ref<Transform>(to.GetTransform())};
    animator.Rewind();
    animator.UpdateTween();
    to.GetTransform().SetPosition({50, 0, 50});
    animator.Play();
    Run(1.1f);
    ExpectNear(star.GetTransform().Position(), {11, 0, 4}, "where the object stood");
}

}  // namespace
}  // namespace Zestory
