#pragma once
// The named moments that other features announce to the tutorial. A trigger passes the caller's
// finish callback on to whoever listens (the manager), so the caller can wait for the tutorial.

#include "base/event.h"
#include "tutorial/tutorial_types.h"

namespace Zestory::Tutorial {

class ITutorialTrigger {
public:
    virtual ~ITutorialTrigger() = default;
    Event<TutorialTriggerType, Callback<>> TriggerEvent;
    virtual bool CanExecute() const = 0;
    virtual void Execute(Callback<> finishAction) = 0;
};

class BaseTrigger : public ITutorialTrigger {
public:
    explicit BaseTrigger(TutorialTriggerType type) : Type(type) {}
    const TutorialTriggerType Type;

    bool CanExecute() const override { return true; }
    // With nobody listening the callback is lost; the manager always listens.
    void Execute(Callback<> finishAction) override { TriggerEvent.Raise(Type, std::move(finishAction)); }
};

// Fires at most once in its manager's life.
class FirstBurgerSaladCustomerOrderTrigger : public BaseTrigger {
public:
    FirstBurgerSaladCustomerOrderTrigger() : BaseTrigger(TutorialTriggerType::FirstBurgerSaladCustomerOrder) {}
    bool CanExecute() const override { return !isStarted; }
    void Execute(Callback<> finishAction) override {
        isStarted = true;
        BaseTrigger::Execute(std::move(finishAction));
    }

private:
    bool isStarted = false;
};

class TrashBoxActionTrigger : public BaseTrigger {
public:
    TrashBoxActionTrigger() : BaseTrigger(TutorialTriggerType::TrashBoxAction) {}
};

}  // namespace Zestory::Tutorial
