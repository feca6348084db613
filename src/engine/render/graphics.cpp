/*
 * Draws one scene through the attached device. In the scene's draw phase, DrawFrame clears the
 * screen, gathers the active renderers and cameras, gives each camera a pass in depth order and
 * puts the overlay on top. For each of these passes the renderers first write into the shared
 * RenderContext, and only then is the pass begun, drawn and ended on the device. As that context
 * is reset for each pass, one pass must be sent before the next is collected. Without a device the
 * drawing calls return at once, while registration, screen size and picking still work.
 */
#include "engine/render/graphics.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/gpu_device.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/render_context.h"
#include "engine/scene/fields.h"
#include "engine/scene/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace Zestory {
namespace {

const Logger& RenderLog() {
    static const Logger log("Render");
    return log;
}

// Main thread only, like the scenes themselves.
std::vector<std::pair<const Scene*, Graphics*>>& All() {
    // The list holds bare pointers: the constructor adds an entry and the destructor takes it out,
    // so no entry outlives its graphics.
    static std::vector<std::pair<const Scene*, Graphics*>> all;
    return all;
}

}  // namespace

const char* QualitySettings::LevelName(int level) {
    switch (level) {
        case Low: return "Low";
        case High: return "High";
        default: return "";
    }
}

Graphics::Graphics(Scene& s) : scene(s), picker(std::make_unique<ColliderPicker>(s)) {
    All().emplace_back(&scene, this);
    scene.DrawPhase.Add(*this, &Graphics::DrawFrame);
    // Before each frame's input phase, as the event system may be made after the graphics.
    scene.GetLoop().FrameStarted.Add(*this, &Graphics::JoinEventSystem);
    // Catches an event system that already exists; otherwise the handler above tries again at each
    // frame start until it finds one.
    JoinEventSystem();
}

Graphics::~Graphics() {
    // The picker is destroyed with this object, so the event system must let go of it first.
    if (EventSystem* events = pickingFor.Get()) events->RemoveTarget(*picker);
    // Matches on the graphics, not the scene, so another graphics of the same scene keeps its
    // entry.
    std::erase_if(All(), [this](const auto& entry) { return entry.second == this; });
}

void Graphics::JoinEventSystem() {
    // This runs at every frame start; without the check the picker would be added again each time.
    if (pickingFor) return;
    if (EventSystem* events = EventSystem::Of(scene)) {
        events->AddTarget(*picker);
        pickingFor = Ref<EventSystem>(*events);
    }
}

Graphics* Graphics::Of(const Scene& scene) {
    // Searched from the newest entry: of two graphics on one scene the later one is found, and the
    // earlier again once that is gone.
    for (auto it = All().rbegin(); it != All().rend(); ++it)
        if (it->first == &scene) return it->second;
    return nullptr;
}

// Out-of-range levels go to the nearest tier: 5 becomes 1 and -3 becomes 0.
void Graphics::SetQualityLevel(int level) { quality.level = std::clamp(level, 0, QualitySettings::LevelCount - 1); }

void Graphics::SetScreenSize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Compared after the clamp, so asking for 0 by 0 on a 1 by 1 screen counts as no change and
    // raises nothing.
    if (width == screen.width && height == screen.height) return;
    screen.width = width;
    screen.height = height;
    ScreenResized.Raise();
}

void Graphics::AttachDevice(GpuDevice* value) { device = value; }

namespace {

// Particles beneath a canvas that overlays the screen live in its pixel space, where no camera
// looks: they are part of the canvas's picture, drawn in the overlay pass at their own sorting
// order. Those on another layer than the canvas (a figure's, staged for a preview camera) stay
// with the cameras that see their layer.
bool OnOverlayCanvas(const Renderer& r) {
    if (r.ScreenOverlay()) return true;
    if (!dynamic_cast<const ParticleRenderer*>(&r)) return false;
    // The nearest active overlay canvas above decides alone: if its layer differs the answer is
    // false, even when one farther up shares the layer. Inactive ones are passed over.
    for (const SceneObject* o = r.Object().Parent(); o; o = o->Parent()) {
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            const auto* above = dynamic_cast<const Renderer*>(&o->GetComponentAt(i));
            if (above && above->IsActiveAndEnabled() && above->ScreenOverlay()) return o->layer == r.Object().layer;
        }
    }
    return false;
}

}  // namespace

void Graphics::CollectRenderers() {
    renderers.clear();
    for (std::size_t i = 0; i < scene.RootCount(); ++i)
        for (Renderer* r : scene.GetRoot(i).GetComponentsInChildren<Renderer>(false))
            if (r->IsActiveAndEnabled()) renderers.push_back({r, OnOverlayCanvas(*r)});
}

void Graphics::CollectCameras() {
    cameras.clear();
    for (Camera* c : scene.FindComponents<Camera>())
        if (c->IsActiveAndEnabled()) cameras.push_back(c);
    // Lower depths are drawn first and so end up beneath. The stable sort keeps cameras of equal
    // depth in the order the scene listed them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

void Graphics::DrawPass(RenderContext& pass, bool overlay, LayerMask mask) {
    for (const auto& [r, onOverlay] : renderers) {
        if (onOverlay != overlay) continue;
        // The overlay belongs to no camera, so the layer mask applies to camera passes only.
        if (!overlay && !mask.Contains(r->Object().layer)) continue;
        // A renderer that throws is logged with its path, and the rest of the pass goes on without
        // it.
        try {
            r->Draw(pass);
        } catch (const std::exception& e) {
            RenderLog().WithField("object", r->Object().Path()).Error("a renderer failed to draw", e);
        }
    }
    pass.Finish();
}

PassUniforms Graphics::UniformsFor(const RenderContext& pass) const {
    PassUniforms uniforms;
    uniforms.settings = settings;
    // With no active light the defaults of PassUniforms stay: a black light from straight above.
    if (const Light* light = scene.FindComponent<Light>(); light && light->IsActiveAndEnabled()) {
        // Forward is the way the light shines, while the uniform points towards the light, hence
        // the minus.
        uniforms.lightDirection = -light->GetTransform().Forward();
        uniforms.lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                               light->color.b * light->intensity, 1};
    }
    uniforms.view = pass.View();
    uniforms.projection = pass.Projection();
    uniforms.cameraPosition = pass.CameraPosition();
    return uniforms;
}

void Graphics::DrawCamera(const Camera& camera, FrameStats& stats) {
    context->Reset(&camera, camera.TargetSize());
    DrawPass(*context, false, camera.cullingMask);
    // A camera without a render texture passes null here, which means the frame target.
    device->BeginPass(camera.targetTexture.get(), camera.PixelRect(), camera.clear, camera.backgroundColor);
    device->Draw(*context, UniformsFor(*context), stats);
    device->EndPass();
}

void Graphics::DrawFrame() {
    if (!device) return;
    device->SetTextureLimit(quality.textureLimit);
    FrameStats stats;
    device->BeginFrame(screen.width, screen.height, quality.AntiAliasingSamples());
    // An empty pass that paints the whole screen opaque black, so parts that no camera covers are
    // still defined.
    device->BeginPass(nullptr, {0, 0, float(screen.width), float(screen.height)}, CameraClear::SolidColor,
                      {0, 0, 0, 1});
    device->EndPass();
    CollectRenderers();
    CollectCameras();
    if (!context) context = std::make_unique<RenderContext>(*this, nullptr, screen.Size());
    bool apart = false;
    for (const Camera* camera : cameras) {
        // Only render textures can be drawn apart, so a camera that draws to the screen stays in
        // the device's own context whatever its flag says.
        if (camera->drawnApart && camera->targetTexture) {
            device->BeginApart();
            DrawCamera(*camera, stats);
            device->EndApart();
            apart = true;
        } else {
            DrawCamera(*camera, stats);
        }
    }
    // The separate context is kept from frame to frame while some camera uses it, and closed in
    // the first frame where none does.
    if (!apart) device->CloseApart();
    if (std::any_of(renderers.begin(), renderers.end(), [](const auto& r) { return r.second; })) {
        context->Reset(nullptr, screen.Size());
        DrawPass(*context, true, LayerMask::Everything());
        // Only depth is cleared, so the overlay lands on top of the cameras' picture instead of
        // replacing it.
        device->BeginPass(nullptr, {0, 0, float(screen.width), float(screen.height)}, CameraClear::Depth, {});
        device->Draw(*context, UniformsFor(*context), stats);
        device->EndPass();
    }
    device->EndFrame();
    lastFrame = stats;
    // These are bare pointers to scene objects that may be gone by the next frame, so none is
    // kept.
    renderers.clear();
    cameras.clear();
}

void Graphics::Render(const Camera& camera) {
    if (!device) return;
    device->SetTextureLimit(quality.textureLimit);
    device->BeginFrame(screen.width, screen.height, quality.AntiAliasingSamples());
    CollectRenderers();
    if (!context) context = std::make_unique<RenderContext>(*this, nullptr, screen.Size());
    FrameStats stats;
    DrawCamera(camera, stats);
    // A render texture is already resolved by EndPass; only a picture in the frame target needs
    // EndFrame. The stats are dropped, so LastFrame still tells of the last DrawFrame.
    if (!camera.targetTexture) device->EndFrame();
    renderers.clear();
}

void Graphics::Present() {
    if (device) device->PresentFrame(screen.width, screen.height);
}

Image Graphics::Capture() { return device ? device->ReadFrame() : Image(); }

Image Graphics::ReadPixels(const RenderTexture& target) { return device ? device->ReadTexture(target) : Image(); }

void Light::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("color", color);
    fields.Value("intensity", intensity);
}

ZESTORY_COMPONENT(Light);

}  // namespace Zestory
