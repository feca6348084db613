/*
 * Moves bowls between three devices by changing counts rather than by handling one object per
 * bowl. The box and the dirty-bowl table keep the count inside the product they hold, while the
 * washer destroys the stack it is given and keeps two plain counters. Delays run on level timers,
 * and FinishTimer books the result and may start the next one. The washer reaches the box through
 * TryRespawnIceCreamBowl, whose refusal holds up further washing until a place is free.
 */
#include "kitchen/devices/bowl_devices.h"

#include "kitchen/devices/device_user.h"
#include "kitchen/products/base_product.h"
#include "kitchen/products/product_controller.h"
#include "level/net/net_sync.h"
#include "level/timers/timers_bucket.h"

namespace Zestory::Devices {

using Timers::TimerType;

bool BowlBoxDeviceState::Equals(const BaseDeviceState& other) const {
    const auto* same = dynamic_cast<const BowlBoxDeviceState*>(&other);
    return same && BaseDeviceState::Equals(other) && bowlsCount == same->bowlsCount;
}

void BowlBoxDeviceState::Update(const BaseDevice& device) {
    BaseDeviceState::Update(device);
    bowlsCount = BowlBoxDevice::GetBowlsCount(device.Product());
}

bool DirtyBowlWasherDeviceState::Equals(const BaseDeviceState& other) const {
    const auto* same = dynamic_cast<const DirtyBowlWasherDeviceState*>(&other);
    return same && BaseDeviceState::Equals(other) && isWashing == same->isWashing && hasManyBowls == same->hasManyBowls;
}

void DirtyBowlWasherDeviceState::Update(const BaseDevice& device) {
    BaseDeviceState::Update(device);
    const auto* washer = dynamic_cast<const DirtyBowlWasherDevice*>(&device);
    // IsWashing means that dirty bowls are left, not that a timer runs. With one clean bowl
    // refused by a full box and one dirty bowl behind it, both flags are true while no wash is
    // under way.
    isWashing = washer && washer->IsWashing();
    hasManyBowls = washer && washer->GetBowlsCount() > 1;
}

// Bowl box.

void BowlBoxDevice::PostInitialize(const SvConfigGame::DeviceConfig& config, Cell& cell) {
    BoxDevice::PostInitialize(config, cell);
    productMixRouter = level.mix.TryCreateRouter(productId);
}

std::uint32_t BowlBoxDevice::GetBowlsCount(const BaseProduct* product) {
    const auto* stack = dynamic_cast<const IceCreamBowlProduct*>(product);
    return stack ? stack->count : 0;
}

void BowlBoxDevice::SetBowlsCount(BaseProduct* product, std::uint32_t count) {
    if (auto* stack = dynamic_cast<IceCreamBowlProduct*>(product)) stack->count = count;
}

BaseProduct* BowlBoxDevice::CreateProduct(std::uint32_t count) {
    BaseProduct* created = level.products.CreateProduct(productId, ProductCost, NoUid);
    SetBowlsCount(created, count);
    return created;
}

// A non-zero count makes a new product, so the stack left in the box is another entity than the
// one the cook took. The old stack is not destroyed here: callers hand it over first or come with
// an empty box.
void BowlBoxDevice::Refill(std::uint32_t count) {
    NetSync::SetProduct(*this, count == 0 ? nullptr : CreateProduct(count));
}

bool BowlBoxDevice::CanInterrupt(std::uint32_t) { return GetBowlsCount() >= 1; }

bool BowlBoxDevice::TrySwap(IDeviceUser& character, std::int64_t) {
    if (IsLockedSwap()) return false;
    const std::uint32_t n = GetBowlsCount();
    // A cook that holds a ware gets a bowl too: only the hands count.
    if (n > 0 && !character.Product()) {
        // The old stack itself becomes the single bowl in the hands: with n = 3 it is set to 1 and
        // the box gets a new stack of 2. The count was read earlier because it is overwritten
        // here. With n = 1 the box ends up empty.
        BaseProduct* bowl = Product();
        SetBowlsCount(bowl, 1);
        NetSync::SetProduct(character, bowl);
        Refill(n - 1);
        return true;
    }
    BaseProduct* held = character.Product();
    if (!held) return false;
    const MixRouter* router = held->GetMixRouter();
    // The held product must match a fresh bowl, so a bowl that was mixed further stays in the
    // hands. A full box refuses as well: 2 bowls become 3, at 3 nothing changes.
    if (n >= ProductMaxCount || !productMixRouter || !router || !router->IsEquals(*productMixRouter)) return false;
    character.DestroyProduct();
    if (n > 0)
        SetBowlsCount(Product(), n + 1);
    else
        Refill(1);
    return true;
}

bool BowlBoxDevice::TryMix(IDeviceUser& character, std::int64_t) {
    BaseProduct* held = character.Product();
    if (IsLockedMix() || !held) return false;
    const std::uint32_t n = GetBowlsCount();
    if (n == 0) return false;
    BaseProduct* own = Product();
    if (!NetSync::TryMix(*own, *held)) {
        CountWrongMix(character);
        return false;
    }
    level.net.DestroyProduct(character);
    NetSync::SetProduct(character, own);
    Refill(n - 1);
    return true;
}

bool BowlBoxDevice::TryRespawnIceCreamBowl() {
    const std::uint32_t n = GetBowlsCount();
    if (n >= ProductMaxCount) return false;
    if (n > 0)
        SetBowlsCount(Product(), n + 1);
    else
        Refill(1);
    return true;
}

// Dirty-bowl table.

void DirtyBowlTableDevice::PostInitialize(const SvConfigGame::DeviceConfig&, Cell&) {
    NewDirtyBowlsCount = 0;
    currentPendingBowls = 0;
    if (const DeviceProcessContainer* process = GetProcess()) productTypeId = process->AddedProduct().productid();
}

DeviceProcessContainer* DirtyBowlTableDevice::GetProcess() {
    auto* timed = Processes(SvConfigCommon::TimerProcess);
    return timed && !timed->empty() ? &timed->front() : nullptr;
}

std::uint32_t DirtyBowlTableDevice::GetDirtyBowlsCount(const BaseProduct* product) {
    const auto* stack = dynamic_cast<const IceCreamDirtyBowlProduct*>(product);
    return stack ? stack->Count() : 0;
}

void DirtyBowlTableDevice::SetDirtyBowlsCount(BaseProduct* product, std::uint32_t count) {
    if (auto* stack = dynamic_cast<IceCreamDirtyBowlProduct*>(product)) stack->SetCount(count);
}

BaseProduct* DirtyBowlTableDevice::CreateProduct(std::uint32_t count) {
    BaseProduct* created = level.products.CreateProduct(productTypeId, ProductCost, NoUid);
    SetDirtyBowlsCount(created, count);
    return created;
}

void DirtyBowlTableDevice::Update(std::int64_t time) {
    if (NewDirtyBowlsCount == 0) return;
    DeviceProcessContainer* process = GetProcess();
    if (!process) {
        log.Error("Not found time processes!");
        // Dropped, so that the error is logged once per return of bowls and not in each frame.
        NewDirtyBowlsCount = 0;
        return;
    }
    // A batch counts while its creation timer exists, also when it was taken from the queue by the
    // end of the previous one: new bowls then wait in the queue instead of replacing it.
    const bool counting = ActiveProcess() || level.timers.IsExists(Uid(), TimerType::ProductDirtyBowlCreation);
    if (counting) {
        // The finish time is fixed now, so waiting in the queue adds no delay of its own. With a
        // delay of 5000, a batch started at 1000 ends at 6000; bowls returned at 3000 are queued
        // for 8000 and get the remaining 2000 when the first batch ends.
        pendingBowlsQueue.push_back({time + process->timer.Value(), NewDirtyBowlsCount});
        NewDirtyBowlsCount = 0;
        return;
    }
    // From the next frame on this marks a batch as running. The queue can hold batches at this
    // point when SetSpecificParams filled it while none was counting.
    SetActiveProcess(process);
    // The new bowls wait for the next frame behind the batch that starts now.
    if (TryUpdatePending(time)) return;
    currentPendingBowls = NewDirtyBowlsCount;
    NewDirtyBowlsCount = 0;
    ScheduleTimer(time, process->timer.Value());
}

bool DirtyBowlTableDevice::TryUpdatePending(std::int64_t time) {
    if (pendingBowlsQueue.empty()) return false;
    const PendingBowls next = pendingBowlsQueue.front();
    pendingBowlsQueue.pop_front();
    currentPendingBowls = next.Count;
    // An overdue batch gets a duration of 0 instead of a negative one.
    ScheduleTimer(time, next.FinishTime > time ? next.FinishTime - time : 0);
    return true;
}

void DirtyBowlTableDevice::ScheduleTimer(std::int64_t time, std::int64_t duration) {
    Timers::Timer timer;
    timer.type = TimerType::ProductDirtyBowlCreation;
    timer.startTime = time;
    timer.endTime = time + duration;
    timer.entityID = Uid();
    level.timers.Set(timer);
}

void DirtyBowlTableDevice::FinishTimer() {
    BaseDevice::FinishTimer();
    SetActiveProcess(nullptr);
    // The finished batch has to land before TryUpdatePending runs, which overwrites
    // currentPendingBowls with the next batch. A stack still on the table grows, 2 and 3 making 5,
    // and stays the same product.
    if (currentPendingBowls != 0) {
        if (auto* stack = dynamic_cast<IceCreamDirtyBowlProduct*>(Product()))
            stack->SetCount(stack->Count() + currentPendingBowls);
        else
            NetSync::SetProduct(*this, CreateProduct(currentPendingBowls));
        currentPendingBowls = 0;
    }
    TryUpdatePending(level.timers.CurrentTime);
}

bool DirtyBowlTableDevice::TrySwap(IDeviceUser& character, std::int64_t time) {
    BaseProduct* held = character.Product();
    if (!held && Product()) return BaseDevice::TrySwap(character, time);
    auto* carried = dynamic_cast<IceCreamDirtyBowlProduct*>(held);
    if (!carried) return false;
    if (auto* stack = dynamic_cast<IceCreamDirtyBowlProduct*>(Product())) {
        stack->SetCount(stack->Count() + carried->Count());
        character.DestroyProduct();
        return true;
    }
    if (!Product()) return BaseDevice::TrySwap(character, time);
    return false;
}

void DirtyBowlTableDevice::SetSpecificParams(const SvMessages::DeviceSpecificParams& params) {
    pendingBowlsQueue.clear();
    for (const auto& item : params.dirtybowltable().items())
        pendingBowlsQueue.push_back({item.finishtime(), item.count()});
}

// Dish washer.

void DirtyBowlWasherDevice::PostInitialize(const SvConfigGame::DeviceConfig&, Cell&) {
    auto* timed = Processes(SvConfigCommon::TimerProcess);
    SetActiveProcess(timed && !timed->empty() ? &timed->front() : nullptr);
}

bool DirtyBowlWasherDevice::TrySwap(IDeviceUser& character, std::int64_t time) {
    if (IsLockedSwap()) return false;
    auto* stack = dynamic_cast<IceCreamDirtyBowlProduct*>(character.Product());
    if (!stack) return false;
    dirtyBowlsCount += stack->Count();
    character.DestroyProduct();
    TryScheduleTimer(time);
    return true;
}

void DirtyBowlWasherDevice::TryScheduleTimer(std::int64_t time) {
    const DeviceProcessContainer* process = ActiveProcess();
    // A clean bowl still waiting blocks the next wash. With a full box and 2 dirty bowls, the
    // first wash leaves 1 clean, 1 dirty and no timer; once a cook takes a bowl from the box,
    // Update returns the clean one and the second wash starts.
    if (!process || dirtyBowlsCount == 0 || cleanBowlsCount != 0) return;
    if (level.timers.IsExists(Uid(), GetTimerType())) return;
    level.timers.Add(Uid(), GetTimerType(), time, time + process->timer.Value(), 0);
}

void DirtyBowlWasherDevice::FinishTimer() {
    BaseDevice::FinishTimer();
    // A server state may have emptied the washer while its wash ran.
    if (dirtyBowlsCount == 0) return;
    // Both counts change before the return to the box, because that may schedule the next wash and
    // must not see the finished bowl as dirty. The check above also keeps the unsigned count from
    // wrapping below 0.
    ++cleanBowlsCount;
    --dirtyBowlsCount;
    TryReturnBowlsToBox(level.timers.CurrentTime);
}

void DirtyBowlWasherDevice::TryReturnBowlsToBox(std::int64_t time) {
    if (cleanBowlsCount == 0 || !LinkedBowlBoxDevice) return;
    if (!LinkedBowlBoxDevice->TryRespawnIceCreamBowl()) return;
    // Has to come before TryScheduleTimer, which does nothing while a clean bowl waits.
    --cleanBowlsCount;
    TryScheduleTimer(time);
}

void DirtyBowlWasherDevice::Update(std::int64_t time) { TryReturnBowlsToBox(time); }

void DirtyBowlWasherDevice::SetSpecificParams(const SvMessages::DeviceSpecificParams& params) {
    cleanBowlsCount = params.dirtybowlwasher().cleanbowlscount();
    dirtyBowlsCount = params.dirtybowlwasher().dirtybowlscount();
}

}  // namespace Zestory::Devices
