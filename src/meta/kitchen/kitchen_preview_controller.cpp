/*
 * Keeps the 3D kitchen in step with the player's kitchens. Profile changes reach
 * OnKitchensChanged, which files new devices in two lists: collectedDevicesChanges waits for
 * UpdatePreview to hand it to the scene, and unpackDevices waits for FinishUnpack to turn it into
 * reward sprites. The scene reports taps and unpacking back through the IKitchenPreviewActions
 * methods, which pass them on to listeners and the lobby windows. Init must run before
 * CreateKitchenPreview, since it makes the scene; Release ends the subscription that Init starts.
 */
#include "meta/kitchen/kitchen_preview_controller.h"

#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "core/game.h"
#include "meta/meta_services.h"
#include "profile/profile_facade.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/lobby/lobby_window_v2.h"

namespace Zestory::Meta::Kitchen {
namespace {

LobbyWindow* PlayScreen() { return Game::uiManager ? Game::uiManager->GetWindow<LobbyWindow>() : nullptr; }

const Configs::KitchenPreviewsConfig* PreviewsConfig() {
    Scene* scene = Scene::Active();
    return scene ? scene->GetResources()
                       .Load<Configs::KitchenPreviewsConfig>("Restaurant/Configs/KitchenPreviewsConfig")
                       .get()
                 : nullptr;
}

}  // namespace

// May run again: the scene object is made once and later only cleared, and the old handler is
// removed before the new one is added, so a change is not handled twice.
void KitchenPreviewController::Init(LobbyController& lobby) {
    lobbyController = &lobby;
    if (!scene) scene = std::make_unique<KitchenPreview>(*this);
    scene->Clear();
    auto& kitchens = MetaServices::Profile().Kitchens();
    kitchens.ValueChangedEvent.RemoveAll(*this);
    kitchens.ValueChangedEvent.Add(*this,
                                   [this](const auto& now, const auto& before) { OnKitchensChanged(now, before); });
    requirementsVerifier = KitchenUpgradeRequirementsVerifier(kitchenId);
}

Transform* KitchenPreviewController::PreviewAnchor() const {
    LobbyWindow* play = PlayScreen();
    return play ? play->KitchenPreviewAnchor() : nullptr;
}

// Needs the scene from Init. The id is stored before the early returns, so changes are followed
// for this kitchen even when nothing can be shown.
void KitchenPreviewController::CreateKitchenPreview(std::uint32_t id, Transform& parent) {
    kitchenId = id;
    requirementsVerifier.SetKitchenId(id);
    // Kitchen 0: the lobby's activity has no kitchen (yet), so there is nothing to show.
    if (id == 0) return;
    const auto* previews = PreviewsConfig();
    const auto* config = previews ? previews->GetKitchenPreviewConfig(id) : nullptr;
    if (!config) {
        log.WithField("kitchenId", std::int64_t{id}).Error("KitchenPreviewConfig for that kitchen is not found");
        return;
    }
    const auto* devices = MetaServices::Config<Configs::DeviceConfigEntity>();
    const pdata::KitchenInfo* kitchen = MetaServices::Profile().Kitchens().GetKitchenInfo(id);
    std::vector<DevicePreviewData> list;
    // The preview configuration decides which devices appear, owned or not. A device missing from
    // the player's kitchen, or a kitchen missing from the profile, gets level 0 for both grade and
    // amount.
    for (const auto& place : config->devicesPreviewsPlacingInfo) {
        DevicePreviewData data;
        // A device without balance data still takes its place, with DeviceConfig left empty.
        if (devices && devices->Config())
            if (const auto device = devices->FindDevice(place.DeviceTypeId)) data.DeviceConfig = *device;
        const pdata::KitchenDevice* owned = kitchen ? GetDevice(*kitchen, place.DeviceTypeId) : nullptr;
        data.GradeLevel = owned ? QualityLevel(*owned) : 0;
        data.AdditionalCount = owned ? AmountLevel(*owned) : 0;
        data.coord = Coord(int(place.Coord.x), int(place.Coord.y));
        data.PlacingType = place.DevicePlacingType;
        data.MinExtraDevicesCount = place.MinExtraDevicesCount;
        data.IsMirror = place.IsMirror;
        data.Rotation = place.Rotation;
        list.push_back(std::move(data));
    }
    scene->Init(std::move(list), id, config->rows, config->columns, MetaServices::Profile().Skins().SelectedSkin(),
                parent);
}

// Merges by device type: a device already waiting is raised in place, a new one joins both lists.
// With quality 2 and amount 1 waiting, an arriving quality 1 and amount 3 leave quality 2 and
// amount 3.
void KitchenPreviewController::OnKitchensChanged(const std::shared_ptr<const pdata::Kitchens>& now,
                                                 const std::shared_ptr<const pdata::Kitchens>& before) {
    const std::size_t count = collectedDevicesChanges.size();
    for (const auto& device : Profile::KitchensSynchedField::GetChangedDevices(now.get(), before.get(), kitchenId)) {
        bool merged = false;
        for (auto& collected : collectedDevicesChanges) {
            if (collected.typeid_() != device.typeid_()) continue;
            // The larger of each level: a change that arrives twice keeps the better grade.
            const std::uint32_t quality = std::max(QualityLevel(collected), QualityLevel(device));
            const std::uint32_t amount = std::max(AmountLevel(collected), AmountLevel(device));
            // Both levels are read before this line because it wipes the record's grades; only
            // quality and amount are written back.
            collected.clear_grades();
            auto* q = collected.add_grades();
            q->set_gradetype(SvConfigCommon::GradeTypeQuality);
            q->set_gradelevel(quality);
            auto* a = collected.add_grades();
            a->set_gradetype(SvConfigCommon::GradeTypeAmount);
            a->set_gradelevel(amount);
            merged = true;
            break;
        }
        if (merged) continue;
        AddToUnpack(device);
        collectedDevicesChanges.push_back(device);
    }
    requirementsVerifier.SetKitchenId(kitchenId);
    // Only a device that joined the list raises the event; a merge leaves the size equal to count.
    if (collectedDevicesChanges.size() != count) OnKitchenDevicesChanged.Raise();
}

// Holds at most one record of a type, the latest, at the end: with A and B waiting, a new A gives
// B, A. The check is needed because UpdatePreview can empty collectedDevicesChanges while this
// list still waits, and the same device then arrives as new again.
void KitchenPreviewController::AddToUnpack(const pdata::KitchenDevice& device) {
    for (auto it = unpackDevices.rbegin(); it != unpackDevices.rend(); ++it) {
        if (it->typeid_() == device.typeid_()) {
            // The base of a reverse iterator lies one element after the one it shows, so it is
            // advanced first to erase the record just compared. The loop must stop here, as the
            // erase invalidates its iterators.
            unpackDevices.erase(std::next(it).base());
            break;
        }
    }
    unpackDevices.push_back(device);
}

// A kitchen that is already built is updated in place and keeps its pending rewards. Otherwise the
// scene is cleared, the pending rewards are dropped and the preview is built anew.
void KitchenPreviewController::UpdatePreview(std::uint32_t id) {
    if (!scene) return;
    if (id == kitchenId && scene->IsCreated()) {
        scene->UpdateDevices(collectedDevicesChanges);
        scene->SetCharacterView(MetaServices::Profile().Skins().SelectedSkin());
        return;
    }
    scene->Clear();
    unpackDevices.clear();
    isDeviceUnpackInProgress = false;
    // The changes collected belong to the kitchen shown before; another kitchen's preview is
    // built from the profile as it stands and must not take them over.
    if (id != kitchenId) collectedDevicesChanges.clear();
    // The preview follows that kitchen's changes even while the lobby has no place to show it.
    kitchenId = id;
    // Set here as well as in CreateKitchenPreview, which does not run while the play screen gives
    // no anchor.
    requirementsVerifier.SetKitchenId(id);
    if (Transform* anchor = PreviewAnchor()) CreateKitchenPreview(id, *anchor);
}

void KitchenPreviewController::ShowPreview(bool show) {
    if (scene) scene->Show(show);
}
void KitchenPreviewController::SetCharacterView(SvConfigCommon::SkinID skinId) {
    if (scene) scene->SetCharacterView(skinId);
}
void KitchenPreviewController::UnpackDevices() {
    if (scene) scene->UnpackDevices();
}
// No scene counts as unpacked, so a caller that waits for the boxes is not held up.
bool KitchenPreviewController::IsAllUnpacked() const { return !scene || scene->IsAllUnpacked(); }
Transform* KitchenPreviewController::GetDeviceAnchor(SvConfigCommon::DeviceTypeID type) const {
    return scene ? scene->GetDeviceAnchor(type) : nullptr;
}

// Asks about quality grade 1 in the current kitchen. A missing config, grade or restriction leaves
// nothing to check and counts as unlocked; otherwise devices, products and tokens must all pass,
// and the first unmet requirement ends the check.
bool KitchenPreviewController::IsDeviceFirstUpgradeUnlocked(std::uint32_t deviceTypeId) {
    const auto type = SvConfigCommon::DeviceTypeID(deviceTypeId);
    const auto* kitchens = MetaServices::Config<Configs::KitchenConfigEntity>();
    const auto device = kitchens && kitchens->Config() ? kitchens->GetDevice(kitchenId, type) : nullptr;
    const auto* grade = device ? GetGrade(*device, 1, SvConfigCommon::GradeTypeQuality) : nullptr;
    const auto* restrictions = MetaServices::Config<Configs::KitchenGradesRestrictionsConfigEntity>();
    const auto restriction = grade && restrictions && restrictions->Config()
                                 ? restrictions->GetDevice(kitchenId, type, SvConfigCommon::GradeTypeQuality, 1)
                                 : nullptr;
    if (!grade || !restriction) return true;
    const auto& requirements = restriction->requirements();
    for (const auto& requirement : requirements.devices())
        if (!requirementsVerifier.IsUpgradeRequirementMet(requirement)) return false;
    for (const auto& requirement : requirements.products())
        if (!requirementsVerifier.IsUpgradeRequirementMet(requirement)) return false;
    for (const auto& token : requirements.simpletokens())
        if (!requirementsVerifier.IsUpgradeRequirementMet(token)) return false;
    return true;
}

void KitchenPreviewController::OnCharacterClickHandler() {
    if (IsClicksLock || !Game::uiManager) return;
    if (auto* shell = Game::uiManager->GetWindow<LobbyWindowV2>()) shell->SelectWardrobeWindow();
}

void KitchenPreviewController::OnKitchenClickHandler() {
    if (IsClicksLock) return;
    if (LobbyWindow* play = PlayScreen()) play->PlayButtonClick();
}

void KitchenPreviewController::StartUnpack() {
    isDeviceUnpackInProgress = true;
    OnStartUnpack.Raise();
}

// Listeners of OnUnpackFinished see the progress flag already down but unpackDevices still full,
// because the queue is built only after they have run.
void KitchenPreviewController::FinishUnpack() {
    isDeviceUnpackInProgress = false;
    OnUnpackFinished.Raise();
    std::vector<PackedDeviceBoxRewardAnimation::UnpackDeviceData> queue;
    const auto* visuals = MetaServices::KitchenVisuals();
    const auto* kitchenVisual = visuals ? visuals->GetKitchenVisual(kitchenId) : nullptr;
    for (const auto& device : unpackDevices) {
        const auto* visual = kitchenVisual ? kitchenVisual->GetDeviceVisual(device.typeid_()) : nullptr;
        queue.push_back({GradeSprite(visual, QualityLevel(device))});
    }
    // Emptied before the window is asked, so the same rewards are not offered twice. Without a
    // play screen they are dropped unshown.
    unpackDevices.clear();
    if (LobbyWindow* play = PlayScreen()) play->ShowDeviceRewardAnimation(std::move(queue));
}

// Drops the pending rewards along with the boxes, so a later FinishUnpack does not present them.
void KitchenPreviewController::UnpackAllDevices() {
    if (scene) scene->UnpackAllDevicesImmediately();
    unpackDevices.clear();
    isDeviceUnpackInProgress = false;
}

void KitchenPreviewController::OnFocus() {
    if (scene) scene->OnFocus();
}

// Losing focus during unpacking drops the rewards, while the progress flag stays up until the
// unpacking ends. When no unpacking runs, the list is kept for the next one.
void KitchenPreviewController::OnUnfocus() {
    if (isDeviceUnpackInProgress) unpackDevices.clear();
}

// Keeps kitchenId and the profile subscription, so changes go on being collected for that kitchen
// until Release.
void KitchenPreviewController::DestroyKitchenPreview() {
    collectedDevicesChanges.clear();
    unpackDevices.clear();
    if (scene) scene->Clear();
    isDeviceUnpackInProgress = false;
}

// Unsubscribes first, so no change can refill the lists after they are cleared. The scene object
// stays for another Init.
void KitchenPreviewController::Release() {
    MetaServices::Profile().Kitchens().ValueChangedEvent.RemoveAll(*this);
    DestroyKitchenPreview();
}

}  // namespace Zestory::Meta::Kitchen
