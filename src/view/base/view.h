#pragma once
// The base of every level object's view that can hold or be held: devices, products, wares,
// cooks and customers. It gives them the kitchen's matcap look, through one property block on
// the renderers that use the shared matcap shader, and the holding relation: a plate on a
// table, a pan on a heater, a dish in a cook's hands hangs on an anchor of its holder.

#include <memory>
#include <vector>

#include "base/lifetime.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "view/base/view_pools.h"

namespace Zestory {

class MeshRenderer;
class Texture;

// The kind of anchor a held view needs.
enum class HolderTypeID : std::int32_t {
    None = 0,
    PlateHolder = 1,
    CupHolder = 2,
    GrillGridHolder = 3,
    FryingPanHolder = 4,
    LollypopHolder = 5,
    ChipsHolder = 6,
    ChocoHolder = 7,
    IceCreamHolder = 8,
    BowlHolder = 9,
};

class View : public Component, public IPoolableObject {
public:
    void Describe(Fields& fields) override;

    // Degrees a device adds to the snapped yaw when it turns this view toward a cook.
    int RotationOffset() const { return rotationOffset; }

    // A held view takes its anchor's rotation; one that must keep facing one way says false.
    virtual bool UseHolderRotation() const { return true; }
    View* CurrentHolder() const { return currentHolder.Get(); }
    void SetCurrentHolder(View* holder) { currentHolder = holder ? Ref<View>(*holder) : Ref<View>(); }
    virtual HolderTypeID GetHolderTypeID() const = 0;
    // The anchor at which `held` hangs on this view; null when there is none.
    virtual Transform* GetHolderAnchor(const View* held) = 0;

    // IPoolableObject
    bool IsUsed() const override { return used; }
    void SetUsed(bool value) override { used = value; }
    SceneObject& PoolObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override { SetCurrentHolder(nullptr); }

    PropertyBlock& GetPropertyBlock() { return propertyBlock; }
    // Collects the mesh renderers below, inactive ones too, that use the matcap shader.
    virtual void InitRenderers();
    // Puts the texture into the property block of every matcap renderer; null changes nothing.
    void SetMatCapTexture(std::shared_ptr<const Texture> texture);
    // Applies the property block to every matcap renderer.
    void ApplyPropertyBlock();
    const std::vector<MeshRenderer*>& MatCapRenderers() const { return matCapRenderers; }

    void Hold(View& held) { Hold(held, GetHolderAnchor(&held), true); }
    // Hangs `held` on `anchor` with zero local position and unit scale; with identity rotation
    // when it takes its holder's rotation, else facing world forward. A product view is asked to
    // show its plate. Nothing happens when it already hangs there.
    virtual void Hold(View& held, Transform* anchor, bool showPlate);

protected:
    int rotationOffset = 0;

private:
    Ref<View> currentHolder;
    bool used = false;
    std::vector<MeshRenderer*> matCapRenderers;
    PropertyBlock propertyBlock;
};

// Anchors of held items by holder type; the cooks' hands and the generator's baskets.
struct HolderAnchor {
    HolderTypeID holderType = HolderTypeID::None;
    Ref<Transform> anchor;
    void Describe(Fields& fields);
};

}  // namespace Zestory
