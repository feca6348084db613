#pragma once
// The GPU: OpenGL ES 3 on the context current on the main thread. It keeps the GPU copies of
// textures, meshes and shaders, the frame target, and sends sorted passes to the GPU.
//
// Only this module's .cpp files see GL; everything else talks in scene terms.

#include <functional>
#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"

namespace Zestory {

class RenderContext;
class RenderTexture;

// What a pass draws with besides its requests.
struct PassUniforms {
    Mat4 view{1};
    Mat4 projection{1};
    Vec3 cameraPosition{0, 0, 0};
    RenderSettings settings;
    Vec3 lightDirection{0, 1, 0};  // towards the light
    Color lightColor{0, 0, 0, 1};  // colour times intensity; black without a light
};

class GpuDevice : public Trackable {
public:
    // The address of a GL entry point of the current context by its name ("glClear"), or null.
    using Loader = void* (*)(const char* name);
    // The context current on this thread, if it is OpenGL ES 3 or later and `load` gives every
    // entry point the device calls; else null and `error`.
    static std::unique_ptr<GpuDevice> ForCurrentContext(Loader load, std::string* error = nullptr);
    ~GpuDevice() override;
    GpuDevice(const GpuDevice&) = delete;

    // "OpenGL ES 3.2 Mesa ... (llvmpipe ...)".
    const std::string& Description() const;
    int MaxSamples() const;
    // Textures are copied this many times halved (see QualitySettings).
    void SetTextureLimit(int limit);

    // The size of the window's own buffer, where a frame of that size with no multisampling is
    // drawn directly; 0 (the start) for none. Read the frame with `ReadFrame` before the swap.
    void SetWindowSize(int width, int height);
    // A frame target of this size, multisampled when `samples` > 1.
    void BeginFrame(int width, int height, int samples);
    // A pass on `rect` (pixels) of the frame target, or of a render texture.
    void BeginPass(const RenderTexture* target, const Vec4& rect, CameraClear clear, const Color& background);
    void Draw(const RenderContext& pass, const PassUniforms& uniforms, FrameStats& stats);
    // Resolves a multisampled render texture so it can be sampled.
    void EndPass();
    // Resolves the frame into its readable copy.
    void EndFrame();
    // Copies the resolved frame into the window's back buffer, scaled to fit (nothing when the
    // frame was drawn there).
    void PresentFrame(int windowWidth, int windowHeight);
    // Waits until everything sent so far has been drawn: for timing whole frames.
    void Finish();

    // How the device reaches GL contexts besides its own: `open` makes one (null when it cannot),
    // `makeCurrent` makes one current (null: the device's own), `close` closes one.
    struct Contexts {
        std::function<void*()> open;
        std::function<void(void*)> makeCurrent;
        std::function<void(void*)> close;
    };
    void SetContexts(Contexts value);
    // Passes between these two go to a GL context of its own, opened by the first and kept until
    // `CloseApart`: closing it frees all the driver keeps of that work, which a software rasteriser
    // otherwise holds for the process's life. Only render textures are drawn there, with what is
    // drawn nowhere else (what is drawn in both is copied to each again). Without `SetContexts`
    // they are drawn as any other pass.
    void BeginApart();
    void EndApart();
    void CloseApart();
    Image ReadFrame();
    Image ReadTexture(const RenderTexture& texture);

private:
    GpuDevice();
    struct State;
    static void Prepare(State& s);
    std::unique_ptr<State> own, apart;
    State* state;  // the current context's: `own`, or `apart` between BeginApart and EndApart
    Contexts contexts;
    void* apartContext = nullptr;
};

}  // namespace Zestory
