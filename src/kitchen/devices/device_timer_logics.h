#pragma once
// The timer logics of the kitchen: how the life of a device's own timer (a generation, a batch of
// dirty bowls, a wash, an adding step, a seat's money lock) and of a product's progress timer
// reaches the device. A device timer's entity is the device's uid; a product timer's entity is the
// product's uid, and its calls go to the device the product lies in, directly or in a ware.
//
// A finished cooking timer chains the over-cooking timer from its own end time, and the device
// advances at that end time too, so the result does not depend on when the frame came.

#include "level/timers/timer_logic.h"

namespace Zestory {

class BaseDevice;
class BaseProduct;
class NetEntityManager;

namespace Timers {

class TimersBucket;

// 4, 5 and 15 as they stand; 6 and 7 add to the finish.
class DeviceTimerLogic : public AbstractTimerLogic {
public:
    explicit DeviceTimerLogic(const NetEntityManager& entities) : entities(entities) {}
    void Start(const Timer& timer) override;
    void Pause(const Timer& timer, bool isPaused) override;
    void Update(const Timer& timer) override;
    void Stop(const Timer& timer) override;
    void Finish(const Timer& timer) override;

protected:
    BaseDevice* Find(const Timer& timer) const;

    const NetEntityManager& entities;
};

// 6: the washed bowl's progress is full before the washer counts it.
class DirtyBowlWashingLogic : public DeviceTimerLogic {
public:
    using DeviceTimerLogic::DeviceTimerLogic;
    void Finish(const Timer& timer) override;
};

// 7: the adding step ends with full progress and the device advancing at the timer's end; with no
// product on the device nothing happens.
class ProductProgressAddingLogic : public DeviceTimerLogic {
public:
    using DeviceTimerLogic::DeviceTimerLogic;
    void Finish(const Timer& timer) override;
};

// 2 and 3: handed on to the device that holds the product.
class ProductProgressLogic : public AbstractTimerLogic {
public:
    ProductProgressLogic(const NetEntityManager& entities, TimersBucket& timers) : entities(entities), timers(timers) {}
    void Start(const Timer& timer) override;
    void Pause(const Timer& timer, bool isPaused) override;
    void Update(const Timer& timer) override;
    void Stop(const Timer& timer) override;

protected:
    BaseProduct* FindProduct(const Timer& timer) const;
    BaseDevice* FindDevice(const Timer& timer) const;

    const NetEntityManager& entities;
    TimersBucket& timers;
};

// 2: cooked; the over-cooking follows without a gap when the process has an over time.
class ProductProgressNormalLogic : public ProductProgressLogic {
public:
    using ProductProgressLogic::ProductProgressLogic;
    void Finish(const Timer& timer) override;
};

// 3: over-cooked (a heater burns it).
class ProductProgressOverLogic : public ProductProgressLogic {
public:
    using ProductProgressLogic::ProductProgressLogic;
    void Finish(const Timer& timer) override;
};

// Binds a new logic to each of the types 2, 3, 4, 7, 6, 5 and 15, in that order.
void BindKitchenTimerLogics(TimersBucket& bucket, const NetEntityManager& entities);

}  // namespace Timers
}  // namespace Zestory
