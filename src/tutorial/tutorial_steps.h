#pragma once
// A tutorial step: one scripted piece of teaching that the manager runs at most one at a time.
// It finds out whether its goal is already reached, whether it can run now, and when it runs it
// reports its completion to the manager and then calls the finish action it was given.

#include "base/event.h"
#include "base/log.h"
#include "tutorial/tutorial_types.h"

namespace Zestory::Tutorial {

class TutorialManager;

class ITutorialStep {
public:
    virtual ~ITutorialStep() = default;
    virtual TutorialIDType Type() const = 0;
    virtual TutorialManager* Manager() const = 0;
    virtual bool AlreadyCompleted() const = 0;
    virtual bool CanExecute() const = 0;
    virtual void Initialize(TutorialManager& manager, TutorialIDType id) = 0;
    virtual void Execute(Callback<> finishAction) = 0;
};

class BaseTutorialStep : public ITutorialStep, public Trackable {
public:
    TutorialIDType Type() const override { return type; }
    TutorialManager* Manager() const override { return manager; }
    bool AlreadyCompleted() const override { return false; }
    bool CanExecute() const override { return true; }
    void Initialize(TutorialManager& owner, TutorialIDType id) override {
        manager = &owner;
        type = id;
    }
    void Execute(Callback<> finish) override { finishAction = std::move(finish); }

protected:
    // Reports the completion, then runs `finished` and the stored finish action.
    void FinishStep(Callback<> finished = {});
    void InterruptStep();
    void CompleteStepWithDelay();

    static const Logger& Log();

    TutorialManager* manager = nullptr;
    TutorialIDType type = TutorialIDType::None;
    Callback<> finishAction;
};

// Completes the moment it runs: the end of a stage that needs nothing of the player.
class AutoCompleteStep final : public BaseTutorialStep {
public:
    void Execute(Callback<> finish) override {
        BaseTutorialStep::Execute(std::move(finish));
        FinishStep();
    }
};

}  // namespace Zestory::Tutorial
