#pragma once
// Draws a particle system's live particles as camera-facing quads. The particle system owns the
// simulation and fills `particles` (world space) each frame; drawing only reads them.
//
//     ParticleRenderer: {material: Materials/Effects/Steam, texture: Textures/Effects/Puff,
//                        sortingOrder: 5}

#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/render_context.h"
#include "engine/scene/renderer.h"

namespace Zestory {

class ParticleRenderer : public Renderer {
public:
    std::vector<Billboard> particles;
    // Null: a shared Zs/Particles/Alpha material.
    std::shared_ptr<const Material> material;
    // Drawn as _MainTex; null keeps the material's.
    std::shared_ptr<const Texture> texture;

    void Draw(RenderContext& context) override;
    void Describe(Fields& fields) override;
};

}  // namespace Zestory
