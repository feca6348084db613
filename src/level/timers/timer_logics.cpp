#include "level/timers/timer_logics.h"

#include <memory>

#include "kitchen/devices/device_timer_logics.h"
#include "kitchen/products/base_product.h"
#include "level/game_level.h"
#include "level/level_presenter.h"

namespace Zestory::Timers {

namespace {
// A booster timer's entity id is a character id.
std::uint32_t CharacterIdOf(const Timer& timer) { return std::uint32_t(timer.entityID); }
}  // namespace

// PENDING(actors): each of the five finds the Customer registered under timer.entityID in
// level.Entities() and does nothing when there is none: Start, Pause and Update set its Timer to the
// timer; Stop and Finish clear it.
void AbstractCustomerLogic::Start(const Timer&) {}
void AbstractCustomerLogic::Pause(const Timer&, bool) {}
void AbstractCustomerLogic::Update(const Timer&) {}
void AbstractCustomerLogic::Stop(const Timer&) {}
void AbstractCustomerLogic::Finish(const Timer&) {}

void CharacterMoving::Finish(const Timer&) {
    // PENDING(actors): the BaseCharacter registered under timer.entityID: its PathFollower2.FinishMoving(),
    //     then PENDING(level): GameInput.ProcessFinishMoving(character, timer).
}

void CustomerWaiting::Finish(const Timer& timer) {
    AbstractCustomerLogic::Finish(timer);
    // PENDING(actors): the customer's StatesFlow.TimerFinishedHandler(timer).
}

void CustomerMovement::Stop(const Timer& timer) {
    AbstractCustomerLogic::Stop(timer);
    // PENDING(actors): the customer's view ends its walk (its presenter's FinishMoving).
}

void CustomerMovement::Finish(const Timer& timer) {
    AbstractCustomerLogic::Finish(timer);
    // PENDING(actors): the customer's view ends its walk, then its StatesFlow.TimerFinishedHandler(timer).
}

void BoosterPowerIncrease::Start(const Timer& timer) {
    level.Context().presenter.UpdateBoosters(CharacterIdOf(timer), level.Time());
}

void BoosterPowerIncrease::Finish(const Timer& timer) {
    // PENDING(level): ActiveBoostersController.UpdateActiveBoostersState(character id, Ready).
    level.Context().presenter.UpdateBoosters(CharacterIdOf(timer), level.Time());
}

void BoosterRelease::Start(const Timer& timer) {
    level.Context().presenter.UpdateBoosters(CharacterIdOf(timer), level.Time());
}

void BoosterRelease::Finish(const Timer& timer) {
    // PENDING(level): ActiveBoostersController.StopReleasingActiveBoosters(character id).
    level.Context().presenter.UpdateBoosters(CharacterIdOf(timer), level.Time());
}

void BindTimerLogics(TimersBucket& bucket, GameLevel& level) {
    bucket.SetTimerLogic(TimerType::CharacterMoving, std::make_unique<CharacterMoving>(level));
    bucket.SetTimerLogic(TimerType::CustomerSpawning, std::make_unique<CustomerWaiting>(level));
    bucket.SetTimerLogic(TimerType::CustomerEntrySeatMoving, std::make_unique<CustomerMovement>(level));
    bucket.SetTimerLogic(TimerType::CustomerOrderThinking, std::make_unique<CustomerWaiting>(level));
    bucket.SetTimerLogic(TimerType::CustomerOrderWaiting, std::make_unique<CustomerWaiting>(level));
    // 2, 3, 4, 7, 6 and 5, and 15 below, are the kitchen's.
    BindKitchenTimerLogics(bucket, level.Entities());
    bucket.SetTimerLogic(TimerType::BoosterPowerIncrease, std::make_unique<BoosterPowerIncrease>(level));
    bucket.SetTimerLogic(TimerType::BoosterRelease, std::make_unique<BoosterRelease>(level));
}

}  // namespace Zestory::Timers
