#include "level/timers/timer_logics.h"

#include <memory>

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

// PENDING(kitchen): each of the five finds the BaseDevice registered under timer.entityID in
// level.Entities() and, when there is one, calls its StartTimer(timer), PauseTimer(timer) (pause and
// resume alike), UpdateTimer(timer), StopTimer() or FinishTimer().
void AbstractDeviceTimerLogic::Start(const Timer&) {}
void AbstractDeviceTimerLogic::Pause(const Timer&, bool) {}
void AbstractDeviceTimerLogic::Update(const Timer&) {}
void AbstractDeviceTimerLogic::Stop(const Timer&) {}
void AbstractDeviceTimerLogic::Finish(const Timer&) {}

// PENDING(kitchen): as the device logic, on the device that holds the BaseProduct registered under
// timer.entityID; nothing when the product is unknown or lies in no device.
void AbstractProductProgress::Start(const Timer&) {}
void AbstractProductProgress::Pause(const Timer&, bool) {}
void AbstractProductProgress::Update(const Timer&) {}
void AbstractProductProgress::Stop(const Timer&) {}
void AbstractProductProgress::Finish(const Timer&) {}

void CharacterMoving::Finish(const Timer&) {
    // PENDING(actors): the BaseCharacter registered under timer.entityID: its PathFollower2.FinishMoving(),
    //     then PENDING(level): GameInput.ProcessFinishMoving(character, timer).
}

void ProductProgressNormal::Finish(const Timer& timer) {
    BaseProduct* product = level.Entities().GetEntity<BaseProduct>(timer.entityID);
    if (!product) return;
    product->SetProgress(1);
    product->SetProgressDebug(0);
    if (!product->DeviceEntity()) return;
    // PENDING(kitchen): the device's FinishTimer(), then its Update(timer.endTime); when its running process has
    //     TimerOver > 0: level.GetTimersBucket().Add(uid, ProductProgressOver, timer.endTime,
    //     timer.endTime + TimerOver, 0), so the over-cooking follows the cooking without a gap.
}

void ProductProgressOver::Finish(const Timer& timer) {
    BaseProduct* product = level.Entities().GetEntity<BaseProduct>(timer.entityID);
    if (!product) return;
    product->SetOverProgress(1);
    product->SetProgressDebug(0);
    if (!product->DeviceEntity()) return;
    // PENDING(kitchen): with a running process on the device: its FinishTimer(), then its Update(timer.endTime).
}

void ProductDirtyBowlWashing::Finish(const Timer&) {
    // PENDING(kitchen): when the device is found: its product's SetProgress(1), then (if it still holds one)
    //     SetProgressDebug(0); then FinishTimer(). No Update.
}

void DeviceProductProgressAdding::Finish(const Timer&) {
    // PENDING(kitchen): when the device is found and holds a product: SetProgress(1), SetProgressDebug(0),
    //     FinishTimer(), Update(timer.endTime); otherwise nothing.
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
    bucket.SetTimerLogic(TimerType::ProductProgressNormal, std::make_unique<ProductProgressNormal>(level));
    bucket.SetTimerLogic(TimerType::ProductProgressOver, std::make_unique<ProductProgressOver>(level));
    bucket.SetTimerLogic(TimerType::DeviceProductGeneration, std::make_unique<DeviceProductGeneration>(level));
    bucket.SetTimerLogic(TimerType::DeviceProductProgressAdding, std::make_unique<DeviceProductProgressAdding>(level));
    bucket.SetTimerLogic(TimerType::ProductDirtyBowlWashing, std::make_unique<ProductDirtyBowlWashing>(level));
    bucket.SetTimerLogic(TimerType::ProductDirtyBowlCreation, std::make_unique<ProductDirtyBowlCreation>(level));
    bucket.SetTimerLogic(TimerType::BoosterPowerIncrease, std::make_unique<BoosterPowerIncrease>(level));
    bucket.SetTimerLogic(TimerType::BoosterRelease, std::make_unique<BoosterRelease>(level));
    bucket.SetTimerLogic(TimerType::CustomerSeatLocked, std::make_unique<CustomerSeatLocked>(level));
}

}  // namespace Zestory::Timers
