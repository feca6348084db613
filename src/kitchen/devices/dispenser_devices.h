#pragma once
// Two devices that make or finish products by themselves on a timer. The dispenser makes its own
// product when empty (by itself, or when a cook with free hands asks) and runs its timed process
// on it, filling a drink for example, after which a cook takes it away. The dispenser adder adds
// its topping to a product that a cook brings: the cook puts it down, the adding timer runs on the
// device, the topping merges in, and the cook takes the result back. Neither mixes on request or
// takes wares.

#include <vector>

#include "kitchen/devices/base_device.h"

namespace Zestory {

class DispenserDevice : public BaseDevice {
public:
    using BaseDevice::BaseDevice;

    void SetProduct(BaseProduct* value) override;
    bool TryMix(IDeviceUser&, std::int64_t) override { return false; }
    bool SwapWare(IDeviceUser&) override { return false; }
    bool SwapProduct(IDeviceUser& character) override;
    bool CanInterrupt(std::uint32_t characterId) override;
    bool TrySwap(IDeviceUser& character, std::int64_t time) override;
    // An empty auto-run dispenser makes its next product; the product's progress follows its timer.
    void Update(std::int64_t time) override;
    void FinishTimer() override;
    void OnLevelStarted(std::int64_t time) override;

    // Makes the untimed process's product on the dispenser and starts its timer.
    void CreateProduct(const DeviceProcessContainer& noTimeProcess, std::int64_t time);
    // A cook with free hands asks an empty dispenser for a product.
    bool SwapNewProduct(IDeviceUser& character, std::int64_t time);
    void UpdateProgress(std::int64_t now);

protected:
    void PostInitialize(const SvConfigGame::DeviceConfig& config, Cell& cell) override;

private:
    Logger log{"DispenserDevice"};
    std::vector<DeviceProcessContainer*> timerProcesses;
    // The timer processes without a timer: those that make the dispenser's product.
    std::vector<DeviceProcessContainer*> noTimeProcesses;
};

namespace Devices {

class DispenserAdderDevice : public BaseDevice {
public:
    using BaseDevice::BaseDevice;

    // The adding timer belongs to the device, not to the product.
    Timers::TimerType GetTimerType() const override { return Timers::TimerType::DeviceProductProgressAdding; }
    bool TryMix(IDeviceUser&, std::int64_t) override { return false; }
    bool SwapWare(IDeviceUser&) override { return false; }
    bool SwapProduct(IDeviceUser& character) override;
    // The product stays until the topping is in.
    bool CanInterrupt(std::uint32_t characterId) override;
    void FinishTimer() override;
    void RunTimer(BaseProduct& product, DeviceProcessContainer& process, std::int64_t time) override;

protected:
    void PostInitialize(const SvConfigGame::DeviceConfig& config, Cell& cell) override;

private:
    std::vector<DeviceProcessContainer*> timerProcesses;
};

}  // namespace Devices

using Devices::DispenserAdderDevice;

}  // namespace Zestory
