// The game's flow must not depend on whether frames are drawn: drawing only reads the scene.

#include <gtest/gtest.h>

#include "engine/render/collider.h"
#include "engine/render/particle_renderer.h"
#include "render_fixture.h"

namespace Zestory {
namespace {

// Wanders by the loop's random stream, re-tints its own material and leaves a trail.
class Wanderer : public Component {
protected:
    // Takes its numbers from the stream the whole loop shares, so one number more or less taken
    // anywhere in a frame would change the later steps of these objects.
    void Update() override {
        Random& random = GetLoop().GetRandom();
        Transform& t = GetTransform();
        t.SetPosition(t.Position() + Vec3(random.Range(-1.0f, 1.0f), 0, random.Range(-1.0f, 1.0f)) * 0.1f);
        t.Rotate({0, random.Range(0.0f, 30.0f), 0});
        if (auto* r = GetComponent<MeshRenderer>())
            r->GetMaterial().SetColor("_Color", {random.Range(0.0f, 1.0f), 1, 1, 1});
        if (auto* p = GetComponent<ParticleRenderer>()) {
            p->particles.push_back({t.Position(), {0.2f, 0.2f}, 0, {1, 1, 1, 1}});
            // Keeps the newest 8: the ninth pushes out the oldest.
            if (p->particles.size() > 8) p->particles.erase(p->particles.begin());
        }
    }
};

// One complete game of its own. The members are built in the order declared, and each later one is
// handed earlier ones, so the order must stay.
struct World {
    Testing::TempContent files;
    SteppedClock clock;
    // The fixed seed gives both worlds the same random stream.
    Loop loop{clock, 1234};
    Resources resources{files.Content(), loop};
    Scene scene{loop, resources};
    Graphics graphics{scene};

    explicit World(bool drawn) {
        graphics.SetScreenSize(64, 64);
        // Without a window no device is attached, and the world still runs.
        if (drawn && Testing::SharedWindow::Get().window)
            graphics.AttachDevice(&Testing::SharedWindow::Get().window->Device());
        SceneObject& camera = scene.CreateObject("Camera");
        camera.GetTransform().SetPosition({0, 8, -8});
        camera.GetTransform().SetLocalEulerAngles({45, 0, 0});
        camera.AddComponent<Camera>().main = true;
        auto material = std::make_shared<Material>(Shader::Find("Zs/MatCap/Common"));
        for (int i = 0; i < 20; ++i) {
            SceneObject& o = scene.CreateObject("w" + std::to_string(i));
            MeshRenderer& r = o.AddComponent<MeshRenderer>();
            r.shape.kind = ShapeKind::Capsule;
            r.SetSharedMaterial(material);
            o.AddComponent<BlobShadow>();
            o.AddComponent<ParticleRenderer>();
            o.AddComponent<SphereCollider>();
            o.AddComponent<Wanderer>();
        }
    }

    // Time moves only by these fixed steps, 60 * 16 = 960 ms in all, so real time has no part in
    // the result.
    std::vector<float> Run(bool draw) {
        for (int frame = 0; frame < 60; ++frame) {
            clock.Advance(Millis(16));
            scene.RunFrame(draw);
        }
        std::vector<float> state;
        for (std::size_t i = 0; i < scene.RootCount(); ++i) {
            const Transform& t = scene.GetRoot(i).GetTransform();
            for (float v : {t.Position().x, t.Position().y, t.Position().z, t.EulerAngles().y}) state.push_back(v);
        }
        // One last number from the stream shows whether both runs took equally many, even if the
        // positions agree; below 1000 it fits a float exactly.
        state.push_back(float(loop.GetRandom().Next() % 1000));
        return state;
    }
};

TEST(Determinism, TheSameSeedGivesTheSameSceneDrawnOrNot) {
    World undrawn(false), drawn(true);
    const auto a = undrawn.Run(false);
    const auto b = drawn.Run(true);
    ASSERT_EQ(a.size(), b.size());
    // Compares exactly, with no tolerance: the smallest drift counts as a difference.
    EXPECT_EQ(a, b);
    // Draw calls can be expected only where there was a window to draw with.
    if (Testing::SharedWindow::Get().window) {
        EXPECT_GT(drawn.graphics.LastFrame().drawCalls, 0) << "it was drawn";
    }
}

}  // namespace
}  // namespace Zestory
