#pragma once
// The tasks that serve customers: pick up a finished dish, carry it to the customer's seat, pass
// it over a shared table for a customer in the other cook's area, and collect the money that
// served customers leave. The order tasks grow heavier while their customer waits in the red.

#include <cstdint>

#include "actors/customers/customer.h"
#include "bots/tasks/sample_task.h"

namespace Zestory::Bots::Tasks {

class TakeOrderForCustomerTask : public SampleTask {
public:
    const char* Name() const override { return "TakeOrderForCustomerTask"; }
    void Initialize(std::uint32_t groupId, std::uint32_t weight, std::int32_t uid, IBotTaskHost* bot,
                    std::any data) override;
    bool CanExecute() override;
    void Execute() override;
    void Dispose() override;

    Ref<BaseDevice> DeviceContainsRecipe;

protected:
    void OnFinishAction() override;
    void InternalStop() override;
    void Unsubscribe() override;
    // The cook's hands and the seat allow the task; the device search follows.
    bool CanTakeFor(const Customer& customer) const;

    std::uint32_t defaultWeight = 0;

private:
    void OnWaitStatusChanged(WaitStatus status);
};

// For a customer whose seat lies in an overlapping area: fetches the dish, to pass it over.
class TakeOrderForCustomerOutsideAreaTask final : public TakeOrderForCustomerTask {
public:
    const char* Name() const override { return "TakeOrderForCustomerOutsideAreaTask"; }
    bool CanExecute() override;
};

class GiveOrderToCustomerTask : public SampleTask {
public:
    const char* Name() const override { return "GiveOrderToCustomerTask"; }
    void Initialize(std::uint32_t groupId, std::uint32_t weight, std::int32_t uid, IBotTaskHost* bot,
                    std::any data) override;
    bool CanExecute() override;
    void Execute() override;
    void Dispose() override;

    // The seat's weight: a shared customer with several dishes open weighs less, and only a
    // customer the bot alone serves (or who waits for one dish) gains in the red.
    std::uint32_t GetWeight() const;

    Cell* TargetCell = nullptr;

protected:
    void OnFinishAction() override;
    void InternalStop() override;
    void Unsubscribe() override;
    // The held dish is the customer's recipe, and the customer sits still on a seat.
    bool HoldsDishFor(const Customer& customer) const;

    std::uint32_t defaultWeight = 0;

private:
    void OnWaitStatusChanged(WaitStatus status);
    void OnGotRecipe(Customer& customer, RecipeTypeID recipe);
};

// For a customer whose seat lies in an overlapping area: leaves the dish on a shared table.
class GiveOrderToCustomerOutsideAreaTask final : public GiveOrderToCustomerTask {
public:
    const char* Name() const override { return "GiveOrderToCustomerOutsideAreaTask"; }
    bool CanExecute() override;
    void Execute() override;
    void Dispose() override;

private:
    Ref<BaseDevice> adjacentTable;
    std::int32_t productUid = -1;
    HandoffWatch handoff;
};

class TakeMoneyTask final : public BaseTask {
public:
    const char* Name() const override { return "TakeMoneyTask"; }
    bool CanExecute() override;
    void Execute() override;
    void Dispose() override;

private:
    Ref<BaseDevice> moneyDevice;
};

}  // namespace Zestory::Bots::Tasks
