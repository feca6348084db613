#pragma once
// Where the next customer of an offline level sits. The level's configuration picks one way per
// level: in the device controller's order, in the reverse order, in an order shuffled once, or
// fairly, taking turns between the seats that only the player's cook can reach and those that
// only the partner's can. A seat is free when nobody sits there, nothing lies on it (the money of
// a finished order counts) and the tutorial has not locked it.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/random.h"
#include "common/game_config/config_enums.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory {
class CustomerSeatDevice;
class ICharacterController;
}  // namespace Zestory

namespace Zestory::Customers::SeatProviders {

using Seats = std::vector<CustomerSeatDevice*>;

class ISeatProvider {
public:
    virtual ~ISeatProvider() = default;
    // A free seat, or null.
    virtual CustomerSeatDevice* GetSeat() = 0;
    // The controller is about to seat a customer there.
    virtual void SetUsedDevice(CustomerSeatDevice& seat) = 0;
};

// The first free seat of the list.
CustomerSeatDevice* GetFreeSeat(const Seats& seats);

class AscSeatProvider final : public ISeatProvider {
public:
    explicit AscSeatProvider(Seats seats) : seats(std::move(seats)) {}
    CustomerSeatDevice* GetSeat() override { return GetFreeSeat(seats); }
    void SetUsedDevice(CustomerSeatDevice&) override {}

private:
    Seats seats;
};

class DescSeatProvider final : public ISeatProvider {
public:
    explicit DescSeatProvider(Seats seats) : seats(seats.rbegin(), seats.rend()) {}
    CustomerSeatDevice* GetSeat() override { return GetFreeSeat(seats); }
    void SetUsedDevice(CustomerSeatDevice&) override {}

private:
    Seats seats;
};

class RandomSeatProvider final : public ISeatProvider {
public:
    RandomSeatProvider(Seats seats, Random& random);
    CustomerSeatDevice* GetSeat() override { return GetFreeSeat(seats); }
    void SetUsedDevice(CustomerSeatDevice&) override {}

private:
    Seats seats;
};

class FairSeatProvider final : public ISeatProvider {
public:
    // Reachability is asked once, here. Without a partner, an id one above the player's stands
    // for it, and reaches nothing.
    FairSeatProvider(const Seats& seats, const ICharacterController& characters, std::uint32_t playerId,
                     std::uint32_t partnerId, Random& random);
    CustomerSeatDevice* GetSeat() override;
    void SetUsedDevice(CustomerSeatDevice& seat) override;

    bool IsPlayerSeatsPriority() const { return isPlayerSeatsPriority; }

private:
    bool isPlayerSeatsPriority = true;
    Seats playerSeats;
    Seats partnerSeats;
    Seats commonSeats;
};

// The provider of the level's mode. `partnerId` is null in a level without partner.
std::unique_ptr<ISeatProvider> GetSeatProvider(SvConfigCommon::Ordering mode, const Seats& seats,
                                               const ICharacterController* characters, std::uint32_t playerId,
                                               const std::uint32_t* partnerId, Random& random);

}  // namespace Zestory::Customers::SeatProviders
