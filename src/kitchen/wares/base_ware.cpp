/*
 * Keeps a ware's product, device and state in step and raises events as they change. A device
 * change is passed on to the product inside, so both report the same place. For frying wares the
 * heater drives the process: its start picks the timer to show, each frame copies timer values
 * into the product, and its end switches the product's stage. Money wares derive their state from
 * their amounts. The comparison with the server's description stops at the first mismatch.
 */
#include "kitchen/wares/base_ware.h"

#include "base/format.h"
#include "base/log.h"
#include "kitchen/devices/device_process_container.h"
#include "level/net/net_sync.h"
#include "level/stats/level_stats.h"
#include "level/timers/timers_bucket.h"

namespace Zestory {

namespace {

const Logger& GetLog() {
    static const Logger log("BaseWare");
    return log;
}

// A number outside the enum is printed as it is, so logging an unknown type still works.
std::string WareName(int type) {
    if (SvConfigCommon::WareTypeID_IsValid(type)) return SvConfigCommon::WareTypeID_Name(WareTypeID(type));
    return std::to_string(type);
}

// The first candidate holds exactly one piece, of that product.
bool IsSingle(const BaseProduct& product, ProductTypeID type) {
    // Only the type is compared, so the piece may be at any stage. A product without a router has
    // no vertex and fails.
    const MixVertex* vertex = product.Vertex();
    return vertex && vertex->products.size() == 1 && vertex->products.front().productTypeId == type;
}

}  // namespace

void BaseWare::SetState(std::int32_t value) {
    if (value == currentState) {
        GetLog().Warn("STATE_ALREADY_SETTED_" + std::to_string(value));
        return;
    }
    // Stored before the event, so a listener that calls State() reads the new value.
    currentState = value;
    StateChangedEvent.Raise(value);
}

void BaseWare::SetProduct(BaseProduct* value) {
    // Detached first, so setting the same product again still ends with the right device: it is
    // cleared here and assigned again below.
    if (BaseProduct* previous = product.Get()) previous->SetDevice(nullptr);
    product = Ref<BaseProduct>(value);
    SetProductEvent.Raise(Uid(), value ? value->Uid() : NoUid);
    if (value) {
        value->SetDevice(device.Get());
        value->SetVisible(false);
    }
}

// Listeners are told before the product inside follows, so during the event that product still
// names the old device.
void BaseWare::SetDevice(INetEntity* value) {
    device = Ref<INetEntity>(value);
    SetDeviceEvent.Raise(Uid(), value ? value->Uid() : NoUid);
    if (BaseProduct* inside = product.Get()) inside->SetDevice(value);
}

bool BaseWare::TrySetProduct(BaseProduct& offered) {
    // A ware that already holds a product refuses, so an offer never pushes the present one out.
    if (product || Type() != SvConfigCommon::DrippingPan || !IsMeat(offered)) return false;
    NetSync::SetProduct(*this, &offered);
    return true;
}

bool BaseWare::IsMeat(const BaseProduct& product) { return IsSingle(product, SvConfigCommon::Meat); }

bool BaseWare::IsEqual(const SvMessages::KeeperContent* content) const {
    return content && Difference(*content).empty();
}

std::string BaseWare::Difference(const SvMessages::KeeperContent& content) const {
    if (content.entityid() != Uid()) return "another uid";
    if (content.itemid() != int(Type())) return "another ware";
    const BaseProduct* inside = product.Get();
    // Checked before the mix, so that below an absent product means both sides are empty and the
    // ware matches.
    if ((inside != nullptr) != content.has_content()) return inside ? "the server's is empty" : "the server's is full";
    if (!IsSameSpecificParams(content.specificparams())) return "other values";
    if (!inside) return {};
    const MixRouter* router = inside->GetMixRouter();
    if (!router || !router->IsEquals(content.content().mixrouter())) return "another mix inside";
    if (inside->Uid() != content.content().entityid()) return "another uid inside";
    return {};
}

// The references are dropped without events, and the product's own device is not cleared here.
// With the configuration cleared, Type() falls back to the enum's default.
void BaseWare::Release() {
    config.Clear();
    product.Reset();
    device.Reset();
    StateChangedEvent.Clear();
    SetProductEvent.Clear();
    RunProcessEvent.Clear();
    ProductProgressChangedEvent.Clear();
    SetDeviceEvent.Clear();
}

std::string BaseWare::ToString() const { return Format("[{0}]Pan_{1}", Uid(), WareName(Type())); }

bool FryingWare::TrySetProduct(BaseProduct& offered) {
    if (Product()) return false;
    const bool fits = (Type() == SvConfigCommon::DrippingPan && IsSingle(offered, SvConfigCommon::Meat)) ||
                      (Type() == SvConfigCommon::GrillGrid && IsSingle(offered, SvConfigCommon::Sausage));
    if (!fits) return false;
    NetSync::SetProduct(*this, &offered);
    return true;
}

// A product that already has the process's stage is on its way to burning and shows the over-cook
// timer; otherwise it shows the cooking timer. Timer values are divided by 1000 to give seconds:
// 8000 becomes a scale of 8.
void FryingWare::StartProcess(const DeviceProcessContainer& process) {
    BaseProduct* inside = Product();
    if (!inside) return;
    if (inside->IsProcessEnd(process)) {
        inside->SetProgressType(ProgressType::TimerOver);
        inside->SetProgressScale(float(process.timerOver.Value()) / 1000.0f);
    } else {
        inside->SetProgressType(ProgressType::Timer);
        inside->SetProgressScale(float(process.timer.Value()) / 1000.0f);
    }
}

void FryingWare::Process(const DeviceProcessContainer& process, std::int64_t now) {
    BaseProduct* inside = Product();
    if (!inside) return;
    Timers::Timer timer;
    // The cooking timer wins when both exist; the over-cook timer is read only if the process has
    // one. With neither running, progress stays as it was and no event is raised.
    if (timers.TryGetTimerByEntityID(inside->Uid(), Timers::TimerType::ProductProgressNormal, timer)) {
        inside->SetProgress(timer.GetNormValue(now));
        // The value is read back from the product, so listeners get it clamped to 0..1.
        InvokeProductProgressChangedEvent(ProgressType::Timer, inside->Progress(), inside->ProgressScale());
    } else if (process.timerOver.Value() > 0 &&
               timers.TryGetTimerByEntityID(inside->Uid(), Timers::TimerType::ProductProgressOver, timer)) {
        inside->SetOverProgress(timer.GetNormValue(now));
        InvokeProductProgressChangedEvent(ProgressType::TimerOver, inside->OverCookProgress(), inside->ProgressScale());
    }
}

void FryingWare::FinishProcess(const DeviceProcessContainer& process) {
    BaseProduct* inside = Product();
    if (!inside) return;
    // Read before the switch, which can itself add the process's stage; asked afterwards, a
    // freshly cooked patty would look as if it had burnt. The cost addition therefore comes only
    // with cooking, never with burning.
    const bool wasCooked = inside->IsProcessEnd(process);
    const bool switched = NetSync::TrySwitchVertex(*inside, process);
    if (wasCooked) {
        // The over-cook timer has burnt the food.
        if (stats) ++stats->FoodBurned;
    } else if (switched) {
        inside->costAdditions += process.productCostAddition.Value();
    }
}

// The cheque has no influence: tips of 5 without a bonus give OrderTips. If the amounts lead to
// the current state again, SetState only warns and raises no event.
void MoneyWare::UpdateState() {
    MoneyStateType state = MoneyStateType::Order;
    if (bonus != 0)
        state = tips != 0 ? MoneyStateType::OrderBonusTips : MoneyStateType::OrderBonus;
    else if (tips != 0)
        state = MoneyStateType::OrderTips;
    SetState(std::int32_t(state));
}

void MoneyWare::SetSpecificParams(const SvMessages::SpecificParams& params) {
    const auto& money = params.moneyware();
    cheque = money.cost();
    tips = money.tips();
    bonus = money.has_bonus() ? money.bonus().byactivebooster() : 0;
    // Comes last, since the state is derived from the tips and bonus just stored.
    UpdateState();
}

bool MoneyWare::IsSameSpecificParams(const SvMessages::SpecificParams& params) const {
    const auto& money = params.moneyware();
    return cheque == money.cost() && tips == money.tips() && money.has_bonus() &&
           bonus == money.bonus().byactivebooster();
}

std::string MoneyWare::ToString() const {
    return Format("MoneyWare(Uid {0}, Cheque {1}, Tips {2})", Uid(), cheque, tips);
}

}  // namespace Zestory
