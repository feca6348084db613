/*
 * Chooses a quality level by measuring how fast the device draws a heavy test scene, and applies
 * levels, chosen or given, to the active scene's graphics. The automatic path runs the stress
 * routine, turns its average seconds per picture into a tier, sets that tier and then calls back.
 * The routine changes the graphics settings for the test and restores them before it reports, so
 * the level set by the callback is the one that stays.
 */
#include "view/quality/quality_chooser.h"

#include "base/random.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/layers.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace Zestory {

namespace {

constexpr int TargetSize = 1024;
constexpr int TestTextureSize = 512;
// Five meshes of 100 by 100 quads make 50,000 quads, or 100,000 triangles, for the test.
constexpr int QuadsPerSide = 100;
constexpr float QuadSide = 0.02f;
// A mesh is 100 * 0.02 = 2 units wide, so centres 2 units apart place the sheets edge to edge
// without overlap.
const Vec3 MeshPlaces[] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {-1, 3, 0}};

Graphics* GraphicsOf(const Scene* scene) { return scene ? Graphics::Of(*scene) : nullptr; }

// x by y quads of side w, centred on the origin.
std::shared_ptr<Mesh> GenerateMesh(int x, int y, float w) {
    auto mesh = std::make_shared<Mesh>();
    for (int r = 0; r < y; ++r)
        for (int c = 0; c < x; ++c) {
            // With x = 100 and w = 0.02, the first column starts at -1 and the last, starting at
            // 0.98, ends at 1.
            const Vec3 o = Vec3(float(c) - float(x) / 2, float(r) - float(y) / 2, 0) * w;
            mesh->positions.insert(mesh->positions.end(), {o, o + Vec3(0, w, 0), o + Vec3(w, 0, 0), o + Vec3(w, w, 0)});
            mesh->uvs.insert(mesh->uvs.end(), {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
            // Taken after the four corners were added, so n - 4 is this quad's first. Its two
            // triangles share the diagonal and wind the same way, so both face the same side.
            const auto n = std::uint32_t(mesh->positions.size());
            mesh->indices.insert(mesh->indices.end(), {n - 4, n - 3, n - 2, n - 3, n - 1, n - 2});
        }
    mesh->RecalculateNormals();
    mesh->Apply();
    return mesh;
}

// Random colours of any hue, saturation and value, drawn from `random` (a copy: the same stream
// draws the same picture again).
Image RandomColours(Random random) {
    Image image(TestTextureSize, TestTextureSize);
    for (int y = 0; y < TestTextureSize; ++y)
        for (int x = 0; x < TestTextureSize; ++x) {
            const float h = random.Range(0.0f, 6.0f), s = random.Range(0.0f, 1.0f), v = random.Range(0.0f, 1.0f);
            // Hue runs from 0 to 6, one unit for each sector of the colour wheel; the remainder
            // keeps a hue of exactly 6 inside the table. Hue 1.5 with s and v at 1 gives i = 1, f
            // = 0.5, p = 0 and q = 0.5, hence the colour (0.5, 1, 0).
            const int i = int(h) % 6;
            const float f = h - float(int(h)), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
            const float rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
            image.Set(x, y, Color32::From({rgb[i][0], rgb[i][1], rgb[i][2], 1}));
        }
    return image;
}

// Its pixels are let go once the GPU has its copy, and drawn again from the same draws if asked for.
std::shared_ptr<Texture> GenerateTexture(const Random& random) {
    auto texture = std::make_shared<Texture>(RandomColours(random), false);
    // The lambda holds its own copy of the stream in the state used for the first picture, and
    // each call draws from a further copy, so the result does not change.
    texture->SetPixelSource([random] { return RandomColours(random); });
    return texture;
}

}  // namespace

void QualityChooser::Describe(Fields& fields) {
    SceneSingleton::Describe(fields);
    fields.Required("material", material);
    fields.Required("camera", camera);
    fields.Required("container", container);
}

void QualityChooser::SetQualityLevel(LevelType level) { SetQualityLevel(level, DeviceFacts::Read().systemMemoryMb); }

void QualityChooser::SetQualityLevel(LevelType level, std::int64_t systemMemoryMb) {
    // Without an active scene or its graphics nothing is set.
    Graphics* graphics = GraphicsOf(Scene::Active());
    if (!graphics) return;
    graphics->SetQualityLevel(int(level));
    // Comes after the level is set, so that the level's own settings cannot replace the limit for
    // a device short of memory.
    if (systemMemoryMb < SmallMemoryMb) graphics->quality.textureLimit = 1;
}

void QualityChooser::SetQualityLevel(LevelType level, Callback<LevelType> done) {
    SetQualityLevel(level);
    // Called even when there were no graphics to set.
    if (done) done(level);
}

void QualityChooser::SetAutoQualityLevel(Callback<LevelType> done) {
    // `done` is moved into the lambda and on from there, so it can be delivered once only.
    RunTest(Callback<LevelType>(
        *this, [this, done = std::move(done)](LevelType tier) mutable { SetQualityLevel(tier, std::move(done)); }));
}

void QualityChooser::RunTest(Callback<LevelType> done) {
    StartRoutine(CameraStressRoutine(TestSeconds, Callback<float>(*this, [done = std::move(done)](float average) {
                                         if (done) done(TierOf(average));
                                     })));
}

SceneObject& QualityChooser::MakeGeometry(std::shared_ptr<const Texture> texture) {
    SceneObject& meshes = GetScene().CreateObject("MeshesContainer", &container->Object());
    // A copy, so the test texture does not end up in the material the component refers to. All
    // five parts share this copy and one mesh.
    auto look = std::make_shared<Material>(*material);
    look->SetTexture("_MainTex", std::move(texture));
    const auto mesh = GenerateMesh(QuadsPerSide, QuadsPerSide, QuadSide);
    for (const Vec3& place : MeshPlaces) {
        SceneObject& part = GetScene().CreateObject("TestMesh", &meshes);
        part.GetTransform().SetLocalPosition(place);
        auto& renderer = part.AddComponent<MeshRenderer>();
        renderer.SetMesh(mesh);
        renderer.SetSharedMaterial(look);
    }
    // Only the test camera sees it.
    meshes.SetLayerRecursively(Layers::Preview);
    return meshes;
}

Routine QualityChooser::CameraStressRoutine(float duration, Callback<float> done) {
    Graphics* graphics = GraphicsOf(&GetScene());
    // A full copy, since the test changes single settings as well as the level.
    const QualitySettings saved = graphics ? graphics->quality : QualitySettings{};
    if (graphics) {
        graphics->quality.targetFrameRate = -1;
        // Every device is measured at the same level, whatever was set before, so that the
        // averages can be compared.
        graphics->SetQualityLevel(QualitySettings::High);
    }
    auto target = std::make_shared<RenderTexture>(TargetSize, TargetSize, 24, 1);
    camera->targetTexture = target;
    // What the driver keeps of this second's work goes with the context it was drawn in.
    camera->drawnApart = true;
    Random random = GetLoop().Stream("QualityChooser");
    // Held by a reference that is checked after the waits, as the object may have been destroyed
    // meanwhile.
    Ref<SceneObject> geometry(MakeGeometry(GenerateTexture(random)));
    // Frames pass before the camera is switched on, which keeps the building of mesh and texture
    // out of the measured time.
    co_await NextFrame();
    co_await NextFrame();
    co_await NextFrame();
    camera->Object().SetActive(true);
    // Pictures, not frames: a frame run early to answer a reply draws nothing.
    const std::uint64_t startPicture = GetLoop().Time().pictures;
    co_await WaitRealSeconds(duration);
    const auto frames = std::int64_t(GetLoop().Time().pictures - startPicture);
    if (geometry) geometry->Destroy();
    camera->Object().SetActive(false);
    camera->targetTexture.reset();
    if (graphics) {
        // The level goes back first, then the whole struct over it, which also restores settings
        // that had been changed apart from the level. Both must precede `done`, or they would undo
        // the level it sets.
        graphics->SetQualityLevel(saved.level);
        graphics->quality = saved;
    }
    // Average seconds per picture: 100 pictures in 2 seconds give 0.02. With no picture at all the
    // whole duration is reported, which avoids dividing by zero and stands for a very slow device.
    if (done) done(frames < 1 ? duration : duration / float(frames));
}

ZESTORY_COMPONENT(QualityChooser);

}  // namespace Zestory
