/*
 * Turns a customer's current state into presenter calls, through a table from state to a behaviour
 * object. The behaviours hold no data of their own: the strategy passes them the level and the
 * presenter, which must outlive it because it keeps them by reference. Leaving is the one case
 * that also changes the customer, by its smile, and the level's statistics.
 */
#include "actors/customers/customer_behaviours.h"

#include "actors/actors_presenter.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "kitchen/devices/customer_seat_device.h"
#include "level/game_level.h"
#include "level/stats/level_stats.h"

namespace Zestory::Customers::Behaviour {

void EntrySeatMoving::SetBehaviour(Customer& customer, GameLevel&, IActorsPresenter& presenter) {
    // The flow's state picks the timer that paces the walk; the customer's own field serves only
    // when it has no flow.
    const CustomerState state = customer.StatesFlow() ? customer.StatesFlow()->CurrentState() : customer.State;
    presenter.StartCustomerEntryWalk(customer, GetTimerType(state));
}

void SeatOrderThinking::SetBehaviour(Customer& customer, GameLevel&, IActorsPresenter& presenter) {
    presenter.AddCustomerOrder(customer);
    presenter.PlaceCustomerAtSeat(customer);
}

// Places the customer at its seat as the thinking state does, so one first found already waiting
// is placed too.
void SeatOrderWaiting::SetBehaviour(Customer& customer, GameLevel&, IActorsPresenter& presenter) {
    presenter.SetCustomerOrderWaiting(customer);
    presenter.TutorialCustomerMadeOrder(customer);
    presenter.PlaceCustomerAtSeat(customer);
}

void SeatExitMoving::SetBehaviour(Customer& customer, GameLevel& level, IActorsPresenter& presenter) {
    // A fully served customer skips this block and keeps the smile that GiveRecipe chose.
    if (customer.IsAnyRecipeUndone()) {
        customer.Smile = SmileType::Angry;
        // The seat is still the customer's: the controller clears it after this behaviour.
        const CustomerSeatDevice* seat = customer.Seat();
        const Cell* cell = seat ? seat->GetCell() : nullptr;
        const ICharacterController* characters = level.GetCharacterController();
        // Without a seat, a cell or a character controller nobody is charged, but the customer
        // still leaves angry.
        if (cell && characters)
            for (const auto& [id, character] : characters->Characters())
                if (characters->IsCellAvailable(id, *cell)) {
                    // One lost customer can count several times: if two of three chefs reach the
                    // seat, each of those two gets 1.
                    if (level.stats) level.stats->AddWalletValue(id, CharacterWalletField::CustomersLeft, 1);
                }
    }
    presenter.RemoveCustomerOrder(customer);
    // Comes after the block above, so the presenter finds the angry smile already set.
    presenter.AddCustomerSmile(customer);
}

}  // namespace Zestory::Customers::Behaviour

namespace Zestory::Customers {

CustomerBehaviourStrategy::CustomerBehaviourStrategy(GameLevel& level, IActorsPresenter& presenter)
    : level(level), presenter(presenter) {
    strategies[SvMessages::CustomerStateSpawning] = std::make_unique<Behaviour::Spawning>();
    strategies[SvMessages::CustomerStateEntrySeatMoving] = std::make_unique<Behaviour::EntrySeatMoving>();
    strategies[SvMessages::CustomerStateSeatExitMoving] = std::make_unique<Behaviour::SeatExitMoving>();
    strategies[SvMessages::CustomerStateOrderThinking] = std::make_unique<Behaviour::SeatOrderThinking>();
    strategies[SvMessages::CustomerStateOrderWaiting] = std::make_unique<Behaviour::SeatOrderWaiting>();
}

void CustomerBehaviourStrategy::SetBehaviour(Customer& customer) {
    // Looks up the customer's State field, so it must be current before the call. A state without
    // an entry is logged and changes nothing.
    const auto found = strategies.find(customer.State);
    if (found == strategies.end()) {
        log.ErrorFormat("can't find handler for {0}", SvMessages::CustomerState_Name(customer.State));
        return;
    }
    found->second->SetBehaviour(customer, level, presenter);
}

}  // namespace Zestory::Customers
