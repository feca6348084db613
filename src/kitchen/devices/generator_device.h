#pragma once
// The conveyor: it offers one product at a time and shows the next one waiting behind it. The
// products come, in order, from the level's shared queue, and each conveyor takes only the types
// that the environment gives it. Taking the offered product (by hand, into a ware or by mixing)
// rolls the conveyor: the waiting product moves up, a new one is drawn from the queue, and the
// offered product cannot be taken until the generation timer has run.

#include <vector>

#include "kitchen/devices/base_device.h"

namespace Zestory {

class QueueProductGenerator;

class GeneratorDevice : public BaseDevice {
public:
    using BaseDevice::BaseDevice;

    // (device uid, product uid or -1): the waiting product changed.
    Event<std::int32_t, std::int32_t> SetNextProductEvent;
    // A new waiting product was set.
    Event<BaseProduct&> NextProductChangedEvent;

    DeviceProcessContainer* ActiveProcess() const override { return activeProcess; }
    void SetActiveProcess(DeviceProcessContainer* value) override { activeProcess = value; }
    bool TryMix(IDeviceUser& character, std::int64_t time) override;
    // Whether the offered product may be taken.
    bool CanInterrupt(std::uint32_t) override { return productReady; }
    bool TrySwap(IDeviceUser& character, std::int64_t time) override;
    void StartTimer(const Timers::Timer& timer) override;
    void FinishTimer() override;
    // The first product becomes available one generation time after the start.
    void OnLevelStarted(std::int64_t time) override;
    // No product progress runs on a conveyor.
    void RunTimer(BaseProduct&, DeviceProcessContainer&, std::int64_t) override {}

    // The first generate process; its timer is the generation time in ms.
    DeviceProcessContainer* GetGenerationProcess();
    std::int64_t GenerationTime();
    BaseProduct* NextProduct() const { return nextProduct.Get(); }
    void SetNextProduct(BaseProduct* value);
    void Roll(std::int64_t time);
    void ScheduleTimer(std::int64_t time);
    // Online: the server's state says the generation has ended.
    void SetGenerationIsReady() { productReady = true; }
    bool IsProductReady() const { return productReady; }
    // Takes the first queue item of a type this conveyor makes out of the queue; ProductNone when
    // there is none.
    ProductTypeID GetNextProductType();

    std::vector<ProductTypeID> GeneratedProducts;
    // The level's queue; set when the product generators start.
    QueueProductGenerator* queue = nullptr;

protected:
    void PostInitialize(const SvConfigGame::DeviceConfig& config, Cell& cell) override;

private:
    bool productReady = true;
    Ref<BaseProduct> nextProduct;
    DeviceProcessContainer* activeProcess = nullptr;
};

}  // namespace Zestory
