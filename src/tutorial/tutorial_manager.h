#pragma once
// The scripted tutorial: which steps the player has completed, one step object for each step not
// completed yet, at most one running at a time, the triggers that other features announce and the
// level actions the settings bind to them, the reports of completed steps to the game-logic
// service, and what the tutorial does to a level (seat and device locks, the exit button, the
// boosters of an offline level).
//
// Progress lives on the server only, as completed server step ids in the game profile; every
// launch and every offline level rebuild the client's view from them.
//
//     tutorial.Init(completedTutorials);                 // first of the meta game's controllers
//     tutorial.Update();                                 // each lobby frame: the sync worker
//     tutorial.InvokeTrigger(TutorialTriggerType::PreLevelStart, [&] { StartLevel(); });
//
// The meta-game root holds one manager, calls Init with the profile's CompletedTutorials first in
// Metagame.Initialize, and Update each lobby frame.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "configs/progression_configs.h"
#include "level/grid/grid.h"
#include "tutorial/hints/chef_hints.h"
#include "tutorial/tutorial_actions.h"
#include "tutorial/tutorial_helpers.h"
#include "tutorial/tutorial_level_hooks.h"
#include "tutorial/tutorial_settings.h"
#include "tutorial/tutorial_steps.h"
#include "tutorial/tutorial_triggers.h"

namespace Zestory {
class ArenaWindow;
class BaseDevice;
class ChiefFSM;
class CustomerSeatDevice;
class ITavoService;
}  // namespace Zestory

namespace Zestory::Tutorial {

class TutorialManager : public ITutorialLevelHooks, public Trackable {
public:
    // `settings` null: the asset of the resources, through the configuration manager.
    explicit TutorialManager(std::shared_ptr<const TutorialSettingsConfig> settings = nullptr);
    ~TutorialManager() override;
    TutorialManager(const TutorialManager&) = delete;

    // Raised with the new step (none included) when the current step changes.
    Event<ITutorialStep*> OnTutorialStepChanged;

    // Where the manager sends completions and finds the level; the game's by default.
    std::function<ITavoService*()> tavoService;
    std::function<IGameLevel*()> roomLevel;
    std::function<ArenaWindow*()> arenaWindow;
    // The side of the kitchen that a device's view stands on; none without a view.
    std::function<std::optional<GridSide>(std::int32_t uid)> deviceSide;

    std::optional<GridSide> DeviceSide(std::int32_t uid) const;

    void Init(const std::vector<std::uint32_t>& serverCompletedSteps);
    void ReInit(const std::vector<std::uint32_t>& serverCompletedSteps);
    // The sync worker: one queued completion in flight at a time.
    void Update();

    ITutorialStep* CurrentTutorialStep() const { return currentTutorialStep; }
    bool IsStepRunning() const override { return currentTutorialStep != nullptr; }
    TutorialHelperController* Helpers() const { return tutorialHelpersController.get(); }
    TrashBoxTutorialController* TrashBoxWatcher() const { return trashBoxTutorialController.get(); }

    // Runs a pending step; false (the finish action still called) when it cannot run now.
    bool TryExecuteStep(TutorialIDType id, Callback<> finishStepAction);
    void CompleteStep(TutorialIDType id, Callback<> finishAction);
    void CompleteStepWithDelay(TutorialIDType id, Callback<> onFinish);
    void InterruptStep(TutorialIDType id);
    bool IsStepCompleted(TutorialIDType id) const override;
    bool IsContainsCompletedTutorialStep(TutorialIDType id) const;
    bool IsAllStepsCompleted(std::span<const TutorialIDType> ids) const;
    ITutorialStep* GetTutorialStep(TutorialIDType id) const;
    void AddCompletedTutorialId(TutorialIDType id);
    void AddCompletedTutorialIds(std::uint32_t serverId);
    std::uint32_t GetServerId(TutorialIDType id) const;
    std::vector<TutorialIDType> GetTutorialIdTypes(std::uint32_t serverId) const;
    const std::vector<TutorialIDType>& CompletedTutorialIds() const { return completedTutorialIds; }
    const std::vector<std::uint32_t>& CompletedStepRequests() const { return completedStepRequests; }

    // The level's header: the first non-helper header that names it; none logs an error.
    const TutorialHeader* GetTutorialStepHeader(std::uint32_t levelId) const;
    bool IsBoosterInfinite(std::uint32_t levelId) const override;
    bool IsNeededToShowGoal(std::uint32_t levelId) const override;
    bool CanDisableArenaExitButton(std::uint32_t levelId) const override;
    virtual bool CheckRequiredLevel(TutorialIDType id, std::uint32_t levelId) const;
    const ChefHeadData* GetChefHeadData(TutorialIDType id) const;

    void InvokeTrigger(TutorialTriggerType type, Callback<> finishAction) override;

    void OnGameLevelPreStart(IGameLevel& level) override;
    void OnGameLevelStarted(IGameLevel& level) override;
    void OnGameLevelReleasing(IGameLevel& level) override;
    void OnGameLevelEnded() override;
    void OnExitLevel() override;
    void OnServerStepStored(std::uint32_t serverId) override;
    void OnCustomerMakeOrder(const Customer& customer) override;
    void ActivateBoosterHandler(std::uint32_t boosterId);

    // The mentor chef's hints.
    void InitializeChefHints(IGameLevel& level);
    void StopChefHints();
    void TryEnableChefHints(bool isEnable);
    ChefHints* Hints() const { return chefHints.get(); }

    void LockCustomerSeats(std::uint32_t characterId, bool isLocked) override;
    void LockCustomerSeats(bool isLocked, const std::vector<CustomerSeatDevice*>& seatDevices, bool spawnNextCustomers);
    void LockAllSeatsExcept(const std::vector<std::int32_t>& seatIndexes);
    void TryLockCustomerSeats(std::uint32_t levelId);
    void LockDevice(config_common::DeviceTypeID type);
    void LockDevice(BaseDevice& device);
    void UnlockDevice(config_common::DeviceTypeID type, bool showEndAnimation);
    void UnlockDevice(BaseDevice& device, bool showEndAnimation);
    void AutoLockDevices(bool clearLockHistory, Callback<> finishAction);
    static bool IsLockableDevice(config_common::DeviceTypeID type);
    static bool IsNonLockableDevice(config_common::DeviceTypeID type);

    const TutorialSettingsConfig& Settings() const { return *settings; }
    // The level being played (none in the lobby) and its HUD.
    IGameLevel* Level() const { return RoomLevel(); }
    ArenaWindow* Window() const { return GetArenaWindow(); }
    // The game-logic service the steps send their requests to.
    ITavoService* TavoService() const { return Tavo(); }
    std::uint32_t PlayerCharacterId() const { return playerCharacterId; }

private:
    void SetCurrentTutorialStep(ITutorialStep* step);
    // The running in-level step loses its level: its listeners and waits go, it stays incomplete.
    void DropLevelStep();
    void ReleaseTrashBoxWatcher();
    void Clean() { completedTutorialIds.clear(); }
    void ApplyStoredSteps();
    void RecoveryLocalData(const std::vector<std::uint32_t>& serverCompletedSteps);
    void UpdateServerSteps(const std::vector<std::uint32_t>& serverCompletedSteps);
    void AddCompletedStep(TutorialIDType id);
    void InitSteps();
    template <class T>
    void InitializeStep(TutorialIDType id);
    template <class T>
    void RefreshStep(TutorialIDType id);
    void PrepareActions();
    void InitTriggers();
    void OnTriggerAction(TutorialTriggerType type, Callback<> finishAction);
    void ExecuteActions(std::vector<std::unique_ptr<ITutorialAction>>& list, Callback<> finishAction);
    void SyncCompletedStep(std::uint32_t serverId);
    ITavoService* Tavo() const;
    IGameLevel* RoomLevel() const;
    ArenaWindow* GetArenaWindow() const;
    bool IsReachableByPlayer(const BaseDevice& device, IGameLevel& level) const;
    void LockDeviceWithVisual(BaseDevice& device, bool visible);
    bool IsLockVisible(IGameLevel& level) const;
    void RemoveFirst(std::vector<std::uint32_t>& list, std::uint32_t serverId);

    Logger log{"TutorialManager"};
    std::shared_ptr<const TutorialSettingsConfig> settings;
    ITutorialStep* currentTutorialStep = nullptr;
    std::uint32_t playerCharacterId = 0;
    // Seats of this level that only the partner reaches, closed while the partner is hidden.
    std::vector<CustomerSeatDevice*> hiddenPartnerSeats;
    std::vector<TutorialIDType> completedTutorialIds;
    // Ids the back end stored while a level ran, applied once the level is over.
    std::vector<std::uint32_t> storedDuringLevel;
    std::map<TutorialIDType, std::unique_ptr<ITutorialStep>> notCompletedSteps;
    std::map<TutorialTriggerType, std::vector<std::unique_ptr<ITutorialAction>>> actions;
    std::vector<std::uint32_t> completedStepRequests;
    std::vector<std::uint32_t> completedMetaStepRequests;
    bool isWorkerRunning = false;
    const Configs::TutorialConfigEntity* tutorialConfig = nullptr;
    // The in-level helpers live as long as the manager; the trash-box watcher for one level at
    // most, released whenever its level goes.
    std::unique_ptr<TutorialHelperController> tutorialHelpersController;
    std::unique_ptr<TrashBoxTutorialController> trashBoxTutorialController;
    // The mentor chef's hints of the level being played, from its pre-start to its end or exit.
    std::unique_ptr<ChefHints> chefHints;
    Ref<ChiefFSM> chiefFsm;
    std::map<TutorialTriggerType, std::unique_ptr<ITutorialTrigger>> triggers;
    // Steps taken by TryExecuteStep, kept until the next InitSteps (the running one longer): their
    // callbacks may still be on the stack when they leave the pending map.
    std::vector<std::unique_ptr<ITutorialStep>> takenSteps;
};

}  // namespace Zestory::Tutorial
