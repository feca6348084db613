#pragma once
// A sprite standing in the world: a quad of the sprite's picture around its pivot, facing -Z,
// drawn with the transparent objects.
//
//     SpriteRenderer: {sprite: UI/Icons/Burger, size: [0.6, 0.6], sortingOrder: 2}

#include <memory>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/renderer.h"

namespace Zestory {

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<const Sprite> sprite;
    Color color;
    // In world units; zero: the sprite's own size (its pixels over its pixels per unit).
    Vec2 size{0, 0};
    bool flipX = false;
    bool flipY = false;
    // Null: a shared Zs/UI/Default material.
    std::shared_ptr<const Material> material;

    Vec2 DrawnSize() const;
    void Draw(RenderContext& context) override;
    void Describe(Fields& fields) override;
};

}  // namespace Zestory
