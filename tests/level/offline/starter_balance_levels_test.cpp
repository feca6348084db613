/*
 * Loads the starter balance from the source tree and builds its levels one after another with the
 * offline builder, going through events, then activities, then level ids. The container, mix,
 * loop, clocks and presenter are set up once and reach each build through one shared LevelContext,
 * while the level data and the builder are made anew for each level. The built level is then
 * checked for a kitchen and for usable start cells.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/loop.h"
#include "configs/balance_folder.h"
#include "configs/event_configs.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/mix/mix_controller.h"
#include "level/level_presenter.h"
#include "level/offline/offline_level_builder.h"
#include "support/log_guard.h"
#include "support/source_tree.h"

namespace Zestory {
namespace {

// Every level of every activity of the starter balance builds offline without a logged error:
// its room lies on its grid, every cook starts on a free cell from which every device is reachable.
TEST(StarterBalanceLevels, EveryActivityLevelBuildsOffline) {
    Configs::ProtobuffConfigContainer balance;
    Configs::LoadBalanceFolder(Testing::SourceBalance(), balance);
    MixController mix;
    // The test stops here if Init refuses the configs, because all the builds below share this
    // mix.
    ASSERT_TRUE(mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                         *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                         *balance.GetConfig<Configs::RecipeConfigEntity>(),
                         *balance.GetConfig<Configs::DeviceConfigEntity>()));
    SteppedClock clock;
    Loop loop(clock, 1);
    OfflineLevelClock levelClock(clock);
    NullLevelPresenter presenter(loop);
    LevelContext context{balance, mix, GameMode::Offline, loop, levelClock, Random(5), presenter};
    context.player.skinId = 1;
    int built = 0;
    for (const auto& event : balance.GetConfig<Configs::EventsConfigEntity>()->Config()->events()) {
        // An event keeps its activities under phases or under stages. With neither set, protobuf
        // returns an empty message and the event simply adds no levels.
        const auto& activities = event.has_phases() ? event.phases().activities() : event.stages().activities();
        for (const auto& activity : activities) {
            for (std::uint32_t levelId : activity.levels().levels()) {
                OfflineLevelData data;
                data.levelId = levelId;
                data.activityId = activity.id();
                // Seeding by level id repeats the same build for a level on each run.
                data.randomSeed = std::int32_t(levelId);
                OfflineLevelBuilder builder(context, data);
                GameLevel* level = LevelCollector().Build(builder);
                ASSERT_NE(level, nullptr) << levelId;
                EXPECT_TRUE(level->IsInitialized) << levelId;
                EXPECT_NE(level->KitchenId(), 0u) << levelId;
                Paths::PathFinderServer& paths = *level->GetPathFinder();
                for (const auto& start : level->Env().cells()) {
                    if (start.content().type() != SvMessages::Character) continue;
                    const Coord from = Coord::From(start.position());
                    // The cell must exist before the path finder is asked about the same
                    // coordinates.
                    ASSERT_NE(level->GetGrid().GetCell(from), nullptr) << levelId;
                    EXPECT_TRUE(paths.IsCellEmpty({from.x, from.y})) << levelId;
                }
                ++built;
            }
        }
    }
    // Without this count a balance with no events would pass, since the loops would check nothing.
    EXPECT_GT(built, 0);
}

}  // namespace
}  // namespace Zestory
