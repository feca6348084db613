#pragma once
// Someone else's event as a subscription that can be dropped in one call, and a wait for
// several such events together.
//
// `ObserverWrapper<T>` attaches itself to an outside event through a pair of operations that add
// and remove a listener, and passes every firing on to its own listeners. `ObserversCollector<T>`
// raises its event with the latest value of every wrapper once each of them has fired; from then
// on it raises again on every later firing of any of them, each time with the latest values.

#include <functional>
#include <utility>
#include <vector>

#include "base/event.h"

namespace Zestory {

template <class T>
class ObserverWrapper : public Trackable {
public:
    using Fire = void (ObserverWrapper::*)(T);
    // Attaches or detaches (wrapper, fire) to the outside event.
    using Handler = std::function<void(ObserverWrapper&, Fire)>;

    ObserverWrapper(Handler addHandler, Handler removeHandler)
        : addHandler(std::move(addHandler)), removeHandler(std::move(removeHandler)) {
        this->addHandler(*this, &ObserverWrapper::FireObservableEvent);
    }
    // Wraps an event of ours, held by `sourceOwner`: once that owner is gone, disposing the
    // wrapper no longer reaches for the event.
    ObserverWrapper(const Trackable& sourceOwner, Event<T>& source)
        : ObserverWrapper([&source](ObserverWrapper& self, Fire fire) { source.Add(self, fire); },
                          [&source, owner = LifeToken(sourceOwner)](ObserverWrapper& self, Fire fire) {
                              if (owner.Alive()) source.Remove(self, fire);
                          }) {}
    ~ObserverWrapper() override { Dispose(); }
    ObserverWrapper(const ObserverWrapper&) = delete;

    template <class... A>
    auto Subscribe(A&&... listener) {
        return observableEvent.Add(std::forward<A>(listener)...);
    }
    template <class... A>
    bool Unsubscribe(A&&... listener) {
        return observableEvent.Remove(std::forward<A>(listener)...);
    }

    void FireObservableEvent(T value) { observableEvent.Raise(value); }

    // Drops the listeners, then detaches from the outside event. Harmless twice.
    void Dispose() {
        observableEvent.Clear();
        if (auto remove = std::exchange(removeHandler, nullptr)) remove(*this, &ObserverWrapper::FireObservableEvent);
    }

private:
    Handler addHandler;
    Handler removeHandler;
    Event<T> observableEvent;
};

template <class T>
class ObserversCollector : public Trackable {
public:
    explicit ObserversCollector(std::vector<ObserverWrapper<T>*> wrappers)
        : isDone(wrappers.size(), false), cachedParams(wrappers.size()) {
        for (std::size_t j = 0; j < wrappers.size(); ++j) {
            observers.emplace_back(wrappers[j]);
            wrappers[j]->Subscribe(*this, [this, j](T value) { OnFired(j, std::move(value)); });
        }
    }
    ~ObserversCollector() override { Dispose(); }
    ObserversCollector(const ObserversCollector&) = delete;

    template <class... A>
    auto Subscribe(A&&... listener) {
        return allObservableEventsFiredReceivedEvent.Add(std::forward<A>(listener)...);
    }
    template <class... A>
    bool Unsubscribe(A&&... listener) {
        return allObservableEventsFiredReceivedEvent.Remove(std::forward<A>(listener)...);
    }

    // Drops the listeners, then disposes every wrapper still alive, in order.
    void Dispose() {
        allObservableEventsFiredReceivedEvent.Clear();
        for (auto& wrapper : observers)
            if (wrapper) wrapper->Dispose();
        observers.clear();
    }

private:
    void OnFired(std::size_t j, T value) {
        isDone[j] = true;
        cachedParams[j] = std::move(value);
        for (bool done : isDone)
            if (!done) return;
        allObservableEventsFiredReceivedEvent.Raise(cachedParams);
    }

    std::vector<Ref<ObserverWrapper<T>>> observers;
    std::vector<bool> isDone;  // set by a wrapper's first firing, never cleared
    std::vector<T> cachedParams;
    Event<const std::vector<T>&> allObservableEventsFiredReceivedEvent;
};

}  // namespace Zestory
