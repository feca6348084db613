// Animation, tweens, clip events and particles advance the same whether or not frames are drawn:
// the game's flow waits on them.

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/particles/particle_system.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/render_fixture.h"
#include "engine/tween/tweens.h"

namespace Zestory {
namespace {

// A clip event's target that moves its object by the loop's random stream, as game logic would.
class Hopper : public Component {
public:
    int hops = 0;
    // The clip's event finds its target by this name, so it must match `call: Hop` in Bob.yaml.
    void Describe(Fields& fields) override { fields.Operation("Hop", &Hopper::Hop); }
    void Hop() {
        ++hops;
        Transform& t = GetTransform();
        // Hops draw from the loop's one random stream, so a hop missed, added or out of order in
        // one world shifts the numbers after it and shows in x.
        t.SetPosition(t.Position() + Vec3(GetLoop().GetRandom().Range(-1.0f, 1.0f), 0, 0));
    }
};
ZESTORY_COMPONENT(Hopper);

// Members are built in this order and destroyed in reverse. Later ones are given earlier ones, so
// moving a line could hand out an object that is not yet built.
struct AnimatedWorld {
    Testing::TempContent files;
    SteppedClock clock;
    Loop loop{clock, 99};
    Resources resources{files.Content(), loop};
    Scene scene{loop, resources};
    Graphics graphics{scene};

    explicit AnimatedWorld(bool drawn) {
        graphics.SetScreenSize(64, 64);
        // Without a shared window the drawn world runs with no device; the states are still
        // compared and only the draw-call check is skipped.
        if (drawn && Testing::SharedWindow::Get().window)
            graphics.AttachDevice(&Testing::SharedWindow::Get().window->Device());
        // The clip moves y, Hop moves x and the tween changes scale, so none overwrites another's
        // result. The event at 0.3 s falls inside the 0.4 s pass.
        files.Write("Anim/Bob.yaml", R"(asset: AnimationClip
wrap: Loop
length: 0.4
tracks: [{property: position.y, keys: [[0, 0], [0.2, 1], [0.4, 0]]}]
events: [{time: 0.3, call: Hop}]
)");
        files.Write("Anim/Graph.yaml", R"(asset: AnimatorController
layers:
  - states:
      Up: {clip: Anim/Bob, transitions: [{to: Down, exitTime: 1.5, duration: 0.2}]}
      Down: {clip: Anim/Bob, speed: 2, transitions: [{to: Up, exitTime: 2}]}
)");
        SceneObject& camera = scene.CreateObject("Camera");
        camera.GetTransform().SetPosition({0, 4, -10});
        camera.AddComponent<Camera>().main = true;
        for (int i = 0; i < 8; ++i) {
            SceneObject& o = scene.CreateObject("o" + std::to_string(i));
            o.GetTransform().SetPosition({float(i), 0, 0});
            o.AddComponent<Hopper>();
            MeshRenderer& r = o.AddComponent<MeshRenderer>();
            r.shape.kind = ShapeKind::Sphere;
            r.SetSharedMaterial(std::make_shared<Material>(Shader::Find("Zs/Unlit/Color")));
            // Even objects run the clip through a controller, odd ones through a plain player, so
            // both ways of playing it are compared.
            if (i % 2 == 0) {
                o.AddComponent<Animator>().controller = resources.Load<AnimatorController>("Anim/Graph");
            } else {
                ClipPlayer& player = o.AddComponent<ClipPlayer>();
                player.clip = resources.Load<AnimationClip>("Anim/Bob");
                player.Play();
            }
            // Durations run from 0.3 s for the first object to 1.0 s for the last, so the endless
            // back-and-forth tweens drift apart.
            Tweens::Scale(o.GetTransform(), 2, 0.3f + 0.1f * float(i)).SetLoops(-1, LoopType::Yoyo);
            ParticleSystem& p = o.AddComponent<ParticleSystem>();
            p.rate = 20;
            o.AddComponent<ParticleRenderer>();
        }
    }

    std::vector<float> Run(bool draw) {
        for (int frame = 0; frame < 90; ++frame) {
            // Time moves by a fixed 17 ms before each frame, 1.53 s over the 90, so both worlds
            // see identical steps however long drawing takes.
            clock.Advance(Millis(17));
            scene.RunFrame(draw);
        }
        std::vector<float> state;
        for (std::size_t i = 0; i < scene.RootCount(); ++i) {
            SceneObject& o = scene.GetRoot(i);
            const Transform& t = o.GetTransform();
            for (float v : {t.Position().x, t.Position().y, t.LocalScale().x}) state.push_back(v);
            if (auto* h = o.GetComponent<Hopper>()) state.push_back(float(h->hops));
            if (auto* p = o.GetComponent<ParticleRenderer>())
                for (const Billboard& b : p->particles) state.push_back(b.position.y);
        }
        // The stream's next number almost surely differs if one run drew more numbers than the
        // other. The remainder is small enough for a float to hold exactly.
        state.push_back(float(loop.GetRandom().Next() % 1000));
        return state;
    }
};

TEST(AnimationDrawnOrNot, TheSameSeedGivesTheSameAnimatedScene) {
    AnimatedWorld undrawn(false), drawn(true);
    const auto a = undrawn.Run(false);
    const auto b = drawn.Run(true);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a, b);
    EXPECT_GT(a.size(), 8u * 4u);  // particles were in flight
    if (Testing::SharedWindow::Get().window) {
        EXPECT_GT(drawn.graphics.LastFrame().drawCalls, 0) << "it was drawn";
    }
}

}  // namespace
}  // namespace Zestory
