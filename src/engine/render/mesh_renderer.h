#pragma once
// Renderers of meshes: a model part, a merged set of static parts, a blob shadow.
//
//     MeshRenderer: {shape: {kind: RoundedBox, size: [1, 0.6, 1], radius: 0.1},
//                    material: Materials/Devices/Stove}

#include <memory>
#include <span>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/renderer.h"

namespace Zestory {

class MergedMeshRenderer;

class MeshRenderer : public Renderer {
public:
    MeshShape shape;

    // The mesh drawn: one set in code, else `shape`'s, built when first needed.
    std::shared_ptr<const Mesh> GetMesh() const;
    void SetMesh(std::shared_ptr<const Mesh> value);

    // The material drawn with: this renderer's own copy once `GetMaterial` made one, else the
    // shared one.
    const Material* SharedMaterial() const { return instance ? instance.get() : material.get(); }
    // The shared material itself, to give another renderer the same look.
    const std::shared_ptr<const Material>& SharedMaterialHandle() const { return material; }
    // Replaces the material and drops this renderer's own copy.
    void SetSharedMaterial(std::shared_ptr<const Material> value);
    // This renderer's own copy, made on the first call; changing it changes no other renderer.
    Material& GetMaterial();

    // Values over the material's for this renderer only, without copying the material.
    void SetPropertyBlock(const PropertyBlock& block) { properties = block; }
    const PropertyBlock& GetPropertyBlock() const { return properties; }
    void ClearPropertyBlock() { properties.Clear(); }

    // Merged into a static batch: the batch draws this renderer's part while it is active and
    // enabled.
    bool IsStaticallyBatched() const { return bool(batch); }

    void Draw(RenderContext& context) override;
    void Describe(Fields& fields) override;

protected:
    void Cloned(const Component& original, const CloneMap& map) override;

private:
    friend class MergedMeshRenderer;
    friend MergedMeshRenderer* CombineStatic(std::span<SceneObject* const> objects, SceneObject& root);

    std::shared_ptr<const Material> material;
    std::shared_ptr<Material> instance;
    mutable std::shared_ptr<const Mesh> mesh;
    bool meshFromCode = false;
    PropertyBlock properties;
    Ref<MergedMeshRenderer> batch;
};

// The merged meshes of static parts, in its object's space: one mesh per material and property
// block. Each part remembers its renderer and is drawn only while that renderer is active and
// enabled, so hiding a merged part still hides it.
class MergedMeshRenderer : public Renderer {
public:
    struct Part {
        Ref<MeshRenderer> source;
        std::uint32_t first = 0;  // its triangles in the group's mesh
        std::uint32_t count = 0;
    };
    struct Group {
        std::shared_ptr<Mesh> mesh;
        const Material* material = nullptr;
        std::shared_ptr<const Material> keep;  // holds `material`
        PropertyBlock properties;
        std::vector<Part> parts;
    };

    const std::vector<Group>& Groups() const { return groups; }
    void Draw(RenderContext& context) override;

private:
    friend MergedMeshRenderer* CombineStatic(std::span<SceneObject* const> objects, SceneObject& root);
    std::vector<Group> groups;
};

// Merges every mesh renderer of `objects` (their own, not their children's; inactive ones
// included) into a merged renderer on `root`, which must not move relative to them afterwards.
// Renderers already merged are left alone. Returns null when there was nothing to merge.
MergedMeshRenderer* CombineStatic(std::span<SceneObject* const> objects, SceneObject& root);

// A soft round shadow on the ground under its object, flat whatever the object's tilt, turned
// with its yaw.
class BlobShadow : public Renderer {
public:
    Vec2 size{1, 1};           // world units, times the object's x and z scale
    Vec3 offset{0, 0.01f, 0};  // from the object, in world units
    // When set, the shadow lies at `groundHeight` (world y) whatever the object's height.
    bool onGround = false;
    float groundHeight = 0;
    // Null: a shared Zs/BlobShadow material.
    std::shared_ptr<const Material> material;

    void Draw(RenderContext& context) override;
    void Describe(Fields& fields) override;
};

}  // namespace Zestory
