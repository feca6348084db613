#pragma once
// Multicast notification with listeners tied to their owners.
//
// A listener is (owner, method) or (owner, lambda). Listeners run in subscription order and go
// away by themselves when their owner dies. Adding, removing or destroying anything while the
// event is being raised is safe: a raise calls the listeners that were there when it began,
// less those removed or dead since. Adding twice calls twice; removing takes out the last match.
// A listener's exception propagates to the raiser. Raising allocates nothing.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/lifetime.h"

namespace Zestory {

// Names a lambda listener for removal.
struct ListenerId {
    std::uint64_t value = 0;
    bool operator==(const ListenerId&) const = default;
};

template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        // Destroyed from inside one of its own listeners: the outermost raise keeps the
        // listener objects alive until it unwinds, because one of them is still running.
        if (guards) {
            RaiseGuard* outer = guards;
            while (outer->outer) outer = outer->outer;
            outer->orphans = std::move(listeners);
            for (RaiseGuard* g = guards; g; g = g->outer) g->destroyed = true;
        }
    }

    // Subscribes a method of `owner`: `clicked.Add(*this, &Lobby::OnClicked)`.
    template <class Owner, class Method>
    requires std::is_member_function_pointer_v<Method>
    void Add(Owner& owner, Method method) {
        auto entry = std::make_unique<Listener>();
        entry->owner = LifeToken(owner);
        entry->key = KeyOf(method);
        entry->call = [target = &owner, method](Args... args) { (target->*method)(args...); };
        Append(std::move(entry));
    }

    // Subscribes a lambda tied to `owner`; the id removes it again.
    template <class F>
    requires std::is_invocable_v<F&, Args...> ListenerId Add(const Trackable& owner, F&& fn) {
        auto entry = std::make_unique<Listener>();
        entry->owner = LifeToken(owner);
        entry->id = ListenerId{++nextId};
        entry->call = std::forward<F>(fn);
        ListenerId id = entry->id;
        Append(std::move(entry));
        return id;
    }

    // Removes the last subscription of this (owner, method). Returns whether one was found.
    template <class Owner, class Method>
    requires std::is_member_function_pointer_v<Method>
    bool Remove(const Owner& owner, Method method) {
        const LifeToken token(owner);
        const MethodKey key = KeyOf(method);
        return RemoveLast([&](const Listener& l) { return l.id.value == 0 && l.owner == token && l.key == key; });
    }

    bool Remove(ListenerId id) {
        return RemoveLast([&](const Listener& l) { return l.id == id; });
    }

    // Removes every listener of `owner`.
    void RemoveAll(const Trackable& owner) {
        const LifeToken token(owner);
        for (auto& l : listeners)
            if (!l->removed && l->owner == token) MarkRemoved(*l);
        Compact();
    }

    void Clear() {
        for (auto& l : listeners) MarkRemoved(*l);
        Compact();
    }

    // Live listeners (not removed, owner alive).
    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& l : listeners)
            if (Live(*l)) ++n;
        return n;
    }
    bool Empty() const { return Count() == 0; }

    template <class Owner, class Method>
    bool Has(const Owner& owner, Method method) const {
        const LifeToken token(owner);
        const MethodKey key = KeyOf(method);
        for (auto& l : listeners)
            if (Live(*l) && l->id.value == 0 && l->owner == token && l->key == key) return true;
        return false;
    }

    void Raise(Args... args) {
        RaiseGuard guard(*this);
        const std::size_t count = listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            Listener* l = listeners[i].get();
            if (!Live(*l)) continue;
            l->call(args...);
            if (guard.destroyed) return;
        }
    }

    void operator()(Args... args) { Raise(args...); }

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Listener {
        LifeToken owner;
        MethodKey key{};
        ListenerId id{};
        std::function<void(Args...)> call;
        bool removed = false;
    };
    using List = std::vector<std::unique_ptr<Listener>>;

    struct RaiseGuard {
        explicit RaiseGuard(Event& e) : event(&e), outer(e.guards) { e.guards = this; }
        ~RaiseGuard() {
            if (destroyed) return;
            event->guards = outer;
            if (!outer) event->Compact();
        }
        Event* event;
        RaiseGuard* outer;
        bool destroyed = false;
        List orphans;
    };

    template <class Method>
    static MethodKey KeyOf(Method method) {
        static_assert(sizeof(Method) <= sizeof(MethodKey));
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof(Method));
        return key;
    }

    static bool Live(const Listener& l) { return !l.removed && l.owner.Alive(); }

    void Append(std::unique_ptr<Listener> entry) {
        if (!guards) Compact();
        listeners.push_back(std::move(entry));
    }

    void MarkRemoved(Listener& l) {
        l.removed = true;
        dirty = true;
    }

    template <class Match>
    bool RemoveLast(Match match) {
        for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
            if (!(*it)->removed && match(**it)) {
                MarkRemoved(**it);
                Compact();
                return true;
            }
        }
        return false;
    }

    // Drops removed and dead listeners, but never while a raise is walking the list.
    void Compact() {
        if (guards) return;
        bool anyDead = dirty;
        if (!anyDead)
            for (auto& l : listeners)
                if (!l->owner.Alive()) {
                    anyDead = true;
                    break;
                }
        if (!anyDead) return;
        std::erase_if(listeners, [](const std::unique_ptr<Listener>& l) { return !Live(*l); });
        dirty = false;
    }

    List listeners;
    RaiseGuard* guards = nullptr;
    std::uint64_t nextId = 0;
    bool dirty = false;
};

// A stored callback. Made with an owner it does nothing once that owner has died; made from a
// bare function it is unowned, for code that captures nothing that can die first.
template <class... Args>
class Callback {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}
    // The requires clause leaves copies and moves of a Callback to the copy and move constructors.
    template <class F>
    // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
    requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, Callback>) Callback(F&& fn)
        : call(std::forward<F>(fn)) {}
    template <class F>
    requires std::is_invocable_v<F&, Args...> Callback(const Trackable& owner, F&& fn)
        : owner(owner), owned(true), call(std::forward<F>(fn)) {}

    // Callable: set, and its owner (if any) still alive.
    explicit operator bool() const { return call && (!owned || owner.Alive()); }

    void operator()(Args... args) const {
        if (*this) call(args...);
    }

    void Reset() { *this = Callback(); }

private:
    LifeToken owner;
    bool owned = false;
    std::function<void(Args...)> call;
};

}  // namespace Zestory
