/*
 * Carries timer events to the devices they concern. One family of logics reads the timer's entity
 * id as a device; the other reads it as a product and goes on to the device that product names. An
 * event whose target cannot be found is dropped. Finishing a step that works on a product
 * completes the product's progress before the device hears of it, and a finished normal run can
 * start an over-run timer for the same product.
 */
#include "kitchen/devices/device_timer_logics.h"

#include <memory>

#include "kitchen/devices/base_device.h"
#include "kitchen/products/base_product.h"
#include "level/net/net_entity_manager.h"
#include "level/timers/timers_bucket.h"

namespace Zestory::Timers {

BaseDevice* DeviceTimerLogic::Find(const Timer& timer) const { return entities.GetEntity<BaseDevice>(timer.entityID); }

void DeviceTimerLogic::Start(const Timer& timer) {
    if (BaseDevice* device = Find(timer)) device->StartTimer(timer);
}

void DeviceTimerLogic::Pause(const Timer& timer, bool) {
    if (BaseDevice* device = Find(timer)) device->PauseTimer(timer);
}

void DeviceTimerLogic::Update(const Timer& timer) {
    if (BaseDevice* device = Find(timer)) device->UpdateTimer(timer);
}

void DeviceTimerLogic::Stop(const Timer& timer) {
    if (BaseDevice* device = Find(timer)) device->StopTimer();
}

void DeviceTimerLogic::Finish(const Timer& timer) {
    if (BaseDevice* device = Find(timer)) device->FinishTimer();
}

// Progress is completed first, so the device already sees a finished product in `FinishTimer`. An
// empty device still finishes its timer, unlike in the adding step below.
void DirtyBowlWashingLogic::Finish(const Timer& timer) {
    BaseDevice* device = Find(timer);
    if (!device) return;
    if (BaseProduct* product = device->Product()) {
        product->SetProgress(1);
        product->SetProgressDebug(0);
    }
    device->FinishTimer();
}

void ProductProgressAddingLogic::Finish(const Timer& timer) {
    BaseDevice* device = Find(timer);
    // Without a product the step has nothing to finish, and the device keeps its timer copy.
    BaseProduct* product = device ? device->Product() : nullptr;
    if (!product) return;
    product->SetProgress(1);
    product->SetProgressDebug(0);
    device->FinishTimer();
    // The device is stepped at the time the timer was due, not at the time of handling: a timer
    // due at 5000 and handled at 5016 still passes 5000.
    device->Update(timer.endTime);
}

BaseProduct* ProductProgressLogic::FindProduct(const Timer& timer) const {
    return entities.GetEntity<BaseProduct>(timer.entityID);
}

// Looked up anew for each event, so the event goes to whichever device the product names at that
// moment, or nowhere when it has none.
BaseDevice* ProductProgressLogic::FindDevice(const Timer& timer) const {
    BaseProduct* product = FindProduct(timer);
    return product ? product->Device() : nullptr;
}

void ProductProgressLogic::Start(const Timer& timer) {
    if (BaseDevice* device = FindDevice(timer)) device->StartTimer(timer);
}

void ProductProgressLogic::Pause(const Timer& timer, bool) {
    if (BaseDevice* device = FindDevice(timer)) device->PauseTimer(timer);
}

void ProductProgressLogic::Update(const Timer& timer) {
    if (BaseDevice* device = FindDevice(timer)) device->UpdateTimer(timer);
}

void ProductProgressLogic::Stop(const Timer& timer) {
    if (BaseDevice* device = FindDevice(timer)) device->StopTimer();
}

void ProductProgressNormalLogic::Finish(const Timer& timer) {
    // The product is marked complete even when no device holds it; only the steps after that need
    // one.
    BaseProduct* product = FindProduct(timer);
    if (!product) return;
    product->SetProgress(1);
    product->SetProgressDebug(0);
    BaseDevice* device = product->Device();
    if (!device) return;
    device->FinishTimer();
    device->Update(timer.endTime);
    // The device may have moved the product on or let it go in its update.
    const DeviceProcessContainer* process = device->ActiveProcess();
    if (!process) return;
    // Read after the update, so the duration belongs to the process active now, with any override
    // applied. The over-run begins exactly where the normal run ended: an end of 10000 and an over
    // time of 4000 give a timer from 10000 to 14000. With 0 or less, no over-run is started.
    const std::int64_t overTime = process->timerOver.Value();
    if (overTime > 0)
        timers.Add(timer.entityID, TimerType::ProductProgressOver, timer.endTime, timer.endTime + overTime, 0);
}

void ProductProgressOverLogic::Finish(const Timer& timer) {
    BaseProduct* product = FindProduct(timer);
    if (!product) return;
    product->SetOverProgress(1);
    product->SetProgressDebug(0);
    BaseDevice* device = product->Device();
    // Here the process is tested before the device is told, so a device with no active process
    // gets neither `FinishTimer` nor an update, though the product's over progress is already set.
    if (!device || !device->ActiveProcess()) return;
    device->FinishTimer();
    device->Update(timer.endTime);
}

// The bucket itself is handed to the normal logic because finishing there adds the follow-up timer
// to it.
void BindKitchenTimerLogics(TimersBucket& bucket, const NetEntityManager& entities) {
    bucket.SetTimerLogic(TimerType::ProductProgressNormal,
                         std::make_unique<ProductProgressNormalLogic>(entities, bucket));
    bucket.SetTimerLogic(TimerType::ProductProgressOver, std::make_unique<ProductProgressOverLogic>(entities, bucket));
    // Types bound to the plain `DeviceTimerLogic` only forward their events and leave the
    // product's progress alone.
    bucket.SetTimerLogic(TimerType::DeviceProductGeneration, std::make_unique<DeviceTimerLogic>(entities));
    bucket.SetTimerLogic(TimerType::DeviceProductProgressAdding,
                         std::make_unique<ProductProgressAddingLogic>(entities));
    bucket.SetTimerLogic(TimerType::ProductDirtyBowlWashing, std::make_unique<DirtyBowlWashingLogic>(entities));
    bucket.SetTimerLogic(TimerType::ProductDirtyBowlCreation, std::make_unique<DeviceTimerLogic>(entities));
    bucket.SetTimerLogic(TimerType::CustomerSeatLocked, std::make_unique<DeviceTimerLogic>(entities));
}

}  // namespace Zestory::Timers
