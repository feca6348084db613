/*
 * Turns scene components into draw requests on a RenderContext: single meshes, static parts merged
 * by look, and flat ground shadows. A renderer resolves its mesh and material when drawn and hands
 * both over by address, so they have to stay alive until the context has finished with the
 * request. CombineStatic bakes the vertices of many renderers into the space of one root object
 * and sets their `batch`. From then on their own Draw returns early, and the merged renderer draws
 * their index ranges, asking each source whether it is still shown.
 */
#include "engine/render/mesh_renderer.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/render_context.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace Zestory {
namespace {

const Material& DefaultShadowMaterial() {
    static const Material material(Shader::Find("Zs/BlobShadow"));
    return material;
}

const Mesh& UnitPlane() {
    static const Mesh plane = Shapes::Plane({1, 1});
    return plane;
}

}  // namespace

// The result is cached, so changing `shape` after the first successful call does not change the
// mesh. A null given to SetMesh stays null, because `meshFromCode` keeps the shape from stepping
// in.
std::shared_ptr<const Mesh> MeshRenderer::GetMesh() const {
    if (!mesh && !meshFromCode) mesh = shape.Build();
    return mesh;
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> value) {
    mesh = std::move(value);
    meshFromCode = true;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<const Material> value) {
    material = std::move(value);
    // SharedMaterial prefers `instance`, so a copy left here would hide the new material.
    instance.reset();
}

Material& MeshRenderer::GetMaterial() {
    if (!instance) instance = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
    return *instance;
}

void MeshRenderer::Draw(RenderContext& context) {
    if (batch) return;
    const Material* m = SharedMaterial();
    if (!m) return;
    const auto drawn = GetMesh();
    if (!drawn) return;
    context.DrawMesh(*drawn, *m, GetTransform().LocalToWorld(), &properties, sortingOrder);
}

void MeshRenderer::Describe(Fields& fields) {
    Renderer::Describe(fields);
    fields.Value("shape", shape);
    fields.Required("material", material);
    fields.Value("sortingOrder", sortingOrder);
}

// Carries over what Describe does not list. A mesh set in code is shared, while the renderer's own
// material is copied again so that the two can be changed apart.
void MeshRenderer::Cloned(const Component& original, const CloneMap&) {
    const auto& from = static_cast<const MeshRenderer&>(original);
    if (from.meshFromCode) SetMesh(from.mesh);
    if (from.instance) instance = std::make_shared<Material>(*from.instance);
    properties = from.properties;
}

void MergedMeshRenderer::Draw(RenderContext& context) {
    const Mat4& model = GetTransform().LocalToWorld();
    for (const Group& group : groups) {
        // Runs of consecutive live parts become one request each.
        std::uint32_t first = 0, count = 0;
        auto flush = [&] {
            // DrawMesh passes a count of 0 to mean the whole mesh, so an empty run must not be
            // sent.
            if (count > 0)
                context.DrawMeshRange(*group.mesh, first, count, *group.material, model, &group.properties,
                                      sortingOrder);
            count = 0;
        };
        for (const Part& part : group.parts) {
            const MeshRenderer* source = part.source.Get();
            if (!source || !source->IsActiveAndEnabled()) {
                flush();
                continue;
            }
            // With parts at 0..36, 36..72 and 72..108, all shown gives one request of 108 indices;
            // hiding the middle one gives two, 0..36 and 72..108.
            if (count > 0 && first + count == part.first) {
                count += part.count;
            } else {
                flush();
                first = part.first;
                count = part.count;
            }
        }
        flush();
    }
}

MergedMeshRenderer* CombineStatic(std::span<SceneObject* const> objects, SceneObject& root) {
    const Mat4 worldToRoot = root.GetTransform().WorldToLocal();
    std::vector<MergedMeshRenderer::Group> groups;
    std::vector<MeshRenderer*> merged;
    for (SceneObject* object : objects) {
        if (!object || object->IsDestroyed()) continue;
        for (MeshRenderer* renderer : object->GetComponents<MeshRenderer>()) {
            if (renderer->batch || !renderer->SharedMaterial()) continue;
            const auto mesh = renderer->GetMesh();
            if (!mesh || mesh->indices.empty()) continue;
            const Material* material = renderer->SharedMaterial();
            MergedMeshRenderer::Group* group = nullptr;
            for (auto& g : groups)
                if (g.material == material && g.properties == renderer->properties) group = &g;
            if (!group) {
                // The pointer serves this renderer only: a later `emplace_back` may move the
                // groups.
                group = &groups.emplace_back();
                group->mesh = std::make_shared<Mesh>();
                group->material = material;
                group->keep =
                    renderer->instance ? std::shared_ptr<const Material>(renderer->instance) : renderer->material;
                group->properties = renderer->properties;
            }
            Mesh& into = *group->mesh;
            const Mat4 toRoot = worldToRoot * renderer->GetTransform().LocalToWorld();
            // The inverse transpose keeps normals square to their surface under uneven scale:
            // scaled by (2, 1, 1), the direction (1, 1, 0) becomes (0.5, 1, 0) before it is
            // normalized.
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toRoot)));
            // Mirroring relative to the root alone is baked in; a mirrored root is recognised from
            // its model matrix at draw time.
            const bool mirrored = glm::determinant(glm::mat3(toRoot)) < 0;
            const auto base = std::uint32_t(into.positions.size());
            for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
                into.positions.push_back(Vec3(toRoot * Vec4(mesh->positions[i], 1)));
                // Missing normals, uvs and colours get defaults, so the merged arrays keep one
                // entry per position whatever the sources hold.
                const Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
                const Vec3 turned = normalMatrix * n;
                into.normals.push_back(glm::length(turned) > 0 ? glm::normalize(turned) : n);
                into.uvs.push_back(i < mesh->uvs.size() ? mesh->uvs[i] : Vec2(0));
                into.colors.push_back(i < mesh->colors.size() ? mesh->colors[i] : Color32{});
            }
            MergedMeshRenderer::Part part;
            part.source = Ref<MeshRenderer>(renderer);
            part.first = std::uint32_t(into.indices.size());
            for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
                // Baked into the merged mesh, a mirrored part keeps its faces outward.
                const std::uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
                const auto n = std::uint32_t(mesh->positions.size());
                // An index past this mesh's own vertices would, once `base` is added, reach into
                // another part. `part.count` is measured afterwards and so leaves dropped
                // triangles out.
                if (a >= n || b >= n || c >= n) continue;
                into.indices.insert(into.indices.end(),
                                    {base + a, mirrored ? base + c : base + b, mirrored ? base + b : base + c});
            }
            part.count = std::uint32_t(into.indices.size()) - part.first;
            group->parts.push_back(part);
            merged.push_back(renderer);
        }
    }
    if (groups.empty()) return nullptr;
    auto& result = root.AddComponent<MergedMeshRenderer>();
    // DrawMeshRange culls by the mesh's bounds, which are stale until Apply. They span the whole
    // group, so a group is culled as one.
    for (auto& g : groups) g.mesh->Apply();
    result.groups = std::move(groups);
    for (MeshRenderer* r : merged) r->batch = Ref<MergedMeshRenderer>(result);
    return &result;
}

void BlobShadow::Draw(RenderContext& context) {
    const Transform& t = GetTransform();
    Vec3 position = t.Position() + offset;
    if (onGround) position.y = groundHeight + offset.y;
    const Vec3 scale = t.LossyScale();
    // Scale, then yaw, then position. The plane is 1 by 1, so size (1, 2) on an object scaled (-2,
    // 1, 0.5) gives a shadow 2 by 1; the absolute values keep a mirrored object from flipping it.
    const Mat4 model = glm::translate(Mat4(1), position) * glm::mat4_cast(AngleAxis(Yaw(t.Rotation()), Axis::Up)) *
                       glm::scale(Mat4(1), Vec3(size.x * std::abs(scale.x), 1, size.y * std::abs(scale.z)));
    context.DrawMesh(UnitPlane(), material ? *material : DefaultShadowMaterial(), model, nullptr, sortingOrder);
}

void BlobShadow::Describe(Fields& fields) {
    Renderer::Describe(fields);
    fields.Value("size", size);
    fields.Value("offset", offset);
    fields.Value("onGround", onGround);
    fields.Value("groundHeight", groundHeight);
    fields.Optional("material", material);
    fields.Value("sortingOrder", sortingOrder);
}

ZESTORY_COMPONENT(MeshRenderer);
ZESTORY_COMPONENT(BlobShadow);

}  // namespace Zestory
