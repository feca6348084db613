/*
 * Builds the 3D preview of one kitchen under a given parent and plays the packing and unpacking of
 * upgraded devices. Init instantiates the environment, scales it to the screen, lays out a grid of
 * cells and puts a device view in the cell of each device that may be shown. UpdateDevices later
 * compares player data with the stored elements, makes or replaces views and wraps them in boxes.
 * A tap then either unpacks the waiting boxes or goes on to the kitchen click handler. The element
 * list is the shared state: it also keeps devices that have no view yet, so that a later update
 * can place them.
 */
#include "meta/kitchen/kitchen_preview.h"

#include "core/game.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "meta/meta_services.h"
#include "schema/player_kitchens.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/widgets/preview_picture.h"
#include "view/characters/character_preview.h"
#include "view/devices/device_view.h"
#include "view/pools/gameplay_templates.h"
#include "view/render/preview_stage.h"

namespace Zestory::Meta::Kitchen {
namespace {

constexpr float CookerHolderRotation = 135;

Scene* ActiveScene() { return Scene::Active(); }

// An empty ref is accepted, which lets Clear run before anything was built.
void DestroyObject(const Ref<SceneObject>& object) {
    if (object) object->Destroy();
}

// The environment's own camera sees only the preview layer; with a picture on the parent it
// draws into that picture, so the kitchen takes its place among the lobby's layers.
PreviewPicture* DrawIntoPicture(SceneObject& holder, Transform& parent) {
    auto* picture = parent.Object().GetComponent<PreviewPicture>();
    if (picture) picture->SetCamera(holder.GetComponentInChildren<Camera>(true));
    return picture;
}

// An interface canvas scales its width and height but not its depth; the kitchen under it keeps
// its proportions by taking the same scale in depth.
void KeepProportions(Transform& holder, const Transform& parent) {
    // The local depth is multiplied by the parent's x to z ratio: under a parent scaled 2 in x and
    // 1 in z, a local z of 1 becomes 2, so both axes end up scaled by 2. A zero z is left alone
    // because it would be the divisor.
    const Vec3 scale = parent.LossyScale();
    if (scale.z == 0 || scale.x == scale.z) return;
    Vec3 local = holder.LocalScale();
    local.z *= scale.x / scale.z;
    holder.SetLocalScale(local);
}

}  // namespace

KitchenPreview::~KitchenPreview() { Clear(); }

// The grid is centred on its origin, with y stepping up the X axis and x stepping down the Z axis.
// In a grid of width 4 and height 6, cell (0, 0) lies at -2 CellSizeX and +3 CellSizeY, and cell
// (1, 2) at 0 and +2 CellSizeY.
Vec3 KitchenPreview::CellPosition(int x, int y, int width, int height) {
    return {-float(width) * 0.5f * CellSizeX + float(y) * CellSizeX, 0,
            float(height) * 0.5f * CellSizeY - float(x) * CellSizeY};
}

float KitchenPreview::GetDeviceHolderRotation(SvConfigCommon::DeviceTypeID type) {
    return type == SvConfigCommon::Cooker ? CookerHolderRotation : 0;
}

// A number outside the SkinID enum is treated like SkinIDUnknown.
std::shared_ptr<Template> KitchenPreview::CharacterTemplate(Resources& resources, SvConfigCommon::SkinID skinId) {
    // A chef without a skin of its own wears the kitchen's whites.
    if (!SvConfigCommon::SkinID_IsValid(skinId) || skinId == SvConfigCommon::SkinIDUnknown)
        return GameplayTemplates::GetChiefTemplate(resources);
    return GameplayTemplates::GetCharacterTemplate(resources, skinId);
}

// The refs are reset along with the destroyed object, since the other methods test them to learn
// whether a kitchen stands. The kitchen id and the visuals stay until the next Init overwrites
// them.
void KitchenPreview::Clear() {
    previewElements.clear();
    DestroyObject(kitchenPreview);
    kitchenPreview = {};
    anchors = {};
    grid = {};
    cells.clear();
    character = {};
}

void KitchenPreview::Show(bool show) {
    if (kitchenPreview) kitchenPreview->SetActive(show);
}

// The order of steps matters: the anchors must be found before the grid can be parented, and the
// cells must exist before device views look them up. When the environment or its anchors can't be
// had, the preview stays empty after the error log, and Show, FitToScreen and SetCharacterView
// then do nothing.
void KitchenPreview::Init(std::vector<DevicePreviewData> devices, std::uint32_t id, int width, int height,
                          SvConfigCommon::SkinID skinId, Transform& parent) {
    Clear();
    kitchenId = id;
    visuals = MetaServices::KitchenVisuals();
    kitchenVisual = visuals ? visuals->GetKitchenVisual(kitchenId) : nullptr;
    Scene* scene = ActiveScene();
    const std::string path = visuals ? visuals->GetKitchenMetaEnvironment(kitchenId).first : std::string();
    SceneObject* holder = scene && !path.empty() && scene->GetResources().LoadTemplate(path)
                              ? scene->Instantiate(path, &parent.Object())
                              : nullptr;
    if (!holder) {
        log.WithField("path", path).Error("Can not load kitchen environment!");
        return;
    }
    kitchenPreview = Ref<SceneObject>(*holder);
    holder->GetTransform().SetLocalPosition({0, 0, 0});
    // On the holder, or on the room under it when the room scales apart from its camera.
    KitchenPreviewAnchors* found = holder->GetComponentInChildren<KitchenPreviewAnchors>(true);
    if (!found) {
        log.WithField("path", path).Error("Can not load kitchen environment!");
        DestroyObject(kitchenPreview);
        kitchenPreview = {};
        return;
    }
    anchors = Ref<KitchenPreviewAnchors>(*found);
    // Both scales are recorded before the first FitToScreen changes them, because each later fit
    // starts again from these values.
    holderScale = holder->GetTransform().LocalScale();
    anchorsScale = anchors->GetTransform().LocalScale();
    FitToScreen();
    // The picture sits on the parent, which Clear does not destroy, so its handlers can be called
    // after this preview is gone; they hold a Ref and test it first.
    if (PreviewPicture* picture = DrawIntoPicture(*holder, parent)) {
        // What has no tap handler of its own (a device, a box) is part of the kitchen.
        picture->UnhandledClick = [self = Ref<KitchenPreview>(*this)] {
            if (self) self->OnKitchenTap();
        };
        // A window made larger or smaller changes the canvas's scale and the screen's shape.
        picture->Resized = [self = Ref<KitchenPreview>(*this)] {
            if (self) self->FitToScreen();
        };
    }

    MakeGrid(width, height);
    for (auto& data : devices) {
        // Elements without a config are dropped here, and the methods that walk the list rely on
        // it: they read DeviceConfig without a null check.
        if (!data.DeviceConfig) continue;
        Element element{std::move(data), {}, {}};
        // A device that may not be shown yet is still stored, only without a view.
        if (IsShown(element.Data)) MakeDeviceView(element);
        previewElements.push_back(std::move(element));
    }
    SetCharacterView(skinId);
    if (auto* events = anchors->CharacterEvents())
        events->OnClick.Add(*this, [this] { actions.OnCharacterClickHandler(); });
    if (auto* events = anchors->KitchenEvents()) events->OnClick.Add(*this, [this] { OnKitchenTap(); });
    // Staged last, once the devices and the character stand under the holder.
    PreviewStage::Stage(*holder);
}

// Can be called repeatedly: the recorded scales are put back first, otherwise every resize would
// multiply the result of the one before.
void KitchenPreview::FitToScreen() {
    if (!kitchenPreview || !anchors || !kitchenPreview->Parent()) return;
    Transform& holder = kitchenPreview->GetTransform();
    holder.SetLocalScale(holderScale);
    KeepProportions(holder, kitchenPreview->Parent()->GetTransform());
    // When the anchors sit on the holder itself, restoring their scale here would undo the depth
    // correction just made, so this is done only for a separate room.
    if (Transform& room = anchors->GetTransform(); &room != &holder) room.SetLocalScale(anchorsScale);
    const Graphics* graphics = kitchenPreview->GetScene() ? Graphics::Of(*kitchenPreview->GetScene()) : nullptr;
    // The casts keep the fraction: 1920 by 1080 gives about 1.78, where integer division would
    // give 1. A screen without height is skipped, as it can't be divided by.
    if (graphics && graphics->screen.height > 0)
        anchors->MultiplyScale(float(graphics->screen.width) / float(graphics->screen.height));
}

// Decides whether a device gets a view during Init; UpdateDevices repeats the same conditions in
// negated form, so a change to one must be made in both. For ByUpgradeAcquired with
// MinExtraDevicesCount 2, the device is hidden at one extra copy and shown from two.
bool KitchenPreview::IsShown(const DevicePreviewData& data) const {
    switch (data.PlacingType) {
        case DevicePreviewPlacingType::ByDefault: return true;
        case DevicePreviewPlacingType::ByUpgradeRestriction:
            return data.GradeLevel > 0 || actions.IsDeviceFirstUpgradeUnlocked(data.DeviceConfig->devicetypeid());
        case DevicePreviewPlacingType::ByUpgradeAcquired: return data.AdditionalCount >= data.MinExtraDevicesCount;
    }
    return false;
}

// Needs an active scene, the anchors and the environment, which Init has secured by the time it
// calls this.
void KitchenPreview::MakeGrid(int width, int height) {
    Scene* scene = ActiveScene();
    SceneObject& gridObject = scene->CreateObject("KitchenPreviewGrid");
    grid = Ref<SceneObject>(gridObject);
    gridWidth = width;
    // Clamped at 0 because a negative product would turn into a huge size. A grid without cells is
    // allowed; devices then find no cell and get no view.
    cells.assign(std::size_t(std::max(0, width * height)), Ref<Transform>());
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            SceneObject& cell =
                scene->CreateObject("CELL_x" + std::to_string(x) + "_y" + std::to_string(y), &gridObject);
            cell.GetTransform().SetLocalScale({CellSizeX, 1, CellSizeY});
            cell.GetTransform().SetLocalPosition(CellPosition(x, y, width, height));
            // MakeDeviceView computes the same index from a device's coordinates, so both must use
            // one formula: at width 4, cell (3, 2) is number 11.
            cells[std::size_t(x + width * y)] = Ref<Transform>(cell.GetTransform());
        }
    }
    Transform* gridAnchor = anchors->DevicesGridAnchor();
    gridObject.SetParent(gridAnchor ? &gridAnchor->Object() : kitchenPreview.Get(), false);
    // Set after the parenting, since local values count from the new parent; the grid thus
    // coincides with its anchor.
    gridObject.GetTransform().SetLocalPosition({0, 0, 0});
    gridObject.GetTransform().SetLocalRotation({1, 0, 0, 0});
    gridObject.GetTransform().SetLocalScale({1, 1, 1});
}

// Builds the view for the element's current grade and leaves Device empty on failure. It does not
// remove an earlier view, so the caller destroys that first.
void KitchenPreview::MakeDeviceView(Element& element) {
    const Coord coord = element.Data.coord;
    const std::size_t index = std::size_t(coord.x + gridWidth * coord.y);
    // A negative index wraps to a very large unsigned number, so this one comparison rejects it as
    // well as one past the end.
    Transform* cell = index < cells.size() ? cells[index].Get() : nullptr;
    const auto type = element.Data.DeviceConfig->devicetypeid();
    const std::string path = visuals ? visuals->GetPath(type, kitchenId, element.Data.GradeLevel) : std::string();
    Scene* scene = ActiveScene();
    Devices::DeviceInfo info;
    info.Config = *element.Data.DeviceConfig;
    info.Rotation = element.Data.Rotation;
    info.IsMirror = element.Data.IsMirror;
    info.HolderInitialRotation = GetDeviceHolderRotation(type);
    DeviceViewAbstract* view = nullptr;
    if (cell && scene) {
        view = MakeDevicePreview(*scene, path, cell->Object(), info,
                                 kitchenVisual ? kitchenVisual->LobbyDeviceMatCapTexture : nullptr, log);
    } else {
        log.WithField("path", path).Error("cannot load device");
    }
    if (!view) {
        element.Device = {};
        return;
    }
    view->FallbackClickDeviceEvent.Add(*this, [this] { OnKitchenTap(); });
    // A view is made only with a scene present, so the scene pointer can be dereferenced here.
    if (const auto ware = PreviewWare(info.Config)) HoldWare(*scene, *view, *ware);
    element.Device = Ref<DeviceViewAbstract>(*view);
}

// The break leaves only the inner loop, so each container offers its first real ware and a later
// container replaces the earlier choice. With containers {none, A}, {B, C} and {none}, the result
// is B. Without any ware the result is empty.
std::optional<SvConfigCommon::WareTypeID> KitchenPreview::PreviewWare(const SvConfigGame::DeviceConfig& config) {
    std::optional<SvConfigCommon::WareTypeID> ware;
    for (const auto& container : config.processesaggregator()) {
        for (const auto& process : container.processes()) {
            if (process.waretypeid() == SvConfigCommon::WareNone) continue;
            ware = process.waretypeid();
            break;
        }
    }
    return ware;
}

void KitchenPreview::HoldWare(Scene& scene, DeviceViewAbstract& device, SvConfigCommon::WareTypeID type) {
    const auto* wares = visuals ? visuals->wareViews.get() : nullptr;
    if (!wares) return;
    const std::string path = wares->templatesDirectory + "/" + SvConfigCommon::WareTypeID_Name(type);
    SceneObject* made = scene.GetResources().LoadTemplate(path) ? scene.Instantiate(path, &device.Object()) : nullptr;
    View* ware = made ? made->GetComponent<View>() : nullptr;
    if (!ware) {
        // A template that loads but has no View is destroyed again, so that nothing unheld stays
        // under the device.
        if (made) made->Destroy();
        log.WithField("path", path).Error("cannot load ware");
        return;
    }
    device.Hold(*ware);
}

void KitchenPreview::SetCharacterView(SvConfigCommon::SkinID skinId) {
    if (!anchors) return;
    // Asking for the skin already worn keeps the present figure instead of building it anew.
    if (character && character->CharacterSkinID() == skinId) return;
    if (character) character->Object().Destroy();
    character = {};
    Transform* anchor = anchors->CharacterAnchor();
    SceneObject* parent = anchor ? &anchor->Object() : kitchenPreview.Get();
    Scene* scene = ActiveScene();
    const auto figure = scene ? CharacterTemplate(scene->GetResources(), skinId) : nullptr;
    SceneObject* made = figure ? scene->Instantiate(*figure, parent) : nullptr;
    if (!made) return;
    made->GetTransform().SetLocalRotation({1, 0, 0, 0});
    made->GetTransform().SetLocalPosition({0, 0, 0});
    if (auto* preview = made->GetComponent<CharacterPreview>()) character = Ref<CharacterPreview>(*preview);
    PreviewStage::Stage(*made);
}

// Needs an element with a live view. If the box can't be loaded, the device simply stands
// unpacked.
void KitchenPreview::Pack(Element& element) {
    Transform& view = element.Device->GetTransform();
    if (!element.Box) {
        Scene* scene = ActiveScene();
        const std::string path = visuals ? visuals->GetPackedBoxPath(kitchenId) : std::string();
        // The box goes under the view's parent and not under the view, so it survives when
        // UpdateDevices replaces the view, and is then cleared and set up around the new one.
        SceneObject* made = scene && !path.empty() && scene->GetResources().LoadTemplate(path)
                                ? scene->Instantiate(path, view.Object().Parent())
                                : nullptr;
        PackedDeviceBox* box = made ? made->GetComponent<PackedDeviceBox>() : nullptr;
        if (!box) {
            log.WithField("path", path).Error("cannot load the packed box");
            return;
        }
        made->SetActive(true);
        element.Box = Ref<PackedDeviceBox>(*box);
    } else {
        element.Box->Clear();
    }
    element.Box->Init(view);
    element.Box->Pack();
}

// An element is packed when its grade rose or when an extra copy was newly placed. Going from
// grade 1 to 2 replaces the view and boxes it; a device that merely became unlocked at grade 0
// appears without a box. An empty list is still useful, as unlocks are checked again for elements
// without a view.
void KitchenPreview::UpdateDevices(std::vector<pdata::KitchenDevice>& changedDevices) {
    for (auto& element : previewElements) {
        const auto type = element.Data.DeviceConfig->devicetypeid();
        bool raised = false;
        for (const auto& changed : changedDevices) {
            if (changed.typeid_() != type) continue;
            const std::uint32_t quality = QualityLevel(changed);
            // Compared before the stored grade is overwritten; the other way round no rise would
            // ever be seen.
            raised = quality > element.Data.GradeLevel;
            element.Data.GradeLevel = quality;
            element.Data.AdditionalCount = AmountLevel(changed);
            break;
        }
        bool placed = false;
        if (!element.Device) {
            if (element.Data.PlacingType == DevicePreviewPlacingType::ByUpgradeAcquired &&
                element.Data.AdditionalCount < element.Data.MinExtraDevicesCount)
                continue;
            if (element.Data.PlacingType == DevicePreviewPlacingType::ByUpgradeRestriction &&
                element.Data.GradeLevel == 0 && !actions.IsDeviceFirstUpgradeUnlocked(type))
                continue;
            MakeDeviceView(element);
            placed = element.Data.PlacingType == DevicePreviewPlacingType::ByUpgradeAcquired;
        } else if (raised) {
            element.Device->Object().Destroy();
            element.Device = {};
            MakeDeviceView(element);
        }
        // The view is tested again because making it may have failed, and Pack dereferences it.
        if (element.Device && (raised || placed)) Pack(element);
    }
    // The caller's list is consumed, so passing it again does not apply the same changes twice.
    changedDevices.clear();
    if (kitchenPreview) PreviewStage::Stage(*kitchenPreview);
}

void KitchenPreview::UnpackDevices() {
    bool first = true;
    for (auto& element : previewElements) {
        if (!element.Box || element.Box->IsUnpacked()) continue;
        Game::Analytics().UpgradeUnboxed(kitchenId, std::int32_t(element.Data.DeviceConfig->devicetypeid()));
        // Only the first box reports back, and its end finishes the unpacking for all: with three
        // boxes, two get no callback and all three are removed when the first is done.
        if (first) {
            element.Box->Unpack([self = Ref<KitchenPreview>(*this)](PackedDeviceBox&) {
                if (self) self->OnFirstBoxUnpacked();
            });
            first = false;
        } else {
            element.Box->Unpack(nullptr);
        }
    }
    actions.StartUnpack();
}

void KitchenPreview::OnFirstBoxUnpacked() {
    // Called while the boxes still exist, so GetDeviceAnchor can still find one during
    // FinishUnpack.
    actions.FinishUnpack();
    UnpackAllDevicesImmediately();
}

// Removes the boxes without analytics or the start and finish actions; the device views stay.
void KitchenPreview::UnpackAllDevicesImmediately() {
    for (auto& element : previewElements) {
        if (!element.Box) continue;
        element.Box->Clear();
        element.Box->Object().Destroy();
        element.Box = {};
    }
}

// An element without a box counts as unpacked, so a kitchen with no boxes, or no elements, answers
// true.
bool KitchenPreview::IsAllUnpacked() const {
    for (const auto& element : previewElements)
        if (element.Box && !element.Box->IsUnpacked()) return false;
    return true;
}

// The search ends at the first element of the type, and the anchor is that element's box, not its
// device: null when it has none.
Transform* KitchenPreview::GetDeviceAnchor(SvConfigCommon::DeviceTypeID type) const {
    for (const auto& element : previewElements) {
        if (element.Data.DeviceConfig->devicetypeid() != type) continue;
        return element.Box ? &element.Box->GetTransform() : nullptr;
    }
    return nullptr;
}

void KitchenPreview::OnFocus() {
    for (auto& element : previewElements)
        if (element.Device) element.Device->SetPreviewVisual();
}

// While a box is still packed the tap is spent on unpacking, and the click handler is reached only
// by a tap that finds none.
void KitchenPreview::OnKitchenTap() {
    if (IsAllUnpacked()) {
        actions.OnKitchenClickHandler();
    } else {
        UnpackDevices();
    }
}

}  // namespace Zestory::Meta::Kitchen
