/*
 * Fires events and changes plain ints by hand, then checks what listeners heard and how many
 * handlers stay attached. A firing travels from an outside event through a wrapper to its
 * subscribers, and a collector joins the latest values of several wrappers into one vector.
 * Synched fields read their ints through a callback, and their listeners hear of a change once a
 * dispatcher syncs the field's number or the field is set directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/observers.h"
#include "base/synched_field.h"

namespace Zestory {
namespace {

// An outside event and the object that holds it.
template <class T>
struct Source : Trackable {
    Event<T> changed;
};

TEST(ObserverWrapper, PassesFiringsOnAndDetachesOnDispose) {
    Source<int> source;
    Event<int>& outside = source.changed;
    ObserverWrapper<int> wrapper(source, outside);
    Trackable owner;
    std::vector<int> seen;
    outside.Raise(1);  // no listener yet: swallowed
    wrapper.Subscribe(owner, [&](int v) { seen.push_back(v); });
    outside.Raise(2);
    // The one handler counted is the wrapper's own, since the test's listener is subscribed to the
    // wrapper and not to the outside event.
    EXPECT_EQ(outside.Count(), 1u);
    wrapper.Dispose();
    EXPECT_EQ(outside.Count(), 0u);
    outside.Raise(3);
    wrapper.FireObservableEvent(4);  // its listeners are gone too
    // The 1 came before the subscription, and 3 and 4 came after the disposal, so 2 alone is left.
    EXPECT_EQ(seen, std::vector<int>{2});
}

TEST(ObserverWrapper, WorksOverAnyAddAndRemovePair) {
    Event<bool> outside;
    int added = 0, removed = 0;
    using Wrapper = ObserverWrapper<bool>;
    // The wrapper gets two callbacks in place of an event. Removal has to be handed the same
    // wrapper and fire pair as the adding was, or the event could not find the handler to drop.
    auto wrapper = std::make_unique<Wrapper>(
        [&](Wrapper& w, Wrapper::Fire fire) {
            ++added;
            outside.Add(w, fire);
        },
        [&](Wrapper& w, Wrapper::Fire fire) {
            ++removed;
            outside.Remove(w, fire);
        });
    wrapper.reset();  // destruction disposes
    // Nobody subscribed, so attaching to the outside event does not depend on having a listener.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(outside.Count(), 0u);
}

TEST(ObserverWrapper, OutlivesItsSourceAndDisposesWithoutTouchingIt) {
    auto source = std::make_unique<Source<int>>();
    std::vector<int> seen;
    Trackable owner;
    {
        ObserverWrapper<int> wrapper(*source, source->changed);
        wrapper.Subscribe(owner, [&](int v) { seen.push_back(v); });
        source->changed.Raise(1);
        source.reset();  // the event goes first; the wrapper's end must not reach for it
    }
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(ObserversCollector, RaisesOnceAllFiredAndAgainOnEveryLaterFiring) {
    Source<int> firstSource, secondSource;
    Event<int>&first = firstSource.changed, &second = secondSource.changed;
    ObserverWrapper<int> a(firstSource, first), b(secondSource, second);
    // The order of this list fixes the order of the values in each raised vector: a's first, then
    // b's.
    ObserversCollector<int> collector({&a, &b});
    Trackable owner;
    std::vector<std::vector<int>> raised;
    collector.Subscribe(owner, [&](const std::vector<int>& values) { raised.push_back(values); });
    first.Raise(1);
    first.Raise(2);  // only the latest is kept
    EXPECT_TRUE(raised.empty());
    second.Raise(3);
    first.Raise(4);
    // The 2 replaces the 1 while b is still silent, and 3 completes {2, 3}. The values are kept
    // after a raise, so 4 alone is enough for {4, 3}.
    EXPECT_EQ(raised, (std::vector<std::vector<int>>{{2, 3}, {4, 3}}));
    collector.Dispose();
    EXPECT_EQ(first.Count(), 0u);  // disposing detaches every wrapper
    second.Raise(5);
    EXPECT_EQ(raised.size(), 2u);
}

// With no wrappers, "all have fired" is true from the start, yet subscribing must not set off a
// raise.
TEST(ObserversCollector, OverNoWrappersNeverRaises) {
    ObserversCollector<bool> collector({});
    Trackable owner;
    bool raised = false;
    collector.Subscribe(owner, [&](const std::vector<bool>&) { raised = true; });
    EXPECT_FALSE(raised);
}

// A field over an int that a test changes as a document would.
struct Doc {
    int coins = 0, gems = 0;
};

TEST(SynchedFieldsDispatcher, SyncsEveryFieldBeforeTheFirstNotice) {
    Doc doc;
    SynchedField<int> coins(4, [&] { return doc.coins; });
    // Shares number 4 with the field above; the factor of ten tells their notices apart in the
    // log.
    SynchedField<int> coinsAgain(4, [&] { return doc.coins * 10; });
    SynchedField<int> gems(7, [&] { return doc.gems; });
    SynchedFieldsDispatcher dispatcher;
    // Registered before the coins although its number is higher, so a sync of everything can show
    // that registration order counts, not numeric order.
    dispatcher.AddSyncedField(gems);
    dispatcher.AddSyncedField(coins);
    dispatcher.AddSyncedField(coinsAgain);
    Trackable owner;
    std::vector<std::string> log;
    // Reads another field from inside a notice. If each field were synced and announced in turn,
    // this would log the old gems, 0 instead of 9.
    coins.ValueChangedEvent.Add(owner, [&](const int& now, const int& before) {
        log.push_back("coins " + std::to_string(before) + "->" + std::to_string(now) + " gems " +
                      std::to_string(gems.Value()));
    });
    coinsAgain.ValueChangedEvent.Add(owner, [&](const int& now, const int&) { log.push_back(std::to_string(now)); });
    gems.ValueChangedEvent.Add(owner,
                               [&](const int& now, const int&) { log.push_back("gems " + std::to_string(now)); });

    doc = {5, 9};
    const std::uint32_t changed[] = {4, 99, 7};  // 99 has no field
    dispatcher.SyncValues(std::span(changed));
    // Notices follow the order of the given list, 4 then 7, and within number 4 the order of
    // registration. The unknown 99 is skipped without stopping the rest.
    EXPECT_EQ(log, (std::vector<std::string>{"coins 0->5 gems 9", "50", "gems 9"}));

    log.clear();
    doc = {6, 10};
    dispatcher.SyncValues(std::span<const std::uint32_t>());  // an empty list touches nothing
    EXPECT_TRUE(log.empty());
    dispatcher.SyncValues(std::nullopt);  // everything, numbers in order of first registration
    // The skipped sync left coins at 5, so the notice tells 5->6. Number 7 now comes first, as it
    // was registered first.
    EXPECT_EQ(log, (std::vector<std::string>{"gems 10", "coins 5->6 gems 10", "60"}));
}

// A removed field, and not another of its number, hears nothing more.
TEST(SynchedFieldsDispatcher, RemovedOrReleasedFieldsHearNothingMore) {
    Doc doc;
    SynchedField<int> coinsFirst(4, [&] { return doc.coins; });
    SynchedField<int> coins(4, [&] { return doc.coins; });
    SynchedField<int> gems(7, [&] { return doc.gems; });
    SynchedFieldsDispatcher dispatcher;
    dispatcher.AddSyncedField(coinsFirst);
    dispatcher.AddSyncedField(coins);
    dispatcher.AddSyncedField(gems);
    Trackable owner;
    int notices = 0;
    coinsFirst.ValueChangedEvent.Add(owner, [&](const int&, const int&) { ++notices; });
    coins.ValueChangedEvent.Add(owner, [&](const int&, const int&) { ++notices; });
    gems.ValueChangedEvent.Add(owner, [&](const int&, const int&) { ++notices; });
    dispatcher.RemoveSyncedField(coins);
    // Removal also drops the field's listeners, so a later change of its value would reach nobody.
    EXPECT_TRUE(coins.ValueChangedEvent.Empty());
    doc = {1, 1};
    dispatcher.SyncValues(std::nullopt);
    EXPECT_EQ(coins.Value(), 0);
    EXPECT_EQ(coinsFirst.Value(), 1) << "the other field of the number stays";
    // One notice from coinsFirst and one from gems; the removed field adds none.
    EXPECT_EQ(notices, 2);
    dispatcher.Release();
    EXPECT_TRUE(gems.ValueChangedEvent.Empty());
    doc = {2, 2};
    dispatcher.SyncValues(std::nullopt);
    EXPECT_EQ(gems.Value(), 1) << "a released dispatcher forgets its fields";
}

TEST(SynchedField, SettingTheValueNotifiesAtOnceAndOnlyOnChange) {
    int source = 3;
    // The field takes its initial 3 from the callback, which is why the notice below names 3 as
    // the value before.
    SynchedField<int> field(1, [&] { return source; });
    Trackable owner;
    std::vector<std::pair<int, int>> seen;
    field.ValueChangedEvent.Add(owner, [&](const int& now, const int& before) { seen.emplace_back(now, before); });
    field.Notify();  // the initial value is never announced
    field.SetValue(8);
    field.SetValue(8);
    // The second 8 equals the current value and stays silent. Pairs hold the new value first, then
    // the old.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{8, 3}}));
}

}  // namespace
}  // namespace Zestory
