#pragma once
// What makes the mentor chef speak up: each trigger watches the level for one situation (orders
// left waiting, money on a seat, a dish going cold, a wrong order, nothing in the partner's zone,
// ...), fires when it arises, and answers at any moment whether it still holds. A trigger's
// listeners and timers belong to its current watch: `Stop` ends them all and forgets what it saw,
// so each watch starts from the level as it is.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "actors/customers/customer_controller.h"
#include "base/event.h"
#include "base/routine.h"
#include "tutorial/tutorial_settings.h"

namespace Zestory {
class IGameLevel;
class BaseCharacter;
class BaseProduct;
class BaseDevice;
class Customer;
}  // namespace Zestory

namespace Zestory::Tutorial {

class TutorialManager;

class IDefaultTutorialTrigger {
public:
    virtual ~IDefaultTutorialTrigger() = default;
    Event<IDefaultTutorialTrigger&> TriggerEvent;
    virtual const TutorialTriggerDefaultStateContainer& Config() const = 0;
    virtual bool CanExecute() const = 0;
    // False when already started (or stopped): starting or stopping twice is harmless.
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
};

class BaseDefaultTutorialTrigger : public IDefaultTutorialTrigger, public Trackable {
public:
    BaseDefaultTutorialTrigger(const TutorialTriggerDefaultStateContainer& config, const TutorialManager& manager)
        : config(config), manager(manager) {}
    const TutorialTriggerDefaultStateContainer& Config() const override { return config; }
    bool IsStarted() const { return isStarted; }
    bool Start() override;
    bool Stop() override;

protected:
    void InvokeTrigger() { TriggerEvent.Raise(*this); }
    IGameLevel* Level() const;
    BaseCharacter* Player() const;
    // The first cook that a bot plays.
    BaseCharacter* Bot() const;
    bool IsPlayerCustomer(const Customer& customer) const;
    bool IsCharacterDevice(std::uint32_t characterId, const BaseDevice& device) const;
    bool IsPlayerDevice(const BaseDevice& device) const;
    // A wait of this watch; it dies with Stop.
    RoutineHandle StartTimer(float seconds, std::function<void()> done);
    const Trackable& Watch() const { return *watch; }
    // Some open recipe of the customer is one of these.
    static bool WantsOneOf(const Customer& customer, const std::vector<config_common::RecipeTypeID>& recipes);

    const TutorialTriggerDefaultStateContainer& config;
    const TutorialManager& manager;

private:
    bool isStarted = false;
    std::unique_ptr<Trackable> watch = std::make_unique<Trackable>();
};

// The parts of products that a trigger looks for, as masks of the mix graphs' vertices.
class ProductMaskTest {
public:
    ProductMaskTest(const std::vector<ProductPart>& parts);
    bool Matches(const BaseProduct* product) const;

private:
    std::vector<std::vector<std::uint64_t>> masks;
};

// Orders of the player's customers left waiting for ExecuteTriggerTime.
class ActiveOrdersTutorialTrigger final : public BaseDefaultTutorialTrigger {
public:
    using BaseDefaultTutorialTrigger::BaseDefaultTutorialTrigger;
    bool CanExecute() const override;
    bool Start() override;
    bool Stop() override;

private:
    void OnMakeOrder(Customer& customer);

    std::map<std::int32_t, RoutineHandle> timers;
    std::map<std::int32_t, Ref<Customer>> finished;
};

// One event of the level's customers, for the player's customers (of the listed groups when the
// kind has a list): what the three customer kinds share.
class CustomerEventTrigger : public BaseDefaultTutorialTrigger {
public:
    using Which = Event<Customer&> ICustomerController::*;
    CustomerEventTrigger(const TutorialTriggerDefaultStateContainer& config, const TutorialManager& manager,
                         Which which, const std::vector<std::uint32_t>* groups)
        : BaseDefaultTutorialTrigger(config, manager), which(which), groups(groups) {}
    bool CanExecute() const override { return happened; }
    bool Start() override;
    bool Stop() override;

private:
    Which which;
    const std::vector<std::uint32_t>* groups;
    bool happened = false;
};

// A whole group of the player's customers was served.
class ServedCustomerGroupTrigger final : public CustomerEventTrigger {
public:
    ServedCustomerGroupTrigger(const TutorialTriggerDefaultStateContainer& config, const TutorialManager& manager)
        : CustomerEventTrigger(config, manager, &ICustomerController::ServedCustomerGroupEvent,
                               &config.ServedCustomerGroup.GroupIds) {}
};

// A finished dish left in the player's hands or on one of the player's tables.
class RecipeOnTableOrCharacterTrigger final : public BaseDefaultTutorialTrigger {
public:
    using BaseDefaultTutorialTrigger::BaseDefaultTutorialTrigger;
    bool CanExecute() const override { return !finishedTables.empty() || characterTimerFinished; }
    bool Start() override;
    bool Stop() override;

private:
    bool IsListed(std::int32_t productUid) const;
    void RestartCharacterTimer(std::int32_t productUid);
    void OnTableProduct(std::int32_t tableUid, std::int32_t productUid);

    RoutineHandle characterTimer;
    bool characterTimerFinished = false;
    std::map<std::int32_t, RoutineHandle> tableTimers;
    std::vector<std::int32_t> finishedTables;
};

// A new group of the player's customers arrived.
class EnterNewCustomerGroupTrigger final : public CustomerEventTrigger {
public:
    EnterNewCustomerGroupTrigger(const TutorialTriggerDefaultStateContainer& config, const TutorialManager& manager)
        : CustomerEventTrigger(config, manager, &ICustomerController::NewCustomerGroupMakeOrderEvent,
                               &config.EnterNewCustomerGroup.GroupIds) {}
};

// Money left lying on one of the player's seats.
class MoneyOnStandTrigger final : public BaseDefaultTutorialTrigger {
public:
    using BaseDefaultTutorialTrigger::BaseDefaultTutorialTrigger;
    bool CanExecute() const override { return !finishedSeats.empty(); }
    bool Start() override;
    bool Stop() override;

private:
    void AddSeatTimer(BaseDevice& seat);
    void OnSeatWare(BaseDevice& seat, std::int32_t wareUid);

    std::map<std::int32_t, RoutineHandle> seatTimers;
    std::vector<std::int32_t> finishedSeats;
};

// The player started slicing a product of the listed parts.
class StartSliceProductProcessTrigger final : public BaseDefaultTutorialTrigger {
public:
    StartSliceProductProcessTrigger(const TutorialTriggerDefaultStateContainer& config, const TutorialManager& manager);
    bool CanExecute() const override { return productSlices; }
    bool Start() override;
    bool Stop() override;

private:
    void TryWaitProduct(std::int32_t tableUid, BaseProduct* product);

    ProductMaskTest test;
    std::map<std::int32_t, Ref<BaseProduct>> waited;
    bool productSlices = false;
};

// A product of the listed parts was put into a ware in the partner's reach.
class PutProductToDrippingPanTrigger final : public BaseDefaultTutorialTrigger {
public:
    PutProductToDrippingPanTrigger(const TutorialTriggerDefaultStateContainer& config, const TutorialManager& manager);
    bool CanExecute() const override;
    bool Start() override;
    bool Stop() override;

private:
    ProductMaskTest test;
};

// The player's last customer was served.
class ServedLastCustomerTrigger final : public CustomerEventTrigger {
public:
    ServedLastCustomerTrigger(const TutorialTriggerDefaultStateContainer& config, const TutorialManager& manager)
        : CustomerEventTrigger(config, manager, &ICustomerController::ServedLastCustomerEvent, nullptr) {}
};

// The player offered a customer the wrong dish.
class PlayerGiveWrongOrderTrigger final : public BaseDefaultTutorialTrigger {
public:
    using BaseDefaultTutorialTrigger::BaseDefaultTutorialTrigger;
    bool CanExecute() const override { return true; }
    bool Start() override;
    bool Stop() override;

private:
    Ref<BaseCharacter> player;
};

// Nothing of the listed parts lies in the partner's zone.
class NoInTheZoneTrigger final : public BaseDefaultTutorialTrigger {
public:
    NoInTheZoneTrigger(const TutorialTriggerDefaultStateContainer& config, const TutorialManager& manager);
    bool CanExecute() const override { return !IsInZone(); }
    bool Start() override;

private:
    bool IsInZone() const;

    ProductMaskTest test;
};

// The trigger of a container's kind; none (and an error) for an unknown kind.
std::unique_ptr<IDefaultTutorialTrigger> CreateHintTrigger(const TutorialTriggerDefaultStateContainer& config,
                                                           const TutorialManager& manager);

// The devices of the partner's zone that are not boxes.
std::vector<BaseDevice*> BotZoneDevices(IGameLevel& level, const BaseCharacter& bot);

}  // namespace Zestory::Tutorial
