#pragma once
// Level actions bound to triggers by the settings: run a step, create a cook, leave the level,
// load a lesson, lock or unlock devices. An action runs when its conditions hold: the steps it
// names are (or are not) completed, the player owns (or does not own) its tokens, and the level
// being played is one of its header's.

#include <memory>

#include "base/event.h"
#include "base/log.h"
#include "tutorial/tutorial_settings.h"

namespace Zestory::Tutorial {

class TutorialManager;

class ITutorialAction {
public:
    virtual ~ITutorialAction() = default;
    virtual const TutorialLevelAction& RootConfig() const = 0;
    virtual TutorialActionType TutorialActionEventType() const = 0;
    virtual const TutorialHeader& Header() const = 0;
    virtual bool CanExecute() const = 0;
    virtual void Execute(Callback<> finishAction) = 0;
};

class BaseTutorialAction : public ITutorialAction, public Trackable {
public:
    BaseTutorialAction(TutorialManager& manager, const TutorialHeader& header, const TutorialLevelAction& rootConfig)
        : manager(manager), header(header), rootConfig(rootConfig) {}

    const TutorialLevelAction& RootConfig() const override { return rootConfig; }
    const TutorialHeader& Header() const override { return header; }
    bool CanExecute() const override { return CheckComparators() && CheckRequiredLevel(); }

    virtual bool CheckComparators() const;
    // True when the header names no level, or names the level being played.
    virtual bool CheckRequiredLevel() const;

protected:
    static const Logger& Log();

    TutorialManager& manager;
    const TutorialHeader& header;
    const TutorialLevelAction& rootConfig;
};

// The actions that act inside a level: with no level being played they run only for a header
// that names no level.
class BaseArenaTutorialAction : public BaseTutorialAction {
public:
    using BaseTutorialAction::BaseTutorialAction;
    bool CanExecute() const override { return CheckComparators() && CheckRequiredLevel() && CheckArenaDataCondition(); }
    virtual bool CheckArenaDataCondition() const;
};

class ExecuteStepAction final : public BaseTutorialAction {
public:
    using BaseTutorialAction::BaseTutorialAction;
    TutorialActionType TutorialActionEventType() const override { return TutorialActionType::ExecuteStep; }
    bool CanExecute() const override;
    void Execute(Callback<> finishAction) override;
};

class CreateCharacterAction final : public BaseArenaTutorialAction {
public:
    using BaseArenaTutorialAction::BaseArenaTutorialAction;
    TutorialActionType TutorialActionEventType() const override { return TutorialActionType::CreateCharacterAction; }
    void Execute(Callback<> finishAction) override;
};

class ExitRoomAction final : public BaseArenaTutorialAction {
public:
    using BaseArenaTutorialAction::BaseArenaTutorialAction;
    TutorialActionType TutorialActionEventType() const override { return TutorialActionType::ExitRoom; }
    void Execute(Callback<> finishAction) override;
};

// Starts a lesson as an offline match; it never reports its end.
class LoadRoomAction final : public BaseArenaTutorialAction {
public:
    using BaseArenaTutorialAction::BaseArenaTutorialAction;
    TutorialActionType TutorialActionEventType() const override { return TutorialActionType::LoadRoom; }
    bool CheckArenaDataCondition() const override { return true; }
    void Execute(Callback<> finishAction) override;
};

class LockDeviceAction final : public BaseArenaTutorialAction {
public:
    using BaseArenaTutorialAction::BaseArenaTutorialAction;
    TutorialActionType TutorialActionEventType() const override { return TutorialActionType::LockDevice; }
    void Execute(Callback<> finishAction) override;
};

class AutoLockDeviceAction final : public BaseArenaTutorialAction {
public:
    using BaseArenaTutorialAction::BaseArenaTutorialAction;
    TutorialActionType TutorialActionEventType() const override { return TutorialActionType::AutoLockDevice; }
    void Execute(Callback<> finishAction) override;
};

// The action of a record; none (and an error) for an action type without a class.
std::unique_ptr<ITutorialAction> CreateTutorialAction(TutorialManager& manager, const TutorialLevelAction& record,
                                                      const TutorialHeader& header);

}  // namespace Zestory::Tutorial
