/*
 * Turns sprites and raw textures into UI meshes and tests taps against a sprite's alpha.
 * Image::OnPopulateMesh takes the active sprite, fits the rect to its aspect if asked, and hands
 * rect, uv and colour to the SpriteMesh builder for its type; partial radial fills go on to
 * RadialFill, which works in a unit square. PixelsPerUnit converts sprite pixels to canvas units
 * for mesh, preferred size and sliced hit test, so a change there moves them together. Setters
 * mark the graphic dirty; the public settings do not, and need SetSettingsDirty after a change in
 * code.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animated_property.h"
#include "engine/scene/fields.h"
#include "engine/ui/canvas.h"

namespace Zestory::UI {

ZESTORY_COMPONENT(Image);
ZESTORY_COMPONENT(RawImage);
// Flip-book clips change the sprite through the setter.
ZESTORY_ANIMATED_PROPERTY(Image, sprite, &Image::GetSprite, &Image::SetSprite);

namespace {

// The numbers must match the order of Image::Type, since Describe ties names to the enum through
// them.
constexpr EnumName TypeNames[] = {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}};
constexpr EnumName FillMethodNames[] = {
    {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}};
// Below this share nothing of a filled picture is drawn.
constexpr float NothingFilled = 0.001f;
constexpr int MaxTiles = 4096;

// Maps a point of the rect to texture coordinates by its share of each axis. With rect x from 0 to
// 200 and u from 0.5 to 1, x = 50 gives t = 0.25 and u = 0.625. A side of zero length takes t = 0
// instead of dividing by it.
Vec2 UvAt(const Vec4& uv, const RectTransform::Rect& rect, const Vec2& p) {
    const Vec2 t{rect.size.x != 0 ? (p.x - rect.min.x) / rect.size.x : 0,
                 rect.size.y != 0 ? (p.y - rect.min.y) / rect.size.y : 0};
    return {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y};
}

// A pie cut of the unit square: its centre and the angles (degrees, counter-clockwise) that a
// full fill sweeps.
struct Pie {
    Vec2 centre;
    float low;
    float high;
};

// Origins outside 0..3 are clamped, as fillOrigin is a plain public int. The angles cover just the
// directions that point into the square from the centre: a quarter turn at a corner, a half turn
// at an edge's middle. For Radial360, `low` is the start angle, and the sweep may run either way
// from it.
Pie PieOf(Image::FillMethod method, int origin) {
    if (method == Image::FillMethod::Radial90) {
        static const Pie pies[] = {{{0, 0}, 0, 90}, {{0, 1}, -90, 0}, {{1, 1}, 180, 270}, {{1, 0}, 90, 180}};
        return pies[std::clamp(origin, 0, 3)];
    }
    if (method == Image::FillMethod::Radial180) {
        static const Pie pies[] = {
            {{0.5f, 0}, 0, 180}, {{0, 0.5f}, -90, 90}, {{0.5f, 1}, 180, 360}, {{1, 0.5f}, 90, 270}};
        return pies[std::clamp(origin, 0, 3)];
    }
    static const float starts[] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float start = starts[std::clamp(origin, 0, 3)];
    return {{0.5f, 0.5f}, start, start + 360};
}

// Where a ray from `c` inside the unit square leaves it.
Vec2 Exit(const Vec2& c, float degrees) {
    const Vec2 d{std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees))};
    float t = std::numeric_limits<float>::max();
    // The nearer wall in the ray's direction wins. An axis with almost no movement is skipped: the
    // cosine of 90 degrees comes out as a tiny non-zero float, and with the centre on that wall it
    // could give t = 0 and collapse the edge onto the centre.
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] > 1e-6f) t = std::min(t, (1 - c[axis]) / d[axis]);
        if (d[axis] < -1e-6f) t = std::min(t, -c[axis] / d[axis]);
    }
    return c + d * t;
}

// Builds the cut as a triangle fan around the pie's centre. For Radial360, origin 0, clockwise,
// amount 0.25, the sweep is 90 and the cut runs from -180 to -90: the outline is (0.5, 0.5), (0,
// 0.5), the corner (0, 0) at -135, then (0.5, 0), giving two triangles. Angles are measured in the
// unit square, so a rect that is not square stretches the cut with it.
void RadialFill(UiMesh& mesh, const RectTransform::Rect& rect, const Vec4& uv, Image::FillMethod method, int origin,
                bool clockwise, float amount, const Color& color) {
    const Pie pie = PieOf(method, origin);
    const float sweep = (pie.high - pie.low) * amount;
    float from, to;
    // A full circle starts at `low` in both directions; the narrower pies start at opposite ends,
    // clockwise from `high` and counter-clockwise from `low`.
    if (method == Image::FillMethod::Radial360) {
        from = clockwise ? pie.low - sweep : pie.low;
        to = clockwise ? pie.low : pie.low + sweep;
    } else {
        from = clockwise ? pie.high - sweep : pie.low;
        to = clockwise ? pie.high : pie.low + sweep;
    }
    // The outline of the cut: the centre, where the first edge leaves the square, the corners
    // swept over, and where the last edge leaves.
    Vec2 points[7];
    // Seven points are enough: the centre, two exits and at most four corners.
    int count = 0;
    points[count++] = pie.centre;
    points[count++] = Exit(pie.centre, from);
    float cornerAngles[4];
    Vec2 corners[4];
    int cornerCount = 0;
    const Vec2 square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Vec2& corner : square) {
        const Vec2 v = corner - pie.centre;
        // For Radial90 the centre is itself a corner and has no direction.
        if (glm::length(v) < 1e-6f) continue;
        const float angle = glm::degrees(std::atan2(v.y, v.x));
        // Moves the corner's angle into the turn that begins at `from`. Adding 720 keeps the fmod
        // argument positive, as `angle - from` can fall below -360. Corners lying on either edge
        // of the cut are dropped, since Exit already yields those points.
        const float inSweep = from + std::fmod(angle - from + 720.0f, 360.0f);
        if (inSweep > from + 1e-4f && inSweep < to - 1e-4f) {
            cornerAngles[cornerCount] = inSweep;
            corners[cornerCount++] = corner;
        }
    }
    // The fan needs its corners in sweep order, while `square` lists them from the bottom left
    // whatever `from` is.
    for (int i = 0; i < cornerCount; ++i)
        for (int j = i + 1; j < cornerCount; ++j)
            if (cornerAngles[j] < cornerAngles[i]) {
                std::swap(cornerAngles[i], cornerAngles[j]);
                std::swap(corners[i], corners[j]);
            }
    for (int i = 0; i < cornerCount; ++i) points[count++] = corners[i];
    points[count++] = Exit(pie.centre, to);

    const std::uint32_t first = mesh.VertexCount();
    for (int i = 0; i < count; ++i) {
        const Vec2 p = rect.min + points[i] * rect.size;
        mesh.AddVertex(p, UvAt(uv, rect, p), color);
    }
    for (int i = 1; i + 1 < count; ++i) mesh.AddTriangle(first, first + std::uint32_t(i), first + std::uint32_t(i + 1));
}

}  // namespace

// ---- meshes ----

void SpriteMesh::Simple(UiMesh& mesh, const RectTransform::Rect& rect, const Vec4& uv, const Color& color) {
    mesh.AddQuad(rect.min, rect.Max(), {uv.x, uv.y}, {uv.z, uv.w}, color);
}

// Each axis is handled on its own. Borders of 30 and 10 in a width of 20 sum to 40, so both are
// halved to 15 and 5. The `sum > 0` test keeps borderless sprites from dividing by zero.
Vec4 SpriteMesh::AdjustedBorders(Vec4 border, const Vec2& size) {
    for (int axis = 0; axis < 2; ++axis) {
        float& low = axis == 0 ? border.x : border.y;
        float& high = axis == 0 ? border.z : border.w;
        const float sum = low + high;
        if (sum > size[axis] && sum > 0) {
            const float scale = size[axis] / sum;
            low *= scale;
            high *= scale;
        }
    }
    return border;
}

// Four grid lines per axis make up to nine quads. Positions use the adjusted borders but the uvs
// keep the full ones, so borders that had to shrink show their whole picture, squeezed.
void SpriteMesh::Sliced(UiMesh& mesh, const RectTransform::Rect& rect, Vec4 border, const Vec4& uv, const Vec4& innerUv,
                        bool fillCenter, const Color& color) {
    border = AdjustedBorders(border, rect.size);
    const Vec2 max = rect.Max();
    const float xs[4] = {rect.min.x, rect.min.x + border.x, max.x - border.z, max.x};
    const float ys[4] = {rect.min.y, rect.min.y + border.y, max.y - border.w, max.y};
    const float us[4] = {uv.x, innerUv.x, innerUv.z, uv.z};
    const float vs[4] = {uv.y, innerUv.y, innerUv.w, uv.w};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!fillCenter && x == 1 && y == 1) continue;
            // A zero border, or a middle closed up by borders that meet, has no area and adds no
            // quad.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            mesh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, color);
        }
}

void SpriteMesh::Tiled(UiMesh& mesh, const RectTransform::Rect& rect, const Vec2& tileSize, const Vec4& uv,
                       const Color& color) {
    // Tiles of no size would never advance the loops below, and tiny ones would flood the mesh: 10
    // x 10 tiles in a 1000 x 1000 rect come to 10000, over the limit, so one stretched quad is
    // drawn.
    if (tileSize.x <= 0 || tileSize.y <= 0 ||
        (rect.size.x / tileSize.x) * (rect.size.y / tileSize.y) > float(MaxTiles)) {
        Simple(mesh, rect, uv, color);
        return;
    }
    const Vec2 max = rect.Max();
    for (float y = rect.min.y; y < max.y - 1e-4f; y += tileSize.y)
        for (float x = rect.min.x; x < max.x - 1e-4f; x += tileSize.x) {
            // The last tile of a row or column is cropped in position and uv alike. In a width of
            // 250 with tiles of 100, the third spans 200 to 250 and shows the left half of the
            // sprite.
            const Vec2 end{std::min(x + tileSize.x, max.x), std::min(y + tileSize.y, max.y)};
            const Vec2 share{(end.x - x) / tileSize.x, (end.y - y) / tileSize.y};
            mesh.AddQuad({x, y}, end, {uv.x, uv.y}, {uv.x + (uv.z - uv.x) * share.x, uv.y + (uv.w - uv.y) * share.y},
                         color);
        }
}

// Handles amounts outside 0..1 by itself: too little draws nothing, 1 or more is a plain quad, so
// RadialFill sees only partial sweeps.
void SpriteMesh::Filled(UiMesh& mesh, const RectTransform::Rect& rect, const Vec4& uv, Image::FillMethod method,
                        int origin, bool clockwise, float amount, const Color& color) {
    if (amount < NothingFilled) return;
    if (amount >= 1) {
        Simple(mesh, rect, uv, color);
        return;
    }
    if (method == Image::FillMethod::Horizontal || method == Image::FillMethod::Vertical) {
        const int axis = method == Image::FillMethod::Horizontal ? 0 : 1;
        Vec2 min = rect.min, max = rect.Max();
        // Origin 1 holds the high edge and any other value the low one. For x from 0 to 200 and
        // amount 0.25, origin 1 draws 150 to 200, with the matching last quarter of the picture.
        if (origin == 1)
            min[axis] = max[axis] - rect.size[axis] * amount;
        else
            max[axis] = min[axis] + rect.size[axis] * amount;
        mesh.AddQuad(min, max, UvAt(uv, rect, min), UvAt(uv, rect, max), color);
        return;
    }
    RadialFill(mesh, rect, uv, method, origin, clockwise, amount, color);
}

// ---- Image ----

void Image::SetSprite(std::shared_ptr<const Sprite> value) {
    if (sprite == value) return;
    sprite = std::move(value);
    // Layout is marked as well as vertices, because the preferred size follows the active sprite.
    SetAllDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<const Sprite> value) {
    if (overrideSprite == value) return;
    overrideSprite = std::move(value);
    SetAllDirty();
}

void Image::SetFillAmount(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == fillAmount) return;
    fillAmount = value;
    // The preferred size does not depend on the fill, so layout is left alone and a moving
    // progress bar costs just a mesh rebuild.
    SetVerticesDirty();
}

// Sprite pixels per canvas unit. A 200 px/unit sprite against a reference of 100 gives 2, so 64
// pixels span 32 units. Without a sprite or canvas, 100 stands in for its value.
float Image::PixelsPerUnit() const {
    const Sprite* s = ActiveSprite();
    float reference = 100;
    if (Canvas* canvas = GetCanvas()) reference = canvas->RootCanvas().referencePixelsPerUnit;
    const float spritePixels = s ? s->pixelsPerUnit : 100;
    return spritePixels / reference * pixelsPerUnitMultiplier;
}

Vec2 Image::SpriteSize() const {
    const Sprite* s = ActiveSprite();
    return s ? s->rectSize / PixelsPerUnit() : Vec2{0, 0};
}

void Image::SetNativeSize() {
    if (!ActiveSprite()) return;
    RectTransform& rect = Rect();
    // Joins the anchors first: with no stretch between them, the size delta is the size itself.
    rect.SetAnchorMax(rect.AnchorMin());
    rect.SetSizeDelta(SpriteSize());
    SetAllDirty();
}

float Image::PreferredWidth() {
    const Sprite* s = ActiveSprite();
    if (!s) return 0;
    // Sliced and tiled pictures can cover any size, so they ask for no more than their two
    // borders; the other types ask for the whole sprite.
    if (type == Type::Sliced || type == Type::Tiled) return (s->border.x + s->border.z) / PixelsPerUnit();
    return SpriteSize().x;
}

float Image::PreferredHeight() {
    const Sprite* s = ActiveSprite();
    if (!s) return 0;
    if (type == Type::Sliced || type == Type::Tiled) return (s->border.y + s->border.w) / PixelsPerUnit();
    return SpriteSize().y;
}

const Texture* Image::MainTexture() const {
    const Sprite* s = ActiveSprite();
    return s && s->texture ? s->texture.get() : nullptr;
}

void Image::OnPopulateMesh(UiMesh& mesh) {
    RectTransform::Rect rect = Rect().GetRect();
    const Sprite* s = ActiveSprite();
    if (!s) {
        // A plain rect of the colour: panels, overlays, tap catchers.
        if (type == Type::Filled)
            SpriteMesh::Filled(mesh, rect, {0, 0, 1, 1}, fillMethod, fillOrigin, fillClockwise, fillAmount, color);
        else
            SpriteMesh::Simple(mesh, rect, {0, 0, 1, 1}, color);
        return;
    }
    const Vec4 uv = s->UvRect();
    // Shrinks the longer side and shares out the spare room by the pivot. A square sprite in a 200
    // x 100 rect gets width 100, and pivot 0.5 moves its left edge by 50. The size checks keep
    // zero out of the divisions.
    if (preserveAspect && (type == Type::Simple || type == Type::Filled) && s->rectSize.x > 0 && s->rectSize.y > 0 &&
        rect.size.x > 0 && rect.size.y > 0) {
        const float aspect = s->rectSize.x / s->rectSize.y;
        const Vec2 pivot = Rect().Pivot();
        if (rect.size.x / rect.size.y > aspect) {
            const float width = rect.size.y * aspect;
            rect.min.x += (rect.size.x - width) * pivot.x;
            rect.size.x = width;
        } else {
            const float height = rect.size.x / aspect;
            rect.min.y += (rect.size.y - height) * pivot.y;
            rect.size.y = height;
        }
    }
    switch (type) {
        case Type::Simple: SpriteMesh::Simple(mesh, rect, uv, color); break;
        case Type::Sliced: {
            // Borders are needed in two scales: divided by `ppu` for positions, and as raw pixels
            // over the whole texture's size for uvs, since `uv` is relative to the texture and not
            // to the sprite.
            const float ppu = PixelsPerUnit();
            const Vec2 texture = s->texture ? s->texture->Size() : s->rectSize;
            const Vec4 inner{uv.x + s->border.x / texture.x, uv.y + s->border.y / texture.y,
                             uv.z - s->border.z / texture.x, uv.w - s->border.w / texture.y};
            SpriteMesh::Sliced(mesh, rect, s->border / ppu, uv, inner, fillCenter, color);
            break;
        }
        case Type::Tiled: SpriteMesh::Tiled(mesh, rect, SpriteSize(), uv, color); break;
        case Type::Filled:
            // Clamped again because Describe hands over fillAmount itself, not through
            // SetFillAmount.
            SpriteMesh::Filled(mesh, rect, uv, fillMethod, fillOrigin, fillClockwise,
                               std::clamp(fillAmount, 0.0f, 1.0f), color);
            break;
    }
}

bool Image::IsRaycastLocationValid(const Vec2& local) {
    if (alphaHitTestMinimumThreshold <= 0) return true;
    // Alpha never exceeds 1, so such a threshold can't be met.
    if (alphaHitTestMinimumThreshold > 1) return false;
    const Sprite* s = ActiveSprite();
    // Where there is no sprite texture, or its pixels are not plain Rgba8, alpha is not read and
    // the whole rect counts as hit.
    if (!s || !s->texture || s->texture->IsRenderTarget() || s->texture->Format() != TextureFormat::Rgba8) return true;
    const RectTransform::Rect rect = Rect().GetRect();
    if (rect.size.x <= 0 || rect.size.y <= 0) return false;
    Vec2 p = local - rect.min;
    const Vec2 spriteSize = s->rectSize;
    if (type == Type::Sliced) {
        // Borders map one to one; the middle stretches.
        const float ppu = PixelsPerUnit();
        // Undoes the stretching of the sliced mesh, so it must use the same adjusted borders. With
        // borders of 10, a 30-pixel sprite, `ppu` 1 and a rect side of 100, p = 50 has t = 0.5 and
        // lands on pixel 15, while p = 95 is halfway into the high border and lands on pixel 25.
        const Vec4 shown = SpriteMesh::AdjustedBorders(s->border / ppu, rect.size);
        const float lowBorder[2] = {shown.x, shown.y}, highBorder[2] = {shown.z, shown.w};
        const float lowPixels[2] = {s->border.x, s->border.y}, highPixels[2] = {s->border.z, s->border.w};
        for (int axis = 0; axis < 2; ++axis) {
            const float size = rect.size[axis];
            if (p[axis] <= lowBorder[axis]) {
                p[axis] = lowBorder[axis] > 0 ? p[axis] / lowBorder[axis] * lowPixels[axis] : 0;
            } else if (p[axis] >= size - highBorder[axis]) {
                const float into = highBorder[axis] > 0 ? (p[axis] - (size - highBorder[axis])) / highBorder[axis] : 1;
                p[axis] = spriteSize[axis] - highPixels[axis] + into * highPixels[axis];
            } else {
                const float t =
                    (p[axis] - lowBorder[axis]) / std::max(1e-6f, size - lowBorder[axis] - highBorder[axis]);
                p[axis] = lowPixels[axis] + t * (spriteSize[axis] - lowPixels[axis] - highPixels[axis]);
            }
        }
    } else {
        p = p / rect.size * spriteSize;
    }
    const Texture& texture = *s->texture;
    // A tap on the far edge maps one past the last pixel, so the index is clamped to the texture:
    // 64 becomes 63 in a width of 64.
    const int x = std::clamp(int(s->rectMin.x + p.x), 0, texture.Width() - 1);
    const int y = std::clamp(int(s->rectMin.y + p.y), 0, texture.Height() - 1);
    return float(texture.AlphaAt(x, y)) / 255.0f >= alphaHitTestMinimumThreshold;
}

void Image::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields.Optional("sprite", sprite);
    fields.Enum("type", type, TypeNames);
    fields.Value("preserveAspect", preserveAspect);
    fields.Value("fillCenter", fillCenter);
    fields.Enum("fillMethod", fillMethod, FillMethodNames);
    fields.Value("fillAmount", fillAmount);
    fields.Value("fillClockwise", fillClockwise);
    fields.Value("fillOrigin", fillOrigin);
    fields.Value("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
    fields.Value("alphaHitTestMinimumThreshold", alphaHitTestMinimumThreshold);
}

// ---- RawImage ----

void RawImage::SetTexture(std::shared_ptr<const Texture> value) {
    if (texture == value) return;
    texture = std::move(value);
    SetAllDirty();
}

void RawImage::SetNativeSize() {
    if (!texture) return;
    RectTransform& rect = Rect();
    rect.SetAnchorMax(rect.AnchorMin());
    // One texture pixel becomes one canvas unit, counting just the part shown: a 512-wide texture
    // with u from 0 to 0.5 gives a width of 256.
    rect.SetSizeDelta({texture->Size().x * (uvRect.z - uvRect.x), texture->Size().y * (uvRect.w - uvRect.y)});
}

void RawImage::OnPopulateMesh(UiMesh& mesh) { SpriteMesh::Simple(mesh, Rect().GetRect(), uvRect, color); }

void RawImage::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields.Optional("texture", texture);
    fields.Value("uvRect", uvRect);
}

}  // namespace Zestory::UI
