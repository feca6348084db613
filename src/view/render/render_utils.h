#pragma once
// Small rendering tools of the kitchen: the matcap textures on renderers, glow values on a rich
// text label, a picture of what a camera sees with real transparency, and static batches of the
// parts that never move.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace Zestory {

class Camera;
class Graphic;
class MeshRenderer;
class Texture;

namespace RendererUtil {
// Each renderer's own material copy gets the value; it stops sharing its material.
void SetMatCapTexture(std::span<MeshRenderer* const> renderers, const std::shared_ptr<const Texture>& texture);
void SetMatCap2Texture(std::span<MeshRenderer* const> renderers, const std::shared_ptr<const Texture>& texture);
void SetMatCap2Power(std::span<MeshRenderer* const> renderers, float power);
// Keeps the shared materials.
void SetMaterialPropertyBlock(std::span<MeshRenderer* const> renderers, const PropertyBlock& block);
}  // namespace RendererUtil

// Forwards two glow values to the material of a label, writing each only when it changed.
class RichTextMaterialProxy : public Component {
public:
    void Describe(Fields& fields) override;
    // The label's own copy of its material, made once.
    Material* GetMaterial();

    float InnerGlow = 0;
    float GlowPower = 0;

protected:
    void Update() override;

private:
    std::shared_ptr<Material> material;
    float innerGlowPrev = 0;
    float glowPowerPrev = 0;
};

// Takes one picture of what its camera sees when `shot` is set: drawn on black and on white, so
// that the picture keeps the scene's coverage as its alpha.
class TextureRenderer : public Component {
public:
    void Describe(Fields& fields) override;
    // The picture of w x h pixels; empty without a drawing device.
    static Image MakeShot(Camera& camera, int width, int height);
    // From the pixel on black and on white: straight colour and coverage.
    static Color32 Unblend(Color32 onBlack, Color32 onWhite);

    bool shot = false;
    int width = 1024;
    int height = 1024;
    std::string filename = "result.png";

protected:
    void Update() override;
};

enum class BatchingGroupId : std::int32_t { Unknown = 0, DeviceShadow = 1, TableLittle = 2 };

// The root of a subtree whose meshes are merged with the other groups of its id.
class BatchingGroup : public Component {
public:
    void Describe(Fields& fields) override;
    const std::vector<SceneObject*>& GetObjects();

    BatchingGroupId batchingGroupId = BatchingGroupId::Unknown;

private:
    std::vector<SceneObject*> sceneObjects;
    bool collected = false;
};

class GroupsBatcher : public SceneSingleton<GroupsBatcher> {
public:
    // Merges every active group of each id (Unknown never) under a root of its own.
    void Batch();
    void Clear();
    std::size_t RootCount() const { return roots.size(); }

private:
    std::map<BatchingGroupId, std::vector<Ref<BatchingGroup>>> map;
    std::vector<Ref<SceneObject>> roots;
};

// A room's parts that never move: merged into one batch per material as soon as it is made.
class StaticBatchRoot : public Component {
protected:
    void Created() override;
};

}  // namespace Zestory
