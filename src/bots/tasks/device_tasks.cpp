/*
 * Each task here looks for a suitable device in CanExecute, keeps it in target, and has the shared
 * Execute tap it. CanExecute therefore has to succeed before Execute, and Dispose drops the target
 * again. The outside-area variant of setting a product down also watches the shared table after
 * the handover.
 */
#include "bots/tasks/device_tasks.h"

#include "actors/characters/base_character.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/products/base_product.h"

namespace Zestory::Bots::Tasks {

void DeviceSampleTask::Execute() {
    BaseTask::Execute();
    TapOrFinish(target.Get());
}

void DeviceSampleTask::Dispose() {
    target.Reset();
    SampleTask::Dispose();
}

bool CreateDeviceProductTask::CanExecute() {
    const BaseCharacter* character = Character();
    // Sample() is checked here and in HeldHistory because the searches below take it by reference.
    if (!character || character->Product() || !Sample()) return false;
    target = Bot()->AvailableItems().FindEmptyInputProductDevice(*Sample());
    return bool(target);
}

bool TakeProductForDeviceTask::CanExecute() {
    if (!HandsEmpty()) return false;
    target = Bot()->AvailableItems().FindProductForDevice(*Sample());
    return bool(target);
}

bool TakeProductForDeviceOutsideAreaTask::CanExecute() {
    if (!HandsEmpty()) return false;
    target = Bot()->AvailableItems().FindProductForDeviceOutsideArea(*Sample());
    return bool(target);
}

// Shared by both set tasks, so null means there is nothing to place and no search is made.
const GraphRouterHistory* SetProductToDeviceTask::HeldHistory() const {
    const BaseCharacter* character = Character();
    if (!character || !character->Product() || !Sample()) return nullptr;
    return HistoryIn(character->Product(), GraphIndex());
}

bool SetProductToDeviceTask::CanExecute() {
    const GraphRouterHistory* history = HeldHistory();
    if (!history) return false;
    target = Bot()->AvailableItems().FindDeviceForSetProduct(*history, *Sample());
    return bool(target);
}

bool SetProductDeviceOutsideAreaTask::CanExecute() {
    const GraphRouterHistory* history = HeldHistory();
    if (!history) return false;
    target = Bot()->AvailableItems().FindDeviceForSetProductInIntersectingArea(*history, *Sample());
    if (!target) return false;
    // Noted while the product is still in the hands, since the watch needs its id once it lies on
    // the table.
    productUid = Character()->Product()->Uid();
    return true;
}

void SetProductDeviceOutsideAreaTask::Execute() {
    // The watch begins before the tap, so it is already in place when the product changes hands.
    if (BaseDevice* table = target.Get(); table && Bot()) handoff.Watch(*table, productUid, *Bot(), HandoffTimeout());
    SetProductToDeviceTask::Execute();
}

void SetProductDeviceOutsideAreaTask::Dispose() {
    // Ends the watch before the id and the target it was set up with are cleared.
    handoff.Stop();
    productUid = -1;
    SetProductToDeviceTask::Dispose();
}

}  // namespace Zestory::Bots::Tasks
