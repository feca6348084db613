/*
 * Turns the state of the simple kitchen devices into what their views show. Most of the work is in
 * UpdateVisualState, which lets the base class go first, casts the device to the kind it needs and
 * then switches objects, animations or progress flags. The box view also remembers a counter
 * between updates, so that it reacts to a change and not to a state. Tables choose the holder for
 * what is put on them and turn on its shadow.
 */
#include "view/devices/simple_device_views.h"

#include "engine/animation/animator.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/wares/base_ware.h"
#include "view/products/product_view.h"
#include "view/wares/ware_view.h"

namespace Zestory {

void CustomerSeatView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Optional("cutterV2", cutterV2);
    fields.Optional("leftSideMaterial", leftSideMaterial);
    fields.Optional("rightSideMaterial", rightSideMaterial);
    fields.Optional("centerSideMaterial", centerSideMaterial);
    fields.Optional("deviceRenderer", deviceRenderer);
    fields.Optional("boosterHolder", boosterHolder);
    fields.Optional("guestInputCell", guestInputCell);
}

void CustomerSeatView::Init(const Devices::DeviceInfo& info, const Cell* c) {
    DeviceViewAbstract::Init(info, c);
    // A tap on the seated guest serves it as a tap on its seat or its order bubble does.
    if (guestInputCell)
        guestInputCell->Init(Callback<>(*this, [this] { Click(); }), Callback<>(*this, [this] { Swipe(); }));
    if (!deviceRenderer) return;
    // Any side other than left or center takes the right material. A material that is not set
    // leaves the renderer with the one it has.
    const auto& m = Side == GridSide::Left     ? leftSideMaterial
                    : Side == GridSide::Center ? centerSideMaterial
                                               : rightSideMaterial;
    if (m) deviceRenderer->SetSharedMaterial(m);
}

void CustomerSeatView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    DeviceViewAbstract::UpdateVisualState(device, time);
    auto* seat = dynamic_cast<const CustomerSeatDevice*>(&device);
    if (!seat) return;
    // Cleared before the money check, so that progress does not stay on after the money has left
    // the seat.
    isUiProgressActive = false;
    auto* money = dynamic_cast<MoneyWareView*>(HeldWareView());
    if (!money) return;
    // Money is shown as locked only while the timer exists and another character holds the lock;
    // the player's own lock changes nothing here.
    bool lockedByOther = seat->Timer() && seat->LockedByCharacterId != playerCharacterId;
    isUiProgressActive = lockedByOther;
    money->SetMoneyTransparency(lockedByOther);
}

// Puts the new view at the root's origin and hides cutterV2, which this class does not show again.
void CustomerSeatView::OverrideView(SceneObject& newView) {
    newView.SetParent(&root->Object(), true);
    newView.GetTransform().SetLocalPosition({0, 0, 0});
    if (cutterV2) cutterV2->SetActive(false);
}

// ---- simple devices ----

void TableView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Optional("complexProductHolder", complexProductHolder);
    fields.Optional("complexDrippingpanHolder", complexDrippingpanHolder);
    fields.Optional("complexGrillGridHolder", complexGrillGridHolder);
}

void TableView::Init(const Devices::DeviceInfo& info, const Cell* c) {
    DeviceViewAbstract::Init(info, c);
    // Read after the base Init, so it keeps the holder's rotation as it stands once the table is
    // set up.
    InitialHolderRotation = productHolder->LocalRotation();
}

Transform* TableView::GetHolderAnchor(const View* held) {
    // The complex holders count only when the table's own mesh exists but is switched off and the
    // general complex holder is set. Otherwise the base class chooses.
    if (!mesh || mesh->Object().ActiveSelf() || !complexProductHolder) return DeviceViewAbstract::GetHolderAnchor(held);
    auto* frying = dynamic_cast<const FryingWareView*>(held);
    // A dripping pan or grill grid goes to its own holder if there is one, and falls back to the
    // general complex holder if not.
    if (frying && frying->WareTypeId == SvConfigCommon::DrippingPan && complexDrippingpanHolder)
        return complexDrippingpanHolder.Get();
    if (frying && frying->WareTypeId == SvConfigCommon::GrillGrid && complexGrillGridHolder)
        return complexGrillGridHolder.Get();
    return complexProductHolder.Get();
}

void TableView::OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) {
    DeviceViewAbstract::OnSetProduct(deviceUid, productUid, productView);
    if (auto* p = dynamic_cast<ProductViewAbstract*>(productView)) p->SetActiveShadow(true);
}

void TableView::OnSetWare(std::int32_t deviceUid, std::int32_t wareUid, View* wareView) {
    DeviceViewAbstract::OnSetWare(deviceUid, wareUid, wareView);
    if (auto* w = dynamic_cast<WareViewAbstract*>(wareView)) w->SetActiveShadow(true);
}

void BoxView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Value("bowls", bowls);
}

// The cover opens once per change of the interaction counter, however many uses lie between two
// updates: going from 3 to 5 opens it once. Storing the counter afterwards keeps the next update
// from opening it again.
void BoxView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    DeviceViewAbstract::UpdateVisualState(device, time);
    if (device.InteractionCounter() != prevInteractionsCounter) OpenCover();
    prevInteractionsCounter = device.InteractionCounter();
    if (auto* box = dynamic_cast<const BowlBoxDevice*>(&device))
        for (std::size_t i = 0; i < bowls.size(); ++i)
            if (bowls[i]) bowls[i]->SetActive(i < box->GetBowlsCount());
}

void BoxView::OnReturnToPull() {
    prevInteractionsCounter = 0;
    DeviceViewAbstract::OnReturnToPull();
}

// Both animators are optional and independent, so a box may use either or both.
void BoxView::OpenCover() {
    if (deviceAnimator) deviceAnimator->SetState(DeviceAnimatorAbstract::OpenCover);
    if (deviceAnimator2) {
        deviceAnimator2->Clear();
        deviceAnimator2->Play(1);
    }
}

void DirtyBowlTableView::OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) {
    DeviceViewAbstract::OnSetProduct(deviceUid, productUid, productView);
    if (auto* p = dynamic_cast<ProductViewAbstract*>(productView)) p->SetActiveShadow(true);
}

void DirtyBowlWasherView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Value("idleAnimations", idleAnimations);
    fields.Value("washingAnimations", washingAnimations);
    fields.Optional("dirtyBowl", dirtyBowl);
    fields.Optional("additionalBowls", additionalBowls);
}

void DirtyBowlWasherView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    DeviceViewAbstract::UpdateVisualState(device, time);
    auto* washer = dynamic_cast<const DirtyBowlWasherDevice*>(&device);
    if (!washer) return;
    // The other list is stopped before this one plays, so the idle and washing animations do not
    // run together.
    if (washer->IsWashing()) {
        idleAnimations.Stop();
        washingAnimations.Play();
    } else {
        washingAnimations.Stop();
        idleAnimations.Play();
    }
    // No bowls hides both objects, one bowl shows only dirtyBowl, and two or more show both.
    if (dirtyBowl) dirtyBowl->SetActive(washer->GetBowlsCount() != 0);
    if (additionalBowls) additionalBowls->SetActive(washer->GetBowlsCount() > 1);
}

void BlenderView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    DeviceViewAbstract::UpdateVisualState(device, time);
    // Clip 1 goes with a device whose timer exists, clip 0 with one that has none.
    if (deviceAnimator2) deviceAnimator2->Play(device.Timer() ? 1 : 0);
}

ZESTORY_COMPONENT(CustomerSeatView);
ZESTORY_COMPONENT(TableView);
ZESTORY_COMPONENT(StandView);
ZESTORY_COMPONENT(BoxView);
ZESTORY_COMPONENT(BowlBoxView);
ZESTORY_COMPONENT(TrashBoxView);
ZESTORY_COMPONENT(MeatBoxAnimator);
ZESTORY_COMPONENT(TrashBoxAnimator);
ZESTORY_COMPONENT(DirtyBowlTableView);
ZESTORY_COMPONENT(DirtyBowlWasherView);
ZESTORY_COMPONENT(BlenderView);

}  // namespace Zestory
