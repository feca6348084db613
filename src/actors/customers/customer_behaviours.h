#pragma once
// What happens once when a customer enters a state: it starts walking to its seat, sits down with
// its order bubble, orders (the tutorial hears of it), or leaves; an unserved one leaves angry and
// counts against every cook who could reach its seat. The customer controller runs the behaviour
// of the state that a customer's update found.

#include <map>
#include <memory>

#include "base/log.h"
#include "schema/match_messages.h"

namespace Zestory {
class Customer;
class GameLevel;
class IActorsPresenter;
}  // namespace Zestory

namespace Zestory::Customers::Behaviour {

class CustomerBehaviourAbstract {
public:
    virtual ~CustomerBehaviourAbstract() = default;
    virtual void SetBehaviour(Customer& customer, GameLevel& level, IActorsPresenter& presenter) = 0;
};

class Spawning final : public CustomerBehaviourAbstract {
public:
    void SetBehaviour(Customer&, GameLevel&, IActorsPresenter&) override {}
};

class EntrySeatMoving final : public CustomerBehaviourAbstract {
public:
    void SetBehaviour(Customer& customer, GameLevel& level, IActorsPresenter& presenter) override;
};

class SeatOrderThinking final : public CustomerBehaviourAbstract {
public:
    void SetBehaviour(Customer& customer, GameLevel& level, IActorsPresenter& presenter) override;
};

class SeatOrderWaiting final : public CustomerBehaviourAbstract {
public:
    void SetBehaviour(Customer& customer, GameLevel& level, IActorsPresenter& presenter) override;
};

class SeatExitMoving final : public CustomerBehaviourAbstract {
public:
    void SetBehaviour(Customer& customer, GameLevel& level, IActorsPresenter& presenter) override;
};

}  // namespace Zestory::Customers::Behaviour

namespace Zestory::Customers {

class CustomerBehaviourStrategy {
public:
    CustomerBehaviourStrategy(GameLevel& level, IActorsPresenter& presenter);
    // Runs the behaviour of the customer's state; Unknown and Exit have none.
    void SetBehaviour(Customer& customer);

private:
    Logger log{"CustomerBehaviourStrategy"};
    GameLevel& level;
    IActorsPresenter& presenter;
    std::map<SvMessages::CustomerState, std::unique_ptr<Behaviour::CustomerBehaviourAbstract>> strategies;
};

}  // namespace Zestory::Customers
