#pragma once
// The tasks that move a plan's products through the devices: tap a box that makes a product the
// plan needs, pick up such a product, put the held product where its next step happens, and the
// same across a shared table with the other cook's area.

#include <cstdint>

#include "bots/tasks/sample_task.h"

namespace Zestory::Bots::Tasks {

// The device tasks stop with their plan only, not with its customer.
class DeviceSampleTask : public SampleTask {
public:
    void Execute() override;
    void Dispose() override;

protected:
    bool WatchesCustomer() const override { return false; }

    Ref<BaseDevice> target;
};

class CreateDeviceProductTask final : public DeviceSampleTask {
public:
    const char* Name() const override { return "CreateDeviceProductTask"; }
    // A ware in the hands is allowed, a product is not.
    bool CanExecute() override;
};

class TakeProductForDeviceTask : public DeviceSampleTask {
public:
    const char* Name() const override { return "TakeProductForDeviceTask"; }
    bool CanExecute() override;
};

class TakeProductForDeviceOutsideAreaTask final : public TakeProductForDeviceTask {
public:
    const char* Name() const override { return "TakeProductForDeviceOutsideAreaTask"; }
    bool CanExecute() override;
};

class SetProductToDeviceTask : public DeviceSampleTask {
public:
    const char* Name() const override { return "SetProductToDeviceTask"; }
    bool CanExecute() override;

protected:
    // The hand product's candidates in the plan's graph; null without either.
    const GraphRouterHistory* HeldHistory() const;
};

class SetProductDeviceOutsideAreaTask final : public SetProductToDeviceTask {
public:
    const char* Name() const override { return "SetProductDeviceOutsideAreaTask"; }
    bool CanExecute() override;
    void Execute() override;
    void Dispose() override;

private:
    std::int32_t productUid = -1;
    HandoffWatch handoff;
};

}  // namespace Zestory::Bots::Tasks
