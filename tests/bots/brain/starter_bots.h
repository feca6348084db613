#pragma once
// Whole levels of the starter balance played by two bots on the stepped clock: the level's own
// bot and the player's cook handed to a bot, each at a chosen complexity. A run reports both
// wallets, the stars and how long a bot stood without real work while a customer waited whose dish
// it could make and serve on its own.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "base/loop.h"
#include "bots/brain/bot_control_player_module.h"
#include "bots/tasks/task.h"
#include "bots/world/areas_device_aggregator.h"
#include "configs/balance_folder.h"
#include "configs/event_configs.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/mix/mix_controller.h"
#include "level/build/level_builder.h"
#include "level/game_level.h"
#include "level/level_presenter.h"
#include "level/offline/offline_level_builder.h"
#include "level/result/level_result.h"
#include "level/stats/level_stats.h"
#include "support/source_tree.h"

namespace Zestory::Testing {

struct StarterLevel {
    std::uint32_t activityId = 0;
    std::uint32_t levelId = 0;
};

struct BotRun {
    struct Cook {
        std::uint32_t served = 0;
        std::uint32_t cheque = 0;
        std::uint32_t sold = 0;
        std::uint32_t thrown = 0;
        // The longest stretch, in seconds, without a finished task of real work while a customer
        // waited whose seat the cook reaches and one of whose dishes it can make in its own area.
        double longestIdleWithOrder = 0;
    };
    Cook player, partner;
    // Every dish a customer got, with the cell of the customer's seat.
    std::vector<std::pair<SvConfigCommon::RecipeTypeID, Coord>> dishes;
    std::optional<int> stars;
    bool finished = false;
    bool coop = false;
};

class StarterBots {
public:
    StarterBots() {
        Configs::LoadBalanceFolder(SourceBalance(), balance);
        mixBuilt = mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                            *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                            *balance.GetConfig<Configs::RecipeConfigEntity>(),
                            *balance.GetConfig<Configs::DeviceConfigEntity>());
    }

    // Every level of every activity, in the balance's order.
    std::vector<StarterLevel> Levels() const {
        std::vector<StarterLevel> levels;
        for (const auto& event : balance.GetConfig<Configs::EventsConfigEntity>()->Config()->events()) {
            const auto& activities = event.has_phases() ? event.phases().activities() : event.stages().activities();
            for (const auto& activity : activities)
                for (std::uint32_t levelId : activity.levels().levels()) levels.push_back({activity.id(), levelId});
        }
        return levels;
    }

    // Plays the level to its end; `frameMs` is the frame length. `onFrame` sees the level after
    // every frame.
    BotRun Play(StarterLevel which, std::uint64_t seed, std::uint32_t playerComplexity, std::uint32_t partnerComplexity,
                std::int64_t frameMs = 16, const std::function<void(GameLevel&)>& onFrame = {}) {
        SteppedClock clock;
        Loop loop(clock, 1);
        OfflineLevelClock levelClock(clock);
        NullLevelPresenter presenter(loop);
        LevelContext context{balance, mix, GameMode::Offline, loop, levelClock, Random(seed), presenter};
        context.player.skinId = 1;
        OfflineLevelData data;
        data.levelId = which.levelId;
        data.activityId = which.activityId;
        data.randomSeed = std::int32_t(seed);
        OfflineLevelBuilder builder(context, data);
        BotRun run;
        if (!LevelCollector().Build(builder)) return run;
        std::unique_ptr<GameLevel> level = builder.TakeLevel();
        run.coop = level->IsCoop();
        Trackable owner;
        level->FinishGameEvent.Add(owner, [&run](IGameLevel&, const LevelResult& result) {
            run.finished = true;
            run.stars = result.StarsCount;
        });
        // The seat is known while the customer orders; it may be gone once the dish arrives.
        std::map<std::int32_t, Coord> seats;
        level->GetCustomerController()->CustomerMakeOrderEvent.Add(owner, [&seats](Customer& customer) {
            if (const CustomerSeatDevice* seat = customer.Seat(); seat && seat->GetCell())
                seats[customer.Uid()] = seat->GetCell()->coord;
        });
        level->GetCustomerController()->CustomersGotRecipeEvent.Add(
            owner, [&run, &seats](Customer& customer, SvConfigCommon::RecipeTypeID recipe) {
                const auto seat = seats.find(customer.Uid());
                run.dishes.emplace_back(recipe, seat == seats.end() ? Coord{-1, -1} : seat->second);
            });
        ICharacterController& cooks = *level->GetCharacterController();
        BaseCharacter& player = *cooks.GetPlayer();
        BaseCharacter& partner = *cooks.GetPartner();
        partner.ComplexityId = partnerComplexity;
        loop.Step();
        level->StartLevel(level->Time(), true);
        player.ComplexityId = playerComplexity;
        player.TransformIntoBot();
        const NeededDevices needed = RecipesNeededDevices();
        Watch watches[] = {{player, run.player, needed}, {partner, run.partner, needed}};
        for (Watch& watch : watches) watch.Follow(owner, loop);
        const std::int64_t limit = level->GetConfig().timerms() + 60'000;
        for (std::int64_t t = 0; t < limit && !run.finished; t += frameMs) {
            clock.AdvanceMillis(frameMs);
            loop.Step();
            level->Update(level->Time());
            for (Watch& watch : watches) watch.Check(*level, loop);
            if (onFrame) onFrame(*level);
        }
        for (BotRun::Cook* cook : {&run.player, &run.partner}) {
            const std::uint32_t id = cook == &run.player ? player.Id() : partner.Id();
            cook->served = level->stats->GetWalletValue(id, CharacterWalletField::ServedCustomers);
            cook->cheque = level->stats->GetWalletValue(id, CharacterWalletField::Cheque);
            cook->sold = level->stats->GetWalletValue(id, CharacterWalletField::SoldRecipes);
            cook->thrown = level->stats->GetWalletValue(id, CharacterWalletField::FoodThrown);
        }
        level->Release();
        loop.Step();
        return run;
    }

    Configs::ProtobuffConfigContainer balance;
    MixController mix;
    bool mixBuilt = false;

private:
    using NeededDevices = std::map<SvConfigCommon::RecipeTypeID, std::vector<SvConfigCommon::DeviceTypeID>>;

    // The device kinds each recipe is made with, from the recipes' own lists.
    NeededDevices RecipesNeededDevices() const {
        NeededDevices needed;
        for (const auto& recipe : mix.RecipesConfig().recipes()) {
            std::vector<SvConfigCommon::DeviceTypeID>& devices = needed[recipe.recipetypeid()];
            std::string names = recipe.neededdevices();
            for (char& c : names)
                if (c == ',') c = ' ';
            std::istringstream words(names);
            for (std::string name; words >> name;) {
                SvConfigCommon::DeviceTypeID type{};
                if (SvConfigCommon::DeviceTypeID_Parse(name, &type)) devices.push_back(type);
            }
        }
        return needed;
    }

    // How long a cook's bot has had no real work while a customer waits whose dish it could make
    // and serve without the other cook: the seat is within its reach and every device kind the
    // dish needs stands in the bot's area.
    struct Watch {
        BaseCharacter& cook;
        BotRun::Cook& result;
        const NeededDevices& needed;
        double lastWork = 0;
        bool hooked = false;

        void Follow(Trackable& owner, Loop& loop) {
            lastWork = loop.Time().time;
            auto* bot = dynamic_cast<Characters::BotControlPlayerModule*>(cook.BotModule.get());
            if (!bot) return;
            hooked = true;
            bot->Tasks().TaskFinishedEvent.Add(owner, [this, &loop](Bots::Tasks::ITask& task) {
                if (!dynamic_cast<const Bots::Tasks::IIdleTask*>(&task)) lastWork = loop.Time().time;
            });
        }
        bool CanMake(SvConfigCommon::RecipeTypeID recipe, const Bots::AreasDeviceAggregator& area) const {
            const auto kinds = needed.find(recipe);
            if (kinds == needed.end()) return true;
            return std::all_of(kinds->second.begin(), kinds->second.end(), [&area](auto kind) {
                return std::any_of(area.Devices.begin(), area.Devices.end(),
                                   [kind](const BaseDevice* device) { return device->Type() == kind; });
            });
        }
        void Check(GameLevel& level, Loop& loop) {
            if (!hooked || level.IsLevelFinished()) return;
            auto* bot = dynamic_cast<Characters::BotControlPlayerModule*>(cook.BotModule.get());
            if (!bot) return;
            const auto* area = bot->AvailableItems().Areas().Find(bot->AreaMask());
            bool waiting = false;
            for (const Customer* customer : level.GetCustomerController()->AllCustomers()) {
                const CustomerSeatDevice* seat = customer->Seat();
                if (!customer->IsWaitingOrder() || !seat || !seat->GetCell() || !area) continue;
                if (!level.GetCharacterController()->IsCellAvailable(cook.Id(), *seat->GetCell())) continue;
                for (const SvMessages::Recipe& recipe : customer->RecipeStates())
                    waiting = waiting || (!recipe.isdone() && CanMake(recipe.typeid_(), **area));
            }
            const double now = loop.Time().time;
            if (!waiting) {
                lastWork = now;
                return;
            }
            result.longestIdleWithOrder = std::max(result.longestIdleWithOrder, now - lastWork);
        }
    };
};

}  // namespace Zestory::Testing
