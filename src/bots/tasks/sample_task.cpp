/*
 * Ties a task to the recipe sample and customer it serves, and reports when a product handed over
 * has reached its table. SampleTask listens for the sample's release and, where WatchesCustomer
 * allows, for the customer moving out; either one stops the task internally. HandoffWatch follows
 * one product uid on one device, drops its listeners on a match and then sets an interaction
 * timeout on that device. The free functions answer null or false for missing input where they
 * accept pointers.
 */
#include "bots/tasks/sample_task.h"

#include "actors/characters/base_character.h"
#include "actors/customers/customer.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/mix/mix_router.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"

namespace Zestory::Bots::Tasks {

// The content of a ware takes precedence; an empty ware falls through to the product held
// directly.
BaseProduct* HeldProduct(const BaseCharacter& character) {
    if (BaseWare* ware = character.Ware(); ware && ware->Product()) return ware->Product();
    return character.Product();
}

// A missing character counts as not having empty hands, so tasks that need free hands do not
// start.
bool HasEmptyHands(const BaseCharacter* character) { return character && !character->Product() && !character->Ware(); }

const GraphRouterHistory* HistoryIn(const BaseProduct* product, int graphIndex) {
    const MixRouter* router = product ? product->GetMixRouter() : nullptr;
    return router && graphIndex >= 0 ? router->RouterOf(graphIndex) : nullptr;
}

// The equality only matters when both values are zero, since equal non-zero masks already share a
// bit. So 6 with 2 is inside, 4 with 2 is outside, and 0 with 0 is inside.
bool IsInArea(std::uint64_t cellHash, std::uint64_t areaMask) {
    return (cellHash & areaMask) != 0 || cellHash == areaMask;
}

void SampleTask::Initialize(std::uint32_t groupId, std::uint32_t taskWeight, std::int32_t taskUid,
                            IBotTaskHost* taskBot, std::any data) {
    // The base call comes first because the subscriptions below read Data.
    BaseDataTask::Initialize(groupId, taskWeight, taskUid, taskBot, std::move(data));
    if (!Data) return;
    if (Data->Container) Data->Container->ReleaseAction.Add(*this, &SampleTask::OnSampleReleased);
    if (Customer* customer = GetCustomer(); customer && WatchesCustomer())
        customer->AddMoveOutListener(*this, &SampleTask::OnCustomerMoveOut);
}

void SampleTask::Dispose() {
    Unsubscribe();
    BaseDataTask::Dispose();
}

// Marks the task and stops listening, but raises no finish event and releases nothing here;
// Dispose still has to follow.
void SampleTask::InternalStop() {
    status = TaskStatus::InternalStopped;
    Unsubscribe();
}

// Runs from both InternalStop and Dispose, so it may run twice. It finds the container and
// customer through Data, and therefore goes before the base Dispose.
void SampleTask::Unsubscribe() {
    if (!Data) return;
    if (Data->Container) Data->Container->ReleaseAction.Remove(*this, &SampleTask::OnSampleReleased);
    if (Customer* customer = GetCustomer()) customer->RemoveMoveOutListener(*this, &SampleTask::OnCustomerMoveOut);
}

Customer* SampleTask::GetCustomer() const { return Data ? Data->Customer.Get() : nullptr; }

const SampleProduct* SampleTask::Sample() const { return Data && Data->Container ? &Data->Container->Sample : nullptr; }

int SampleTask::GraphIndex() const {
    const SampleProduct* sample = Sample();
    return sample ? sample->Graph.GraphIndex() : -1;
}

// An empty result means there is no customer, seat or cell, which keeps it apart from a real area
// hash of 0.
std::optional<std::uint64_t> SampleTask::SeatAreaHash() const {
    const Customer* customer = GetCustomer();
    const CustomerSeatDevice* seat = customer ? customer->Seat() : nullptr;
    const Cell* cell = seat ? seat->GetCell() : nullptr;
    if (!cell) return std::nullopt;
    return cell->AreasHash;
}

// Milliseconds become seconds: 1500 gives 1.5.
float SampleTask::HandoffTimeout() const {
    return Data ? float(Data->CommonRulesParams.interactiondevicetimeoutmilliseconds()) * 0.001f : 0.0f;
}

void SampleTask::OnSampleReleased(SampleProductContainer&) { InternalStop(); }

void SampleTask::OnCustomerMoveOut(Customer&) { InternalStop(); }

void HandoffWatch::Watch(BaseDevice& device, std::int32_t uid, IBotTaskHost& host, float seconds, bool wares) {
    // Stop also clears table and productUid, so it must come before the new values are stored. A
    // watch thus follows one device at a time.
    Stop();
    table = Ref<BaseDevice>(device);
    productUid = uid;
    bot = Ref<IBotTaskHost>(host);
    timeoutSeconds = seconds;
    alsoWares = wares;
    if (alsoWares) {
        device.SetWareEvent.Add(*this, &HandoffWatch::OnContentChanged);
        device.SetProductEvent.Add(*this, &HandoffWatch::OnContentChanged);
    } else {
        device.SetProductEvent.Add(*this, &HandoffWatch::OnProductSet);
    }
}

void HandoffWatch::Stop() {
    if (BaseDevice* device = table.Get()) {
        device->SetProductEvent.RemoveAll(*this);
        device->SetWareEvent.RemoveAll(*this);
    }
    table.Reset();
    productUid = -1;
}

void HandoffWatch::OnProductSet(std::int32_t, std::int32_t productId) {
    // Another product leaves the listeners in place, and the wait goes on.
    if (productId != productUid) return;
    BaseDevice* device = table.Get();
    if (device) {
        device->SetProductEvent.RemoveAll(*this);
        device->SetWareEvent.RemoveAll(*this);
    }
    // The uid -1 stands for no product, so a match on it ends the watch without counting as an
    // arrival.
    if (productId != -1) Arrived();
}

void HandoffWatch::OnContentChanged(std::int32_t, std::int32_t) {
    BaseDevice* device = table.Get();
    if (!device) return;
    // With a ware on the device only the ware's content is looked at; an empty one keeps the watch
    // waiting.
    const BaseProduct* product = device->Ware() ? device->Ware()->Product() : device->Product();
    if (!product || product->Uid() != productUid) return;
    device->SetProductEvent.RemoveAll(*this);
    device->SetWareEvent.RemoveAll(*this);
    if (productUid != -1) Arrived();
}

// The uid is compared once more because OnContentChanged also matches inside a ware. Product 7 in
// a ware ends the watch, but the timeout is set only if the device's own product is 7.
void HandoffWatch::Arrived() {
    BaseDevice* device = table.Get();
    IBotTaskHost* host = bot.Get();
    // A product handed over inside a ware leaves the table free.
    if (!device || !host || !device->Product() || device->Product()->Uid() != productUid) return;
    host->AvailableItems().SetInteractionTimeout(device, timeoutSeconds);
}

}  // namespace Zestory::Bots::Tasks
