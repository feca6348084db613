/*
 * The flag productReady is the gate between the offered product and the cook: TrySwap and TryMix
 * both refuse while it is false. After a successful hand-over they call Roll, which refills the
 * device and lets ScheduleTimer close the gate, and FinishTimer opens it again. The hand-over must
 * come before Roll, because Roll overwrites the device's product.
 */
#include "kitchen/devices/generator_device.h"

#include <algorithm>

#include "kitchen/devices/device_user.h"
#include "kitchen/devices/queue_product_generator.h"
#include "kitchen/products/base_product.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/base_ware.h"
#include "level/net/net_sync.h"
#include "level/timers/timers_bucket.h"

namespace Zestory {

// The generation process's cost addition becomes the base cost of the products that Roll creates.
void GeneratorDevice::PostInitialize(const SvConfigGame::DeviceConfig&, Cell&) {
    DeviceProcessContainer* generation = GetGenerationProcess();
    SetActiveProcess(generation);
    if (generation) ProductCost = generation->productCostAddition.Value();
}

DeviceProcessContainer* GeneratorDevice::GetGenerationProcess() {
    auto* list = Processes(SvConfigCommon::GenerateProcess);
    return list && !list->empty() ? &list->front() : nullptr;
}

std::int64_t GeneratorDevice::GenerationTime() {
    const DeviceProcessContainer* generation = GetGenerationProcess();
    // Without a generation process the time is 0, so a scheduled timer ends at the moment it
    // starts.
    return generation ? generation->timer.Value() : 0;
}

// The first event is raised for an empty place too, with NoUid; the second needs a product and
// comes after it was made visible.
void GeneratorDevice::SetNextProduct(BaseProduct* value) {
    nextProduct = Ref<BaseProduct>(value);
    SetNextProductEvent.Raise(Uid(), value ? value->Uid() : NoUid);
    if (!value) return;
    value->SetVisible(true);
    NextProductChangedEvent.Raise(*value);
}

// Items of types made elsewhere are stepped over and keep their place. With A, B, C in the queue
// and a conveyor that makes B and C, B is taken and A, C remain.
ProductTypeID GeneratorDevice::GetNextProductType() {
    if (!queue) return SvConfigCommon::ProductNone;
    auto& items = queue->Queue;
    const auto found = std::find_if(items.begin(), items.end(), [&](const QueueProductGenerator::Item& item) {
        return std::find(GeneratedProducts.begin(), GeneratedProducts.end(), item.producttypeid()) !=
               GeneratedProducts.end();
    });
    if (found == items.end()) return SvConfigCommon::ProductNone;
    // Copied before the erase, which invalidates the iterator.
    const ProductTypeID type = found->producttypeid();
    items.erase(found);
    return type;
}

void GeneratorDevice::Roll(std::int64_t time) {
    // The waiting product must move up before SetNextProduct replaces it: with A offered, B
    // waiting and C drawn, B is offered and C waits. If nothing waited, the device becomes empty
    // and later swaps are refused.
    NetSync::SetProduct(*this, NextProduct());
    // An exhausted queue leaves no waiting product; the conveyor goes on offering what it has.
    const ProductTypeID type = GetNextProductType();
    SetNextProduct(type == SvConfigCommon::ProductNone ? nullptr
                                                       : level.products.CreateProduct(type, ProductCost, NoUid));
    ScheduleTimer(time);
}

void GeneratorDevice::ScheduleTimer(std::int64_t time) {
    SetActiveProcess(GetGenerationProcess());
    SvMessages::Timer timer;
    timer.set_type(SvMessages::TimerTypeProductGeneration);
    timer.set_starttime(time);
    timer.set_endtime(time + GenerationTime());
    timer.set_entityid(Uid());
    // Closed before the timer is stored, so the product cannot be taken from this call on. A start
    // at 5000 with 2000 ms of generation ends at 7000.
    productReady = false;
    level.timers.Set(timer, Timers::TimerType::DeviceProductGeneration);
}

void GeneratorDevice::StartTimer(const Timers::Timer& timer) {
    BaseDevice::StartTimer(timer);
    productReady = false;
    SetActiveProcess(GetGenerationProcess());
}

void GeneratorDevice::FinishTimer() {
    BaseDevice::FinishTimer();
    productReady = true;
    SetActiveProcess(nullptr);
}

void GeneratorDevice::OnLevelStarted(std::int64_t time) {
    // productReady begins as true, so without this timer the first product could be taken at once.
    if (Product()) ScheduleTimer(time);
}

bool GeneratorDevice::TrySwap(IDeviceUser& character, std::int64_t time) {
    // A put into a locked conveyor would be dropped while the product is handed out all the same.
    if (IsLockedProductAndWare()) return false;
    BaseProduct* offered = Product();
    if (character.Product() || character.Ware()) {
        BaseWare* held = character.Ware();
        // A bare product in the hands is refused here; joining it with the offered one is the work
        // of TryMix.
        if (!held || !offered || !productReady) return false;
        if (!held->TrySetProduct(*offered)) return false;
    } else {
        if (!offered || !productReady) return false;
        NetSync::SetProduct(character, offered);
    }
    Roll(time);
    return true;
}

bool GeneratorDevice::TryMix(IDeviceUser& character, std::int64_t time) {
    BaseProduct* held = character.Product();
    BaseProduct* offered = Product();
    if (IsLockedMix() || !held || !offered || !productReady) return false;
    // The held product is merged into the offered one, not the other way round. Only a failed
    // merge of a ready product counts as a wrong mix.
    if (!NetSync::TryMix(*offered, *held)) {
        CountWrongMix(character);
        return false;
    }
    // Has to come before the hand-over, since it destroys by character and the merged product
    // would otherwise be the one in the hands.
    level.net.DestroyProduct(character);
    NetSync::SetProduct(character, offered);
    Roll(time);
    return true;
}

}  // namespace Zestory
