/*
 * Switches an element between its exclusive states. SwitchTo closes the others and picks the
 * wanted state but does not activate it; SetStateWithParam in the header then switches its object
 * on, passes the value and calls OnOpen. States are matched by exact dynamic type, so asking for a
 * base class does not find a state derived from it.
 */
#include "ui/core/ui_element.h"

namespace Zestory {

const Logger& BaseUiElement::ElementLog() {
    static const Logger log("BaseUiElement");
    return log;
}

void BaseUiElement::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("logicStates", logicStates);
}

// The flag is set before the walk, so a switch made from some OnClose does not start the closing
// over again.
void BaseUiElement::TryAwake() {
    if (awaked) return;
    awaked = true;
    for (auto& state : logicStates)
        if (state) TryCloseState(*state);
}

// The object is switched off before OnClose, so a second close from inside that call returns at
// the first test.
void BaseUiElement::TryCloseState(SpecialUiStateLogic& state) {
    if (!state.Object().ActiveSelf()) return;
    state.Object().SetActive(false);
    state.OnClose();
}

SpecialUiStateLogic* BaseUiElement::SwitchTo(std::type_index type, bool& alreadyOpen) {
    TryAwake();
    currentLogicState.Reset();
    // Copied: closing a state may run code that changes the list.
    const std::vector<Ref<SpecialUiStateLogic>> states = logicStates;
    for (const auto& state : states) {
        if (!state) continue;
        if (std::type_index(typeid(*state)) == type)
            currentLogicState = state;
        else
            TryCloseState(*state);
    }
    SpecialUiStateLogic* chosen = currentLogicState.Get();
    if (!chosen) {
        ElementLog()
            .WithField("type", TypeFullName(type))
            .WithField("sceneObjectName", Object().Name())
            .Error("cannot find state");
        // The other states are closed by now: asking for an absent type leaves the element with
        // none open.
        return nullptr;
    }
    if (chosen->Object().ActiveSelf()) {
        ElementLog()
            .WithField("type", TypeFullName(type))
            .WithField("sceneObjectName", Object().Name())
            .Error("State is active already. OnOpen() skipped.");
        alreadyOpen = true;
    }
    return chosen;
}

void BaseUiElement::CannotCast(const SpecialUiStateLogic& state, std::type_index paramType) const {
    ElementLog()
        .WithField("stateType", state.FullTypeName())
        .WithField("paramType", TypeFullName(paramType))
        .WithField("sceneObjectName", Object().Name())
        .Error("cannot cast to state with param");
}

SpecialUiStateLogic* BaseUiElement::GetLogicState(std::type_index type) const {
    for (const auto& state : logicStates)
        if (state && std::type_index(typeid(*state)) == type) return state.Get();
    return nullptr;
}

void BaseUiElement::CloseCurrentState() {
    if (auto* state = currentLogicState.Get()) TryCloseState(*state);
    currentLogicState.Reset();
}

}  // namespace Zestory
