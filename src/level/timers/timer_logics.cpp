/*
 * Passes timer events on to the customers, cooks and boosters they belong to. BindTimerLogics
 * registers one logic per timer type; the bucket then calls it, and the logic finds its target
 * through the timer's entity id. Customer logics share a base that mirrors the timer into the
 * customer, and the derived ones add the end of the walk or the next step of the customer's
 * states. Targets are looked up on every call, so a timer whose customer or cook is not found has
 * no effect here.
 */
#include "level/timers/timer_logics.h"

#include <memory>

#include "actors/actors_presenter.h"
#include "actors/characters/base_character.h"
#include "actors/customers/customer.h"
#include "kitchen/devices/device_timer_logics.h"
#include "kitchen/products/base_product.h"
#include "level/boosters/active_boosters.h"
#include "level/game_level.h"
#include "level/input/game_input.h"
#include "level/level_presenter.h"

namespace Zestory::Timers {

namespace {
// A booster timer's entity id is a character id.
std::uint32_t CharacterIdOf(const Timer& timer) { return std::uint32_t(timer.entityID); }

Customer* FindCustomer(GameLevel& level, const Timer& timer) {
    return level.Entities().GetEntity<Customer>(timer.entityID);
}
}  // namespace

void AbstractCustomerLogic::Start(const Timer& timer) {
    if (Customer* customer = FindCustomer(level, timer)) customer->Timer = timer;
}
// The flag is not needed: the timer passed in already carries its pause time, or 0 after a resume,
// and the whole value is copied.
void AbstractCustomerLogic::Pause(const Timer& timer, bool) {
    if (Customer* customer = FindCustomer(level, timer)) customer->Timer = timer;
}
void AbstractCustomerLogic::Update(const Timer& timer) {
    if (Customer* customer = FindCustomer(level, timer)) customer->Timer = timer;
}
// Clears whatever timer the customer holds, without comparing it with the stopped one. When one
// customer timer replaces another, the old one therefore has to be stopped before the new one
// starts.
void AbstractCustomerLogic::Stop(const Timer& timer) {
    if (Customer* customer = FindCustomer(level, timer)) customer->Timer.reset();
}
void AbstractCustomerLogic::Finish(const Timer& timer) {
    if (Customer* customer = FindCustomer(level, timer)) customer->Timer.reset();
}

void CharacterMoving::Finish(const Timer& timer) {
    BaseCharacter* character = level.Entities().GetEntity<BaseCharacter>(timer.entityID);
    if (!character) return;
    // The path is completed first, so the input handler below sees a cook whose walk is over.
    character->PathFollower().FinishMoving();
    if (GameInput* input = level.GetGameInput()) input->ProcessFinishMoving(*character, timer);
}

void CustomerWaiting::Finish(const Timer& timer) {
    // The finished timer is cleared before the states flow hears of it. If the handler starts the
    // customer's next timer, clearing afterwards would wipe that new one.
    AbstractCustomerLogic::Finish(timer);
    if (Customer* customer = FindCustomer(level, timer))
        if (customer->StatesFlow()) customer->StatesFlow()->TimerFinishedHandler(timer);
}

// A walk cut short is also ended in the presenter, but the states flow is not told; only Finish
// moves the customer on.
void CustomerMovement::Stop(const Timer& timer) {
    AbstractCustomerLogic::Stop(timer);
    if (Customer* customer = FindCustomer(level, timer))
        level.Context().presenter.Actors().FinishCustomerWalk(*customer);
}

void CustomerMovement::Finish(const Timer& timer) {
    AbstractCustomerLogic::Finish(timer);
    Customer* customer = FindCustomer(level, timer);
    if (!customer) return;
    // The visible walk ends before the states flow reacts, so whatever the flow does next does not
    // run into a walk still in progress.
    level.Context().presenter.Actors().FinishCustomerWalk(*customer);
    if (customer->StatesFlow()) customer->StatesFlow()->TimerFinishedHandler(timer);
}

void BoosterPowerIncrease::Start(const Timer& timer) {
    level.Context().presenter.UpdateBoosters(CharacterIdOf(timer), level.Time());
}

void BoosterPowerIncrease::Finish(const Timer& timer) {
    // The state changes before the presenter is refreshed, so the refresh comes after the booster
    // is ready. Without a boosters controller the refresh still happens.
    if (ActiveBoostersController* boosters = level.GetActiveBoostersController())
        boosters->UpdateActiveBoostersState(CharacterIdOf(timer), SvMessages::BoosterPowerStateReady);
    level.Context().presenter.UpdateBoosters(CharacterIdOf(timer), level.Time());
}

void BoosterRelease::Start(const Timer& timer) {
    level.Context().presenter.UpdateBoosters(CharacterIdOf(timer), level.Time());
}

void BoosterRelease::Finish(const Timer& timer) {
    // Same order as above: the release is stopped first, then the character's boosters are
    // refreshed.
    if (ActiveBoostersController* boosters = level.GetActiveBoostersController())
        boosters->StopReleasingActiveBoosters(CharacterIdOf(timer));
    level.Context().presenter.UpdateBoosters(CharacterIdOf(timer), level.Time());
}

void BindTimerLogics(TimersBucket& bucket, GameLevel& level) {
    bucket.SetTimerLogic(TimerType::CharacterMoving, std::make_unique<CharacterMoving>(level));
    // Spawning, thinking and waiting share one class, each with its own instance, because all
    // three only clear the timer and notify the states flow. Entry walking has its own class,
    // since its view must be ended too.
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
