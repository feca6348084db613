#pragma once
// Runs the lobby's 3D kitchen: builds the preview of the lobby activity's kitchen, follows the
// player's kitchen changes (changed devices stand packed in boxes, and are presented as rewards
// once unpacked), decides whether a device's first upgrade is unlocked, and routes taps on the
// chef and on the kitchen to the lobby. Unpacking is local: the devices were granted already by
// the purchase or reward that changed the player's kitchens.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "meta/kitchen/kitchen_data.h"
#include "meta/kitchen/kitchen_preview.h"
#include "meta/kitchen/kitchen_preview_actions.h"

namespace Zestory {

class LobbyController;

namespace Meta::Kitchen {

class KitchenPreviewController : public IKitchenPreviewActions, public Trackable {
public:
    // The lobby sets it while taps on the preview must do nothing.
    bool IsClicksLock = false;
    Event<> OnKitchenDevicesChanged, OnUnpackFinished, OnStartUnpack;

    void Init(LobbyController& lobbyController);
    void CreateKitchenPreview(std::uint32_t kitchenId, Transform& parent);
    void UpdatePreview(std::uint32_t kitchenId);
    void ShowPreview(bool show);
    void SetCharacterView(SvConfigCommon::SkinID skinId);
    void UnpackDevices();
    bool IsAllUnpacked() const;
    Transform* GetDeviceAnchor(SvConfigCommon::DeviceTypeID type) const;
    // Every box goes at once: no animation, no reward presentation.
    void UnpackAllDevices();
    void OnUnfocus();
    void SetUnpackProgress(bool inProgress) { isDeviceUnpackInProgress = inProgress; }
    void DestroyKitchenPreview();
    void Release();

    // IKitchenPreviewActions
    bool IsDeviceFirstUpgradeUnlocked(std::uint32_t deviceTypeId) override;
    void OnCharacterClickHandler() override;
    void OnKitchenClickHandler() override;
    void FinishUnpack() override;
    void StartUnpack() override;
    void OnFocus() override;

    std::uint32_t KitchenId() const { return kitchenId; }
    const std::vector<pdata::KitchenDevice>& CollectedDevicesChanges() const { return collectedDevicesChanges; }
    const std::vector<pdata::KitchenDevice>& UnpackDevicesList() const { return unpackDevices; }
    bool IsDeviceUnpackInProgress() const { return isDeviceUnpackInProgress; }
    KitchenPreview* Scene() const { return scene.get(); }

private:
    void OnKitchensChanged(const std::shared_ptr<const pdata::Kitchens>& now,
                           const std::shared_ptr<const pdata::Kitchens>& before);
    void AddToUnpack(const pdata::KitchenDevice& device);
    Transform* PreviewAnchor() const;

    Logger log{"KitchenPreviewController"};
    std::unique_ptr<KitchenPreview> scene;
    std::vector<pdata::KitchenDevice> collectedDevicesChanges;
    std::vector<pdata::KitchenDevice> unpackDevices;
    std::uint32_t kitchenId = 0;
    KitchenUpgradeRequirementsVerifier requirementsVerifier;
    LobbyController* lobbyController = nullptr;
    bool isDeviceUnpackInProgress = false;
};

}  // namespace Meta::Kitchen
}  // namespace Zestory
