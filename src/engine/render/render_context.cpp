/*
 * Collects the draw requests of one view and turns them into an ordered list of batches. Reset
 * sets up the camera or the pixel overlay, the Draw calls append items, and Finish sorts them,
 * drops what an opaque overlay quad hides and joins neighbours that can share a draw. Interface
 * and billboard vertices are copied into shared stream arrays when requested, but meshes,
 * materials, textures and property blocks are kept by address and must live until the batches are
 * done with. Batches name their items by position, so the items are put in final order before
 * batching starts.
 */
#include "engine/render/render_context.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera.h"
#include "engine/scene/transform.h"

namespace Zestory {
namespace {

constexpr float OverlayDepthRange = 10000;

const Material& DefaultUiMaterial() {
    static const Material material(Shader::Find("Zs/UI/Default"));
    return material;
}

// Depths are sort keys, and a NaN among them would break the strict ordering that std::stable_sort
// requires.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Hashes a block's values so that sorting can bring equal blocks together without comparing them
// in full. The key serves ordering and grouping only: CanMergeMeshes compares the blocks
// themselves, so two different blocks that share a key are still not drawn as one. No block gives
// 0.
std::uint64_t KeyOf(const PropertyBlock* block) {
    if (!block) return 0;
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    for (const PropertyBlock::Value& v : block->Values()) {
        mix(&v.id, sizeof v.id);
        mix(&v.type, sizeof v.type);
        mix(&v.vector, sizeof v.vector);
        // The texture counts by address, so a key means nothing outside the current run.
        const auto texture = reinterpret_cast<std::uintptr_t>(v.texture.get());
        mix(&texture, sizeof texture);
        if (v.type == PropertyType::Matrix) mix(&v.matrix, sizeof v.matrix);
    }
    return h;
}

// Whether the shader is one of the built-in interface shaders, which scale their colour by the
// vertex colour's alpha.
bool FadesWithVertexAlpha(const Shader& shader) {
    static const std::array<const Shader*, 5> fading = {Shader::Find("Zs/UI/Default"), Shader::Find("Zs/UI/Coverage"),
                                                        Shader::Find("Zs/UI/Grayscale"), Shader::Find("Zs/UI/Flash"),
                                                        Shader::Find("Zs/UI/MotionBlur")};
    // Shaders are compared by address, against a list looked up once on the first call.
    return std::find(fading.begin(), fading.end(), &shader) != fading.end();
}

// A request of transparent vertices only (a control's invisible hit area) leaves every pixel as
// it was; one that writes a mask still changes the stencil.
bool DrawsNothing(const UiDraw& draw, const Shader& shader) {
    // Another shader may show something even where the vertex alpha is 0, so its requests are
    // kept.
    if (!FadesWithVertexAlpha(shader)) return false;
    if (draw.stencil.mode == StencilState::Mode::Push || draw.stencil.mode == StencilState::Mode::Pop) return false;
    return std::all_of(draw.vertices.begin(), draw.vertices.end(), [](const UiVertex& v) { return v.color.a == 0; });
}

}  // namespace

RenderContext::RenderContext(Graphics& g, const Camera* c, Vec2 size) : graphics(g), camera(c) { Reset(c, size); }

void RenderContext::Reset(const Camera* c, Vec2 size) {
    camera = c;
    targetSize = size;
    items.clear();
    streamVertices.clear();
    streamIndices.clear();
    batches.clear();
    batchedVertices.clear();
    batchedIndices.clear();
    mergedVertices.clear();
    mergedIndices.clear();
    if (camera) {
        view = camera->ViewMatrix();
        projection = camera->ProjectionMatrix();
        cameraPosition = camera->GetTransform().Position();
        cameraForward = camera->GetTransform().Forward();
    } else {
        // The overlay: pixels from the bottom left, looking along +Z.
        view = Mat4(1);
        // The target's bottom left pixel corner is (0, 0) and its top right is `size`. Geometry
        // with z from -10000 to 10000 stays within the depth range.
        projection = glm::orthoLH_NO(0.0f, size.x, 0.0f, size.y, -OverlayDepthRange, OverlayDepthRange);
        cameraPosition = {size.x / 2, size.y / 2, -OverlayDepthRange};
        cameraForward = {0, 0, 1};
    }
    const Mat4 m = projection * view;
    for (int i = 0; i < 3; ++i) {
        // glm stores columns first, so a row is gathered across the four columns. A point is
        // inside when -w <= x <= w, and the same for y and z, which makes the planes row3 + rowI
        // and row3 - rowI, both pointing inwards.
        const Vec4 rowI(m[0][i], m[1][i], m[2][i], m[3][i]);
        const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        const int lower = i * 2;  // the lower plane of this axis, then the upper one
        frustum[lower] = row3 + rowI;
        frustum[lower + 1] = row3 - rowI;
    }
}

bool RenderContext::Visible(const Bounds& b) const {
    for (const Vec4& plane : frustum) {
        const Vec3 n(plane);
        // The corner farthest along the plane's normal decides: if even that one is behind, the
        // whole box is. For the plane x >= 2, a box with x from 0 to 1 gives 1 - 2 = -1 and is
        // rejected. A box that is outside without being wholly behind a single plane still passes,
        // which costs a draw but loses nothing.
        const Vec3 farthest(n.x >= 0 ? b.max.x : b.min.x, n.y >= 0 ? b.max.y : b.min.y, n.z >= 0 ? b.max.z : b.min.z);
        if (glm::dot(n, farthest) + plane.w < 0) return false;
    }
    return true;
}

// Appends an item with the fields that every kind shares; the caller fills in the rest. `sequence`
// records the order of the requests and is the last tie-break when sorting.
DrawItem& RenderContext::Push(const Material& material, const PropertyBlock* properties, int sortingOrder) {
    DrawItem& item = items.emplace_back();
    item.material = &material;
    // An empty block is treated like none, so that the two can sort and merge together.
    item.properties = properties && !properties->Empty() ? properties : nullptr;
    item.propertiesKey = KeyOf(item.properties);
    item.queue = material.RenderQueue();
    item.sortingOrder = sortingOrder;
    item.sequence = std::uint32_t(items.size() - 1);
    return item;
}

void RenderContext::DrawMesh(const Mesh& mesh, const Material& material, const Mat4& model,
                             const PropertyBlock* properties, int sortingOrder) {
    DrawMeshRange(mesh, 0, 0, material, model, properties, sortingOrder);
}

void RenderContext::DrawMeshRange(const Mesh& mesh, std::uint32_t firstIndex, std::uint32_t indexCount,
                                  const Material& material, const Mat4& model, const PropertyBlock* properties,
                                  int sortingOrder) {
    if (mesh.indices.empty() || !material.GetShader()) return;
    const Bounds world = mesh.GetBounds().Transformed(model);
    // Culling needs a camera; overlay meshes are kept wherever they lie. For a range, the bounds
    // tested are those of the whole mesh.
    if (camera && !Visible(world)) return;
    DrawItem& item = Push(material, properties, sortingOrder);
    item.kind = DrawItem::Kind::Mesh;
    item.mesh = &mesh;
    item.first = firstIndex;
    // 0 stands for the whole mesh, and Finish considers only such items for merging.
    item.count = indexCount;
    item.model = model;
    item.depth = Finite(DepthOf(world.Center()));
    // A negative determinant means the model matrix mirrors the mesh, which reverses the winding
    // of its triangles.
    item.mirrored = glm::determinant(glm::mat3(model)) < 0;
}

void RenderContext::DrawUi(const UiDraw& draw) {
    if (draw.vertices.empty() || draw.indices.empty()) return;
    const Material& material = draw.material ? *draw.material : DefaultUiMaterial();
    if (!material.GetShader()) return;
    if (DrawsNothing(draw, *material.GetShader())) return;
    DrawItem& item = Push(material, draw.properties, draw.sortingOrder);
    item.kind = DrawItem::Kind::Stream;
    item.vertexFirst = std::uint32_t(streamVertices.size());
    item.vertexCount = std::uint32_t(draw.vertices.size());
    item.first = std::uint32_t(streamIndices.size());
    item.count = std::uint32_t(draw.indices.size());
    streamVertices.insert(streamVertices.end(), draw.vertices.begin(), draw.vertices.end());
    // Indices stay relative to the item's own vertices until Finish rebases them. One that is out
    // of range is clamped, so it cannot reach another item's vertices: with 4 vertices, 9 becomes
    // 3.
    for (std::uint32_t i : draw.indices) streamIndices.push_back(std::min(i, item.vertexCount - 1));
    // Without a texture the white one is set, so untextured draws share a texture pointer and can
    // merge.
    item.mainTexture = draw.texture ? draw.texture : Texture::White().get();
    item.model = draw.matrix;
    if (draw.clip) item.clip = *draw.clip;
    item.stencil = draw.stencil;
    // The depth is that of the matrix's origin, not of the vertices.
    item.depth = Finite(DepthOf(Vec3(draw.matrix[3])));
    item.mirrored = glm::determinant(glm::mat3(draw.matrix)) < 0;
}

void RenderContext::DrawBillboards(std::span<const Billboard> particles, const Material& material,
                                   const Texture* texture, const PropertyBlock* properties, int sortingOrder) {
    if (particles.empty() || !material.GetShader()) return;
    // The first two columns of the inverse view matrix are the camera's right and up in world
    // space; quads built along them face the camera.
    const Mat4 toWorld = glm::inverse(view);
    const Vec3 right = glm::normalize(Vec3(toWorld[0])), up = glm::normalize(Vec3(toWorld[1]));
    DrawItem& item = Push(material, properties, sortingOrder);
    item.kind = DrawItem::Kind::Stream;
    item.vertexFirst = std::uint32_t(streamVertices.size());
    item.first = std::uint32_t(streamIndices.size());
    item.mainTexture = texture;
    Vec3 sum(0);
    for (const Billboard& p : particles) {
        const float radians = glm::radians(p.rotation);
        const float c = std::cos(radians), s = std::sin(radians);
        // Both half axes are turned by the particle's angle. At 90 degrees `r` points along the
        // camera's up and `u` against its right.
        const Vec3 r = (right * c + up * s) * (p.size.x * 0.5f);
        const Vec3 u = (up * c - right * s) * (p.size.y * 0.5f);
        const Color32 color = Color32::From(p.color);
        // Counted from the item's first vertex, as in DrawUi: the second particle has base 4 and
        // the indices 4, 6, 5, 6, 7, 5.
        const auto base = std::uint32_t(streamVertices.size()) - item.vertexFirst;
        streamVertices.push_back({p.position - r - u, {p.uvRect.x, p.uvRect.y}, color});
        streamVertices.push_back({p.position + r - u, {p.uvRect.z, p.uvRect.y}, color});
        streamVertices.push_back({p.position - r + u, {p.uvRect.x, p.uvRect.w}, color});
        streamVertices.push_back({p.position + r + u, {p.uvRect.z, p.uvRect.w}, color});
        // Corners are bottom left, bottom right, top left, top right, so both triangles run
        // clockwise as the camera sees them, which is the front face.
        streamIndices.insert(streamIndices.end(), {base, base + 2, base + 1, base + 2, base + 3, base + 1});
        sum += p.position;
    }
    item.vertexCount = std::uint32_t(streamVertices.size()) - item.vertexFirst;
    item.count = std::uint32_t(streamIndices.size()) - item.first;
    // The system sorts as one item at the mean position of its particles; the particles themselves
    // keep the order they were given in.
    item.depth = Finite(DepthOf(sum / float(particles.size())));
}

// Streams join when one set of draw state serves both. Property blocks are compared by address
// here, so equal blocks held in two places stay apart. The caller must also make sure that the
// items are neighbours in the final order.
bool RenderContext::CanMerge(const DrawItem& a, const DrawItem& b) {
    return a.kind == DrawItem::Kind::Stream && b.kind == DrawItem::Kind::Stream && a.material == b.material &&
           a.properties == b.properties && a.mainTexture == b.mainTexture && a.queue == b.queue &&
           a.mirrored == b.mirrored && a.clip == b.clip && a.stencil == b.stencil && a.model == b.model;
}

void RenderContext::Finish() {
    order.resize(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = std::uint32_t(i);
    // Sorts indices rather than the items themselves. Unsorted items come first, ordered to bring
    // equal state together; Sorted ones follow, ordered for correct blending.
    std::stable_sort(order.begin(), order.end(), [this](std::uint32_t ia, std::uint32_t ib) {
        const DrawItem& a = items[ia];
        const DrawItem& b = items[ib];
        if (a.Sorted() != b.Sorted()) return !a.Sorted();
        if (!a.Sorted()) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            const Shader* sa = a.material->GetShader();
            const Shader* sb = b.material->GetShader();
            // Address order has no meaning of its own; it only puts equal shaders, and then equal
            // materials, side by side. std::less gives a total order for pointers, which a plain <
            // does not promise.
            if (sa != sb) return std::less<const Shader*>()(sa, sb);
            if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
            if (a.propertiesKey != b.propertiesKey) return a.propertiesKey < b.propertiesKey;
            if (a.depth != b.depth) return a.depth < b.depth;
            return a.sequence < b.sequence;
        }
        // Here the sorting order outranks the queue, the reverse of the unsorted case. With a
        // camera, farther items then go first, so that nearer ones blend over them.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.queue != b.queue) return a.queue < b.queue;
        // The overlay is flat: what comes later in the hierarchy is drawn over what came before.
        if (camera && a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    // This relies on equal groups already being adjacent, so it has to follow the sort above.
    OrderOpaqueGroupsNearestFirst();
    LeaveOutWhatACoverHides();
    sorted.clear();
    // `order` may be shorter than `items` by now; whatever was left out of it disappears here.
    for (std::uint32_t i : order) sorted.push_back(items[i]);
    items.swap(sorted);

    batches.clear();
    batchedVertices.clear();
    batchedIndices.clear();
    mergedVertices.clear();
    mergedIndices.clear();
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (item.kind == DrawItem::Kind::Mesh) {
            const bool small = item.count == 0 && item.mesh->VertexCount() <= DynamicBatchVertices;
            // Looks one item ahead, so a merged batch is opened only when at least two meshes will
            // share it; a lone small mesh is drawn from its own buffers.
            const bool next = small && i + 1 < items.size() && CanMergeMeshes(item, items[i + 1]);
            // The second test checks that the batch ends right before this item, since a batch
            // covers consecutive items and nothing may be skipped.
            const bool joins = small && !batches.empty() && batches.back().kind == DrawBatch::Kind::Merged &&
                               batches.back().item + batches.back().items == i &&
                               CanMergeMeshes(items[batches.back().item], item);
            if (joins) {
                ++batches.back().items;
            } else if (next) {
                // Opened with a count of 0; the code below adds the indices that MergeMesh really
                // appended, which can be fewer than the mesh has.
                batches.push_back({DrawBatch::Kind::Merged, i, 1, std::uint32_t(mergedIndices.size()), 0});
            } else {
                batches.push_back({DrawBatch::Kind::Mesh, i, 1, 0, 0});
                continue;
            }
            const auto before = std::uint32_t(mergedIndices.size());
            MergeMesh(item);
            batches.back().count += std::uint32_t(mergedIndices.size()) - before;
            continue;
        }
        const bool merge = !batches.empty() && batches.back().kind == DrawBatch::Kind::Stream &&
                           CanMerge(items[batches.back().item], item) &&
                           batches.back().item + batches.back().items == i;
        if (!merge)
            batches.push_back({DrawBatch::Kind::Stream, i, 1, std::uint32_t(batchedIndices.size()), 0});
        else
            ++batches.back().items;
        // Rebases the item onto the batch arrays: for a quad that follows another one, index 2
        // becomes 4 + 2 = 6.
        const auto base = std::uint32_t(batchedVertices.size());
        batchedVertices.insert(batchedVertices.end(), streamVertices.begin() + item.vertexFirst,
                               streamVertices.begin() + item.vertexFirst + item.vertexCount);
        for (std::uint32_t k = 0; k < item.count; ++k) batchedIndices.push_back(base + streamIndices[item.first + k]);
        batches.back().count += item.count;
    }
}

// Reorders whole groups of equal state by their nearest member, so near surfaces tend to fill the
// depth buffer first while groups stay together for merging. If group A has depths 2 and 9 and
// group B has 5, the order is A2, A9, B5.
void RenderContext::OrderOpaqueGroupsNearestFirst() {
    const auto sameGroup = [this](std::uint32_t ia, std::uint32_t ib) {
        const DrawItem& a = items[ia];
        const DrawItem& b = items[ib];
        return !a.Sorted() && !b.Sorted() && a.queue == b.queue && a.sortingOrder == b.sortingOrder &&
               a.material == b.material && a.propertiesKey == b.propertiesKey;
    };
    // Indexed by item, not by position in `order`, because the sort below moves the positions.
    groupDepths.assign(items.size(), 0.0f);
    for (std::size_t start = 0; start < order.size();) {
        std::size_t end = start + 1;
        float nearest = items[order[start]].depth;
        for (; end < order.size() && sameGroup(order[start], order[end]); ++end)
            nearest = std::min(nearest, items[order[end]].depth);
        for (std::size_t k = start; k < end; ++k) groupDepths[order[k]] = nearest;
        start = end;
    }
    // Members of a group compare equal and a stable sort keeps them adjacent and in their earlier
    // order, even when two groups share a depth. Sorted items also compare equal among themselves
    // and so keep their blending order.
    std::stable_sort(order.begin(), order.end(), [this](std::uint32_t ia, std::uint32_t ib) {
        const DrawItem& a = items[ia];
        const DrawItem& b = items[ib];
        if (a.Sorted() || b.Sorted()) return !a.Sorted() && b.Sorted();
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return groupDepths[ia] < groupDepths[ib];
    });
}

// Finds the last overlay item that fills the target with opaque pixels and drops everything drawn
// before it. This is all or nothing: one earlier item that might have a lasting effect keeps the
// whole list.
void RenderContext::LeaveOutWhatACoverHides() {
    if (camera || order.size() < 2) return;
    std::size_t cover = order.size();
    // Stops before position 0, since a cover drawn first has nothing beneath it to drop.
    for (std::size_t k = order.size(); k-- > 1;)
        if (CoversTheTarget(items[order[k]])) {
            cover = k;
            break;
        }
    if (cover == order.size()) return;
    // Only interface draws, which write no depth, and no mask that a later draw would test.
    for (std::size_t k = 0; k < cover; ++k) {
        const DrawItem& hidden = items[order[k]];
        if (hidden.kind != DrawItem::Kind::Stream || hidden.stencil.mode != StencilState::Mode::Off ||
            !FadesWithVertexAlpha(*hidden.material->GetShader()))
            return;
    }
    order.erase(order.begin(), order.begin() + std::ptrdiff_t(cover));
}

// A quad of the plain interface shader, unclipped and unmasked, wholly opaque (picture, vertex
// colours and `_Alpha`), whose corners are at least the target's.
bool RenderContext::CoversTheTarget(const DrawItem& item) const {
    static const Shader* const plain = Shader::Find("Zs/UI/Default");
    static const int alphaId = PropertyId("_Alpha");
    if (item.kind != DrawItem::Kind::Stream || item.vertexCount != 4 || item.count != 6) return false;
    if (item.material->GetShader() != plain || item.stencil.mode != StencilState::Mode::Off) return false;
    if (item.clip != DrawItem{}.clip || !item.mainTexture || !item.mainTexture->IsOpaque()) return false;
    // A value in the property block overrides the material's, so it is looked up first.
    const float alpha = item.properties && item.properties->Has(alphaId) ? item.properties->GetFloat(alphaId)
                                                                         : item.material->GetFloat(alphaId);
    if (alpha < 1) return false;
    float left = 1e30f, bottom = 1e30f, right = -1e30f, top = -1e30f;
    const auto quad = std::span(streamVertices).subspan(item.vertexFirst, 4);
    for (const UiVertex& v : quad) {
        if (v.color.a != 255) return false;
        // The overlay's view matrix is the identity, so the model matrix alone gives target
        // pixels.
        const Vec4 p = item.model * Vec4(v.position, 1);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    // The four corners of one upright rectangle, each once, and two triangles that each leave
    // out one of two opposite corners: together they fill it.
    std::array<int, 4> cornerOf{};
    int seen = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec4 p = item.model * Vec4(quad[i].position, 1);
        // Exact comparison works because the extremes were taken from the same computation on the
        // same vertices. A rotated quad has corners off these edges and is refused.
        if ((p.x != left && p.x != right) || (p.y != bottom && p.y != top)) return false;
        // Bit 0 means right and bit 1 means top: 0 is bottom left, 1 bottom right, 2 top left and
        // 3 top right.
        cornerOf[i] = (p.x == right ? 1 : 0) | (p.y == top ? 2 : 0);
        seen |= 1 << cornerOf[i];
    }
    if (seen != 0b1111 || left == right || bottom == top) return false;
    // Gives the corner a triangle does not use, or -1 if it repeats one. Corners 0, 2, 1 set the
    // bits 0b0111 and leave out 3.
    const auto leftOut = [&](std::size_t triangle) {
        int in = 0;
        for (std::size_t i = 0; i < 3; ++i) in |= 1 << cornerOf[streamIndices[item.first + triangle * 3 + i]];
        return in == 0b1111 || std::popcount(unsigned(in)) != 3 ? -1 : std::countr_zero(unsigned(~in & 0b1111));
    };
    const int a = leftOut(0), b = leftOut(1);
    // Opposite corners differ in both bits: 0 ^ 3 and 1 ^ 2 are both 0b11. Triangles that leave
    // out 3 and 0 pass; two that leave out the same corner give 0 and fail.
    if (a < 0 || b < 0 || (a ^ b) != 0b11) return false;
    return left <= 0 && bottom <= 0 && right >= targetSize.x && top >= targetSize.y;
}

// Tells whether two whole, small meshes can be drawn as one. Model matrices and mirroring may
// differ, because MergeMesh bakes both into the vertices and the winding.
bool RenderContext::CanMergeMeshes(const DrawItem& a, const DrawItem& b) {
    if (a.kind != DrawItem::Kind::Mesh || b.kind != DrawItem::Kind::Mesh || a.count != 0 || b.count != 0) return false;
    if (a.material != b.material || a.queue != b.queue || !(a.stencil == b.stencil)) return false;
    if (b.mesh->VertexCount() > DynamicBatchVertices || a.mesh->VertexCount() > DynamicBatchVertices) return false;
    if (a.properties != b.properties && (!a.properties || !b.properties || !(*a.properties == *b.properties)))
        return false;
    return true;
}

// Appends the mesh to the merged arrays in world space, so that meshes with different transforms
// fit in one draw.
void RenderContext::MergeMesh(const DrawItem& item) {
    const Mesh& mesh = *item.mesh;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    const auto base = std::uint32_t(mergedVertices.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3 p = Vec3(item.model * Vec4(mesh.positions[i], 1));
        Vec3 n = normalMatrix * (i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0));
        // A zero normal stays zero, as normalizing it would divide by zero.
        if (glm::dot(n, n) > 0) n = glm::normalize(n);
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
        const Color32 c = i < mesh.colors.size() ? mesh.colors[i] : Color32{};
        mergedVertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}});
    }
    // Moved into the world, a mirrored mesh keeps its faces outward by turning its triangles.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        const auto n = std::uint32_t(mesh.positions.size());
        // Checked against this mesh's own vertex count, because after adding `base` a bad index
        // could point into a neighbour's vertices.
        if (a >= n || b >= n || c >= n) continue;
        mergedIndices.insert(mergedIndices.end(),
                             {base + a, base + (item.mirrored ? c : b), base + (item.mirrored ? b : c)});
    }
}

}  // namespace Zestory
