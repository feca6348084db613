/*
 * Drives a timer manager with hand-picked moments passed to Update, so no real clock is involved.
 * Each test arms timers through Init, hangs lambdas on their events under a Listener owner, and
 * compares what was called, and in what order, with a fixed list. Time left goes to one event and
 * the end to another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/lifetime.h"
#include "meta/timers/timer_manager.h"

namespace Zestory::Meta::Timers {
namespace {

struct Listener : Trackable {
    std::vector<std::string> calls;
};

TEST(MetaTimer, CountsDownThenEndsOncePerArming) {
    TimerManager manager;
    Listener l;
    Timer& timer = manager.Init(TimerType::CurrentActivity, 0, 1000);
    timer.UpdateTimeEvent.Add(l, [&](std::int64_t left) { l.calls.push_back("left " + std::to_string(left)); });
    // Reads IsActive inside the call: the expected plain "end" shows the timer is already inactive
    // when its end is told.
    timer.EndTimeEvent.Add(l, [&] { l.calls.push_back(timer.IsActive ? "end active" : "end"); });

    // At 1000 nothing is left, so the end comes in place of "left 0"; 1500 finds the timer spent
    // and adds nothing.
    for (std::int64_t now : {400, 999, 1000, 1500}) manager.Update(now);
    EXPECT_EQ(l.calls, (std::vector<std::string>{"left 600", "left 1", "end"}));

    l.calls.clear();
    manager.Init(TimerType::CurrentActivity, 0, 0);  // armed with a moment long past
    manager.Update(1600);
    manager.Update(1700);
    EXPECT_EQ(l.calls, (std::vector<std::string>{"end"}));
}

TEST(MetaTimer, ResetDropsListenersAndKeepsTheObject) {
    TimerManager manager;
    Listener l;
    manager.ResetTimer(TimerType::Event, 0);
    EXPECT_EQ(manager.GetTimer(TimerType::Event, 0), nullptr);

    Timer& timer = manager.Init(TimerType::Event, 0, 100);
    int ends = 0;
    timer.EndTimeEvent.Add(l, [&] { ++ends; });
    timer.EndTimeEvent.Add(l, [&] { ++ends; });  // added twice, called twice
    // The new moment replaces the old: with 100 still in force, Update(60) would end nothing.
    manager.Init(TimerType::Event, 0, 50);       // re-arming keeps both
    manager.Update(60);
    EXPECT_EQ(ends, 2);

    manager.Init(TimerType::Event, 0, 100);
    int updates = 0;
    timer.UpdateTimeEvent.Add(l, [&](std::int64_t) { ++updates; });
    manager.ResetTimer(TimerType::Event, 0);
    EXPECT_EQ(manager.GetTimer(TimerType::Event, 0), &timer);
    EXPECT_FALSE(timer.IsActive);
    EXPECT_EQ(timer.EndTime(), 0);
    // Armed again so that silence proves the listeners are gone: 5 would report time left and 20
    // the end.
    timer.Init(10);
    manager.Update(5);
    manager.Update(20);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(updates, 0);
}

TEST(MetaTimer, PassGoesByKindThenRegistrationAndSurvivesListenersArming) {
    TimerManager manager;
    Listener l;
    auto arm = [&](TimerType type, std::uint32_t id, const std::string& name) {
        // The name is copied because the parameter is gone by the time the timer ends.
        manager.Init(type, id, 10).EndTimeEvent.Add(l, [&l, name] { l.calls.push_back(name); });
    };
    arm(TimerType::BankDailyBonusUpdate, 0, "bank");
    arm(TimerType::LadderBoardUpdate, 7, "ladder 7");
    arm(TimerType::LadderBoardUpdate, 3, "ladder 3");
    arm(TimerType::CurrentActivity, 0, "activity");
    // A listener that re-arms its own timer and makes a new one of the same kind.
    manager.GetTimer(TimerType::CurrentActivity, 0)->EndTimeEvent.Add(l, [&] {
        manager.Init(TimerType::CurrentActivity, 0, 30);
        // The new timer is already due at 10, yet waits for the next pass. The check keeps the
        // second pass from adding another "new" listener.
        if (!manager.GetTimer(TimerType::CurrentActivity, 1)) arm(TimerType::CurrentActivity, 1, "new");
    });

    manager.Update(10);
    // Ladder 7 precedes 3 because it was registered first; ids do not sort.
    EXPECT_EQ(l.calls, (std::vector<std::string>{"activity", "ladder 7", "ladder 3", "bank"}));
    l.calls.clear();
    manager.Update(30);
    EXPECT_EQ(l.calls, (std::vector<std::string>{"activity", "new"}));
}

}  // namespace
}  // namespace Zestory::Meta::Timers
