/*
 * Runs a product through a chain of timed and adding steps. A successful mix or swap calls
 * TryRunProcess, which puts a timer in the level's bucket; when FinishTimer is called, the step is
 * applied to the product and the next process is chosen, but not started. Until a step has ended,
 * CanInterrupt keeps cooks from swapping the product out. Matching a product to a step relies on
 * its mix graph position, which both the swap checks and the waiting check use.
 */
#include "kitchen/devices/blender_device.h"

#include "kitchen/devices/device_user.h"
#include "kitchen/products/base_product.h"
#include "kitchen/products/product_controller.h"
#include "level/net/net_sync.h"
#include "level/timers/timers_bucket.h"

namespace Zestory::Devices {

using Timers::TimerType;

// The graph index selects the slot and the buffer must equal it exactly: a product in graph 2 with
// buffer 5 fits a process whose inputBuffers[2] is 5. The size check skips processes with no slot
// for that graph.
DeviceProcessContainer* BlenderDevice::GetProcessWithInputProduct(const BaseProduct& candidate) {
    const MixRouter* router = candidate.GetMixRouter();
    const RouterHistory* first = router ? router->GetOtherHistory() : nullptr;
    if (!first) return nullptr;
    const auto graph = std::size_t(first->graph->GraphIndex());
    const std::uint64_t buffer = first->currentVertex->buffer;
    for (auto& [id, list] : ProcessContainers())
        for (auto& process : list)
            if (graph < process.inputBuffers.size() && process.inputBuffers[graph] == buffer) return &process;
    return nullptr;
}

bool BlenderDevice::TryMix(IDeviceUser& character, std::int64_t time) {
    if (!BaseDevice::TryMix(character, time)) return false;
    // The base mix may have handed the finished product to the cook; the device is then empty and
    // this does nothing.
    TryRunProcess(time);
    return true;
}

bool BlenderDevice::TrySwap(IDeviceUser& character, std::int64_t time) {
    // Asked for full hands too, unlike in the base swap, so an unfinished product cannot be
    // exchanged either.
    if (!CanInterrupt(character.Id())) return false;
    if (const BaseProduct* held = character.Product(); held && !GetProcessWithInputProduct(*held)) return false;
    if (!BaseDevice::TrySwap(character, time)) return false;
    TryRunProcess(time);
    return true;
}

void BlenderDevice::TryRunProcess(std::int64_t time) {
    BaseProduct* own = Product();
    const DeviceProcessContainer* process = ActiveProcess();
    if (!own || !process || own->IsProcessEnd(*process)) return;
    const std::int64_t duration = process->timer.Value();
    if (duration > 0) {
        AddTimer(own->Uid(), TimerType::ProductProgressNormal, time, time + duration);
        own->SetProgressType(ProgressType::Timer);
    } else {
        // An adding step with no duration, due at once.
        AddTimer(Uid(), TimerType::DeviceProductProgressAdding, time, time);
    }
}

// An existing entry of the same entity and type is restarted with new times instead of being added
// twice.
void BlenderDevice::AddTimer(std::int64_t entityId, TimerType type, std::int64_t startTime, std::int64_t endTime) {
    Timers::Timer timer;
    if (level.timers.TryGetTimerByEntityID(entityId, type, timer)) {
        timer.startTime = startTime;
        timer.endTime = endTime;
        level.timers.Set(timer);
        return;
    }
    level.timers.Add(entityId, type, startTime, endTime, 0);
}

void BlenderDevice::FinishTimer() {
    BaseDevice::FinishTimer();
    BaseProduct* own = Product();
    DeviceProcessContainer* process = ActiveProcess();
    if (!own || !process) return;
    bool stepped = false;
    if (process->deviceProcessId == SvConfigCommon::AddingProcess)
        stepped = level.products.TryMixWithAdditiveProduct(ProductCost, *own, process->AddedProduct().productid());
    else if (process->deviceProcessId == SvConfigCommon::TimerProcess)
        stepped = NetSync::TrySwitchVertex(*own, *process);
    // A step that did not change the product adds no cost. The process is read here before the
    // next one replaces it.
    if (stepped) level.products.AddProductCostAddition(*own, process->productCostAddition.Value());
    // The next process starts with the next mix or swap.
    SetActiveProcess(GetProcess(*own, SvConfigCommon::WareNone));
}

void BlenderDevice::Update(std::int64_t time) {
    BaseProduct* own = Product();
    Timers::Timer timer;
    if (own && level.timers.TryGetTimerByEntityID(own->Uid(), TimerType::ProductProgressNormal, timer))
        own->SetProgress(timer.GetNormValue(time));
}

bool BlenderDevice::CanInterrupt(std::uint32_t) {
    const BaseProduct* own = Product();
    if (!own) return true;
    const DeviceProcessContainer* process = GetProcessWithInputProduct(*own);
    // A product that no process takes as input has nothing to wait for and may be taken.
    if (!process || process->deviceProcessId == SvConfigCommon::DeviceProcessUnknown) return true;
    return own->IsProcessEnd(*process);
}

bool BlenderDevice::IsWaitingProduct(const BaseProduct& offered) {
    const BaseProduct* own = Product();
    if (!own) return false;
    const DeviceProcessContainer* process = GetProcessWithInputProduct(*own);
    const MixRouter* router = offered.GetMixRouter();
    const RouterHistory* first = router ? router->GetOtherHistory() : nullptr;
    if (!process || !first) return false;
    // The step is found from the product inside, then asked about the offered product's graph and
    // buffer.
    return process->HasWaitingProduct(first->currentVertex->buffer, first->graph->GraphIndex());
}

}  // namespace Zestory::Devices
