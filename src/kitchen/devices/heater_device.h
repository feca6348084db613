#pragma once
// The cooking device: cookers and grills cook the product in a frying ware standing on them,
// ovens and ware-less cookers cook a bare product. Two timed phases run on what it cooks: the
// cooking, at whose end the product reaches its cooked stage and earns the process's cost
// addition, and the over-cooking, at whose end it burns. A product in a ware follows the same
// timers, but the ware shows and burns it; the heater's own state describes bare products only.

#include "kitchen/devices/base_device.h"

namespace Zestory {

class HeaterDevice : public BaseDevice {
public:
    enum class StateType : std::int32_t { HeaterEmpty = 0, HeaterCooking = 1, HeaterReady = 2, HeaterOver = 3 };

    using BaseDevice::BaseDevice;

    // A bare product burnt on this heater.
    Event<BaseProduct&> ProductBurnedEvent;

    bool HasOverProcess() const override { return true; }
    void SetProduct(BaseProduct* value) override;
    void SetWare(BaseWare* value) override;
    bool SwapWare(IDeviceUser& character) override;
    bool SwapProduct(IDeviceUser& character) override;
    // Until its stage is reached, a product of a process that may not be interrupted stays.
    bool CanInterrupt(std::uint32_t characterId) override;
    void Update(std::int64_t time) override;
    void StartTimer(const Timers::Timer& timer) override;
    // Cooked, or burnt when it was cooked already.
    void FinishTimer() override;

    // The cooking and over-cooking progress of the bare product at `now`.
    void ProcessProduct(std::int64_t now);
    // The device's timer copy follows the progress timer of the bare product, else of the product
    // in the ware.
    using BaseDevice::SetTimer;
    void SetTimer();
    bool TryGetProductTimer(const BaseProduct& product, Timers::Timer& timer) const;

    StateType HeaterState = StateType::HeaterEmpty;

protected:
    std::unique_ptr<Devices::BaseDeviceState> MakeState() const override;
};

namespace Devices {

class HeaterDeviceState : public BaseDeviceState {
public:
    bool Equals(const BaseDeviceState& other) const override;
    void Update(const BaseDevice& device) override;
    std::unique_ptr<BaseDeviceState> Clone() const override { return std::make_unique<HeaterDeviceState>(*this); }

    HeaterDevice::StateType heaterState = HeaterDevice::StateType::HeaterEmpty;
};

}  // namespace Devices
}  // namespace Zestory
