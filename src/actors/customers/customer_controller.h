#pragma once
// The level's customers, as the level and its neighbours reach them. Two kinds: the offline one
// spawns the level's customers itself, one after another, and picks their seats; the online one
// follows the match server's statuses.

#include <cstdint>
#include <vector>

#include "base/event.h"
#include "config/game_config/config_common_data_structs.pb.h"
#include "level/controller.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"

namespace google::protobuf {
template <class T>
class RepeatedPtrField;
}

namespace Zestory {

class Customer;

class ICustomerController : public IController {
public:
    Event<Customer&, SvConfigCommon::RecipeTypeID> CustomersGotRecipeEvent;
    // A customer leaves with a line of its order undone.
    Event<Customer&> CustomerLeaveUnservicedEvent;
    Event<Customer&> CustomerCreated;
    Event<Customer&> CustomerRemoved;
    // Offline: the last open order of the customer's group was completed.
    Event<Customer&> ServedCustomerGroupEvent;
    // Offline: the level's last customer was served.
    Event<Customer&> ServedLastCustomerEvent;
    // The first customer of a group started waiting for its order.
    Event<Customer&> NewCustomerGroupMakeOrderEvent;
    Event<Customer&> CustomerMakeOrderEvent;

    // Live customers in creation order.
    virtual const std::vector<Customer*>& AllCustomers() const = 0;
    // The customers the level will have: its entries, or the highest running number seen.
    virtual std::int32_t TotalCustomers() const = 0;
    // Offline: nobody is left to spawn and nobody is in the level.
    virtual bool QueueIsOver() const = 0;

    virtual void Initialize(const google::protobuf::RepeatedPtrField<SvConfigGame::LevelCustomer>& customers) = 0;
    virtual void Start() = 0;
    // Removes every customer, last first.
    virtual void Clear() = 0;
    // Offline: the next customer of the list takes a free seat, when one is free.
    virtual void TrySpawnNextCustomer() = 0;
    virtual void RemoveCustomer(Customer* customer) = 0;
    virtual void SetCustomerStatuses(
        const google::protobuf::RepeatedPtrField<SvMessages::CustomerStatus>& statuses) = 0;
    virtual void PlayFinishAnimations() = 0;
    virtual void UpdateVisual(std::int64_t time) = 0;
};

}  // namespace Zestory
