// The kitchen's point lights, the dragged camera, the show's camera stands, the server's debug
// position markers and the shot with transparency.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/files.h"
#include "core/game.h"
#include "engine/platform/temp_folder.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_fixture.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/text/text.h"
#include "engine/ui/canvas_fixture.h"
#include "engine/ui/image.h"
#include "support/log_guard.h"
#include "ui/core/ui_manager.h"
#include "ui/ui_fixture.h"
#include "view/camera/camera_mover.h"
#include "view/level/grid_view.h"
#include "view/level/level_show_animators.h"
#include "view/level/requirement_widgets.h"
#include "view/level/sync_position_markers.h"
#include "view/render/custom_lights.h"
#include "view/render/preview_stage.h"
#include "view/render/render_utils.h"
#include "view/view_fixture.h"

namespace Zestory {
namespace {

struct SmallParts : Testing::ViewFixture {
    // A camera at `at`, looking 45 degrees down towards +z.
    Camera& DownCamera(Vec3 at) {
        SceneObject& eye = scene.CreateObject("Eye");
        eye.GetTransform().SetPosition(at);
        eye.GetTransform().SetEulerAngles({45, 0, 0});
        return eye.AddComponent<Camera>();
    }
    ZsLight& Light(Vec3 at, float range) {
        SceneObject& o = scene.CreateObject("Light");
        o.GetTransform().SetPosition(at);
        auto& light = o.AddComponent<ZsLight>();
        light.range = range;
        light.color = {1, 0.5f, 0, 1};
        light.intensity = 2;
        return light;
    }
};

TEST_F(SmallParts, AnObjectTakesTheFourLightsThatOverlapItMost) {
    LightManager& manager = *LightManager::Instance();
    SceneObject& cake = scene.CreateObject("Cake");
    auto& lit = cake.AddComponent<LitObject>();
    lit.range = 1;
    manager.AddObject(lit);
    ZsLight& far = Light({20, 0, 0}, 30);  // big and far: overlaps by 11
    ZsLight& near = Light({1, 0, 0}, 1);   // overlaps by 1
    Light({0, 0, 1.5f}, 1);                // 0.5
    Light({0, 0, -1.2f}, 0.5f);            // 0.3
    Light({0, 1.9f, 0}, 1);                // 0.1: the fifth, left out
    Light({9, 0, 0}, 1);                   // out of reach
    const auto found = manager.FindLights(lit);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0], &far);
    EXPECT_EQ(found[1], &near);
    // A light whose reach only touches an object's, or falls short of it, lights it not.
    SceneObject& cone = scene.CreateObject("Cone");
    cone.GetTransform().SetPosition({0, 0, 50});
    auto& apart = cone.AddComponent<LitObject>();
    apart.range = 1;
    manager.AddObject(apart);
    Light({0, 0, 52}, 1);
    Light({0, 0, 47.5f}, 1);
    EXPECT_TRUE(manager.FindLights(apart).empty());
    // A light switched off lights nothing until it is switched on again.
    far.SetEnabled(false);
    EXPECT_EQ(manager.FindLights(lit)[0], &near);
    far.SetEnabled(true);
    EXPECT_EQ(manager.FindLights(lit), found);
    std::array<Vec4, 4> positions, colors;
    LightManager::PrepareColors({&near}, positions, colors);
    EXPECT_EQ(positions[0], Vec4(1, 0, 0, 1));
    EXPECT_EQ(colors[0], Vec4(1, 0.5f, 0, 2));
    EXPECT_EQ(positions[3], Vec4(0));
    EXPECT_TRUE(lit.isDirty) << "marked by the lights that reach it";
    // Told its lights, an object holds those, at most four, and none it held before.
    const auto held = [&] {
        std::vector<const ZsLight*> lights;
        for (const auto& light : lit.Lights()) lights.push_back(light.Get());
        return lights;
    };
    lit.SetLights({found[0], nullptr, found[1], found[2], found[3], &near});
    EXPECT_EQ(held(), (std::vector<const ZsLight*>{found[0], found[1], found[2], found[3]}));
    lit.SetLights({&near});
    EXPECT_EQ(held(), std::vector<const ZsLight*>{&near});

    // A light taken out forgets the objects it lit: put back, it starts with none.
    manager.GetLitObjectsList(near).emplace_back(lit);
    lit.isDirty = false;
    manager.RemoveLight(near);
    EXPECT_TRUE(lit.isDirty) << "what it lit is lit again without it";
    EXPECT_EQ(manager.FindLights(lit)[1], found[2]) << "the next one moves up";
    manager.AddLight(near);
    EXPECT_TRUE(manager.GetLitObjectsList(near).empty());
}

// A light that comes on marks for relighting the objects within its reach, and no other.
TEST_F(SmallParts, ALightThatComesOnMarksOnlyTheObjectsItReaches) {
    LightManager& manager = *LightManager::Instance();
    const auto object = [&](const char* name, Vec3 at) -> LitObject& {
        SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto& lit = o.AddComponent<LitObject>();
        lit.range = 1;
        manager.AddObject(lit);
        lit.isDirty = false;
        return lit;
    };
    LitObject& cake = object("Cake", {0, 0, 0});
    const std::size_t objects = manager.ObjectCount();
    manager.AddObject(cake);
    EXPECT_EQ(manager.ObjectCount(), objects) << "an object is listed once";
    LitObject& cone = object("Cone", {0, 0, 50});
    LitObject& cup = object("Cup", {1, 0, -2.5f});  // 0.5 beyond the two reaches
    LitObject& plate = object("Plate", {3, 0, 0});  // the two reaches just touch
    manager.AddLight(Light({1, 0, 0}, 1));
    EXPECT_TRUE(cake.isDirty);
    EXPECT_FALSE(cone.isDirty) << "far out of its reach";
    EXPECT_FALSE(cup.isDirty) << "just out of its reach";
    EXPECT_FALSE(plate.isDirty) << "reaches that only touch";
}

// A lit object hands its lights to every renderer under it: through a property block, or into each
// renderer's own material when that material is animated.
TEST_F(SmallParts, ALitObjectGivesItsLightsToEachOfItsRenderers) {
    std::array<Vec4, 4> positions{}, colors{};
    positions[0] = {1, 2, 3, 1};
    colors[0] = {1, 0.5f, 0, 2};
    const auto columns = [](const std::array<Vec4, 4>& v) { return Mat4(v[0], v[1], v[2], v[3]); };
    // The cake's two renderers, after it was lit.
    const auto light = [&](bool animated) {
        SceneObject& cake = scene.CreateObject("Cake");
        auto& lit = cake.AddComponent<LitObject>();
        lit.animatedMaterial = animated;
        lit.normalIgnoreCoeff = 0.25f;
        std::vector<MeshRenderer*> renderers;
        for (const char* part : {"Top", "Base"}) {
            auto& r = scene.CreateObject(part, &cake).AddComponent<MeshRenderer>();
            r.SetSharedMaterial(std::make_shared<Material>());
            renderers.push_back(&r);
        }
        lit.SetMaterialProps(positions, colors, 1);
        return renderers;
    };
    for (const MeshRenderer* r : light(false)) {
        const PropertyBlock& block = r->GetPropertyBlock();
        ASSERT_NE(block.Find(PropertyId("lPositions")), nullptr);
        ASSERT_NE(block.Find(PropertyId("lColors")), nullptr);
        ASSERT_NE(block.Find(PropertyId("_NormalIgnoreCoeff")), nullptr);
        EXPECT_EQ(block.Find(PropertyId("lPositions"))->matrix, columns(positions));
        EXPECT_EQ(block.Find(PropertyId("lColors"))->matrix, columns(colors));
        EXPECT_EQ(block.GetFloat(PropertyId("_NormalIgnoreCoeff")), 0.25f);
    }
    // A renderer gone since the object was lit is told of and passed over; the others still get it.
    {
        const auto parts = light(false);
        parts[0]->Object().Destroy();
        Frames(1);
        Testing::ExpectLogError gone("renderer == null in Cake");
        positions[1] = {4, 5, 6, 1};
        auto* cake = parts[1]->Object().Parent()->GetComponent<LitObject>();
        cake->SetMaterialProps(positions, colors, 1);
        EXPECT_EQ(gone.Count(), 1);
        EXPECT_EQ(parts[1]->GetPropertyBlock().Find(PropertyId("lPositions"))->matrix, columns(positions));
    }
    for (const MeshRenderer* r : light(true)) {
        EXPECT_EQ(r->GetPropertyBlock().Find(PropertyId("lPositions")), nullptr);
        const PropertyBlock& own = r->SharedMaterial()->Properties();
        ASSERT_NE(own.Find(PropertyId("lPositions")), nullptr);
        ASSERT_NE(own.Find(PropertyId("lColors")), nullptr);
        EXPECT_EQ(own.Find(PropertyId("lPositions"))->matrix, columns(positions)) << "in its own material";
        EXPECT_EQ(own.Find(PropertyId("lColors"))->matrix, columns(colors)) << "in its own material";
        EXPECT_EQ(r->SharedMaterial()->GetFloat("_NormalIgnoreCoeff"), 0.25f) << "in its own material";
    }
}

// The matcap helpers give each renderer of a list its own copy of its material with the value, and
// the property block helper keeps the shared material; a gap in the list is passed over.
TEST_F(SmallParts, TheMatCapHelpersSetEachRenderersOwnMaterialAndTheBlockKeepsTheShared) {
    files.Write("M/Shared.yaml", "asset: Material\nshader: Zs/MatCap/Common\n");
    std::vector<MeshRenderer*> renderers{nullptr};
    for (const char* name : {"A", "B"}) {
        auto& r = scene.CreateObject(name).AddComponent<MeshRenderer>();
        r.SetSharedMaterial(resources.Load<Material>("M/Shared"));
        renderers.push_back(&r);
    }
    const auto shared = resources.Load<Material>("M/Shared");
    PropertyBlock block;
    block.SetFloat(PropertyId("_Alpha"), 0.5f);
    RendererUtil::SetMaterialPropertyBlock(renderers, block);
    const auto first = std::make_shared<Texture>(Image(2, 2), false);
    const auto second = std::make_shared<Texture>(Image(2, 2), false);
    for (const MeshRenderer* r : {renderers[1], renderers[2]}) {
        EXPECT_EQ(r->SharedMaterial(), shared.get()) << "a block keeps the shared material";
        EXPECT_EQ(r->GetPropertyBlock(), block);
    }
    RendererUtil::SetMatCapTexture(renderers, first);
    RendererUtil::SetMatCap2Texture(renderers, second);
    RendererUtil::SetMatCap2Power(renderers, 0.25f);
    for (MeshRenderer* r : {renderers[1], renderers[2]}) {
        EXPECT_NE(r->SharedMaterial(), shared.get());
        EXPECT_EQ(r->GetMaterial().GetTexture("_MatCap"), first);
        EXPECT_EQ(r->GetMaterial().GetTexture("_MatCap2"), second);
        EXPECT_EQ(r->GetMaterial().GetFloat("_MatCap2Power"), 0.25f);
    }
    EXPECT_NE(shared->GetTexture("_MatCap"), first) << "the shared material stays as it was";
}

// A label's glow is set on its own copy of its material, made once; the shared one stays as it was,
// and a label whose glows stay as they start keeps it.
TEST_F(SmallParts, ALabelsGlowGoesOntoItsOwnMaterial) {
    SceneObject& o = scene.CreateObject("Label", nullptr, true);
    auto& label = o.AddComponent<UI::Image>();
    const auto shared = std::make_shared<Material>();
    label.SetMaterial(shared);
    auto& proxy = o.AddComponent<RichTextMaterialProxy>();
    Frames(2);
    EXPECT_EQ(label.GetMaterial(), shared.get()) << "no glow changed yet";
    proxy.InnerGlow = 0.5f;
    proxy.GlowPower = 2;
    Frames(1);
    Material* own = proxy.GetMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(label.GetMaterial(), own);
    EXPECT_EQ(own->GetFloat("_GlowInner"), 0.5f);
    EXPECT_EQ(own->GetFloat("_GlowPower"), 2);
    EXPECT_EQ(shared->GetFloat("_GlowInner"), 0);
    proxy.InnerGlow = 0.75f;
    Frames(1);
    EXPECT_EQ(proxy.GetMaterial(), own) << "made once";
    EXPECT_EQ(own->GetFloat("_GlowInner"), 0.75f);
    // A label's template may give both glows.
    files.Write("T/Glow.yaml", "RichTextMaterialProxy: {InnerGlow: 0.3, GlowPower: 1.5}\n");
    const auto& glowing = *scene.Instantiate("T/Glow")->GetComponent<RichTextMaterialProxy>();
    EXPECT_EQ(glowing.InnerGlow, 0.3f);
    EXPECT_EQ(glowing.GlowPower, 1.5f);
}

// A stage draws into a picture of its rectangle's size on the screen, through its own camera
// looking straight at it; the picture resized, the same target takes the new size.
using Stage = Testing::CanvasFixture;

TEST_F(Stage, ThePictureShowsTheStageAtItsSizeOnTheScreen) {
    files.Write("T/Stage.yaml", R"(RectTransform: {sizeDelta: [400, 200]}
RawImage: {}
PreviewStage: {picture: ., stageCamera: Eye}
Eye: {Camera: {}}
)");
    SceneObject& made = *scene.Instantiate("T/Stage", &root);
    const auto& stage = *made.GetComponent<PreviewStage>();
    const Camera& eye = *made.Find("Eye")->GetComponent<Camera>();
    Frames(1);
    const RenderTexture* target = stage.Target();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Size(), Vec2(200, 100)) << "half the canvas units on this screen";
    EXPECT_EQ(made.GetComponent<UI::RawImage>()->GetTexture().get(), target);
    EXPECT_EQ(eye.targetTexture.get(), target);
    EXPECT_TRUE(eye.orthographic);
    EXPECT_NEAR(eye.orthographicSize * 2,
                glm::length(made.GetRectTransform()->WorldCorners()[1] - made.GetRectTransform()->WorldCorners()[0]),
                1e-3f);
    // A figure on the stage is seen whole, from well before the picture's plane to as far behind it
    // as the camera stands before it; nothing past that.
    const auto corners = made.GetRectTransform()->WorldCorners();
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    const Vec3 back = glm::normalize(glm::cross(corners[1] - corners[0], corners[3] - corners[0]));
    const auto seen = [&](float behind) {
        const Vec4 clip = eye.ProjectionMatrix(2) * eye.ViewMatrix() * Vec4(centre - back * behind, 1);
        return std::abs(clip.z / clip.w) <= 1;
    };
    EXPECT_NEAR(glm::length(eye.GetTransform().Position() - centre), PreviewStage::CameraDistance, 0.01f);
    for (float behind : {-500.f, 0.f, 1000.f, 1990.f}) EXPECT_TRUE(seen(behind)) << behind;
    EXPECT_FALSE(seen(2010)) << "past the far plane";
    EXPECT_EQ(eye.nearClip, 1);
    made.GetRectTransform()->SetSizeDelta({600, 200});
    Frames(1);
    EXPECT_EQ(stage.Target(), target);
    EXPECT_EQ(target->Size(), Vec2(300, 100));
    made.GetRectTransform()->SetSizeDelta({2, 200});
    Frames(1);
    EXPECT_EQ(target->Size(), Vec2(1, 100)) << "a picture one pixel wide still shows";
    // The camera turns with its picture, wherever it stands in the scene.
    eye.Object().SetParent(nullptr, true);
    made.GetTransform().SetLocalRotation(Euler({0, 0, 30}));
    Frames(1);
    EXPECT_LT(Angle(eye.GetTransform().Rotation(), made.GetTransform().Rotation()), 0.01f);
    // A stage switched off no longer draws into its picture.
    made.GetComponent<PreviewStage>()->SetEnabled(false);
    EXPECT_EQ(eye.targetTexture, nullptr);
}

// A light and a lit object take their values from their templates; each is marked for relighting
// as it comes on, and an object keeps at most four lights of those it is handed.
TEST_F(SmallParts, LightsAndLitObjectsTakeTheirTemplatesValuesAndAtMostFourLights) {
    LightManager::Instance();
    files.Write("T/Lamp.yaml", "ZsLight: {color: '#FF8000', range: 3, intensity: 2.5}\n");
    files.Write("T/Lit.yaml", "LitObject: {animatedMaterial: true, range: 1.5, normalIgnoreCoeff: 0.25}\n");
    auto& lamp = *scene.Instantiate("T/Lamp")->GetComponent<ZsLight>();
    auto& lit = *scene.Instantiate("T/Lit")->GetComponent<LitObject>();
    EXPECT_EQ(lamp.color, Color::FromHex(0xFF8000FFu));
    EXPECT_EQ(lamp.range, 3);
    EXPECT_EQ(lamp.intensity, 2.5f);
    EXPECT_TRUE(lit.animatedMaterial);
    EXPECT_EQ(lit.range, 1.5f);
    EXPECT_EQ(lit.normalIgnoreCoeff, 0.25f);
    EXPECT_TRUE(lamp.isDirty) << "marked as it came on";
    EXPECT_TRUE(lit.isDirty);
    std::vector<ZsLight*> five;
    for (int i = 0; i < 5; ++i) five.push_back(&Light({float(i), 0, 0}, 1));
    lit.SetLights(five);
    ASSERT_EQ(lit.Lights().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(lit.Lights()[i].Get(), five[i]) << i;
}

// A light or a lit object is marked for relighting when any one of its values changed since the
// last look, and only then.
struct Change {
    const char* what;
    std::function<void()> make;
};

template <class Part>
void ExpectMarkedOnceForEach(Part& part, const std::vector<Change>& changes) {
    part.Refresh();
    for (const Change& change : changes) {
        part.isDirty = false;
        change.make();
        part.Refresh();
        EXPECT_TRUE(part.isDirty) << change.what;
        part.isDirty = false;
        part.Refresh();
        EXPECT_FALSE(part.isDirty) << change.what << ", then nothing";
    }
}

TEST_F(SmallParts, ALightAndALitObjectAreMarkedOnceForEachChange) {
    ZsLight& light = Light({1, 0, 0}, 1);
    ExpectMarkedOnceForEach(light, {{"moved",
                                     [&] {
                                         light.GetTransform().SetPosition({2, 0, 0});
                                     }},
                                    {"recoloured",
                                     [&] {
                                         light.color = {0, 0, 1, 1};
                                     }},
                                    {"reaching further", [&] { light.range = 3; }},
                                    {"brighter", [&] { light.intensity = 5; }}});
    SceneObject& cake = scene.CreateObject("Cake");
    auto& lit = cake.AddComponent<LitObject>();
    ExpectMarkedOnceForEach(lit, {{"moved",
                                   [&] {
                                       cake.GetTransform().SetPosition({0, 0, 4});
                                   }},
                                  {"reaching further", [&] { lit.range = 2; }},
                                  {"ignoring its normals more", [&] { lit.normalIgnoreCoeff = 0.5f; }}});
}

// The marked subtrees of each named group merge their meshes, children's too, into one batch of
// that group; unknown ones, named or not, never merge.
TEST_F(SmallParts, BatchingGroupsMergeByTheirNamedIdAndUnknownOnesNever) {
    files.Write("M/Wood.yaml", "asset: Material\nshader: Zs/Unlit/Transparent\n");
    const std::string leg = "Leg: {MeshRenderer: {shape: {kind: Sphere}, material: M/Wood}}\n";
    files.Write("T/Shadow.yaml", "BatchingGroup: {batchingGroupId: DeviceShadow}\n" + leg);
    files.Write("T/Table.yaml", "BatchingGroup: {batchingGroupId: TableLittle}\n" + leg);
    files.Write("T/Loose.yaml", "BatchingGroup: {}\n" + leg);
    files.Write("T/Named.yaml", "BatchingGroup: {batchingGroupId: Unknown}\n" + leg);
    std::vector<std::pair<const MeshRenderer*, bool>> legs;  // and whether it merges
    for (const auto& [path, id] : {std::pair{"T/Table", BatchingGroupId::TableLittle},
                                   {"T/Table", BatchingGroupId::TableLittle},
                                   {"T/Loose", BatchingGroupId::Unknown},
                                   {"T/Named", BatchingGroupId::Unknown},
                                   {"T/Named", BatchingGroupId::Unknown}}) {
        SceneObject* made = scene.Instantiate(path);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetComponent<BatchingGroup>()->batchingGroupId, id) << path;
        legs.emplace_back(made->Find("Leg")->GetComponent<MeshRenderer>(), id != BatchingGroupId::Unknown);
    }
    GroupsBatcher::Instance()->Batch();
    EXPECT_EQ(GroupsBatcher::Instance()->RootCount(), 1u) << "the tables only: unknown ones, named or not, never";
    for (const auto& [renderer, merges] : legs) EXPECT_EQ(renderer->IsStaticallyBatched(), merges);
    SceneObject* shadow = scene.Instantiate("T/Shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->GetComponent<BatchingGroup>()->batchingGroupId, BatchingGroupId::DeviceShadow);
    GroupsBatcher::Instance()->Batch();
    EXPECT_EQ(GroupsBatcher::Instance()->RootCount(), 2u) << "one root for the shadows, one for the tables";
    EXPECT_TRUE(shadow->Find("Leg")->GetComponent<MeshRenderer>()->IsStaticallyBatched());
}

TEST_F(SmallParts, ADragKeepsTheGroundUnderTheFingerAndTheBoundsPushBack) {
    Graphics graphics{scene};
    graphics.SetScreenSize(540, 960);
    Camera& camera = DownCamera({0, 10, -10});
    CameraMover mover;
    mover.Init(camera);
    const Vec2 from{270, 480}, to{270, 380};
    const Vec3 grabbed = *mover.ground.Hit(camera.ScreenPointToRay(from));
    mover.StartCameraMove(from);
    mover.ProcessCameraMove(to, camera, 0.1f);
    EXPECT_LT(glm::length(*mover.ground.Hit(camera.ScreenPointToRay(to)) - grabbed), 1e-3f);
    EXPECT_GT(glm::length(mover.movementVelocity), 0);

    SceneObject& low = scene.CreateObject("Low");
    SceneObject& high = scene.CreateObject("High");
    low.GetTransform().SetPosition({5, 0, 5});
    high.GetTransform().SetPosition({10, 0, 10});
    mover.minWorldPoint = Ref<Transform>(low.GetTransform());
    mover.maxWorldPoint = Ref<Transform>(high.GetTransform());
    EXPECT_EQ(mover.TryAlignBounds(), AlignType::All) << "outside on x and on z: both corrected";
    mover.StartInertia();
    mover.ResetInertia(AlignType::All);
    EXPECT_FALSE(mover.HasInertia());
}

// From its start the mover knows the ground under the view's centre: a camera looking at a point
// beyond the bounds is pushed back before any drag.
TEST_F(SmallParts, ACameraMoverKnowsTheViewsCentreFromItsStart) {
    Graphics graphics{scene};
    graphics.SetScreenSize(540, 960);
    Camera& camera = DownCamera({20, 10, -10});  // the view's centre on the ground at (20, 0, 0)
    SceneObject& low = scene.CreateObject("Low");
    SceneObject& high = scene.CreateObject("High");
    low.GetTransform().SetPosition({-5, 0, -5});
    high.GetTransform().SetPosition({5, 0, 5});
    CameraMover mover;
    mover.minWorldPoint = Ref<Transform>(low.GetTransform());
    mover.maxWorldPoint = Ref<Transform>(high.GetTransform());
    mover.Init(camera);
    EXPECT_EQ(mover.Align(), AlignType::Horizontal);
    EXPECT_NEAR(camera.GetTransform().Position().x, 5, 1e-3f) << "back to the bounds' edge";
}

TEST_F(SmallParts, ACameraStandTurnsToTheNearestCookWithinItsRadius) {
    files.Write("T/Stand.yaml", "FilmCameraAnimator: {radius: 5, angularSpeed: 900}\n");
    SceneObject& stand = *scene.Instantiate("T/Stand");
    auto& camera = *stand.GetComponent<Core::Views::FilmCameraAnimator>();
    EXPECT_FLOAT_EQ(camera.radius, 5);
    EXPECT_FLOAT_EQ(camera.angularSpeed, 900);
    SceneObject& cook = scene.CreateObject("Cook");
    SceneObject& other = scene.CreateObject("Other");
    cook.GetTransform().SetPosition({3, 0, 0});
    other.GetTransform().SetPosition({0, 0, -5});  // exactly at the radius: ignored
    camera.Init({&cook.GetTransform(), &other.GetTransform()});
    Frames(10);
    EXPECT_NEAR(Yaw(stand.GetTransform().Rotation()), 90, 0.5f);
    cook.GetTransform().SetPosition({30, 0, 0});
    Frames(10);
    EXPECT_NEAR(Angle(stand.GetTransform().Rotation(), IdentityRotation), 0, 0.5f) << "back to where it looked";

    auto& ring = stand.AddComponent<Core::Views::ShowRoomAnimationEventListener>();
    int started = 0;
    Trackable listener;
    ring.LevelStartedEvent.Add(listener, [&] { ++started; });
    for (int i = 0; i < 7; ++i) ring.RingFinish();
    EXPECT_EQ(started, 2) << "every third loop";
}

// The server's debug positions: a sphere per cook over the named cell's view, on the floor, in the
// colour of its first showing; a cell without a view moves nothing, and clearing removes them.
TEST_F(SmallParts, DebugPositionMarkersStandOnTheNamedCellsUntilCleared) {
    files.Write(std::string(SyncPositionMarkers::MaterialPath) + ".yaml",
                "asset: Material\nshader: Zs/Unlit/Transparent\n_Color: '#FFFFFF'\n");
    SyncPositionMarkers markers;
    Transform& near = scene.CreateObject("Near").GetTransform();
    Transform& far = scene.CreateObject("Far").GetTransform();
    near.SetPosition({1, 0.4f, 2});
    far.SetPosition({3, 0.4f, 5});
    markers.Show(7, &near, 0);
    markers.Show(9, &near, 1);
    markers.Show(7, &far, 1);
    markers.Show(9, nullptr, 1);
    markers.Show(4, nullptr, 0);
    const auto colour = [&](std::uint32_t cook) {
        return markers.Marker(cook)->GetComponent<MeshRenderer>()->SharedMaterial()->GetColor("_Color");
    };
    ASSERT_NE(markers.Marker(7), nullptr);
    ASSERT_NE(markers.Marker(9), nullptr);
    EXPECT_EQ(markers.Marker(4), nullptr);
    EXPECT_EQ(markers.Marker(7)->GetTransform().Position(), Vec3(3, 0, 5));
    EXPECT_EQ(markers.Marker(9)->GetTransform().Position(), Vec3(1, 0, 2));
    EXPECT_EQ(colour(7), (Color{1, 0, 0, 1}));
    EXPECT_EQ(colour(9), (Color{0, 0, 1, 1}));
    const Material& common = *resources.Load<Material>(SyncPositionMarkers::MaterialPath);
    EXPECT_EQ(markers.Marker(7)->GetComponent<MeshRenderer>()->SharedMaterial()->GetShader(), common.GetShader())
        << "the arena's common white, in its own colour";
    EXPECT_EQ(common.GetColor("_Color"), (Color{1, 1, 1, 1})) << "the shared one keeps its white";
    EXPECT_EQ(markers.Marker(7)->GetComponent<MeshRenderer>()->shape.radius, SyncPositionMarkers::Diameter / 2)
        << "a sphere as wide as the marker's diameter";
    Ref<SceneObject> kept(*markers.Marker(7));
    markers.Clear();
    Frames(1);
    EXPECT_FALSE(kept);
    EXPECT_EQ(markers.Marker(9), nullptr);
}

// A broken rule's icon shows its red cross: at once without a pulse, else once the icon's pulse
// has peaked; a mended or reused icon shows none.
TEST_F(SmallParts, ABrokenRulesIconShowsItsCrossAfterItsPulse) {
    const std::string icon = R"(RectTransform: {}
Image: {}
Icon: {RectTransform: {}, Image: {}}
Failed:
  RectTransform: {}
  Image: {}
  PingPongScalerAnimator: {lerpTime: 0.2}
)";
    files.Write("T/Pulsing.yaml", icon + "PingPongScalerAnimator: {lerpTime: 0.25}\n" +
                                      "Requirement: {requirementImage: Icon, failedImage: Failed, "
                                      "failedImageScalerAnimator: Failed, scalerAnimator: .}\n");
    files.Write("T/Still.yaml",
                icon + "Requirement: {requirementImage: Icon, failedImage: Failed, nativeSize: false}\n");
    for (const char* path : {"T/Pulsing", "T/Still"}) {
        const bool pulses = std::string(path) == "T/Pulsing";
        auto& rule = *scene.Instantiate(path)->GetComponent<Requirement>();
        const SceneObject& cross = *rule.Object().Find("Failed");
        rule.Init(3);
        EXPECT_EQ(rule.RequirementTypeId, 3);
        EXPECT_FALSE(cross.ActiveSelf()) << path << ": kept";
        EXPECT_EQ(rule.requirementImage->preserveAspect, !pulses)
            << path << ": off its native size, it keeps its shape";
        rule.SetFailed(true);
        EXPECT_EQ(cross.ActiveSelf(), !pulses) << path << ": just broken";
        if (pulses) {
            Frames(8);
            EXPECT_GT(rule.GetTransform().LocalScale().x, 1.01f) << path << ": the icon pulses";
            Frames(8);  // the icon's pulse peaks at 0.25 s
            EXPECT_TRUE(cross.ActiveSelf()) << path << ": the cross pops in";
            Frames(3);
            EXPECT_GT(cross.GetTransform().LocalScale().x, 1.01f) << path << ": with a pulse of its own";
        }
        Frames(20);
        EXPECT_TRUE(cross.ActiveSelf()) << path << ": broken";
        rule.SetFailed(false);
        EXPECT_FALSE(cross.ActiveSelf()) << path << ": mended";
        if (pulses) {
            // Broken again mid-pulse, the icon pulses anew and the cross waits for that pulse.
            rule.SetFailed(true);
            Frames(8);
            rule.SetFailed(true);
            Frames(10);
            EXPECT_FALSE(cross.ActiveSelf()) << path << ": the pulse began again";
            Frames(8);
            EXPECT_TRUE(cross.ActiveSelf()) << path << ": after the new pulse";
        }
        rule.SetFailed(true);
        rule.OnReturnToPull();
        Frames(20);
        EXPECT_FALSE(cross.ActiveSelf()) << path << ": back in the pool";
    }
}

// A row of requirement icons takes one pooled icon a condition, and cleared it gives them all back:
// it holds none after, and a new row takes the icons again.
TEST_F(SmallParts, ARowOfRequirementsGivesItsIconsBackWhenCleared) {
    files.Write("T/Requirement.yaml", "RectTransform: {}\nImage: {}\nRequirement: {requirementImage: .}\n");
    ASSERT_NE(Testing::UiFixture::MakePooledRoot(scene, files, resources, {"T/Requirement"}), nullptr);
    auto& row = scene.CreateObject("Row").AddComponent<SpecialRequirements>();
    row.Initialize({3, 5});
    ASSERT_EQ(row.Count(), 2u);
    Requirement* three = row.Get(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->RequirementTypeId, 3);
    EXPECT_EQ(row.Get(5)->RequirementTypeId, 5);
    EXPECT_EQ(row.Get(9), nullptr);
    row.Clear();
    EXPECT_EQ(row.Count(), 0u);
    EXPECT_EQ(row.Get(3), nullptr);
    EXPECT_FALSE(three->Object().ActiveSelf()) << "back in the pool";
    row.Initialize({7});
    EXPECT_EQ(row.Count(), 1u);
    ASSERT_NE(row.Get(7), nullptr);
    EXPECT_TRUE(row.Get(7)->Object().ActiveSelf());
    Game::uiManager = nullptr;
}

TEST_F(SmallParts, ANewRecipesItemTakesItsCountAndPictureFromItsTemplate) {
    files.Write("T/NewRecipe.yaml",
                "RecipeNewItem: {countText: Count, image: Picture}\nCount: {RectTransform: {}, Text: {}}\n"
                "Picture: {RectTransform: {}, Image: {}}\n");
    auto& item = *scene.Instantiate("T/NewRecipe")->GetComponent<RecipeNewItem>();
    EXPECT_EQ(item.countText.Get(), item.Object().Find("Count")->GetComponent<Text>());
    EXPECT_EQ(item.image.Get(), item.Object().Find("Picture")->GetComponent<UI::Image>());
}

// The editor's grid lights the row and the column of the chosen cell, but never the counter's
// two rows at the bottom of the board, and its backdrop covers only the rows above them.
TEST_F(SmallParts, TheEditorsGridLightsTheChosenRowAndColumnAboveTheCounter) {
    files.Write("T/GridCell.yaml", "SpriteRenderer: {}\n");
    files.Write("T/Grid.yaml",
                "GridDrawer: {cellTemplate: T/GridCell, grid: Backdrop, container: Cells, enabledColor: '#00FF00',"
                " disabledColor: '#FF0000'}\n"
                "Backdrop: {SpriteRenderer: {}}\nCells: {}\n");
    auto& drawer = *scene.Instantiate("T/Grid")->GetComponent<GridDrawer>();
    drawer.Init({4, 6});
    EXPECT_EQ(drawer.grid->size, Vec2(4, 4));
    drawer.DrawSelection({1, 3});
    std::string lit;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 4; ++x) lit += drawer.GetCell(x, y)->Object().ActiveSelf() ? '#' : '.';
        lit += '|';
    }
    EXPECT_EQ(lit, "....|....|.#..|####|.#..|.#..|");
    EXPECT_EQ(drawer.GetCell(4, 1), nullptr) << "past the last column, not the next row's first";
    EXPECT_EQ(drawer.GetCell(1, 6), nullptr);
    // The lit cells take the template's colour of a place the device may take, or may not.
    EXPECT_EQ(drawer.GetCell(1, 3)->color, (Color{0, 1, 0, 1}));
    drawer.SetSelectionState(false);
    EXPECT_EQ(drawer.GetCell(1, 3)->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(drawer.GetCell(0, 3)->color, (Color{1, 0, 0, 1}));
    drawer.SetSelectionState(true);
    EXPECT_EQ(drawer.GetCell(1, 4)->color, (Color{0, 1, 0, 1}));
    drawer.HideSelection();
    drawer.DrawSelection({2, 0});
    EXPECT_TRUE(drawer.GetCell(2, 0)->Object().ActiveSelf()) << "a chosen counter cell itself shows";
    EXPECT_FALSE(drawer.GetCell(2, 1)->Object().ActiveSelf());
    EXPECT_TRUE(drawer.GetCell(2, 2)->Object().ActiveSelf());
    drawer.SetSelectionState(false);
    EXPECT_EQ(drawer.GetCell(2, 2)->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(drawer.GetCell(0, 3)->color, (Color{0, 1, 0, 1})) << "a hidden cell keeps its colour";

    // Each cell is named by its place and laid out a unit apart, the first row at the top; the
    // backdrop is centred over the rows above the counter and the cells lie just over it.
    const SceneObject& cell = drawer.GetCell(1, 3)->Object();
    EXPECT_EQ(cell.Name(), "(1;3)");
    EXPECT_EQ(cell.GetTransform().LocalPosition(), Vec3(1, 2, 0));
    EXPECT_EQ(drawer.GetCell(3, 0)->GetTransform().LocalPosition(), Vec3(3, 5, 0));
    EXPECT_EQ(drawer.grid->GetTransform().LocalPosition(), Vec3(2.5f, 0.02f, 2.5f));
    EXPECT_EQ(drawer.Object().Find("Cells")->GetTransform().LocalPosition(), Vec3(1, 0.03f, 1));
    drawer.DrawGrid(false);
    EXPECT_FALSE(drawer.IsGridEnabled());
    drawer.DrawGrid(true);
    EXPECT_TRUE(drawer.IsGridEnabled());
    // Laid out again for another size, it keeps no cell of the last one.
    drawer.Init({2, 3});
    Frames(1);
    EXPECT_EQ(drawer.Object().Find("Cells")->ChildCount(), 6u);
    EXPECT_FALSE(drawer.GetCell(1, 2)->Object().ActiveSelf()) << "shown hidden";
}

// A grid takes the cells inside its size by their coordinates and leaves out any outside it.
TEST_F(SmallParts, AGridTakesOnlyTheCellsInsideItsSize) {
    std::string cells;
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {2, 0}, {0, 2}, {-1, 0}, {0, -1}})
        cells += "C" + std::to_string(x) + "_" + std::to_string(y) + ": {CellView: {x: " + std::to_string(x) +
                 ", y: " + std::to_string(y) + "}}\n";
    files.Write("T/Board.yaml", "GridView: {width: 2, height: 2}\n" + cells);
    SceneObject& board = *scene.Instantiate("T/Board");
    const GridView& grid = *board.GetComponent<GridView>();
    EXPECT_EQ(grid.GetCell(0, 0), board.Find("C0_0")->GetComponent<CellView>());
    EXPECT_EQ(grid.GetCell(1, 1), board.Find("C1_1")->GetComponent<CellView>());
    EXPECT_EQ(grid.GetCell(1, 0), nullptr) << "a place with no cell";
    EXPECT_EQ(grid.GetCell(0, 1), nullptr) << "not the cell at (2, 0) wrapped round";
}

// A broken cell template is told of once; the grid keeps its size with no cells in it, and
// choosing a cell lights nothing.
TEST_F(SmallParts, AGridWhoseCellTemplateIsBrokenHasNoCellsToLight) {
    files.Write("T/BrokenCell.yaml", "SpriteRenderer: {noSuchField: 1}\n");
    files.Write("T/Grid.yaml",
                "GridDrawer: {cellTemplate: T/BrokenCell, grid: Backdrop, container: Cells}\n"
                "Backdrop: {SpriteRenderer: {}}\nCells: {}\n");
    Testing::ExpectLogError broken("noSuchField");
    auto& drawer = *scene.Instantiate("T/Grid")->GetComponent<GridDrawer>();
    drawer.Init({3, 4});
    EXPECT_EQ(broken.Count(), 1);
    EXPECT_EQ(drawer.grid->size, Vec2(3, 2));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(drawer.GetCell(x, y), nullptr) << x << " " << y;
    drawer.DrawSelection({1, 2});
    drawer.SetSelectionState(true);
    EXPECT_EQ(drawer.Object().Find("Cells")->ChildCount(), 0u);
}

// A shot taken on black and on white gives each pixel back its own colour and coverage.
TEST(TextureShot, TwoBackgroundsGiveBackColourAndCoverage) {
    struct Case {
        Color32 onBlack, onWhite, expected;
    };
    const Case cases[] = {
        {{200, 100, 50, 255}, {200, 100, 50, 255}, {200, 100, 50, 255}},  // opaque
        {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}},             // nothing there
        // Colour (200, 100, 50) at half coverage: 0.5 c on black, 0.5 c + 0.5 on white.
        {{100, 50, 25, 255}, {228, 178, 153, 255}, {200, 100, 50, 128}},
    };
    for (const Case& c : cases) {
        const Color32 got = TextureRenderer::Unblend(c.onBlack, c.onWhite);
        const int near = c.expected.a == 0 ? 0 : 2;  // an empty pixel is exactly empty
        EXPECT_NEAR(got.r, c.expected.r, near);
        EXPECT_NEAR(got.g, c.expected.g, near);
        EXPECT_NEAR(got.b, c.expected.b, near);
        EXPECT_NEAR(got.a, c.expected.a, near);
    }
}

// The icon shot draws what its camera sees into a picture of its own size, with what nothing covers
// left see-through, and gives the camera back its own target.
using IconShot = Testing::RenderFixture;

// The shot's template names its picture's size and file.
TEST_F(IconShot, TheShotsTemplateNamesItsSizeAndFile) {
    files.Write("T/Shot.yaml", "TextureRenderer: {width: 64, height: 32, filename: icon.png}\n");
    const auto& shot = *scene.Instantiate("T/Shot")->GetComponent<TextureRenderer>();
    EXPECT_EQ(shot.width, 64);
    EXPECT_EQ(shot.height, 32);
    EXPECT_EQ(shot.filename, "icon.png");
    EXPECT_FALSE(shot.shot);
}

// Without a graphics device to draw with, a shot is an empty picture.
TEST_F(SmallParts, WithoutAGraphicsDeviceAShotIsEmpty) {
    Camera& camera = scene.CreateObject("Eye").AddComponent<Camera>();
    EXPECT_TRUE(TextureRenderer::MakeShot(camera, 8, 8).Empty()) << "no graphics at all";
    Graphics graphics{scene};
    EXPECT_TRUE(TextureRenderer::MakeShot(camera, 8, 8).Empty()) << "graphics with no device";
}

// Asked for a shot, the camera's shot tool saves one picture of its size into the data folder.
TEST_F(IconShot, AShotAskedForIsSavedOnceInTheDataFolder) {
    ZESTORY_REQUIRE_GPU();
    Testing::TempFolder home;
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string kept = previous ? previous : "";
    setenv("XDG_DATA_HOME", home.path.c_str(), 1);
    AddShape("Cube", Box(2), Unlit({1, 0, 0, 1}));
    Camera& camera = AddCamera();
    auto& tool = camera.Object().AddComponent<TextureRenderer>();
    tool.width = 8;
    tool.height = 4;
    tool.filename = "icon.png";
    tool.shot = true;
    Frames(1);
    previous ? setenv("XDG_DATA_HOME", kept.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    EXPECT_FALSE(tool.shot) << "once";
    const auto bytes = IOUtils::ReadBinaryFile(home.path / "zestory" / "icon.png");
    ASSERT_TRUE(bytes.has_value());
    const Image saved = DecodeImage(*bytes);
    EXPECT_EQ(saved.width, 8);
    EXPECT_EQ(saved.height, 4);
}

TEST_F(IconShot, AShotKeepsTheDrawnColoursAndLeavesTheRestSeeThrough) {
    ZESTORY_REQUIRE_GPU();
    MeshRenderer& cube = AddShape("Cube", Box(2), Unlit({200 / 255.f, 100 / 255.f, 50 / 255.f, 1}));
    Camera& camera = AddCamera();
    camera.clear = CameraClear::Depth;  // the shot clears its own picture, whatever the camera does
    Frames(1);
    const Image shot = TextureRenderer::MakeShot(camera, 40, 30);
    ASSERT_EQ(shot.width, 40);
    ASSERT_EQ(shot.height, 30);
    EXPECT_FALSE(shot.premultiplied);
    for (const auto& [x, y] : {std::pair{20, 15}, std::pair{19, 14}})
        EXPECT_PIXEL(shot, x, y, (Color32{200, 100, 50, 255}));
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{39, 0}, std::pair{0, 29}, std::pair{39, 29}, std::pair{1, 15}})
        EXPECT_EQ(shot.At(x, y).a, 0) << x << " " << y;
    EXPECT_EQ(camera.targetTexture, nullptr);
    EXPECT_EQ(camera.clear, CameraClear::SolidColor) << "the camera keeps the shot's clearing";
    EXPECT_EQ(camera.backgroundColor, (Color{1, 1, 1, 1})) << "and its white background";
    // A see-through cube keeps its own colour, at its own coverage.
    cube.SetSharedMaterial(Unlit({200 / 255.f, 100 / 255.f, 50 / 255.f, 0.5f}, "Zs/Unlit/Transparent"));
    Frames(1);
    const Image glass = TextureRenderer::MakeShot(camera, 40, 30);
    const Color32 seen = glass.At(20, 15);
    EXPECT_NEAR(seen.r, 200, 3);
    EXPECT_NEAR(seen.g, 100, 3);
    EXPECT_NEAR(seen.b, 50, 3);
    EXPECT_NEAR(seen.a, 128, 2);
    cube.SetSharedMaterial(Unlit({200 / 255.f, 100 / 255.f, 50 / 255.f, 1}));
    // A cube that fills the view colours every pixel, the edges' too.
    cube.GetTransform().SetLocalScale({20, 20, 1});
    Frames(1);
    const Image filled = TextureRenderer::MakeShot(camera, 40, 30);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{39, 0}, std::pair{0, 29}, std::pair{39, 29}})
        EXPECT_PIXEL(filled, x, y, (Color32{200, 100, 50, 255}));
}

}  // namespace
}  // namespace Zestory
