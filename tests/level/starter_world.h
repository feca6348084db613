#pragma once
// The starter balance as the game loads it, on the stepped clock, with the null presenter: what a
// test needs to build and play the real levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "base/loop.h"
#include "configs/balance_folder.h"
#include "configs/event_configs.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/mix/mix_controller.h"
#include "level/level_presenter.h"
#include "level/offline/offline_level_builder.h"
#include "support/source_tree.h"

namespace Zestory::Testing {

struct StarterWorld {
    Configs::ProtobuffConfigContainer balance;
    MixController mix;
    SteppedClock clock;
    Loop loop{clock, 1};
    OfflineLevelClock levelClock{clock};
    NullLevelPresenter presenter{loop};
    std::unique_ptr<LevelContext> context;
    std::unique_ptr<OfflineLevelBuilder> builder;

    explicit StarterWorld(std::uint64_t seed) {
        Configs::LoadBalanceFolder(SourceBalance(), balance);
        EXPECT_TRUE(mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                             *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                             *balance.GetConfig<Configs::RecipeConfigEntity>(),
                             *balance.GetConfig<Configs::DeviceConfigEntity>()));
        context = std::make_unique<LevelContext>(
            LevelContext{balance, mix, GameMode::Offline, loop, levelClock, Random(seed), presenter});
        context->player.skinId = 1;
    }

    // The level of that activity, built offline and not started; null when it cannot be built.
    // The level refers to its builder, which lives as long as this world.
    GameLevel* Build(std::uint32_t activityId, std::uint32_t levelId, std::int32_t seed) {
        OfflineLevelData data;
        data.levelId = levelId;
        data.activityId = activityId;
        data.randomSeed = seed;
        builder = std::make_unique<OfflineLevelBuilder>(*context, data);
        return LevelCollector().Build(*builder);
    }

    // Every (activity, level) of the events; with `onePerKitchen`, only the first of each kitchen.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Levels(bool onePerKitchen) const {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> levels;
        std::vector<std::uint32_t> kitchens;
        for (const auto& event : balance.GetConfig<Configs::EventsConfigEntity>()->Config()->events()) {
            const auto& activities = event.has_phases() ? event.phases().activities() : event.stages().activities();
            for (const auto& activity : activities) {
                if (activity.levels().levels().empty()) continue;
                if (onePerKitchen) {
                    if (std::find(kitchens.begin(), kitchens.end(), activity.kitchenid()) != kitchens.end()) continue;
                    kitchens.push_back(activity.kitchenid());
                    levels.emplace_back(activity.id(), activity.levels().levels(0));
                    continue;
                }
                for (std::uint32_t level : activity.levels().levels()) levels.emplace_back(activity.id(), level);
            }
        }
        return levels;
    }
};

}  // namespace Zestory::Testing
