#pragma once
// The device on which one customer sits. A cook serves a dish by using the seat while holding it,
// in the hands or in a ware; once the order is complete the customer leaves, and the money stays
// on the seat until a cook takes it by using the seat again. A lockable seat keeps that money for
// the cook who served the order, for a set time. The seat remembers which ingredients its customer
// still waits for, to judge a wrong dish, hands returned dirty bowls to its linked table, and makes
// its customers loyal while a booster says so.

#include <cstdint>
#include <set>
#include <vector>

#include "kitchen/devices/base_device.h"

namespace Zestory {

class Customer;
namespace Devices {
class DirtyBowlTableDevice;
}

class CustomerSeatDevice : public BaseDevice {
public:
    // A wrong dish sharing more ingredients than this with the order counts as a wrong product.
    static constexpr std::int32_t MaxProductCoincidencesCount = 1;

    using BaseDevice::BaseDevice;

    // Every assignment of the seated customer (null for none).
    Event<CustomerSeatDevice&, Customer*> CustomerSettedEvent;

    Customer* GetCustomer() const { return customer.Get(); }
    // Called by the customer's seat setter only.
    void SetCustomer(Customer* value);
    // The seated customer's order; null without a customer.
    const std::vector<SvMessages::Recipe>* GetCustomerRecipes() const;

    Timers::TimerType GetTimerType() const override { return Timers::TimerType::CustomerSeatLocked; }
    // A seat never mixes.
    bool TryMix(IDeviceUser&, std::int64_t) override { return false; }
    // While the money is reserved, only the cook it is reserved for.
    bool CanInterrupt(std::uint32_t characterId) override;
    // Serves the dish, or takes the money.
    bool TrySwap(IDeviceUser& character, std::int64_t time) override { return TrySwap(character, false, time); }
    bool TrySwapImplicitly(IDeviceUser& character, std::int64_t time) override {
        return TrySwap(character, true, time);
    }
    void SetSpecificParams(const SvMessages::DeviceSpecificParams& params) override;

    // The money on the seat goes to that cook; false without money.
    bool TryTakeMoney(std::uint32_t characterId, bool isImplicitly);
    void TryTakeMoney(std::uint32_t characterId) { TryTakeMoney(characterId, false); }
    void MakeIncomingCustomersLoyal(bool flag);
    // Dirty bowls of the served dishes go to the linked table.
    void ReturnDirtyBowls(std::uint32_t count);
    bool IsMoneyLocked() const { return Timer().has_value(); }
    bool IsLockable() const { return Type() == SvConfigCommon::CustomerSeatLockable; }
    // The ingredients of the seated customer's order not served yet.
    const std::set<ProductTypeID>& RecipeComponents() const { return recipeComponents; }

    Ref<Devices::DirtyBowlTableDevice> LinkedDirtyBowlTableDevice;
    // How long the money of a completed order on a lockable seat is reserved, ms.
    std::int64_t MoneyLockTime = 0;
    // The cook who completed the last order here.
    std::uint32_t OrderGiverId = 0;
    // The cook for whom the money is reserved.
    std::uint32_t LockedByCharacterId = 0;
    // No customer may be seated here (the tutorial).
    bool IsLockedForCustomer = false;

protected:
    std::unique_ptr<Devices::BaseDeviceState> MakeState() const override;

private:
    bool TrySwap(IDeviceUser& character, bool isImplicitly, std::int64_t time);
    // The offered dish is one the customer waits for.
    void Serve(Customer& seated, BaseProduct& offered, IDeviceUser& character, std::int64_t time);
    // How many of the product's pieces the order still waits for, counting up to `limit`.
    int CountCoincidences(const BaseProduct& product, int limit) const;

    Ref<Customer> customer;
    bool makeCustomersLoyal = false;
    std::set<ProductTypeID> recipeComponents;
};

namespace Devices {

class CustomerSeatDeviceState : public BaseDeviceState {
public:
    bool Equals(const BaseDeviceState& other) const override;
    void Update(const BaseDevice& device) override;
    std::unique_ptr<BaseDeviceState> Clone() const override { return std::make_unique<CustomerSeatDeviceState>(*this); }

    bool isMoneyLocked = false;
};

}  // namespace Devices
}  // namespace Zestory
