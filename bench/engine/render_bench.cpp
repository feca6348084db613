/*
 * Sets the cost of running a 3D scene against the cost of drawing it. Kitchen builds a small level
 * out of simple shapes, and its Frame moves the clock by 16 ms and runs the scene, drawing only
 * when asked. Two benchmarks run that same kitchen undrawn and drawn, so their times can be
 * compared directly, while another runs a larger, plainer scene undrawn. Walker changes its
 * object's transform in every frame, which keeps the scene from standing still.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "base/clock.h"
#include "base/loop.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/render_context.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/window/window.h"
#include "frame_meter.h"
#include "hidden_window.h"

namespace Zestory {
namespace {

// Walks about, as a customer or a chef does.
struct Walker : Component {
    // Grows with the loop's time and serves as the walking direction in radians. Different
    // starting values keep the walkers out of step with each other.
    float phase = 0;
    void Update() override {
        phase += GetLoop().Time().deltaTime;
        Transform& t = GetTransform();
        // Sine and cosine give a direction of length 1, so each frame moves the object by exactly
        // 0.01, whatever the frame time. As the direction turns steadily, the path closes into a
        // circle.
        t.SetLocalPosition(t.LocalPosition() + Vec3(std::sin(phase), 0, std::cos(phase)) * 0.01f);
        t.SetLocalRotation(AngleAxis(phase * 40, Axis::Up));
    }
};

// The canvas's share of a frame: quads of one atlas over the screen.
struct Hud : Renderer {
    // Filled once by Kitchen and handed over unchanged in each drawn frame, all quads in one
    // DrawUi call.
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    bool ScreenOverlay() const override { return true; }
    void Draw(RenderContext& context) override {
        UiDraw d;
        d.vertices = vertices;
        d.indices = indices;
        context.DrawUi(d);
    }
};

// The height is always taken from size.y, while the radius is given apart from the size. A
// cylinder of {0.5, 0.2, 0.5} with radius 0.35 gets height 0.2.
MeshShape Shape(ShapeKind kind, Vec3 size, float radius = 0.5f) {
    MeshShape s;
    s.kind = kind;
    s.size = size;
    s.radius = radius;
    s.height = size.y;
    return s;
}

// A level's kitchen: a floor, 30 devices of four parts each, 8 figures of six parts walking
// with blob shadows, 12 products, steam, and a HUD of 60 quads.
struct Kitchen {
    SteppedClock clock;
    Loop loop{clock, 1};
    Resources resources{std::filesystem::temp_directory_path(), loop};
    Scene scene{loop, resources};
    Graphics graphics{scene};
    // Devices and figures use the same shader through two separate materials. The products take
    // the figures' one.
    std::shared_ptr<Material> devices = std::make_shared<Material>(Shader::Find("Zs/MatCap/Common"));
    std::shared_ptr<Material> figures = std::make_shared<Material>(Shader::Find("Zs/MatCap/Common"));
    std::shared_ptr<Material> floor = std::make_shared<Material>(Shader::Find("Zs/Unlit/Texture"));

    // The renderer sits on a new child, placed relative to its parent, so moving a figure carries
    // all its parts along.
    MeshRenderer& Part(SceneObject& parent, MeshShape shape, const std::shared_ptr<Material>& material, Vec3 at) {
        SceneObject& o = scene.CreateObject("part", &parent);
        o.GetTransform().SetLocalPosition(at);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.shape = std::move(shape);
        r.SetSharedMaterial(material);
        return r;
    }

    Kitchen() {
        graphics.SetScreenSize(540, 960);
        SceneObject& camera = scene.CreateObject("Camera");
        camera.GetTransform().SetPosition({0, 14, -12});
        // From 14 up and 12 back, a tilt of 50 degrees meets the floor close to its centre, as 14
        // / tan 50° is about 11.7.
        camera.GetTransform().SetLocalEulerAngles({50, 0, 0});
        camera.AddComponent<Camera>().main = true;
        SceneObject& world = scene.CreateObject("Kitchen");
        Part(world, Shape(ShapeKind::Plane, {12, 16, 1}), floor, {0, 0, 0});
        std::vector<SceneObject*> statics;
        for (int d = 0; d < 30; ++d) {
            SceneObject& device = scene.CreateObject("device", &world);
            // Whole-number division gives the row and the remainder gives the column. Device 8 is
            // in row 1, column 2, and stands at x -1, z -2.5.
            const int row = d / 6;
            device.GetTransform().SetLocalPosition({float(d % 6) * 2 - 5, 0, float(row) * 2.5f - 5});
            const auto& body =
                Part(device, Shape(ShapeKind::RoundedBox, {1.6f, 0.9f, 1.6f}, 0.12f), devices, {0, 0.45f, 0});
            const auto& top = Part(device, Shape(ShapeKind::Cylinder, {0.5f, 0.2f, 0.5f}, 0.35f), devices, {0, 1, 0});
            const auto& knob = Part(device, Shape(ShapeKind::Sphere, {1, 1, 1}, 0.08f), devices, {0.6f, 0.6f, -0.8f});
            const auto& pot = Part(device, Shape(ShapeKind::Torus, {1, 1, 1}, 0.3f), devices, {0, 1.15f, 0});
            for (const MeshRenderer* r : {&body, &top, &knob, &pot}) statics.push_back(&r->Object());
        }
        // Called once all device parts are in their places. Devices do not move afterwards; the
        // figures do, so their parts are kept out of this list.
        CombineStatic(statics, world);
        for (int f = 0; f < 8; ++f) {
            SceneObject& figure = scene.CreateObject("figure");
            figure.GetTransform().SetPosition({float(f) - 4, 0, -6});
            figure.AddComponent<Walker>().phase = float(f);
            figure.AddComponent<BlobShadow>();
            Part(figure, Shape(ShapeKind::Capsule, {0.6f, 1, 0.6f}, 0.3f), figures, {0, 0.5f, 0});
            Part(figure, Shape(ShapeKind::Sphere, {1, 1, 1}, 0.35f), figures, {0, 1.3f, 0});
            // Each side adds a capsule and a small sphere, which with the body and head makes six
            // parts.
            for (float side : {-1.0f, 1.0f}) {
                Part(figure, Shape(ShapeKind::Capsule, {0.16f, 0.5f, 0.16f}, 0.08f), figures, {side * 0.35f, 0.6f, 0});
                Part(figure, Shape(ShapeKind::Sphere, {1, 1, 1}, 0.06f), figures, {side * 0.12f, 1.35f, -0.3f});
            }
        }
        for (int p = 0; p < 12; ++p) {
            SceneObject& product = scene.CreateObject("product");
            const int row = p / 6;
            // The same grid as the first two rows of devices, so each product hovers over one of
            // devices 0 to 11, just above its torus at 1.15.
            product.GetTransform().SetPosition({float(p % 6) * 2 - 5, 1.3f, float(row) * 2.5f - 5});
            Part(product, Shape(ShapeKind::Cylinder, {0.5f, 0.15f, 0.5f}, 0.25f), figures, {0, 0, 0});
        }
        auto& steam = scene.CreateObject("steam").AddComponent<ParticleRenderer>();
        // The particles go up from 1.5 to 3.45 in five columns. They are placed once and nothing
        // here moves them.
        for (int i = 0; i < 40; ++i)
            steam.particles.push_back({{float(i % 5) * 0.1f, 1.5f + i * 0.05f, 0}, {0.3f, 0.3f}});
        auto& hud = scene.CreateObject("hud").AddComponent<Hud>();
        for (int q = 0; q < 60; ++q) {
            // Must be read before the four corners are added, since it is the index of the quad's
            // first vertex.
            const auto base = std::uint32_t(hud.vertices.size());
            const int row = q / 10;
            // Ten quads in a row end at x 500 and six rows end at y 890, so the whole HUD lies
            // inside the 540 by 960 screen.
            const float x = float(q % 10) * 50 + 10, y = float(row) * 50 + 600;
            for (Vec2 corner : {Vec2(0, 0), Vec2(40, 0), Vec2(0, 40), Vec2(40, 40)})
                hud.vertices.push_back({{x + corner.x, y + corner.y, 0}, corner / 40.0f, {}});
            // Two triangles that share the edge between corners 1 and 2 and turn the same way. For
            // the second quad base is 4, which gives 4, 6, 5 and 6, 7, 5.
            hud.indices.insert(hud.indices.end(), {base, base + 2, base + 1, base + 2, base + 3, base + 1});
        }
    }

    void Frame(bool draw) {
        clock.AdvanceMillis(16);
        scene.RunFrame(draw);
    }
};

// 2,000 drawable objects in groups of 20, 100 of them walking: renderers cost nothing undrawn.
void FrameOf2000RenderedObjectsUndrawn(benchmark::State& state) {
    SteppedClock clock;
    Loop loop(clock, 1);
    Resources resources(std::filesystem::temp_directory_path(), loop);
    Scene scene(loop, resources);
    Graphics graphics(scene);
    auto material = std::make_shared<Material>(Shader::Find("Zs/MatCap/Common"));
    // Each group is one walking parent and 19 parts, and 100 groups make the 2,000 objects. The
    // parents carry no mesh of their own, only a blob shadow.
    for (int group = 0; group < 100; ++group) {
        SceneObject& parent = scene.CreateObject("group");
        parent.AddComponent<Walker>().phase = float(group);
        parent.AddComponent<BlobShadow>();
        for (int i = 0; i < 19; ++i) {
            SceneObject& part = scene.CreateObject("part", &parent);
            part.GetTransform().SetLocalPosition({float(i) * 0.1f, 0, 0});
            MeshRenderer& r = part.AddComponent<MeshRenderer>();
            r.shape = Shape(ShapeKind::RoundedBox, {0.2f, 0.2f, 0.2f}, 0.05f);
            r.SetSharedMaterial(material);
        }
    }
    for (auto _ : state) {
        clock.AdvanceMillis(16);
        scene.RunFrame(false);
    }
    state.counters["objects"] = 2000;
}
BENCHMARK(FrameOf2000RenderedObjectsUndrawn)->Unit(benchmark::kMicrosecond);

// What drawing adds to a frame undrawn: nothing.
void KitchenFrameUndrawn(benchmark::State& state) {
    Kitchen kitchen;
    for (auto _ : state) kitchen.Frame(false);
    // This counts live components, so it is not on the same scale as the 2,000 scene objects of
    // the benchmark above.
    state.counters["objects"] = double(kitchen.scene.LiveComponentCount());
}
BENCHMARK(KitchenFrameUndrawn)->Unit(benchmark::kMicrosecond);

// The same frame drawn into the window, shown and waited for, and its draw calls.
void KitchenFrameDrawn(benchmark::State& state) {
    auto window = Bench::OpenHiddenWindow(state);
    if (!window) return;
    // Built after the window is open and destroyed before it closes, because locals go in reverse
    // order.
    Kitchen kitchen;
    window->Connect(kitchen.graphics, nullptr);
    // The level comes from the Arg values at the registration, so the benchmark runs once for Low
    // and once for High. It is set before the first drawn frame, so that frame already prepares
    // what this level needs.
    kitchen.graphics.SetQualityLevel(int(state.range(0)));
    kitchen.Frame(true);
    Bench::FrameMeter meter;
    for (auto _ : state) meter.Measure(*window, [&] { kitchen.Frame(true); });
    meter.Report(state);
    state.counters["drawCalls"] = kitchen.graphics.LastFrame().drawCalls;
    state.counters["triangles"] = kitchen.graphics.LastFrame().triangles;
}
BENCHMARK(KitchenFrameDrawn)->Arg(QualitySettings::Low)->Arg(QualitySettings::High)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Zestory
