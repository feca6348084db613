/*
 * Shows the progress of cutting: the model for the product's stage, the knife, and a particle
 * effect for new taps. UpdateVisualState compares the device's state and tap count with those of
 * the previous update; a rise hides the knife and asks the animator for an effect. The view's
 * Update brings the knife back after a delay, while the animator's Update removes effects that
 * have finished.
 */
#include "view/devices/slicing_table_view.h"

#include "base/loop.h"
#include "engine/animation/animator.h"
#include "engine/assets/template.h"
#include "engine/particles/particle_system.h"
#include "engine/render/material.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "kitchen/devices/slicing_table_device.h"
#include "kitchen/products/base_product.h"

namespace Zestory {

void SlicingTableDeviceAnimator::ParticleEntry::Describe(Fields& fields) {
    fields.Enum("productType", productType, ProductTypeNames());
    fields.Required("particle", particle);
}

void SlicingTableDeviceAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("particles", particles);
    fields.Optional("particleAnchoir", particleAnchoir);
}

void SlicingTableDeviceAnimator::SetProductType(SvConfigCommon::ProductTypeID type) {
    // Cleared first, so a product with no entry plays no effect instead of the last product's. The
    // first entry of a type wins.
    current = nullptr;
    for (const auto& p : particles)
        if (p.productType == type) {
            current = &p;
            break;
        }
}

void SlicingTableDeviceAnimator::PlayEffect() {
    if (!current || !current->particle) return;
    Transform* at = particleAnchoir ? particleAnchoir.Get() : &GetTransform();
    SceneObject* made = GetScene().Instantiate(*current->particle, &at->Object());
    if (!made) return;
    made->GetTransform().SetLocalPosition({0, 0, 0});
    made->SetActive(true);
    active.push_back(*made);
}

// Removes effects whose particle system is missing or no longer alive. The index moves on only
// when nothing is erased, because erasing shifts the next entry into the current place.
void SlicingTableDeviceAnimator::Update() {
    for (std::size_t i = 0; i < active.size();) {
        SceneObject* o = active[i].Get();
        auto* ps = o ? o->GetComponent<ParticleSystem>() : nullptr;
        if (!ps || !ps->IsAlive(true)) {
            if (o) o->Destroy();
            active.erase(active.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

void SlicingTableView::StageModels::Describe(Fields& fields) {
    fields.Enum("ProductTypeId", ProductTypeId, ProductTypeNames());
    fields.Optional("ReadyView", ReadyView);
    fields.Optional("ProcessedView", ProcessedView);
    fields.Optional("FullView", FullView);
}

void SlicingTableView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Optional("knife", knife);
    fields.Optional("knifeMaterial", knifeMaterial);
    fields.Optional("slicingAnimator", slicingAnimator);
    fields.Value("stageModels", stageModels);
}

std::shared_ptr<const Material> SlicingTableView::KnifeMaterial() const { return knifeMaterial; }

void SlicingTableView::ShowInteraction(bool isCharacterNearDevice) {
    // Standing at a table with a product to cut, the tap is a cut: no pulse.
    const auto state = SlicingTableDevice::StateType(curState);
    // curState comes from the last UpdateVisualState, so this answer is only as fresh as that
    // update.
    if (isCharacterNearDevice && (state == SlicingTableDevice::StateType::SlicingReady ||
                                  state == SlicingTableDevice::StateType::SlicingProcessed))
        return;
    DeviceViewAbstract::ShowInteraction(isCharacterNearDevice);
}

void SlicingTableView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    using S = SlicingTableDevice::StateType;
    DeviceViewAbstract::UpdateVisualState(device, time);
    auto* table = dynamic_cast<const SlicingTableDevice*>(&device);
    if (!table) return;
    curState = int(table->SlicingState());
    S s = S(curState);
    // An empty table ends any pending delay and forgets the taps, so the next product's count is
    // compared with zero.
    if (s == S::None || s == S::SlicingEmpty) {
        hideKnifeTimeLeft = 0;
        if (knife) knife->SetActive(true);
        prevTapCount = curTapCount = 0;
    } else if (s == S::SlicingReady || s == S::SlicingProcessed) {
        // The type has to be set before PlayEffect below, which plays whichever entry was chosen
        // last.
        if (slicingAnimator && device.Product()) slicingAnimator->SetProductType(device.Product()->GetProductTypeID());
        curTapCount = device.Product() ? std::uint32_t(device.Product()->tapsCount) : 0;
        S p = S(prevState);
        // Going from 2 taps to 3 while the product was already being cut hides the knife and plays
        // one effect; going from 2 to 5 also plays just one. Arriving from an empty table plays
        // none, even if the product already has taps.
        if ((p == S::SlicingReady || p == S::SlicingProcessed || p == S::SlicingFull) && curTapCount > prevTapCount) {
            hideKnifeTimeLeft = HideKnifeDelay;
            if (knife) knife->SetActive(false);
            if (slicingAnimator) slicingAnimator->PlayEffect();
        }
    } else if (s == S::SlicingFull) {
        // With the delay at zero, Update does not bring the knife back, so it stays hidden while
        // the product is fully cut.
        hideKnifeTimeLeft = 0;
        if (knife) knife->SetActive(false);
    }
    // Saved only after the comparisons above, which need the values of the previous update.
    prevState = curState;
    prevTapCount = curTapCount;
    UpdateView(device.Product() ? device.Product()->GetProductTypeID() : SvConfigCommon::ProductNone, curState);
}

void SlicingTableView::Update() {
    // Zero means no delay is running. The knife is shown once, in the frame where the time left
    // reaches zero or drops below it.
    if (hideKnifeTimeLeft <= 0) return;
    hideKnifeTimeLeft -= float(GetLoop().Time().deltaTime);
    if (hideKnifeTimeLeft <= 0 && knife) knife->SetActive(true);
}

void SlicingTableView::SetPreviewVisual() { UpdateView(SvConfigCommon::ProductNone, 0); }

// Visits every entry, not just the matching one, so the models of the previous product or stage
// are switched off.
void SlicingTableView::UpdateView(SvConfigCommon::ProductTypeID type, int state) {
    using S = SlicingTableDevice::StateType;
    for (StageModels& m : stageModels) {
        bool mine = m.ProductTypeId == type;
        if (m.ReadyView) m.ReadyView->SetActive(mine && S(state) == S::SlicingReady);
        if (m.ProcessedView) m.ProcessedView->SetActive(mine && S(state) == S::SlicingProcessed);
        if (m.FullView) m.FullView->SetActive(mine && S(state) == S::SlicingFull);
    }
}

ZESTORY_COMPONENT(SlicingTableDeviceAnimator);
ZESTORY_COMPONENT(SlicingTableView);

}  // namespace Zestory
