/*
 * Keeps what a device holds consistent, and carries out a cook's mixes and swaps on it. A cook's
 * use enters through TryMix or TrySwap, which change products and wares through level.net;
 * SetProduct and SetWare then repair back links, choose the active process by GetProcess and raise
 * events for listeners. Progress timers live in the level's timer bucket under the product's uid,
 * while the device keeps a copy of a timer for its view state. Initialize has to run first, since
 * every process choice reads the process lists it fills.
 */
#include "kitchen/devices/base_device.h"

#include "base/format.h"
#include "kitchen/devices/device_user.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/net/net_entity_manager.h"
#include "level/net/net_sync.h"
#include "level/stats/level_stats.h"
#include "level/timers/timers_bucket.h"

namespace Zestory {

using Timers::TimerType;

namespace {

const Logger& GetLog() {
    static const Logger log("BaseDevice");
    return log;
}

// Events carry uids instead of pointers, and a null entity becomes NoUid, so listeners can tell
// "nothing" from a real entity.
std::int32_t UidOf(const INetEntity* entity) { return entity ? entity->Uid() : INetEntity::NoUid; }

}  // namespace

namespace Devices {

// A field that a derived record adds has to be handled both here and in Update, or its change is
// never noticed.
bool BaseDeviceState::Equals(const BaseDeviceState& other) const {
    return productUid == other.productUid && ware == other.ware && Timers::Timer::IsSame(timer, other.timer) &&
           speedBoosted == other.speedBoosted && interactionsCounter == other.interactionsCounter;
}

void BaseDeviceState::Update(const BaseDevice& device) {
    productUid = UidOf(device.Product());
    ware = Ref<BaseWare>(device.Ware());
    timer = device.Timer();
    speedBoosted = device.IsSpeedBoosterApplied();
    interactionsCounter = device.InteractionCounter();
}

}  // namespace Devices

void BaseDevice::Initialize(const SvConfigGame::DeviceConfig& deviceConfig, Cell& deviceCell, bool isExtra,
                            std::uint32_t gradeId) {
    processContainers = level.mix.GetDeviceProcessContainers(deviceConfig);
    for (auto& [id, list] : processContainers) {
        for (const auto& process : list) {
            // A process without a ware says nothing about the container. The break below leaves
            // only the inner loop, so when several groups name a ware, the last such group decides
            // ContainerWareType.
            if (process.GetWareTypeID() == SvConfigCommon::WareNone) continue;
            IsWareContainer = true;
            ContainerWareType = process.GetWareTypeID();
            break;
        }
    }
    config = deviceConfig;
    hasConfig = true;
    cell = &deviceCell;
    GradeId = gradeId;
    IsExtra = isExtra;
    // The kind gets the stored copy, not the caller's argument, so references it keeps into the
    // configuration live as long as the device does.
    PostInitialize(config, deviceCell);
}

const Devices::BaseDeviceState& BaseDevice::GetState() {
    // Made on first use because MakeState is virtual: called from the base constructor it would
    // not reach the kind's override. The same record is overwritten by each call, so a caller that
    // wants to compare two moments has to keep a Clone.
    if (!state) state = MakeState();
    state->Update(*this);
    return *state;
}

void BaseDevice::SetProduct(BaseProduct* value) {
    // The old link is cut before the new one is made. This order also works when the same product
    // is set again: it is unlinked, then linked back below.
    if (BaseProduct* previous = product.Get()) previous->SetDevice(nullptr);
    product = Ref<BaseProduct>(value);
    // Raised before the process is chosen: a listener already sees the new product, but
    // ActiveProcess is still the previous one.
    SetProductEvent.Raise(Uid(), UidOf(value));
    if (value) {
        SetActiveProcess(GetProcess(*value, SvConfigCommon::WareNone));
        value->SetVisible(true);
        value->SetDevice(this);
    } else {
        SetActiveProcess(nullptr);
    }
    // Comes last because it depends on the process just chosen. With no product IsRunProcess gives
    // false, so emptying the device also reports that nothing runs.
    InvokeRunProcessEvent(IsRunProcess(Product(), ActiveProcess(), HasOverProcess()));
}

void BaseDevice::SetWare(BaseWare* value) {
    if (BaseWare* previous = ware.Get()) {
        // Without this a ware carried away would go on changing this device's process each time
        // its content changed.
        previous->SetProductEvent.Remove(*this, &BaseDevice::OnWareSetProduct);
        previous->SetDevice(nullptr);
        previous->InvokeRunProcessEvent(false);
    }
    ware = Ref<BaseWare>(value);
    SetWareEvent.Raise(Uid(), UidOf(value));
    const std::int32_t productUid = value ? UidOf(value->Product()) : NoUid;
    // Held back while the level keeps silence; SetWareAndCreateProcessEvent below is raised
    // regardless.
    if (!level.keepSilence) SetWareProductEvent.Raise(Uid(), productUid);
    if (value) {
        BaseProduct* inside = value->Product();
        // An empty ware clears the process. Removing the ware altogether skips this block and
        // leaves the last choice in place.
        SetActiveProcess(inside ? GetProcess(*inside, value->Type()) : nullptr);
        value->SetProductEvent.Add(*this, &BaseDevice::OnWareSetProduct);
        value->SetDevice(this);
        value->InvokeRunProcessEvent(IsRunProcess(value->Product(), ActiveProcess(), HasOverProcess()));
    }
    // Raised after the process is chosen, so its listeners can read ActiveProcess for the new
    // content.
    SetWareAndCreateProcessEvent.Raise(Uid(), productUid);
}

// Listener that SetWare attaches to the standing ware. The ware uid is ignored, as a device holds
// one ware at a time.
void BaseDevice::OnWareSetProduct(std::int32_t, std::int32_t productUid) {
    BaseWare* current = ware.Get();
    // Taking the product out keeps the process chosen for it.
    if (productUid != NoUid && current) {
        const auto* inside = level.entities.GetEntity<BaseProduct>(productUid);
        SetActiveProcess(inside ? GetProcess(*inside, current->Type()) : nullptr);
        current->InvokeRunProcessEvent(IsRunProcess(current->Product(), ActiveProcess(), HasOverProcess()));
    }
    if (!level.keepSilence) SetWareProductEvent.Raise(Uid(), productUid);
    SetWareAndCreateProcessEvent.Raise(Uid(), productUid);
}

BaseProduct* BaseDevice::ProductEntry() const {
    if (BaseProduct* own = Product()) return own;
    return ware ? ware->Product() : nullptr;
}

DeviceProcessContainer* BaseDevice::GetCurrentProcess() const {
    DeviceProcessContainer* process = ActiveProcess();
    if (!process) GetLog().Error("Don't find current process!");
    return process;
}

bool BaseDevice::IsHandsFree(const IDeviceUser& character) { return !character.Product() && !character.Ware(); }

void BaseDevice::CountWrongMix(const IDeviceUser& character) {
    if (level.stats) level.stats->AddWalletValue(character.Id(), CharacterWalletField::WrongMix, 1);
}

// In each successful case the first argument of level.net.TryMix is the product that stays, and
// the second is destroyed in its holder. A missing partner returns false at once; only a mix that
// was attempted and refused reaches CountWrongMix.
bool BaseDevice::TryMix(IDeviceUser& character, std::int64_t) {
    if (IsLockedMix()) return false;
    BaseProduct* own = Product();
    if (BaseWare* held = character.Ware()) {
        BaseProduct* inside = held->Product();
        if (!own || !inside) return false;
        if (level.net.TryMix(*own, *inside)) {
            level.net.DestroyProduct(*held);
            return true;
        }
    } else if (BaseProduct* inHands = character.Product()) {
        // The product in the cook's hands takes in the ware's content, so the result stays with
        // the cook and the ware is left empty.
        if (BaseWare* standing = Ware()) {
            BaseProduct* inside = standing->Product();
            if (!inside) return false;
            if (level.net.TryMix(*inHands, *inside)) {
                level.net.DestroyProduct(*standing);
                return true;
            }
        } else {
            if (!own) return false;
            if (level.net.TryMix(*own, *inHands)) {
                level.net.DestroyProduct(character);
                // The mix changed the product, so the process chosen for it earlier may no longer
                // fit.
                SetActiveProcess(GetProcess(*own, SvConfigCommon::WareNone));
                // Nothing more happens to it here: the cook takes it.
                if (!ActiveProcess()) {
                    level.net.SetProduct(character, own);
                    level.net.SetProduct(*this, nullptr);
                }
                return true;
            }
        }
    } else {
        return false;
    }
    CountWrongMix(character);
    return false;
}

// CanInterrupt is asked only when the cook's hands are free. A cook holding something goes
// straight to SwapWare or SwapProduct, so a kind that wants to refuse those must do it in its own
// override.
bool BaseDevice::TrySwap(IDeviceUser& character, std::int64_t) {
    if (IsLockedSwap()) return false;
    if (character.Ware()) return SwapWare(character);
    if (character.Product()) return SwapProduct(character);
    if (!CanInterrupt(character.Id())) return false;
    if (BaseWare* standing = Ware()) {
        level.net.SetWare(character, standing);
        level.net.SetWare(*this, nullptr);
        return true;
    }
    if (BaseProduct* own = Product()) {
        level.net.SetProduct(character, own);
        level.net.SetProduct(*this, nullptr);
        return true;
    }
    return false;
}

bool BaseDevice::TryProcess(IDeviceUser&) { return false; }

bool BaseDevice::SwapWare(IDeviceUser& character) {
    BaseWare* held = character.Ware();
    if (!held) return false;
    if (BaseWare* standing = Ware()) {
        // Both wares are read before either holder changes, so neither is lost when the slots are
        // overwritten.
        level.net.SetWare(*this, held);
        level.net.SetWare(character, standing);
        return true;
    }
    if (BaseProduct* own = Product()) {
        // If the product fits the held ware, the cook keeps the ware with the product inside.
        // Otherwise the two change places: ware on the device, product in the hands. Either way
        // the device's own product slot is emptied afterwards.
        if (!held->TrySetProduct(*own)) {
            level.net.SetWare(*this, held);
            level.net.SetWare(character, nullptr);
            level.net.SetProduct(character, own);
        }
        level.net.SetProduct(*this, nullptr);
        return true;
    }
    level.net.SetWare(*this, held);
    level.net.SetWare(character, nullptr);
    return true;
}

bool BaseDevice::SwapProduct(IDeviceUser& character) {
    BaseProduct* held = character.Product();
    if (!held) return false;
    if (BaseWare* standing = Ware()) {
        // If the standing ware accepts the product, the cook leaves with the filled ware and the
        // device is empty. If not, the cook takes the ware and the product stays on the device.
        if (standing->TrySetProduct(*held)) {
            level.net.SetProduct(character, nullptr);
            level.net.SetWare(character, standing);
            level.net.SetWare(*this, nullptr);
        } else {
            level.net.SetWare(character, standing);
            level.net.SetWare(*this, nullptr);
            level.net.SetProduct(*this, held);
            level.net.SetProduct(character, nullptr);
        }
        return true;
    }
    if (BaseProduct* own = Product()) {
        level.net.SetProduct(character, own);
        level.net.SetProduct(*this, held);
        return true;
    }
    level.net.SetProduct(*this, held);
    level.net.SetProduct(character, nullptr);
    return true;
}

bool BaseDevice::CanInterrupt(std::uint32_t) { return true; }

bool BaseDevice::IsWaitingProduct(const BaseProduct&) { return false; }

// The result points into processContainers, and activeProcess keeps it, so those lists must not be
// resized or rebuilt while a process is active. A speed boost edits the entries in place and
// therefore reaches the active process too.
DeviceProcessContainer* BaseDevice::GetProcess(const BaseProduct& candidate, WareTypeID wareType) {
    for (auto& [id, list] : processContainers) {
        for (auto& process : list) {
            if (!candidate.IsSwappable(process)) continue;
            if (wareType != SvConfigCommon::WareNone && process.GetWareTypeID() != wareType) continue;
            return &process;
        }
    }
    return nullptr;
}

bool BaseDevice::IsCorrectWare(WareTypeID wareType) const {
    const auto* timed = processContainers.Find(SvConfigCommon::TimerProcess);
    if (!timed) return false;
    for (const auto& process : *timed)
        if (process.GetWareTypeID() == wareType) return true;
    return false;
}

// Before the process's end this is true for every device. After it, a device with over-cooking
// stays true until IsProcessOver, while others turn false.
bool BaseDevice::IsRunProcess(const BaseProduct* candidate, const DeviceProcessContainer* process,
                              bool hasOverProcess) {
    if (!candidate || !process) return false;
    const bool end = candidate->IsProcessEnd(*process);
    if (hasOverProcess && end) return !candidate->IsProcessOver(*process);
    return !end;
}

// The timer belongs to the product's uid, so it follows the product from device to device. A new
// timer with length 5000 at time 20000 runs from 20000 to 25000.
void BaseDevice::RunTimer(BaseProduct& target, DeviceProcessContainer& process, std::int64_t time) {
    const std::int64_t entity = target.Uid();
    Timers::Timer existing;
    const bool found = level.timers.TryGetTimerByEntityID(entity, TimerType::ProductProgressNormal, existing) ||
                       level.timers.TryGetTimerByEntityID(entity, TimerType::ProductProgressOver, existing);
    if (!found) {
        const bool over = target.IsProcessEnd(process);
        const std::int64_t duration = over ? process.timerOver.Value() : process.timer.Value();
        if (duration <= 0) return;
        // Tapping processes have no timer.
        if (process.tapCount.Value() != 0) return;
        const TimerType type = over ? TimerType::ProductProgressOver : TimerType::ProductProgressNormal;
        level.timers.Add(entity, type, time, time + duration, 0);
        return;
    }
    // A running timer is left alone, so repeated calls do not restart it. For a paused one the
    // stage comes from the timer's own type, not from the product.
    if (existing.IsRunning()) return;
    const std::int64_t duration =
        existing.type == TimerType::ProductProgressNormal ? process.timer.Value() : process.timerOver.Value();
    level.timers.Resume(entity, existing.type, time, duration);
}

// Looks for either stage's timer; a product with none, or with one already paused, is left as it
// is.
void BaseDevice::PauseTimer(const BaseProduct& target, std::int64_t time) {
    const std::int64_t entity = target.Uid();
    Timers::Timer existing;
    if (!level.timers.TryGetTimerByEntityID(entity, TimerType::ProductProgressNormal, existing) &&
        !level.timers.TryGetTimerByEntityID(entity, TimerType::ProductProgressOver, existing))
        return;
    if (existing.IsRunning()) level.timers.Pause(entity, existing.type, time);
}

// Stores the copy that GetState compares, then reports the run to both possible holders, since the
// product may lie on the device or in its ware.
void BaseDevice::StartTimer(const Timers::Timer& value) {
    timer = value;
    if (Product()) InvokeRunProcessEvent(true);
    if (BaseWare* standing = Ware()) standing->InvokeRunProcessEvent(true);
}

void BaseDevice::PauseTimer(const Timers::Timer& value) { timer = value; }

void BaseDevice::UpdateTimer(const Timers::Timer& value) { timer = value; }

void BaseDevice::StopTimer() { timer.reset(); }

void BaseDevice::FinishTimer() {
    timer.reset();
    if (Product()) InvokeRunProcessEvent(false);
    if (BaseWare* standing = Ware()) standing->InvokeRunProcessEvent(false);
}

void BaseDevice::EnableSpeedBoost(std::uint32_t characterId, std::int64_t boostedTime) {
    // Only the first boost writes overrides; further cooks are just recorded, and their
    // boostedTime is not applied. With 2000, a timer of 5000 becomes 2000 and one of 1500 stays.
    // Zero means no timer and is skipped.
    if (appliedSpeedBoosts.empty()) {
        for (DeviceProcessID id : {SvConfigCommon::TimerProcess, SvConfigCommon::AddingProcess}) {
            auto* list = processContainers.Find(id);
            if (!list) continue;
            for (auto& process : *list) {
                const std::int64_t configured = process.timer.Value();
                if (configured != 0 && configured >= boostedTime) process.timer.SetOverride(boostedTime);
            }
        }
    }
    appliedSpeedBoosts.insert(characterId);
}

void BaseDevice::DisableSpeedBoost(std::uint32_t characterId) {
    appliedSpeedBoosts.erase(characterId);
    // With cooks 1 and 2 boosted, disabling 1 changes no timer, and disabling 2 restores the
    // configured lengths.
    if (!appliedSpeedBoosts.empty()) return;
    for (DeviceProcessID id : {SvConfigCommon::TimerProcess, SvConfigCommon::AddingProcess}) {
        auto* list = processContainers.Find(id);
        if (!list) continue;
        for (auto& process : *list) process.timer.RemoveOverride();
    }
}

void BaseDevice::Release() {
    config.Clear();
    hasConfig = false;
    cell = nullptr;
    // The references are dropped directly instead of through SetProduct and SetWare, so no event
    // is raised during the release.
    product.Reset();
    ware.Reset();
    activeProcess = nullptr;
    SetProductEvent.Clear();
    SetWareProductEvent.Clear();
    SetWareAndCreateProcessEvent.Clear();
    SetWareEvent.Clear();
    RunProcessEvent.Clear();
}

std::string BaseDevice::ToString() const {
    // After Release the type is left empty, because the configuration has been cleared:
    // "[7]Device_".
    const std::string type = hasConfig ? SvConfigCommon::DeviceTypeID_Name(config.devicetypeid()) : std::string();
    return Format("[{0}]Device_{1}", Uid(), type);
}

}  // namespace Zestory
