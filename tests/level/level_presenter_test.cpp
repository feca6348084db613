/*
 * Checks that a presenter with nothing to show still answers its waits through the loop, on the
 * next step, so that a caller is not re-entered from inside its own call, and that a wait whose
 * owner has died is dropped.
 */
#include "level/level_presenter.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/clock.h"
#include "base/loop.h"

namespace Zestory {
namespace {

TEST(NullLevelPresenter, AnswersEveryWaitOnTheNextFrameNeverInsideTheCall) {
    SteppedClock clock;
    Loop loop(clock, 1);
    NullLevelPresenter presenter(loop);
    int goal = 0, before = 0, countdown = 0, finish = 0, tutorial = 0, completed = 0;
    presenter.ShowGoalWindow({}, [&] { ++goal; });
    // The first callback stores 1 and the second must find it, so the two run in this order within
    // one step and leave countdown at 2.
    presenter.ShowStartCountdown([&] { before = ++countdown; },
                                 [&] {
                                     EXPECT_EQ(before, 1);
                                     ++countdown;
                                 });
    presenter.PlayCharacterFinish(0, true, [&] { ++finish; });
    presenter.TutorialLevelFinished(false, [&] { ++tutorial; });
    presenter.CompleteTutorial(7, [&](const std::string* rewards) {
        EXPECT_EQ(rewards, nullptr);
        ++completed;
    });
    EXPECT_EQ(goal + countdown + finish + tutorial + completed, 0);
    loop.Step();
    EXPECT_EQ(goal, 1);
    EXPECT_EQ(countdown, 2);
    EXPECT_EQ(finish, 1);
    EXPECT_EQ(tutorial, 1);
    EXPECT_EQ(completed, 1);
    loop.Step();
    // 1 + 2 + 1 + 1 + 1 = 6: a second step answers nothing twice.
    EXPECT_EQ(goal + countdown + finish + tutorial + completed, 6);
}

TEST(NullLevelPresenter, DropsWaitsOfOwnersThatDiedMeanwhile) {
    SteppedClock clock;
    Loop loop(clock, 1);
    NullLevelPresenter presenter(loop);
    auto level = std::make_unique<Trackable>();
    int calls = 0;
    // The callback is tied to the level's life, so it has to be made while the level still exists.
    presenter.TutorialLevelFinished(true, Callback<>(*level, [&] { ++calls; }));
    level.reset();
    loop.Step();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace Zestory
