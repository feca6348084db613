#pragma once
// A profile value bound to one field number of a player document: the game reads it and listens
// to its change event instead of reading the server's document.
//
// A field keeps its own copy of the document part (a deep copy for a message, null while the
// document lacks the part) and raises (new, previous) only when the part really changed by value.
// The dispatcher of its document runs `SyncValue` on every field of a change first and `Notify`
// on them afterwards, so a listener that reads another field sees that one's new value too.
//
//     gold.Initialize(4, [this] { return ProfileFacade::GetActualTokenCount(Document(), "gold"); });
//     gold.ValueChangedEvent.Add(*this, [this](std::uint32_t now, std::uint32_t before) { ... });
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <google/protobuf/message.h>

#include "base/event.h"
#include "base/synched_field.h"

namespace Zestory::Profile {

// Value equality of two messages: every field in depth, unknown fields too.
bool MessagesEqual(const google::protobuf::Message& a, const google::protobuf::Message& b);

// How a field holds, copies and compares its value: messages by shared handle (null: the part is
// absent), numbers as they are.
template <class T>
struct FieldValue {
    using Type = std::shared_ptr<const T>;
    static Type Clone(const Type& value) { return value ? std::make_shared<const T>(*value) : nullptr; }
    static bool Equal(const Type& a, const Type& b) {
        if (!a || !b) return !a && !b;
        return a == b || MessagesEqual(*a, *b);
    }
};
template <>
struct FieldValue<std::uint32_t> {
    using Type = std::uint32_t;
    static Type Clone(Type value) { return value; }
    static bool Equal(Type a, Type b) { return a == b; }
};

// The latest server value of one field, as the document holds it (for a message, a handle to the
// document's own part).
template <class T>
class Holder {
public:
    using Value = typename FieldValue<T>::Type;
    using Getter = std::function<Value()>;

    explicit Holder(Getter getter) : value(getter()), valueGetter(std::move(getter)) {}

    Event<> OnValueChanged;

    const Value& GetValue() const { return value; }
    void SetValue(Value newValue) {
        value = std::move(newValue);
        OnValueChanged.Raise();
    }
    void Update() { value = valueGetter(); }
    // An independent copy of the value.
    Value Clone() const { return FieldValue<T>::Clone(value); }
    void Release() { OnValueChanged.Clear(); }

private:
    Value value;
    Getter valueGetter;
};

template <class T>
class SynchedField : public ISynchedField {
public:
    using Value = typename FieldValue<T>::Type;
    using Getter = typename Holder<T>::Getter;

    // Listeners take the new value first and the previous one second.
    Event<const Value&, const Value&> ValueChangedEvent;

    // Binds an empty field; the value and the previous value start as one copy of the server's.
    virtual void Initialize(std::uint32_t number, Getter getter) {
        isLocked = false;
        fieldNumber = number;
        serverHolder.emplace(std::move(getter));
        value = serverHolder->Clone();
        prevValue = value;
    }

    // The default of T (no message, 0) before Initialize.
    const Value& GetValue() const { return value; }
    // Stores a local value and notifies at once; the server's next differing value replaces it.
    void SetValue(Value newValue) {
        value = std::move(newValue);
        Notify();
    }
    // While locked, server changes reach only the holder.
    void Lock() { isLocked = true; }
    void Unlock() {
        isLocked = false;
        SyncValue();
        Notify();
    }
    bool IsInitialized() const { return serverHolder.has_value(); }

    std::uint32_t FieldNumber() const override { return fieldNumber; }
    void SyncValue() override {
        if (!serverHolder) return;
        serverHolder->Update();
        if (isLocked) return;
        if (FieldValue<T>::Equal(value, serverHolder->GetValue())) return;
        value = serverHolder->Clone();
    }
    void Notify() override {
        if (FieldValue<T>::Equal(prevValue, value)) return;
        const Value current = value;
        ValueChangedEvent.Raise(current, prevValue);
        prevValue = value;
    }
    void Release() override {
        ValueChangedEvent.Clear();
        if (serverHolder) serverHolder->Release();
    }

protected:
    Value value{};
    Value prevValue{};
    bool isLocked = false;
    std::optional<Holder<T>> serverHolder;
    std::uint32_t fieldNumber = 0;
};

}  // namespace Zestory::Profile
