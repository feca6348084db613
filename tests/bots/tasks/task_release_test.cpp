// Every kind of task, released while it waits or in the middle of its work, leaves no listener
// behind on the level, the cook, the customer, the plan, the devices or the loop.

#include <gtest/gtest.h>

#include <functional>

#include "actors/customers/customer_controller.h"
#include "bots/tasks/device_tasks.h"
#include "bots/tasks/housekeeping_tasks.h"
#include "bots/tasks/idle_tasks.h"
#include "bots/tasks/mix_tasks.h"
#include "bots/tasks/serving_tasks.h"
#include "bots/tasks/task_fixture.h"
#include "kitchen/products/base_product.h"

namespace Zestory::Bots::Tasks {
namespace {

using namespace SvConfigCommon;
using Testing::StarterTaskLevel;

// The `online` flag picks what ends a walk: true gives the level master mode, a recording sink and
// a `GameInput` whose inputs are confirmed through `ServerFinishesInput`, while false leaves the
// offline builder's own input in place.
struct Kitchen : StarterTaskLevel {
    explicit Kitchen(bool online) : StarterTaskLevel(online, 10302) {}

    // Waits up to 30 seconds of game time for the first customer to be ready to order. The result
    // of the wait is dropped, so after a timeout this returns a customer who is not waiting yet,
    // or null if none has come; callers must check for null.
    Customer* Guest() {
        RunUntil([&] {
            const auto& all = level->GetCustomerController()->AllCustomers();
            return !all.empty() && all.front()->IsWaitingOrder();
        });
        const auto& all = level->GetCustomerController()->AllCustomers();
        return all.empty() ? nullptr : all.front();
    }
    // Every listener the tasks may add, summed.
    std::size_t Listeners(const Customer* customer, const SampleDataContainer& plan) {
        // Only the total is compared, so a mismatch tells which kind of task leaked but not on
        // which event. A task that listens to an event not summed here could leak unnoticed, so a
        // new listener needs its event added. The plan must have its container, which is
        // dereferenced without a check.
        std::size_t n = level->InputFinEvent.Count() + level->FinishGameEvent.Count() +
                        bot->loop.TaskFinishedEvent.Count() + BotCook().SetProductEvent.Count() +
                        BotCook().SetWareEvent.Count() + BotCook().PathFollower().ArrivedEvent.Count() +
                        plan.Container->ReleaseAction.Count();
        if (customer)
            n += customer->MoveOutEvent.Count() + customer->GotRecipeEvent.Count() +
                 customer->WaitStatusChangedEvent.Count();
        // Walks the whole level, because the device a task picks as its target is not known here.
        for (const BaseDevice* device : level->GetDeviceController()->Devices())
            n += device->SetProductEvent.Count() + device->SetWareEvent.Count();
        return n;
    }
};

// `T` is named by the caller and `D` is deduced from the argument. The lambda keeps the shared
// pointer, so every task made from one table entry gets the same data object, in both modes and
// both passes; the plan passed in is ignored.
template <class T, class D>
std::function<TaskPtr(Kitchen&, std::shared_ptr<SampleDataContainer>)> Kind(std::shared_ptr<D> data) {
    return [data](Kitchen& k, const std::shared_ptr<SampleDataContainer>&) -> TaskPtr { return k.Make<T>(10, data); };
}
// For tasks that work from a plan: each call hands on the plan it is given, so the task listens on
// the container that `Listeners` counts.
template <class T>
std::function<TaskPtr(Kitchen&, std::shared_ptr<SampleDataContainer>)> PlanKind() {
    return [](Kitchen& k, std::shared_ptr<SampleDataContainer> plan) -> TaskPtr { return k.Make<T>(10, plan); };
}
// Passes no data at all, so `Make` falls back to its default, an empty pointer.
template <class T>
std::function<TaskPtr(Kitchen&, std::shared_ptr<SampleDataContainer>)> PlainKind() {
    return [](Kitchen& k, const std::shared_ptr<SampleDataContainer>&) -> TaskPtr { return k.Make<T>(10); };
}

TEST(BotTaskRelease, EveryKindLeavesNothingBehindWhetherWaitingOrMidWay) {
    // Holds factories rather than tasks, since a task needs a live kitchen and each one is made
    // anew for every mode and pass. A new kind of task is covered only once it has an entry here.
    const std::vector<std::pair<const char*, std::function<TaskPtr(Kitchen&, std::shared_ptr<SampleDataContainer>)>>>
        kinds = {
            {"take order", PlanKind<TakeOrderForCustomerTask>()},
            {"take order outside", PlanKind<TakeOrderForCustomerOutsideAreaTask>()},
            {"give order", PlanKind<GiveOrderToCustomerTask>()},
            {"give order outside", PlanKind<GiveOrderToCustomerOutsideAreaTask>()},
            {"money", PlainKind<TakeMoneyTask>()},
            {"create", PlanKind<CreateDeviceProductTask>()},
            {"take for device", PlanKind<TakeProductForDeviceTask>()},
            {"take for device outside", PlanKind<TakeProductForDeviceOutsideAreaTask>()},
            {"set to device", PlanKind<SetProductToDeviceTask>()},
            {"set to device outside", PlanKind<SetProductDeviceOutsideAreaTask>()},
            {"take for mix", PlanKind<TakeProductForMixTask>()},
            {"take for mix outside", PlanKind<TakeProductForMixOutsideAreaTask>()},
            {"mix", PlanKind<MixProductsTask>()},
            {"mix outside", PlanKind<MixProductsOutsideAreaTask>()},
            {"slice",
             Kind<SliceProductTask>(std::make_shared<SliceProductTaskContainer>(SliceProductTaskContainer{250}))},
            {"generator", PlainKind<TakeProductFromGeneratorTask>()},
            {"ready", Kind<TakeReadyProductTask>(std::make_shared<TakeReadyProductContainer>())},
            {"ready elsewhere",
             Kind<TakeReadyProductOtherAreasTask>(std::make_shared<TakeReadyProductOtherAreasContainer>())},
            {"ware to table", PlainKind<SetToEmptyTableWareWithReadyProductTask>()},
            {"own table", PlainKind<SetProductToOwnEmptyTableTask>()},
            {"shared table", PlainKind<SetProductToSharedEmptyTableTask>()},
            {"ware back", PlainKind<SetWareForDeviceTask>()},
            {"ware out of place", PlainKind<TakeWareOutOfPlaceTask>()},
            {"dirty bowl", PlainKind<TakeDirtyBowlTask>()},
            {"washer", PlainKind<SetDirtyBowlToWasherTask>()},
            {"take burnt", PlainKind<TakeBurntProductTask>()},
            {"burnt to trash",
             Kind<ThrowInTrashBoxBurntProductTask>(std::make_shared<ThrowInTrashBoxBurntProductTaskContainer>())},
            {"trash",
             Kind<ThrowToTrashTask>(std::make_shared<ThrowToTrashTaskContainer>(ThrowToTrashTaskContainer{1, 2, 5}))},
            {"exceeded", PlainKind<ThrowExceededProductToTrashTask>()},
            {"short idle", Kind<ShortIdleTask>(std::make_shared<ShortIdleTaskData>(ShortIdleTaskData{0.5f}))},
            {"long idle", Kind<LongIdleTask>(std::make_shared<LongIdleTaskData>(LongIdleTaskData{0.5f, 1}))},
            {"change area", Kind<ChangeAreaTask>(std::make_shared<ChangeAreaTaskData>(ChangeAreaTaskData{0, 3}))},
            {"booster", PlainKind<BoosterTask>()},
        };
    // Online the walks end with the server's word, offline with the walker's own arrival.
    for (const bool online : {true, false}) {
        // The mode is fixed while the level is built, so each mode needs its own kitchen.
        Kitchen k(online);
        Customer* guest = k.Guest();
        ASSERT_NE(guest, nullptr);
        // The juice machine fills a juice; the cook holds a second one.
        ASSERT_TRUE(k.RunUntil([&] { return k.DeviceAt({6, 3}).Product() != nullptr; }));
        // Both passes share one kitchen, and what an executed task moved stays moved for the kinds
        // after it. The waiting pass executes nothing, so it goes first.
        for (bool midWay : {false, true}) {
            for (const auto& [name, make] : kinds) {
                auto plan = k.Plan(JuiceRecipe, guest);
                // Counted after the plan is made but before the task, so listeners added by the
                // task's constructor count as its own and those already on the new container do
                // not.
                const std::size_t before = k.Listeners(guest, *plan);
                TaskPtr task = make(k, plan);
                // A kind that cannot run in the kitchen's present state is released while waiting
                // in this pass too.
                if (midWay && task->CanExecute()) {
                    task->Execute();
                    // One frame of 50 ms gets the work going before the release cuts it short.
                    k.Frame(50);
                }
                // Released twice on purpose: the second call must neither fail nor upset the
                // listener count.
                task->Dispose();
                task->Dispose();
                // Compared before any further frame, so that only the release can account for a
                // difference.
                EXPECT_EQ(k.Listeners(guest, *plan), before)
                    << name << (midWay ? " mid-way" : " waiting") << (online ? " online" : " offline");
                EXPECT_EQ(task->GetTaskStatus(), TaskStatus::Disposed) << name;
                // The cook walks on and the server confirms: the released task hears none of it.
                for (int i = 0; i < 40; ++i) k.Frame(50);
                // With nothing in `Finished()`, the helper would confirm a pending input instead,
                // or send id 0 if there were none.
                if (online && !k.level->gameInput->GetCharacterInput(Kitchen::BotId)->Queue().Finished().empty())
                    k.ServerFinishesInput();
                // Those 40 frames are two seconds of game time; an arrival or a confirmation that
                // still reached the task could have moved it out of `Disposed`.
                EXPECT_EQ(task->GetTaskStatus(), TaskStatus::Disposed) << name;
            }
        }
    }
}

}  // namespace
}  // namespace Zestory::Bots::Tasks
