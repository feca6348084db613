#pragma once
// The pieces of a restaurant editor that arranges a kitchen's devices on the lobby's board: each
// board cell is a CellPreview, the board a GridPreview that searches for a free cell, each device
// a DevicePreview that can be selected, lifted, moved, turned in quarter turns and locked, a
// DevicePreviewSelection frames the selected device, and a RestaurantView holds the kitchens and
// the selection. The game has no editor screen that drives them; they behave as below wherever
// a board and its cells exist.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/event.h"
#include "common/game_config/config_enums.pb.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "level/grid/coord.h"
#include "schema/config_namespaces.h"
#include "view/level/grid_view.h"

namespace Zestory {

class DevicePreview;
class KitchenView;
class SmoothMover;

class CellPreview : public Component, public IPointerClickHandler {
public:
    Coord coord;
    Event<CellPreview&> ClickEvent;
    // A mark of the free-cell search.
    bool IsMarked = false;

    const std::vector<Ref<DevicePreview>>& Devices() const { return devices; }
    void AddDevice(DevicePreview& device);
    void RemoveDevice(DevicePreview& device);
    bool ContainsDevice(const DevicePreview& device) const;
    // The first device of that type, or null.
    DevicePreview* GetDevice(SvConfigCommon::DeviceTypeID type) const;
    bool HasDevice() const;
    void Click(PointerEventData& event) { OnPointerClick(event); }
    void OnPointerClick(PointerEventData& event) override;
    std::string ToString() const;
    void Describe(Fields& fields) override;

private:
    std::vector<Ref<DevicePreview>> devices;
};

class GridPreview : public GridViewAbstract<Ref<CellPreview>> {
public:
    // The eight neighbours, in the order the search visits them.
    static constexpr Coord ScopeOffsets[8] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}};

    // Stores the cell at the index of its own coordinate.
    void AddCell(CellPreview& cell);
    // The nearest cell, ring by ring from `preferred` (clamped into the board, in place), where a
    // device of that type fits; none when no reachable cell fits.
    std::optional<Coord> GetFreeCell(SvConfigCommon::DeviceTypeID type, Coord& preferred);
    // The same for a footprint of cell offsets.
    std::optional<Coord> GetFreeCell(Coord& preferred, std::span<const Coord> positions);
    // Seats stand only on row 0, every other device only off it; never on a taken cell.
    static bool IsFit(const CellPreview& cell, SvConfigCommon::DeviceTypeID type);
    bool IsFit(const CellPreview& cell, std::span<const Coord> positions) const;
    // The cell whose world position is nearest, over the rows that the device may use (taken or not).
    CellPreview* GetNearestCell(const Vec3& position, SvConfigCommon::DeviceTypeID type) const;
    // The first device of the type on each cell that has one, cell by cell.
    std::vector<DevicePreview*> GetDevices(SvConfigCommon::DeviceTypeID type) const;
    void ResetWaves();
    std::vector<CellPreview*> GetScope(const CellPreview& cell) const;
    void Describe(Fields& fields) override;

private:
    template <class Fits>
    std::optional<Coord> Search(Coord& preferred, Fits&& fits);
};

class DevicePreviewSelection : public Component {
public:
    // Shows the enabled objects and hides the disabled ones, or the reverse.
    void SetEnabled(bool value);
    // Frames a footprint of size.x by size.y cells whose anchor cell lies at `offset` in it.
    void Init(Coord size, Coord offset);
    void Describe(Fields& fields) override;

protected:
    void Created() override { SetEnabled(true); }

private:
    std::vector<Ref<SceneObject>> enabled, disabled;
    Ref<Transform> left, right, top, bottom, cell;
    Vec3 leftStart{}, rightStart{}, topStart{}, bottomStart{}, cellStart{}, cellScale{1, 1, 1};
    bool isInitialized = false;
};

class DevicePreview : public Component {
public:
    static constexpr float HeightOverCell = 0.5f;
    static constexpr float FlyHeight = 0.7f;
    static constexpr float MoveTime = 0.1f;
    static constexpr const char* SelectionTemplate = "Restaurant/Meta/Selection";

    Event<DevicePreview&, bool> DeviceClickEvent;
    Event<CellPreview&> DeviceCellChangedEvent;
    Event<DevicePreview&> DeviceMoveEvent;
    SvConfigCommon::KitchenTypeID KitchenTypeId{};
    std::uint32_t ComplexId = 0;
    std::uint64_t InventoryId = 0;
    bool IsFakePreview = false;
    bool IsLocked = false;
    Ref<CellPreview> LastEnabledCell;

    void Init(SvConfigCommon::KitchenTypeID kitchenTypeId, SvConfigCommon::DeviceTypeID type, CellPreview& cell,
              std::uint64_t inventoryId, bool isFake);
    void SetCell(CellPreview* cell, bool force);
    CellPreview* Cell() const { return deviceCell.Get(); }
    SvConfigCommon::DeviceTypeID DeviceType() const { return deviceType; }
    int Rotation() const { return rotation; }
    // Quarter turns; the remainder keeps the sign.
    void SetRotation(int value);
    void SetSelected(bool value);
    bool Fly() const { return isFlying; }
    void SetFly(bool value);
    void Click();
    void MouseUp();
    void Move();
    void Attach();
    void Detach();
    void LockDevice() { IsLocked = true; }
    void UnlockDevice() { IsLocked = false; }
    void SetActive(bool active);
    DevicePreviewSelection* Selection() const;
    // Drops every listener of the click and move events.
    void OnDestoy();
    std::string ToString() const;
    void Describe(Fields& fields) override;

protected:
    void Created() override;

private:
    static bool IsSeat(SvConfigCommon::DeviceTypeID type);

    Ref<Transform> mesh, view;
    Ref<CellPreview> deviceCell;
    Ref<SceneObject> arrows;
    Vec3 initialPosition{0, 0, 0};
    SvConfigCommon::DeviceTypeID deviceType{};
    Ref<SmoothMover> positionMover, flyMover;
    bool isFlying = false;
    int rotation = 0;
};

class RestaurantView : public Component {
public:
    Event<> OnReloaded;

    bool IsActive() const { return Object().ActiveSelf(); }
    void SetActive(bool value);
    DevicePreview* SelectedDevice() const { return selectedDevicePreview.Get(); }
    void SetSelectedDevice(DevicePreview* device);
    KitchenView* GetKitchenView(SvConfigCommon::KitchenTypeID kitchenTypeId) const;
    int GridLayer() const { return gridLayer; }
    std::uint32_t GridMask() const { return gridMask; }
    void Describe(Fields& fields) override;

    // No part of the game fills these: an editor would.
    std::vector<Ref<SceneObject>> kitchens;
    Color lockedFogColor{1, 1, 1, 1}, unlockedFogColor{1, 1, 1, 1};
    std::vector<std::pair<SvConfigCommon::KitchenTypeID, Ref<KitchenView>>> kitchenLinks;
    Vec3 mouseDownPosition{0, 0, 0}, devicePosition{0, 0, 0};

protected:
    void Created() override;

private:
    GridDrawer* DrawerOf(const DevicePreview& device) const;

    int gridLayer = -1;
    std::uint32_t gridMask = 0;
    Ref<DevicePreview> selectedDevicePreview;
};

}  // namespace Zestory
