#pragma once
// One kitchen device on one cell of the board: a box, a table, a heater, a slicing table, a seat,
// a dish washer. It holds at most one product and one ware (a pan, a grill grid, a bowl, the money
// of a served order), knows the processes its configuration allows, can be locked against mixing,
// swapping or any put, and raises an event whenever what it holds changes, so that its view and
// the device controller follow. Every kind derives from it and overrides a few of its operations.
//
// A device only refers to what it holds: the product and ware controllers own those, and a product
// or ware points back to the device it stands on; the device keeps those back links right.
//
// The interaction of a cook with a device (mix, swap, process) and the process timers are the
// second half of this file's operations; the kinds say only where they differ.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "base/event.h"
#include "base/log.h"
#include "config/game_config/config_devices.pb.h"
#include "kitchen/devices/device_level.h"
#include "kitchen/keepers.h"
#include "kitchen/mix/mix_controller.h"
#include "level/net/net_entity.h"
#include "level/timers/timer.h"
#include "schema/match_messages.h"

namespace Zestory {

struct Cell;
class BaseDevice;
class BaseProduct;
class BaseWare;
class IDeviceUser;

using DeviceTypeID = SvConfigCommon::DeviceTypeID;
using DeviceRoleID = SvConfigCommon::DeviceRoleID;

namespace Devices {

// What a device's view shows, compared each frame to decide whether the view must be refreshed.
// Products compare by uid, wares by identity, timers without their start and end.
class BaseDeviceState {
public:
    virtual ~BaseDeviceState() = default;
    virtual bool Equals(const BaseDeviceState& other) const;
    virtual void Update(const BaseDevice& device);
    virtual std::unique_ptr<BaseDeviceState> Clone() const { return std::make_unique<BaseDeviceState>(*this); }

    std::int32_t productUid = -1;  // -1: no product
    Ref<BaseWare> ware;
    std::optional<Timers::Timer> timer;
    bool speedBoosted = false;
    std::uint32_t interactionsCounter = 0;
};

}  // namespace Devices

class BaseDevice : public INetEntity, public ISuperKeeper {
public:
    explicit BaseDevice(DeviceLevel& level) : level(level) {}
    ~BaseDevice() override = default;
    BaseDevice(const BaseDevice&) = delete;
    BaseDevice& operator=(const BaseDevice&) = delete;

    // Once, right after construction: the processes, the ware the processes expect, then the
    // kind's own set-up. `config` is the device's private copy, already upgraded by its grade.
    void Initialize(const SvConfigGame::DeviceConfig& config, Cell& cell, bool isExtra, std::uint32_t gradeId);

    // (device uid, product uid or -1): the device's own product was set.
    Event<std::int32_t, std::int32_t> SetProductEvent;
    // (device uid, product uid or -1): the product of the device's ware changed, or a ware was put.
    Event<std::int32_t, std::int32_t> SetWareProductEvent;
    // (device uid, product uid or -1): the device has chosen its process for its ware's product.
    Event<std::int32_t, std::int32_t> SetWareAndCreateProcessEvent;
    // (device uid, ware uid or -1).
    Event<std::int32_t, std::int32_t> SetWareEvent;
    // (run, quiet): whether a process runs on the device's own product now.
    Event<bool, bool> RunProcessEvent;

    // What the view shows; the record is the device's own and is refreshed by this call.
    const Devices::BaseDeviceState& GetState();

    // Keepers.
    BaseProduct* Product() const override { return product.Get(); }
    void SetProduct(BaseProduct* value) override;
    BaseWare* Ware() const override { return ware.Get(); }
    void SetWare(BaseWare* value) override;
    // The device's own product, else its ware's.
    BaseProduct* ProductEntry() const;

    // The process chosen for what the device holds now, or null.
    virtual DeviceProcessContainer* ActiveProcess() const { return activeProcess; }
    virtual void SetActiveProcess(DeviceProcessContainer* value) { activeProcess = value; }
    // ActiveProcess, or null with the error "Don't find current process!".
    DeviceProcessContainer* GetCurrentProcess() const;
    // Heaters go on into over-cooking after the process's stage is reached.
    virtual bool HasOverProcess() const { return false; }
    // The level timer that the device's progress bar follows.
    virtual Timers::TimerType GetTimerType() const { return Timers::TimerType::Unknown; }

    void LockProductAndWare() { isLockedProductAndWare = true; }
    void UnlockProductAndWare() { isLockedProductAndWare = false; }
    void LockMix() { isLockedMix = true; }
    void UnlockMix() { isLockedMix = false; }
    void LockSwap() { isLockedSwap = true; }
    void UnlockSwap() { isLockedSwap = false; }
    bool IsLockedProductAndWare() const { return isLockedProductAndWare; }
    bool IsLockedMix() const { return isLockedMix; }
    bool IsLockedSwap() const { return isLockedSwap; }

    // A cook's use: the character model tries mix, then swap, then process, and stops at the first
    // that succeeds. The implicit forms replay a use after an online resynchronisation.
    virtual bool TryMix(IDeviceUser& character, std::int64_t time);
    virtual bool TryMixImplicitly(IDeviceUser& character, std::int64_t time) { return TryMix(character, time); }
    virtual bool TrySwap(IDeviceUser& character, std::int64_t time);
    virtual bool TrySwapImplicitly(IDeviceUser& character, std::int64_t time) { return TrySwap(character, time); }
    virtual bool TryProcess(IDeviceUser& character);
    virtual bool TryProcessImplicitly(IDeviceUser& character) { return TryProcess(character); }
    // The cook holds a ware / a product.
    virtual bool SwapWare(IDeviceUser& character);
    virtual bool SwapProduct(IDeviceUser& character);
    // Whether a cook with free hands may take what the device holds.
    virtual bool CanInterrupt(std::uint32_t characterId);
    // Whether the device, busy with its product, still expects this ingredient (the bots ask).
    virtual bool IsWaitingProduct(const BaseProduct& product);
    static bool IsHandsFree(const IDeviceUser& character);

    // Processes and their timers.
    // The first process, groups in order and each group in order, that the product fits and that
    // works in `wareType` (any, for WareNone).
    DeviceProcessContainer* GetProcess(const BaseProduct& product, WareTypeID wareType);
    bool IsSwappable(const BaseProduct& product) { return GetProcess(product, SvConfigCommon::WareNone); }
    // Some timer process works in that ware.
    bool IsCorrectWare(WareTypeID wareType) const;
    // Whether the process still runs for the product; heaters count the over-cooking too.
    static bool IsRunProcess(const BaseProduct* product, const DeviceProcessContainer* process, bool hasOverProcess);
    // Starts the product's progress timer for the process, or resumes its paused one with this
    // process's full length, so a carried product keeps the time it had.
    virtual void RunTimer(BaseProduct& product, DeviceProcessContainer& process, std::int64_t time);
    // Pauses the product's running progress timer: a carried product does not cook.
    void PauseTimer(const BaseProduct& product, std::int64_t time);

    // The level's timer logic calls these for the device's own timers and its product's.
    virtual void StartTimer(const Timers::Timer& timer);
    virtual void PauseTimer(const Timers::Timer& timer);
    virtual void UpdateTimer(const Timers::Timer& timer);
    virtual void StopTimer();
    virtual void FinishTimer();
    // Per frame, at the level time; the timer logics also call it at a finished timer's end time.
    virtual void Update(std::int64_t) {}
    // The kind's part of a server state.
    virtual void SetSpecificParams(const SvMessages::DeviceSpecificParams&) {}
    // Once, when play starts.
    virtual void OnLevelStarted(std::int64_t) {}

    // The fast-cooking booster of a cook: timed processes longer than `boostedTime` ms take that
    // long while any cook's boost acts. Timers already running keep their end.
    void EnableSpeedBoost(std::uint32_t characterId, std::int64_t boostedTime);
    void DisableSpeedBoost(std::uint32_t characterId);
    bool IsSpeedBoosterApplied() const { return !appliedSpeedBoosts.empty(); }

    void InvokeRunProcessEvent(bool run) { RunProcessEvent.Raise(run, level.keepSilence); }
    void RegisterInteraction() { ++interactionCounter; }
    std::uint32_t InteractionCounter() const { return interactionCounter; }

    // Forgets the configuration, the cell, what it holds and its process, and drops every listener.
    virtual void Release();
    // "[7]Device_Cooker"
    std::string ToString() const override;

    const SvConfigGame::DeviceConfig& Config() const { return config; }
    DeviceTypeID Type() const { return config.devicetypeid(); }
    DeviceRoleID Role() const { return config.deviceroleid(); }
    Cell* GetCell() const { return cell; }
    DeviceProcessMap& ProcessContainers() { return processContainers; }
    const DeviceProcessMap& ProcessContainers() const { return processContainers; }
    // The first group of that kind, or null.
    std::vector<DeviceProcessContainer>* Processes(DeviceProcessID id) { return processContainers.Find(id); }
    const std::optional<Timers::Timer>& Timer() const { return timer; }
    void SetTimer(std::optional<Timers::Timer> value) { timer = value; }
    DeviceLevel& Level() const { return level; }

    // The grade level that upgraded the configuration; 0 for none.
    std::uint32_t GradeId = 0;
    // Seat -> dirty-bowl table, washer -> bowl box; set by the device controller.
    Ref<BaseDevice> LinkedDevice;
    bool IsExtra = false;
    // Some process expects a ware, of this type.
    bool IsWareContainer = false;
    WareTypeID ContainerWareType = SvConfigCommon::WareNone;
    // Coins that every product made for the device starts with (boxes and generators).
    std::uint32_t ProductCost = 0;

protected:
    // The kind's own set-up, after the processes exist.
    virtual void PostInitialize(const SvConfigGame::DeviceConfig&, Cell&) {}
    // The kind's own state record, made on first use.
    virtual std::unique_ptr<Devices::BaseDeviceState> MakeState() const {
        return std::make_unique<Devices::BaseDeviceState>();
    }
    void OnWareSetProduct(std::int32_t wareUid, std::int32_t productUid);
    // A failed mix: one more on the cook's WrongMix counter.
    void CountWrongMix(const IDeviceUser& character);

    DeviceLevel& level;

private:
    SvConfigGame::DeviceConfig config;
    bool hasConfig = false;
    Cell* cell = nullptr;
    Ref<BaseProduct> product;
    Ref<BaseWare> ware;
    std::set<std::uint32_t> appliedSpeedBoosts;
    std::unique_ptr<Devices::BaseDeviceState> state;
    DeviceProcessMap processContainers;
    DeviceProcessContainer* activeProcess = nullptr;
    bool isLockedProductAndWare = false;
    bool isLockedMix = false;
    bool isLockedSwap = false;
    std::optional<Timers::Timer> timer;
    std::uint32_t interactionCounter = 0;
};

}  // namespace Zestory
