/*
 * Both devices gather their processes in PostInitialize, exchange a held product through one
 * shared helper, and end their work in FinishTimer, which changes the product first and adds the
 * process's cost only when that change succeeded. They differ in who owns the timer: the dispenser
 * reads progress from a timer stored under the product's uid, while the adder keeps its timer
 * under its own uid. The dispenser also creates products, from Update, from a cook's request or at
 * the level's start, and each of these ends in CreateProduct.
 */
#include "kitchen/devices/dispenser_devices.h"

#include "kitchen/devices/device_user.h"
#include "kitchen/products/base_product.h"
#include "kitchen/products/product_controller.h"
#include "level/net/net_sync.h"
#include "level/timers/timers_bucket.h"

namespace Zestory {

using Timers::TimerType;

namespace {

const Logger& AdderLog() {
    static const Logger log("DispenserAdderDevice");
    return log;
}

// The pointers aim at the device's own process entries, so those entries must stay in place for as
// long as the lists are used. A device without processes of this id gives an empty list.
std::vector<DeviceProcessContainer*> ListOf(BaseDevice& device, DeviceProcessID id) {
    std::vector<DeviceProcessContainer*> list;
    if (auto* group = device.Processes(id))
        for (auto& process : *group) list.push_back(&process);
    return list;
}

// The swap of both dispensers, with a product in the cook's hands: it goes onto an empty device,
// or changes places with a product the cook may take, when some process takes it.
bool SwapDispenserProduct(BaseDevice& device, IDeviceUser& character) {
    BaseProduct* held = character.Product();
    // Asked even when the device is empty: a product that fits no process is refused and stays in
    // the cook's hands.
    if (!held || !device.IsSwappable(*held)) return false;
    BaseProduct* own = device.Product();
    if (!own) {
        NetSync::SetProduct(device, held);
        NetSync::SetProduct(character, nullptr);
        return true;
    }
    if (!device.CanInterrupt(character.Id())) return false;
    // The old product was read into a local above, so overwriting the device's slot first does not
    // lose it.
    NetSync::SetProduct(device, held);
    NetSync::SetProduct(character, own);
    return true;
}

}  // namespace

// When the list is empty, noTimeProcesses stays empty too, so Update, SwapNewProduct and
// OnLevelStarted have nothing to create.
void DispenserDevice::PostInitialize(const SvConfigGame::DeviceConfig&, Cell&) {
    timerProcesses = ListOf(*this, SvConfigCommon::TimerProcess);
    if (timerProcesses.empty()) {
        log.Error("Don't find timer processes!");
        return;
    }
    for (DeviceProcessContainer* process : timerProcesses)
        if (process->timer.Value() == 0) noTimeProcesses.push_back(process);
}

void DispenserDevice::SetProduct(BaseProduct* value) {
    BaseDevice::SetProduct(value);
    if (value) value->SetProgressType(ProgressType::Timer);
}

// The process passed in only names the product to make. The timer runs with the device's active
// process, which is looked up after the product has been set, and no timer starts if either of
// them is null.
void DispenserDevice::CreateProduct(const DeviceProcessContainer& noTimeProcess, std::int64_t time) {
    SetProduct(level.products.CreateProduct(noTimeProcess.AddedProduct().productid(), ProductCost, NoUid));
    BaseProduct* made = Product();
    DeviceProcessContainer* process = ActiveProcess();
    if (made && process) RunTimer(*made, *process, time);
}

// True means that a product was made on the device; the cook's hands stay empty and a later swap
// takes it.
bool DispenserDevice::SwapNewProduct(IDeviceUser& character, std::int64_t time) {
    if (Product() || !IsHandsFree(character)) return false;
    for (const DeviceProcessContainer* process : noTimeProcesses) {
        // A process with input products needs something to work on, so it cannot start from an
        // empty device. The first process without inputs wins.
        if (!process->InputProducts().empty()) continue;
        CreateProduct(*process, time);
        return true;
    }
    return false;
}

// The order of the checks decides what a click means: a held ware is refused through SwapWare, a
// held product is exchanged, and only free hands take the standing ware, then the product, then
// ask for a new one.
bool DispenserDevice::TrySwap(IDeviceUser& character, std::int64_t time) {
    if (IsLockedSwap()) return false;
    if (character.Ware()) return SwapWare(character);
    if (character.Product()) return SwapProduct(character);
    if (BaseWare* standing = Ware()) {
        NetSync::SetWare(character, standing);
        NetSync::SetWare(*this, nullptr);
        return true;
    }
    if (BaseProduct* own = Product(); own && CanInterrupt(character.Id())) {
        NetSync::SetProduct(character, own);
        NetSync::SetProduct(*this, nullptr);
        return true;
    }
    // Also reached when a product lies here but may not be interrupted yet; SwapNewProduct then
    // returns false because the device is not empty.
    return SwapNewProduct(character, time);
}

bool DispenserDevice::SwapProduct(IDeviceUser& character) { return SwapDispenserProduct(*this, character); }

bool DispenserDevice::CanInterrupt(std::uint32_t) {
    const BaseProduct* own = Product();
    const DeviceProcessContainer* process = ActiveProcess();
    if (!own || !process || process->CanInterrupt()) return true;
    return own->IsProcessEnd(*process);
}

// The emptiness test is repeated for each process: with two auto-run processes the first fills the
// device and the second finds it taken. The product is read again after the loop, so one made in
// this call gets its progress in the same frame.
void DispenserDevice::Update(std::int64_t time) {
    for (const DeviceProcessContainer* process : noTimeProcesses)
        if (!Product() && process->AutoRun()) CreateProduct(*process, time);
    const BaseProduct* own = Product();
    const DeviceProcessContainer* process = ActiveProcess();
    if (own && process && !own->IsProcessEnd(*process)) UpdateProgress(time);
}

// Without a running or stored cooking timer for the product its progress keeps the last value.
void DispenserDevice::UpdateProgress(std::int64_t now) {
    BaseProduct* own = Product();
    Timers::Timer timer;
    if (own && level.timers.TryGetTimerByEntityID(own->Uid(), TimerType::ProductProgressNormal, timer))
        own->SetProgress(timer.GetNormValue(now));
}

void DispenserDevice::FinishTimer() {
    BaseDevice::FinishTimer();
    BaseProduct* own = Product();
    DeviceProcessContainer* process = ActiveProcess();
    // The cost grows only when the product really moved to its next stage; the event below is
    // raised in both cases.
    if (own && process && NetSync::TrySwitchVertex(*own, *process))
        level.products.AddProductCostAddition(*own, process->productCostAddition.Value());
    InvokeRunProcessEvent(false);
}

// A product that already lies here is not replaced; its timer is started from the level's start
// time instead. Dispensers without an auto-run process do nothing here.
void DispenserDevice::OnLevelStarted(std::int64_t time) {
    for (const DeviceProcessContainer* autoRun : noTimeProcesses) {
        if (!autoRun->AutoRun()) continue;
        BaseProduct* own = Product();
        DeviceProcessContainer* process = ActiveProcess();
        if (!own)
            CreateProduct(*autoRun, time);
        else if (process)
            RunTimer(*own, *process, time);
    }
}

namespace Devices {

void DispenserAdderDevice::PostInitialize(const SvConfigGame::DeviceConfig&, Cell&) {
    timerProcesses = ListOf(*this, SvConfigCommon::AddingProcess);
    if (timerProcesses.empty()) AdderLog().Error("Don't find timer processes!");
}

bool DispenserAdderDevice::SwapProduct(IDeviceUser& character) { return SwapDispenserProduct(*this, character); }

// Unlike the dispenser, this does not ask the process whether it may be interrupted, so such a
// setting cannot release the product early.
bool DispenserAdderDevice::CanInterrupt(std::uint32_t) {
    const BaseProduct* own = Product();
    const DeviceProcessContainer* process = ActiveProcess();
    if (!own || !process) return true;
    return own->IsProcessEnd(*process);
}

// May be called repeatedly for the same product: a running timer is left alone, a paused one is
// resumed, and a finished product gets none, so the topping is not added a second time.
void DispenserAdderDevice::RunTimer(BaseProduct& target, DeviceProcessContainer& process, std::int64_t time) {
    if (target.IsProcessEnd(process)) return;
    Timers::Timer existing;
    if (level.timers.TryGetTimerByEntityID(Uid(), GetTimerType(), existing)) {
        if (!existing.IsRunning()) level.timers.Resume(Uid(), GetTimerType(), time, process.timer.Value());
        return;
    }
    // A process without a time, or one that counts taps, gets no timer here.
    if (process.timer.Value() <= 0 || process.tapCount.Value() != 0) return;
    // With a 3000 ms process started at 10000 the timer ends at 13000.
    level.timers.Add(Uid(), GetTimerType(), time, time + process.timer.Value(), 0);
}

void DispenserAdderDevice::FinishTimer() {
    BaseDevice::FinishTimer();
    BaseProduct* own = Product();
    DeviceProcessContainer* process = ActiveProcess();
    // The topping's cost addition is earned only if the mix succeeded.
    if (own && process &&
        level.products.TryMixWithAdditiveProduct(ProductCost, *own, process->AddedProduct().productid()))
        level.products.AddProductCostAddition(*own, process->productCostAddition.Value());
    InvokeRunProcessEvent(false);
}

}  // namespace Devices
}  // namespace Zestory
