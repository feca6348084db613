#include "engine/render/gpu_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "engine/platform/device.h"
#include "engine/render/render_context.h"
#include "engine/render/shader.h"

namespace Zestory {
namespace {

// The GL entry points this file calls, fetched from the context's own loader as a device is made.
// Called through the dispatch library instead, each was looked up on its first call, and every
// such lookup searched the system's library folders for a desktop GL library first: about 190
// failed library loads in a launch, most of them inside its first frames.
// clang-format off
#define ZESTORY_GL_ENTRY_POINTS(X)                                                                  \
    X(ActiveTexture) X(AttachShader) X(BindBuffer) X(BindFramebuffer) X(BindRenderbuffer)           \
    X(BindTexture) X(BindVertexArray) X(BlendFunc) X(BlitFramebuffer) X(BufferData)                 \
    X(CheckFramebufferStatus) X(Clear) X(ClearColor) X(ClearStencil) X(ClientWaitSync) X(ColorMask) \
    X(CompileShader) X(CreateProgram) X(CreateShader) X(DeleteBuffers) X(DeleteFramebuffers)        \
    X(DeleteProgram) X(DeleteRenderbuffers) X(DeleteShader) X(DeleteSync) X(DeleteTextures)         \
    X(DeleteVertexArrays)                                                                           \
    X(DepthFunc) X(DepthMask) X(Disable) X(DrawElements) X(Enable) X(EnableVertexAttribArray)       \
    X(FenceSync) X(Finish) X(Flush) X(FramebufferRenderbuffer) X(FramebufferTexture2D) X(FrontFace) \
    X(GenBuffers) X(GenFramebuffers) X(GenRenderbuffers) X(GenTextures) X(GenVertexArrays)          \
    X(GenerateMipmap) X(GetFramebufferAttachmentParameteriv) X(GetIntegerv) X(GetProgramInfoLog)    \
    X(GetProgramiv) X(GetShaderInfoLog) X(GetShaderiv) X(GetString) X(GetUniformLocation)           \
    X(LinkProgram) X(PixelStorei) X(ReadPixels) X(RenderbufferStorage)                              \
    X(RenderbufferStorageMultisample) X(Scissor) X(ShaderSource) X(StencilFunc) X(StencilMask)      \
    X(StencilOp) X(TexImage2D) X(TexParameteri) X(TexStorage2D) X(TexSubImage2D) X(Uniform1f)       \
    X(Uniform1i) X(Uniform3fv) X(Uniform4f) X(Uniform4fv) X(UniformMatrix3fv) X(UniformMatrix4fv)   \
    X(UseProgram) X(VertexAttrib3f) X(VertexAttribPointer) X(Viewport)
// clang-format on

struct GlEntryPoints {
#define ZESTORY_GL_SLOT(name) decltype(epoxy_gl##name) name = nullptr;
    ZESTORY_GL_ENTRY_POINTS(ZESTORY_GL_SLOT)
#undef ZESTORY_GL_SLOT
};
GlEntryPoints gles;

// Fills `gles` from `load`, unless it lacks one: then the name of the first it lacks, and `gles`
// stays as it was, for the devices already made.
std::optional<std::string> LoadEntryPoints(GpuDevice::Loader load) {
    GlEntryPoints loaded;
#define ZESTORY_GL_LOAD(name)                                                \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(load("gl" #name)); \
    if (!loaded.name) return "gl" #name;
    ZESTORY_GL_ENTRY_POINTS(ZESTORY_GL_LOAD)
#undef ZESTORY_GL_LOAD
    gles = loaded;
    return std::nullopt;
}

const Logger& RenderLog() {
    static const Logger log("Render");
    return log;
}

// GL takes an offset into the bound buffer where its older interface took a pointer.
const void* BufferOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr): the API's own form
}

// A draw of this many triangles or more is heavy (see `State::BeforeHeavyDraw`); no draw of the
// kitchens or screens comes near it (the busiest kitchen's largest is about 3,400).
constexpr std::uint32_t HeavyDrawTriangles = 10'000;
// A heavy draw is sent in parts of at most this many triangles, each alone (see `BeforeHeavyDraw`).
constexpr std::uint32_t HeavyDrawPartTriangles = 5'000;
constexpr GLuint64 HeavyDrawWaitNanos = 1'000'000'000;  // and for a frame
// Flushed clears sent once a multisampled frame is deleted, and the side of their scratch target
// (see `LetGoOfDeletedTargets`): enough to take every record after 32 flushes were piled up on
// purpose while a multisampled frame was bound, where 16 were not.
constexpr int RecordsTaken = 32;
constexpr GLsizei ScratchSide = 64;

// Shared by a device's context and the GPU copies made in it: they free their GL objects only
// while it lives, and in it: what is let go while another context is current is freed when this
// one is current again.
struct DeviceLife {
    bool alive = true, current = true;
    std::vector<std::function<void()>> later;

    void Free(std::function<void()> free) {
        if (!alive) return;
        if (current)
            free();
        else
            later.push_back(std::move(free));
    }
    void BecomeCurrent() {
        current = true;
        auto due = std::move(later);
        later.clear();
        for (auto& free : due) free();
    }
};

struct GlTexture : GpuResource {
    std::shared_ptr<DeviceLife> life;
    GLuint texture = 0;
    GLuint framebuffer = 0;  // render targets: draws land here
    GLuint resolved = 0;     // multisampled render targets: the framebuffer of `texture`
    GLuint colorBuffer = 0;  // multisampled colour
    GLuint depthBuffer = 0;
    int width = 0, height = 0, limit = 0;
    ~GlTexture() override {
        if (!life) return;
        life->Free([texture = texture, framebuffers = std::array{framebuffer, resolved},
                    renderbuffers = std::array{colorBuffer, depthBuffer}] {
            gles.DeleteTextures(1, &texture);
            gles.DeleteFramebuffers(2, framebuffers.data());
            gles.DeleteRenderbuffers(2, renderbuffers.data());
        });
    }
};

struct GlMesh : GpuResource {
    std::shared_ptr<DeviceLife> life;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint32_t indexCount = 0;
    ~GlMesh() override {
        if (!life) return;
        life->Free([vao = vao, buffers = std::array{vbo, ibo}] {
            gles.DeleteVertexArrays(1, &vao);
            gles.DeleteBuffers(2, buffers.data());
        });
    }
};

struct GlProgram {
    std::shared_ptr<DeviceLife> life;
    GLuint program = 0;
    bool failed = false;
    GLint model = -1, view = -1, projection = -1, normalMatrix = -1, cameraPosition = -1;
    GLint fogColor = -1, fogParams = -1, ambient = -1, lightDirection = -1, lightColor = -1, clipRect = -1;
    struct Property {
        int id;
        PropertyType type;
        GLint location;
        int unit;  // textures
        Vec4 fallback;
    };
    std::vector<Property> properties;
    std::uint64_t passSerial = 0;  // the pass whose uniforms were last set
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    ~GlProgram() {
        if (life && program) life->Free([program = program] { gles.DeleteProgram(program); });
    }
};

// The parts of a shader that a draw may leave out (see shader.h): each is a define that the
// source reads, and leaving it out draws the same pixels for less work a pixel.
enum Cut : unsigned {
    NoFog = 1u << 0,
    NoPointLights = 1u << 1,
    NoMatCap2 = 1u << 2,
    NoMainTexture = 1u << 3,
    NoGrey = 1u << 4,
    AllCuts = (1u << 5) - 1,
};
constexpr std::pair<Cut, const char*> CutDefines[] = {
    {NoFog, "NO_FOG"},         {NoPointLights, "NO_POINT_LIGHTS"},
    {NoMatCap2, "NO_MATCAP2"}, {NoMainTexture, "NO_MAIN_TEXTURE"},
    {NoGrey, "NO_GREY"},
};

// A shader's programs, one for each set of cuts its draws asked for, compiled on first use.
struct GlPrograms : GpuResource {
    std::shared_ptr<DeviceLife> life;
    unsigned cuts = 0;  // those the shader's source reads
    std::array<std::unique_ptr<GlProgram>, AllCuts + 1> variants;
};

// The cuts whose defines the shader's source reads (the prelude's fog, where the source fogs); a
// define the source never names would only compile the same program again.
unsigned CutsOf(const Shader& shader) {
    const std::string& source = shader.Definition().fragment;
    unsigned cuts = source.find("ZsFog") != std::string::npos ? unsigned(NoFog) : 0u;
    for (const auto& [cut, define] : CutDefines)
        if (source.find(define) != std::string::npos) cuts |= cut;
    return cuts;
}

GLuint Compile(GLenum kind, const std::string& source, std::string& log) {
    GLuint shader = gles.CreateShader(kind);
    const char* text = source.c_str();
    gles.ShaderSource(shader, 1, &text, nullptr);
    gles.CompileShader(shader);
    GLint ok = 0;
    gles.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        gles.GetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        log = buffer;
        gles.DeleteShader(shader);
        return 0;
    }
    return shader;
}

GLint Filter(TextureFilter filter, bool mips, bool minifying) {
    if (filter == TextureFilter::Point) return mips && minifying ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    if (!minifying || !mips) return GL_LINEAR;
    return filter == TextureFilter::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

template <class T>
T* Owned(const std::unique_ptr<GpuResource>& slot, const std::shared_ptr<DeviceLife>& life) {
    auto* r = dynamic_cast<T*>(slot.get());
    return r && r->life == life ? r : nullptr;
}

}  // namespace

struct GpuDevice::State {
    std::shared_ptr<DeviceLife> life = std::make_shared<DeviceLife>();
    std::string description;
    int maxSamples = 1;
    int textureLimit = 0;
    std::uint64_t passSerial = 0;

    // The frame target: drawn into `drawFramebuffer`, resolved into `frameTexture`. A frame of the
    // window's size with no multisampling is drawn straight into the window's buffer (`direct`),
    // when that buffer has the depth and stencil a frame needs: no target, no copy to present.
    int frameWidth = 0, frameHeight = 0, frameSamples = 0;
    int windowWidth = 0, windowHeight = 0;
    bool windowHasDepth = false, direct = false;
    GLuint drawFramebuffer = 0, frameColor = 0, frameDepth = 0;  // multisampled only
    GLuint frameFramebuffer = 0, frameTexture = 0, frameDepthSingle = 0;

    GLuint streamVao = 0, streamVbo = 0, streamIbo = 0;
    GLuint mergedVao = 0, mergedVbo = 0, mergedIbo = 0;
    const RenderTexture* passTarget = nullptr;

    // The last heavy draw, until the next one has waited for it to be drawn (see `BeforeHeavyDraw`).
    GLsync heavyDrawn = nullptr;
    // The last frame sent and the one before it, until a frame has waited for the older one as
    // it began (see `BeforeFrame`).
    GLsync lastFrameDrawn = nullptr, frameBeforeLastDrawn = nullptr;

    // What the GPU is set to, so that unchanged state is not sent again.
    const GlProgram* program = nullptr;
    int blend = -1, depthWrite = -1, depthTest = -1, cull = -1, frontFace = -1;
    StencilState stencil;
    bool stencilKnown = false;
    bool colorWrite = true;
    GLuint vao = 0;

    void Forget() {
        program = nullptr;
        blend = depthWrite = depthTest = cull = frontFace = -1;
        stencilKnown = false;
        vao = 0;
    }

    // A software rasteriser holds every triangle sent and not yet drawn, tens of bytes each, and
    // keeps that memory for later frames: a few heavy draws sent together (the quality test's
    // 100,000 triangles) grew the process by about 40 MiB for good. So a heavy draw goes in parts,
    // each waiting until the part before it has been drawn and sent on at once (one part of the
    // quality test's meshes is about 1 MiB to the driver, a whole mesh 4); lighter draws go as
    // they come.
    void BeforeHeavyDraw() {
        if (!heavyDrawn) return;
        gles.ClientWaitSync(heavyDrawn, GL_SYNC_FLUSH_COMMANDS_BIT, HeavyDrawWaitNanos);
        gles.DeleteSync(heavyDrawn);
        heavyDrawn = nullptr;
    }
    void AfterHeavyDraw() {
        heavyDrawn = gles.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        gles.Flush();
    }

    // Frames sent faster than they are drawn (no wait for the display, nothing to do between)
    // would each leave the driver a scene of its own to keep: at most one frame is left to draw
    // when the next is sent. A frame waits for the one before the last as it begins, not for the
    // last at its own end, so that the game's thread makes the next frame's updates while the
    // rasteriser finishes this one.
    void BeforeFrame() {
        if (!frameBeforeLastDrawn) return;
        gles.ClientWaitSync(frameBeforeLastDrawn, GL_SYNC_FLUSH_COMMANDS_BIT, HeavyDrawWaitNanos);
        gles.DeleteSync(frameBeforeLastDrawn);
        frameBeforeLastDrawn = nullptr;
    }
    void AfterFrame() {
        // Every frame begins with `BeforeFrame`; this only keeps the older fence from being lost.
        BeforeFrame();
        frameBeforeLastDrawn = lastFrameDrawn;
        lastFrameDrawn = gles.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }

    ~State() {
        life->alive = false;
        if (heavyDrawn) gles.DeleteSync(heavyDrawn);
        if (lastFrameDrawn) gles.DeleteSync(lastFrameDrawn);
        if (frameBeforeLastDrawn) gles.DeleteSync(frameBeforeLastDrawn);
        GLuint framebuffers[] = {drawFramebuffer, frameFramebuffer};
        gles.DeleteFramebuffers(2, framebuffers);
        GLuint renderbuffers[] = {frameColor, frameDepth, frameDepthSingle};
        gles.DeleteRenderbuffers(3, renderbuffers);
        gles.DeleteTextures(1, &frameTexture);
        GLuint arrays[] = {streamVao, mergedVao};
        gles.DeleteVertexArrays(2, arrays);
        GLuint buffers[] = {streamVbo, streamIbo, mergedVbo, mergedIbo};
        gles.DeleteBuffers(4, buffers);
    }

    void FreeFrame() {
        const bool multisampled = drawFramebuffer != 0;
        GLuint framebuffers[] = {drawFramebuffer, frameFramebuffer};
        gles.DeleteFramebuffers(2, framebuffers);
        GLuint renderbuffers[] = {frameColor, frameDepth, frameDepthSingle};
        gles.DeleteRenderbuffers(3, renderbuffers);
        gles.DeleteTextures(1, &frameTexture);
        drawFramebuffer = frameFramebuffer = frameColor = frameDepth = frameDepthSingle = frameTexture = 0;
        if (multisampled) LetGoOfDeletedTargets();
    }

    // A software rasteriser records the work sent between two flushes in one of a set of records,
    // made as more are in flight at once, and each keeps the targets it drew into until it is
    // taken again. It takes the first idle record in order, so after a multisampled frame (several
    // records a frame) only the first few are taken by the lighter frames that follow, and the
    // rest kept the deleted frame's 16 MiB at 540 x 960 for the process's life, in the first
    // launches whose rasteriser kept up best. Small clears of a scratch target,
    // each flushed, sent faster than they are drawn, take every record in turn.
    void LetGoOfDeletedTargets() {
        GLuint color = 0, framebuffer = 0;
        gles.GenRenderbuffers(1, &color);
        gles.BindRenderbuffer(GL_RENDERBUFFER, color);
        gles.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, ScratchSide, ScratchSide);
        gles.GenFramebuffers(1, &framebuffer);
        gles.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gles.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        gles.Disable(GL_SCISSOR_TEST);
        gles.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        for (int i = 0; i < RecordsTaken; ++i) {
            gles.Clear(GL_COLOR_BUFFER_BIT);
            gles.Flush();
        }
        gles.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gles.DeleteFramebuffers(1, &framebuffer);
        gles.DeleteRenderbuffers(1, &color);
    }

    void MakeFrame(int width, int height, int samples) {
        FreeFrame();
        frameWidth = width;
        frameHeight = height;
        frameSamples = samples;
        gles.GenTextures(1, &frameTexture);
        gles.BindTexture(GL_TEXTURE_2D, frameTexture);
        gles.TexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        gles.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gles.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gles.GenFramebuffers(1, &frameFramebuffer);
        gles.BindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer);
        gles.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTexture, 0);
        if (samples > 1) {
            gles.GenRenderbuffers(1, &frameColor);
            gles.BindRenderbuffer(GL_RENDERBUFFER, frameColor);
            gles.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            gles.GenRenderbuffers(1, &frameDepth);
            gles.BindRenderbuffer(GL_RENDERBUFFER, frameDepth);
            gles.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
            gles.GenFramebuffers(1, &drawFramebuffer);
            gles.BindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
            gles.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameColor);
            gles.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
        } else {
            gles.GenRenderbuffers(1, &frameDepthSingle);
            gles.BindRenderbuffer(GL_RENDERBUFFER, frameDepthSingle);
            gles.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
            gles.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                         frameDepthSingle);
        }
        if (gles.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            RenderLog().WithField("width", width).WithField("height", height).Error("cannot make the frame target");
    }

    GLuint DrawTarget() const { return drawFramebuffer ? drawFramebuffer : frameFramebuffer; }

    GlTexture& TextureFor(const Texture& texture, FrameStats& stats) {
        GlTexture* gl = Owned<GlTexture>(texture.gpu, life);
        const int limit = texture.IsRenderTarget() || texture.Format() != TextureFormat::Rgba8 ? 0 : textureLimit;
        if (gl && gl->version == texture.Version() && gl->limit == limit) return *gl;
        if (!gl) {
            auto made = std::make_unique<GlTexture>();
            made->life = life;
            gl = made.get();
            texture.gpu = std::move(made);
        }
        if (texture.IsRenderTarget())
            MakeTarget(*gl, static_cast<const RenderTexture&>(texture));
        else
            Upload(*gl, texture, limit);
        gl->version = texture.Version();
        gl->limit = limit;
        ++stats.uploads;
        return *gl;
    }

    void Upload(GlTexture& gl, const Texture& texture, int limit) {
        const bool known = gl.texture != 0;
        if (!gl.texture) gles.GenTextures(1, &gl.texture);
        gles.BindTexture(GL_TEXTURE_2D, gl.texture);
        gles.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool rgba = texture.Format() == TextureFormat::Rgba8;
        int w = std::max(1, texture.Width()), h = std::max(1, texture.Height());
        // Only some rows changed in a copy of the same shape: those are sent, the rest stays.
        if (const auto rows = texture.RowsChangedSince(gl.version);
            rows && known && limit == 0 && gl.limit == 0 && !texture.mipmaps && gl.width == w && gl.height == h) {
            const std::size_t rowBytes = std::size_t(w) * (rgba ? 4 : 1);
            const auto pixels = texture.Pixels();
            if (pixels.size() >= std::size_t(rows->second) * rowBytes) {
                gles.TexSubImage2D(GL_TEXTURE_2D, 0, 0, rows->first, w, rows->second - rows->first,
                                   rgba ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE,
                                   pixels.data() + std::size_t(rows->first) * rowBytes);
                texture.MarkCopied();
                return;
            }
        }
        const auto pixels = texture.Pixels();
        const std::uint8_t* data = pixels.empty() ? nullptr : pixels.data();
        Image reduced;
        if (limit > 0 && rgba && data) {
            reduced.width = w;
            reduced.height = h;
            reduced.pixels.assign(pixels.begin(), pixels.end());
            for (int i = 0; i < limit && reduced.width > 1 && reduced.height > 1; ++i) reduced = reduced.HalfSize();
            w = reduced.width;
            h = reduced.height;
            data = reduced.pixels.data();
        }
        gles.TexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_R8, w, h, 0, rgba ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE,
                        data);
        const bool mips = texture.mipmaps;
        if (mips) UploadMipmaps(w, h, rgba ? 4 : 1, data);
        gles.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filter(texture.filter, mips, true));
        gles.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filter(texture.filter, mips, false));
        const GLint wrap = texture.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        gles.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gles.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        gl.width = w;
        gl.height = h;
        texture.MarkCopied();
        // The GPU holds the picture now; one with a source is drawn again if it is needed.
        texture.ReleasePixels();
    }

    // The smaller levels of the bound texture, each averaging 2 x 2 pixels of the one above, as
    // the driver's own generation does. Made here rather than by the driver: a software
    // rasteriser makes them by drawing, and compiles its drawing programs for that in every
    // process, which cost a launch about a fifth of a second.
    static void UploadMipmaps(int w, int h, int channels, const std::uint8_t* data) {
        if (!data) {
            gles.GenerateMipmap(GL_TEXTURE_2D);
            return;
        }
        std::vector<std::uint8_t> above, level;
        const std::uint8_t* source = data;
        const GLenum format = channels == 4 ? GL_RGBA : GL_RED;
        const GLint internal = channels == 4 ? GL_RGBA8 : GL_R8;
        for (int n = 1; w > 1 || h > 1; ++n) {
            const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
            level.resize(std::size_t(nw) * std::size_t(nh) * std::size_t(channels));
            const std::size_t row = std::size_t(w) * std::size_t(channels);
            for (int y = 0; y < nh; ++y) {
                const std::uint8_t* top = source + std::size_t(std::min(h - 1, y * 2)) * row;
                const std::uint8_t* bottom = source + std::size_t(std::min(h - 1, y * 2 + 1)) * row;
                std::uint8_t* out = level.data() + std::size_t(y) * std::size_t(nw) * std::size_t(channels);
                for (int x = 0; x < nw; ++x) {
                    const std::size_t left = std::size_t(std::min(w - 1, x * 2)) * std::size_t(channels);
                    const std::size_t right = std::size_t(std::min(w - 1, x * 2 + 1)) * std::size_t(channels);
                    for (int c = 0; c < channels; ++c)
                        *out++ = std::uint8_t(
                            (unsigned(top[left + c]) + top[right + c] + bottom[left + c] + bottom[right + c] + 2) / 4);
                }
            }
            gles.TexImage2D(GL_TEXTURE_2D, n, internal, nw, nh, 0, format, GL_UNSIGNED_BYTE, level.data());
            above.swap(level);
            source = above.data();
            w = nw;
            h = nh;
        }
    }

    void MakeTarget(GlTexture& gl, const RenderTexture& target) {
        const int w = std::max(1, target.Width()), h = std::max(1, target.Height());
        const int samples = std::clamp(target.Samples(), 1, maxSamples);
        if (gl.texture) gles.DeleteTextures(1, &gl.texture);
        GLuint framebuffers[] = {gl.framebuffer, gl.resolved};
        gles.DeleteFramebuffers(2, framebuffers);
        GLuint renderbuffers[] = {gl.colorBuffer, gl.depthBuffer};
        gles.DeleteRenderbuffers(2, renderbuffers);
        gl.framebuffer = gl.resolved = gl.colorBuffer = gl.depthBuffer = 0;

        gles.GenTextures(1, &gl.texture);
        gles.BindTexture(GL_TEXTURE_2D, gl.texture);
        gles.TexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
        gles.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gles.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gles.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gles.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gles.GenFramebuffers(1, &gl.framebuffer);
        gles.BindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
        const GLenum depthFormat = target.DepthBits() > 16 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16;
        const GLenum depthAttachment = target.DepthBits() > 16 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        if (samples > 1) {
            gles.GenRenderbuffers(1, &gl.colorBuffer);
            gles.BindRenderbuffer(GL_RENDERBUFFER, gl.colorBuffer);
            gles.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            gles.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl.colorBuffer);
            if (target.DepthBits() > 0) {
                gles.GenRenderbuffers(1, &gl.depthBuffer);
                gles.BindRenderbuffer(GL_RENDERBUFFER, gl.depthBuffer);
                gles.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, w, h);
                gles.FramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, gl.depthBuffer);
            }
            gles.GenFramebuffers(1, &gl.resolved);
            gles.BindFramebuffer(GL_FRAMEBUFFER, gl.resolved);
            gles.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl.texture, 0);
        } else {
            gles.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl.texture, 0);
            if (target.DepthBits() > 0) {
                gles.GenRenderbuffers(1, &gl.depthBuffer);
                gles.BindRenderbuffer(GL_RENDERBUFFER, gl.depthBuffer);
                gles.RenderbufferStorage(GL_RENDERBUFFER, depthFormat, w, h);
                gles.FramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, gl.depthBuffer);
            }
        }
        if (gles.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            RenderLog().WithField("width", w).WithField("height", h).Error("cannot make the render texture");
        gl.width = w;
        gl.height = h;
        // A new target starts transparent black, never with old memory.
        gles.ClearColor(0, 0, 0, 0);
        gles.Clear(GL_COLOR_BUFFER_BIT);
        gles.BindFramebuffer(GL_FRAMEBUFFER, DrawTarget());
    }

    // Vertex arrays of MeshVertex: position, normal, uv, colour at locations 0 to 3.
    void MeshLayout(GLuint array, GLuint vertices, GLuint indices) {
        gles.BindVertexArray(array);
        vao = array;
        gles.BindBuffer(GL_ARRAY_BUFFER, vertices);
        gles.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        const auto stride = GLsizei(sizeof(MeshVertex));
        gles.EnableVertexAttribArray(0);
        gles.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(MeshVertex, position)));
        gles.EnableVertexAttribArray(1);
        gles.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(MeshVertex, normal)));
        gles.EnableVertexAttribArray(2);
        gles.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(MeshVertex, uv)));
        gles.EnableVertexAttribArray(3);
        gles.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, BufferOffset(offsetof(MeshVertex, color)));
    }

    GlMesh& MeshFor(const Mesh& mesh, FrameStats& stats) {
        GlMesh* gl = Owned<GlMesh>(mesh.gpu, life);
        if (gl && gl->version == mesh.Version()) return *gl;
        if (!gl) {
            auto made = std::make_unique<GlMesh>();
            made->life = life;
            gl = made.get();
            mesh.gpu = std::move(made);
            gles.GenVertexArrays(1, &gl->vao);
            gles.GenBuffers(1, &gl->vbo);
            gles.GenBuffers(1, &gl->ibo);
            MeshLayout(gl->vao, gl->vbo, gl->ibo);
        }
        std::vector<MeshVertex> vertices(mesh.positions.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            MeshVertex& v = vertices[i];
            const Vec3& p = mesh.positions[i];
            const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
            const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
            const Color32 c = i < mesh.colors.size() ? mesh.colors[i] : Color32{};
            v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
        }
        gles.BindVertexArray(gl->vao);
        vao = gl->vao;
        gles.BindBuffer(GL_ARRAY_BUFFER, gl->vbo);
        gles.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                        GL_STATIC_DRAW);
        // A mesh made in code whose triangles point past its vertices draws nothing.
        const bool valid = std::all_of(mesh.indices.begin(), mesh.indices.end(),
                                       [&](std::uint32_t i) { return i < mesh.positions.size(); });
        if (!valid) RenderLog().WithField("mesh", mesh.Name()).Error("a mesh has indices past its vertices");
        const std::size_t indexCount = valid ? mesh.indices.size() : 0;
        gles.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount * sizeof(std::uint32_t)), mesh.indices.data(),
                        GL_STATIC_DRAW);
        gl->indexCount = std::uint32_t(indexCount);
        gl->version = mesh.Version();
        ++stats.uploads;
        return *gl;
    }

    // The program of `shader` for `item`, without the parts that would add nothing to it. A
    // variant that does not compile falls back to the whole program.
    const GlProgram& ProgramFor(const Shader& shader, const DrawItem& item, const PassUniforms& uniforms) {
        GlPrograms* programs = Owned<GlPrograms>(shader.gpu, life);
        if (!programs) {
            auto made = std::make_unique<GlPrograms>();
            made->life = life;
            made->cuts = CutsOf(shader);
            programs = made.get();
            shader.gpu = std::move(made);
        }
        const unsigned cuts = CutsFor(shader, item, uniforms) & programs->cuts;
        const GlProgram& program = Variant(*programs, shader, cuts);
        return program.failed && cuts ? Variant(*programs, shader, 0) : program;
    }

    GlProgram& Variant(GlPrograms& programs, const Shader& shader, unsigned cuts) {
        std::unique_ptr<GlProgram>& slot = programs.variants[cuts];
        if (!slot) {
            slot = std::make_unique<GlProgram>();
            std::string defines;
            for (const auto& [cut, define] : CutDefines)
                if (cuts & cut) defines.append("#define ").append(define).append("\n");
            Build(*slot, shader, defines);
        }
        return *slot;
    }

    // The parts that `item` needs none of: those whose property has the value that adds nothing.
    static unsigned CutsFor(const Shader& shader, const DrawItem& item, const PassUniforms& uniforms) {
        static const int positionsId = PropertyId("lPositions"), matCap2Id = PropertyId("_MatCap2Power"),
                         mainTextureId = PropertyId("_MainTex"), greyId = PropertyId("_GrayscaleAmount");
        unsigned cuts = uniforms.settings.fog ? 0u : unsigned(NoFog);
        if (shader.HasProperty(positionsId) && !LightsOn(item, positionsId)) cuts |= NoPointLights;
        if (FloatOf(shader, item, matCap2Id) <= 0) cuts |= NoMatCap2;
        if (FloatOf(shader, item, greyId) <= 0) cuts |= NoGrey;
        if (const ShaderProperty* main = shader.FindProperty(mainTextureId)) {
            const Texture* texture = item.mainTexture;
            if (!texture) {
                const PropertyBlock::Value* v = ValueOf(item, mainTextureId, PropertyType::Texture);
                texture = v && v->texture ? v->texture.get() : nullptr;
            }
            if (texture ? texture == Texture::White().get() : main->defaultValue.x > 0.5f) cuts |= NoMainTexture;
        }
        return cuts;
    }

    // The value the item draws with: its block's, else its material's; null for the shader's default.
    static const PropertyBlock::Value* ValueOf(const DrawItem& item, int id, PropertyType type) {
        const PropertyBlock::Value* v = item.properties ? item.properties->Find(id) : nullptr;
        if (!v || v->type != type) v = item.material->Properties().Find(id);
        return v && v->type == type ? v : nullptr;
    }

    // A float property's value for the item; 1 when the shader has no such property.
    static float FloatOf(const Shader& shader, const DrawItem& item, int id) {
        const ShaderProperty* declared = shader.FindProperty(id);
        if (!declared || declared->type != PropertyType::Float) return 1;
        const PropertyBlock::Value* v = ValueOf(item, id, PropertyType::Float);
        return v ? v->vector.x : declared->defaultValue.x;
    }

    // Whether any light packed into the item's "lPositions" has a range (its column's w).
    static bool LightsOn(const DrawItem& item, int positionsId) {
        const PropertyBlock::Value* v = ValueOf(item, positionsId, PropertyType::Matrix);
        if (!v) return false;
        for (int i = 0; i < 4; ++i)
            if (v->matrix[i].w > 0) return true;
        return false;
    }

    void Build(GlProgram& gl, const Shader& shader, const std::string& defines) {
        gl.life = life;
        std::string log;
        const GLuint vs = Compile(GL_VERTEX_SHADER, ShaderVertexPrelude() + shader.Definition().vertex, log);
        // The defines go right after the version line, so that the prelude reads them too.
        const std::string& prelude = ShaderFragmentPrelude();
        const std::size_t afterVersion = prelude.find('\n') + 1;
        const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER,
                                       prelude.substr(0, afterVersion) + defines + prelude.substr(afterVersion) +
                                           shader.Definition().fragment,
                                       log)
                             : 0;
        if (vs && fs) {
            gl.program = gles.CreateProgram();
            gles.AttachShader(gl.program, vs);
            gles.AttachShader(gl.program, fs);
            gles.LinkProgram(gl.program);
            GLint ok = 0;
            gles.GetProgramiv(gl.program, GL_LINK_STATUS, &ok);
            if (!ok) {
                char buffer[2048] = {};
                gles.GetProgramInfoLog(gl.program, sizeof buffer, nullptr, buffer);
                log = buffer;
                gles.DeleteProgram(gl.program);
                gl.program = 0;
            }
        }
        if (vs) gles.DeleteShader(vs);
        if (fs) gles.DeleteShader(fs);
        if (!gl.program) {
            gl.failed = true;
            RenderLog().WithField("shader", shader.Name()).WithField("log", log).Error("the shader does not compile");
            return;
        }
        const GLuint p = gl.program;
        gl.model = gles.GetUniformLocation(p, "zs_Model");
        gl.view = gles.GetUniformLocation(p, "zs_View");
        gl.projection = gles.GetUniformLocation(p, "zs_Projection");
        gl.normalMatrix = gles.GetUniformLocation(p, "zs_NormalMatrix");
        gl.cameraPosition = gles.GetUniformLocation(p, "zs_CameraPosition");
        gl.fogColor = gles.GetUniformLocation(p, "zs_FogColor");
        gl.fogParams = gles.GetUniformLocation(p, "zs_FogParams");
        gl.ambient = gles.GetUniformLocation(p, "zs_Ambient");
        gl.lightDirection = gles.GetUniformLocation(p, "zs_LightDirection");
        gl.lightColor = gles.GetUniformLocation(p, "zs_LightColor");
        gl.clipRect = gles.GetUniformLocation(p, "zs_ClipRect");
        gles.UseProgram(p);
        program = nullptr;
        int unit = 0;
        const auto& declared = shader.Definition().properties;
        for (std::size_t i = 0; i < declared.size(); ++i) {
            const GLint location = gles.GetUniformLocation(p, declared[i].name.c_str());
            if (location < 0) continue;
            GlProgram::Property property{shader.PropertyIds()[i], declared[i].type, location, -1,
                                         declared[i].defaultValue};
            if (declared[i].type == PropertyType::Texture) {
                property.unit = unit++;
                gles.Uniform1i(location, property.unit);
            }
            gl.properties.push_back(property);
        }
    }

    void Use(const GlProgram& gl) {
        if (program == &gl) return;
        gles.UseProgram(gl.program);
        program = &gl;
    }

    void ApplyState(const ShaderDefinition& d, const DrawItem& item, bool mirrored) {
        const int b = int(d.blend);
        if (b != blend) {
            blend = b;
            if (d.blend == BlendMode::Opaque) {
                gles.Disable(GL_BLEND);
            } else {
                gles.Enable(GL_BLEND);
                gles.BlendFunc(GL_ONE, d.blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        if (int(d.depthWrite) != depthWrite) {
            depthWrite = int(d.depthWrite);
            gles.DepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
        }
        if (int(d.depthTest) != depthTest) {
            depthTest = int(d.depthTest);
            gles.DepthFunc(d.depthTest == DepthTest::Always ? GL_ALWAYS : GL_LEQUAL);
        }
        if (int(d.cull) != cull) {
            cull = int(d.cull);
            if (d.cull == CullMode::None)
                gles.Disable(GL_CULL_FACE);
            else
                gles.Enable(GL_CULL_FACE);
        }
        // Front faces are clockwise; a mirrored model turns them round.
        if (int(mirrored) != frontFace) {
            frontFace = int(mirrored);
            gles.FrontFace(mirrored ? GL_CCW : GL_CW);
        }
        ApplyStencil(item.stencil);
    }

    void ApplyStencil(const StencilState& s) {
        if (stencilKnown && s == stencil) return;
        stencilKnown = true;
        stencil = s;
        const GLint level = s.level;
        switch (s.mode) {
            case StencilState::Mode::Off: gles.Disable(GL_STENCIL_TEST); break;
            case StencilState::Mode::Push:
                gles.Enable(GL_STENCIL_TEST);
                gles.StencilFunc(GL_EQUAL, std::max(0, level - 1), 0xff);
                gles.StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
                break;
            case StencilState::Mode::Inside:
                gles.Enable(GL_STENCIL_TEST);
                gles.StencilFunc(GL_EQUAL, level, 0xff);
                gles.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                break;
            case StencilState::Mode::Outside:
                gles.Enable(GL_STENCIL_TEST);
                gles.StencilFunc(GL_NOTEQUAL, level, 0xff);
                gles.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                break;
            case StencilState::Mode::Pop:
                gles.Enable(GL_STENCIL_TEST);
                gles.StencilFunc(GL_EQUAL, level, 0xff);
                gles.StencilOp(GL_KEEP, GL_KEEP, GL_DECR);
                break;
        }
        const bool write = s.writeColor || s.mode == StencilState::Mode::Off;
        if (write != colorWrite) {
            colorWrite = write;
            const GLboolean w = write ? GL_TRUE : GL_FALSE;
            gles.ColorMask(w, w, w, w);
        }
    }

    void SetPassUniforms(const GlProgram& gl, const PassUniforms& u) {
        if (gl.passSerial == passSerial) return;
        const_cast<GlProgram&>(gl).passSerial = passSerial;
        if (gl.view >= 0) gles.UniformMatrix4fv(gl.view, 1, GL_FALSE, glm::value_ptr(u.view));
        if (gl.projection >= 0) gles.UniformMatrix4fv(gl.projection, 1, GL_FALSE, glm::value_ptr(u.projection));
        if (gl.cameraPosition >= 0) gles.Uniform3fv(gl.cameraPosition, 1, glm::value_ptr(u.cameraPosition));
        const RenderSettings& s = u.settings;
        if (gl.fogColor >= 0) gles.Uniform4f(gl.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b, s.fogColor.a);
        if (gl.fogParams >= 0)
            gles.Uniform4f(gl.fogParams, s.fog ? float(int(s.fogMode)) : 0.0f, s.fogStartDistance, s.fogEndDistance,
                           s.fogDensity);
        if (gl.ambient >= 0)
            gles.Uniform4f(gl.ambient, s.ambientLight.r, s.ambientLight.g, s.ambientLight.b, s.ambientLight.a);
        if (gl.lightDirection >= 0) gles.Uniform3fv(gl.lightDirection, 1, glm::value_ptr(u.lightDirection));
        if (gl.lightColor >= 0) gles.Uniform4f(gl.lightColor, u.lightColor.r, u.lightColor.g, u.lightColor.b, 1);
    }

    void SetItemUniforms(const GlProgram& gl, const DrawItem& item, const Mat4& model, FrameStats& stats) {
        if (gl.model >= 0) gles.UniformMatrix4fv(gl.model, 1, GL_FALSE, glm::value_ptr(model));
        if (gl.normalMatrix >= 0) {
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
            gles.UniformMatrix3fv(gl.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
        }
        if (gl.clipRect >= 0) gles.Uniform4fv(gl.clipRect, 1, glm::value_ptr(item.clip));
        static const int mainTexture = PropertyId("_MainTex");
        for (const GlProgram::Property& p : gl.properties) {
            const PropertyBlock::Value* v = ValueOf(item, p.id, p.type);
            switch (p.type) {
                case PropertyType::Float: gles.Uniform1f(p.location, v ? v->vector.x : p.fallback.x); break;
                case PropertyType::Vector: {
                    const Vec4 value = v ? v->vector : p.fallback;
                    gles.Uniform4fv(p.location, 1, glm::value_ptr(value));
                    break;
                }
                case PropertyType::Matrix: {
                    const Mat4 value = v ? v->matrix : Mat4(0);
                    gles.UniformMatrix4fv(p.location, 1, GL_FALSE, glm::value_ptr(value));
                    break;
                }
                case PropertyType::Texture: {
                    const Texture* texture = v && v->texture ? v->texture.get() : nullptr;
                    if (p.id == mainTexture && item.mainTexture) texture = item.mainTexture;
                    if (!texture) texture = (p.fallback.x > 0.5f ? Texture::White() : Texture::Black()).get();
                    // The unit first: an upload binds the texture to the active unit.
                    gles.ActiveTexture(GLenum(GL_TEXTURE0 + p.unit));
                    GlTexture& t = TextureFor(*texture, stats);
                    gles.BindTexture(GL_TEXTURE_2D, t.texture);
                    break;
                }
            }
        }
    }

    void BindVao(GLuint v) {
        if (v == vao) return;
        gles.BindVertexArray(v);
        vao = v;
    }
};

namespace {

std::string GlText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(gles.GetString(name));
    return text && *text ? std::string(text) : std::string("unknown");
}

int GlInteger(GLenum name) {
    GLint value = 0;
    gles.GetIntegerv(name, &value);
    return value;
}

// The version of an OpenGL ES context as ten times its major number plus its minor ("OpenGL ES
// 3.2 Mesa ..." gives 32); 0 for a desktop GL context, whose version text starts with its number.
int GlesVersion() {
    const auto* text = reinterpret_cast<const char*>(gles.GetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!text || std::sscanf(text, "OpenGL ES %d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
}

// What the device facts report of the context: an OpenGL ES 3 context always has 3D textures,
// instancing, render targets, cube maps, shadow samplers and full non-power-of-two support.
GraphicsFacts ContextGraphics() {
    GraphicsFacts g;
    g.deviceName = GlText(GL_RENDERER);
    g.vendor = GlText(GL_VENDOR);
    g.version = GlText(GL_VERSION);
    g.type = "OpenGLES3";
    g.npotSupport = "Full";
    g.maxTextureSize = GlInteger(GL_MAX_TEXTURE_SIZE);
    g.renderTargetCount = GlInteger(GL_MAX_DRAW_BUFFERS);
    g.shaderLevel = GlesVersion() >= 31 ? 45 : 35;
    g.textures3d = true;
    g.instancing = true;
    g.imageEffects = true;
    g.rawShadowDepthSampling = true;
    g.renderToCubemap = true;
    g.shadows = true;
    g.computeShaders = GlesVersion() >= 31;
    return g;
}

}  // namespace

GpuDevice::GpuDevice() : own(std::make_unique<State>()), state(own.get()) {}

GpuDevice::~GpuDevice() { CloseApart(); }

std::unique_ptr<GpuDevice> GpuDevice::ForCurrentContext(Loader load, std::string* error) {
    const auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return std::unique_ptr<GpuDevice>();
    };
    if (const std::optional<std::string> missing = LoadEntryPoints(load))
        return fail("the GL context has no " + *missing);
    if (GlesVersion() < 30) return fail("the GL context is not OpenGL ES 3");
    std::unique_ptr<GpuDevice> device(new GpuDevice());
    DeviceFacts::SetGraphics(ContextGraphics());
    Prepare(*device->own);
    return device;
}

// The device's objects in the current context, and what the context offers.
void GpuDevice::Prepare(State& s) {
    s.description = std::string(reinterpret_cast<const char*>(gles.GetString(GL_VERSION))) + " (" +
                    reinterpret_cast<const char*>(gles.GetString(GL_RENDERER)) + ")";
    gles.GetIntegerv(GL_MAX_SAMPLES, &s.maxSamples);
    s.maxSamples = std::max(1, s.maxSamples);
    gles.GenVertexArrays(1, &s.streamVao);
    gles.GenBuffers(1, &s.streamVbo);
    gles.GenBuffers(1, &s.streamIbo);
    gles.BindVertexArray(s.streamVao);
    gles.BindBuffer(GL_ARRAY_BUFFER, s.streamVbo);
    gles.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.streamIbo);
    const auto stride = GLsizei(sizeof(UiVertex));
    gles.EnableVertexAttribArray(0);
    gles.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(UiVertex, position)));
    gles.EnableVertexAttribArray(2);
    gles.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(UiVertex, uv)));
    gles.EnableVertexAttribArray(3);
    gles.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, BufferOffset(offsetof(UiVertex, color)));
    gles.VertexAttrib3f(1, 0, 0, -1);
    gles.GenVertexArrays(1, &s.mergedVao);
    gles.GenBuffers(1, &s.mergedVbo);
    gles.GenBuffers(1, &s.mergedIbo);
    s.MeshLayout(s.mergedVao, s.mergedVbo, s.mergedIbo);
    gles.BindVertexArray(0);
    s.vao = 0;
    gles.Enable(GL_DEPTH_TEST);
    GLint depthBits = 0, stencilBits = 0;
    gles.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gles.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                             &depthBits);
    gles.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                             &stencilBits);
    s.windowHasDepth = depthBits >= 24 && stencilBits >= 8;
}

const std::string& GpuDevice::Description() const { return state->description; }
int GpuDevice::MaxSamples() const { return state->maxSamples; }
void GpuDevice::SetTextureLimit(int limit) { state->textureLimit = std::clamp(limit, 0, 4); }

void GpuDevice::SetWindowSize(int width, int height) {
    state->windowWidth = width;
    state->windowHeight = height;
}

void GpuDevice::BeginFrame(int width, int height, int samples) {
    State& s = *state;
    s.BeforeFrame();
    width = std::max(1, width);
    height = std::max(1, height);
    samples = std::clamp(samples, 1, s.maxSamples);
    const bool direct = samples == 1 && s.windowHasDepth && width == s.windowWidth && height == s.windowHeight;
    if (direct) {
        if (!s.direct) s.FreeFrame();
        s.frameWidth = width;
        s.frameHeight = height;
        s.frameSamples = 1;
    } else if (s.direct || width != s.frameWidth || height != s.frameHeight || samples != s.frameSamples ||
               !s.frameFramebuffer) {
        s.MakeFrame(width, height, samples);
    }
    s.direct = direct;
    s.Forget();
}

void GpuDevice::BeginPass(const RenderTexture* target, const Vec4& rect, CameraClear clear, const Color& background) {
    State& s = *state;
    ++s.passSerial;
    s.passTarget = target;
    FrameStats ignored;
    if (target) {
        GlTexture& gl = s.TextureFor(*target, ignored);
        gles.BindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
    } else {
        gles.BindFramebuffer(GL_FRAMEBUFFER, s.DrawTarget());
    }
    const GLint x = GLint(rect.x), y = GLint(rect.y);
    const GLsizei w = std::max(1, GLsizei(rect.z)), h = std::max(1, GLsizei(rect.w));
    gles.Viewport(x, y, w, h);
    gles.Enable(GL_SCISSOR_TEST);
    gles.Scissor(x, y, w, h);
    gles.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gles.DepthMask(GL_TRUE);
    gles.StencilMask(0xff);
    GLbitfield bits = GL_STENCIL_BUFFER_BIT;
    if (clear == CameraClear::SolidColor) {
        // The clear colour is premultiplied like everything drawn.
        gles.ClearColor(background.r * background.a, background.g * background.a, background.b * background.a,
                        background.a);
        bits |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (clear == CameraClear::Depth) {
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    gles.ClearStencil(0);
    gles.Clear(bits);
    gles.Disable(GL_SCISSOR_TEST);
    s.Forget();
    s.colorWrite = true;
}

void GpuDevice::Draw(const RenderContext& pass, const PassUniforms& uniforms, FrameStats& stats) {
    State& s = *state;
    ++stats.passes;
    const auto vertices = pass.StreamVertices();
    if (!vertices.empty()) {
        s.BindVao(s.streamVao);
        gles.BindBuffer(GL_ARRAY_BUFFER, s.streamVbo);
        gles.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
        gles.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pass.StreamIndices().size_bytes()),
                        pass.StreamIndices().data(), GL_STREAM_DRAW);
    }
    const auto merged = pass.MergedVertices();
    if (!merged.empty()) {
        s.BindVao(s.mergedVao);
        gles.BindBuffer(GL_ARRAY_BUFFER, s.mergedVbo);
        gles.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(merged.size_bytes()), merged.data(), GL_STREAM_DRAW);
        gles.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pass.MergedIndices().size_bytes()),
                        pass.MergedIndices().data(), GL_STREAM_DRAW);
    }
    static const Mat4 identity(1);
    const auto items = pass.Items();
    for (const DrawBatch& batch : pass.Batches()) {
        const DrawItem& item = items[batch.item];
        const Shader* shader = item.material ? item.material->GetShader() : nullptr;
        if (!shader) continue;
        const GlProgram& program = s.ProgramFor(*shader, item, uniforms);
        if (program.failed) continue;
        std::uint32_t first = batch.first, count = batch.count;
        const Mat4* model = &item.model;
        bool mirrored = item.mirrored;
        switch (batch.kind) {
            case DrawBatch::Kind::Mesh: {
                GlMesh& mesh = s.MeshFor(*item.mesh, stats);
                first = std::min(item.first, mesh.indexCount);
                const std::uint32_t left = mesh.indexCount - first;
                count = item.count ? std::min(item.count, left) : left;
                s.BindVao(mesh.vao);
                break;
            }
            case DrawBatch::Kind::Stream: s.BindVao(s.streamVao); break;
            case DrawBatch::Kind::Merged:
                s.BindVao(s.mergedVao);
                model = &identity;
                mirrored = false;
                break;
        }
        if (count == 0) continue;
        s.Use(program);
        s.ApplyState(shader->Definition(), item, mirrored);
        s.SetPassUniforms(program, uniforms);
        s.SetItemUniforms(program, item, *model, stats);
        if (count / 3 >= HeavyDrawTriangles) {
            // In parts, each sent alone: the driver holds one part's triangles, not the draw's.
            for (std::uint32_t sent = 0; sent < count;) {
                const std::uint32_t part = std::min(count - sent, HeavyDrawPartTriangles * 3);
                s.BeforeHeavyDraw();
                gles.DrawElements(GL_TRIANGLES, GLsizei(part), GL_UNSIGNED_INT,
                                  BufferOffset(std::size_t(first + sent) * sizeof(std::uint32_t)));
                s.AfterHeavyDraw();
                sent += part;
            }
        } else {
            gles.DrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                              BufferOffset(std::size_t(first) * sizeof(std::uint32_t)));
        }
        ++stats.drawCalls;
        stats.triangles += int(count / 3);
    }
    s.BindVao(0);
}

void GpuDevice::EndPass() {
    State& s = *state;
    if (s.passTarget && s.passTarget->Samples() > 1) {
        FrameStats ignored;
        GlTexture& gl = s.TextureFor(*s.passTarget, ignored);
        if (gl.resolved) {
            gles.BindFramebuffer(GL_READ_FRAMEBUFFER, gl.framebuffer);
            gles.BindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.resolved);
            gles.BlitFramebuffer(0, 0, gl.width, gl.height, 0, 0, gl.width, gl.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    s.passTarget = nullptr;
    gles.BindFramebuffer(GL_FRAMEBUFFER, s.DrawTarget());
}

void GpuDevice::EndFrame() {
    State& s = *state;
    gles.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    s.colorWrite = true;
    if (s.drawFramebuffer) {
        gles.BindFramebuffer(GL_READ_FRAMEBUFFER, s.drawFramebuffer);
        gles.BindFramebuffer(GL_DRAW_FRAMEBUFFER, s.frameFramebuffer);
        gles.BlitFramebuffer(0, 0, s.frameWidth, s.frameHeight, 0, 0, s.frameWidth, s.frameHeight, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
    }
    gles.BindFramebuffer(GL_FRAMEBUFFER, s.frameFramebuffer);
    s.AfterFrame();
}

void GpuDevice::PresentFrame(int windowWidth, int windowHeight) {
    State& s = *state;
    if (s.direct || !s.frameFramebuffer) return;
    gles.BindFramebuffer(GL_READ_FRAMEBUFFER, s.frameFramebuffer);
    gles.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = windowWidth == s.frameWidth && windowHeight == s.frameHeight;
    gles.BlitFramebuffer(0, 0, s.frameWidth, s.frameHeight, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                         same ? GL_NEAREST : GL_LINEAR);
    gles.BindFramebuffer(GL_FRAMEBUFFER, s.frameFramebuffer);
}

void GpuDevice::Finish() { gles.Finish(); }

void GpuDevice::SetContexts(Contexts value) { contexts = std::move(value); }

void GpuDevice::BeginApart() {
    if (state != own.get() || !contexts.open || !contexts.makeCurrent || !contexts.close) return;
    if (!apart) {
        void* context = contexts.open();
        if (!context) {
            // Drawn as any other pass from now on.
            contexts.makeCurrent(nullptr);
            contexts = {};
            return;
        }
        apartContext = context;
        contexts.makeCurrent(context);
        apart = std::make_unique<State>();
        Prepare(*apart);
    } else {
        contexts.makeCurrent(apartContext);
        apart->life->BecomeCurrent();
    }
    own->life->current = false;
    apart->textureLimit = own->textureLimit;
    state = apart.get();
    state->Forget();
}

void GpuDevice::EndApart() {
    if (state != apart.get()) return;
    // The apart work starts now, beside the rest of the frame.
    gles.Flush();
    apart->life->current = false;
    contexts.makeCurrent(nullptr);
    state = own.get();
    own->life->BecomeCurrent();
    state->Forget();
}

void GpuDevice::CloseApart() {
    if (!apart) return;
    EndApart();
    contexts.makeCurrent(apartContext);
    own->life->current = false;
    apart->life->current = true;
    apart.reset();
    contexts.makeCurrent(nullptr);
    own->life->BecomeCurrent();
    contexts.close(apartContext);
    apartContext = nullptr;
}

Image GpuDevice::ReadFrame() {
    State& s = *state;
    if (!s.direct && !s.frameFramebuffer) return {};
    Image image(s.frameWidth, s.frameHeight);
    gles.BindFramebuffer(GL_READ_FRAMEBUFFER, s.frameFramebuffer);
    gles.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gles.ReadPixels(0, 0, s.frameWidth, s.frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    gles.BindFramebuffer(GL_FRAMEBUFFER, s.DrawTarget());
    return image;
}

Image GpuDevice::ReadTexture(const RenderTexture& texture) {
    State& s = *state;
    FrameStats ignored;
    GlTexture& gl = s.TextureFor(texture, ignored);
    Image image(gl.width, gl.height);
    gles.BindFramebuffer(GL_READ_FRAMEBUFFER, gl.resolved ? gl.resolved : gl.framebuffer);
    gles.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gles.ReadPixels(0, 0, gl.width, gl.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    gles.BindFramebuffer(GL_FRAMEBUFFER, s.DrawTarget());
    return image;
}

}  // namespace Zestory
