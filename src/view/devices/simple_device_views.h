#pragma once
// The views of the simple devices: the customer seat, tables, stands, boxes, the dirty-bowl
// table and washer, and the blender.

#include "view/devices/device_view.h"

namespace Zestory {

class Material;
class MeshRenderer;

class CustomerSeatView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    bool HasUIProgress() const override { return true; }
    bool HasUIProgressCheckMark() const override { return false; }
    bool IsUIProgressActiveChecking() const override { return isUiProgressActive; }
    void Init(const Devices::DeviceInfo& info, const Cell* cell) override;
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;
    void OverrideView(SceneObject& newView);
    Transform* BoosterHolder() const { return boosterHolder ? boosterHolder.Get() : &GetTransform(); }

private:
    bool isUiProgressActive = false;
    Ref<SceneObject> cutterV2;
    std::shared_ptr<Material> leftSideMaterial, rightSideMaterial, centerSideMaterial;
    Ref<MeshRenderer> deviceRenderer;
    Ref<Transform> boosterHolder;
    // The place of the guest seated in front of the seat, which takes taps as the seat does.
    Ref<DeviceGameInputCell> guestInputCell;
};

class TableView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    void Init(const Devices::DeviceInfo& info, const Cell* cell) override;
    Transform* GetHolderAnchor(const View* held) override;
    void OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) override;
    void OnSetWare(std::int32_t deviceUid, std::int32_t wareUid, View* wareView) override;

private:
    Ref<Transform> complexProductHolder, complexDrippingpanHolder, complexGrillGridHolder;
};

class StandView : public DeviceViewAbstract {
public:
    void UpdateVisualState(const BaseDevice&, std::int64_t) override {}
    void Swipe() override {}
};

class BoxView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;
    void OpenCover();
    // Taken again for another device, the box counts that device's uses from none: its cover
    // stays closed until the new device is used.
    void OnReturnToPull() override;

protected:
    std::vector<Ref<SceneObject>> bowls;

private:
    std::uint32_t prevInteractionsCounter = 0;
};

// The bowl box is a box whose bowl objects follow its count.
class BowlBoxView : public BoxView {};
class TrashBoxView : public BoxView {};
// The covers of the ingredient and trash boxes play "Default" and "OpenCover".
class MeatBoxAnimator : public DeviceAnimatorAbstract {};
class TrashBoxAnimator : public DeviceAnimatorAbstract {};

class DirtyBowlTableView : public DeviceViewAbstract {
public:
    bool UseHolderDefaultRotation() const override { return true; }
    void OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) override;
};

class DirtyBowlWasherView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    bool HasUIProgress() const override { return true; }
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;

private:
    AnimationContainersList idleAnimations, washingAnimations;
    Ref<SceneObject> dirtyBowl, additionalBowls;
};

class BlenderView : public DeviceViewAbstract {
public:
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;
};

}  // namespace Zestory
