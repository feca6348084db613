#pragma once
// The root component of windows, panels and other interface parts that switch between a few
// exclusive looks. Each look is a state component (`SpecialUiStateLogic`) on a child object of
// its own, listed in `logicStates`: opening one closes the others. A state that needs a value
// derives from `AbstractUiElementState<T>`.
//
//     notificationPanel.SetState<RandomInviteState>();
//     notificationPanel.SetState<SpecifiedInviteState, InviteData>(data);
//
// Every state starts closed: the first switch, or the element's creation, whichever comes
// first, closes them all. Misuse (a state the element lacks, one already open, a value of the
// wrong type) is logged as an error and never thrown.

#include <any>
#include <string>
#include <typeindex>
#include <vector>

#include "base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "ui/core/type_names.h"

namespace Zestory {

class SpecialUiStateLogic : public Component {
public:
    using Arguments = std::vector<std::any>;

    // The state's command entry; the base does nothing.
    virtual void Execute(const Arguments& /*args*/) {}
    void Execute() { Execute(Arguments{}); }
    // One to five values, packed in order.
    template <class... A>
    requires(sizeof...(A) >= 1 && sizeof...(A) <= 5 &&
             !(sizeof...(A) == 1 && (std::is_same_v<std::decay_t<A>, Arguments> && ...))) void Execute(A&&... values) {
        Execute(Arguments{std::any(std::forward<A>(values))...});
    }

    virtual void Init() {}
    virtual void OnOpen() {}
    virtual void OnClose() {}

    // The first argument as a T, or null with an error through `log`.
    template <class T>
    static const T* GetArguments(const Arguments& args, const Logger& log) {
        if (args.empty()) {
            log.ErrorFormat("args.Length == 0; {0} value expected", TypeFullName(typeid(T)));
            return nullptr;
        }
        const T* value = std::any_cast<T>(&args[0]);
        if (!value) log.ErrorFormat("args[0] is {0} expected", TypeFullName(typeid(T)));
        return value;
    }
};

// A state opened with a value of type T.
template <class T>
class AbstractUiElementState : public SpecialUiStateLogic {
public:
    virtual void Init(const T& /*data*/) {}
    using SpecialUiStateLogic::Init;
};

class BaseUiElement : public Component {
public:
    virtual void Init() {}

    // Closes every state, once per element.
    void TryAwake();
    // Deactivates a state's object and calls its OnClose, when it is open.
    void TryCloseState(SpecialUiStateLogic& state);

    // Opens the state of exactly that type and closes the others; null when there is none.
    template <class TParam>
    SpecialUiStateLogic* SetStateWithParam(std::type_index type, const TParam* param, bool initWithParam) {
        bool alreadyOpen = false;
        SpecialUiStateLogic* state = SwitchTo(type, alreadyOpen);
        if (!state || alreadyOpen) return state;
        state->Object().SetActive(true);
        if (initWithParam) {
            if (auto* typed = dynamic_cast<AbstractUiElementState<TParam>*>(state))
                typed->Init(*param);
            else
                CannotCast(*state, typeid(TParam));
        }
        state->OnOpen();
        return state;
    }
    template <class T>
    T* SetState() {
        return dynamic_cast<T*>(SetStateWithParam<int>(typeid(T), nullptr, false));
    }
    template <class T, class TParam>
    T* SetState(const TParam& param) {
        return dynamic_cast<T*>(SetStateWithParam<TParam>(typeid(T), &param, true));
    }
    template <class TParam>
    SpecialUiStateLogic* SetState(std::type_index type, const TParam& param) {
        return SetStateWithParam<TParam>(type, &param, true);
    }
    SpecialUiStateLogic* PrepareState(std::type_index type) { return SetStateWithParam<int>(type, nullptr, false); }
    template <class T>
    T* PrepareState() {
        return SetState<T>();
    }

    // The first state component of exactly that type.
    SpecialUiStateLogic* GetLogicState(std::type_index type) const;
    template <class T>
    T* GetLogicState() const {
        return dynamic_cast<T*>(GetLogicState(typeid(T)));
    }
    SpecialUiStateLogic* CurrentLogicState() const { return currentLogicState.Get(); }
    void CloseCurrentState();

    void Describe(Fields& fields) override;

protected:
    // Subclasses that override it call this one first.
    void Created() override { TryAwake(); }

    static const Logger& ElementLog();

    std::vector<Ref<SpecialUiStateLogic>> logicStates;

private:
    SpecialUiStateLogic* SwitchTo(std::type_index type, bool& alreadyOpen);
    void CannotCast(const SpecialUiStateLogic& state, std::type_index paramType) const;

    Ref<SpecialUiStateLogic> currentLogicState;
    bool awaked = false;
};

}  // namespace Zestory
