#pragma once
// The logics that turn the life of each kind of timer into effects on the level. Most find the
// timer's entity in the level's registry by its entity id and hand the event on: the product
// logics chain the over-cooking after the cooking, the customer logics advance the customer's
// state flow, the walking logic completes the walk, the booster logics refresh the boosters.

#include "level/timers/timer_logic.h"
#include "level/timers/timers_bucket.h"

namespace Zestory {
class GameLevel;
}

namespace Zestory::Timers {

// One logic per bound type, each acting on `level`.
class LevelTimerLogic : public AbstractTimerLogic {
public:
    explicit LevelTimerLogic(GameLevel& level) : level(level) {}

protected:
    GameLevel& level;
};

// 8, 9, 10 and 11: the customer's current timer follows the timer.
class AbstractCustomerLogic : public LevelTimerLogic {
public:
    using LevelTimerLogic::LevelTimerLogic;
    void Start(const Timer& timer) override;
    void Pause(const Timer& timer, bool isPaused) override;
    void Update(const Timer& timer) override;
    void Stop(const Timer& timer) override;
    void Finish(const Timer& timer) override;
};

// 4, 5, 6, 7 and 15: handed on to the device.
class AbstractDeviceTimerLogic : public LevelTimerLogic {
public:
    using LevelTimerLogic::LevelTimerLogic;
    void Start(const Timer& timer) override;
    void Pause(const Timer& timer, bool isPaused) override;
    void Update(const Timer& timer) override;
    void Stop(const Timer& timer) override;
    void Finish(const Timer& timer) override;
};

// 2 and 3: handed on to the device that holds the product.
class AbstractProductProgress : public LevelTimerLogic {
public:
    using LevelTimerLogic::LevelTimerLogic;
    void Start(const Timer& timer) override;
    void Pause(const Timer& timer, bool isPaused) override;
    void Update(const Timer& timer) override;
    void Stop(const Timer& timer) override;
    void Finish(const Timer& timer) override;
};

class CharacterMoving : public LevelTimerLogic {
public:
    using LevelTimerLogic::LevelTimerLogic;
    void Finish(const Timer& timer) override;
};

class ProductProgressNormal : public AbstractProductProgress {
public:
    using AbstractProductProgress::AbstractProductProgress;
    void Finish(const Timer& timer) override;
};

class ProductProgressOver : public AbstractProductProgress {
public:
    using AbstractProductProgress::AbstractProductProgress;
    void Finish(const Timer& timer) override;
};

class DeviceProductGeneration : public AbstractDeviceTimerLogic {
public:
    using AbstractDeviceTimerLogic::AbstractDeviceTimerLogic;
};

class ProductDirtyBowlCreation : public AbstractDeviceTimerLogic {
public:
    using AbstractDeviceTimerLogic::AbstractDeviceTimerLogic;
};

class ProductDirtyBowlWashing : public AbstractDeviceTimerLogic {
public:
    using AbstractDeviceTimerLogic::AbstractDeviceTimerLogic;
    void Finish(const Timer& timer) override;
};

class DeviceProductProgressAdding : public AbstractDeviceTimerLogic {
public:
    using AbstractDeviceTimerLogic::AbstractDeviceTimerLogic;
    void Finish(const Timer& timer) override;
};

class CustomerWaiting : public AbstractCustomerLogic {
public:
    using AbstractCustomerLogic::AbstractCustomerLogic;
    void Finish(const Timer& timer) override;
};

class CustomerMovement : public AbstractCustomerLogic {
public:
    using AbstractCustomerLogic::AbstractCustomerLogic;
    void Stop(const Timer& timer) override;
    void Finish(const Timer& timer) override;
};

class BoosterPowerIncrease : public LevelTimerLogic {
public:
    using LevelTimerLogic::LevelTimerLogic;
    void Start(const Timer& timer) override;
    void Finish(const Timer& timer) override;
};

class BoosterRelease : public LevelTimerLogic {
public:
    using LevelTimerLogic::LevelTimerLogic;
    void Start(const Timer& timer) override;
    void Finish(const Timer& timer) override;
};

class CustomerSeatLocked : public AbstractDeviceTimerLogic {
public:
    using AbstractDeviceTimerLogic::AbstractDeviceTimerLogic;
};

// Binds a new logic to every type but Unknown, in the order 1, 8, 9, 10, 11, 2, 3, 4, 7, 6, 5,
// 13, 14, 15.
void BindTimerLogics(TimersBucket& bucket, GameLevel& level);

}  // namespace Zestory::Timers
