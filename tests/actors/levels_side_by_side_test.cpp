// Two starter levels played in one process, frame by frame in turn, end exactly as each ends when
// it is played alone: no rule keeps state outside its level (the match server runs many rooms in
// one process the same way).

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/game_level.h"
#include "level/input/game_input.h"
#include "level/result/level_result.h"
#include "level/starter_world.h"
#include "level/stats/level_stats.h"

namespace Zestory {
namespace {

struct Outcome {
    std::vector<std::uint32_t> wallets;  // every counter of every cook, in wallet order
    std::uint32_t clicks = 0;
    std::uint32_t foodBurned = 0;
    std::int64_t finishedAt = 0;
    LevelResultState myState = LevelResultState::Unknown;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// One level of the starter balance: the player taps devices at random through the real input and
// the level's bot plays by itself, until the level has announced its result.
struct Play {
    Testing::StarterWorld world;
    GameLevel* level = nullptr;
    Random taps;
    std::int64_t start = 0;
    std::optional<Outcome> outcome;

    Play(std::uint32_t activity, std::uint32_t levelId, std::uint64_t seed)
        : world(seed), level(world.Build(activity, levelId, std::int32_t(seed))), taps(seed * 31 + 7) {
        EXPECT_NE(level, nullptr) << levelId;
        if (!level) return;
        level->FinishGameEvent.Add(*level, [this](IGameLevel&, const LevelResult& result) {
            Outcome done;
            for (const std::uint32_t id : level->stats->CharacterIds())
                for (const CharacterWalletField field : CharacterWallet::Fields)
                    done.wallets.push_back(level->stats->GetWalletValue(id, field));
            done.clicks = level->stats->Clicks;
            done.foodBurned = level->stats->FoodBurned;
            done.finishedAt = level->Time() - start;
            done.myState = result.MyState;
            outcome = done;
        });
        world.loop.Step();
        level->StartLevel(level->Time(), true);
        start = level->Time();
    }

    bool Over() const { return !level || outcome || level->Time() - start > 400'000; }

    void Frame() {
        world.clock.AdvanceMillis(taps.Range(10, 120));
        world.loop.Step();
        level->Update(level->Time());
        level->stats->Update(level->Time(), world.levelClock.HeartbeatRtt());
        const auto& devices = level->GetDeviceController()->Devices();
        if (!devices.empty() && taps.Chance(0.1)) {
            const BaseDevice* device = devices[std::size_t(taps.Range(0, int(devices.size())))];
            if (device->GetCell()) level->GetGameInput()->OnInput(device->GetCell()->coord, 0);
        }
    }
};

Outcome Alone(std::uint32_t activity, std::uint32_t levelId, std::uint64_t seed) {
    Play play(activity, levelId, seed);
    while (!play.Over()) play.Frame();
    EXPECT_TRUE(play.outcome) << "level " << levelId << " never ended";
    return play.outcome.value_or(Outcome{});
}

TEST(LevelsSideBySide, TwoLevelsPlayedInTurnEndAsEachDoesAlone) {
    const auto levels = Testing::StarterWorld(0).Levels(true);
    ASSERT_GE(levels.size(), 2u);
    const auto [activityA, levelA] = levels.front();
    const auto [activityB, levelB] = levels.back();
    const Outcome aloneA = Alone(activityA, levelA, 3);
    const Outcome aloneB = Alone(activityB, levelB, 5);
    EXPECT_GT(aloneA.clicks, 0u);

    Play a(activityA, levelA, 3);
    Play b(activityB, levelB, 5);
    while (!a.Over() || !b.Over()) {
        if (!a.Over()) a.Frame();
        if (!b.Over()) b.Frame();
    }
    ASSERT_TRUE(a.outcome && b.outcome);
    EXPECT_EQ(*a.outcome, aloneA);
    EXPECT_EQ(*b.outcome, aloneB);
}

}  // namespace
}  // namespace Zestory
