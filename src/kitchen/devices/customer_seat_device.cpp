#include "kitchen/devices/customer_seat_device.h"

#include "actors/customers/customer_controller.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/device_user.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/net/net_sync.h"
#include "level/timers/timers_bucket.h"

namespace Zestory {

using Timers::TimerType;

std::unique_ptr<Devices::BaseDeviceState> CustomerSeatDevice::MakeState() const {
    return std::make_unique<Devices::CustomerSeatDeviceState>();
}

void CustomerSeatDevice::SetCustomer(Customer* value) {
    if (value != customer.Get()) {
        recipeComponents.clear();
        // PENDING(actors): for every recipe of value's order, the ProductTypeID of each Component of
        //     its recipe configuration (level.mix.RecipesConfig()) joins recipeComponents.
        if (!value) {
            customer.Reset();
            CustomerSettedEvent.Raise(*this, nullptr);
            return;
        }
    }
    // PENDING(actors): customer = value; with makeCustomersLoyal, value->SetLoyal(true).
    CustomerSettedEvent.Raise(*this, value);
}

bool CustomerSeatDevice::CanInterrupt(std::uint32_t characterId) {
    if (!BaseDevice::CanInterrupt(characterId)) return false;
    return !(IsLockable() && IsMoneyLocked()) || characterId == LockedByCharacterId;
}

int CustomerSeatDevice::CountCoincidences(const BaseProduct& product, int limit) const {
    const MixVertex* vertex = product.Vertex();
    if (!vertex) return 0;
    int count = 0;
    for (const auto& piece : vertex->products) {
        if (!recipeComponents.contains(piece.productTypeId)) continue;
        if (++count >= limit) break;
    }
    return count;
}

bool CustomerSeatDevice::TrySwap(IDeviceUser& character, bool isImplicitly, std::int64_t) {
    if (!CanInterrupt(character.Id()) || IsLockedSwap()) return false;
    if (GetCustomer()) {
        BaseProduct* offered = character.Product();
        if (!offered && character.Ware()) offered = character.Ware()->Product();
        if (!offered) return false;
        // PENDING(actors): when the customer IsWaitingOrder and CheckRecipe(offered->GetRecipe(), character
        //     id): IsReadyToMoveOut when one recipe is undone; NetSync.GiveRecipe(customer, *offered, id);
        //     character.DestroyProduct() and DestroyWare(); on a complete order OrderGiverId = id and, on a
        //     lockable seat with MoneyLockTime > 0, LockedByCharacterId = id and a CustomerSeatLocked timer
        //     from the use's time for MoneyLockTime; the offered pieces leave recipeComponents; succeed.
        const int shared = CountCoincidences(*offered, MaxProductCoincidencesCount + 1);
        if (shared > MaxProductCoincidencesCount) {
            // PENDING(level): LevelStats.AddWalletValue(character.Id(), CharacterWalletField::WrongProduct, 1).
        } else {
            // PENDING(level): LevelStats.AddWalletValue(character.Id(), CharacterWalletField::WrongOrder, 1).
        }
        return false;
    }
    if (!TryTakeMoney(character.Id(), isImplicitly)) return false;
    if (level.customers) level.customers->TrySpawnNextCustomer();
    if (IsLockable()) level.timers.Stop(Uid(), TimerType::CustomerSeatLocked);
    return true;
}

bool CustomerSeatDevice::TryTakeMoney(std::uint32_t characterId, bool isImplicitly) {
    auto* money = dynamic_cast<MoneyWare*>(Ware());
    if (!money) return false;
    level.net.TakeMoney(*this, *money, characterId, isImplicitly);
    return true;
}

void CustomerSeatDevice::MakeIncomingCustomersLoyal(bool flag) {
    makeCustomersLoyal = flag;
    // PENDING(actors): with flag and a seated customer, customer->SetLoyal(true).
}

void CustomerSeatDevice::ReturnDirtyBowls(std::uint32_t count) {
    if (Devices::DirtyBowlTableDevice* table = LinkedDirtyBowlTableDevice.Get()) table->NewDirtyBowlsCount += count;
}

void CustomerSeatDevice::SetSpecificParams(const SvMessages::DeviceSpecificParams& params) {
    if (IsLockable()) LockedByCharacterId = params.customerseatlockable().lockedbycharacterid();
}

namespace Devices {

bool CustomerSeatDeviceState::Equals(const BaseDeviceState& other) const {
    const auto* same = dynamic_cast<const CustomerSeatDeviceState*>(&other);
    return same && BaseDeviceState::Equals(other) && isMoneyLocked == same->isMoneyLocked;
}

void CustomerSeatDeviceState::Update(const BaseDevice& device) {
    BaseDeviceState::Update(device);
    const auto* seat = dynamic_cast<const CustomerSeatDevice*>(&device);
    isMoneyLocked = seat && seat->IsMoneyLocked();
}

}  // namespace Devices
}  // namespace Zestory
