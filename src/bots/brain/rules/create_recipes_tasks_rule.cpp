/*
 * Turns configured dishes and product combinations into plans, and each started plan into tasks.
 * PostInitialize resolves the configuration to samples as soon as the bot is known; Start later
 * registers one plan per sample and subscribes to it. Tasks are not made there but in the plan's
 * start handler, which records them under the plan's UID so that the stop handler can find and
 * dispose them. Dispose detaches the handlers from the plans.
 */
#include "bots/brain/rules/create_recipes_tasks_rule.h"

#include "bots/brain/bot_control_player_module.h"
#include "bots/brain/tasks_controller.h"
#include "bots/tasks/device_tasks.h"
#include "bots/tasks/mix_tasks.h"
#include "level/game_level.h"

namespace Zestory::Bots::Rules {

CreateRecipesTasksRule::~CreateRecipesTasksRule() { Dispose(); }

// Everything is emptied first, so a repeated Initialize does not add a second set of samples to
// the old one.
void CreateRecipesTasksRule::PostInitialize() {
    samples.clear();
    containers.clear();
    containersTasks = {};
    PrepareSampleProducts();
}

void CreateRecipesTasksRule::PrepareSampleProducts() {
    if (!bot) return;
    ISampleProductManager& manager = bot->AvailableItems().SampleProductManager();
    for (const SvConfigGame::RecipeContainer& entry : Data.RuleConfig.recipes()) {
        // A count of 0 or RecipeNone asks for nothing and is passed over silently, while an
        // unknown recipe is logged and the remaining entries still go through.
        if (entry.count() == 0 || entry.recipetypeid() == SvConfigCommon::RecipeNone) continue;
        const SampleProduct* sample = manager.GetSampleProduct(entry.recipetypeid());
        if (!sample) {
            log.WithField("recipeTypeID", SvConfigCommon::RecipeTypeID_Name(entry.recipetypeid()))
                .Error("Can't find RecipeTypeId");
            continue;
        }
        // The same sample pointer is repeated because Start asks for one plan per element: a count
        // of 3 leads to three requests.
        samples.insert(samples.end(), entry.count(), sample);
    }
    const MixController& mix = bot->Level().Context().mix;
    // The first mix graph that yields a sample for the components wins, and the break leaves only
    // the graph loop. With a count of 2 and a match in the second graph, two graphs are tried on
    // each pass and two entries are added. A combination that no graph knows adds nothing.
    for (const SvConfigGame::SampleContainer& entry : Data.RuleConfig.products())
        for (std::uint32_t i = 0; i < entry.count(); ++i)
            for (const auto& graph : mix.Graphs())
                if (const SampleProduct* sample =
                        manager.GetSampleProduct(*graph, entry.components(), SvConfigCommon::RecipeNone)) {
                    samples.push_back(sample);
                    break;
                }
}

void CreateRecipesTasksRule::Start() {
    if (!bot) return;
    ISampleProductManager& manager = bot->AvailableItems().SampleProductManager();
    for (const SampleProduct* sample : samples) {
        ContainerPtr plan = manager.AddSampleProductContainer(*sample, SampleType::Level, complexityRulesGroupId);
        if (!plan) continue;
        // The plan must be in this list before its start event arrives, since CreateTasks looks it
        // up here and creates nothing for a plan it cannot find.
        containers.push_back(plan);
        plan->StopEvent.Add(*this, &CreateRecipesTasksRule::OnStopSampleProductContainerEvent);
        plan->StartEvent.Add(*this, &CreateRecipesTasksRule::OnStartSampleProductContainerEvent);
        manager.UpdateAvailableSamples();
    }
}

void CreateRecipesTasksRule::OnStartSampleProductContainerEvent(SampleProductContainer& plan) { CreateTasks(plan); }

void CreateRecipesTasksRule::CreateTasks(SampleProductContainer& plan) {
    // The entry is replaced even if no tasks follow, so a plan that starts again does not keep the
    // tasks of its previous run on record.
    std::vector<TaskPtr>& created = containersTasks.Set(plan.UID, {});
    // Without the group's customer-recipes message these plans have no weights,
    // so no tasks.
    if (!bot || !Data.RecipesTasksRuleConfig) return;
    // The event passes a plain reference, but the task data needs shared ownership, so the owning
    // pointer is found by comparing addresses.
    ContainerPtr shared;
    for (const ContainerPtr& container : containers)
        if (container.get() == &plan) shared = container;
    if (!shared) return;
    auto data = std::make_shared<Tasks::SampleDataContainer>();
    data->CommonRulesParams = Data.CommonConfig;
    data->Container = shared;
    data->PrepareGraphObjects(bot->Level().Context().mix);
    const auto& weights = Data.RecipesTasksRuleConfig.value();
    using namespace Tasks;
    // A weight of 0 makes CreateTask return null, and such results must stay out of the list
    // because the stop handler dereferences each entry.
    const auto add = [&created](TaskPtr task) {
        if (task) created.push_back(std::move(task));
    };
    add(CreateTask<MixProductsTask>(weights.mixproducttaskweight(), &BaseRule::OnFinishTask<MixProductsTask>, data));
    add(CreateTask<TakeProductForMixTask>(weights.takeproductformixtaskweight(),
                                          &BaseRule::OnFinishTask<TakeProductForMixTask>, data));
    add(CreateTask<CreateDeviceProductTask>(weights.createdeviceproducttaskweight(),
                                            &BaseRule::OnFinishTask<CreateDeviceProductTask>, data));
    add(CreateTask<TakeProductForDeviceTask>(weights.takeproductfordevicetaskweight(),
                                             &BaseRule::OnFinishTask<TakeProductForDeviceTask>, data));
    add(CreateTask<SetProductToDeviceTask>(weights.setproducttodevicetaskweight(),
                                           &BaseRule::OnFinishTask<SetProductToDeviceTask>, data));
    // A bot with at most one area stops at the five kinds above; with two or more areas the four
    // outside-area kinds are added, up to nine in all.
    if (bot->AvailableItems().Areas().size() <= 1) return;
    add(CreateTask<TakeProductForDeviceOutsideAreaTask>(weights.takeproductfordeviceoutsideareataskweight(),
                                                        &BaseRule::OnFinishTask<TakeProductForDeviceOutsideAreaTask>,
                                                        data));
    add(CreateTask<SetProductDeviceOutsideAreaTask>(weights.setproductdeviceoutsideareataskweight(),
                                                    &BaseRule::OnFinishTask<SetProductDeviceOutsideAreaTask>, data));
    add(CreateTask<TakeProductForMixOutsideAreaTask>(weights.takeproductformixoutsideareataskweight(),
                                                     &BaseRule::OnFinishTask<TakeProductForMixOutsideAreaTask>, data));
    add(CreateTask<MixProductsOutsideAreaTask>(weights.mixproductsoutsideareataskweight(),
                                               &BaseRule::OnFinishTask<MixProductsOutsideAreaTask>, data));
}

void CreateRecipesTasksRule::OnStopSampleProductContainerEvent(SampleProductContainer& plan) {
    std::vector<TaskPtr>* created = containersTasks.Find(plan.UID);
    if (!created || !bot) return;
    // The task that is running goes on to its finish: disposed now, it would
    // never report back and the bot would wait for it for the rest of the level.
    const ITask* executing = bot->TasksController().ExecutingTask();
    // A disposed task may still sit in the controller's lists; GenerateTasks drops it there on its
    // next pass.
    for (const TaskPtr& task : *created)
        if (task.get() != executing) task->Dispose();
}

// Reached through the controller and again from the destructor, so it must bear repeating. It
// relies only on the plan list, not on the bot, which the base call clears.
void CreateRecipesTasksRule::Dispose() {
    for (const ContainerPtr& plan : containers) {
        plan->StopEvent.RemoveAll(*this);
        plan->StartEvent.RemoveAll(*this);
    }
    containersTasks = {};
    BaseRule::Dispose();
}

}  // namespace Zestory::Bots::Rules
