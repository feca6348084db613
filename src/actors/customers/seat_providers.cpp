/*
 * Picks the seat for a level's next customer. GetSeatProvider turns the configured mode into one
 * provider, which copies the seat pointers into lists of its own, so a device must outlive the
 * provider. Providers do not remember which seats were handed out: GetSeat rescans its list from
 * the front, and a seat that has become free again is offered again. The fair provider also keeps
 * a turn flag, which moves only when SetUsedDevice reports the seat taken.
 */
#include "actors/customers/seat_providers.h"

#include <algorithm>

#include "actors/characters/character_controller.h"
#include "base/collection_util.h"
#include "base/log.h"
#include "kitchen/devices/customer_seat_device.h"

namespace Zestory::Customers::SeatProviders {

// Null entries are skipped, so the lists may hold them. With no free seat the answer is null.
CustomerSeatDevice* GetFreeSeat(const Seats& seats) {
    for (CustomerSeatDevice* seat : seats)
        if (seat && !seat->GetCustomer() && !seat->Ware() && !seat->IsLockedForCustomer) return seat;
    return nullptr;
}

RandomSeatProvider::RandomSeatProvider(Seats list, Random& random) : seats(std::move(list)) {
    CollectionUtil::Shuffle(seats, random);
}

FairSeatProvider::FairSeatProvider(const Seats& seats, const ICharacterController& characters, std::uint32_t playerId,
                                   std::uint32_t partnerId, Random& random) {
    // Decides who has the first turn; from then on SetUsedDevice sets the flag.
    isPlayerSeatsPriority = random.Range(0, 2) == 0;
    for (CustomerSeatDevice* seat : seats) {
        const Cell* cell = seat ? seat->GetCell() : nullptr;
        const bool player = cell && characters.IsCellAvailable(playerId, *cell);
        const bool partner = cell && characters.IsCellAvailable(partnerId, *cell);
        if (player && !partner) {
            playerSeats.push_back(seat);
        } else if (partner && !player) {
            partnerSeats.push_back(seat);
        } else {
            // Reachable by both cooks or by neither. A null seat or one without a cell also lands
            // here.
            commonSeats.push_back(seat);
        }
    }
}

// The turn is a preference: when the favoured side is full the other side is tried, and the common
// seats come last.
CustomerSeatDevice* FairSeatProvider::GetSeat() {
    const Seats& favoured = isPlayerSeatsPriority ? playerSeats : partnerSeats;
    const Seats& other = isPlayerSeatsPriority ? partnerSeats : playerSeats;
    if (CustomerSeatDevice* seat = GetFreeSeat(favoured)) return seat;
    if (CustomerSeatDevice* seat = GetFreeSeat(other)) return seat;
    return GetFreeSeat(commonSeats);
}

// The turn passes to the side that was not just used: a player's seat clears the flag, a partner's
// sets it. A common seat leaves the turn as it was.
void FairSeatProvider::SetUsedDevice(CustomerSeatDevice& seat) {
    if (std::find(commonSeats.begin(), commonSeats.end(), &seat) != commonSeats.end()) return;
    isPlayerSeatsPriority = std::find(partnerSeats.begin(), partnerSeats.end(), &seat) != partnerSeats.end();
}

std::unique_ptr<ISeatProvider> GetSeatProvider(SvConfigCommon::Ordering mode, const Seats& seats,
                                               const ICharacterController* characters, std::uint32_t playerId,
                                               const std::uint32_t* partnerId, Random& random) {
    // Cases that break end at the shuffled provider below, the fair mode without a character
    // controller among them.
    switch (mode) {
        case SvConfigCommon::OrderingASC: return std::make_unique<AscSeatProvider>(seats);
        case SvConfigCommon::OrderingDESC: return std::make_unique<DescSeatProvider>(seats);
        case SvConfigCommon::OrderingFair:
            if (characters)
                return std::make_unique<FairSeatProvider>(seats, *characters, playerId,
                                                          partnerId ? *partnerId : playerId + 1, random);
            break;
        case SvConfigCommon::OrderingRandom: break;
        default:
            Logger("OfflineCustomerController")
                .WithField("mode", std::int64_t(mode))
                .Error("unsupported seat selection mode, using random");
            break;
    }
    return std::make_unique<RandomSeatProvider>(seats, random);
}

}  // namespace Zestory::Customers::SeatProviders
