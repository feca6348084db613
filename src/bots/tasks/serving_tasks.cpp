/*
 * Decides when a bot cook may fetch a finished dish, hand it to a seat or a shared table, or
 * collect money, and turns each choice into one tap on a cell. CanExecute does the searching and
 * stores the device or cell it found, and Execute taps that stored target, so a decision has to
 * come before each run. The order tasks also listen to their customer and adjust their weight from
 * a kept base value while they wait to be picked. The outside-area kinds turn down a seat that
 * shares an area bit with the bot and look for a table in an overlapping area instead.
 */
#include "bots/tasks/serving_tasks.h"

#include <algorithm>

#include "actors/characters/base_character.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/products/base_product.h"

namespace Zestory::Bots::Tasks {

void TakeOrderForCustomerTask::Initialize(std::uint32_t groupId, std::uint32_t taskWeight, std::int32_t taskUid,
                                          IBotTaskHost* taskBot, std::any data) {
    SampleTask::Initialize(groupId, taskWeight, taskUid, taskBot, std::move(data));
    defaultWeight = taskWeight;
    // The status is applied once by hand after subscribing, because a customer who is already in
    // the red may raise no further change to announce it.
    if (Customer* customer = GetCustomer()) {
        customer->WaitStatusChangedEvent.Add(*this, &TakeOrderForCustomerTask::OnWaitStatusChanged);
        OnWaitStatusChanged(customer->GetWaitStatus());
    }
}

// A cook carrying a ware is refused, while one with a bare product passes; the callers treat that
// case differently. The seat and its cell are checked here so that callers can dereference
// SeatAreaHash afterwards.
bool TakeOrderForCustomerTask::CanTakeFor(const Customer& customer) const {
    const BaseCharacter* character = Character();
    if (!character || character->Ware() || !customer.Seat() || !customer.Seat()->GetCell()) return false;
    return true;
}

bool TakeOrderForCustomerTask::CanExecute() {
    const Customer* customer = GetCustomer();
    if (!customer || !CanTakeFor(*customer)) return false;
    // Bot() needs no check of its own: CanTakeFor has found a character, and Character() is null
    // without a bot.
    if (!IsInArea(*SeatAreaHash(), Bot()->AreaMask())) return false;
    auto& model = Bot()->AvailableItems();
    // With a product already in hand only dishes on tables are considered; empty hands widen the
    // search to the other devices.
    DeviceContainsRecipe = Character()->Product()
                               ? model.FindDeviceContainsRecipeOnTable(Data->RecipeTypeId, NoAreaMask)
                               : model.FindDeviceContainsRecipe(Data->RecipeTypeId, NoAreaMask);
    return bool(DeviceContainsRecipe);
}

// Passes only if the whole handoff looks possible: empty hands, a seat sharing no area bit with
// the bot, the recipe still needed in the overlapping area, a dish found for that area, and a
// table to leave it on. With seat hash 4 and bot mask 3 the AND is 0, so the checks go on; with
// mask 6 it is 4 and the task is refused.
bool TakeOrderForCustomerOutsideAreaTask::CanExecute() {
    const Customer* customer = GetCustomer();
    if (!customer || !CanTakeFor(*customer) || Character()->Product()) return false;
    const std::uint64_t seatHash = *SeatAreaHash();
    if ((seatHash & Bot()->AreaMask()) != 0) return false;
    auto& model = Bot()->AvailableItems();
    const std::uint64_t areaHash = model.FindCustomerAreaMaskInIntersectionArea(customer->Uid());
    if (areaHash == NoAreaMask) return false;
    if (model.GetNecessaryRecipesCountInIntersectionArea(Data->RecipeTypeId, areaHash) <= 0) return false;
    DeviceContainsRecipe = model.FindDeviceContainsRecipe(Data->RecipeTypeId, areaHash);
    if (!DeviceContainsRecipe) return false;
    const GraphRouterHistory* history = HistoryIn(DeviceContainsRecipe->Product(), GraphIndex());
    // The table is only proved to exist here and is not kept; the giving task searches again once
    // the dish is in hand.
    return history && model.FindBestIntersectionTable(*history, seatHash);
}

void TakeOrderForCustomerTask::Execute() {
    BaseTask::Execute();
    // The device may have gone since the decision; the reference then yields null and the task
    // finishes at once without a tap.
    TapOrFinish(DeviceContainsRecipe.Get());
}

void TakeOrderForCustomerTask::OnFinishAction() {
    // Restored before the base call, which raises FinishEvent, so its listeners read the weight
    // without the red bonus.
    weight = defaultWeight;
    SampleTask::OnFinishAction();
}

void TakeOrderForCustomerTask::InternalStop() {
    weight = defaultWeight;
    SampleTask::InternalStop();
}

void TakeOrderForCustomerTask::Unsubscribe() {
    if (Customer* customer = GetCustomer())
        customer->WaitStatusChangedEvent.Remove(*this, &TakeOrderForCustomerTask::OnWaitStatusChanged);
    SampleTask::Unsubscribe();
}

void TakeOrderForCustomerTask::Dispose() {
    weight = defaultWeight;
    DeviceContainsRecipe.Reset();
    SampleTask::Dispose();
}

// Red adds the bonus to the current weight, and any other status assigns the base again. With base
// 10 and bonus 5 the weight goes to 15 in the red and back to 10 after it.
void TakeOrderForCustomerTask::OnWaitStatusChanged(WaitStatus waitStatus) {
    if (waitStatus == WaitStatus::Red)
        weight += Data ? Data->AddCustomerTasksWeightInRedZone : 0;
    else
        weight = defaultWeight;
}

void GiveOrderToCustomerTask::Initialize(std::uint32_t groupId, std::uint32_t taskWeight, std::int32_t taskUid,
                                         IBotTaskHost* taskBot, std::any data) {
    SampleTask::Initialize(groupId, taskWeight, taskUid, taskBot, std::move(data));
    defaultWeight = taskWeight;
    if (Customer* customer = GetCustomer()) {
        customer->AddGotRecipeListener(*this, &GiveOrderToCustomerTask::OnGotRecipe);
        customer->WaitStatusChangedEvent.Add(*this, &GiveOrderToCustomerTask::OnWaitStatusChanged);
    }
    // Computed after the base is stored, since GetWeight starts from defaultWeight; without a
    // customer it simply returns that base.
    weight = GetWeight();
}

// Starts from the base on each call, so repeated events cannot pile up bonuses. With base 10,
// reduction 4 and red bonus 20, a shared customer with two open dishes weighs 6 even in the red,
// and with one open dish 10, or 30 in the red.
std::uint32_t GiveOrderToCustomerTask::GetWeight() const {
    const Customer* customer = GetCustomer();
    if (!customer || !Data) return defaultWeight;
    const auto open = std::count_if(customer->RecipeStates().begin(), customer->RecipeStates().end(),
                                    [](const SvMessages::Recipe& recipe) { return !recipe.isdone(); });
    std::uint32_t w = defaultWeight;
    // The reduction is capped at the weight itself, because unsigned subtraction would wrap: 3
    // less 5 gives 0 here, not a huge number that wins each pick.
    if (open != 1 && Data->IsSharedCustomer) w -= std::min(Data->RemoveSharedCustomerTasksWeight, w);
    if (customer->GetWaitStatus() == WaitStatus::Red && (!Data->IsSharedCustomer || open == 1))
        return w + Data->AddCustomerTasksWeightInRedZone;
    return w;
}

bool GiveOrderToCustomerTask::HoldsDishFor(const Customer& customer) const {
    const BaseCharacter* character = Character();
    if (!character || !character->Product() || !customer.Seat() || !customer.Seat()->GetCell() || customer.IsMoving())
        return false;
    // HeldProduct prefers the product inside a ware, so the recipe is compared with the dish the
    // cook would serve from it.
    const BaseProduct* held = HeldProduct(*character);
    return held && held->GetRecipe() == Data->RecipeTypeId;
}

bool GiveOrderToCustomerTask::CanExecute() {
    const Customer* customer = GetCustomer();
    if (!customer || !HoldsDishFor(*customer)) return false;
    if (!IsInArea(*SeatAreaHash(), Bot()->AreaMask())) return false;
    TargetCell = customer->Seat()->GetCell();
    return true;
}

bool GiveOrderToCustomerOutsideAreaTask::CanExecute() {
    const Customer* customer = GetCustomer();
    if (!customer || !HoldsDishFor(*customer)) return false;
    const std::uint64_t seatHash = *SeatAreaHash();
    if ((seatHash & Bot()->AreaMask()) != 0) return false;
    const BaseProduct* held = HeldProduct(*Character());
    const GraphRouterHistory* history = HistoryIn(held, GraphIndex());
    // Searched again on each decision and stored for Execute, which both watches this table and
    // taps its cell. A dish outside the plan's graph has no history and therefore no table.
    adjacentTable = history ? Bot()->AvailableItems().FindBestIntersectionTable(*history, seatHash) : nullptr;
    if (!adjacentTable || !adjacentTable->GetCell()) return false;
    TargetCell = adjacentTable->GetCell();
    // The id is kept because the watch has to recognise this very dish when it lands on the table.
    productUid = held->Uid();
    return true;
}

void GiveOrderToCustomerTask::Execute() {
    BaseTask::Execute();
    // Without a target there is no walk to wait for, so the end is reported here; otherwise
    // nothing would raise FinishEvent.
    if (!TargetCell || !Bot()) {
        InvokeFinishEvent();
        return;
    }
    SendInput(TargetCell->coord, BotId());
}

void GiveOrderToCustomerOutsideAreaTask::Execute() {
    // The watch is set before the tap, as the base call can raise FinishEvent before it returns.
    // If a listener disposed the task then, a watch set afterwards would escape the Stop in
    // Dispose.
    if (BaseDevice* table = adjacentTable.Get(); table && Bot())
        handoff.Watch(*table, productUid, *Bot(), HandoffTimeout());
    GiveOrderToCustomerTask::Execute();
}

void GiveOrderToCustomerOutsideAreaTask::Dispose() {
    // Disposing ends the watch even if the dish has not landed yet, so a finished task must stay
    // undisposed for as long as the handoff matters.
    handoff.Stop();
    adjacentTable.Reset();
    productUid = -1;
    GiveOrderToCustomerTask::Dispose();
}

void GiveOrderToCustomerTask::OnFinishAction() {
    weight = defaultWeight;
    SampleTask::OnFinishAction();
}

void GiveOrderToCustomerTask::InternalStop() {
    weight = defaultWeight;
    SampleTask::InternalStop();
}

void GiveOrderToCustomerTask::Unsubscribe() {
    if (Customer* customer = GetCustomer()) {
        customer->RemoveGotRecipeListener(*this, &GiveOrderToCustomerTask::OnGotRecipe);
        customer->WaitStatusChangedEvent.Remove(*this, &GiveOrderToCustomerTask::OnWaitStatusChanged);
    }
    SampleTask::Unsubscribe();
}

void GiveOrderToCustomerTask::Dispose() {
    weight = defaultWeight;
    TargetCell = nullptr;
    SampleTask::Dispose();
}

// The argument is ignored: the weight depends on the open dishes too, so it is worked out afresh
// from the customer.
void GiveOrderToCustomerTask::OnWaitStatusChanged(WaitStatus) { weight = GetWeight(); }

// A served dish can bring the open count from two to one, which lifts the shared reduction and
// lets the red bonus apply.
void GiveOrderToCustomerTask::OnGotRecipe(Customer&, RecipeTypeID) { weight = GetWeight(); }

bool TakeMoneyTask::CanExecute() {
    IBotTaskHost* host = Bot();
    // Assigned on each decision, even to null, so a device found earlier is not tapped after the
    // search stops returning it.
    moneyDevice = host ? host->AvailableItems().FindMoneyDevice() : nullptr;
    return bool(moneyDevice);
}

void TakeMoneyTask::Execute() {
    BaseTask::Execute();
    TapOrFinish(moneyDevice.Get());
}

void TakeMoneyTask::Dispose() {
    moneyDevice.Reset();
    BaseTask::Dispose();
}

}  // namespace Zestory::Bots::Tasks
