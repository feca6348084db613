/*
 * Checks how materials get their values and keep them apart: from a YAML file, from the defaults
 * of their shader, or from a renderer's own copy or property block. Properties are reached by
 * name, which stands for one id throughout the run, and a value that was never set falls back to
 * the shader and then to zero. The later tests cover the version counters that tell caches and
 * texture uploads what is out of date, and the registry that shaders are found in. Tests that load
 * files write them first, then load them without the extension.
 */
#include <gtest/gtest.h>

#include "../engine_fixture.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

struct Materials : Testing::SceneFixture {};

const std::string Swatch =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"><rect width="2" height="2" fill="#fff"/></svg>)";

// The file sets some properties and leaves others out, so one material shows all three sources of
// a value: the file, the shader's default, and zero for a name that neither knows.
TEST_F(Materials, AMaterialFileNamesItsShaderAndSetsPropertiesByName) {
    files.Write("Textures/Warm.svg", Swatch);
    files.Write("Materials/Stove.yaml",
                "asset: Material\nshader: Zs/MatCap/Common\n_Color: \"#FF8000\"\n_MatCap: Textures/Warm\n"
                "_MatCap2Power: 0.25\nrenderQueue: 2100\n");
    auto m = resources.Load<Material>("Materials/Stove");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetShader(), Shader::Find("Zs/MatCap/Common"));
    const Color c = m->GetColor("_Color");
    EXPECT_FLOAT_EQ(c.r, 1);
    // The hex pair 80 is 128, so green is 128 / 255, about 0.502, and not exactly a half.
    EXPECT_NEAR(c.g, 128.0f / 255, 1e-3f);
    EXPECT_EQ(m->GetTexture("_MatCap"), resources.Load<Texture>("Textures/Warm"));
    EXPECT_FLOAT_EQ(m->GetFloat("_MatCap2Power"), 0.25f);
    EXPECT_EQ(m->RenderQueue(), 2100);
    EXPECT_EQ(m->GetTexture("_MatCap2"), Texture::Black()) << "unset: the shader's default";
    EXPECT_FLOAT_EQ(m->GetFloat("_NormalIgnoreCoeff"), 0);
    EXPECT_EQ(m->GetVector(PropertyId("_NoSuchProperty")), Vec4(0, 0, 0, 0)) << "neither set nor the shader's";
    // An interface material with nothing set draws plainly: no flash, no grey.
    for (const auto& [shader, property] :
         {std::pair{"Zs/UI/Flash", "_EffectAmount"}, std::pair{"Zs/UI/Default", "_GrayscaleAmount"}}) {
        // Built straight from the shader with no file, so what is read here can come from nowhere
        // but the shader's defaults.
        const Material plain(Shader::Find(shader));
        EXPECT_FLOAT_EQ(plain.GetFloat(property), 0) << shader;
    }
    // A vector may be written as its four numbers too.
    files.Write("Materials/Cool.yaml", "asset: Material\nshader: Zs/Unlit/Color\n_Color: [0.25, 0.5, 1, 0.75]\n");
    const Color cool = resources.Load<Material>("Materials/Cool")->GetColor("_Color");
    EXPECT_EQ((Vec4{cool.r, cool.g, cool.b, cool.a}), Vec4(0.25f, 0.5f, 1, 0.75f));
}

// Each mistake must give no material and exactly one error. A missing texture is reported at the
// line of the material that names it, and a missing shader, which has no line of its own, by the
// file alone.
TEST_F(Materials, MistakesAreErrorsAtTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"asset: Material\nshader: Zs/Nope\n", "Bad.yaml:2"},
        {"asset: Material\nshader: Zs/Unlit/Color\n_Glow: 1\n", "Bad.yaml:3"},
        {"asset: Material\nshader: Zs/Unlit/Texture\n_MainTex: Textures/Missing\n", "Bad.yaml:3"},
        {"asset: Material\n_Color: \"#fff\"\n", "Bad.yaml"},
        {"asset: Material\nshader: Zs/Unlit/Color\n_Color: [1, 0, 0]\n", "Bad.yaml:3: expected a list of 4 numbers"},
    };
    for (const Case& c : cases) {
        Testing::TempContent content;
        content.Write("Bad.yaml", c.text);
        // A new cache over a new folder for each case, since every case writes the same file name
        // and a cached result would hide the next one. It is declared after the content it reads,
        // so it is destroyed before it.
        Resources own(content.Content(), loop);
        Testing::ExpectLogError guard(c.error);
        EXPECT_FALSE(own.Load<Material>("Bad")) << c.text;
        EXPECT_EQ(guard.Count(), 1) << c.text;
    }
}

// GetMaterial makes the renderer's own copy at the first call and returns that same copy later;
// from then on SharedMaterial gives the copy too. The other renderer still points at the original,
// so a colour set on the copy must not reach it.
TEST_F(Materials, ARendererOwnCopyAndPropertyBlockLeaveTheSharedOneAlone) {
    auto shared = std::make_shared<Material>(Shader::Find("Zs/MatCap/Common"));
    shared->SetColor("_Color", {1, 0, 0, 1});
    MeshRenderer& a = scene.CreateObject("a").AddComponent<MeshRenderer>();
    MeshRenderer& b = scene.CreateObject("b").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    Material& own = b.GetMaterial();
    EXPECT_EQ(&own, &b.GetMaterial()) << "made once";
    own.SetColor("_Color", {0, 1, 0, 1});
    EXPECT_EQ(shared->GetColor("_Color"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(a.SharedMaterial(), shared.get());
    EXPECT_EQ(b.SharedMaterial(), &own);

    // Values are kept by property and not by shader, so the green survives the swap. The material
    // sets no queue itself, so the queue follows the new shader.
    own.SetShader(Shader::Find("Zs/MatCap/Transparent"));
    EXPECT_EQ(own.GetColor("_Color"), (Color{0, 1, 0, 1})) << "a swap keeps the values";
    EXPECT_FLOAT_EQ(own.GetFloat("_Alpha"), 1) << "and the new shader's defaults";
    EXPECT_EQ(own.RenderQueue(), RenderQueue::Transparent);

    PropertyBlock block;
    block.SetTexture("_MatCap", Texture::White());
    block.SetFloat("_MatCap2Power", 0.5f);
    a.SetPropertyBlock(block);
    EXPECT_FLOAT_EQ(a.GetPropertyBlock().GetFloat(PropertyId("_MatCap2Power")), 0.5f);
    // Values for one renderer can thus be changed through a block while the material stays shared.
    EXPECT_EQ(a.SharedMaterial(), shared.get()) << "a block copies no material";
}

// Cloning copies the private material as well as the block. If both renderers held one material,
// recolouring the clone would recolour the original.
TEST_F(Materials, ACopiedRendererGetsItsOwnMaterialCopyAndBlock) {
    auto shared = std::make_shared<Material>(Shader::Find("Zs/Unlit/Color"));
    MeshRenderer& a = scene.CreateObject("a").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(shared);
    a.GetMaterial().SetColor("_Color", {0, 0, 1, 1});
    PropertyBlock block;
    block.SetFloat("_Alpha", 0.5f);
    a.SetPropertyBlock(block);
    SceneObject& copy = scene.Clone(a.Object());
    auto* b = copy.GetComponent<MeshRenderer>();
    ASSERT_TRUE(b);
    // Different objects first, then equal colours: without this check, the next one could be
    // comparing a material with itself.
    ASSERT_NE(b->SharedMaterial(), a.SharedMaterial());
    EXPECT_EQ(b->SharedMaterial()->GetColor("_Color"), (Color{0, 0, 1, 1}));
    EXPECT_EQ(b->GetPropertyBlock(), block);
}

// A block reads back what was set and zero for what was not; clearing empties it, and every change
// moves its version on, so that caches built on it are made again.
// An unset texture property draws one of two shared pixels, opaque black or white, sampled as they are.
TEST(Textures, TheSharedBlackAndWhiteAreOneOpaquePixelEach) {
    for (const auto& [texture, value] : {std::pair{Texture::Black(), 0}, std::pair{Texture::White(), 255}}) {
        const auto pixels = texture->Pixels();
        // The alpha is 255 for both, so black is 0, 0, 0, 255 and not a clear pixel.
        EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.end()),
                  (std::vector<std::uint8_t>{std::uint8_t(value), std::uint8_t(value), std::uint8_t(value), 255}));
        EXPECT_EQ(texture->filter, TextureFilter::Point);
        EXPECT_TRUE(texture->IsOpaque());
    }
}

// New pixels or a new size are sent to the GPU whole at the next draw, not as the rows last changed.
TEST(Textures, NewPixelsOrANewSizeSendTheWholePictureAgain) {
    // The changes run one after the other on the same texture, so the second starts from 8 by 2
    // and ends at 2 by 2, which is 2 * 2 * 4 = 16 bytes.
    Texture texture(4, 4);
    const std::function<void(Texture&)> changes[] = {
        [](Texture& t) { t.Resize(8, 2); },
        [](Texture& t) {
            t.SetPixels(Image(2, 2, {255, 0, 0, 255}));
        },
    };
    for (const auto& change : changes) {
        texture.MarkCopied();
        const std::uint64_t copied = texture.Version();
        // Leaves a partial change pending after the copy. If the change that follows did not
        // discard it, one row would be sent for a picture whose size or content is wholly new.
        texture.ApplyRows(0, 1);
        change(texture);
        EXPECT_GT(texture.Version(), copied);
        // No value means that the rows are not known, and the whole picture has to be sent.
        EXPECT_FALSE(texture.RowsChangedSince(copied).has_value());
    }
    EXPECT_EQ(texture.Width(), 2);
    EXPECT_EQ(texture.Pixels().size(), 16u);
}

TEST(PropertyBlocks, ReadBackWhatWasSetAndClearWhole) {
    PropertyBlock block;
    block.SetColor("_Color", {0.1f, 0.2f, 0.3f, 0.4f});
    block.SetVector("_Offset", {1, 2, 3, 4});
    EXPECT_EQ(block.GetColor(PropertyId("_Color")), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(block.GetVector(PropertyId("_Offset")), Vec4(1, 2, 3, 4));
    EXPECT_EQ(block.GetVector(PropertyId("_Unset")), Vec4(0, 0, 0, 0));
    EXPECT_EQ(block.GetColor(PropertyId("_Unset")), (Color{0, 0, 0, 0}));
    // Taken after the last set, so the rise checked below comes from Clear itself. A cache that
    // compares versions would otherwise go on drawing with the old values.
    const std::uint64_t before = block.Version();
    block.Clear();
    EXPECT_TRUE(block.Empty());
    EXPECT_FALSE(block.Has(PropertyId("_Color")));
    EXPECT_GT(block.Version(), before);
}

TEST(PropertyIds, OneNameOneIdForTheWholeRun) {
    // The second name is put together at run time, so equal ids come from equal text and not from
    // the address of a literal.
    EXPECT_EQ(PropertyId("_MatCap"), PropertyId(std::string("_Mat") + "Cap"));
    EXPECT_NE(PropertyId("_MatCap"), PropertyId("_MatCap2"));
    EXPECT_EQ(PropertyName(PropertyId("_Alpha")), "_Alpha");
}

TEST(Shaders, FoundByNameAndARegisteredNameIsNotReplaced) {
    for (const char* name :
         {"Zs/MatCap/Common", "Zs/MatCap/Transparent", "Zs/Lit/Diffuse", "Zs/Unlit/Color", "Zs/Unlit/Texture",
          "Zs/Unlit/Transparent", "Zs/Particles/Alpha", "Zs/Particles/Additive", "Zs/BlobShadow", "Zs/UI/Default",
          "Zs/UI/Coverage", "Zs/UI/Grayscale", "Zs/UI/Flash", "Zs/UI/MotionBlur"})
        EXPECT_TRUE(Shader::Find(name)) << name;
    EXPECT_FALSE(Shader::Find("Zs/Nope"));
    ShaderDefinition again;
    again.name = "Zs/Unlit/Color";
    // Registering a taken name is reported in the log and answered with null, so the caller must
    // check the result before using it.
    Testing::ExpectLogError guard("exists already");
    EXPECT_EQ(Shader::Register(again), nullptr);
}

}  // namespace
}  // namespace Zestory
