#pragma once
// The two customer controllers of a level.
//
// Both make customers with their state flows and views, drive them once per frame, raise the
// level-wide customer events, keep each view in step with its customer, and remove a customer
// once it has walked out. The offline one takes its customers from a spawner, one at a time, and
// seats each with the level's seat provider; the online one makes and corrects customers only
// from the server's statuses.
//
// A removed customer is unregistered at once and freed at the end of the frame: whoever still
// holds it inside the frame reads a living object.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "actors/customers/customer.h"
#include "actors/customers/customer_behaviours.h"
#include "actors/customers/customer_controller.h"
#include "actors/customers/customer_spawner.h"
#include "actors/customers/seat_providers.h"
#include "base/log.h"
#include "base/ordered_map.h"
#include "base/random.h"

namespace Zestory::Configs {
class CustomerConfigEntity;
class RecipeConfigEntity;
}  // namespace Zestory::Configs

namespace Zestory {

class GameLevel;
class IActorsPresenter;

// The customer looks in CustomerView order; each is the pool name of its template.
inline constexpr std::string_view CustomerViews[] = {"Biker",          "Tourist", "LadyRed",  "Afro",
                                                     "Chinese",        "Daddy",   "LadyBlue", "Kid",
                                                     "AfroBasketball", "Agent",   "Barber",   "Grandma"};
inline constexpr std::int32_t CustomerViewsCount = std::int32_t(std::size(CustomerViews));

class AbstractCustomerController : public ICustomerController, public Trackable {
public:
    // A leaving customer stays this long after it began to leave, and longer while it walks out.
    static constexpr std::int64_t ZombieDelay = 3000;

    explicit AbstractCustomerController(GameLevel& level);
    ~AbstractCustomerController() override;
    AbstractCustomerController(const AbstractCustomerController&) = delete;

    const std::vector<Customer*>& AllCustomers() const override { return customers; }
    std::int32_t TotalCustomers() const override { return std::int32_t(totalCustomers); }
    bool QueueIsOver() const override { return false; }
    void Initialize(const google::protobuf::RepeatedPtrField<SvConfigGame::LevelCustomer>& customersConfigs) override;
    void Start() override {}
    void Clear() override;
    void TrySpawnNextCustomer() override {}
    void RemoveCustomer(Customer* customer) override;
    void SetCustomerStatuses(const google::protobuf::RepeatedPtrField<SvMessages::CustomerStatus>& statuses) override;
    void PlayFinishAnimations() override;
    void UpdateVisual(std::int64_t time) override;
    void Release() override;
    void Update(std::int64_t time) override;

protected:
    // Null, logged, for a customer type that is not configured.
    Customer* CreateCustomer(const SvConfigGame::LevelCustomer& levelCustomer, std::uint32_t indexNumber,
                             std::int32_t viewIndex, std::int32_t netId);
    virtual void CustomerStateChangedHandler(Customer& customer);
    virtual void OnGotRecipe(Customer& customer, RecipeTypeID recipe);
    void OnMakeOrder(Customer& customer);

    Logger log{"CustomerController"};
    GameLevel& level;
    IActorsPresenter& presenter;
    std::vector<Customer*> customers;
    std::uint32_t totalCustomersByConfig = 0;
    std::uint32_t totalCustomers = 0;
    bool released = false;

private:
    // What a customer's view last showed, and how far the customer has left.
    struct ShownCustomer {
        CustomerStateData snapshot;
        CustomerState state = SvMessages::CustomerStateUnknown;
        std::int64_t zombieTime = 0;
        bool walkedOut = true;
        std::uint32_t walkRequest = 0;
    };

    Customer* SetupCustomer(const SvConfigGame::LevelCustomer& levelCustomer, std::uint32_t indexNumber,
                            std::int32_t viewIndex, std::int32_t netId);
    void SetCustomerStatus(const SvMessages::CustomerStatus& status);
    void ShowVisualState(Customer& customer, ShownCustomer& shown, std::int64_t time);
    bool IsMovingOut(const ShownCustomer& shown, std::int64_t time) const;
    void TryRemoveZombieCustomers(std::int64_t time);

    const Configs::CustomerConfigEntity* customerConfigEntity = nullptr;
    std::vector<std::unique_ptr<Customer>> owned;
    OrderedMap<std::int32_t, ShownCustomer> prevCustomerStates;
    Customers::CustomerBehaviourStrategy behaviourStrategy;
    std::vector<std::uint32_t> enteredGroupIds;
    bool isFinishLevel = false;
};

class OfflineCustomerController final : public AbstractCustomerController {
public:
    explicit OfflineCustomerController(GameLevel& level);

    bool QueueIsOver() const override;
    void Initialize(const google::protobuf::RepeatedPtrField<SvConfigGame::LevelCustomer>& customersConfigs) override;
    void Start() override { TrySpawnNextCustomer(); }
    void TrySpawnNextCustomer() override;
    void Release() override;
    // The n-th customer of the level's list (from 0) is registered under `firstUid` + n instead
    // of the registry's next uid: the match server keeps a block of uids for its customers, so
    // that a customer it makes never takes a uid that a client has meanwhile given to a thing
    // of its own.
    void NumberCustomersFrom(std::int32_t firstUid) { firstCustomerUid = firstUid; }

protected:
    void CustomerStateChangedHandler(Customer& customer) override;
    void OnGotRecipe(Customer& customer, RecipeTypeID recipe) override;

private:
    // A lockable seat serves one dish: the entry keeps the dish with the most components.
    SvConfigGame::LevelCustomer KeepRichestRecipe(const SvConfigGame::LevelCustomer& entry) const;
    bool IsGroupEmpty(std::uint32_t group) const;

    std::unique_ptr<Customers::CustomerSpawner> customerSpawner;
    std::int32_t customerViewIndex = 0;
    std::optional<SvConfigGame::LevelCustomer> spawningLevelCustomer;
    std::unique_ptr<Customers::SeatProviders::ISeatProvider> seatProvider;
    const Configs::RecipeConfigEntity* recipeConfigEntity = nullptr;
    std::optional<std::int32_t> firstCustomerUid;
    // Customers of this level who went away with an order undone.
    int customersLeftUnserved = 0;
    Random random;
};

class OnlineCustomerController final : public AbstractCustomerController {
public:
    using AbstractCustomerController::AbstractCustomerController;
};

}  // namespace Zestory
