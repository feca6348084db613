#pragma once
// The one device worked by tapping: a cook puts a product down, then taps the table with free
// hands; every tap is one cut, and when the process's tap count is reached the product moves to
// its sliced stage and gains the process's price addition. The cuts are counted on the product,
// so a half-cut product carried to another table keeps them.

#include "kitchen/devices/base_device.h"

namespace Zestory::Devices {

class SlicingTableDevice : public BaseDevice {
public:
    enum class StateType : std::int32_t {
        None = 0,
        SlicingEmpty = 1,      // no product
        SlicingReady = 2,      // a product with no cut yet
        SlicingProcessed = 3,  // cut at least once, not finished
        SlicingFull = 4,       // all cuts done
    };

    using BaseDevice::BaseDevice;

    void SetProduct(BaseProduct* value) override;
    bool TryMix(IDeviceUser& character, std::int64_t time) override;
    // No wares on a slicing table.
    bool SwapWare(IDeviceUser&) override { return false; }
    bool SwapProduct(IDeviceUser& character) override;
    // An unfinished product stays until its last cut.
    bool CanInterrupt(std::uint32_t characterId) override;
    bool TrySwap(IDeviceUser& character, std::int64_t time) override;
    // One cut.
    bool TryProcess(IDeviceUser& character) override;

    StateType SlicingState() const { return slicingState; }
    void SetSlicingState(StateType value) { slicingState = value; }
    // The product's progress: cuts made over cuts needed.
    void UpdateProgress(const DeviceProcessContainer& process);

protected:
    std::unique_ptr<BaseDeviceState> MakeState() const override;

private:
    StateType slicingState = StateType::SlicingEmpty;
};

class SlicingTableDeviceState : public BaseDeviceState {
public:
    bool Equals(const BaseDeviceState& other) const override;
    void Update(const BaseDevice& device) override;
    std::unique_ptr<BaseDeviceState> Clone() const override { return std::make_unique<SlicingTableDeviceState>(*this); }

    SlicingTableDevice::StateType slicingState = SlicingTableDevice::StateType::None;
    std::int64_t tapsCount = 0;
};

}  // namespace Zestory::Devices

namespace Zestory {
using Devices::SlicingTableDevice;
}
