/*
 * Plays particle systems on a stepped clock and checks how many particles live, where they are,
 * how they move and what the renderer is given to draw. Systems come either from a YAML template
 * written by the test or from a component whose fields are set in code before Play(). Time passes
 * only through Tick, Seconds and Frames, so the expected counts can be worked out by hand from
 * rate, bursts, duration and lifetime. Randomness comes from the loop's seed, and a test that
 * depends on chance checks bounds or differences, not exact places.
 */
#include <gtest/gtest.h>

#include "engine/animation/animation_fixture.h"
#include "engine/particles/particle_system.h"
#include "engine/render/particle_renderer.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

// Holds the one template that several tests share: a parent whose burst ends by itself and a child
// that goes on, so a call that reaches the children can be told from one that does not.
struct ParticlesTest : Testing::AnimationFixture {
    // A one-shot puff of 12 that lives half a second, with a looping child trail.
    SceneObject& MakePuff() {
        // With a rate of 0 the parent's particles all come from its burst, so its count is 12 or 0
        // and nothing between. The child has no burst, only a steady rate, and its particles live
        // 0.25 seconds.
        files.Write("Effects/Puff.yaml", R"(
ParticleSystem:
  duration: 1
  looping: false
  startLifetime: 0.5
  startSpeed: [1, 2]
  startSize: [0.2, 0.2]  # a range of one number is that number
  rate: 0
  bursts: [{time: 0, count: 12}]
  shape: {kind: Sphere, radius: 0.1}
Trail:
  ParticleSystem: {rate: 8, startLifetime: 0.25, duration: 1}
)");
        return *scene.Instantiate("Effects/Puff");
    }
    static ParticleSystem& Trail(SceneObject& puff) { return *puff.Find("Trail")->GetComponent<ParticleSystem>(); }
};

TEST_F(ParticlesTest, ABurstLivesOutItsLifeAndTheSystemEndsUnlessAChildStillPlays) {
    SceneObject& puff = MakePuff();
    ParticleSystem& system = *puff.GetComponent<ParticleSystem>();
    Tick(1);
    EXPECT_EQ(system.ParticleCount(), 12u);
    EXPECT_GT(Trail(puff).ParticleCount(), 0u);
    // By now the parent's particles have outlived their 0.5 seconds and its single loop of 1
    // second is over, so nothing more can come from it.
    Seconds(1);
    EXPECT_EQ(system.ParticleCount(), 0u);
    // Passing false asks about this system alone; the plain IsAlive() below counts the children as
    // well.
    EXPECT_FALSE(system.IsAlive(false));
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_TRUE(system.IsAlive());  // the trail loops on
    // The plain Stop() reaches the child too and ends its emission, but leaves the particles
    // already out to finish their lives.
    system.Stop();
    EXPECT_TRUE(system.IsAlive());  // its last particles still fly
    // Half a second is twice the trail's lifetime of 0.25, so its last particle must be gone.
    Seconds(0.5f);
    EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticlesTest, StopClearsAtOnceWhenToldAndPlayRestartsAStoppedSystem) {
    SceneObject& puff = MakePuff();
    ParticleSystem& system = *puff.GetComponent<ParticleSystem>();
    Tick(1);
    // With both flags set the particles of parent and child go at once, unlike after the plain
    // Stop() in the test above.
    system.Stop(true, true);
    EXPECT_EQ(system.ParticleCount(), 0u);
    EXPECT_EQ(Trail(puff).ParticleCount(), 0u);
    EXPECT_FALSE(system.IsAlive());
    // Play() after a stop begins at time 0 again, which is why the burst at time 0 gives a fresh
    // 12.
    system.Play();
    Tick(1);
    EXPECT_EQ(system.ParticleCount(), 12u);
    // False keeps the clearing to this system, so the trail's particles must remain.
    system.Clear(false);
    EXPECT_EQ(system.ParticleCount(), 0u);
    EXPECT_GT(Trail(puff).ParticleCount(), 0u);
}

TEST_F(ParticlesTest, RestartingFromTheStartLetsTheBurstGoOffAgain) {
    SceneObject& puff = MakePuff();
    ParticleSystem& system = *puff.GetComponent<ParticleSystem>();
    Seconds(0.25f);
    system.Simulate(0, true, true);  // back to the start, paused
    EXPECT_EQ(system.ParticleCount(), 0u);
    // The burst is due at time 0, so if the rewound system were running these frames would let it
    // go; a count of 0 shows that it is held.
    Tick(2);
    EXPECT_EQ(system.ParticleCount(), 0u);
    system.Play();
    Tick(1);
    EXPECT_EQ(system.ParticleCount(), 12u);
    system.Restart();
    Tick(1);
    // The count is 12 and not 24: Restart() drops the particles of the earlier burst before the
    // new one goes off.
    EXPECT_EQ(system.ParticleCount(), 12u);
}

TEST_F(ParticlesTest, RatesAndBurstsRepeatEveryLoopAndGravityPullsDown) {
    SceneObject& object = scene.CreateObject("Fountain");
    ParticleSystem& s = object.AddComponent<ParticleSystem>();
    // The fields are set after AddComponent, so the system must not start by itself; Play() starts
    // it once they are all in place.
    s.playOnAwake = false;
    s.duration = 0.5f;
    s.rate = 8;
    s.bursts = {ParticleBurst{0.25f, 3}};
    // Particles that live 10 seconds all outlast the run, so the count is the sum of everything
    // emitted.
    s.startLifetime = {10, 10};
    s.startSpeed = {0, 0};
    s.gravity = 1;
    s.Play();
    Seconds(1);
    // One second holds two loops of 0.5. The rate gives 8 particles, and the burst at 0.25 goes
    // off at 0.25 and again at 0.75, giving 2 * 3 more: 14 in all.
    EXPECT_EQ(s.ParticleCount(), 8u + 2 * 3u);
    // The bound of -4 is looser than the full fall of 4.9, which leaves room for a birth slightly
    // after the start and for the size of the steps.
    EXPECT_LT(s.Particles().front().position.y, -4.0f);  // about half of 9.81 after a second
}

// A delay holds the first burst back, the cap holds the count, a hemisphere sends its
// particles upwards only, and drag slows them by its share a second.
TEST_F(ParticlesTest, ADelayACapAHemisphereAndDragShapeABurst) {
    for (const float drag : {0.0f, 0.5f}) {
        ParticleSystem& s = scene.CreateObject("Steam").AddComponent<ParticleSystem>();
        s.playOnAwake = false;
        s.looping = false;
        s.duration = 1;
        s.rate = 0;
        // The burst asks for 20 and the cap below allows 5, so a count of 5 shows that the rest
        // were dropped.
        s.bursts = {ParticleBurst{0, 20}};
        s.maxParticles = 5;
        s.startDelay = 0.5f;
        s.startLifetime = {10, 10};
        s.startSpeed = {2, 2};
        s.shape.kind = EmitterKind::Hemisphere;
        s.drag = drag;
        s.Play();
        Seconds(0.25f);
        EXPECT_EQ(s.ParticleCount(), 0u) << "still in its delay";
        // This brings the run to 0.75 seconds. The burst went off when the delay ended at 0.5, so
        // its particles are now a quarter second old, which is the time used in the drag check.
        Seconds(0.5f);
        // An ASSERT, because the next check reads the first two particles by index.
        ASSERT_EQ(s.ParticleCount(), 5u);
        // Both start at the same speed, so the directions are compared, not the whole velocities.
        EXPECT_NE(glm::normalize(s.Particles()[0].velocity), glm::normalize(s.Particles()[1].velocity))
            << "each its own way";
        for (const ParticleSystem::Particle& p : s.Particles()) {
            EXPECT_GE(p.velocity.y, 0) << drag;
            const float speed = glm::length(p.velocity);
            // Without drag the speed must still be the starting 2. With a drag of 0.5 it decays to
            // 2 * exp(-0.125), about 1.765; the tolerance covers the stepping.
            if (drag == 0)
                EXPECT_FLOAT_EQ(speed, 2);
            else
                EXPECT_NEAR(speed, 2 * std::exp(-0.5f * 0.25f), 0.02f) << "a quarter second of drag";
        }
        // The next round makes its own system, so this one is taken out of the scene first.
        s.Object().DestroyNow();
    }
}

// A frame that spans many loops (a long hitch) fires each loop's burst, but no more than a
// thousand loops' worth, however long the frame.
TEST_F(ParticlesTest, ALongFrameFiresAtMostAThousandLoopsOfBursts) {
    ParticleSystem& s = scene.CreateObject("Drip").AddComponent<ParticleSystem>();
    s.playOnAwake = false;
    s.duration = 0.01f;
    s.rate = 0;
    s.bursts = {ParticleBurst{0.005f, 1}};
    // Lifetimes of 100 seconds and a cap of 5000 keep expiry and the particle cap out of the way,
    // so the limit on loops is the only thing that can hold the count down.
    s.startLifetime = {100, 100};
    s.maxParticles = 5000;
    s.Play();
    // Loops of 0.01 seconds with one burst each: 500 ms in a single frame is 50 loops and 50
    // particles.
    Frames(1, Millis(500));  // fifty loops
    EXPECT_EQ(s.ParticleCount(), 50u);
    // 30,000 ms would be 3000 loops, but the frame counts only 1000 of them, so 1000 particles
    // join the 50 that are still alive.
    Frames(1, Millis(30'000));  // three thousand
    EXPECT_EQ(s.ParticleCount(), 1050u);
}

TEST_F(ParticlesTest, TheSameSeedGivesTheSameParticles) {
    // Each run builds a loop, resources and scene of its own, so the seed is the only thing that
    // can differ between two runs. The objects are made in the order they need one another and are
    // torn down in reverse.
    auto run = [](std::uint64_t seed) {
        Testing::TempContent content;
        SteppedClock clock;
        Loop loop(clock, seed);
        Resources resources(content.Content(), loop);
        Scene scene(loop, resources);
        ParticleSystem& a = scene.CreateObject("A").AddComponent<ParticleSystem>();
        ParticleSystem& b = scene.CreateObject("B").AddComponent<ParticleSystem>();
        for (int i = 0; i < 10; ++i) {
            clock.AdvanceMillis(50);
            // The flag alternates from frame to frame, in the same pattern in every run.
            scene.RunFrame(i % 2 == 0);
        }
        return std::make_pair(a.Particles()[1].velocity, b.Particles()[1].velocity);
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3).first, run(3).second);  // each system its own stream
    // Another seed must change the outcome; otherwise the equality above would hold even if the
    // seed were ignored.
    EXPECT_NE(run(3).first, run(4).first);
}

TEST_F(ParticlesTest, TheRendererGetsWorldBillboardsSizedTintedAndTiledOverEachLife) {
    SceneObject& object = scene.CreateObject("Sparks");
    object.GetTransform().SetPosition({10, 0, 0});
    ParticleSystem& s = object.AddComponent<ParticleSystem>();
    ParticleRenderer& r = object.AddComponent<ParticleRenderer>();
    s.playOnAwake = false;
    s.rate = 0;
    s.looping = false;
    s.bursts = {ParticleBurst{0, 1}};
    // No speed and a point for a shape keep the particle exactly at the emitter, so its position
    // can be compared without a tolerance.
    s.startSpeed = {0, 0};
    s.startLifetime = {1, 1};
    s.startSize = {2, 2};
    s.shape.kind = EmitterKind::Point;
    // The curve falls from 1 to 0 over the life and multiplies the start size: at half the life, 2
    // * 0.5 gives the size of 1 checked below.
    s.sizeOverLifetime = Curve::Line(0, 1, 1, 0);
    // The three colours are spread evenly over the life, so the middle one is reached exactly at
    // half of it.
    s.colorOverLifetime = {Color{1, 1, 1, 1}, Color{1, 1, 1, 0.5f}, Color{1, 1, 1, 0.25f}};
    // Four tiles over one life last a quarter each; at half the life index 4 * 0.5 = 2 is due, the
    // third tile.
    s.sheet.tiles = {2, 2};
    s.Play();
    Tick(1);  // let go at the end of this frame's step
    Seconds(0.5f);
    ASSERT_EQ(r.particles.size(), 1u);
    const Billboard& b = r.particles[0];
    EXPECT_EQ(b.position, Vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(b.size.x, 1);
    EXPECT_FLOAT_EQ(b.color.a, 0.5f);
    EXPECT_EQ(b.uvRect, Vec4(0, 0, 0.5f, 0.5f));  // the third tile: bottom left
    // The curve is taken away while the particle lives. Its next size comes from the start size
    // again, so the shrinking was never stored in the particle.
    s.sizeOverLifetime = {};
    Seconds(0.125f);
    ASSERT_EQ(r.particles.size(), 1u);
    EXPECT_FLOAT_EQ(r.particles[0].size.x, 2) << "with no size curve a particle keeps its start size";
    // The age is 0.625, a quarter of the way from 0.5 to 1, so alpha is 0.5 - 0.25 * 0.25 =
    // 0.4375.
    EXPECT_FLOAT_EQ(r.particles[0].color.a, 0.4375f) << "a quarter of the way between the last two colours";
    // This takes the age to 1.25, past the lifetime of 1, and the renderer's list must empty with
    // it.
    Seconds(0.625f);
    EXPECT_TRUE(r.particles.empty());
}

// Particles that move with their emitter start on its shape too, and one with no flip-book
// shows its whole picture.
TEST_F(ParticlesTest, LocalParticlesStartOnTheShapeAndAnUntiledOneShowsItsWholePicture) {
    SceneObject& object = scene.CreateObject("Fizz");
    object.GetTransform().SetPosition({10, 0, 0});
    ParticleSystem& s = object.AddComponent<ParticleSystem>();
    ParticleRenderer& r = object.AddComponent<ParticleRenderer>();
    s.playOnAwake = false;
    s.rate = 0;
    s.looping = false;
    s.bursts = {ParticleBurst{0, 20}};
    // With no speed the particles stay where they were born, so the places read later are the
    // starting places.
    s.startSpeed = {0, 0};
    s.startLifetime = {1, 1};
    s.simulationSpace = ParticleSystem::Space::Local;
    s.shape.kind = EmitterKind::Sphere;
    s.shape.radius = 1;
    s.Play();
    Tick(1);
    Seconds(0.25f);
    ASSERT_EQ(r.particles.size(), 20u);
    float farthest = 0;
    for (const Billboard& b : r.particles) {
        // The billboards are in world space although the system simulates locally, so the distance
        // is measured from the object's place at x = 10.
        const float out = glm::length(b.position - Vec3(10, 0, 0));
        EXPECT_LE(out, 1.0001f);
        farthest = std::max(farthest, out);
        EXPECT_EQ(b.uvRect, Vec4(0, 0, 1, 1));
    }
    EXPECT_GT(farthest, 0.25f) << "spread over the sphere, not all at its centre";
}

// A world-space emitter starts each particle on its shape, turned and placed as the emitter is,
// and the particles stay where they were born when it moves on; a range of colours gives each
// particle its own.
TEST_F(ParticlesTest, EachShapeEmitsFromTheEmitterTurnedInTheWorldAndLeavesItBehind) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    for (const EmitterKind kind : {EmitterKind::Circle, EmitterKind::Cone, EmitterKind::Box}) {
        // The kind as a number, to tell in a failure message which round it came from.
        const int k = int(kind);
        SceneObject& object = scene.CreateObject("Sparks");
        object.GetTransform().SetPosition({10, 0, 0});
        // The turn lays the emitter's own up along the world's x axis, so a shape that ignored the
        // rotation would fail the local checks below.
        object.GetTransform().SetLocalEulerAngles({0, 0, 90});
        ParticleSystem& s = object.AddComponent<ParticleSystem>();
        s.playOnAwake = false;
        s.rate = 0;
        s.looping = false;
        s.bursts = {ParticleBurst{0, 20}};
        // The speed cannot be 0, because the direction is read by normalizing the velocity; it is
        // small enough that a particle hardly leaves its birthplace.
        s.startSpeed = {0.001f, 0.001f};
        s.startLifetime = {10, 10};
        s.startColor = {red, blue};
        s.simulationSpace = ParticleSystem::Space::World;
        s.shape.kind = kind;
        s.shape.radius = 1;
        // An angle of 0 makes the cone's directions all the same, so they can be checked exactly.
        s.shape.angle = 0;
        s.shape.size = {1, 2, 3};
        s.Play();
        Tick(1);
        ASSERT_EQ(s.ParticleCount(), 20u) << k;
        const Transform& t = object.GetTransform();
        float farthest = 0;
        for (const ParticleSystem::Particle& p : s.Particles()) {
            // Place and direction are brought back into the emitter's space, where the limits of
            // each shape are simple to state.
            const Vec3 local = t.InverseTransformPoint(p.position);
            const Vec3 way = t.InverseTransformDirection(glm::normalize(p.velocity));
            const float across = glm::length(Vec2(local.x, local.z));
            farthest = std::max(farthest, across);
            if (kind == EmitterKind::Box) {
                // The box reaches half its size to each side of the centre: 0.5, 1 and 1.5 for a
                // size of 1, 2 and 3.
                EXPECT_LE(std::abs(local.x), 0.5f + 1e-3f) << k;
                EXPECT_LE(std::abs(local.y), 1.0f + 1e-3f) << k;
                EXPECT_LE(std::abs(local.z), 1.5f + 1e-3f) << k;
                EXPECT_NEAR(way.y, 1, 1e-4f) << "a box sends its particles up";
            } else {
                // Circle and cone both start their particles on the flat disc of radius 1 at local
                // height 0; they differ only in the direction, checked next.
                EXPECT_NEAR(local.y, 0, 1e-3f) << k;
                EXPECT_LE(across, 1.0f + 1e-3f) << k;
                if (kind == EmitterKind::Cone)
                    EXPECT_NEAR(way.y, 1, 1e-4f) << "a cone of no angle sends its particles straight up";
                else
                    EXPECT_NEAR(way.y, 0, 1e-4f) << "a circle sends its particles outwards in its plane";
            }
            // A colour a share t of the way from red to blue has red 1 - t and blue t, so the two
            // add up to 1. Channels picked separately would not keep that sum.
            EXPECT_GT(p.startColor.b + p.startColor.r, 0.99f) << k;
        }
        EXPECT_GT(farthest, 0.4f) << k << ": spread over the shape, not all at its centre";
        EXPECT_NE(s.Particles()[0].startColor, s.Particles()[1].startColor) << k << ": each its own colour";
        const Vec3 born = s.Particles()[0].position;
        // The emitter jumps 10 units; particles tied to it would jump as well and miss the small
        // tolerance below.
        object.GetTransform().SetPosition({20, 0, 0});
        Tick(1);
        EXPECT_LT(glm::length(s.Particles()[0].position - born), 1e-3f) << k << ": left behind in the world";
        object.DestroyNow();
    }
}

TEST_F(ParticlesTest, AMisshapenRangeIsAContentError) {
    files.Write("Effects/Bad.yaml", "ParticleSystem: {startSize: [2, 1]}\n");
    // The expectation stands before Instantiate, because that call is where the error is logged.
    Testing::ExpectLogError expected("a range runs from its smaller number");
    EXPECT_EQ(scene.Instantiate("Effects/Bad"), nullptr);
    // The place of the mistake has to be in the log, since the caller gets only a null.
    EXPECT_TRUE(Testing::LogContains("Effects/Bad.yaml:1"));
}

TEST_F(ParticlesTest, AStartColourIsOneColourOrAPairInEitherForm) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, faded{1, 0, 0, 0.5f};
    // A single colour fills both ends of the range, so min and max are the same in the first two
    // cases. A list counts as a pair when its entries are colours themselves, and each entry may
    // use either form.
    const struct {
        const char* yaml;
        Color min, max;
    } cases[] = {
        {"'#FF0000'", red, red},
        {"[1, 0, 0, 0.5]", faded, faded},
        {"[[1, 0, 0, 1], [0, 0, 1, 1]]", red, blue},
        {"['#FF0000', '#0000FF']", red, blue},
        {"['#FF0000', [0, 0, 1, 1]]", red, blue},
        {"[[1, 0, 0, 1], '#0000FF']", red, blue},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a template name of its own, so no round can be given what an earlier one
        // loaded.
        const std::string name = "Effects/Colour" + std::to_string(n++);
        files.Write(name + ".yaml", std::string("ParticleSystem: {startColor: ") + c.yaml + "}\n");
        SceneObject* made = scene.Instantiate(name);
        ASSERT_NE(made, nullptr) << c.yaml;
        const ColorRange& colour = made->GetComponent<ParticleSystem>()->startColor;
        EXPECT_EQ(colour.min, c.min) << c.yaml;
        EXPECT_EQ(colour.max, c.max) << c.yaml;
    }
    // Two numbers are a colour short of its parts, not a pair of colours.
    files.Write("Effects/Short.yaml", "ParticleSystem: {startColor: [1, 0]}\n");
    // Set up only after the loop, so the good cases run without an error being expected.
    Testing::ExpectLogError expected("[r, g, b, a]");
    EXPECT_EQ(scene.Instantiate("Effects/Short"), nullptr);
}

}  // namespace
}  // namespace Zestory
