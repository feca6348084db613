#pragma once
// Non-owning handles that notice when their target dies.
//
// Anything that can be pointed at from a stored callback, listener or handle derives from
// `Trackable`. A `Ref<T>` remembers the target's identity; once the target is destroyed the
// `Ref` reads as null, and dereferencing it throws `NullRefError` instead of touching freed
// memory. Identity is per object made: a copy of a `Trackable` is a new identity, and a dead
// `Ref` equals neither an empty one nor a new object that happens to reuse the address.
//
// Single-threaded: a Trackable and its Refs belong to one thread.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace Zestory {

// The shared part of an identity: it outlives the object, and says whether it is still alive.
struct Lifeline {
    bool alive = true;
};

class NullRefError : public std::logic_error {
public:
    NullRefError() : std::logic_error("use of a null or dead Ref") {}
};

class Trackable {
public:
    Trackable() = default;
    // A copy is a different object: it gets its own identity.
    Trackable(const Trackable&) noexcept {}
    // Nothing is copied, so assigning an object to itself is harmless too.
    Trackable& operator=(const Trackable&) noexcept { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
    virtual ~Trackable() {
        if (lifeline) lifeline->alive = false;
    }

    // Made on first use, so objects that are never pointed at allocate nothing.
    const std::shared_ptr<Lifeline>& GetLifeline() const {
        if (!lifeline) lifeline = std::make_shared<Lifeline>();
        return lifeline;
    }

protected:
    // Ends this identity before the object is freed: every Ref to it, and every listener and
    // routine it owns, is dead from now on. For objects whose freeing is deferred.
    void EndLife() { GetLifeline()->alive = false; }

private:
    mutable std::shared_ptr<Lifeline> lifeline;
};

// A weak observer of a Trackable's life, without a typed pointer: for owners of listeners.
class LifeToken {
public:
    LifeToken() = default;
    explicit LifeToken(const Trackable& owner) : life(owner.GetLifeline()) {}

    bool Alive() const { return life && life->alive; }
    bool Empty() const { return !life; }
    bool Is(const Trackable& owner) const { return life && life == owner.GetLifeline(); }
    bool operator==(const LifeToken& other) const { return life == other.life; }

private:
    std::shared_ptr<Lifeline> life;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T& target) : life(AsTrackable(target).GetLifeline()), ptr(&target) {}
    Ref(T* target) {
        if (target) {
            life = AsTrackable(*target).GetLifeline();
            ptr = target;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life(other.life), ptr(other.ptr) {}

    explicit operator bool() const { return life && life->alive; }
    bool Alive() const { return bool(*this); }
    // Made from an object that has since been destroyed.
    bool Dead() const { return life && !life->alive; }

    // Null when the target is gone; never throws.
    T* Get() const { return *this ? ptr : nullptr; }
    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }

    void Reset() {
        life.reset();
        ptr = nullptr;
    }

    // Equal when made from the same object (dead or alive), or both empty.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return life == other.life;
    }
    bool operator==(std::nullptr_t) const { return !*this; }
    bool Is(const T* target) const { return *this && ptr == target; }

    // Downcasts that check: an object of another type gives an empty Ref.
    template <class U>
    Ref<U> As() const {
        Ref<U> result;
        if (auto* cast = dynamic_cast<U*>(Get())) {
            result.life = life;
            result.ptr = cast;
        }
        return result;
    }

private:
    template <class U>
    friend class Ref;

    static const Trackable& AsTrackable(const T& target) {
        static_assert(std::is_base_of_v<Trackable, T>, "Ref<T> needs T to derive from Trackable");
        return static_cast<const Trackable&>(target);
    }
    T& Checked() const {
        if (!*this) throw NullRefError();
        return *ptr;
    }

    std::shared_ptr<Lifeline> life;
    T* ptr = nullptr;
};

template <class T>
Ref<T> MakeRef(T& target) {
    return Ref<T>(target);
}

}  // namespace Zestory
