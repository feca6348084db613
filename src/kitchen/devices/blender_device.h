#pragma once
// A product goes in, and the blender runs the process whose input is exactly that product: an
// adding process blends in an additive that the blender supplies itself, a timed process moves
// the product to its next stage. Only products that are some process's whole input go in, and a
// running process keeps the product in until it is done.

#include "kitchen/devices/base_device.h"

namespace Zestory::Devices {

class BlenderDevice : public BaseDevice {
public:
    using BaseDevice::BaseDevice;

    bool TryMix(IDeviceUser& character, std::int64_t time) override;
    bool CanInterrupt(std::uint32_t characterId) override;
    // Whether the busy blender still waits for this ingredient (the bots ask).
    bool IsWaitingProduct(const BaseProduct& product) override;
    bool TrySwap(IDeviceUser& character, std::int64_t time) override;
    void Update(std::int64_t time) override;
    void FinishTimer() override;

    // The process whose input is exactly the product's first candidate, or null.
    DeviceProcessContainer* GetProcessWithInputProduct(const BaseProduct& product);
    // Starts the active process on the held product.
    void TryRunProcess(std::int64_t time);
    // Adds the timer, or moves the one of that entity and type to the new times.
    void AddTimer(std::int64_t entityId, Timers::TimerType type, std::int64_t startTime, std::int64_t endTime);
};

}  // namespace Zestory::Devices

namespace Zestory {
using Devices::BlenderDevice;
}
