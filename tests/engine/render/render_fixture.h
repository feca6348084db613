#pragma once
// A scene with graphics, and one off-screen window for the whole test program, whose device
// draws every test's frames. Tests that need pixels skip when no GL context can be made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "../engine_fixture.h"
#include "base/files.h"
#include "engine/render/camera.h"
#include "engine/render/gpu_device.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "engine/window/window.h"

namespace Zestory::Testing {

// Made once and never closed: closing a GL context leaves a block of the driver's own unfreed,
// which the leak checker of the sanitizer build would report.
struct SharedWindow {
    std::unique_ptr<Window> window;
    std::string error;

    static SharedWindow& Get() {
        static SharedWindow* shared = [] {
            auto* s = new SharedWindow;
            WindowOptions options;
            options.offscreen = true;
            options.visible = false;
            options.width = 64;
            options.height = 64;
            s->window = Window::Open(options, &s->error);
            return s;
        }();
        return *shared;
    }
};

// Skips the test, saying why, when there is no GPU at all.
#define ZESTORY_REQUIRE_GPU()                                                                            \
    do {                                                                                                 \
        if (!::Zestory::Testing::SharedWindow::Get().window)                                             \
            GTEST_SKIP() << "no OpenGL ES 3 context: " << ::Zestory::Testing::SharedWindow::Get().error; \
    } while (false)

inline bool Near(Color32 a, Color32 b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

inline bool NearPixel(Color32 a, Color32 b) { return Near(a, b); }

inline std::string Text(Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

#define EXPECT_PIXEL(image, x, y, expected)                                 \
    EXPECT_PRED2(::Zestory::Testing::NearPixel, (image).At(x, y), expected) \
        << "at " << (x) << ", " << (y) << ": " << ::Zestory::Testing::Text((image).At(x, y))

struct RenderFixture : SceneFixture {
    Graphics graphics{scene};

    RenderFixture() {
        graphics.SetScreenSize(64, 64);
        graphics.SetQualityLevel(QualitySettings::Low);
        if (auto& w = SharedWindow::Get().window) graphics.AttachDevice(&w->Device());
    }

    // A camera at `position` looking along +Z.
    Camera& AddCamera(Vec3 position = {0, 0, -10}, Color background = {0, 0, 0, 1}) {
        SceneObject& o = scene.CreateObject("Camera");
        o.GetTransform().SetPosition(position);
        Camera& camera = o.AddComponent<Camera>();
        camera.backgroundColor = background;
        camera.fieldOfView = 40;
        return camera;
    }

    // The pixel where a world point is drawn.
    static std::pair<int, int> PixelOf(const Camera& camera, Vec3 world) {
        const Vec3 s = camera.WorldToScreenPoint(world);
        return {int(s.x), int(s.y)};
    }

    static std::shared_ptr<Material> Unlit(Color color, const char* shader = "Zs/Unlit/Color") {
        auto m = std::make_shared<Material>(Shader::Find(shader));
        m->SetColor("_Color", color);
        return m;
    }

    MeshRenderer& AddShape(const std::string& name, MeshShape shape, std::shared_ptr<const Material> material,
                           Vec3 position = {0, 0, 0}) {
        SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(position);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.shape = std::move(shape);
        r.SetSharedMaterial(std::move(material));
        return r;
    }

    static MeshShape Box(float size = 1) {
        MeshShape s;
        s.kind = ShapeKind::Box;
        s.size = {size, size, size};
        return s;
    }
    static MeshShape Sphere(float radius) {
        MeshShape s;
        s.kind = ShapeKind::Sphere;
        s.radius = radius;
        s.segments = 48;
        s.rings = 32;
        return s;
    }

    // One drawn frame, read back.
    Image Draw() {
        Frames(1);
        graphics.DrawFrame();
        Image image = graphics.Capture();
        // ZESTORY_RENDER_DUMP=folder/ keeps each drawn frame as <test>.png, to look at a failure.
        if (const char* folder = std::getenv("ZESTORY_RENDER_DUMP")) {
            const auto png = EncodePng(image);
            const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            IOUtils::WriteBinaryFile(std::string(folder) + name + ".png", name, png);
        }
        return image;
    }
};

}  // namespace Zestory::Testing
