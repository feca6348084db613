#pragma once
// The mentor chef's situational hints in a lesson level: each hint of the settings watches the
// level through its triggers (all of them must hold when one fires); hints that fire within a
// short window compete by weight, the winner is shown in the chef's tooltip, and hints then rest
// for their cooldown, alone or with the others of their group. Scripted steps switch the taking
// of new hints off while they run.

#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "base/random.h"
#include "base/routine.h"
#include "tutorial/hints/hint_triggers.h"
#include "ui/screens/tutorial/tutorial_panel.h"

namespace Zestory {
class IGameLevel;
class Transform;
}  // namespace Zestory

namespace Zestory::Tutorial {

class DefaultTutorialHint : public Trackable {
public:
    DefaultTutorialHint(const TutorialDefaultHint& config, const TutorialManager& manager);

    // Raised with the hint when one trigger fired while all the others hold.
    Event<DefaultTutorialHint&> TriggerEvent;

    const TutorialDefaultHint& Config() const { return config; }
    // The translated text of the next key.
    std::string GetMessage();
    // Stops watching; starts again after `seconds`.
    void StartCooldown(float seconds);
    bool CanExecute() const;
    void Start();
    void Stop();
    bool IsCoolingDown() const { return cooldownRoutine.IsRunning(); }

private:
    void OnTrigger(IDefaultTutorialTrigger& fired);
    void StopTriggers();

    Logger log{"DefaultTutorialHint"};
    const TutorialDefaultHint& config;
    const TutorialManager& manager;
    std::vector<std::unique_ptr<IDefaultTutorialTrigger>> triggers;
    std::size_t keyIndex = 0;
    RoutineHandle cooldownRoutine;
    Random random{0x5eed};
};

class ChefHints : public Trackable {
public:
    // `target` is the chef's view; the hints listen from now on.
    ChefHints(Transform* target, IGameLevel& level, const TutorialManager& manager);
    ~ChefHints() override;

    void Stop();
    bool isEnabled = true;

    const DefaultTutorialHint* WaitingHint() const { return waitingHint; }
    const DefaultTutorialHint* ActiveHint() const { return activeHint; }
    DefaultTutorialHint* GetHint(const std::string& name) const;
    const std::vector<std::unique_ptr<DefaultTutorialHint>>& Hints() const { return hints; }
    // The tooltip the hints show in; the tutorial panel's by default.
    std::function<ChiefCharacterInfoPanel*()> tooltip;

private:
    void Initialize();
    void StartTriggers(bool subscribe);
    void OnHint(DefaultTutorialHint& hint);
    void StartHintMethod();
    void StartCooldown(DefaultTutorialHint& hint, float showTime);
    ChiefCharacterInfoPanel* Tooltip() const;

    Logger log{"ChefHints"};
    const TutorialManager& manager;
    // The hint records, heaviest first; the hints refer to them.
    std::vector<TutorialDefaultHint> records;
    std::vector<std::unique_ptr<DefaultTutorialHint>> hints;
    DefaultTutorialHint* waitingHint = nullptr;
    DefaultTutorialHint* activeHint = nullptr;
    std::vector<DefaultTutorialHint*> waitCooldownHints;
    RoutineHandle waitHintRoutine;
    bool isInitialized = false;
    bool isActive = false;
    ChiefCharacterInfoPanel::TargetData targetData;
};

}  // namespace Zestory::Tutorial
