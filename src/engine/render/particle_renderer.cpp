/*
 * Hands the particle list to the context as a single billboard request, so all particles of one
 * renderer share a material, a texture and one place in the draw order.
 */
#include "engine/render/particle_renderer.h"

#include "engine/scene/fields.h"

namespace Zestory {

void ParticleRenderer::Draw(RenderContext& context) {
    static const Material fallback(Shader::Find("Zs/Particles/Alpha"));
    if (particles.empty()) return;
    context.DrawBillboards(particles, material ? *material : fallback, texture.get(), nullptr, sortingOrder);
}

void ParticleRenderer::Describe(Fields& fields) {
    Renderer::Describe(fields);
    fields.Optional("material", material);
    fields.Optional("texture", texture);
    fields.Value("sortingOrder", sortingOrder);
}

ZESTORY_COMPONENT(ParticleRenderer);

}  // namespace Zestory
