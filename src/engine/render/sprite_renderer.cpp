/*
 * Draws a sprite as one textured quad, placed by the object's transform and handed to the render
 * context as a UI draw. Size, flips and colour are read afresh at each draw, so changing a field
 * needs no further call. Nothing is drawn without a sprite that has a texture.
 */
#include "engine/render/sprite_renderer.h"

#include <array>

#include "engine/render/render_context.h"
#include "engine/scene/fields.h"
#include "engine/scene/transform.h"

namespace Zestory {

Vec2 SpriteRenderer::DrawnSize() const {
    // A size with one zero side still counts as set. Otherwise 128 x 64 pixels at 100 per unit
    // give 1.28 x 0.64.
    if (size != Vec2(0, 0) || !sprite) return size;
    return sprite->rectSize / std::max(sprite->pixelsPerUnit, 1e-6f);
}

void SpriteRenderer::Draw(RenderContext& context) {
    static const Material fallback(Shader::Find("Zs/UI/Default"));
    static constexpr std::array<std::uint32_t, 6> indices = {0, 2, 1, 2, 3, 1};
    if (!sprite || !sprite->texture) return;
    const Vec2 s = DrawnSize();
    const Vec2 min = -sprite->pivot * s, max = min + s;
    Vec4 uv = sprite->UvRect();
    // Swapping texture edges mirrors the picture while the corners, and so the winding, stay put.
    if (flipX) std::swap(uv.x, uv.z);
    if (flipY) std::swap(uv.y, uv.w);
    const Color32 c = Color32::From(color);
    const UiVertex vertices[4] = {{{min.x, min.y, 0}, {uv.x, uv.y}, c},
                                  {{max.x, min.y, 0}, {uv.z, uv.y}, c},
                                  {{min.x, max.y, 0}, {uv.x, uv.w}, c},
                                  {{max.x, max.y, 0}, {uv.z, uv.w}, c}};
    UiDraw draw;
    draw.vertices = vertices;
    draw.indices = indices;
    draw.matrix = GetTransform().LocalToWorld();
    draw.texture = sprite->texture.get();
    draw.material = material ? material.get() : &fallback;
    draw.sortingOrder = sortingOrder;
    context.DrawUi(draw);
}

void SpriteRenderer::Describe(Fields& fields) {
    Renderer::Describe(fields);
    fields.Optional("sprite", sprite);
    fields.Value("color", color);
    fields.Value("size", size);
    fields.Value("flipX", flipX);
    fields.Value("flipY", flipY);
    fields.Optional("material", material);
    fields.Value("sortingOrder", sortingOrder);
}

ZESTORY_COMPONENT(SpriteRenderer);

}  // namespace Zestory
