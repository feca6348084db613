/*
 * Gives views a shared look and lets one hang on another. InitRenderers collects the renderers,
 * and SetMatCapTexture then pushes one property block to that list, so the collecting has to come
 * first. Hold reparents the held view, resets its local pose and records the holder; a product
 * view is also told whether to show its plate.
 */
#include "view/base/view.h"

#include "base/format.h"
#include "base/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "view/products/product_view.h"

namespace Zestory {

namespace {

const int MatCapProp = PropertyId("_MatCap");

const EnumName HolderTypeNames[] = {
    {"None", 0},           {"PlateHolder", 1}, {"CupHolder", 2},   {"GrillGridHolder", 3}, {"FryingPanHolder", 4},
    {"LollypopHolder", 5}, {"ChipsHolder", 6}, {"ChocoHolder", 7}, {"IceCreamHolder", 8},  {"BowlHolder", 9},
};

const Shader* MatCapShader() {
    static const Shader* shader = Shader::Find("Zs/MatCap/Common");
    return shader;
}

}  // namespace

void View::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("rotationOffset", rotationOffset);
}

void HolderAnchor::Describe(Fields& fields) {
    fields.Enum("holderType", holderType, HolderTypeNames);
    fields.Required("anchor", anchor);
}

void View::InitRenderers() {
    static Logger log("View");
    matCapRenderers.clear();
    for (MeshRenderer* r : Object().GetComponentsInChildren<MeshRenderer>(true)) {
        const Material* material = r->SharedMaterial();
        if (!material) {
            log.Warn(Format("r {0} is null {1}", r->Object().Path(), Object().Path()));
            continue;
        }
        // The first test keeps a material without a shader from matching when the lookup itself
        // gave null.
        if (material->GetShader() && material->GetShader() == MatCapShader()) matCapRenderers.push_back(r);
    }
}

void View::SetMatCapTexture(std::shared_ptr<const Texture> texture) {
    if (!texture) return;
    propertyBlock.SetTexture(MatCapProp, std::move(texture));
    ApplyPropertyBlock();
}

void View::ApplyPropertyBlock() {
    for (MeshRenderer* r : matCapRenderers) r->SetPropertyBlock(propertyBlock);
}

void View::Hold(View& held, Transform* anchor, bool showPlate) {
    if (!anchor) return;
    Transform& t = held.GetTransform();
    // Both the holder and the parent must match, so a view moved to another anchor of the same
    // holder is hung again. On this early return showPlate is not applied.
    if (held.CurrentHolder() == this && held.Object().Parent() == &anchor->Object()) return;
    held.Object().SetParent(&anchor->Object(), false);
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalScale({1, 1, 1});
    if (held.UseHolderRotation()) {
        t.SetLocalRotation(Quat(1, 0, 0, 0));
    } else {
        // Keeps facing world forward whatever the holder's turn.
        Vec3 forward = anchor->InverseTransformDirection(Axis::Forward);
        // With the anchor turned 90 degrees about the up axis, the local turn comes out as 90
        // degrees the other way, and the two cancel.
        t.SetLocalRotation(LookRotation(forward, Axis::Up));
    }
    held.SetCurrentHolder(this);
    if (auto* product = dynamic_cast<ProductViewAbstract*>(&held)) product->ShowPlate(showPlate);
}

}  // namespace Zestory
