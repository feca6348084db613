#pragma once
// The level's customers, as the level and its neighbours reach them. Two kinds: the offline one
// spawns and runs the customers itself, the online one follows the match server's statuses.

#include <cstdint>
#include <vector>

#include "base/event.h"
#include "config/game_config/config_levels.pb.h"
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
    Event<std::uint32_t> ServedCustomerGroupEvent;
    Event<> ServedLastCustomerEvent;
    Event<std::uint32_t> NewCustomerGroupMakeOrderEvent;
    Event<Customer&> CustomerMakeOrderEvent;

    virtual const std::vector<Customer*>& AllCustomers() const = 0;
    virtual std::int32_t TotalCustomers() const = 0;
    virtual bool QueueIsOver() const = 0;

    virtual void Initialize(const google::protobuf::RepeatedPtrField<SvConfigGame::LevelCustomer>& customers) = 0;
    virtual void Start() = 0;
    virtual void Clear() = 0;
    virtual void TrySpawnNextCustomer() = 0;
    virtual void RemoveCustomer(Customer& customer) = 0;
    virtual void SetCustomerStatuses(
        const google::protobuf::RepeatedPtrField<SvMessages::CustomerStatus>& statuses) = 0;
    virtual void PlayFinishAnimations() = 0;
    virtual void UpdateVisual(std::int64_t time) = 0;
};

}  // namespace Zestory
