#pragma once
// State storages and clickable list elements.
//
// A window that keeps its state objects in a list of `DataContainer` records binds a value of an
// enumeration to the record whose object has the value's name:
//
//     enum class NameWindowState { Input, Waiting, Cooldown };
//     template <> struct UiStateNames<NameWindowState> { static constexpr EnumName names[] = {...}; };
//     storage = StateStorage<NameWindowState>::PrepareWindowState(states, NameWindowState::Waiting, true);
//
// `UiClickableElement` raises one event with itself when its button is pressed.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "ui/core/ui_element.h"

namespace Zestory {

class IUiWindowState {
public:
    virtual ~IUiWindowState() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

struct DataContainer {
    Ref<SceneObject> StateObject;
    Ref<SpecialUiStateLogic> SpecialStateLogic;

    void Describe(Fields& fields) {
        fields.Required("StateObject", StateObject);
        fields.Optional("SpecialStateLogic", SpecialStateLogic);
    }
};

// The names of an enumeration's values, in ascending order of value.
template <class E>
struct UiStateNames;

template <class TState, class TData = DataContainer>
class StateStorage : public IUiWindowState {
public:
    // Binds the record to the first value (in ascending order) named like its object.
    explicit StateStorage(const TData& record) {
        const std::string name = record.StateObject ? record.StateObject->Name() : std::string();
        for (const EnumName& value : UiStateNames<TState>::names) {
            if (value.name == name) {
                state = static_cast<TState>(value.value);
                data = record;
                return;
            }
        }
        Log().Error("Not found state object name: " + name);
    }

    std::optional<TState> State() const { return state; }
    const std::optional<TData>& Data() const { return data; }

    // The storage of the record whose object is named like `currentState`.
    static std::unique_ptr<StateStorage> CreateStateStorage(std::span<const TData> statesObjects, TState currentState) {
        const std::string_view wanted = NameOf(currentState);
        for (const TData& record : statesObjects)
            if (record.StateObject && record.StateObject->Name() == wanted)
                return std::make_unique<StateStorage>(record);
        Log().Error("Don't find state object name: " + std::string(wanted));
        return nullptr;
    }

    // Hides every state object, then answers the storage of `gameState`, shown when asked.
    static std::unique_ptr<StateStorage> PrepareWindowState(std::span<const TData> statesObjects, TState gameState,
                                                            bool show = false) {
        for (const TData& record : statesObjects)
            if (record.StateObject) record.StateObject->SetActive(false);
        auto storage = CreateStateStorage(statesObjects, gameState);
        if (storage && show) storage->Show();
        return storage;
    }

    void Show() override {
        if (!data || !data->StateObject || data->StateObject->ActiveSelf()) return;
        data->StateObject->SetActive(true);
        if (data->SpecialStateLogic) data->SpecialStateLogic->OnOpen();
    }
    void Hide() override {
        if (!data || !data->StateObject || !data->StateObject->ActiveSelf()) return;
        data->StateObject->SetActive(false);
        if (data->SpecialStateLogic) data->SpecialStateLogic->OnClose();
    }

private:
    static const Logger& Log() {
        static const Logger log("StateStorage");
        return log;
    }
    static std::string_view NameOf(TState value) {
        for (const EnumName& entry : UiStateNames<TState>::names)
            if (entry.value == static_cast<int>(value)) return entry.name;
        return {};
    }

    std::optional<TState> state;
    std::optional<TData> data;
};

// A list element that tells its owner it was clicked.
class UiClickableElement : public Component {
public:
    Event<UiClickableElement&> ClickedEvent;

    // Bound to the element's button.
    void Click() { ClickedEvent.Raise(*this); }

    void Describe(Fields& fields) override;
};

template <class T>
class UiClickableDataElement : public UiClickableElement {
public:
    T Data{};
    virtual void Init(T data) { Data = std::move(data); }
};

}  // namespace Zestory
