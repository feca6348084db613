#pragma once
// Ice-cream dishes are served in bowls that travel in a cycle. The bowl box hands out clean bowls,
// three at most; a served customer leaves dirty bowls that appear, after a delay, as a stack on
// the dirty-bowl table linked to the seat; a cook carries the stack to a dish washer, which washes
// one bowl at a time and puts each clean bowl back into its linked bowl box.
//
// A stack is one product with a count: the box's product is a clean-bowl stack, the table's a
// dirty one.

#include <cstdint>
#include <deque>
#include <memory>

#include "kitchen/devices/simple_devices.h"

namespace Zestory {

class IceCreamBowlProduct;

namespace Devices {

class BowlBoxDeviceState : public BaseDeviceState {
public:
    bool Equals(const BaseDeviceState& other) const override;
    void Update(const BaseDevice& device) override;
    std::unique_ptr<BaseDeviceState> Clone() const override { return std::make_unique<BowlBoxDeviceState>(*this); }

    std::uint32_t bowlsCount = 0;
};

class DirtyBowlWasherDeviceState : public BaseDeviceState {
public:
    bool Equals(const BaseDeviceState& other) const override;
    void Update(const BaseDevice& device) override;
    std::unique_ptr<BaseDeviceState> Clone() const override {
        return std::make_unique<DirtyBowlWasherDeviceState>(*this);
    }

    bool isWashing = false;
    bool hasManyBowls = false;
};

class BowlBoxDevice : public BoxDevice {
public:
    static constexpr std::uint32_t ProductMaxCount = 3;

    using BoxDevice::BoxDevice;

    bool TryMix(IDeviceUser& character, std::int64_t time) override;
    bool TrySwap(IDeviceUser& character, std::int64_t time) override;
    // While the box holds a bowl.
    bool CanInterrupt(std::uint32_t characterId) override;

    // The count of a clean-bowl stack, 0 for anything else.
    static std::uint32_t GetBowlsCount(const BaseProduct* product);
    static void SetBowlsCount(BaseProduct* product, std::uint32_t count);
    std::uint32_t GetBowlsCount() const { return GetBowlsCount(Product()); }
    // A new stack of that many bowls under a new uid; not placed.
    BaseProduct* CreateProduct(std::uint32_t count);
    // A bowl comes back (washed, or from a thrown dish); false when the box is full.
    bool TryRespawnIceCreamBowl();

protected:
    void PostInitialize(const SvConfigGame::DeviceConfig& config, Cell& cell) override;
    std::unique_ptr<BaseDeviceState> MakeState() const override { return std::make_unique<BowlBoxDeviceState>(); }

private:
    // Holds `count` bowls from now on: the stack on it, a new one, or none.
    void Refill(std::uint32_t count);

    // A single fresh bowl.
    std::unique_ptr<MixRouter> productMixRouter;
};

class DirtyBowlTableDevice : public BaseDevice {
public:
    struct PendingBowls {
        std::int64_t FinishTime = 0;  // level ms
        std::uint32_t Count = 0;
    };

    using BaseDevice::BaseDevice;

    bool TryMix(IDeviceUser&, std::int64_t) override { return false; }
    bool TrySwap(IDeviceUser& character, std::int64_t time) override;
    // Bowls returned since the last frame start a batch, or wait behind the one counting.
    void Update(std::int64_t time) override;
    // The counting batch lands on the table; the next queued one starts.
    void FinishTimer() override;
    void SetSpecificParams(const SvMessages::DeviceSpecificParams& params) override;
    void RunTimer(BaseProduct&, DeviceProcessContainer&, std::int64_t) override {}

    // The first timer process.
    DeviceProcessContainer* GetProcess();
    static std::uint32_t GetDirtyBowlsCount(const BaseProduct* product);
    static void SetDirtyBowlsCount(BaseProduct* product, std::uint32_t count);
    BaseProduct* CreateProduct(std::uint32_t count);
    // Starts the oldest queued batch; false when none waits.
    bool TryUpdatePending(std::int64_t time);
    void ScheduleTimer(std::int64_t time, std::int64_t duration);

    const std::deque<PendingBowls>& PendingQueue() const { return pendingBowlsQueue; }
    std::uint32_t CurrentPendingBowls() const { return currentPendingBowls; }

    // Dirty bowls that seats returned since the last frame.
    std::uint32_t NewDirtyBowlsCount = 0;

protected:
    void PostInitialize(const SvConfigGame::DeviceConfig& config, Cell& cell) override;

private:
    Logger log{"DirtyBowlTableDevice"};
    std::uint32_t currentPendingBowls = 0;
    std::deque<PendingBowls> pendingBowlsQueue;
    ProductTypeID productTypeId = SvConfigCommon::ProductNone;
};

class DirtyBowlWasherDevice : public BaseDevice {
public:
    using BaseDevice::BaseDevice;

    Timers::TimerType GetTimerType() const override { return Timers::TimerType::ProductDirtyBowlWashing; }
    bool TryMix(IDeviceUser&, std::int64_t) override { return false; }
    // Takes a dirty stack from the cook's hands.
    bool TrySwap(IDeviceUser& character, std::int64_t time) override;
    // A clean bowl that a full box refused is offered again every frame.
    void Update(std::int64_t time) override;
    // One bowl washed.
    void FinishTimer() override;
    void SetSpecificParams(const SvMessages::DeviceSpecificParams& params) override;
    void RunTimer(BaseProduct&, DeviceProcessContainer&, std::int64_t) override {}

    // Washes the next bowl unless one waits to go back or a wash runs.
    void TryScheduleTimer(std::int64_t time);
    void TryReturnBowlsToBox(std::int64_t time);
    bool IsWashing() const { return dirtyBowlsCount != 0; }
    std::uint32_t GetBowlsCount() const { return cleanBowlsCount + dirtyBowlsCount; }
    std::uint32_t CleanBowlsCount() const { return cleanBowlsCount; }
    std::uint32_t DirtyBowlsCount() const { return dirtyBowlsCount; }

    Ref<BowlBoxDevice> LinkedBowlBoxDevice;

protected:
    void PostInitialize(const SvConfigGame::DeviceConfig& config, Cell& cell) override;
    std::unique_ptr<BaseDeviceState> MakeState() const override {
        return std::make_unique<DirtyBowlWasherDeviceState>();
    }

private:
    // Washed, not yet back in the box.
    std::uint32_t cleanBowlsCount = 0;
    // Waiting or being washed.
    std::uint32_t dirtyBowlsCount = 0;
};

}  // namespace Devices

using Devices::BowlBoxDevice;
using Devices::DirtyBowlTableDevice;
using Devices::DirtyBowlWasherDevice;

}  // namespace Zestory
