/*
 * Writes two small SVG sprites and a YAML clip, then plays the clip on a canvas group with two
 * child images. Frames of fixed length move the clip to 0.25 s and then 0.75 s, where the group's
 * alpha, the tints and the sprite are compared with values worked out from the keys. The files
 * must be written before the clip is loaded.
 */
#include <gtest/gtest.h>

#include "engine/animation/clip_player.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas_fixture.h"
#include "engine/ui/image.h"

namespace Zestory {
namespace {

// `fill` goes into the attribute unescaped, so it must be non-null and hold no double quote.
std::string Square(const char* fill) {
    return std::string(
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"><rect width="2" height="2" fill=")") +
           fill + R"("/></svg>)";
}

using CanvasClipTest = Testing::CanvasFixture;

// Clips fade groups, tint graphics and flip sprites through the canvas's own setters, so the
// canvas redraws what they change.
TEST_F(CanvasClipTest, ClipsFadeTintAndFlipCanvasElementsThroughTheirSetters) {
    files.Write("Art/Wink1.svg", Square("#f00"));
    files.Write("Art/Wink2.svg", Square("#0f0"));
    // A track without a path drives the player's own object. The sprite track holds each key until
    // the next.
    files.Write("Anim/Wink.yaml", R"(asset: AnimationClip
tracks:
  - {property: CanvasGroup.alpha, mode: Linear, keys: [[0, 0], [1, 1]]}
  - {path: Face, property: Image.color.g, mode: Linear, keys: [[0, 1], [1, 0]]}
  - {path: Face, property: Image.color.a, mode: Linear, keys: [[0, 1], [1, 0.5]]}
  - {path: Eye, property: Image.color.r, mode: Linear, keys: [[0, 1], [1, 0]]}
  - {path: Face, property: Image.sprite, keys: [[0, Art/Wink1], [0.5, Art/Wink2]]}
)");
    SceneObject& emoji = Rect("Emoji", {0, 0}, {100, 100});
    CanvasGroup& group = emoji.AddComponent<CanvasGroup>();
    UI::Image& face = Rect("Face", {0, 0}, {100, 100}, &emoji).AddComponent<UI::Image>();
    UI::Image& eye = Rect("Eye", {0, 0}, {10, 10}, &emoji).AddComponent<UI::Image>();
    ClipPlayer& player = emoji.AddComponent<ClipPlayer>();
    // Only the Play() below may start the clip, or the times checked would shift.
    player.playAutomatically = false;
    player.clip = resources.Load<AnimationClip>("Anim/Wink");
    ASSERT_NE(player.clip, nullptr);
    // Lets the first meshes be built before the counter is read, so a later rise comes from the
    // clip.
    Frames(1);
    const auto before = system.counters.meshRebuilds;
    player.Play();
    Frames(1, Millis(250));
    EXPECT_FLOAT_EQ(group.Alpha(), 0.25f);
    EXPECT_FLOAT_EQ(face.GetColor().g, 0.75f);
    // 1 - 0.5 * 0.25 = 0.875.
    EXPECT_FLOAT_EQ(face.GetColor().a, 0.875f) << "the fourth channel too";
    EXPECT_FLOAT_EQ(face.GetColor().r, 1) << "a channel no track names keeps its value";
    EXPECT_EQ(face.GetSprite(), resources.Load<Sprite>("Art/Wink1"));
    EXPECT_GT(system.counters.meshRebuilds, before);
    // What the clip does not drive stays as the game sets it meanwhile, the fourth channel too.
    eye.SetColor({eye.GetColor().r, 0.5f, 0.5f, 0.3f});
    // The clip is now at 0.25 + 0.5 = 0.75 s, past the sprite key at 0.5.
    Frames(1, Millis(500));
    EXPECT_FLOAT_EQ(eye.GetColor().r, 0.25f);
    EXPECT_FLOAT_EQ(eye.GetColor().b, 0.5f);
    EXPECT_FLOAT_EQ(eye.GetColor().a, 0.3f);
    EXPECT_EQ(face.GetSprite(), resources.Load<Sprite>("Art/Wink2"));
    EXPECT_FLOAT_EQ(group.Alpha(), 0.75f);
}

}  // namespace
}  // namespace Zestory
