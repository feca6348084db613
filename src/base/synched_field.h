#pragma once
// Client-side values bound to field numbers of a server-owned player document.
//
// When a new version of a document arrives with the numbers of the fields that changed, the
// dispatcher first has every bound field read its new value, and only then has each announce its
// change, so a listener of one field that reads another sees that one's new value too.

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/event.h"
#include "base/ordered_map.h"

namespace Zestory {

class ISynchedField : public Trackable {
public:
    // The number of the document field the value is bound to; several fields may share one.
    virtual std::uint32_t FieldNumber() const = 0;
    // Reads the current value from the document and keeps it if it differs.
    virtual void SyncValue() = 0;
    // Raises the change event if the value differs from the one last announced.
    virtual void Notify() = 0;
    // Drops every listener of the change event.
    virtual void Release() = 0;
};

class SynchedFieldsDispatcher {
public:
    // No duplicate check: a field added twice syncs and notifies twice.
    void AddSyncedField(ISynchedField& field);
    // Releases the field, then removes its first registration.
    void RemoveSyncedField(ISynchedField& field);
    // The fields of these numbers, in the given order; nothing means every field, numbers in the
    // order they were first registered.
    void SyncValues(std::optional<std::span<const std::uint32_t>> changedFields);
    // Releases every field and forgets them all.
    void Release();

private:
    // A number's list stays once made, even when it empties.
    OrderedMap<std::uint32_t, std::vector<Ref<ISynchedField>>> fields;
};

// A ready-made field over a value read through a getter.
template <std::equality_comparable T>
class SynchedField : public ISynchedField {
public:
    SynchedField(std::uint32_t fieldNumber, std::function<T()> valueGetter)
        : valueGetter(std::move(valueGetter)), fieldNumber(fieldNumber) {
        value = prevValue = this->valueGetter();
    }

    // Listeners take the new value first and the old one second.
    Event<const T&, const T&> ValueChangedEvent;

    const T& Value() const { return value; }
    void SetValue(T newValue) {
        value = std::move(newValue);
        Notify();
    }

    std::uint32_t FieldNumber() const override { return fieldNumber; }
    void SyncValue() override {
        T current = valueGetter();
        if (!(current == value)) value = std::move(current);
    }
    void Notify() override {
        if (prevValue == value) return;
        ValueChangedEvent.Raise(value, prevValue);
        prevValue = value;
    }
    void Release() override { ValueChangedEvent.Clear(); }

private:
    T value;
    T prevValue;
    std::function<T()> valueGetter;
    std::uint32_t fieldNumber;
};

}  // namespace Zestory
