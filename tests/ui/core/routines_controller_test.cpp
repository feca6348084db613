/*
 * Starts delayed actions on a RoutinesController and advances the fixture's frames by hand to see
 * when they run. Time moves only through Frames, at 16 ms a frame, so each delay turns into an
 * exact number of frames.
 */
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "ui/core/routines_controller.h"

namespace Zestory {
namespace {

struct SharedRoutines : Testing::SceneFixture {
    RoutinesController& runner = scene.CreateObject("Application").AddComponent<RoutinesController>();
};

TEST_F(SharedRoutines, ADelayedActionWaitsGameTimeAndRunsOnce) {
    int runs = 0;
    runner.StartDelayedRoutine([&runs] { ++runs; }, 0.1f);
    Frames(6);  // 96 ms
    EXPECT_EQ(runs, 0);
    // The seventh frame brings the total to 112 ms, past the delay of 100 ms.
    Frames(1);
    EXPECT_EQ(runs, 1);
    Frames(10);
    EXPECT_EQ(runs, 1);
}

TEST_F(SharedRoutines, AZeroDelayRunsAtTheNextResumptionNotInsideTheCall) {
    int runs = 0;
    runner.StartDelayedRoutine([&runs] { ++runs; }, 0);
    EXPECT_EQ(runs, 0);
    Frames(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(SharedRoutines, AStoppedActionNeverRuns) {
    int runs = 0;
    RoutineHandle handle = runner.StartDelayedRoutine([&runs] { ++runs; }, 0.05f);
    Frames(1);
    runner.StopOldRoutine(handle);
    // With the first frame this makes 176 ms, well past the 50 ms delay, so only the stop can
    // explain zero runs.
    Frames(10);
    EXPECT_EQ(runs, 0);
    runner.StopOldRoutine(handle);  // stopping a finished one is harmless
}

TEST_F(SharedRoutines, AFrozenTimeScaleHoldsTheActionBack) {
    int runs = 0;
    loop.SetTimeScale(0);
    runner.StartDelayedRoutine([&runs] { ++runs; }, 0.01f);
    Frames(20);
    EXPECT_EQ(runs, 0);
    loop.SetTimeScale(1);
    Frames(2);
    EXPECT_EQ(runs, 1);
}

TEST_F(SharedRoutines, ArgumentsAreCapturedAtTheCall) {
    int seen = 0;
    std::string text;
    int value = 5;
    runner.StartDelayedRoutine<int>([&seen](int v) { seen = v; }, value, 0);
    // Adds to what the first action assigned, so the result also depends on their order: 5, then 5
    // + 2 = 7. Reading the later value 9 would give 11, and running in reverse would leave 5.
    runner.StartDelayedRoutine<int, std::string>([&](int v, std::string t) { seen += v, text = t; }, 2, "two", 0);
    value = 9;
    Frames(1);
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(text, "two");
}

}  // namespace
}  // namespace Zestory
