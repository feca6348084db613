/*
 * Checks how LevelStats counts for each cook, tells its listeners about changes, judges walking
 * speed and samples clicks and pings. Recorder turns the events into strings, so one comparison
 * covers their order and their values. Times and frame numbers are passed in by hand, so the
 * results do not hang on a real clock. Only the speed test needs a balance; the others use a
 * LevelStats without one.
 */
#include "level/stats/level_stats.h"

#include <gtest/gtest.h>

#include "common/game_config/config_initial_data.pb.h"
#include "configs/config_container.h"
#include "configs/config_text.h"
#include "configs/progression_configs.h"
#include "level/level_context.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Field = CharacterWalletField;

// Only the served and sold events are listened to, so changes to other counters, such as Cheque,
// leave no entry in the list.
struct Recorder : Trackable {
    std::vector<std::string> events;
    void Listen(LevelStats& stats) {
        stats.ServedCustomersChangedEvent.Add(*this, [this](std::uint32_t id, std::uint32_t value) {
            events.push_back("served " + std::to_string(id) + "=" + std::to_string(value));
        });
        stats.SoldRecipesChangedEvent.Add(*this, [this](std::uint32_t id, std::uint32_t value) {
            events.push_back("sold " + std::to_string(id) + "=" + std::to_string(value));
        });
    }
};

TEST(LevelStats, CountsIntoEachCooksWalletAndTellsServedAndSoldChanges) {
    LevelStats stats;
    stats.AddCharacter(0);
    stats.AddCharacter(1);
    Recorder recorder;
    recorder.Listen(stats);

    // Adding returns the new sum, not the amount added: 15, then 15 + 20 = 35.
    EXPECT_EQ(stats.AddWalletValue(0, Field::Cheque, 15), 15u);
    EXPECT_EQ(stats.AddWalletValue(0, Field::Cheque, 20), 35u);
    stats.AddWalletValue(0, Field::ServedCustomers, 3);
    stats.AddWalletValue(1, Field::ServedCustomers, 4);
    EXPECT_EQ(stats.GetTotal(Field::ServedCustomers), 7u);
    // Setting returns whether the value changed. The second call sets the same 2, returns false
    // and raises nothing, so "sold 1=2" appears once.
    EXPECT_TRUE(stats.SetWalletValue(1, Field::SoldRecipes, 2));
    EXPECT_FALSE(stats.SetWalletValue(1, Field::SoldRecipes, 2));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"served 0=3", "served 1=4", "sold 1=2"}));

    recorder.events.clear();
    // Notify repeats the current values cook by cook, served before sold, zeros included: cook 0
    // has sold nothing and still gives "sold 0=0".
    stats.Notify();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"served 0=3", "sold 0=0", "served 1=4", "sold 1=2"}));

    stats.Release();
    // Cleared after Release, so the list can only hold what the next add raises. That add is a
    // real change, from 0 to 1, and must stay silent.
    recorder.events.clear();
    stats.AddWalletValue(0, Field::SoldRecipes, 1);
    EXPECT_TRUE(recorder.events.empty());
}

TEST(LevelStats, ACookWithoutWalletReadsZeroAndStillTellsTheChange) {
    LevelStats stats;
    Recorder recorder;
    recorder.Listen(stats);
    Testing::ExpectLogError missing("cannot find character wallet");
    // The add creates no wallet: the 2 is lost, and both the result and the event carry 0. Each of
    // the three calls logs the error once, hence the count of 3.
    EXPECT_EQ(stats.AddWalletValue(5, Field::SoldRecipes, 2), 0u);
    EXPECT_FALSE(stats.SetWalletValue(5, Field::Cheque, 1));
    EXPECT_EQ(stats.GetWalletValue(5, Field::Cheque), 0u);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"sold 5=0"}));
    EXPECT_EQ(missing.Count(), 3);
}

TEST(LevelStats, MapsMatchScoresToWalletCounters) {
    EXPECT_EQ(CharacterWalletFieldHelper::GetField(SvMessages::LevelStatCoins), Field::Cheque);
    EXPECT_EQ(CharacterWalletFieldHelper::GetField(SvMessages::LevelStatServedCustomers), Field::ServedCustomers);
    EXPECT_EQ(CharacterWalletFieldHelper::GetField(SvMessages::LevelStatServedRecipes), Field::SoldRecipes);
    EXPECT_EQ(CharacterWalletFieldHelper::GetField(SvMessages::LevelStatSmiles), Field::HappyCustomers);
    EXPECT_EQ(CharacterWalletFieldHelper::GetField(SvMessages::LevelStat(9)), std::nullopt);
}

// A linear speed of 4 and frames of 1/64 s: a frame is too fast above 0.125, a run of ten
// frames too slow below 0.3125.
TEST(LevelStats, JudgesACooksSpeedByFrameAndByRunsOfTenFrames) {
    Configs::ProtobuffConfigContainer balance;
    Testing::Apply<Configs::GameSettingConfigEntity>(balance, SvConfigCommon::ConfigDataTypeGameSettings,
                                                     "character_linear_speed: 4");
    LevelStats stats(balance);
    stats.AddCharacter(0);
    // At speed 4 a frame covers 4/64 = 0.0625, so the fast bound is twice that and the slow bound
    // half of the 0.625 due in ten frames. The frame time and both bounds are exact in binary, so
    // the test can hit them precisely.
    constexpr float frame = 1.0f / 64;
    std::uint64_t n = 100;
    // Each report takes the next frame number, because a gap in the numbers ends a run.
    const auto run = [&](float each, int frames) {
        for (int i = 0; i < frames; ++i) stats.TrackCharacterMovementDistance(0, each, n++, frame);
    };

    // The frame numbers lie apart, so no run builds up here. Only 0.13 is over 0.125; a distance
    // equal to the bound does not count.
    stats.TrackCharacterMovementDistance(0, 0.13f, n, frame);
    stats.TrackCharacterMovementDistance(0, 0.12f, n + 5, frame);
    stats.TrackCharacterMovementDistance(0, 0.125f, n + 7, frame);  // exactly the bound
    EXPECT_EQ(stats.GetWalletValue(0, Field::SpeedIncreasingCount), 1u);

    n += 10;
    run(0.031f, 10);  // 0.31 in all
    EXPECT_EQ(stats.GetWalletValue(0, Field::SpeedDecreasingCount), 1u);
    // A judged run is over and the next ten frames start from nothing. A sliding window would hold
    // 9 x 0.031 + 0.032 = 0.311 after one more frame and count again.
    run(0.032f, 10);  // 0.32
    EXPECT_EQ(stats.GetWalletValue(0, Field::SpeedDecreasingCount), 1u);
    run(0.03125f, 10);  // exactly the bound
    EXPECT_EQ(stats.GetWalletValue(0, Field::SpeedDecreasingCount), 1u);
    run(0.031f, 5);
    stats.TrackCharacterMovementDistance(0, 0, n++, frame);  // a still frame ends the run unjudged
    run(0.031f, 5);
    EXPECT_EQ(stats.GetWalletValue(0, Field::SpeedDecreasingCount), 1u);
    // These join the five frames since the still one: ten in all, 0.31 again, and the second
    // count.
    run(0.031f, 5);  // ten in a row again
    EXPECT_EQ(stats.GetWalletValue(0, Field::SpeedDecreasingCount), 2u);
    run(0.031f, 5);
    ++n;  // so does a frame without a report
    run(0.031f, 5);
    EXPECT_EQ(stats.GetWalletValue(0, Field::SpeedDecreasingCount), 2u);
}

TEST(LevelStats, SamplesClicksAndPingsOnceASecond) {
    LevelStats stats;
    stats.AddArenaInput();
    stats.AddArenaInput();
    // A ping sample is half the round trip in whole numbers: 101 gives 50, 40 gives 20, and no
    // link gives 0. A click sample holds the clicks since the one before. No click came between
    // 1000 and 2000, so that second adds a ping but no click sample.
    stats.Update(1000, 101);  // first frame: a sample
    stats.Update(1500, 101);  // too early
    stats.Update(2000, ILevelClock::NoLinkRtt);
    stats.AddArenaInput();
    stats.Update(3100, 40);
    EXPECT_EQ(stats.ClicksPerTime(), (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(stats.Pings(), (std::vector<std::int32_t>{50, 0, 20}));
    EXPECT_EQ(stats.Clicks, 3u);

    // Both lists end up in ascending order, so their order in time is gone afterwards.
    stats.Postprocess();
    EXPECT_EQ(stats.Pings(), (std::vector<std::int32_t>{0, 20, 50}));
    EXPECT_EQ(stats.ClicksPerTime(), (std::vector<std::int32_t>{1, 2}));
}

TEST(LevelStats, ACopyKeepsCountsButNeitherListenersNorRunningMovement) {
    LevelStats stats;
    // Added as 3 and then 1, so that the copy shows it keeps the order of adding and does not sort
    // the ids.
    stats.AddCharacter(3);
    stats.AddCharacter(1);
    stats.AddWalletValue(1, Field::WrongMix, 2);
    stats.FoodBurned = 4;
    stats.PlayerLeft = true;
    stats.AddQueueClearing();
    stats.AddArenaInput();
    stats.Update(0, 10);
    stats.SetMaxChain(3);
    stats.SetMaxChain(2);
    EXPECT_EQ(stats.MaxChain, 3u) << "the longest chain stays";
    Recorder recorder;
    recorder.Listen(stats);

    LevelStats copy(stats);
    EXPECT_EQ(copy.CharacterIds(), (std::vector<std::uint32_t>{3, 1}));
    EXPECT_EQ(copy.GetWalletValue(1, Field::WrongMix), 2u);
    EXPECT_EQ(copy.FoodBurned, 4u);
    EXPECT_TRUE(copy.PlayerLeft);
    EXPECT_EQ(copy.QueueClearingCount, 1u);
    EXPECT_EQ(copy.MaxChain, 3u);
    EXPECT_EQ(copy.Pings(), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(copy.Clicks, 1u);
    EXPECT_EQ(copy.ClicksPerTime(), (std::vector<std::int32_t>{1}));
    // A sale on the copy would reach the recorder if listeners were copied, and would show in the
    // original if the two shared wallets.
    copy.AddWalletValue(1, Field::SoldRecipes, 1);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(stats.GetWalletValue(1, Field::SoldRecipes), 0u);
}

}  // namespace
}  // namespace Zestory
