#pragma once
// The level's device factory and registry, as the level and its neighbours reach it.
//
// The level creates one device per device cell of its room description, links the devices once
// all exist, starts them with the level and steps and refreshes them every frame.

#include <cstdint>
#include <optional>
#include <vector>

#include "config/game_config/config_devices.pb.h"
#include "config/game_config/config_kitchens.pb.h"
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

}  // namespace Zestory
