// The profiling controller's millisecond buckets and its sampling while a level is played.

#include <gtest/gtest.h>

#include "core/game.h"
#include "devtools/profiling/profiling_controller.h"
#include "engine/engine_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Core::ProfilingController;
using Bucket = std::tuple<std::int64_t, std::int64_t, std::int32_t>;

std::vector<Bucket> Buckets(std::initializer_list<std::int64_t> frames) {
    static const RealClock clock;
    Profiler profiler{clock};
    ProfilingController::Collector collector("ZsRoomUpdate", profiler);
    for (auto ms : frames) collector.AddCpuTime(ms);
    std::vector<Bucket> buckets;
    for (const auto& item : collector.Stats()) buckets.emplace_back(item.Bottom, item.Top, item.Count);
    return buckets;
}

TEST(ProfilingBuckets, AFrameCountsInTheFirstBucketThatHoldsItBothEndsIncluded) {
    struct Case {
        std::initializer_list<std::int64_t> frames;
        std::vector<Bucket> buckets;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, {{0, 2, 3}, {2, 4, 1}}},
        {{6, 4, 6}, {{6, 8, 2}, {4, 6, 1}}},
        {{11}, {{10, 15, 1}}},
        // 10 opens a small bucket, and 11 lies inside its inclusive top.
        {{10, 11}, {{10, 12, 2}}},
        {{12, 27}, {{10, 15, 1}, {25, 30, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Buckets(c.frames), c.buckets);
}

struct ProfilingTest : Testing::SceneFixture {
    ProfilingController* controller = nullptr;
    void SetUp() override {
        controller = &scene.CreateObject("Profiling").AddComponent<ProfilingController>();
        controller->Init();
    }
    ~ProfilingTest() override { Game::Reset(); }
};

TEST_F(ProfilingTest, ACollectorIsFoundByItsMarkersName) {
    for (std::string_view name : {ProfilingController::ZsRoomUpdate, ProfilingController::ZsArenaKcpUpdate,
                                  ProfilingController::ZsArenaTickWorker, ProfilingController::ZsBotGetTask,
                                  ProfilingController::ZsBotExecuteTask, ProfilingController::ZsBotCreateTask,
                                  ProfilingController::ZsScriptRunBehaviourUpdate}) {
        const ProfilingController::Collector* collector = controller->GetCollector(name);
        ASSERT_NE(collector, nullptr) << name;
        EXPECT_EQ(collector->Name, name);
    }
    EXPECT_EQ(controller->GetCollector("ZsNothing"), nullptr);
}

TEST_F(ProfilingTest, SamplesEveryFrameOfALevelAndLogsTheBucketsWhenItEnds) {
    // Leaving a state other than Arena with nothing sampled logs nothing.
    Game::State().SetGameState(GameState::Lobby);
    EXPECT_FALSE(Testing::LogContains("ProfilingResults"));

    Game::State().SetGameState(GameState::Arena);
    EXPECT_TRUE(controller->Sampling());
    ProfilerMarker& room = controller->GetProfiler().Marker(ProfilingController::ZsRoomUpdate);
    for (int frame = 0; frame < 4; ++frame) {
        room.Begin();
        clock.AdvanceMillis(3);
        room.End();
        clock.AdvanceMillis(2);
        room.End();  // an end with no begin before it counts nothing
        Frames(1, Millis(0));
    }
    Game::State().SetGameState(GameState::Lobby);
    EXPECT_FALSE(controller->Sampling());
    EXPECT_TRUE(Testing::LogContains("ProfilingResults ZsRoomUpdate 0 CpuTimeBucket(Bottom 2, Top 4, Count 4)"));
    // The other markers were never opened: their frames took 0 ms.
    EXPECT_TRUE(Testing::LogContains("ProfilingResults ZsBotGetTask 0 CpuTimeBucket(Bottom 0, Top 2, Count 4)"));

    // Sampling stops with the level: frames between levels count nowhere, the next level anew.
    Frames(2, Millis(0));
    Game::State().SetGameState(GameState::Arena);
    Frames(3, Millis(0));
    Game::State().SetGameState(GameState::Lobby);
    EXPECT_TRUE(Testing::LogContains("ProfilingResults ZsBotGetTask 0 CpuTimeBucket(Bottom 0, Top 2, Count 3)"));
}

// Set up again, the controller starts afresh: each marker is sampled and logged once.
TEST_F(ProfilingTest, ASecondInitKeepsOneCollectorAMarker) {
    controller->Init();
    Game::State().SetGameState(GameState::Arena);
    Frames(2, Millis(0));
    Game::State().SetGameState(GameState::Lobby);
    int logged = 0;
    for (const LogRecord& record : Testing::CapturedLogs())
        logged += record.message.starts_with("ProfilingResults ZsBotGetTask ");
    EXPECT_EQ(logged, 1);
    EXPECT_TRUE(Testing::LogContains("ProfilingResults ZsBotGetTask 0 CpuTimeBucket(Bottom 0, Top 2, Count 2)"));
}

}  // namespace
}  // namespace Zestory
