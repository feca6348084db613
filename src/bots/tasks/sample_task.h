#pragma once
// The tasks that work towards one recipe plan (a sample product), and the watch of a product that
// a bot leaves on a shared table for the other cook.
//
// All the tasks of one plan share one `SampleDataContainer`. When the plan is released, or the
// customer it is for walks out, each of them stops internally: a waiting one is dropped by the
// loop at its next decision, a running one goes on and finishes as usual.

#include <cstdint>
#include <optional>

#include "bots/samples/sample_products.h"
#include "bots/tasks/task.h"

namespace Zestory {
class BaseDevice;
class BaseProduct;
class Customer;
struct GraphRouterHistory;
}  // namespace Zestory

namespace Zestory::Bots::Tasks {

// The product in the cook's ware when the ware holds one, else the one in its hands.
BaseProduct* HeldProduct(const BaseCharacter& character);
// Neither a product nor a ware; false without a cook.
bool HasEmptyHands(const BaseCharacter* character);
// The product's candidates in that mix graph; null when it is not in that graph.
const GraphRouterHistory* HistoryIn(const BaseProduct* product, int graphIndex);
// A seat lies in the bot's area when the cell's area hash shares a bit with the bot's mask, or
// equals it.
bool IsInArea(std::uint64_t cellHash, std::uint64_t areaMask);

class SampleTask : public BaseDataTask<SampleDataContainer> {
public:
    void Initialize(std::uint32_t groupId, std::uint32_t weight, std::int32_t uid, IBotTaskHost* bot,
                    std::any data) override;
    void Dispose() override;

protected:
    // Whether the kind stops when the customer walks out.
    virtual bool WatchesCustomer() const { return true; }
    // Status InternalStopped; the kind's watches go.
    virtual void InternalStop();
    // Removes every watch the kind subscribed.
    virtual void Unsubscribe();

    Customer* GetCustomer() const;
    const SampleProduct* Sample() const;
    // The cook holds neither a product nor a ware, and there is a plan to work on.
    bool HandsEmpty() const { return HasEmptyHands(Character()) && Sample(); }
    // The graph index of the plan's sample; -1 without one.
    int GraphIndex() const;
    // The seat cell's area hash, when the customer has a seat on a cell.
    std::optional<std::uint64_t> SeatAreaHash() const;
    // The interaction timeout after a handoff, seconds.
    float HandoffTimeout() const;

private:
    void OnSampleReleased(SampleProductContainer& container);
    void OnCustomerMoveOut(Customer& customer);
};

// Follows one table after the bot put a product on it for the other cook: once the product lies
// there, the bot leaves the table alone for a while, so that the other cook can take it. A cook
// arrives before it uses the table, so the product lands after the task has finished: the watch
// lasts until the product comes or the task is disposed.
class HandoffWatch : public Trackable {
public:
    // With `alsoWares`, the table's ware is watched too, and a product that lands inside it ends
    // the watch without a timeout.
    void Watch(BaseDevice& table, std::int32_t productUid, IBotTaskHost& bot, float timeoutSeconds,
               bool alsoWares = false);
    void Stop();
    std::int32_t ProductUid() const { return productUid; }

private:
    void OnProductSet(std::int32_t deviceId, std::int32_t productId);
    void OnContentChanged(std::int32_t deviceId, std::int32_t id);
    void Arrived();

    Ref<BaseDevice> table;
    std::int32_t productUid = -1;
    Ref<IBotTaskHost> bot;
    float timeoutSeconds = 0;
    bool alsoWares = false;
};

}  // namespace Zestory::Bots::Tasks
