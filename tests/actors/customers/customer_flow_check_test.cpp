// The developer's bench of one customer flow.

#include "actors/customers/customer_flow_check.h"

#include <gtest/gtest.h>

#include "support/log_guard.h"

namespace Zestory::Customers {
namespace {

// Counts the captured records that contain the text, one per record however often it occurs in it,
// so a test can tell a message logged once from one repeated.
int Logged(const std::string& text) {
    int count = 0;
    for (const LogRecord& record : Testing::CapturedLogs())
        if (record.message.find(text) != std::string::npos) ++count;
    return count;
}

// Constructing the bench is enough to produce the log lines; no Update comes before these counts.
TEST(CustomerFlowTest, RunsAVisitOnCreationLoggingEveryTimerThatEnds) {
    CustomerFlowTest bench;
    EXPECT_EQ(Logged("cf.EntityID 1 cf "), 1) << "its one flow is registered";
    EXPECT_EQ(Logged("--- timer finished"), 2);
    EXPECT_EQ(Logged("order thinking done"), 1);
    EXPECT_EQ(Logged("order waiting done"), 1);
    EXPECT_EQ(Logged("tests done"), 1);
    ASSERT_NE(bench.GetCustomerFlow(1), nullptr);
    EXPECT_EQ(bench.GetCustomerFlow(1)->CurrentState(), SvMessages::CustomerStateOrderThinking);
    // Its customer of one dish then waits the bench's 10 s for it.
    bench.ready = true;
    // Thinking ends at 9000, so this update already shows the next state with its 10 s timer.
    bench.Update(9000);
    EXPECT_EQ(bench.stateType, SvMessages::CustomerStateOrderWaiting);
    EXPECT_EQ(bench.timerDuration, 10'000);
}

TEST(CustomerFlowTest, ShowsTheCurrentTimerAndActsOnTheSwitchesOnlyWhenReady) {
    CustomerFlowTest bench;
    LocalStatesFlow& flow = *bench.GetCustomerFlow(1);
    bench.giveRecipe = true;
    bench.Update(7000);
    EXPECT_EQ(flow.CurrentState(), SvMessages::CustomerStateOrderThinking);
    bench.ready = true;
    // The display is filled before the switches act: it shows thinking, begun at 6000 and lasting
    // 3000, so 2 s are left at 7000, while the flow itself has already moved on to the walk out.
    bench.Update(7000);
    EXPECT_EQ(bench.stateType, SvMessages::CustomerStateOrderThinking);
    EXPECT_EQ(bench.timerDuration, 3000);
    EXPECT_FLOAT_EQ(bench.secondsLeft, 2.0f);
    EXPECT_EQ(flow.CurrentState(), SvMessages::CustomerStateSeatExitMoving);
    EXPECT_FALSE(bench.giveRecipe);
    bench.setState = true;
    bench.Update(8000);
    EXPECT_EQ(flow.CurrentState(), SvMessages::CustomerStateSeatExitMoving) << "a local flow ignores statuses";
    EXPECT_FALSE(bench.setState);
    bench.goSeat = true;
    bench.Update(9000);
    EXPECT_EQ(flow.CurrentState(), SvMessages::CustomerStateSpawning);
    EXPECT_FALSE(bench.goSeat) << "one switch, one start";
    // A switch left on would start the spawning anew at 9500 or 9800; the start staying at 9000
    // shows that it was used up.
    bench.Update(9500);
    bench.Update(9800);
    ASSERT_TRUE(bench.timer.has_value());
    EXPECT_EQ(bench.timer->startTime, 9000) << "the spawning goes on from its start";
}

}  // namespace
}  // namespace Zestory::Customers
