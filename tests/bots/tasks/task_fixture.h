#pragma once
// A real level for the bots' task tests: the level tests' small kitchen built by the offline
// builder on the stepped clock, cook 1 driven by a stand-in bot host with a real world model, and
// a stand-in decision loop whose candidates the test sets. Online, the cooks get an online input
// and the test plays the server's InputFINs.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "bots/tasks/task.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/mix/mix_router.h"
#include "kitchen/products/base_product.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/ware_controller.h"
#include "level/game_level.h"
#include "level/input/game_input.h"
#include "level/level_fixture.h"
#include "level/offline/offline_level_builder.h"
#include "level/starter_world.h"
#include "support/log_guard.h"

namespace Zestory::Bots::Testing {

using Tasks::ITask;
using Tasks::SampleDataContainer;
using Tasks::TaskPtr;

struct FakeTasksController : Tasks::ITasksController {
    const std::vector<TaskPtr>& AvailableTasks() const override { return available; }
    std::int32_t GetNextTaskId() override { return ++lastId; }
    // Raises the loop's event as the loop does after a task finished.
    void Finished(ITask& task) { TaskFinishedEvent.Raise(task); }

    std::vector<TaskPtr> available;
    std::int32_t lastId = 0;
};

struct FakeBot : Tasks::IBotTaskHost {
    // The bot works in the first area of the cell it stands on, as a real host starts.
    FakeBot(GameLevel& level, BaseCharacter& character)
        : level(level), character(character), mask(character.PathFollower().GetCell()->AreasMasks.front()) {
        model = std::make_unique<CharacterCoopAvailableItemsController>(
            WorldModelLevel{level.GetDeviceController()->Devices(), level.GetGrid(), level.GetPathFinder(),
                            level.Context().mix, level.Context().mix.RecipesConfig()},
            *this);
        // The plans of the tests are made in rules group 1.
        model->SampleProductManager().AddComplexity(1);
        model->SampleProductManager().ChangeComplexity(1);
        model->Start();
    }
    ~FakeBot() override {
        if (model) model->Dispose();
    }

    std::uint64_t AreaMask() const override { return mask; }
    GameLevel& Level() const override { return level; }
    BaseCharacter& ControlledPlayer() const override { return character; }
    IAvailableItemsController& AvailableItems() const override { return *model; }
    Tasks::ITasksController& Tasks() const override { return loop; }
    std::uint64_t PreviousAreaMask() const override { return previous; }
    void SetActiveArea(std::uint64_t areaMask) override {
        previous = mask;
        if (areaMask == mask) return;
        mask = areaMask;
        AreaChangedEvent.Raise(areaMask);
    }

    GameLevel& level;
    BaseCharacter& character;
    mutable FakeTasksController loop;
    std::unique_ptr<CharacterCoopAvailableItemsController> model;
    std::uint64_t mask;
    std::uint64_t previous = NoAreaMask;
};

// Keeps what an online level sends.
struct RecordingSink : IMatchMessageSink {
    void Send(const SvMessages::GameMessage& message) override { sent.push_back(message); }
    std::vector<SvMessages::GameMessage> sent;
};

// The starter balance's real kitchens.
struct StarterWorld : Zestory::Testing::StarterWorld {
    StarterWorld() : Zestory::Testing::StarterWorld(7) {}
    LevelContext& Context() { return *context; }
    GameLevel* Build(std::uint32_t levelId) {
        for (const auto& [activity, level] : Levels(false))
            if (level == levelId) return Zestory::Testing::StarterWorld::Build(activity, levelId, 7);
        ADD_FAILURE() << "no activity plays level " << levelId;
        return nullptr;
    }
    void Frame(std::int64_t ms) {
        clock.AdvanceMillis(ms);
        loop.Step();
    }
};

// The level tests' small kitchen: level 1 of activity 3. It has a box off the board and a device
// without configuration.
struct SmallWorld : Zestory::Testing::LevelWorld {
    LevelContext& Context() { return context; }
    GameLevel* Build(std::uint32_t levelId) {
        Zestory::Testing::ExpectLogError offGrid("off the grid");
        Zestory::Testing::ExpectLogError noGrill("can't find device config");
        OfflineLevelData data;
        data.levelId = levelId;
        data.activityId = 3;
        builder = std::make_unique<OfflineLevelBuilder>(context, data);
        return LevelCollector().Build(*builder);
    }
    std::unique_ptr<OfflineLevelBuilder> builder;
};

// A level built by the offline builder, with cook 1 driven by the stand-in bot. In the small
// kitchen cooks 0 and 1 stand on (1, 4) and (4, 4) and walk a cell a second.
template <class World>
struct BasicTaskLevel {
    static constexpr std::uint32_t BotId = 1;

    explicit BasicTaskLevel(bool online = false, std::uint32_t levelId = 1) {
        if (online) {
            world.Context().mode = GameMode::Master;
            world.Context().messages = &sink;
        }
        level = world.Build(levelId);
        if (online) {
            level->gameInput = std::make_shared<GameInput>(*level, 0, true);
            for (const auto& [id, cook] : level->GetCharacterController()->Characters())
                level->gameInput->AddCharacter(*cook);
        }
        // The test's stand-in drives the bot's cook, not the level's own bot.
        level->RemoveBotId(BotId);
        level->StartLevel(level->Time(), true);
        EXPECT_FALSE(Cook(BotId).IsControlledByBot());
        bot = std::make_unique<FakeBot>(*level, Cook(BotId));
    }
    ~BasicTaskLevel() {
        bot.reset();
        if (level) level->Release();
    }

    BaseCharacter& Cook(std::uint32_t id) { return *level->GetCharacterController()->GetCharacter(id); }
    BaseCharacter& BotCook() { return Cook(BotId); }
    BaseDevice& DeviceAt(Coord at) { return *level->GetGrid().GetCell(at)->device; }
    // One frame of `ms` with the level's update.
    void Frame(std::int64_t ms = 16) {
        world.Frame(ms);
        level->Update(level->Time());
    }
    // Frames until `done` holds, at most `seconds` of game time; whether it held.
    template <class F>
    bool RunUntil(F done, double seconds = 30) {
        for (double t = 0; t < seconds; t += 0.05) {
            if (done()) return true;
            Frame(50);
        }
        return done();
    }
    // The server confirms the bot's oldest unconfirmed input.
    void ServerFinishesInput(std::uint32_t characterId = BotId) {
        const Inputs::InputQueue& queue = level->gameInput->GetCharacterInput(characterId)->Queue();
        std::optional<Inputs::QueueItem> oldest;
        for (const auto& item : queue.Finished())
            if (!item.ServerFinished && !oldest) oldest = item;
        for (const auto& item : queue.Pending())
            if (!item.ServerFinished && !oldest) oldest = item;
        const std::uint32_t id = oldest ? oldest->Id : 0;
        SvMessages::InputFIN fin;
        fin.set_characterid(characterId);
        fin.set_inputid(id);
        SvMessages::CharacterStatus& status = *fin.mutable_state()->add_characters();
        status.set_characterid(characterId);
        status.set_inputid(id);
        status.mutable_timer()->set_starttime(oldest ? oldest->StartTime : 0);
        status.mutable_timer()->set_endtime(oldest ? oldest->EndTime : 0);
        level->gameInput->FinInput(fin);
        level->InputFinEvent.Raise(characterId, id);
    }

    template <class T, class Data = std::nullptr_t>
    std::shared_ptr<T> Make(std::uint32_t weight = 10, std::shared_ptr<Data> data = nullptr, std::uint32_t group = 1) {
        return Tasks::MakeTask<T>(group, weight, bot->loop.GetNextTaskId(), bot.get(), std::move(data));
    }

    // A customer plan for the recipe, shared by the tasks made with it.
    std::shared_ptr<SampleDataContainer> Plan(SvConfigCommon::RecipeTypeID recipe, Customer* customer = nullptr) {
        ISampleProductManager& samples = bot->model->SampleProductManager();
        auto data = std::make_shared<SampleDataContainer>();
        const SampleProduct* sample = samples.GetSampleProduct(recipe);
        EXPECT_NE(sample, nullptr) << SvConfigCommon::RecipeTypeID_Name(recipe);
        if (!sample) return data;
        data->Container = samples.AddSampleProductContainer(*sample, SampleType::Customer, 1);
        samples.UpdateAvailableSamples();
        data->Customer = Ref<Customer>(customer);
        data->RecipeTypeId = recipe;
        data->CommonRulesParams.set_interactiondevicetimeoutmilliseconds(3000);
        return data;
    }
    // A level plan for the product at those stages, in the product's first graph.
    std::shared_ptr<SampleDataContainer> PlanOf(SvConfigCommon::ProductTypeID type,
                                                std::initializer_list<SvConfigCommon::StageTypeID> stageList) {
        ISampleProductManager& samples = bot->model->SampleProductManager();
        auto data = std::make_shared<SampleDataContainer>();
        const MixGraph& graph = *NewProduct(type).GetMixRouter()->Routers().front()->graph;
        ProductStagesList stages;
        SvConfigGame::ProductStages& product = *stages.Add();
        product.set_producttypeid(type);
        for (SvConfigCommon::StageTypeID stage : stageList) product.add_stages(stage);
        const SampleProduct* sample = samples.GetSampleProduct(graph, stages, SvConfigCommon::RecipeNone);
        EXPECT_TRUE(sample && sample->Vertex);
        if (!sample) return data;
        data->Container = samples.AddSampleProductContainer(*sample, SampleType::Level, 1);
        samples.UpdateAvailableSamples();
        data->CommonRulesParams.set_interactiondevicetimeoutmilliseconds(3000);
        return data;
    }
    // A new product of that type in the level, not yet anywhere.
    BaseProduct& NewProduct(SvConfigCommon::ProductTypeID type) {
        return *level->GetProductController()->CreateProduct(type, 0, INetEntity::NoUid);
    }
    BaseWare& NewWare(SvConfigCommon::WareTypeID type) {
        return *level->GetWareController()->CreateWare(type, INetEntity::NoUid);
    }
    // Executes the task and runs frames until it has finished and the bot's cook has used the
    // device it walked to (a cook already next to it finishes the task before the use); whether
    // both happened. Under way a task is executed, except the kinds that stay waiting while they
    // run; once finished it is completed.
    bool RunTask(ITask& task, double seconds = 30) {
        static const std::set<std::string_view> staysWaiting{"SetToEmptyTableWareWithReadyProductTask",
                                                             "SetProductToOwnEmptyTableTask",
                                                             "SetProductToSharedEmptyTableTask",
                                                             "TakeBurntProductTask",
                                                             "TakeReadyProductTask",
                                                             "TakeReadyProductOtherAreasTask",
                                                             "ThrowInTrashBoxBurntProductTask"};
        int finished = 0;
        Trackable listener;
        task.FinishEvent.Add(listener, [&finished](ITask&) { ++finished; });
        task.Execute();
        const std::string text = task.ToString();
        const Tasks::TaskStatus underWay = staysWaiting.contains(text.substr(0, text.find('(')))
                                               ? Tasks::TaskStatus::Waiting
                                               : Tasks::TaskStatus::Executed;
        EXPECT_EQ(task.GetTaskStatus(), finished > 0 ? Tasks::TaskStatus::Completed : underWay) << task.ToString();
        const Inputs::InputQueue& queue = level->GetGameInput()->GetCharacterInput(BotId)->Queue();
        const bool done = RunUntil([&] { return finished > 0 && queue.Count() == 0; }, seconds);
        EXPECT_EQ(task.GetTaskStatus(), Tasks::TaskStatus::Completed) << task.ToString();
        return done;
    }

    RecordingSink sink;
    World world;
    GameLevel* level = nullptr;
    std::unique_ptr<FakeBot> bot;
};

using TaskLevel = BasicTaskLevel<SmallWorld>;
using StarterTaskLevel = BasicTaskLevel<StarterWorld>;

// Counts the finishes of a task.
struct FinishCounter : Trackable {
    explicit FinishCounter(ITask& task) {
        task.FinishEvent.Add(*this, [this](ITask&) { ++count; });
    }
    int count = 0;
};

}  // namespace Zestory::Bots::Testing
