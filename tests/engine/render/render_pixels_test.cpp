// Small scenes drawn off screen and read back. Colours are checked with a tolerance, and
// only where no edge is near, so that any conforming rasteriser passes.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <malloc.h>

#include <fstream>
#include <tuple>

#include "engine/render/particle_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::RenderFixture;

constexpr Color32 Black{0, 0, 0, 255};
constexpr Color32 Red{255, 0, 0, 255};
constexpr Color32 Blue{0, 0, 255, 255};

struct Pixels : RenderFixture {
    void SetUp() override { ZESTORY_REQUIRE_GPU(); }

    // A quad 3 units wide at the origin, showing `picture`.
    void AddScreenShowing(std::shared_ptr<const Texture> picture) {
        MeshShape quad;
        quad.kind = ShapeKind::Quad;
        quad.size = {3, 3, 1};
        auto shows = Unlit({1, 1, 1, 1}, "Zs/Unlit/Texture");
        shows->SetTexture("_MainTex", std::move(picture));
        AddShape("screen", quad, shows);
    }
};

TEST_F(Pixels, EveryBuiltInShaderCompilesAndDraws) {
    AddCamera({0, 0, -5});
    MeshShape quad;
    quad.kind = ShapeKind::Quad;
    quad.size = {4, 4, 1};
    for (const char* name :
         {"Zs/MatCap/Common", "Zs/MatCap/Transparent", "Zs/Lit/Diffuse", "Zs/Unlit/Color", "Zs/Unlit/Texture",
          "Zs/Unlit/Transparent", "Zs/Particles/Alpha", "Zs/Particles/Additive", "Zs/BlobShadow", "Zs/UI/Default",
          "Zs/UI/Coverage", "Zs/UI/Grayscale", "Zs/UI/Flash", "Zs/UI/MotionBlur"}) {
        MeshRenderer& r = AddShape(name, quad, Unlit({1, 1, 1, 1}, name));
        Draw();  // a shader that does not compile is an error in the log
        EXPECT_EQ(graphics.LastFrame().drawCalls, 1) << name;
        r.Object().DestroyNow();
    }
}

// Stages that compile but do not fit together are refused once, with the linker's reason: the
// object is not drawn and the next frames do not try again.
TEST_F(Pixels, AShaderWhoseStagesDoNotLinkIsOneErrorAndDrawsNothing) {
    ShaderDefinition mismatched;
    mismatched.name = "Test/StagesApart";
    mismatched.vertex =
        "out vec3 vShade;\nvoid main() { vShade = zs_Position; gl_Position = zs_Projection * "
        "zs_View * zs_Model * vec4(zs_Position, 1.0); }\n";
    mismatched.fragment = "in vec4 vShade;\nvoid main() { zs_Out = vShade; }\n";
    const Shader* shader = Shader::Register(mismatched);
    ASSERT_NE(shader, nullptr);
    AddCamera({0, 0, -5});
    AddShape("apart", Box(2), std::make_shared<Material>(shader));
    Testing::ExpectLogError refused("the shader does not compile");
    for (int frame = 0; frame < 3; ++frame) {
        const Image image = Draw();
        EXPECT_PIXEL(image, 32, 32, Black) << "frame " << frame;
        EXPECT_EQ(graphics.LastFrame().drawCalls, 0) << "frame " << frame;
    }
    EXPECT_EQ(refused.Count(), 1);
}

// A stage that does not compile is refused with the compiler's own reason, naming the shader.
TEST_F(Pixels, AShaderThatDoesNotCompileIsRefusedWithTheCompilersReason) {
    ShaderDefinition broken;
    broken.name = "Test/Misspelt";
    broken.vertex = "void main() { gl_Position = zs_Projection * zs_View * zs_Model * vec4(zs_Position, 1.0); }\n";
    broken.fragment = "void main() { zs_Out = vec4(misspeltShade, 1.0); }\n";
    const Shader* shader = Shader::Register(broken);
    ASSERT_NE(shader, nullptr);
    AddCamera({0, 0, -5});
    AddShape("misspelt", Box(2), std::make_shared<Material>(shader));
    Testing::ExpectLogError refused("the shader does not compile");
    EXPECT_PIXEL(Draw(), 32, 32, Black);
    ASSERT_EQ(refused.Count(), 1);
    std::string named, reason;
    for (const LogRecord& record : Testing::CapturedLogs())
        if (record.message == "the shader does not compile")
            for (const LogField& field : record.fields) {
                if (field.name == "shader") named = LogValueText(field.value);
                if (field.name == "log") reason = LogValueText(field.value);
            }
    EXPECT_EQ(named, "Test/Misspelt");
    EXPECT_NE(reason.find("misspeltShade"), std::string::npos) << reason;
}

// A renderer that fails while it draws is one error with its object's path; the others draw.
struct FailingRenderer : Renderer {
    void Draw(RenderContext&) override { throw std::runtime_error("the lid came off"); }
};
ZESTORY_COMPONENT(FailingRenderer);

TEST_F(Pixels, ARendererThatFailsIsOneErrorAndTheOthersStillDraw) {
    AddCamera({0, 0, -5});
    scene.CreateObject("Broken").AddComponent<FailingRenderer>();
    AddShape("box", Box(2), Unlit({1, 0, 0, 1}));
    Testing::ExpectLogError failed("a renderer failed to draw");
    EXPECT_PIXEL(Draw(), 32, 32, Red);
    EXPECT_EQ(failed.Count(), 1);
    std::string why, object;
    for (const LogRecord& record : Testing::CapturedLogs())
        if (record.message == "a renderer failed to draw") {
            why = record.exception;
            for (const LogField& field : record.fields)
                if (field.name == "object") object = LogValueText(field.value);
        }
    EXPECT_EQ(why, "the lid came off");
    EXPECT_EQ(object, "Broken");
}

// Cameras draw by their depth, the deeper later, over what the others drew; of two at one depth
// the one made later draws later.
TEST_F(Pixels, CamerasDrawByDepthAndAtOneDepthInTheOrderMade) {
    Camera& first = AddCamera({0, 0, -5}, {1, 0, 0, 1});
    Camera& second = AddCamera({0, 0, -5}, {0, 0, 1, 1});
    EXPECT_PIXEL(Draw(), 32, 32, Blue) << "the later of one depth";
    first.depth = 1;
    EXPECT_PIXEL(Draw(), 32, 32, Red);
    second.depth = 2;
    EXPECT_PIXEL(Draw(), 32, 32, Blue);
}

// A camera that clears nothing draws over what the one before it drew and hides behind it by its
// depth; one that clears only the depth draws over it whatever the distance.
TEST_F(Pixels, ACameraThatClearsNothingKeepsTheDepthBeforeIt) {
    AddCamera({0, 0, -5}, {0, 0, 0, 1}).cullingMask = LayerMask::Of({Layers::Default});
    AddShape("near", Box(2), Unlit({1, 0, 0, 1}), {0, 0, 0});
    Camera& over = AddCamera({0, 0, -5}, {0, 1, 0, 1});
    over.depth = 1;
    over.cullingMask = LayerMask::Of({Layers::Preview});
    AddShape("far", Box(2), Unlit({0, 0, 1, 1}), {0, 0, 5}).Object().layer = Layers::Preview;
    for (const auto& [clear, shown] : {std::pair{CameraClear::Nothing, Red}, std::pair{CameraClear::Depth, Blue}}) {
        over.clear = clear;
        const Image image = Draw();
        EXPECT_PIXEL(image, 32, 32, shown) << int(clear);
        EXPECT_PIXEL(image, 2, 2, Black) << "neither clears the colour: " << int(clear);
    }
}

// A render target of a single pixel is one pixel, read back as it was drawn.
// A target of one pixel is one pixel; one asked for with no width or no height gets one pixel
// there, and is drawn.
TEST_F(Pixels, ARenderTargetOfOnePixelIsOnePixel) {
    Camera& camera = AddCamera({0, 0, -5}, {0, 0, 1, 1});
    camera.SetEnabled(false);
    for (const auto& [w, h, readW, readH] : {std::tuple{1, 1, 1, 1}, std::tuple{3, 0, 3, 1}, std::tuple{0, 2, 1, 2}}) {
        camera.targetTexture = std::make_shared<RenderTexture>(w, h);
        graphics.Render(camera);
        const Image read = graphics.ReadPixels(*camera.targetTexture);
        ASSERT_EQ(read.width, readW) << w << " x " << h;
        ASSERT_EQ(read.height, readH) << w << " x " << h;
        EXPECT_PIXEL(read, readW - 1, readH - 1, Blue) << w << " x " << h;
    }
    // Resized after it was drawn, a target is drawn and read at its new size.
    auto target = std::make_shared<RenderTexture>(4, 4);
    camera.targetTexture = target;
    graphics.Render(camera);
    target->SetSize(6, 2);
    graphics.Render(camera);
    const Image resized = graphics.ReadPixels(*target);
    EXPECT_EQ(resized.width, 6);
    EXPECT_EQ(resized.height, 2);
    EXPECT_PIXEL(resized, 5, 1, Blue);
}

// A camera drawn on demand into no target draws a whole frame of the screen's size, whatever
// size the frame before it had.
TEST_F(Pixels, ACameraDrawnOnDemandIntoTheScreenDrawsAFrameOfItsSize) {
    Camera& camera = AddCamera({0, 0, -5}, {0, 0, 1, 1});
    camera.SetEnabled(false);
    for (const auto& [w, h] : {std::pair{32, 16}, std::pair{16, 32}, std::pair{3, 1}, std::pair{1, 3}}) {
        graphics.SetScreenSize(w, h);
        graphics.Render(camera);
        const Image frame = graphics.Capture();
        ASSERT_EQ(frame.width, w);
        ASSERT_EQ(frame.height, h);
        EXPECT_PIXEL(frame, 0, 0, Blue);
        EXPECT_PIXEL(frame, w - 1, h - 1, Blue);
    }
}

// Last, the window is connected: a frame of its size at the low tier is drawn into the window's
// own buffer, which must hide by depth as the frame target does.
TEST_F(Pixels, NearerOpaqueObjectHidesTheFartherWhateverTheOrderOfCreation) {
    for (auto [intoWindow, nearFirst] : {std::pair{false, true}, {false, false}, {true, true}, {true, false}}) {
        if (intoWindow) Testing::SharedWindow::Get().window->Connect(graphics, nullptr);
        scene.Clear();
        AddCamera({0, 0, -5});
        auto addNear = [&] { AddShape("near", Box(1), Unlit({1, 0, 0, 1}), {0, 0, 0}); };
        auto addFar = [&] { AddShape("far", Box(3), Unlit({0, 0, 1, 1}), {0, 0, 3}); };
        if (nearFirst)
            addNear(), addFar();
        else
            addFar(), addNear();
        const Image image = Draw();
        EXPECT_PIXEL(image, 32, 32, Red) << "near first: " << nearFirst << ", into the window: " << intoWindow;
        EXPECT_PIXEL(image, 32, 48, Blue) << "near first: " << nearFirst << ", into the window: " << intoWindow;
        EXPECT_PIXEL(image, 2, 2, Black);
    }
}

struct Layered : Pixels {
    // Two half-transparent quads: white behind, red in front, the front one made first.
    void Build(int frontOrder, int backOrder) {
        AddCamera({0, 0, -5});
        MeshShape quad;
        quad.kind = ShapeKind::Quad;
        quad.size = {4, 4, 1};
        AddShape("front", quad, Unlit({1, 0, 0, 0.5f}, "Zs/Unlit/Transparent"), {0, 0, 0}).sortingOrder = frontOrder;
        AddShape("back", quad, Unlit({1, 1, 1, 0.5f}, "Zs/Unlit/Transparent"), {0, 0, 1}).sortingOrder = backOrder;
    }
};

TEST_F(Layered, TransparentObjectsBlendFromBackToFront) {
    Build(0, 0);
    EXPECT_PIXEL(Draw(), 32, 32, (Color32{191, 64, 64, 255}));
}

TEST_F(Layered, SortingOrderBeatsDistanceAmongTransparentObjects) {
    Build(0, 1);
    EXPECT_PIXEL(Draw(), 32, 32, (Color32{191, 128, 128, 255}));
}

// Of two opaque faces in one place, the one drawn later (the higher sorting order) shows: a draw at
// the depth already there passes the depth test.
TEST_F(Pixels, TheLaterOfTwoOpaqueFacesInOnePlaceShows) {
    AddCamera({0, 0, -5});
    MeshShape quad;
    quad.kind = ShapeKind::Quad;
    quad.size = {3, 3, 1};
    AddShape("under", quad, Unlit({1, 0, 0, 1})).sortingOrder = 0;
    AddShape("over", quad, Unlit({0, 0, 1, 1})).sortingOrder = 1;
    EXPECT_PIXEL(Draw(), 32, 32, Blue);
}

// A matcap whose quadrants are red (bottom left), green, blue (top left) and white.
std::shared_ptr<Texture> QuadrantMatCap() {
    Image image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool right = x >= 16, top = y >= 16;
            image.Set(x, y,
                      top ? (right ? Color32{255, 255, 255, 255} : Color32{0, 0, 255, 255})
                          : (right ? Color32{0, 255, 0, 255} : Color32{255, 0, 0, 255}));
        }
    auto texture = std::make_shared<Texture>(std::move(image), false);
    texture->filter = TextureFilter::Point;
    return texture;
}

TEST_F(Pixels, MatCapShadesBySurfaceDirectionAndABlockTintsOneRendererOnly) {
    const Camera& camera = AddCamera({0, 0, -6});
    auto material = std::make_shared<Material>(Shader::Find("Zs/MatCap/Common"));
    material->SetTexture("_MatCap", QuadrantMatCap());
    AddShape("plain", Sphere(1), material, {-1.1f, 0, 0});
    MeshRenderer& tinted = AddShape("tinted", Sphere(1), material, {1.1f, 0, 0});
    PropertyBlock block;
    block.SetColor("_Color", {1, 0.5f, 1, 1});
    tinted.SetPropertyBlock(block);

    const Image image = Draw();
    const int plainX = PixelOf(camera, {-1.1f, 0, 0}).first, tintedX = PixelOf(camera, {1.1f, 0, 0}).first, up = 5;
    EXPECT_PIXEL(image, plainX + 3, 32 + up, (Color32{255, 255, 255, 255})) << "upper right faces the white quadrant";
    EXPECT_PIXEL(image, plainX - 3, 32 - up, Red) << "lower left faces the red quadrant";
    EXPECT_PIXEL(image, plainX - 3, 32 + up, Blue);
    EXPECT_PIXEL(image, tintedX + 3, 32 + up, (Color32{255, 128, 255, 255})) << "the block tints its renderer";
    EXPECT_EQ(material->GetColor("_Color"), (Color{1, 1, 1, 1})) << "the shared material is untouched";
}

std::shared_ptr<Texture> Plain(Color32 colour) {
    Image image(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) image.Set(x, y, colour);
    return std::make_shared<Texture>(std::move(image), false);
}

// One matcap material drawn in one frame with and without its second matcap and its picture:
// each draw shows what it asks for, whatever the others asked.
TEST_F(Pixels, AMatCapShowsItsSecondMatCapAndPictureWhereADrawAsksForThem) {
    const Camera& camera = AddCamera({0, 0, -6});
    auto material = std::make_shared<Material>(Shader::Find("Zs/MatCap/Common"));
    material->SetTexture("_MatCap2", Plain(Red));
    const float xs[] = {-1.4f, 0, 1.4f};
    AddShape("plain", Sphere(0.6f), material, {xs[0], 0, 0});
    PropertyBlock second;
    second.SetFloat(PropertyId("_MatCap2Power"), 1);
    AddShape("second matcap", Sphere(0.6f), material, {xs[1], 0, 0}).SetPropertyBlock(second);
    PropertyBlock picture;
    picture.SetTexture("_MainTex", Plain(Blue));
    AddShape("picture", Sphere(0.6f), material, {xs[2], 0, 0}).SetPropertyBlock(picture);

    const Image image = Draw();
    const auto at = [&](float x) { return PixelOf(camera, {x, 0, -0.6f}); };
    EXPECT_PIXEL(image, at(xs[0]).first, at(xs[0]).second, (Color32{255, 255, 255, 255})) << "the white matcap";
    EXPECT_PIXEL(image, at(xs[1]).first, at(xs[1]).second, Red) << "all of the second matcap";
    EXPECT_PIXEL(image, at(xs[2]).first, at(xs[2]).second, Blue) << "the picture under the white matcap";
}

TEST_F(Pixels, AGreyedMatCapLosesItsColourByTheAmountSet) {
    const Camera& camera = AddCamera({0, 0, -6});
    auto material = std::make_shared<Material>(Shader::Find("Zs/MatCap/Common"));
    material->SetTexture("_MatCap", QuadrantMatCap());
    const float xs[] = {-1.1f, 1.1f};
    for (float x : xs) {
        PropertyBlock block;
        block.SetFloat(PropertyId("_GrayscaleAmount"), x < 0 ? 0.5f : 1.0f);
        AddShape("greyed", Sphere(1), material, {x, 0, 0}).SetPropertyBlock(block);
    }

    const Image image = Draw();
    const auto lowerLeft = [&](float x) { return std::pair{PixelOf(camera, {x, 0, 0}).first - 3, 32 - 5}; };
    // The red quadrant's grey is 0.299 of its red.
    EXPECT_PIXEL(image, lowerLeft(xs[0]).first, lowerLeft(xs[0]).second, (Color32{166, 38, 38, 255})) << "half grey";
    EXPECT_PIXEL(image, lowerLeft(xs[1]).first, lowerLeft(xs[1]).second, (Color32{76, 76, 76, 255})) << "all grey";
}

// A light packed into the matcap's "lPositions" and "lColors" (columns: position and range, colour
// and intensity) adds to the matcap of what it reaches; a renderer with no light in range draws
// as if none were declared.
TEST_F(Pixels, APointLightLightsOnlyTheMatCapItReaches) {
    const Camera& camera = AddCamera({0, 0, -6});
    auto material = std::make_shared<Material>(Shader::Find("Zs/MatCap/Common"));
    material->SetTexture("_MatCap", Texture::Black());
    const auto light = [](Vec3 at, float range) {
        PropertyBlock block;
        block.SetMatrix(PropertyId("lPositions"), Mat4(Vec4(at, range), Vec4(0), Vec4(0), Vec4(0)));
        block.SetMatrix(PropertyId("lColors"), Mat4(Vec4(1, 0, 0, 1), Vec4(0), Vec4(0), Vec4(0)));
        block.SetFloat(PropertyId("_NormalIgnoreCoeff"), 1);
        return block;
    };
    // Lit, with a light of no range, and with no light declared.
    const float xs[] = {-1.4f, 0, 1.4f};
    AddShape("lit", Sphere(0.6f), material, {xs[0], 0, 0}).SetPropertyBlock(light({xs[0], 0, -1.1f}, 3));
    AddShape("no range", Sphere(0.6f), material, {xs[1], 0, 0}).SetPropertyBlock(light({xs[1], 0, -1.1f}, 0));
    AddShape("no light", Sphere(0.6f), material, {xs[2], 0, 0});

    const Image image = Draw();
    const auto front = [&](float x) { return PixelOf(camera, {x, 0, -0.6f}); };
    EXPECT_PIXEL(image, front(xs[0]).first, front(xs[0]).second, (Color32{177, 0, 0, 255}))
        << "a red light at a sixth of its range of 3";
    for (float x : {xs[1], xs[2]}) EXPECT_PIXEL(image, front(x).first, front(x).second, Black) << x;
}

// The scene's light, set in a template, adds its colour times its intensity to the ambient on a
// lit surface that faces it, and nothing on one turned away.
TEST_F(Pixels, TheScenesLightLightsWhatFacesItByItsColourAndIntensity) {
    graphics.settings.ambientLight = {0, 0, 0.2f, 1};
    files.Write("Sun.yaml", "Light: {color: '#FF0000', intensity: 0.5}\n");
    SceneObject* sun = scene.Instantiate("Sun");
    ASSERT_NE(sun, nullptr);
    sun->GetTransform().SetRotation(Euler({0, 0, 0}));  // shining along +Z, onto the camera's side
    AddCamera({0, 0, -5});
    MeshShape quad;
    quad.kind = ShapeKind::Quad;
    quad.size = {4, 4, 1};
    MeshRenderer& wall = AddShape("wall", quad, Unlit({1, 1, 1, 1}, "Zs/Lit/Diffuse"));
    EXPECT_PIXEL(Draw(), 32, 32, (Color32{128, 0, 51, 255}));
    sun->GetTransform().SetRotation(Euler({0, 180, 0}));
    EXPECT_PIXEL(Draw(), 32, 32, (Color32{0, 0, 51, 255})) << "from behind: the ambient alone";
    sun->GetTransform().SetRotation(Euler({0, 0, 0}));
    sun->GetComponent<Light>()->SetEnabled(false);
    EXPECT_PIXEL(Draw(), 32, 32, (Color32{0, 0, 51, 255})) << "switched off";
    wall.Object().DestroyNow();
}

TEST_F(Pixels, OwnMaterialCopyAndShaderSwapLeaveTheSharedMaterialAlone) {
    AddCamera({0, 0, -6});
    auto shared = Unlit({1, 0, 0, 1});
    AddShape("a", Box(1.5f), shared, {-1.2f, 0, 0});
    MeshRenderer& b = AddShape("b", Box(1.5f), shared, {1.2f, 0, 0});
    b.GetMaterial().SetColor("_Color", {0, 0, 1, 1});
    Image image = Draw();
    EXPECT_PIXEL(image, 32 - 12, 32, Red);
    EXPECT_PIXEL(image, 32 + 12, 32, Blue);

    b.GetMaterial().SetShader(Shader::Find("Zs/Unlit/Transparent"));
    b.GetMaterial().SetColor("_Color", {0, 0, 1, 0.5f});
    image = Draw();
    EXPECT_PIXEL(image, 32 + 12, 32, (Color32{0, 0, 128, 255})) << "half blue over black";
    EXPECT_PIXEL(image, 32 - 12, 32, Red);
}

TEST_F(Pixels, LinearFogFadesTowardsTheFogColourWithDistance) {
    AddCamera({0, 0, -10});
    AddShape("box", Box(2), Unlit({1, 1, 1, 1}), {0, 0, 0});
    graphics.settings.fog = true;
    graphics.settings.fogMode = FogMode::Linear;
    graphics.settings.fogColor = {1, 0, 0, 1};
    graphics.settings.fogStartDistance = 0;
    graphics.settings.fogEndDistance = 18;
    // The front face is 9 units away: half way into the fog.
    EXPECT_PIXEL(Draw(), 32, 32, (Color32{255, 128, 128, 255}));
    graphics.settings.fog = false;
    EXPECT_PIXEL(Draw(), 32, 32, (Color32{255, 255, 255, 255}));
}

int PartlyCoveredPixels(const Image& image) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int r = image.At(x, y).r;
            if (r > 20 && r < 235) ++n;
        }
    return n;
}

TEST_F(Pixels, HighTierSmoothsEdgesAndLowTierDoesNot) {
    AddCamera({0, 0, -5});
    MeshRenderer& box = AddShape("box", Box(1.5f), Unlit({1, 1, 1, 1}), {0, 0, 0});
    box.GetTransform().SetLocalEulerAngles({0, 0, 30});
    graphics.SetQualityLevel(QualitySettings::Low);
    EXPECT_EQ(PartlyCoveredPixels(Draw()), 0);
    graphics.SetScreenSize(48, 48);
    EXPECT_EQ(PartlyCoveredPixels(Draw()), 0) << "nor in a frame of its own, unlike the window's";
    graphics.SetScreenSize(64, 64);
    graphics.SetQualityLevel(QualitySettings::High);
    EXPECT_GT(PartlyCoveredPixels(Draw()), 20) << "the slanted edges get in-between shades";
}

// A frame of the window's size at the low tier is drawn straight into the window's own buffer; any
// other frame (multisampled, or of another size) reaches the window only when presented, copied
// whole, and smoothed where it is stretched to a window of another size.
// Drawing of its own that a window is connected to draws through the window's device; before it
// has one it draws nothing.
TEST_F(Pixels, DrawingConnectedToAWindowTakesItsDevice) {
    AddCamera({0, 0, -5});
    AddShape("box", Box(1), Unlit({1, 0, 0, 1}), {0, 0, 0});
    Frames(1);
    Graphics own{scene};
    own.SetScreenSize(64, 64);
    own.DrawFrame();
    EXPECT_EQ(own.LastFrame().drawCalls, 0) << "no device yet";
    Window& window = *Testing::SharedWindow::Get().window;
    window.Connect(own, nullptr);
    own.DrawFrame();
    EXPECT_GT(own.LastFrame().drawCalls, 0);
    window.Connect(graphics, nullptr);
}

TEST_F(Pixels, AFrameReachesTheWindowDrawnIntoItOrPresented) {
    Window& window = *Testing::SharedWindow::Get().window;
    window.Connect(graphics, nullptr);  // the screen takes the window's 64 x 64
    Camera& camera = AddCamera({0, 0, -5}, {1, 0, 0, 1});
    Camera& bottom = AddCamera({0, 0, -5}, {0, 0, 1, 1});
    bottom.depth = 1;
    bottom.viewport = {0, 0, 1, 0.5f};
    bottom.SetEnabled(false);
    // What the window's buffer holds, read by a camera drawn into it on demand that clears and
    // draws nothing.
    const auto windowPixels = [&] {
        graphics.SetQualityLevel(QualitySettings::Low);
        graphics.SetScreenSize(64, 64);
        camera.clear = CameraClear::Nothing;
        graphics.Render(camera);
        camera.clear = CameraClear::SolidColor;
        return graphics.Capture();
    };
    graphics.SetQualityLevel(QualitySettings::Low);
    Draw();
    EXPECT_PIXEL(windowPixels(), 10, 10, Red) << "drawn into the window";

    camera.backgroundColor = {0, 1, 0, 1};
    graphics.SetQualityLevel(QualitySettings::High);
    EXPECT_PIXEL(Draw(), 10, 10, (Color32{0, 255, 0, 255}));
    EXPECT_PIXEL(windowPixels(), 10, 10, Red) << "a multisampled frame not yet presented";
    // Presented whole and in place: the frame's first column is the window's first column.
    Camera& left = AddCamera({0, 0, -5}, {0, 0, 1, 1});
    left.depth = 2;
    left.viewport = {0, 0, 1.0f / 64, 1};
    graphics.SetQualityLevel(QualitySettings::High);
    Draw();
    graphics.Present();
    left.SetEnabled(false);
    const Image presented = windowPixels();
    EXPECT_PIXEL(presented, 10, 10, (Color32{0, 255, 0, 255})) << "presented";
    EXPECT_PIXEL(presented, 0, 10, Blue);
    EXPECT_PIXEL(presented, 1, 10, (Color32{0, 255, 0, 255}));

    // A frame of 64 x 32, blue on its lower half, presented to the whole window: stretched upwards.
    bottom.SetEnabled(true);
    graphics.SetScreenSize(64, 32);
    Draw();
    window.Device().PresentFrame(64, 64);
    bottom.SetEnabled(false);
    const Image shown = windowPixels();
    EXPECT_PIXEL(shown, 4, 8, Blue);
    EXPECT_PIXEL(shown, 60, 56, (Color32{0, 255, 0, 255}));
    EXPECT_PIXEL(shown, 32, 31, (Color32{0, 64, 191, 255})) << "between the halves, a shade of both";
}

// The frame read back after a camera drew into a target is the frame's, also at the tier whose
// frame is multisampled.
TEST_F(Pixels, TheFrameReadAfterATargetsDrawingIsTheFrames) {
    graphics.SetQualityLevel(QualitySettings::High);
    AddCamera({0, 0, -5}, {1, 0, 0, 1});
    Camera& shot = AddCamera({100, 0, -5}, {0, 0, 1, 1});
    shot.targetTexture = std::make_shared<RenderTexture>(16, 16, 24, 4);
    shot.SetEnabled(false);
    Draw();
    graphics.Render(shot);
    EXPECT_PIXEL(graphics.Capture(), 32, 32, Red);
    EXPECT_PIXEL(graphics.ReadPixels(*shot.targetTexture), 8, 8, Blue);
}

// A target asks for its own samples, whatever the tier, as the figures' shots do.
// A target asked for with no depth keeps none, with samples or without: of two opaque objects
// the one drawn later shows (the nearer goes first), where one with depth shows the nearer.
TEST_F(Pixels, ATargetWithoutDepthShowsWhatIsDrawnLast) {
    Camera& camera = AddCamera({0, 0, -5});
    camera.SetEnabled(false);
    AddShape("near", Box(1), Unlit({1, 0, 0, 1}), {0, 0, 0});
    AddShape("far", Box(3), Unlit({0, 0, 1, 1}), {0, 0, 3});
    const int most = Testing::SharedWindow::Get().window->Device().MaxSamples() >= 4 ? 4 : 1;
    for (const int samples : {1, most})
        for (const int depth : {0, 24}) {
            camera.targetTexture = std::make_shared<RenderTexture>(32, 32, depth, samples);
            graphics.Render(camera);
            EXPECT_PIXEL(graphics.ReadPixels(*camera.targetTexture), 16, 16, depth ? Red : Blue)
                << samples << " samples, " << depth << " bits of depth";
        }
}

TEST_F(Pixels, ARenderTargetWithSamplesSmoothsEdges) {
    if (Testing::SharedWindow::Get().window->Device().MaxSamples() < 2) GTEST_SKIP() << "no multisampling";
    Camera& camera = AddCamera({0, 0, -5});
    camera.SetEnabled(false);
    MeshRenderer& box = AddShape("box", Box(1.5f), Unlit({1, 1, 1, 1}), {0, 0, 0});
    box.GetTransform().SetLocalEulerAngles({0, 0, 30});
    const auto shot = [&](int samples) {
        camera.targetTexture = std::make_shared<RenderTexture>(64, 64, 24, samples);
        graphics.Render(camera);
        return graphics.ReadPixels(*camera.targetTexture);
    };
    const Image sharp = shot(1), smooth = shot(4);
    EXPECT_PIXEL(smooth, 32, 32, (Color32{255, 255, 255, 255}));
    EXPECT_EQ(PartlyCoveredPixels(sharp), 0);
    EXPECT_GT(PartlyCoveredPixels(smooth), 20) << "the slanted edges get in-between shades";
}

TEST_F(Pixels, AMeshMadeInCodeDrawsAndABrokenOneIsRefused) {
    AddCamera({0, 0, -5});
    auto mesh = std::make_shared<Mesh>(Shapes::Quad({3, 3}));
    MeshRenderer& r = scene.CreateObject("made").AddComponent<MeshRenderer>();
    r.SetMesh(mesh);
    r.SetSharedMaterial(Unlit({1, 0, 0, 1}));
    EXPECT_PIXEL(Draw(), 32, 32, Red);
    mesh->indices.back() = 99;
    mesh->Apply();
    Testing::ExpectLogError guard("indices past its vertices");
    EXPECT_PIXEL(Draw(), 32, 32, Black);
    EXPECT_EQ(guard.Count(), 1);
}

// A mesh changed in code is drawn as it now is, also beside another mesh drawn in the same pass.
TEST_F(Pixels, AMeshChangedInCodeIsDrawnAsItNowIsBesideAnother) {
    const Camera& camera = AddCamera({0, 0, -5});
    AddShape("other", Box(1), Unlit({0, 0, 1, 1}), {-1.5f, 0, 0});
    auto mesh = std::make_shared<Mesh>(Shapes::Box({1, 1, 1}));
    SceneObject& made = scene.CreateObject("made");
    made.GetTransform().SetPosition({1.5f, 0, 0});
    MeshRenderer& r = made.AddComponent<MeshRenderer>();
    r.SetMesh(mesh);
    r.SetSharedMaterial(Unlit({1, 0, 0, 1}));
    const auto at = [&](float x, float y) { return PixelOf(camera, {x, y, -0.5f}); };
    for (int lift = 0; lift < 3; ++lift) {
        const Image image = Draw();
        const float y = 0.7f * float(lift);
        const auto [x, top] = at(1.5f, y);
        EXPECT_PIXEL(image, x, top, Red) << "lifted " << lift;
        if (lift > 0) {
            const auto [wasX, was] = at(1.5f, y - 0.7f);
            EXPECT_PIXEL(image, wasX, was, Black) << "lifted " << lift;
        }
        const auto [otherX, otherY] = at(-1.5f, 0);
        EXPECT_PIXEL(image, otherX, otherY, Blue) << "lifted " << lift;
        for (Vec3& p : mesh->positions) p.y += 0.7f;
        mesh->Apply();
    }
}

// Meshes of many triangles are sent in parts, each after the one before has been drawn: every part
// of each still shows (the red sphere from pole to pole), they hide by depth and draw again the next
// frame.
TEST_F(Pixels, HeavyMeshesAllDrawAndHideByDepthFrameAfterFrame) {
    AddCamera({0, 0, -5});
    auto sphere = std::make_shared<Mesh>(Shapes::Sphere(1, 120, 60));
    ASSERT_GE(sphere->indices.size() / 3, 10'000u);
    auto add = [&](Vec3 position, float scale, Color color) {
        SceneObject& o = scene.CreateObject("heavy");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalScale({scale, scale, scale});
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.SetMesh(sphere);
        r.SetSharedMaterial(Unlit(color));
    };
    add({0, 0, 0}, 0.5f, {1, 0, 0, 1});
    add({0, 0, 4}, 3, {0, 0, 1, 1});
    add({-1.4f, 0, 0}, 0.3f, {0, 1, 0, 1});
    for (int frame = 0; frame < 2; ++frame) {
        const Image image = Draw();
        for (int y : {26, 32, 38}) EXPECT_PIXEL(image, 32, y, Red) << "frame " << frame << ", row " << y;
        EXPECT_PIXEL(image, 32, 52, Blue) << "frame " << frame;
        EXPECT_PIXEL(image, 8, 32, (Color32{0, 255, 0, 255})) << "frame " << frame;
    }
}

// The process's anonymous resident memory, in MiB, with what the heap holds free given back.
double AnonymousMiB() {
    malloc_trim(0);
    std::ifstream in("/proc/self/status");
    for (std::string key; in >> key;) {
        double kiB = 0;
        if (key == "RssAnon:" && in >> kiB) return kiB / 1024;
    }
    return 0;
}

// A multisampled frame that a lower tier replaces is let go of whole (32 MiB at 1024 x 1024), however
// many passes drew into it: many passes in flight at once leave the driver many records of them.
TEST_F(Pixels, AMultisampledFrameReplacedByALowerTiersIsLetGoOf) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' allocator keeps what is freed for a while";
#endif
    if (Testing::SharedWindow::Get().window->Device().MaxSamples() < 4) GTEST_SKIP() << "no 4x multisampling";
    graphics.SetScreenSize(1024, 1024);
    AddShape("box", Box(1.5f), Unlit({1, 1, 1, 1}));
    std::vector<Ref<SceneObject>> passes;
    for (int i = 0; i < 16; ++i) {
        Camera& camera = AddCamera({0, 0, -5});
        if (i % 2) camera.targetTexture = std::make_shared<RenderTexture>(64, 64);
        passes.emplace_back(camera.Object());
    }
    // The rasteriser's threads decide which of its records a flush takes, and on a loaded machine the
    // burst that takes them all now and then leaves one holding the frame: the frame must go in one
    // of three tries. Without the burst it goes in none.
    std::vector<std::pair<double, double>> tries;
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (auto& pass : passes) pass->SetActive(true);
        graphics.SetQualityLevel(QualitySettings::High);
        for (int frame = 0; frame < 3; ++frame) Draw();
        const double multisampled = AnonymousMiB();
        for (std::size_t i = 1; i < passes.size(); ++i) passes[i]->SetActive(false);
        graphics.SetQualityLevel(QualitySettings::Low);
        for (int frame = 0; frame < 4; ++frame) Draw();
        tries.emplace_back(multisampled, AnonymousMiB());
        // Less the 4x frame's 32 MiB and its resolved copy's 4, plus the new frame's 8.
        if (tries.back().second < multisampled - 20) return;
    }
    ADD_FAILURE() << "the 4x frame was kept (MiB before and after, each try): " << ::testing::PrintToString(tries);
}

// A camera drawn apart draws in a GL context of its own, which closes once no such camera draws; the
// screen's drawing goes on in the device's own context before, between and after.
TEST_F(Pixels, ACameraDrawnApartLeavesTheScreenAsItWasWhileItDrawsAndAfterItCloses) {
    Camera& apart = AddCamera({100, 0, -5});
    apart.targetTexture = std::make_shared<RenderTexture>(32, 32, 24, 1);
    apart.depth = -1;
    apart.cullingMask = LayerMask::Of({Layers::Preview});
    apart.drawnApart = true;
    auto sphere = std::make_shared<Mesh>(Shapes::Sphere(1, 120, 60));
    const int sphereTriangles = int(sphere->indices.size() / 3);
    SceneObject& heavy = scene.CreateObject("heavy");
    heavy.layer = Layers::Preview;
    heavy.GetTransform().SetPosition({100, 0, 0});
    MeshRenderer& r = heavy.AddComponent<MeshRenderer>();
    r.SetMesh(sphere);
    r.SetSharedMaterial(Unlit({0, 1, 0, 1}));
    AddCamera({0, 0, -5}).cullingMask = LayerMask::Of({Layers::Default});
    AddShape("near", Box(1), Unlit({1, 0, 0, 1}));
    for (int frame = 0; frame < 2; ++frame) {
        const Image image = Draw();
        EXPECT_PIXEL(image, 32, 32, Red) << "frame " << frame;
        EXPECT_PIXEL(image, 2, 2, Black) << "frame " << frame;
        EXPECT_GT(graphics.LastFrame().triangles, sphereTriangles) << "frame " << frame;
    }
    apart.Object().Destroy();
    heavy.Destroy();
    sphere.reset();
    EXPECT_PIXEL(Draw(), 32, 32, Red) << "the apart context closed";
    AddShape("far", Box(3), Unlit({0, 0, 1, 1}), {0, 0, 3});
    const Image after = Draw();
    EXPECT_PIXEL(after, 32, 32, Red);
    EXPECT_PIXEL(after, 32, 48, Blue) << "a mesh first drawn after the close";
    EXPECT_LT(graphics.LastFrame().triangles, sphereTriangles);
}

// A device told how to open, switch and close GL contexts draws a camera marked apart in a context
// of its own: opened once, current only while that camera draws, and closed in the first frame
// without such a camera. One that cannot open a context, or is told only part of how, draws such
// a camera as any other, and stops asking once a context could not be opened.
TEST_F(Pixels, ACameraDrawnApartGetsAContextOfItsOwnOnlyWhereOneCanBeMade) {
    GpuDevice& device = Testing::SharedWindow::Get().window->Device();
    SDL_Window* const window = SDL_GL_GetCurrentWindow();
    void* const own = SDL_GL_GetCurrentContext();
    std::vector<std::string> calls;
    struct Told {
        bool open = true, opens = true, makeCurrent = true;
    };
    const auto tell = [&](Told told) {
        GpuDevice::Contexts contexts;
        if (told.open)
            contexts.open = [&calls, opens = told.opens, window]() -> void* {
                calls.emplace_back("open");
                return opens ? SDL_GL_CreateContext(window) : nullptr;
            };
        if (told.makeCurrent)
            contexts.makeCurrent = [&calls, window, own](void* context) {
                calls.emplace_back(context ? "apart" : "own");
                SDL_GL_MakeCurrent(window, context ? context : own);
            };
        contexts.close = [&calls](void* context) {
            calls.emplace_back("close");
            SDL_GL_DeleteContext(context);
        };
        device.SetContexts(std::move(contexts));
    };
    Camera& apart = AddCamera({100, 0, -5});
    apart.targetTexture = std::make_shared<RenderTexture>(16, 16);
    apart.depth = -1;
    apart.drawnApart = true;
    AddCamera({0, 0, -5});
    AddShape("near", Box(1), Unlit({1, 0, 0, 1}));
    const auto frame = [&](bool withApart) {
        calls.clear();
        apart.SetEnabled(withApart);
        EXPECT_PIXEL(Draw(), 32, 32, Red);
        return calls;
    };
    using Calls = std::vector<std::string>;
    tell({});
    EXPECT_EQ(frame(true), (Calls{"open", "apart", "own"}));
    EXPECT_EQ(frame(true), (Calls{"apart", "own"}));
    EXPECT_EQ(frame(false), (Calls{"apart", "own", "close"}));
    EXPECT_EQ(frame(false), Calls{});

    tell({.makeCurrent = false});
    EXPECT_EQ(frame(true), Calls{}) << "told only part of how";
    tell({.opens = false});
    EXPECT_EQ(frame(true), (Calls{"open", "own"})) << "a context that cannot be opened";
    EXPECT_EQ(frame(true), Calls{}) << "is not asked for again";

    // As the window tells it, without the record.
    device.SetContexts({
        [window] { return static_cast<void*>(SDL_GL_CreateContext(window)); },
        [window, own](void* context) { SDL_GL_MakeCurrent(window, context ? context : own); },
        [](void* context) { SDL_GL_DeleteContext(context); },
    });
}

// One mesh drawn twice with a sprite between (see-through things go farthest first) draws its
// own triangles both times, also in the frame that first sends it.
TEST_F(Pixels, AMeshDrawnAgainAfterASpriteIsStillItself) {
    const Camera& camera = AddCamera();
    const auto material = Unlit({1, 0, 0, 1}, "Zs/Unlit/Transparent");
    AddShape("far", Sphere(1), material, {-2, 0, 4});
    AddShape("near", Sphere(1), material, {2, 0, 0});
    auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(Image(2, 2, Blue), false), 2);
    SceneObject& sign = scene.CreateObject("sign");
    sign.GetTransform().SetPosition({0, 0, 2});
    sign.AddComponent<SpriteRenderer>().sprite = sprite;
    for (int frame = 0; frame < 2; ++frame) {
        const Image image = Draw();
        // Each sphere's whole round, out to three quarters of its radius, a sprite's width away.
        for (const Vec3 at : {Vec3(-2, 0, 4), Vec3(2, 0, 0)})
            for (const Vec3 off : {Vec3(0), Vec3(0.75f, 0, 0), Vec3(0, -0.75f, 0)}) {
                const auto [x, y] = PixelOf(camera, at + off);
                EXPECT_PIXEL(image, x, y, Red) << "frame " << frame << " at x " << at.x + off.x << " y " << off.y;
            }
        const auto [x, y] = PixelOf(camera, {0, 0, 2});
        EXPECT_PIXEL(image, x, y, Blue) << "frame " << frame;
    }
}

TEST_F(Pixels, AMeshsVertexColoursWithTheirAlphaTintAParticleMaterial) {
    AddCamera({0, 0, -5});
    auto mesh = std::make_shared<Mesh>(Shapes::Quad({3, 3}));
    mesh->colors.assign(mesh->positions.size(), Color32{255, 0, 0, 128});
    mesh->Apply();
    MeshRenderer& r = scene.CreateObject("glow").AddComponent<MeshRenderer>();
    r.SetMesh(mesh);
    auto glow = std::make_shared<Material>(Shader::Find("Zs/Particles/Alpha"));
    glow->SetColor("_TintColor", {1, 1, 1, 1});
    r.SetSharedMaterial(glow);
    EXPECT_PIXEL(Draw(), 32, 32, (Color32{128, 0, 0, 255})) << "half-transparent red over black";
}

TEST_F(Pixels, MirroredObjectsStayVisible) {
    AddCamera({0, 0, -5});
    MeshShape quad;
    quad.kind = ShapeKind::Quad;
    quad.size = {2, 2, 1};
    MeshRenderer& r = AddShape("quad", quad, Unlit({1, 0, 0, 1}));
    EXPECT_PIXEL(Draw(), 32, 32, Red);
    r.GetTransform().SetLocalScale({-1, 1, 1});
    EXPECT_PIXEL(Draw(), 32, 32, Red) << "the winding turns with the mirror";
    r.GetTransform().SetLocalScale({1, 1, 0});
    EXPECT_PIXEL(Draw(), 32, 32, Red) << "flattened along its depth, a quad is no mirror";
    r.GetTransform().SetLocalEulerAngles({0, 180, 0});
    r.GetTransform().SetLocalScale({1, 1, 1});
    EXPECT_PIXEL(Draw(), 32, 32, Black) << "a quad seen from behind is culled";
}

TEST_F(Pixels, ACameraDrawsIntoARenderTextureThatAnotherShows) {
    Camera& offscreen = AddCamera({100, 0, -5}, {0, 0, 0, 1});
    offscreen.targetTexture = std::make_shared<RenderTexture>(32, 32);
    offscreen.depth = -1;
    offscreen.cullingMask = LayerMask::Of({Layers::Preview});
    MeshRenderer& hidden = AddShape("preview", Box(2), Unlit({1, 0, 0, 1}), {100, 0, 0});
    hidden.Object().layer = Layers::Preview;

    Camera& main = AddCamera({0, 0, -5});
    main.cullingMask = LayerMask::Of({Layers::Default});
    AddScreenShowing(offscreen.targetTexture);

    const Image image = Draw();
    EXPECT_PIXEL(image, 32, 32, Red) << "the quad shows the preview";
    EXPECT_PIXEL(graphics.ReadPixels(*offscreen.targetTexture), 16, 16, Red);
    EXPECT_PIXEL(image, 2, 2, Black) << "the main camera does not see the preview layer";
}

// A target shown larger than it is blends neighbouring pixels but never wraps round: just inside
// each corner of the quad that shows it, that corner's own pixel.
TEST_F(Pixels, ATargetShownLargeKeepsItsCornersToThemselves) {
    Camera& shot = AddCamera({100, 0, -5}, {0, 0, 0, 1});
    shot.orthographic = true;
    shot.orthographicSize = 1;
    shot.targetTexture = std::make_shared<RenderTexture>(2, 2);
    shot.depth = -1;
    shot.cullingMask = LayerMask::Of({Layers::Preview});
    const Color32 White{255, 255, 255, 255}, Green{0, 255, 0, 255};
    const struct {
        Vec2 at;
        Color colour;
    } quarters[] = {{{-0.5f, 0.5f}, {1, 0, 0, 1}},
                    {{0.5f, 0.5f}, {0, 0, 1, 1}},
                    {{-0.5f, -0.5f}, {0, 1, 0, 1}},
                    {{0.5f, -0.5f}, {1, 1, 1, 1}}};
    for (const auto& q : quarters)
        AddShape("quarter", Box(1), Unlit(q.colour), {100 + q.at.x, q.at.y, 0}).Object().layer = Layers::Preview;

    const Camera& main = AddCamera({0, 0, -5});
    AddScreenShowing(shot.targetTexture);

    const Image image = Draw();
    const auto [left, top] = PixelOf(main, {-1.45f, 1.45f, 0});
    const auto [right, bottom] = PixelOf(main, {1.45f, -1.45f, 0});
    EXPECT_PIXEL(image, left, top, Red);
    EXPECT_PIXEL(image, right, top, Blue);
    EXPECT_PIXEL(image, left, bottom, Green);
    EXPECT_PIXEL(image, right, bottom, White);
}

// A target reads back pixel for pixel: its first column is its own, not its neighbour's.
TEST_F(Pixels, ATargetReadsBackPixelForPixel) {
    Camera& camera = AddCamera({0, 0, -5});
    camera.orthographic = true;
    camera.orthographicSize = 1;
    camera.targetTexture = std::make_shared<RenderTexture>(2, 2, 24, 1);
    camera.SetEnabled(false);
    MeshShape half;
    half.kind = ShapeKind::Quad;
    half.size = {1, 2, 1};
    AddShape("left", half, Unlit({1, 0, 0, 1}), {-0.5f, 0, 0});
    graphics.Render(camera);
    const Image read = graphics.ReadPixels(*camera.targetTexture);
    for (int y : {0, 1}) {
        EXPECT_PIXEL(read, 0, y, Red);
        EXPECT_PIXEL(read, 1, y, Black);
    }
}

// A new render target starts transparent black, never with what its memory held.
TEST_F(Pixels, ANewRenderTargetStartsTransparentBlack) {
    for (int size : {8, 64}) {
        const auto target = std::make_shared<RenderTexture>(size, size);
        const Image read = graphics.ReadPixels(*target);
        ASSERT_EQ(read.width, size);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{size / 2, size / 2}, std::pair{size - 1, size - 1}})
            EXPECT_EQ(read.At(x, y), (Color32{0, 0, 0, 0})) << size << " at " << x << "," << y;
    }
}

TEST_F(Pixels, ACameraDrawnOnDemandOnTwoBackgroundsGivesCoverage) {
    Camera& camera = AddCamera({0, 0, -5});
    camera.targetTexture = std::make_shared<RenderTexture>(32, 32);
    camera.SetEnabled(false);  // drawn only when asked
    MeshShape quad;
    quad.kind = ShapeKind::Quad;
    quad.size = {10, 10, 1};
    AddShape("glass", quad, Unlit({1, 0, 0, 0.5f}, "Zs/Unlit/Transparent"));
    camera.backgroundColor = {0, 0, 0, 1};
    graphics.Render(camera);
    const Color32 onBlack = graphics.ReadPixels(*camera.targetTexture).At(16, 16);
    camera.backgroundColor = {1, 1, 1, 1};
    graphics.Render(camera);
    const Color32 onWhite = graphics.ReadPixels(*camera.targetTexture).At(16, 16);
    // Covered by alpha a with colour c: a*c on black, a*c + (1 - a) on white.
    EXPECT_NEAR(onBlack.r - onWhite.r + 255, 128, 3) << "coverage";
    EXPECT_NEAR(onBlack.r, 128, 3);
    EXPECT_NEAR(onWhite.g, 128, 3);
}

// A target drawn once keeps its picture when the texture limit changes: the limit halves pictures,
// never a camera's target.
TEST_F(Pixels, ATargetDrawnOnceKeepsItsPictureThroughATextureLimitChange) {
    Camera& once = AddCamera({100, 0, -5}, {0, 0, 0, 1});
    once.targetTexture = std::make_shared<RenderTexture>(32, 32);
    once.cullingMask = LayerMask::Of({Layers::Preview});
    once.SetEnabled(false);
    MeshRenderer& hidden = AddShape("preview", Box(2), Unlit({1, 0, 0, 1}), {100, 0, 0});
    hidden.Object().layer = Layers::Preview;
    graphics.Render(once);
    EXPECT_PIXEL(graphics.ReadPixels(*once.targetTexture), 16, 16, Red);
    graphics.quality.textureLimit = 1;
    Draw();
    EXPECT_PIXEL(graphics.ReadPixels(*once.targetTexture), 16, 16, Red) << "the picture stays";
    EXPECT_EQ(graphics.ReadPixels(*once.targetTexture).width, 32);
}

TEST_F(Pixels, AWorldSpriteShowsItsPictureAtItsSizeAndTheTextureLimitHalvesTextures) {
    const Camera& camera = AddCamera({0, 0, -5});
    // Columns red, blue, red, blue; the sprite is the middle two: blue, red.
    Image picture(4, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) picture.Set(x, y, x % 2 == 0 ? Red : Blue);
    auto texture = std::make_shared<Texture>(std::move(picture), false);
    texture->filter = TextureFilter::Point;
    auto sprite = std::make_shared<Sprite>(texture, 2);
    sprite->rectMin = {1, 0};
    sprite->rectSize = {2, 2};
    SpriteRenderer& r = scene.CreateObject("sign").AddComponent<SpriteRenderer>();
    r.sprite = sprite;
    EXPECT_EQ(r.DrawnSize(), Vec2(1, 1)) << "2 pixels at 2 pixels a unit";
    r.size = {2, 1};
    const int left = PixelOf(camera, {-0.5f, 0, 0}).first, right = PixelOf(camera, {0.5f, 0, 0}).first;
    Image image = Draw();
    EXPECT_PIXEL(image, left, 32, Blue);
    EXPECT_PIXEL(image, right, 32, Red);
    EXPECT_PIXEL(image, 32, PixelOf(camera, {0, 0.8f, 0}).second, Black) << "one unit high";
    r.flipX = true;
    EXPECT_PIXEL(Draw(), left, 32, Red);
    EXPECT_EQ(graphics.LastFrame().drawCalls, 1);
    r.color = {1, 1, 1, 0};
    EXPECT_PIXEL(Draw(), left, 32, Black);
    EXPECT_EQ(graphics.LastFrame().drawCalls, 0) << "a sprite faded out asks for no draw";
    r.color = {1, 1, 1, 1};

    graphics.quality.textureLimit = 1;
    image = Draw();
    EXPECT_EQ(image.At(left, 32), image.At(right, 32)) << "at half size each texel is red and blue";
    EXPECT_GT(image.At(left, 32).r, 100);
    EXPECT_GT(image.At(left, 32).b, 100);
    graphics.quality.textureLimit = 0;
    // A camera drawn on its own, into its target, follows the limit too.
    Camera& shot = AddCamera({0, 0, -5});
    shot.targetTexture = std::make_shared<RenderTexture>(64, 64);
    shot.SetEnabled(false);
    graphics.Render(shot);
    EXPECT_PIXEL(graphics.ReadPixels(*shot.targetTexture), left, 32, Red) << "back to full size";
    EXPECT_PIXEL(Draw(), left, 32, Red) << "back to full size";
}

// A world sprite lies flat in its object's plane: each of its corners is drawn where it stands.
TEST_F(Pixels, EachCornerOfAWorldSpriteIsDrawnWhereItStands) {
    const Camera& camera = AddCamera({0, 0, -3});
    auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(Image(2, 2, Red), false), 2);
    SpriteRenderer& r = scene.CreateObject("sign").AddComponent<SpriteRenderer>();
    r.sprite = sprite;
    r.size = {2, 1};
    const Image image = Draw();
    for (const Vec2 corner : {Vec2(-0.9f, -0.4f), Vec2(0.9f, -0.4f), Vec2(-0.9f, 0.4f), Vec2(0.9f, 0.4f)}) {
        const auto [x, y] = PixelOf(camera, {corner.x, corner.y, 0});
        EXPECT_PIXEL(image, x, y, Red) << corner.x << ", " << corner.y;
    }
}

// A picture drawn much smaller than it is shows the average of its pixels, from the smaller
// levels made when it was sent; the same picture drawn large keeps its columns apart.
TEST_F(Pixels, AMinifiedPictureShowsTheAverageOfItsPixels) {
    AddCamera({0, 0, -5});
    // Striped by rows too: each smaller level takes both rows of each pair, not just the first.
    for (bool rows : {true, false}) {
        Image striped(64, 64);
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 64; ++y) striped.Set(x, y, (rows ? y : x) % 2 == 0 ? Red : Blue);
        SpriteRenderer& far = scene.CreateObject("far").AddComponent<SpriteRenderer>();
        far.sprite = std::make_shared<Sprite>(std::make_shared<Texture>(std::move(striped)), 64);
        far.size = {0.2f, 0.2f};
        const Color32 small = Draw().At(32, 32);
        EXPECT_GT(small.r, 100) << Testing::Text(small) << rows;
        EXPECT_GT(small.b, 100) << Testing::Text(small) << rows;
        EXPECT_LT(std::abs(small.r - small.b), 24) << Testing::Text(small) << rows;
        far.Object().Destroy();
        Frames(1);
    }
    // A picture of any shape has every smaller level down to one pixel: one missing would leave
    // it unusable, drawn black.
    for (const auto& [w, h] : {std::pair{8, 2}, std::pair{2, 8}}) {
        SpriteRenderer& thin = scene.CreateObject("thin").AddComponent<SpriteRenderer>();
        thin.sprite = std::make_shared<Sprite>(std::make_shared<Texture>(Image(w, h, Red)), 64);
        thin.size = {0.2f, 0.2f};
        EXPECT_PIXEL(Draw(), 32, 32, Red) << w << " x " << h;
        thin.Object().Destroy();
        Frames(1);
    }
    Image picture(64, 64);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y) picture.Set(x, y, x % 2 == 0 ? Red : Blue);
    auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(std::move(picture)), 64);
    SpriteRenderer& r = scene.CreateObject("sign").AddComponent<SpriteRenderer>();
    r.sprite = sprite;
    r.size = {40, 40};
    const Image large = Draw();
    int red = 0, blue = 0;
    for (int x = 0; x < 64; ++x) {
        red += Testing::Near(large.At(x, 32), Red);
        blue += Testing::Near(large.At(x, 32), Blue);
    }
    EXPECT_GE(red, 2) << "columns drawn larger than a pixel";
    EXPECT_GE(blue, 2);
}

// Rows changed in a picture that has smaller levels, or that a texture limit halves, reach what is
// drawn: a small picture shows the new rows too, at every limit.
TEST_F(Pixels, ChangedRowsReachAPictureDrawnSmallOrHalved) {
    AddCamera({0, 0, -5});
    for (const int limit : {0, 1}) {
        SCOPED_TRACE(limit);
        graphics.quality.textureLimit = limit;
        Image red(64, 64);
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 64; ++y) red.Set(x, y, Red);
        auto texture = std::make_shared<Texture>(std::move(red));
        SpriteRenderer& sign = scene.CreateObject("sign").AddComponent<SpriteRenderer>();
        sign.sprite = std::make_shared<Sprite>(texture, 64);
        sign.size = {0.2f, 0.2f};
        EXPECT_PIXEL(Draw(), 32, 32, Red);
        const auto pixels = texture->MutablePixels();
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = 0;
            pixels[i + 2] = 255;
        }
        texture->ApplyRows(0, 64);
        EXPECT_PIXEL(Draw(), 32, 32, Blue);
        sign.Object().DestroyNow();
    }
}

// A picture file lets its pixels go once the GPU has them; a lower tier draws them again from
// the file, halved.
TEST_F(Pixels, APictureFileDrawnLetsItsPixelsGoAndALowerTierDrawsThemAgain) {
    const Camera& camera = AddCamera({0, 0, -5});
    files.Write("Signs/Half.svg",
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\">"
                "<rect x=\"0\" y=\"0\" width=\"2\" height=\"2\" fill=\"#FF0000\"/>"
                "<rect x=\"2\" y=\"0\" width=\"2\" height=\"2\" fill=\"#0000FF\"/></svg>");
    auto sprite = resources.Load<Sprite>("Signs/Half");
    auto texture = resources.Load<Texture>("Signs/Half");
    ASSERT_TRUE(sprite && texture);
    texture->mipmaps = false;
    texture->filter = TextureFilter::Point;
    // The sign's template names its picture and the size it stands at.
    files.Write("Signs/Sign.yaml", "SpriteRenderer: {sprite: Signs/Half, size: [2, 1]}\n");
    SceneObject* sign = scene.Instantiate("Signs/Sign");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->GetComponent<SpriteRenderer>()->DrawnSize(), Vec2(2, 1));
    const int left = PixelOf(camera, {-0.5f, 0, 0}).first, right = PixelOf(camera, {0.5f, 0, 0}).first;
    Image image = Draw();
    EXPECT_PIXEL(image, left, 32, Red);
    EXPECT_PIXEL(image, right, 32, Blue);
    EXPECT_FALSE(texture->HoldsPixels());
    graphics.quality.textureLimit = 1;
    image = Draw();
    EXPECT_PIXEL(image, left, 32, Red) << "the halved copy is made from the file's picture";
    EXPECT_PIXEL(image, right, 32, Blue);
    EXPECT_FALSE(texture->HoldsPixels());
}

// Draws its list of UI requests over the screen.
class UiOverlay : public Renderer {
public:
    std::vector<UiDraw> draws;
    void Draw(RenderContext& context) override {
        for (const UiDraw& d : draws) context.DrawUi(d);
    }
    bool ScreenOverlay() const override { return true; }
};

struct Ui : Pixels {
    std::vector<std::vector<UiVertex>> vertices;
    const std::vector<std::uint32_t> quadIndices{0, 1, 2, 2, 1, 3};
    UiOverlay& overlay = scene.CreateObject("ui").AddComponent<UiOverlay>();

    // A quad from (x0, y0) to (x1, y1) in pixels.
    UiDraw& Quad(float x0, float y0, float x1, float y1, Color32 color, const Texture* texture = nullptr) {
        vertices.push_back({{{x0, y0, 0}, {0, 0}, color},
                            {{x1, y0, 0}, {1, 0}, color},
                            {{x0, y1, 0}, {0, 1}, color},
                            {{x1, y1, 0}, {1, 1}, color}});
        UiDraw& d = overlay.draws.emplace_back();
        d.vertices = vertices.back();
        d.indices = quadIndices;
        d.texture = texture;
        return d;
    }
    void SetUp() override {
        Pixels::SetUp();
        vertices.reserve(16);
    }
};

TEST_F(Ui, QuadsOfOneTextureAreOneDrawCallAndAnotherTextureSplitsThem) {
    Quad(0, 0, 20, 20, {255, 0, 0, 255});
    Quad(20, 0, 40, 20, {0, 255, 0, 255});
    Quad(40, 0, 64, 20, {0, 0, 255, 255});
    Quad(0, 40, 64, 64, {255, 255, 255, 255});
    Image image = Draw();
    EXPECT_EQ(graphics.LastFrame().drawCalls, 1);
    EXPECT_EQ(image.At(32, 52), (Color32{255, 255, 255, 255})) << "a quad of no picture is its colour exactly";
    EXPECT_PIXEL(image, 10, 10, Red);
    EXPECT_PIXEL(image, 30, 10, (Color32{0, 255, 0, 255}));
    EXPECT_PIXEL(image, 50, 10, Blue);

    auto grey = std::make_shared<Texture>(Image(2, 2, {128, 128, 128, 255}), false);
    overlay.draws[1].texture = grey.get();
    image = Draw();
    EXPECT_EQ(graphics.LastFrame().drawCalls, 3) << "white, grey, white: three runs";
    EXPECT_PIXEL(image, 30, 10, (Color32{0, 128, 0, 255})) << "tint times texture";
}

// A control's invisible hit area costs no draw call and splits no run of quads; a mask that is
// not itself shown still masks.
TEST_F(Ui, ATransparentQuadIsLeftOutButATransparentMaskStillMasks) {
    auto grey = std::make_shared<Texture>(Image(2, 2, {128, 128, 128, 255}), false);
    Quad(0, 0, 20, 20, {255, 0, 0, 255});
    Quad(20, 0, 40, 20, {255, 255, 255, 0}, grey.get());
    Quad(40, 0, 64, 20, {0, 0, 255, 255});
    Image image = Draw();
    EXPECT_EQ(graphics.LastFrame().drawCalls, 1);
    EXPECT_PIXEL(image, 30, 10, Black);

    Quad(0, 30, 20, 64, {255, 255, 255, 0}).stencil = {StencilState::Mode::Push, 1, true};
    Quad(0, 30, 64, 64, {0, 255, 0, 255}).stencil = {StencilState::Mode::Inside, 1, true};
    Quad(0, 30, 20, 64, {255, 255, 255, 0}).stencil = {StencilState::Mode::Pop, 1, true};
    image = Draw();
    EXPECT_PIXEL(image, 10, 50, (Color32{0, 255, 0, 255})) << "inside the transparent mask";
    EXPECT_PIXEL(image, 30, 50, Black) << "outside it";
}

// A texture told that only some rows changed sends those rows: the GPU's copy keeps the others
// even where the pixels in memory changed too, until the whole picture is sent again.
TEST_F(Ui, ChangedRowsAloneAreSentAndTheRestOfTheCopyStays) {
    auto texture = std::make_shared<Texture>(Image(4, 4, Red), false);
    texture->filter = TextureFilter::Point;
    Quad(0, 0, 64, 64, {255, 255, 255, 255}, texture.get());
    EXPECT_PIXEL(Draw(), 8, 40, Red);

    const auto pixels = texture->MutablePixels();
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 0;
        pixels[i + 2] = 255;
    }
    texture->ApplyRows(2, 1);  // rows bottom first, 16 pixels each on screen
    Image image = Draw();
    EXPECT_EQ(graphics.LastFrame().uploads, 1);
    EXPECT_PIXEL(image, 8, 40, Blue) << "the row sent";
    EXPECT_PIXEL(image, 8, 24, Red) << "a row not sent stays as the GPU had it";
    EXPECT_PIXEL(image, 8, 56, Red);
    texture->ApplyRows(0, 1);
    texture->ApplyRows(3, 1);
    image = Draw();
    EXPECT_PIXEL(image, 8, 8, Blue) << "rows changed twice between draws are both sent";
    EXPECT_PIXEL(image, 8, 56, Blue);
    texture->Apply();
    EXPECT_PIXEL(Draw(), 8, 24, Blue) << "the whole picture";
}

// A picture told to repeat shows again past its edges, across and up; one that does not stretches
// its edge pixels.
TEST_F(Ui, APictureRepeatsPastItsEdgesOnlyWhenToldTo) {
    Image checker(2, 2);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y) checker.Set(x, y, (x + y) % 2 ? Blue : Red);
    for (const TextureWrap wrap : {TextureWrap::Repeat, TextureWrap::Clamp}) {
        SCOPED_TRACE(wrap == TextureWrap::Repeat ? "repeat" : "clamp");
        auto texture = std::make_shared<Texture>(checker, false);
        texture->filter = TextureFilter::Point;
        texture->wrap = wrap;
        UiDraw& quad = Quad(0, 0, 64, 64, {255, 255, 255, 255}, texture.get());
        for (UiVertex& v : vertices.back()) v.uv *= 2;  // twice across and up
        quad.vertices = vertices.back();
        const Image image = Draw();
        const Color32 past = wrap == TextureWrap::Repeat ? Red : Blue;
        EXPECT_PIXEL(image, 8, 8, Red);
        EXPECT_PIXEL(image, 24, 8, Blue);
        EXPECT_PIXEL(image, 40, 8, past) << "past the right edge";
        EXPECT_PIXEL(image, 8, 40, past) << "past the top edge";
        overlay.draws.clear();
    }
}

// A coverage picture (one byte a pixel, as the glyph atlas) whose rows are no multiple of four
// bytes long keeps each row's pixels where they are.
TEST_F(Ui, ACoveragePictureOfAnOddWidthKeepsItsRowsApart) {
    Texture coverage(3, 2, TextureFormat::R8);
    coverage.mipmaps = false;
    coverage.filter = TextureFilter::Point;
    const std::uint8_t rows[] = {255, 0, 0, 0, 255, 0};  // bottom row first
    std::copy(std::begin(rows), std::end(rows), coverage.MutablePixels().begin());
    coverage.Apply();
    const Material material(Shader::Find("Zs/UI/Coverage"));
    Quad(0, 0, 60, 40, {255, 255, 255, 255}, &coverage).material = &material;
    const Image image = Draw();
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_PIXEL(image, 10 + 20 * x, 10 + 20 * y, rows[y * 3 + x] ? (Color32{255, 255, 255, 255}) : Black);
}

TEST_F(Ui, ClipRectanglesAndStencilMasksCutWhatIsDrawn) {
    UiDraw& clipped = Quad(0, 0, 64, 20, {255, 0, 0, 255});
    clipped.clip = Vec4(0, 0, 32, 64);
    UiDraw& mask = Quad(0, 30, 20, 64, {255, 255, 255, 255});
    mask.stencil = {StencilState::Mode::Push, 1, false};
    Quad(0, 30, 64, 64, {0, 255, 0, 255}).stencil = {StencilState::Mode::Inside, 1, true};
    Quad(0, 30, 20, 64, {255, 255, 255, 255}).stencil = {StencilState::Mode::Pop, 1, false};
    Quad(40, 30, 64, 64, {0, 0, 255, 128}).stencil = {StencilState::Mode::Outside, 1, true};

    const Image image = Draw();
    EXPECT_PIXEL(image, 10, 10, Red);
    EXPECT_PIXEL(image, 50, 10, Black) << "outside the clip rectangle";
    EXPECT_PIXEL(image, 10, 50, (Color32{0, 255, 0, 255})) << "inside the mask";
    EXPECT_PIXEL(image, 30, 50, Black) << "outside the mask, and the mask itself is not shown";
    EXPECT_PIXEL(image, 50, 50, (Color32{0, 0, 128, 255})) << "after the pop, outside level 1 is everywhere";
}

TEST_F(Pixels, MergedStaticPartsAreOneDrawCallAndStillHideOneByOne) {
    const Camera& camera = AddCamera({0, 0, -8});
    auto material = Unlit({1, 0, 0, 1});
    SceneObject& root = scene.CreateObject("Static");
    std::vector<SceneObject*> parts;
    for (int i = 0; i < 5; ++i) {
        MeshRenderer& r = AddShape("part", Box(0.8f), material, {float(i - 2), 0, 0});
        r.Object().SetParent(&root);
        parts.push_back(&r.Object());
    }
    parts[4]->GetTransform().SetLocalScale({-1, 1, 1});
    ASSERT_NE(CombineStatic(parts, root), nullptr);
    EXPECT_EQ(CombineStatic(parts, root), nullptr) << "merged parts are not merged twice";

    Image image = Draw();
    EXPECT_EQ(graphics.LastFrame().drawCalls, 1);
    auto x = [&](int part) { return PixelOf(camera, {float(part - 2), 0, 0}).first; };
    for (int i = 0; i < 5; ++i) EXPECT_PIXEL(image, x(i), 32, Red) << "part " << i;

    parts[1]->SetActive(false);
    image = Draw();
    EXPECT_PIXEL(image, x(1), 32, Black) << "a hidden part is not drawn";
    EXPECT_PIXEL(image, 32, 32, Red);
    EXPECT_EQ(graphics.LastFrame().drawCalls, 2) << "the parts either side of the gap";
}

// Merged static parts keep the values of their own blocks: a tinted part stays tinted.
TEST_F(Pixels, MergedStaticPartsKeepTheirBlocksValues) {
    const Camera& camera = AddCamera({0, 0, -8});
    auto material = Unlit({1, 0, 0, 1});
    SceneObject& root = scene.CreateObject("Static");
    PropertyBlock blue;
    blue.SetColor("_Color", {0, 0, 1, 1});
    std::vector<SceneObject*> parts;
    for (int i = 0; i < 3; ++i) {
        MeshRenderer& r = AddShape("part", Box(0.8f), material, {float(i - 1), 0, 0});
        r.Object().SetParent(&root);
        if (i == 0) r.SetPropertyBlock(blue);
        parts.push_back(&r.Object());
    }
    ASSERT_NE(CombineStatic(parts, root), nullptr);
    const Image image = Draw();
    EXPECT_PIXEL(image, PixelOf(camera, {-1, 0, 0}).first, 32, Blue);
    EXPECT_PIXEL(image, PixelOf(camera, {0, 0, 0}).first, 32, Red);
    EXPECT_PIXEL(image, PixelOf(camera, {1, 0, 0}).first, 32, Red);
}

TEST_F(Pixels, SmallMeshesOfOneMaterialAndEqualValuesAreOneDrawCall) {
    const Camera& camera = AddCamera({0, 0, -8});
    auto material = Unlit({1, 0, 0, 1});
    std::vector<MeshRenderer*> parts;
    parts.reserve(4);
    for (int i = 0; i < 4; ++i)
        parts.push_back(&AddShape("part", Box(0.8f), material, {float(i) * 1.5f - 2.25f, 0, 0}));
    parts[3]->GetTransform().SetLocalScale({-1, 1, 1});
    Image image = Draw();
    EXPECT_EQ(graphics.LastFrame().drawCalls, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_PIXEL(image, PixelOf(camera, {float(i) * 1.5f - 2.25f, 0, 0}).first, 32, Red) << "part " << i;

    PropertyBlock blue;
    blue.SetColor("_Color", {0, 0, 1, 1});
    parts[1]->SetPropertyBlock(blue);
    parts[2]->SetPropertyBlock(blue);
    image = Draw();
    EXPECT_EQ(graphics.LastFrame().drawCalls, 2) << "equal blocks merge, whoever holds them";
    EXPECT_PIXEL(image, PixelOf(camera, {-0.75f, 0, 0}).first, 32, Blue);
    EXPECT_PIXEL(image, PixelOf(camera, {2.25f, 0, 0}).first, 32, Red);
}

// Small meshes of one matcap material whose blocks carry different matcaps are drawn apart, each
// with its own picture; those of one picture are drawn together, wherever they stand.
TEST_F(Pixels, SmallMeshesWithTheirOwnMatCapsKeepThem) {
    const Camera& camera = AddCamera({0, 0, -8});
    auto material = std::make_shared<Material>(Shader::Find("Zs/MatCap/Common"));
    auto red = std::make_shared<Texture>(Image(2, 2, {255, 0, 0, 255}), false);
    auto blue = std::make_shared<Texture>(Image(2, 2, {0, 0, 255, 255}), false);
    const float xs[] = {-2.25f, -0.75f, 0.75f, 2.25f};
    std::vector<MeshRenderer*> parts;
    for (float x : xs) parts.push_back(&AddShape("part", Box(0.8f), material, {x, 0, 0}));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        PropertyBlock block;
        block.SetTexture("_MatCap", i % 2 == 1 ? blue : red);
        parts[i]->SetPropertyBlock(block);
    }
    const Image image = Draw();
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_PIXEL(image, PixelOf(camera, {xs[i], 0, 0}).first, 32, i % 2 == 1 ? Blue : Red)
            << "its own matcap, not its neighbours': " << i;
    EXPECT_EQ(graphics.LastFrame().drawCalls, 2) << "one for each picture, whatever their distances";
}

TEST_F(Pixels, BlobShadowDarkensTheGroundUnderItsObject) {
    Camera& camera = AddCamera({0, 6, 0});
    camera.GetTransform().SetLocalEulerAngles({90, 0, 0});  // looking down
    MeshShape floor;
    floor.kind = ShapeKind::Plane;
    floor.size = {20, 20, 1};
    AddShape("floor", floor, Unlit({1, 1, 1, 1}));
    SceneObject& chef = scene.CreateObject("chef");
    chef.GetTransform().SetPosition({0, 1, 0});
    BlobShadow& shadow = chef.AddComponent<BlobShadow>();
    shadow.onGround = true;
    shadow.size = {2, 2};

    const Image image = Draw();
    EXPECT_LT(image.At(32, 32).r, 200) << "under the chef";
    EXPECT_EQ(image.At(32, 32).g, image.At(32, 32).r) << "a grey shadow, no colour of its own";
    EXPECT_EQ(image.At(32, 32).b, image.At(32, 32).r);
    EXPECT_PIXEL(image, 4, 4, (Color32{255, 255, 255, 255})) << "away from the chef";
}

// A screen larger than the device can draw to says so once, with its size, instead of failing
// in silence.
TEST_F(Pixels, AFrameOrTargetTooLargeForTheDeviceIsNamed) {
    AddCamera({0, 0, -5});
    graphics.SetScreenSize(100000, 8);
    Testing::ExpectLogError named("cannot make the frame target");
    Frames(1);
    graphics.DrawFrame();
    EXPECT_EQ(named.Count(), 1);
    graphics.SetScreenSize(64, 64);

    const RenderTexture huge(100000, 8);
    Testing::ExpectLogError target("cannot make the render texture");
    (void)graphics.ReadPixels(huge);
    EXPECT_EQ(target.Count(), 1);
}

TEST_F(Pixels, ParticlesFaceTheCameraAndAddLight) {
    Camera& camera = AddCamera({0, 0, -5});
    camera.GetTransform().SetLocalEulerAngles({0, 30, 0});
    camera.GetTransform().SetPosition(Vec3(0) - camera.GetTransform().Forward() * 5.0f);
    ParticleRenderer& particles = scene.CreateObject("sparks").AddComponent<ParticleRenderer>();
    auto additive = std::make_shared<Material>(Shader::Find("Zs/Particles/Additive"));
    particles.material = additive;
    particles.particles.push_back({{0, 0, 0}, {2, 2}, 45, {1, 0, 0, 1}});
    particles.particles.push_back({{0, 0, 0}, {2, 2}, 0, {0, 0, 1, 1}});
    EXPECT_PIXEL(Draw(), 32, 32, (Color32{255, 0, 255, 255})) << "both are seen face on, and they add up";
}

}  // namespace
}  // namespace Zestory
