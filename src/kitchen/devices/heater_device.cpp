/*
 * Each timer call first looks for a product in the standing ware and leaves the work to that ware;
 * only otherwise does it handle the bare product and HeaterState. The same StartTimer and
 * FinishTimer serve both phases, and IsProcessEnd on the product tells which phase it is. Setting
 * a product or a ware also refreshes the device's timer copy, so that it matches what now stands
 * here.
 */
#include "kitchen/devices/heater_device.h"

#include "kitchen/devices/device_user.h"
#include "kitchen/products/base_product.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/base_ware.h"
#include "level/net/net_sync.h"
#include "level/stats/level_stats.h"
#include "level/timers/timers_bucket.h"

namespace Zestory {

using Timers::TimerType;

// The state type must be the heater's own, or a change of HeaterState alone would not make two
// states differ.
std::unique_ptr<Devices::BaseDeviceState> HeaterDevice::MakeState() const {
    return std::make_unique<Devices::HeaterDeviceState>();
}

// A product that was cooked before it was put down goes straight to HeaterReady and the
// over-cooking display. HeaterEmpty also covers a product for which no process is active.
void HeaterDevice::SetProduct(BaseProduct* value) {
    BaseDevice::SetProduct(value);
    const DeviceProcessContainer* process = ActiveProcess();
    if (value && process) {
        const bool cooked = value->IsProcessEnd(*process);
        HeaterState = cooked ? StateType::HeaterReady : StateType::HeaterCooking;
        value->SetProgressType(cooked ? ProgressType::TimerOver : ProgressType::Timer);
    } else {
        HeaterState = StateType::HeaterEmpty;
    }
    SetTimer();
}

void HeaterDevice::SetWare(BaseWare* value) {
    BaseDevice::SetWare(value);
    SetTimer();
}

// The cooking timer has priority; the over-cooking timer is looked up only when there is none.
bool HeaterDevice::TryGetProductTimer(const BaseProduct& target, Timers::Timer& timer) const {
    return level.timers.TryGetTimerByEntityID(target.Uid(), TimerType::ProductProgressNormal, timer) ||
           level.timers.TryGetTimerByEntityID(target.Uid(), TimerType::ProductProgressOver, timer);
}

void HeaterDevice::SetTimer() {
    const BaseProduct* cooked = Product();
    if (!cooked && Ware()) cooked = Ware()->Product();
    Timers::Timer timer;
    if (cooked && TryGetProductTimer(*cooked, timer))
        SetTimer(timer);
    else
        SetTimer(std::nullopt);
}

// Over-cooking does not hold the product: its stage has been reached by then, so it can still be
// saved from burning.
bool HeaterDevice::CanInterrupt(std::uint32_t) {
    const BaseProduct* cooked = ProductEntry();
    if (!cooked) return true;
    const DeviceProcessContainer* process = ActiveProcess();
    if (!process || process->CanInterrupt()) return true;
    return cooked->IsProcessEnd(*process);
}

// Exchanges wares only, so a cook without one gets false. On a heater without a ware, previous is
// null and the cook's hands end up empty.
bool HeaterDevice::SwapWare(IDeviceUser& character) {
    BaseWare* held = character.Ware();
    if (!held || !CanInterrupt(character.Id()) || !IsCorrectWare(held->Type())) return false;
    BaseWare* previous = Ware();
    NetSync::SetWare(*this, held);
    NetSync::SetWare(character, previous);
    return true;
}

bool HeaterDevice::SwapProduct(IDeviceUser& character) {
    BaseProduct* held = character.Product();
    if (!held || !CanInterrupt(character.Id())) return false;
    // A standing ware is tried first; if it refuses the product, the code goes on to the
    // bare-product case, which only the three device types below allow.
    if (BaseWare* standing = Ware(); standing && standing->TrySetProduct(*held)) {
        NetSync::SetProduct(character, nullptr);
        return true;
    }
    const DeviceTypeID type = Type();
    const bool takesBareProduct = type == SvConfigCommon::Oven || type == SvConfigCommon::CookerNoWare ||
                                  type == SvConfigCommon::TutorialCookerNoWare;
    if (!takesBareProduct || !IsSwappable(*held)) return false;
    BaseProduct* previous = Product();
    // Both products are held in locals, so neither is lost in the exchange; an empty oven simply
    // leaves the cook's hands empty.
    NetSync::SetProduct(character, previous);
    NetSync::SetProduct(*this, held);
    return true;
}

void HeaterDevice::Update(std::int64_t time) {
    DeviceProcessContainer* process = ActiveProcess();
    if (!process) return;
    if (BaseWare* standing = Ware(); standing && standing->Product()) {
        standing->Process(*process, time);
        return;
    }
    if (Product()) ProcessProduct(time);
}

// Each progress value changes only while its own timer is found, so the cooking progress keeps its
// last value during over-cooking. A process without an over time skips the second lookup.
void HeaterDevice::ProcessProduct(std::int64_t now) {
    BaseProduct* cooked = Product();
    const DeviceProcessContainer* process = ActiveProcess();
    if (!cooked || !process) return;
    Timers::Timer timer;
    if (level.timers.TryGetTimerByEntityID(cooked->Uid(), TimerType::ProductProgressNormal, timer))
        cooked->SetProgress(timer.GetNormValue(now));
    if (process->timerOver.Value() > 0 &&
        level.timers.TryGetTimerByEntityID(cooked->Uid(), TimerType::ProductProgressOver, timer))
        cooked->SetOverProgress(timer.GetNormValue(now));
}

void HeaterDevice::StartTimer(const Timers::Timer& timer) {
    BaseDevice::StartTimer(timer);
    const DeviceProcessContainer* process = ActiveProcess();
    if (!process) return;
    if (BaseWare* standing = Ware(); standing && standing->Product()) {
        standing->StartProcess(*process);
        return;
    }
    BaseProduct* cooked = Product();
    // True here means that the starting timer is the over-cooking one. The first phase needs
    // nothing, as SetProduct has already chosen its display.
    if (cooked && cooked->IsProcessEnd(*process)) {
        cooked->SetProgressType(ProgressType::TimerOver);
        // Milliseconds to seconds: an over time of 5000 gives a scale of 5.0.
        cooked->SetProgressScale(float(process->timerOver.Value()) / 1000.0f);
    }
}

void HeaterDevice::FinishTimer() {
    BaseDevice::FinishTimer();
    DeviceProcessContainer* process = ActiveProcess();
    if (!process) return;
    if (BaseWare* standing = Ware(); standing && standing->Product()) {
        standing->FinishProcess(*process);
        return;
    }
    BaseProduct* cooked = Product();
    if (!cooked) return;
    // Must be asked before the vertex switches. At the first finish the stage is not reached, so
    // the product becomes ready and earns its cost; at the second it is, so the product burns and
    // earns nothing.
    if (cooked->IsProcessEnd(*process)) {
        HeaterState = StateType::HeaterOver;
        NetSync::TrySwitchVertex(*cooked, *process);
        // Burnt, whether or not a burnt vertex was reached.
        ProductBurnedEvent.Raise(*cooked);
        // Counts bare products only, since the ware case has returned above.
        if (level.stats) ++level.stats->FoodBurned;
        return;
    }
    HeaterState = StateType::HeaterReady;
    if (NetSync::TrySwitchVertex(*cooked, *process))
        level.products.AddProductCostAddition(*cooked, process->productCostAddition.Value());
}

namespace Devices {

// The cast yields null for another state type, which then counts as different.
bool HeaterDeviceState::Equals(const BaseDeviceState& other) const {
    const auto* same = dynamic_cast<const HeaterDeviceState*>(&other);
    return same && BaseDeviceState::Equals(other) && heaterState == same->heaterState;
}

void HeaterDeviceState::Update(const BaseDevice& device) {
    BaseDeviceState::Update(device);
    if (const auto* heater = dynamic_cast<const HeaterDevice*>(&device)) heaterState = heater->HeaterState;
}

}  // namespace Devices
}  // namespace Zestory
