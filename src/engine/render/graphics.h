#pragma once
// The drawing of one scene: the screen, the global render settings and quality tier, and the
// frame, drawn in the scene's draw phase by every camera and then the screen overlay. The
// overlay pass draws the canvases that overlay the screen and the particles beneath them, by
// sorting order and then in hierarchy order: the screen is flat there, so depth plays no part.
//
// Without a device (`AttachDevice` never called, or no GPU) nothing is drawn, but everything
// else works the same: screen size, camera conversions, picking, settings. So the game runs
// identically drawn, drawn off screen, or not drawn.
//
// A frame goes to the device's frame target: at the high tier a multisampled one, whose
// edges are anti-aliased. `Present` copies it to the window; `Capture` reads it back.
//
// Taps reach the colliders of cameras marked `raycastColliders`: the graphics add their picker
// to the scene's event system.
//
//     Graphics graphics(scene);
//     auto window = Window::Open(options, &error); // null: run undrawn
//     if (window) window->Connect(graphics, &events);
//     for (;;) {                                   // each frame
//         window->PumpEvents();
//         scene.RunFrame(true);                    // draws in the scene's draw phase
//         window->Present();
//     }
//     WritePng(file, graphics.Capture());          // a screenshot of the last frame

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/event.h"
#include "engine/render/image.h"
#include "engine/render/layers.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace Zestory {

class Scene;
class Camera;
class ColliderPicker;
class EventSystem;
class GpuDevice;
class Renderer;
class RenderContext;
class RenderTexture;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// The scene-wide look: ambient light and fog. Saved and restored whole by the level views.
struct RenderSettings {
    Color ambientLight{0.21f, 0.23f, 0.26f, 1};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::Linear;
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    float haloStrength = 0.5f;  // kept for the views that save and restore it; nothing draws halos
    bool operator==(const RenderSettings&) const = default;
};

// The two graphics tiers. `Low` 0 draws without anti-aliasing; `High` 1 with 4x multisampling.
struct QualitySettings {
    static constexpr int Low = 0;
    static constexpr int High = 1;
    static constexpr int LevelCount = 2;

    int level = High;
    // Textures are drawn this many mip levels lower (1: at half resolution).
    int textureLimit = 0;
    // Frames a second to aim for; -1 is the platform's default.
    int targetFrameRate = -1;

    static const char* LevelName(int level);
    int AntiAliasingSamples() const { return level >= High ? 4 : 1; }
};

struct ScreenInfo {
    int width = 540;
    int height = 960;
    float dpi = 96;
    Vec2 Size() const { return {float(width), float(height)}; }
};

// What the last drawn frame cost.
struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int passes = 0;
    int uploads = 0;  // textures and meshes copied to the GPU
};

class Graphics : public Trackable {
public:
    explicit Graphics(Scene& scene);
    ~Graphics() override;
    Graphics(const Graphics&) = delete;

    // The graphics of that scene, or null.
    static Graphics* Of(const Scene& scene);
    Scene& GetScene() const { return scene; }

    RenderSettings settings;
    QualitySettings quality;
    ScreenInfo screen;

    void SetQualityLevel(int level);
    void SetScreenSize(int width, int height);
    Event<> ScreenResized;

    // Draws from now on. Null: stop drawing. The device must outlive its use here.
    void AttachDevice(GpuDevice* device);
    GpuDevice* Device() const { return device; }

    // Draws the scene now into the frame target (the scene's draw phase calls it).
    void DrawFrame();
    // Copies the last frame to the window's back buffer; the window then shows it.
    void Present();
    // The last frame's pixels; empty without a device.
    Image Capture();
    // Draws one camera now, into its render texture (or the frame target), outside the scene's
    // draw phase: for pictures taken on demand, such as the same view on two backgrounds.
    void Render(const Camera& camera);
    // Reads a render texture back; empty without a device.
    Image ReadPixels(const RenderTexture& target);

    const FrameStats& LastFrame() const { return lastFrame; }

private:
    // Draws the collected renderers of the overlay pass, or those of a camera's pass that it sees.
    void DrawPass(RenderContext& context, bool overlay, LayerMask mask);
    struct PassUniforms UniformsFor(const RenderContext& context) const;
    void DrawCamera(const Camera& camera, FrameStats& stats);
    void JoinEventSystem();
    void CollectRenderers();
    void CollectCameras();

    Scene& scene;
    GpuDevice* device = nullptr;
    FrameStats lastFrame;
    std::unique_ptr<RenderContext> context;
    // This frame's renderers; true for one drawn in the overlay pass.
    std::vector<std::pair<Renderer*, bool>> renderers;
    std::vector<Camera*> cameras;
    std::unique_ptr<ColliderPicker> picker;
    Ref<EventSystem> pickingFor;
};

// A directional light for the lit shaders; the first active one in the scene is used.
class Light : public Component {
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    void Describe(Fields& fields) override;
};

}  // namespace Zestory
