#pragma once
// What a renderer draws into: one camera's pass (or the screen overlay pass), collecting draw
// requests that are then sorted, batched and sent to the GPU.
//
// Order within a pass: opaque queues (up to 2500) first, by queue, sorting order, then shader and
// material, nearest first; then the sorted queues, by sorting order, queue, farthest first, and
// the order of the requests. UI requests of one canvas share a depth, so they keep the canvas's
// order. The overlay pass, which is flat, leaves depth out: its sorted requests go by sorting
// order, queue and the order of the requests. Consecutive UI, particle and stream requests that use the same material,
// texture, property block, clip rectangle and stencil state are merged into one draw call. So are consecutive small
// meshes (up to `DynamicBatchVertices` vertices) of one material and equal property values: their vertices are moved
// into the world on the CPU, which is cheaper than a draw call each for the parts of figures, products and shadows.
//
// A UI request whose vertices are all transparent is left out, unless it writes a mask.
//
// The 2D path: a canvas sends `DrawUi` requests of vertices in its own space (its rectangle
// units), a matrix from there to the world, a texture and, for masks, a clip rectangle in the
// same space or a stencil state. The vertices are copied at once, so the caller's arrays need
// not outlive the call.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/layers.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace Zestory {

class Camera;
class Graphics;

struct UiVertex {
    Vec3 position{0, 0, 0};
    Vec2 uv{0, 0};
    Color32 color;  // straight alpha; the shader premultiplies
};

// Masks that are not rectangles (a circle, a rounded panel, a hole in a dark overlay) use the
// stencil buffer, which is cleared at the start of each pass. `level` is the number of masks
// the request is inside of, its own included for Push and Pop.
struct StencilState {
    enum class Mode : std::uint8_t {
        Off,      // no test
        Push,     // draws a mask: where the stencil is level - 1, it becomes level
        Inside,   // draws where the stencil is level
        Outside,  // draws where the stencil is not level (a hole)
        Pop,      // undraws a mask: where the stencil is level, it becomes level - 1
    };
    Mode mode = Mode::Off;
    std::uint8_t level = 0;
    // A mask that is not itself shown still writes the stencil.
    bool writeColor = true;
    bool operator==(const StencilState&) const = default;
};

struct UiDraw {
    std::span<const UiVertex> vertices;
    std::span<const std::uint32_t> indices;  // three per triangle, into `vertices`
    Mat4 matrix{1};                          // the canvas's space to the world
    const Texture* texture = nullptr;        // null: white
    const Material* material = nullptr;      // null: Zs/UI/Default
    const PropertyBlock* properties = nullptr;
    // Drawn only inside (min x, min y, max x, max y) of the canvas's space; none by default.
    std::optional<Vec4> clip;
    StencilState stencil;
    int sortingOrder = 0;
};

// A vertex of a mesh as the GPU reads it; also the vertex of merged small meshes.
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};

// One camera-facing particle.
struct Billboard {
    Vec3 position{0, 0, 0};
    Vec2 size{1, 1};
    float rotation = 0;  // degrees, about the view direction
    Color color;
    Vec4 uvRect{0, 0, 1, 1};  // min, max of a flip-book frame
};

struct DrawItem {
    enum class Kind : std::uint8_t { Mesh, Stream };
    Kind kind = Kind::Mesh;
    const Mesh* mesh = nullptr;
    std::uint32_t first = 0;  // Mesh: an index range (count 0: all); Stream: into the pass's stream
    std::uint32_t count = 0;
    std::uint32_t vertexFirst = 0;  // Stream only
    std::uint32_t vertexCount = 0;
    const Material* material = nullptr;
    const PropertyBlock* properties = nullptr;
    std::uint64_t propertiesKey = 0;       // equal for equal property values, so that they sort together
    const Texture* mainTexture = nullptr;  // Stream: overrides _MainTex
    Mat4 model{1};
    Vec4 clip{-1e30f, -1e30f, 1e30f, 1e30f};
    StencilState stencil;
    int queue = RenderQueue::Opaque;
    int sortingOrder = 0;
    float depth = 0;  // along the view direction
    std::uint32_t sequence = 0;
    bool mirrored = false;

    bool Sorted() const { return queue > 2500; }
};

// A draw call's worth of a sorted pass, for the device.
struct DrawBatch {
    enum class Kind : std::uint8_t {
        Mesh,    // one item's mesh, with its model matrix
        Stream,  // indices into the pass's stream vertices
        Merged,  // indices into the pass's merged mesh vertices, already in the world
    };
    Kind kind = Kind::Mesh;
    std::uint32_t item = 0;   // the first item; its state holds for the batch
    std::uint32_t items = 1;  // how many merged
    std::uint32_t first = 0;  // Stream and Merged: the first index
    std::uint32_t count = 0;
};

class RenderContext {
public:
    RenderContext(Graphics& graphics, const Camera* camera, Vec2 targetSize);

    Graphics& GetGraphics() const { return graphics; }
    // Null in the screen overlay pass, whose units are pixels from the bottom left.
    const Camera* GetCamera() const { return camera; }
    const Mat4& View() const { return view; }
    const Mat4& Projection() const { return projection; }
    Vec3 CameraPosition() const { return cameraPosition; }
    Vec3 CameraForward() const { return cameraForward; }
    Vec2 TargetSize() const { return targetSize; }

    // Drawn unless its bounds lie outside the camera's view.
    void DrawMesh(const Mesh& mesh, const Material& material, const Mat4& model,
                  const PropertyBlock* properties = nullptr, int sortingOrder = 0);
    void DrawMeshRange(const Mesh& mesh, std::uint32_t firstIndex, std::uint32_t indexCount, const Material& material,
                       const Mat4& model, const PropertyBlock* properties = nullptr, int sortingOrder = 0);
    void DrawUi(const UiDraw& draw);
    // World-space particles turned to face the camera.
    void DrawBillboards(std::span<const Billboard> particles, const Material& material, const Texture* texture,
                        const PropertyBlock* properties = nullptr, int sortingOrder = 0);

    // Sorts the requests and merges them into draw calls; the device then draws them.
    void Finish();
    std::span<const DrawItem> Items() const { return items; }
    std::span<const DrawBatch> Batches() const { return batches; }
    std::span<const UiVertex> StreamVertices() const { return batchedVertices; }
    std::span<const std::uint32_t> StreamIndices() const { return batchedIndices; }
    std::span<const MeshVertex> MergedVertices() const { return mergedVertices; }
    std::span<const std::uint32_t> MergedIndices() const { return mergedIndices; }

    static constexpr int DynamicBatchVertices = 900;

    // Reuses the arrays for another pass.
    void Reset(const Camera* camera, Vec2 targetSize);

private:
    bool Visible(const Bounds& worldBounds) const;
    float DepthOf(const Vec3& world) const { return glm::dot(world - cameraPosition, cameraForward); }
    DrawItem& Push(const Material& material, const PropertyBlock* properties, int sortingOrder);
    static bool CanMerge(const DrawItem& a, const DrawItem& b);
    static bool CanMergeMeshes(const DrawItem& a, const DrawItem& b);
    void MergeMesh(const DrawItem& item);
    // Opaque draws of one material stay together, so that they merge; the groups go nearest
    // first, so that what lies behind fails the depth test before it is shaded.
    void OrderOpaqueGroupsNearestFirst();
    // In the overlay, an opaque picture over the whole target hides all that the interface drew
    // before it (a layer under a full-screen backdrop): that is left out.
    void LeaveOutWhatACoverHides();
    bool CoversTheTarget(const DrawItem& item) const;

    Graphics& graphics;
    const Camera* camera;
    Mat4 view{1};
    Mat4 projection{1};
    Vec4 frustum[6];
    Vec3 cameraPosition{0, 0, 0};
    Vec3 cameraForward{0, 0, 1};
    Vec2 targetSize;
    std::vector<DrawItem> items;
    std::vector<UiVertex> streamVertices;
    std::vector<std::uint32_t> streamIndices;
    std::vector<std::uint32_t> order;
    std::vector<DrawItem> sorted;
    std::vector<float> groupDepths;  // by item: the nearest depth of its opaque group
    std::vector<DrawBatch> batches;
    std::vector<UiVertex> batchedVertices;
    std::vector<std::uint32_t> batchedIndices;
    std::vector<MeshVertex> mergedVertices;
    std::vector<std::uint32_t> mergedIndices;
};

}  // namespace Zestory
