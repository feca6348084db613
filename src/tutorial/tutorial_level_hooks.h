#pragma once
// What the level's presenter, the room and the match flow tell the tutorial, and ask of it. They
// sit below the meta game that owns the tutorial manager, so they reach it through this interface
// in `Game::tutorial`, which the manager fills while it lives.

#include <cstdint>

#include "base/event.h"
#include "tutorial/tutorial_types.h"

namespace Zestory {
class IGameLevel;
class Customer;
}  // namespace Zestory

namespace Zestory::Tutorial {

class ITutorialLevelHooks {
public:
    virtual ~ITutorialLevelHooks() = default;

    // A moment of the game; `finishAction` runs when the action bound to it ends, at once when none.
    virtual void InvokeTrigger(TutorialTriggerType type, Callback<> finishAction) = 0;

    // The offline builder's pre-start; both builders' start; the offline builder before release.
    virtual void OnGameLevelPreStart(IGameLevel& level) = 0;
    virtual void OnGameLevelStarted(IGameLevel& level) = 0;
    virtual void OnGameLevelReleasing(IGameLevel& level) = 0;
    // An offline level has finished, after the actions of WinLevel or LoseLevel.
    virtual void OnGameLevelEnded() = 0;
    // The player leaves a level.
    virtual void OnExitLevel() = 0;
    // A customer orders at a seat.
    virtual void OnCustomerMakeOrder(const Customer& customer) = 0;

    // The back end has stored a step or a won lesson's item: what it stands for is done.
    virtual void OnServerStepStored(std::uint32_t serverId) = 0;

    virtual bool IsStepCompleted(TutorialIDType id) const = 0;
    virtual bool IsBoosterInfinite(std::uint32_t levelId) const = 0;
    virtual bool IsNeededToShowGoal(std::uint32_t levelId) const = 0;
    virtual bool CanDisableArenaExitButton(std::uint32_t levelId) const = 0;
    // Locks (or frees) the seats that only this character can reach.
    virtual void LockCustomerSeats(std::uint32_t characterId, bool isLocked) = 0;
    // A step is running: badges, surveys and automatic windows hold back.
    virtual bool IsStepRunning() const = 0;
};

}  // namespace Zestory::Tutorial
