#pragma once
// The level's device factory and registry, as the level and its neighbours reach it.
//
// The level creates one device per device cell of its room description, links the devices once
// all exist, starts them with the level and steps and refreshes them every frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/lifetime.h"
#include "base/log.h"
#include "base/ordered_map.h"
#include "config/game_config/config_devices.pb.h"
#include "config/game_config/config_environments.pb.h"
#include "config/game_config/config_kitchens.pb.h"
#include "kitchen/devices/device_level.h"
#include "level/controller.h"
#include "level/grid/grid.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"

namespace Zestory {

struct Cell;
class BaseDevice;
class BaseProduct;
class TableDevice;
class CustomerSeatDevice;
class GeneratorDevice;
class TrashBoxDevice;
class HeaterDevice;
class INetEntity;
namespace Devices {
class BaseDeviceState;
class BowlBoxDevice;
}  // namespace Devices

namespace Devices {

// The creation record of one device.
struct DeviceInfo {
    // A private copy: the grade upgrade rewrites it.
    SvConfigGame::DeviceConfig Config;
    // What the device holds at the start, when anything.
    std::optional<SvMessages::Content> Content;
    std::optional<SvConfigGame::Kitchens::DeviceGrade> GradeConfig;
    std::int32_t Rotation = 0;
    bool IsMirror = false;
    bool IsExtra = false;
    float HolderInitialRotation = 0;
    GridSide Side = GridSide::Left;
};

}  // namespace Devices

// A device kind on a cell.
struct DevicePlacement {
    SvConfigCommon::DeviceTypeID deviceType = SvConfigCommon::DeviceTypeUnknown;
    Coord coord;
};

class IDeviceController : public IController {
public:
    // In creation order.
    virtual const std::vector<BaseDevice*>& Devices() const = 0;
    virtual const std::vector<TableDevice*>& TableDevices() const = 0;
    virtual const std::vector<CustomerSeatDevice*>& Seats() const = 0;
    virtual const std::vector<GeneratorDevice*>& Generators() const = 0;
    virtual const std::vector<TrashBoxDevice*>& TrashBoxes() const = 0;
    virtual const std::vector<HeaterDevice*>& Heaters() const = 0;

    // Creates the device on the cell, which keeps it, and registers it under `netId` (-1 for a new
    // uid). Null for a configuration that makes no device.
    virtual BaseDevice* CreateDevice(Devices::DeviceInfo info, Cell& cell, std::int32_t netId) = 0;
    // Once every device exists.
    virtual void LinkDevices() = 0;
    virtual void LockDevice(SvConfigCommon::DeviceTypeID type) = 0;
    virtual void UnlockDevice(SvConfigCommon::DeviceTypeID type) = 0;
    virtual std::vector<BaseDevice*> GetDevices(SvConfigCommon::DeviceTypeID type) const = 0;
    virtual void OnProductUpdated(BaseDevice* device, BaseProduct* product) = 0;
    // Every device calls `OnLevelStarted(time)`, in creation order.
    virtual void OnLevelStarted(std::int64_t time) = 0;
    virtual void UpdateVisual(std::int64_t time) = 0;
};

// Makes each device of a level with the kind that its role names, registers it, gives it its
// view and starting content, links seats to their dirty-bowl tables and washers to their bowl
// boxes, steps every device each frame and refreshes a device's view only when what it shows
// changed. It owns the level's devices.
class DeviceController final : public IDeviceController, public Trackable {
public:
    // `environment` is the level's environment configuration, read for device links; the seats'
    // money lock time comes from the game settings.
    DeviceController(const DeviceLevel& level, std::shared_ptr<const SvConfigGame::Environment> environment,
                     std::int64_t seatsMoneyLockTime);
    ~DeviceController() override;
    DeviceController(const DeviceController&) = delete;
    DeviceController& operator=(const DeviceController&) = delete;

    const std::vector<BaseDevice*>& Devices() const override { return devices; }
    const std::vector<TableDevice*>& TableDevices() const override { return tableDevices; }
    const std::vector<CustomerSeatDevice*>& Seats() const override { return seats; }
    const std::vector<GeneratorDevice*>& Generators() const override { return generators; }
    const std::vector<TrashBoxDevice*>& TrashBoxes() const override { return trashBoxes; }
    const std::vector<HeaterDevice*>& Heaters() const override { return heaters; }

    BaseDevice* CreateDevice(Devices::DeviceInfo info, Cell& cell, std::int32_t netId) override;
    void LinkDevices() override;
    void LockDevice(SvConfigCommon::DeviceTypeID type) override;
    void UnlockDevice(SvConfigCommon::DeviceTypeID type) override;
    std::vector<BaseDevice*> GetDevices(SvConfigCommon::DeviceTypeID type) const override;
    void OnProductUpdated(BaseDevice* device, BaseProduct* product) override;
    void OnLevelStarted(std::int64_t time) override;
    void UpdateVisual(std::int64_t time) override;
    void Release() override;
    void Update(std::int64_t time) override;

    // What a cook takes from the device: its ware, else its product; null for none.
    INetEntity* GetDeviceHoldable(std::int32_t deviceUid) const;

    // Rewrites the processes of the device's copy of its configuration with the grade's values.
    // A process value of 0 stays 0.
    static void UpgradeDeviceConfig(SvConfigGame::DeviceConfig& config,
                                    const std::optional<SvConfigGame::Kitchens::DeviceGrade>& grade);
    void LinkDevice(BaseDevice& device);
    // The link id of the environment entry on the device's cell; 0 when none.
    std::uint32_t GetLinkId(const BaseDevice& device) const;
    // The device on the cell of the first environment entry of that link id and type.
    BaseDevice* GetLinkedDevice(std::uint32_t linkId, SvConfigCommon::DeviceTypeID type) const;
    BaseDevice* GetDevice(const SvConfigGame::Position& position) const;
    void CreateContent(BaseDevice& device, const SvMessages::Content& content);
    void CreateContent(Devices::BowlBoxDevice& box, const SvMessages::Content& content);

    DeviceLevel& Level() { return level; }

private:
    using Factory = std::function<std::unique_ptr<BaseDevice>(DeviceLevel&)>;

    void OnSetWare(std::int32_t deviceUid, std::int32_t wareUid);
    void OnSetProduct(std::int32_t deviceUid, std::int32_t productUid);
    void OnSetNextProduct(std::int32_t deviceUid, std::int32_t productUid);
    void ShowProductState(BaseDevice& device, const BaseProduct* product);
    BaseDevice* FindDevice(std::int32_t uid) const;

    Logger log{"DeviceController"};
    DeviceLevel level;
    std::shared_ptr<const SvConfigGame::Environment> environment;
    std::int64_t seatsMoneyLockTime = 0;
    OrderedMap<SvConfigCommon::DeviceRoleID, Factory> deviceFactory;
    // The devices, in creation order; freed with the controller, after the level's release.
    std::vector<std::unique_ptr<BaseDevice>> owned;
    std::vector<BaseDevice*> devices;
    std::vector<TableDevice*> tableDevices;
    std::vector<CustomerSeatDevice*> seats;
    std::vector<TrashBoxDevice*> trashBoxes;
    std::vector<HeaterDevice*> heaters;
    std::vector<GeneratorDevice*> generators;
    // What each device's view last showed, by position in `devices`.
    std::vector<std::unique_ptr<Devices::BaseDeviceState>> prevDeviceStates;
};

}  // namespace Zestory
