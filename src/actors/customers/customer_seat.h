#pragma once
// What a customer and the customer controllers need of the seat a customer sits on. The kitchen's
// seat device implements it; a customer finds its seat among the level's entities by uid.

#include <cstdint>

namespace Zestory {

struct Cell;
class Customer;
class INetEntity;

class ICustomerSeat {
public:
    virtual ~ICustomerSeat() = default;

    // The seat device itself, as an entity of the level.
    virtual INetEntity& SeatEntity() = 0;
    virtual Customer* GetCustomer() const = 0;
    // Only the customer's own seat setter calls it.
    virtual void SetCustomer(Customer* customer) = 0;
    virtual Cell* SeatCell() const = 0;
    // A lockable seat serves orders of one dish.
    virtual bool IsLockable() const = 0;
    // Anything lies on the seat, such as the money of a finished order.
    virtual bool HoldsWare() const = 0;
    // The tutorial keeps customers off the seat.
    virtual bool IsLockedForCustomer() const = 0;
    // The bowls of served dishes go to the seat's dirty-bowl table.
    virtual void ReturnDirtyBowls(std::uint32_t count) = 0;
};

}  // namespace Zestory
