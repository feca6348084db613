#pragma once
// The lobby's 3D kitchen: the kitchen's lobby environment, its devices on a grid at the places
// that the preview configuration gives, and the player's chef. Devices that changed stand packed
// in a box until a tap on the kitchen unpacks them. The scene never reads the player's data: its
// controller gives it the devices and their changes, and hears its taps and unpacking through
// IKitchenPreviewActions.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/lifetime.h"
#include "base/log.h"
#include "config/game_config/config_devices.pb.h"
#include "level/grid/coord.h"
#include "meta/kitchen/kitchen_preview_actions.h"
#include "meta/kitchen/kitchen_preview_parts.h"
#include "pdata/tavo/kitchen.pb.h"
#include "view/catalogues/asset_configs.h"

namespace Zestory {

class CharacterPreview;
class DeviceViewAbstract;
class Resources;
class Scene;
class Template;
class Transform;

namespace Meta::Kitchen {

using DevicePreviewPlacingType = Configs::KitchenPreviewConfig::DevicePreviewPlacingType;

struct DevicePreviewData {
    std::optional<SvConfigGame::DeviceConfig> DeviceConfig;
    std::uint32_t GradeLevel = 0;
    std::uint32_t AdditionalCount = 0;
    Coord coord;
    DevicePreviewPlacingType PlacingType = DevicePreviewPlacingType::ByDefault;
    std::uint32_t MinExtraDevicesCount = 0;
    std::int32_t Rotation = 0;
    bool IsMirror = false;
};

class KitchenPreview : public Trackable {
public:
    // Cells are one world unit square.
    static constexpr float CellSizeX = 1.0f;
    static constexpr float CellSizeY = 1.0f;

    struct Element {
        DevicePreviewData Data;
        Ref<PackedDeviceBox> Box;
        Ref<DeviceViewAbstract> Device;
    };

    explicit KitchenPreview(IKitchenPreviewActions& actions) : actions(actions) {}
    KitchenPreview(const KitchenPreview&) = delete;
    ~KitchenPreview() override;

    void Init(std::vector<DevicePreviewData> devices, std::uint32_t kitchenId, int gridWidth, int gridHeight,
              SvConfigCommon::SkinID skinId, Transform& parent);
    void Clear();
    void Show(bool show);
    void SetCharacterView(SvConfigCommon::SkinID skinId);
    // Applies the changed records and empties the list; changed devices stand packed.
    void UpdateDevices(std::vector<pdata::KitchenDevice>& changedDevices);
    // Unpacks every packed box, the first with the end of its animation reported.
    void UnpackDevices();
    void UnpackAllDevicesImmediately();
    bool IsAllUnpacked() const;
    Transform* GetDeviceAnchor(SvConfigCommon::DeviceTypeID type) const;
    void OnFocus();
    bool IsCreated() const { return bool(anchors); }
    std::uint32_t KitchenId() const { return kitchenId; }
    const std::vector<Element>& Elements() const { return previewElements; }
    CharacterPreview* Character() const { return character.Get(); }
    SceneObject* Grid() const { return grid.Get(); }
    KitchenPreviewAnchors* Anchors() const { return anchors.Get(); }

    // Where the grid puts cell (x, y) of a grid of that size.
    static Vec3 CellPosition(int x, int y, int gridWidth, int gridHeight);
    static float GetDeviceHolderRotation(SvConfigCommon::DeviceTypeID type);
    // The ware that a device works in: over its process containers, the first process of each
    // that names one, the last container with one winning; none when no process names one.
    static std::optional<SvConfigCommon::WareTypeID> PreviewWare(const SvConfigGame::DeviceConfig& config);
    // The figure of a skin; a cook without a skin shows the mentor chef.
    static std::shared_ptr<Template> CharacterTemplate(Resources& resources, SvConfigCommon::SkinID skinId);

private:
    bool IsShown(const DevicePreviewData& data) const;
    void MakeGrid(int gridWidth, int gridHeight);
    void MakeDeviceView(Element& element);
    // The ware's template from the ware views' folder, held by the device view.
    void HoldWare(Scene& scene, DeviceViewAbstract& device, SvConfigCommon::WareTypeID type);
    void Pack(Element& element);
    void OnKitchenTap();
    void OnFirstBoxUnpacked();
    // Scales the environment for the screen's shape now, from its scales as made: at the start,
    // and again whenever the lobby's picture changes size.
    void FitToScreen();

    IKitchenPreviewActions& actions;
    std::uint32_t kitchenId = 0;
    const Configs::KitchenConfig* visuals = nullptr;
    const Configs::KitchenConfig::KitchenVisual* kitchenVisual = nullptr;
    Ref<CharacterPreview> character;
    Ref<SceneObject> grid;
    int gridWidth = 0;
    std::vector<Ref<Transform>> cells;
    std::vector<Element> previewElements;
    Ref<SceneObject> kitchenPreview;
    Ref<KitchenPreviewAnchors> anchors;
    Vec3 holderScale{1, 1, 1}, anchorsScale{1, 1, 1};
    Logger log{"KitchenPreview"};
};

}  // namespace Meta::Kitchen
}  // namespace Zestory
