/*
 * Changes materials on renderers and labels, captures a camera's view as a transparent PNG, and
 * merges static objects into batches. The label proxy and the capture component do their work in
 * `Update`, acting on a changed value or a raised flag. Batching gathers whole subtrees with
 * `Collect`, then passes them to `CombineStatic`, either per group id across the scene or for one
 * object alone.
 */
#include "view/render/render_utils.h"

#include "base/files.h"
#include "engine/platform/data_folders.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"

namespace Zestory {

namespace {

const EnumName BatchingGroupNames[] = {{"Unknown", 0}, {"DeviceShadow", 1}, {"TableLittle", 2}};

// Depth first, with the object itself ahead of its children.
void Collect(SceneObject& object, std::vector<SceneObject*>& into) {
    into.push_back(&object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Collect(object.GetChild(i), into);
}

}  // namespace

namespace RendererUtil {

void SetMatCapTexture(std::span<MeshRenderer* const> renderers, const std::shared_ptr<const Texture>& texture) {
    for (MeshRenderer* r : renderers)
        if (r) r->GetMaterial().SetTexture("_MatCap", texture);
}

void SetMatCap2Texture(std::span<MeshRenderer* const> renderers, const std::shared_ptr<const Texture>& texture) {
    for (MeshRenderer* r : renderers)
        if (r) r->GetMaterial().SetTexture("_MatCap2", texture);
}

void SetMatCap2Power(std::span<MeshRenderer* const> renderers, float power) {
    for (MeshRenderer* r : renderers)
        if (r) r->GetMaterial().SetFloat("_MatCap2Power", power);
}

void SetMaterialPropertyBlock(std::span<MeshRenderer* const> renderers, const PropertyBlock& block) {
    for (MeshRenderer* r : renderers)
        if (r) r->SetPropertyBlock(block);
}

}  // namespace RendererUtil

void RichTextMaterialProxy::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("InnerGlow", InnerGlow);
    fields.Value("GlowPower", GlowPower);
}

// Copies the label's material and puts the copy back on the label, so glow changes do not reach
// other users of the original. Without a label or a material it returns null and remembers
// nothing, so a later call tries again.
Material* RichTextMaterialProxy::GetMaterial() {
    if (!material) {
        auto* label = GetComponent<Graphic>();
        if (!label || !label->GetMaterial()) return nullptr;
        material = std::make_shared<Material>(*label->GetMaterial());
        label->SetMaterial(material);
    }
    return material.get();
}

// The previous values start at 0, so the material's own glow settings stay in force until a field
// moves away from 0.
void RichTextMaterialProxy::Update() {
    if (!Approximately(InnerGlow, innerGlowPrev)) {
        if (Material* m = GetMaterial()) m->SetFloat("_GlowInner", InnerGlow);
        innerGlowPrev = InnerGlow;
    }
    if (!Approximately(GlowPower, glowPowerPrev)) {
        if (Material* m = GetMaterial()) m->SetFloat("_GlowPower", GlowPower);
        glowPowerPrev = GlowPower;
    }
}

void TextureRenderer::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("shot", shot);
    fields.Value("width", width);
    fields.Value("height", height);
    fields.Value("filename", filename);
}

// On black a pixel shows a*c, on white a*c + (1 - a)*255, so the difference of the two yields a;
// the red channel alone is used for it. With red 80 on black and 131 on white, a = -51/255 + 1 =
// 0.8, the red becomes 80/0.8 = 100 and the alpha 204.
Color32 TextureRenderer::Unblend(Color32 k, Color32 w) {
    const float a = (float(k.r) - float(w.r)) / 255.0f + 1.0f;
    // Nothing covers the pixel, as with 0 on black and 255 on white. Returning here also avoids
    // dividing by zero.
    if (!(a > 0)) return {0, 0, 0, 0};
    const auto channel = [a](std::uint8_t c) { return std::uint8_t(std::clamp(float(c) / a + 0.5f, 0.0f, 255.0f)); };
    return {channel(k.r), channel(k.g), channel(k.b), std::uint8_t(std::clamp(a * 255.0f + 0.5f, 0.0f, 255.0f))};
}

// Both passes must see the same scene, since any difference between them other than the background
// would be read as transparency.
Image TextureRenderer::MakeShot(Camera& camera, int w, int h) {
    Graphics* graphics = Graphics::Of(camera.GetScene());
    if (!graphics || !graphics->Device()) return {};
    auto target = std::make_shared<RenderTexture>(w, h, 24, 8);
    const auto previous = camera.targetTexture;
    camera.targetTexture = target;
    camera.clear = CameraClear::SolidColor;
    camera.backgroundColor = {0, 0, 0, 1};
    graphics->Render(camera);
    // Read back before the second pass, which draws into the same target.
    const Image black = graphics->ReadPixels(*target);
    camera.backgroundColor = {1, 1, 1, 1};
    graphics->Render(camera);
    const Image white = graphics->ReadPixels(*target);
    camera.targetTexture = previous;
    Image result(w, h);
    // `Unblend` has already divided the coverage out of the colour.
    result.premultiplied = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) result.Set(x, y, Unblend(black.At(x, y), white.At(x, y)));
    return result;
}

void TextureRenderer::Update() {
    if (!shot) return;
    // Lowered before anything can fail, so one request makes one attempt and not one per frame.
    shot = false;
    auto* camera = GetComponent<Camera>();
    if (!camera) return;
    const Image picture = MakeShot(*camera, width, height);
    if (!picture.Empty()) IOUtils::WriteBinaryFile(DataFolders::DefaultDataDir(), filename, EncodePng(picture));
}

void BatchingGroup::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("batchingGroupId", batchingGroupId, BatchingGroupNames);
}

// The subtree is gathered on the first call only; children added afterwards are not in the list.
const std::vector<SceneObject*>& BatchingGroup::GetObjects() {
    if (!collected) {
        Collect(Object(), sceneObjects);
        collected = true;
    }
    return sceneObjects;
}

// Starts from a cleared state, so calling it again replaces the earlier batches instead of adding
// to them.
void GroupsBatcher::Batch() {
    Clear();
    for (BatchingGroup* group : GetScene().FindComponents<BatchingGroup>())
        map[group->batchingGroupId].emplace_back(*group);
    for (auto& [id, groups] : map) {
        // `Clear` empties the lists but keeps their keys, so an id whose groups have all gone can
        // still turn up here.
        if (id == BatchingGroupId::Unknown || groups.empty()) continue;
        std::vector<SceneObject*> objects;
        for (auto& group : groups)
            if (group) {
                const auto& parts = group->GetObjects();
                objects.insert(objects.end(), parts.begin(), parts.end());
            }
        SceneObject& root = GetScene().CreateObject("Batch");
        CombineStatic(objects, root);
        roots.emplace_back(root);
    }
}

void GroupsBatcher::Clear() {
    for (auto& root : roots)
        if (root) root->Destroy();
    roots.clear();
    for (auto& [id, groups] : map) groups.clear();
}

// The object is both the batch root and the first entry of the list. Only children already in
// place at this moment are merged.
void StaticBatchRoot::Created() {
    std::vector<SceneObject*> objects;
    Collect(Object(), objects);
    CombineStatic(objects, Object());
}

ZESTORY_COMPONENT(RichTextMaterialProxy);
ZESTORY_COMPONENT(TextureRenderer);
ZESTORY_COMPONENT(BatchingGroup);
ZESTORY_COMPONENT(GroupsBatcher);
ZESTORY_COMPONENT(StaticBatchRoot);

}  // namespace Zestory
