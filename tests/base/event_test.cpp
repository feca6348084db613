/*
 * Fixes the rules for raising an event while its listeners, their owners or the event itself
 * change or die. Listeners are tied to a Trackable owner, and a raise skips those whose owner is
 * gone. Several tests make a listener remove, add or destroy something in the middle of a raise,
 * then check which later listeners still ran. Ref and Callback follow the same lifetimes outside
 * an event: a dead Ref throws when used, while a dead Callback does nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/event.h"

namespace Zestory {
namespace {

// Deriving from Trackable is what lets an Event or a Ref notice that the counter has died.
struct Counter : Trackable {
    int calls = 0;
    void Hit(int) { ++calls; }
};

TEST(Event, CallsInSubscriptionOrderAndTwiceWhenAddedTwice) {
    Event<int> event;
    Trackable owner;
    std::vector<int> order;
    event.Add(owner, [&](int v) { order.push_back(v * 1); });
    event.Add(owner, [&](int v) { order.push_back(v * 2); });
    Counter c;
    event.Add(c, &Counter::Hit);
    event.Add(c, &Counter::Hit);
    event.Raise(3);
    EXPECT_EQ(order, (std::vector<int>{3, 6}));
    EXPECT_EQ(c.calls, 2);
    // One Remove takes out one of the two subscriptions, so the next raise adds a single call: 2 +
    // 1 = 3.
    EXPECT_TRUE(event.Remove(c, &Counter::Hit));
    event.Raise(1);
    EXPECT_EQ(c.calls, 3);
}

TEST(Event, ListenerGoesWhenItsOwnerDies) {
    Event<int> event;
    auto c = std::make_unique<Counter>();
    event.Add(*c, &Counter::Hit);
    c.reset();
    event.Raise(1);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(Event, ChangesDuringRaiseAffectOnlyLaterRaises) {
    Event<> event;
    Trackable owner;
    int added = 0, second = 0;
    // Declared ahead of the first listener, which captures it by reference and reads it during the
    // raise, after it has been assigned below.
    ListenerId secondId;
    event.Add(owner, [&] {
        event.Add(owner, [&] { ++added; });  // not called in this raise
        event.Remove(secondId);              // removed before its turn: not called
    });
    secondId = event.Add(owner, [&] { ++second; });
    event.Raise();
    EXPECT_EQ(added, 0);
    EXPECT_EQ(second, 0);
    // This raise reaches the listener added by the first one. It also adds another, which has to
    // wait in turn, so the count is 1 and not 2.
    event.Raise();
    EXPECT_EQ(added, 1);
}

TEST(Event, ListenerMayRemoveItselfOrDestroyTheEventsOwner) {
    struct Holder : Trackable {
        Event<> changed;
    };
    auto holder = std::make_unique<Holder>();
    Trackable owner;
    int later = 0;
    ListenerId self;
    // The lambda reads self when it runs, by which time the assignment is complete.
    self = holder->changed.Add(owner, [&] { holder->changed.Remove(self); });
    // Resetting the holder destroys the event that is being raised. The raise must then stop
    // without touching the event's members again, which is why the next listener is not called.
    holder->changed.Add(owner, [&] { holder.reset(); });
    holder->changed.Add(owner, [&] { ++later; });
    holder->changed.Raise();
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(later, 0);
}

TEST(Event, ExceptionReachesTheRaiserAndLeavesTheEventUsable) {
    Event<> event;
    Trackable owner;
    int calls = 0;
    event.Add(owner, [&] {
        ++calls;
        throw std::runtime_error("boom");
    });
    EXPECT_THROW(event.Raise(), std::runtime_error);
    // The second raise throws as well: the listener stays subscribed and the first exception did
    // not leave the event stuck in a raise.
    EXPECT_THROW(event.Raise(), std::runtime_error);
    EXPECT_EQ(calls, 2);
}

TEST(Ref, NullsWhenTargetDiesAndThrowsOnUse) {
    auto c = std::make_unique<Counter>();
    Ref<Counter> ref(*c);
    Ref<Counter> copy = ref;  // NOLINT(performance-unnecessary-copy-initialization): the copy is under test
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref, copy);
    c.reset();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(copy);
    EXPECT_EQ(ref.Get(), nullptr);
    // The arrow operator checks that the target is alive and throws, whereas Get reports the same
    // state as a null pointer.
    EXPECT_THROW(ref->Hit(1), NullRefError);
    EXPECT_NE(ref, Ref<Counter>());  // dead is not empty
    Counter fresh;
    EXPECT_NE(ref, Ref<Counter>(fresh));
}

TEST(Event, AListenerKilledEarlierInTheRaiseIsNotCalled) {
    Event<int> event;
    Trackable owner;
    auto victim = std::make_unique<Counter>();
    // Subscribed before the victim, so the victim is already dead when its turn comes.
    event.Add(owner, [&](int) { victim.reset(); });
    event.Add(*victim, &Counter::Hit);
    event.Raise(1);  // ASan reports it if the dead listener ran
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, OwnerMayBeDestroyedInsideANestedRaise) {
    struct Holder : Trackable {
        Event<int> changed;
    };
    auto holder = std::make_unique<Holder>();
    Trackable owner;
    std::vector<int> seen;
    // Raise(0) records 0 and raises again, which records 1 and destroys the holder. Both the inner
    // and the outer raise then have to stop, or the second listener would add 11 or 10.
    holder->changed.Add(owner, [&](int depth) {
        seen.push_back(depth);
        if (depth == 0)
            holder->changed.Raise(1);  // the nested raise destroys the holder
        else
            holder.reset();
    });
    holder->changed.Add(owner, [&](int depth) { seen.push_back(10 + depth); });
    holder->changed.Raise(0);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST(Event, RemovingByMethodTakesOutTheLastMatchOnly) {
    Event<int> event;
    Counter first, second;
    event.Add(first, &Counter::Hit);
    event.Add(second, &Counter::Hit);
    event.Add(first, &Counter::Hit);
    // The first counter is subscribed twice, so one Remove leaves it listening. The second takes
    // out the other subscription and the third finds nothing and returns false.
    EXPECT_TRUE(event.Remove(first, &Counter::Hit));
    EXPECT_TRUE(event.Has(first, &Counter::Hit));
    event.Raise(0);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(event.Remove(first, &Counter::Hit));
    EXPECT_FALSE(event.Remove(first, &Counter::Hit));
}

TEST(Callback, DoesNothingOnceItsOwnerDied) {
    auto owner = std::make_unique<Trackable>();
    int calls = 0;
    Callback<int> callback(*owner, [&](int v) { calls += v; });
    callback(2);
    owner.reset();
    EXPECT_FALSE(callback);
    // The call is skipped without an error, so the sum stays at 2.
    callback(5);
    EXPECT_EQ(calls, 2);
}

TEST(Ref, KeepsItsIdentityThroughUpcastsAndChecksDowncasts) {
    struct Base : Trackable {};
    struct Derived : Base {
        int value = 3;
    };
    struct Other : Base {};
    auto derived = std::make_unique<Derived>();
    Ref<Derived> exact(*derived);
    Ref<Base> base = exact;
    EXPECT_EQ(base, exact);
    EXPECT_EQ(base.As<Derived>()->value, 3);
    // A downcast to the wrong type gives a Ref that tests false instead of throwing.
    EXPECT_FALSE(base.As<Other>());
    derived.reset();
    EXPECT_FALSE(base);
    EXPECT_THROW(*base.As<Derived>(), NullRefError);
    EXPECT_THROW((void)exact->value, NullRefError);
}

}  // namespace
}  // namespace Zestory
