#pragma once
// The logics that turn the life of each kind of timer into effects on the level. Most find the
// timer's entity in the level's registry by its entity id and hand the event on: the product
// logics (the kitchen's) chain the over-cooking after the cooking, the customer logics advance the customer's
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

class CharacterMoving : public LevelTimerLogic {
public:
    using LevelTimerLogic::LevelTimerLogic;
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

// Binds a new logic to every type but Unknown, in the order 1, 8, 9, 10, 11, 2, 3, 4, 7, 6, 5,
// 13, 14, 15. The devices' and products' timers (2 to 7 and 15) get the kitchen's logics.
void BindTimerLogics(TimersBucket& bucket, GameLevel& level);

}  // namespace Zestory::Timers
