#pragma once
// Pictures on a canvas: a sprite drawn whole, nine-sliced, tiled or filled, and a raw texture.
//
// Sizes: a sprite's pixels become canvas units through `PixelsPerUnit` (the sprite's pixels per
// unit over the canvas's reference, times `pixelsPerUnitMultiplier`), so a 100 px/unit sprite
// on the 1080 x 1920 canvas is drawn one canvas unit per pixel.
//   Sliced   the borders keep their size, the middle stretches; borders wider than the rect
//            shrink in proportion so that they meet.
//   Tiled    the sprite repeats at its own size from the bottom left.
//   Filled   a share (`fillAmount`) of the picture: cut along an axis, or a pie cut about a
//            corner (Radial90), an edge's middle (Radial180) or the centre (Radial360).
//
//     Image: {sprite: UI/Panels/Cream, type: Sliced, color: '#FFF6E5'}
//     Image: {sprite: UI/Icons/Clock, type: Filled, fillMethod: Radial360, fillAmount: 0.25}

#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace Zestory {
// In its own namespace: `Image` alone is the render module's picture in memory.
namespace UI {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin values: Horizontal Left 0, Right 1; Vertical Bottom 0, Top 1; Radial90
    // BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3; Radial180 and Radial360 Bottom 0,
    // Left 1 (Right for Radial360), Top 2, Right 3 (Left for Radial360).

    const std::shared_ptr<const Sprite>& GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<const Sprite> value);
    // Drawn instead of the sprite while set.
    void SetOverrideSprite(std::shared_ptr<const Sprite> value);
    const Sprite* ActiveSprite() const { return overrideSprite ? overrideSprite.get() : sprite.get(); }

    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    bool fillClockwise = true;
    int fillOrigin = 0;
    float pixelsPerUnitMultiplier = 1;
    // Taps hit only where the sprite's alpha is at least this; 0 hits the whole rect.
    float alphaHitTestMinimumThreshold = 0;

    float FillAmount() const { return fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float value);
    // After changing a setting above in code.
    void SetSettingsDirty() { SetAllDirty(); }

    float PixelsPerUnit() const;
    // Sizes the rect to the sprite's own size, keeping its anchor point.
    void SetNativeSize();

    float PreferredWidth() override;
    float PreferredHeight() override;
    float MinWidth() override { return 0; }
    float MinHeight() override { return 0; }

    const Texture* MainTexture() const override;
    bool IsRaycastLocationValid(const Vec2& local) override;
    void Describe(Fields& fields) override;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    Vec2 SpriteSize() const;

    std::shared_ptr<const Sprite> sprite;
    std::shared_ptr<const Sprite> overrideSprite;
    float fillAmount = 1;
};

// A texture (a render texture, a downloaded picture) drawn over the rect.
class RawImage : public Graphic {
public:
    const std::shared_ptr<const Texture>& GetTexture() const { return texture; }
    void SetTexture(std::shared_ptr<const Texture> value);
    // The part of the texture shown: min x, min y, max x, max y in 0..1.
    Vec4 uvRect{0, 0, 1, 1};
    void SetNativeSize();

    const Texture* MainTexture() const override { return texture.get(); }
    void Describe(Fields& fields) override;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    std::shared_ptr<const Texture> texture;
};

// Meshes of sprites, in a rect's local space; `uv` is the sprite's (min, max) in the texture.
namespace SpriteMesh {
void Simple(UiMesh& mesh, const RectTransform::Rect& rect, const Vec4& uv, const Color& color);
// `border` in canvas units (left, bottom, right, top); `innerUv` is the middle slice's.
void Sliced(UiMesh& mesh, const RectTransform::Rect& rect, Vec4 border, const Vec4& uv, const Vec4& innerUv,
            bool fillCenter, const Color& color);
void Tiled(UiMesh& mesh, const RectTransform::Rect& rect, const Vec2& tileSize, const Vec4& uv, const Color& color);
void Filled(UiMesh& mesh, const RectTransform::Rect& rect, const Vec4& uv, Image::FillMethod method, int origin,
            bool clockwise, float amount, const Color& color);
// Borders shrunk in proportion where two of them are wider than the rect.
Vec4 AdjustedBorders(Vec4 border, const Vec2& size);
}  // namespace SpriteMesh

}  // namespace UI
}  // namespace Zestory
