/*
 * Drives the scripted lessons from game moments to stored progress. A moment enters through
 * InvokeTrigger, whose trigger object raises TriggerEvent; OnTriggerAction then runs the first
 * willing action bound to that type. A step that is to run comes from TryExecuteStep, which moves
 * it from notCompletedSteps to takenSteps, and ends in CompleteStep or CompleteStepWithDelay,
 * which record the id and report it to the back end. Init has to run before triggers have any
 * effect, since it subscribes to them and builds the actions and steps from the settings. The
 * level hooks rebuild that state for offline levels and drop whatever is bound to a level when it
 * goes.
 */
#include "tutorial/tutorial_manager.h"

#include <algorithm>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "arena/hud/arena_window.h"
#include "arena/room/arena_level_presenter.h"
#include "arena/room/room.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/boosters/active_boosters.h"
#include "level/game_level.h"
#include "meta/metagame.h"
#include "meta/survey_hooks.h"
#include "net/services/tavo_service.h"
#include "profile/profile_facade.h"
#include "tutorial/chef/chief_fsm.h"
#include "tutorial/steps/level_steps.h"
#include "tutorial/steps/lobby_steps.h"
#include "ui/core/ui_manager.h"
#include "view/base/actors_view_presenter.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/devices/device_view.h"
#include "view/level/level_view_presenter.h"

namespace Zestory::Tutorial {

// The game-logic service of the back-end client, none before it exists (tutorial_services.cpp).
ITavoService* DefaultTavoService();
// The script driver asks the tutorial where to tap (tutorial_tap_target.cpp).
void InstallDriveHooks();

namespace {

using T = TutorialIDType;

// The step classes of the ids, in registration order. Steps whose classes the lessons do not
// have yet are not registered: asking for one answers false and lets its caller go on.
template <class Step>
std::unique_ptr<ITutorialStep> Make() {
    return std::make_unique<Step>();
}
using StepFactory = std::unique_ptr<ITutorialStep> (*)();
// Holds a plain function instead of a step object, so the tables cost nothing to keep and a step
// is built only when InitSteps finds its id neither finished nor already pending.
struct StepEntry {
    TutorialIDType id;
    StepFactory make;
};

// Used when the settings say IsCoop. An id can have another class here than in duelSteps:
// BurgerLevel2 plays BurgerLevel2CoopStep here, but a ChefHeadStep there.
const StepEntry coopSteps[] = {
    {T::BurgerLevel1BeginningIntro, Make<ChefHeadStep>},
    {T::BurgerLevel1BeginningOutro, Make<AutoCompleteStep>},
    {T::BurgerLevel1CookBurger, Make<BurgerLevel1CoopStep>},
    {T::BurgerLevel1Outro, Make<ChefHeadStep>},
    {T::BurgerLevel2CoopBeginning, Make<BurgerLevel2BeginningCoopStep>},
    {T::BurgerLevel2CoopIntro, Make<ChefHeadStep>},
    {T::BurgerLevel2, Make<BurgerLevel2CoopStep>},
    {T::MapEventTransition, Make<MapEventTransitionCoopStep>},
    {T::BasePVPEventStep, Make<BasePVPEventStep>},
};
// Has no entry for BurgerLevel2CoopBeginning, BurgerLevel2CoopIntro or BasePVPEventStep. An action
// that asks for one of them in this mode gets false from TryExecuteStep and its finish action at
// once.
const StepEntry duelSteps[] = {
    {T::BurgerLevel1BeginningIntro, Make<ChefHeadStep>},
    {T::BurgerLevel1BeginningOutro, Make<AutoCompleteStep>},
    {T::BurgerLevel1CookBurger, Make<BurgerLevel1PVPStep>},
    {T::BurgerLevel1Outro, Make<ChefHeadStep>},
    {T::BurgerLevel2, Make<ChefHeadStep>},
    {T::MapEventTransition, Make<MapEventTransitionPVPStep>},
};
// Added after the table of the mode. An id listed in both would keep the step of the mode's table,
// because InitSteps skips ids that are already pending.
const StepEntry sharedSteps[] = {
    {T::Intro, Make<VideoIntroStep>},
    {T::CharacterSelection, Make<SelectCharacterAndNameStep>},
    {T::CollectProgressReward, Make<CollectProgressRewardStep>},
    {T::UpgradeDevice, Make<UpgradeDeviceStep>},
    {T::LobbyPlay, Make<LobbyPlayStep>},
    {T::NoviceEventLeaderboard, Make<NoviceEventLeaderboardStep>},
    {T::BurgerLevel3, Make<ChefHeadStep>},
    {T::BurgerLevel4BeginningIntro, Make<ChefHeadStep>},
    {T::BurgerLevel4BeginningOutro, Make<AutoCompleteStep>},
    {T::BurgerLevel4MixSalad, Make<MixSaladLevelStep>},
    {T::BurgerLevel4Outro, Make<AutoCompleteStep>},
    {T::IceCreamLevel1Intro, Make<ChefHeadStep>},
    {T::IceCreamLevel1, Make<IceCreamLevel1Step>},
    {T::IceCreamLevel1Topping, Make<IceCreamLevel1ToppingStep>},
    {T::IceCreamLevel1Outro, Make<AutoCompleteStep>},
    {T::IceCreamLevel2, Make<IceCreamLevel2Step>},
    {T::IceCreamLevel2Outro, Make<AutoCompleteStep>},
    {T::IceCreamLevel3, Make<ChefHeadStep>},
    {T::IceCreamLevel3Outro, Make<AutoCompleteStep>},
    {T::IceCreamLevel4, Make<IceCreamLevel4Step>},
    {T::IceCreamLevel4Outro, Make<AutoCompleteStep>},
    {T::CoinsBoosterPreIntro, Make<BoosterCoinsPreIntroStep>},
    {T::CoinsBoosterUsage, Make<BoosterCoinsUsageStep>},
    {T::CoinsBoosterOutro, Make<AutoCompleteStep>},
    {T::TrashBox, Make<TrashBoxStep>},
};

// The trigger objects, in the order the manager makes them.
constexpr TutorialTriggerType triggerOrder[] = {
    TutorialTriggerType::StartGame,
    TutorialTriggerType::LevelStarted,
    TutorialTriggerType::FirstBurgerSaladCustomerOrder,
    TutorialTriggerType::FinishStep,
    TutorialTriggerType::StartStep,
    TutorialTriggerType::StartLoadArenaWithoutPlayer,
    TutorialTriggerType::StartLoadArenaWithoutBot,
    TutorialTriggerType::CreateBotAction,
    TutorialTriggerType::PressFinishLevel,
    TutorialTriggerType::StartLoadArena,
    TutorialTriggerType::LoadArena,
    TutorialTriggerType::ShowLobbyWindow,
    TutorialTriggerType::OnChestClose,
    TutorialTriggerType::UnlockShowStudioStarted,
    TutorialTriggerType::UnlockChefDuelStarted,
    TutorialTriggerType::UnlockRandomMatchStarted,
    TutorialTriggerType::CustomerMakeOrder,
    TutorialTriggerType::WinLevel,
    TutorialTriggerType::LoseLevel,
    TutorialTriggerType::ExitLevel,
    TutorialTriggerType::PreLevelStart,
    TutorialTriggerType::TrashBoxAction,
    TutorialTriggerType::BaseEventCreate,
};

// The mentor chef's entity in a lesson's registry.
constexpr std::int32_t ChiefUid = -2;
// These three types steer AutoLockDevices through IsLockableDevice and IsNonLockableDevice: within
// the player's reach the first two are locked whatever their processes are, and the third is left
// open.
constexpr config_common::DeviceTypeID EmptyTable = config_common::DeviceTypeID(1);
constexpr config_common::DeviceTypeID TrashBoxDevice = config_common::DeviceTypeID(6);
constexpr config_common::DeviceTypeID DirtyBowlTable = config_common::DeviceTypeID(41);

// Tries the loaded configs, then the resources of the active scene, and ends with a default-built
// config. The result is therefore never null, which the rest of the class relies on: it reads
// `settings` without a check.
std::shared_ptr<const TutorialSettingsConfig> DefaultSettings() {
    if (Game::configs && Game::configs->TutorialSettings) return Game::configs->TutorialSettings;
    if (Scene* scene = Scene::Active()) {
        if (auto loaded = scene->GetResources().Load<TutorialSettingsConfig>(TutorialSettingsConfig::Path))
            return loaded;
    }
    return std::make_shared<TutorialSettingsConfig>();
}

}  // namespace

// Only creates the trigger objects and makes the manager reachable. Nothing listens to the
// triggers until Init has run InitTriggers, so a moment reported before that starts no action.
TutorialManager::TutorialManager(std::shared_ptr<const TutorialSettingsConfig> given)
    : settings(given ? std::move(given) : DefaultSettings()) {
    for (const TutorialTriggerType type : triggerOrder) {
        std::unique_ptr<ITutorialTrigger> trigger;
        // Two types have a trigger class of their own; the others share BaseTrigger, which is told
        // its type. A type missing from triggerOrder gets no object, and InvokeTrigger then logs
        // an error and finishes at once.
        if (type == TutorialTriggerType::FirstBurgerSaladCustomerOrder) {
            trigger = std::make_unique<FirstBurgerSaladCustomerOrderTrigger>();
        } else if (type == TutorialTriggerType::TrashBoxAction) {
            trigger = std::make_unique<TrashBoxActionTrigger>();
        } else {
            trigger = std::make_unique<BaseTrigger>(type);
        }
        triggers.emplace(type, std::move(trigger));
    }
    // The level code reaches the tutorial through this pointer, so the manager built last is the
    // one it talks to.
    Game::tutorial = this;
    InstallDriveHooks();
}

// Clears the pointer only while it still names this manager. If a newer manager has taken the
// place, destroying the older one must not cut the newer one off.
TutorialManager::~TutorialManager() {
    if (Game::tutorial == this) Game::tutorial = nullptr;
}

// ---- life cycle ----

void TutorialManager::Init(const std::vector<std::uint32_t>& serverCompletedSteps) {
    if (!tutorialHelpersController) tutorialHelpersController = std::make_unique<TutorialHelperController>(*this);
    // Finished ids have to be known before InitSteps, which builds steps only for the ids not
    // among them. UpdateServerSteps comes last for the opposite reason: it questions the pending
    // steps that InitSteps has just built.
    RecoveryLocalData(serverCompletedSteps);
    SetCurrentTutorialStep(nullptr);
    PrepareActions();
    InitTriggers();
    InitSteps();
    // Stays null when the configs are not there yet, so OnGameLevelPreStart and IsLockVisible look
    // it up again for themselves.
    tutorialConfig = Game::configs ? Game::configs->Get<Configs::TutorialConfigEntity>() : nullptr;
    UpdateServerSteps(serverCompletedSteps);
}

// A won lesson is stored under its item's id, which stands for steps the player may not have
// finished in the level (a bot finished the cooking). They count as done once the level is over
// (its own closing steps still play), not only from the next launch or lesson on, so the lobby's
// steps that follow them are not held back.
void TutorialManager::OnServerStepStored(std::uint32_t serverId) { storedDuringLevel.push_back(serverId); }

// Turns the server ids collected during a level into finished client ids. It runs on leaving a
// level and before the lobby trigger; a server id the settings do not know yields an empty list
// and changes nothing.
void TutorialManager::ApplyStoredSteps() {
    for (const std::uint32_t serverId : storedDuringLevel) {
        for (const TutorialIDType id : GetTutorialIdTypes(serverId)) {
            AddCompletedTutorialId(id);
            // TryExecuteStep looks only in this map, so a step left here could still be started
            // although its id already counts as done.
            notCompletedSteps.erase(id);
        }
    }
    storedDuringLevel.clear();
}

// Starts the script afresh for an offline level. Actions and steps have to be made again because
// both are used up: ExecuteActions removes an action from its list and TryExecuteStep takes a step
// out of the map. The trigger subscriptions made by Init stay as they are.
void TutorialManager::ReInit(const std::vector<std::uint32_t>& serverCompletedSteps) {
    Clean();
    RecoveryLocalData(serverCompletedSteps);
    SetCurrentTutorialStep(nullptr);
    PrepareActions();
    InitSteps();
}

// Listeners are told before the field changes: during the event they get the new step as the
// argument, while currentTutorialStep still holds the old one. Setting the same step again raises
// nothing.
void TutorialManager::SetCurrentTutorialStep(ITutorialStep* step) {
    if (step == currentTutorialStep) return;
    OnTutorialStepChanged.Raise(step);
    currentTutorialStep = step;
}

// Requests still waiting in the queue count as finished too. Otherwise a step completed while the
// back end could not be reached would be offered again on the next rebuild.
void TutorialManager::RecoveryLocalData(const std::vector<std::uint32_t>& serverCompletedSteps) {
    for (const std::uint32_t serverId : serverCompletedSteps) AddCompletedTutorialIds(serverId);
    for (const std::uint32_t serverId : completedStepRequests) AddCompletedTutorialIds(serverId);
}

// Finds pending steps whose goal the player has already reached although the back end does not
// list them, and moves them to the finished ones. Erasing an id as soon as it is found keeps it
// from being collected twice when several entries name it.
void TutorialManager::UpdateServerSteps(const std::vector<std::uint32_t>& serverCompletedSteps) {
    std::vector<TutorialIDType> found;
    for (const auto& entry : settings->TutorialStepsRecoveryData) {
        for (const TutorialIDType id : entry.ClientIds) {
            const auto pending = notCompletedSteps.find(id);
            if (pending == notCompletedSteps.end() || !pending->second->AlreadyCompleted()) continue;
            if (std::ranges::find(serverCompletedSteps, entry.ServerId) != serverCompletedSteps.end()) continue;
            found.push_back(id);
            notCompletedSteps.erase(pending);
        }
    }
    for (const TutorialIDType id : found) AddCompletedStep(id);
}

void TutorialManager::AddCompletedStep(TutorialIDType id) {
    if (IsContainsCompletedTutorialStep(id)) return;
    completedTutorialIds.push_back(id);
    if (!notCompletedSteps.empty()) return;
    for (const auto& sync : settings->ServerSyncData) {
        if (sync.ClientId != id) continue;
        completedStepRequests.push_back(sync.ServerId);
        break;
    }
}

// Builds one step outside the tables. It does nothing for an id that is finished or still pending,
// so a step that waits for its turn is not replaced.
template <class Step>
void TutorialManager::InitializeStep(TutorialIDType id) {
    if (IsContainsCompletedTutorialStep(id) || notCompletedSteps.contains(id)) return;
    auto step = std::make_unique<Step>();
    step->Initialize(*this, id);
    notCompletedSteps.emplace(id, std::move(step));
}

void TutorialManager::InitSteps() {
    notCompletedSteps.clear();
    // Frees the steps taken earlier but spares the current one, which may still be running. Init
    // and ReInit both set the current step to null first, so in their case the whole list goes.
    std::erase_if(takenSteps, [this](const auto& step) { return step.get() != currentTutorialStep; });
    const auto add = [this](std::span<const StepEntry> entries) {
        for (const auto& entry : entries) {
            // The first table to offer an id wins, which is why the table of the mode is added
            // before the shared one.
            if (IsContainsCompletedTutorialStep(entry.id) || notCompletedSteps.contains(entry.id)) continue;
            auto step = entry.make();
            step->Initialize(*this, entry.id);
            notCompletedSteps.emplace(entry.id, std::move(step));
        }
    };
    if (settings->IsCoop) {
        add(coopSteps);
    } else {
        add(duelSteps);
    }
    add(sharedSteps);
}

// Makes a step playable once more. Running it used up two things, the step object and the action
// that started it, so both are created again; the new action goes to the end of the list of its
// trigger.
template <class Step>
void TutorialManager::RefreshStep(TutorialIDType id) {
    InitializeStep<Step>(id);
    for (const auto& header : settings->TutorialHeaders) {
        for (const auto& record : header.TutorialActions) {
            if (record.ExecuteStepAction.ExecuteStep != id) continue;
            if (auto action = CreateTutorialAction(*this, record, header))
                actions[record.TriggerType].push_back(std::move(action));
        }
    }
}

// Sends the queued completions one at a time. While an answer is outstanding isWorkerRunning holds
// the next one back, so the queue is worked off in order.
void TutorialManager::Update() {
    if (!completedStepRequests.empty() && !isWorkerRunning) SyncCompletedStep(completedStepRequests.front());
}

// Without a service it returns before the flag is set and leaves the queue alone, so the next
// Update simply tries again.
void TutorialManager::SyncCompletedStep(std::uint32_t serverId) {
    ITavoService* tavo = Tavo();
    if (!tavo) return;
    isWorkerRunning = true;
    // The answer can arrive after the manager is gone. The token is captured with `this` and
    // tested first, before any member is touched.
    const LifeToken life(*this);
    tavo->CompleteTutorial(serverId, [this, life, serverId](int, const ::tavo::CompleteTutorialResponse* response) {
        if (!life.Alive()) return;
        // Cleared for a failed answer as well as a good one; if it stayed set after a failure,
        // Update would never send anything again.
        isWorkerRunning = false;
        if (!response) return;  // stays first in the queue; a later frame sends it again
        AddCompletedTutorialIds(serverId);
        RemoveFirst(completedStepRequests, serverId);
    });
}

// Removes one entry, not all equal ones: taking 7 from 7, 9, 7 leaves 9, 7. A list without the id
// is left as it is.
void TutorialManager::RemoveFirst(std::vector<std::uint32_t>& list, std::uint32_t serverId) {
    const auto found = std::ranges::find(list, serverId);
    if (found != list.end()) list.erase(found);
}

// ---- steps ----

bool TutorialManager::TryExecuteStep(TutorialIDType id, Callback<> finishStepAction) {
    // Returns true only when a step has been set going. On every path that returns false the
    // finish action has already been called, so a caller must not call it a second time.
    const auto pending = notCompletedSteps.find(id);
    if (pending == notCompletedSteps.end()) {
        // The caller waits on the finish action: a step that is gone must not hold it for ever.
        finishStepAction();
        return false;
    }
    // Ownership moves before the step is questioned, so an id can be tried once until InitSteps or
    // RefreshStep builds it anew, even if the step refuses. The reference names the step itself,
    // not its holder, and stays good when takenSteps grows.
    ITutorialStep& step = *takenSteps.emplace_back(std::move(pending->second));
    notCompletedSteps.erase(pending);
    if (!step.CanExecute()) {
        finishStepAction();
        return false;
    }
    // The player has reached the goal of the step by other means: it is marked as finished and
    // skipped without being shown.
    if (step.AlreadyCompleted()) {
        AddCompletedTutorialId(id);
        finishStepAction();
        return false;
    }
    if (Game::meta) Game::meta->GetNotificationBadges().LockBadges(true);
    if (Game::survey) Game::survey->LockSurvey(true);
    SetCurrentTutorialStep(&step);
    // The chef's own hints would compete with the step for the player's attention; CompleteStep
    // turns them on again.
    TryEnableChefHints(false);
    const LifeToken life(*this);
    ITutorialStep* running = &step;
    // Whatever is bound to StartStep plays first, and the step itself begins in its finish
    // callback. With nothing bound that happens inside this call, so Execute may already have run
    // when true is returned.
    InvokeTrigger(TutorialTriggerType::StartStep, [life, running, finish = std::move(finishStepAction)] {
        if (life.Alive()) running->Execute(finish);
    });
    return true;
}

// Records the step and reports it, but does not wait for the back end: finishAction runs straight
// away and the answer is dealt with later. For an id that is already recorded the report is left
// out, while the rest still runs so that the script goes on.
void TutorialManager::CompleteStep(TutorialIDType id, Callback<> finishAction) {
    if (!IsContainsCompletedTutorialStep(id)) {
        completedTutorialIds.push_back(id);
        // There is no break, so an id with two sync entries sends two completions.
        // CompleteStepWithDelay, in contrast, queues only the first match.
        for (const auto& sync : settings->ServerSyncData) {
            if (sync.ClientId != id) continue;
            const std::uint32_t serverId = sync.ServerId;
            // Keeps the request visible while it is in flight: IsStepCompleted searches this list
            // as well as the queue.
            completedMetaStepRequests.push_back(serverId);
            ITavoService* tavo = Tavo();
            if (!tavo) {
                // Nobody to tell now: the worker sends it once there is.
                RemoveFirst(completedMetaStepRequests, serverId);
                completedStepRequests.push_back(serverId);
                continue;
            }
            const LifeToken life(*this);
            tavo->CompleteTutorial(serverId,
                                   [this, life, id, serverId](int, const ::tavo::CompleteTutorialResponse* response) {
                                       if (!life.Alive()) return;
                                       AddCompletedTutorialId(id);
                                       RemoveFirst(completedMetaStepRequests, serverId);
                                       // A refused or unanswered completion would be lost: the worker repeats it.
                                       if (!response) completedStepRequests.push_back(serverId);
                                   });
        }
    }
    TryEnableChefHints(true);
    // Has to come before finishAction, which may start the next step. Clearing the field
    // afterwards would wipe out that new step.
    SetCurrentTutorialStep(nullptr);
    finishAction();
}

// Leaves the report to the worker: the server id joins the queue and goes out in a later Update,
// instead of being sent from here as CompleteStep does.
void TutorialManager::CompleteStepWithDelay(TutorialIDType id, Callback<> onFinish) {
    AddCompletedTutorialId(id);
    for (const auto& sync : settings->ServerSyncData) {
        if (sync.ClientId != id) continue;
        completedStepRequests.push_back(sync.ServerId);
        break;
    }
    SetCurrentTutorialStep(nullptr);
    // Once this step is done nothing is left to watch for, so the watcher goes before the caller
    // continues.
    if (id == T::TrashBox) ReleaseTrashBoxWatcher();
    onFinish();
}

// Ends a step without recording it as finished. Only TrashBox is prepared for another showing,
// with a new step, a new action and a watcher that starts again; other ids have to wait for the
// next ReInit.
void TutorialManager::InterruptStep(TutorialIDType id) {
    if (currentTutorialStep && currentTutorialStep->Type() == id) SetCurrentTutorialStep(nullptr);
    if (id != T::TrashBox) return;
    RefreshStep<TrashBoxStep>(id);
    if (trashBoxTutorialController) trashBoxTutorialController->ReInit();
}

// Lets go of a running step that belongs to a level. The cast gives null when no step runs or when
// the step is of another kind, such as a lobby step, and then nothing changes.
void TutorialManager::DropLevelStep() {
    auto* step = dynamic_cast<BaseArenaTutorialStep*>(currentTutorialStep);
    if (!step) return;
    step->DropLevel();
    SetCurrentTutorialStep(nullptr);
}

// May be called with no watcher present, which lets the start, release and exit of a level all
// call it without asking first.
void TutorialManager::ReleaseTrashBoxWatcher() {
    if (!trashBoxTutorialController) return;
    // Releasing may run inside the watcher's own check: it is freed once that returns.
    trashBoxTutorialController->Release();
    if (Game::routines) {
        // The move empties trashBoxTutorialController at once, so OnGameLevelStarted can put a new
        // watcher there while the old one still awaits its end. The posted function does nothing
        // but hold the last reference.
        std::shared_ptr<TrashBoxTutorialController> dropped(std::move(trashBoxTutorialController));
        Game::routines->Post([dropped] {});
    } else {
        trashBoxTutorialController.reset();
    }
}

// Asks more widely than IsContainsCompletedTutorialStep: a completion that is queued or in flight
// counts too. The search goes by server id, so if two client ids share server id 7, queueing it
// for one makes the other count as completed.
bool TutorialManager::IsStepCompleted(TutorialIDType id) const {
    if (IsContainsCompletedTutorialStep(id)) return true;
    const std::uint32_t serverId = GetServerId(id);
    return std::ranges::find(completedStepRequests, serverId) != completedStepRequests.end() ||
           std::ranges::find(completedMetaStepRequests, serverId) != completedMetaStepRequests.end();
}

bool TutorialManager::IsContainsCompletedTutorialStep(TutorialIDType id) const {
    return std::ranges::find(completedTutorialIds, id) != completedTutorialIds.end();
}

// Looks only at the recorded ids, not at waiting requests. An empty list of ids gives true.
bool TutorialManager::IsAllStepsCompleted(std::span<const TutorialIDType> ids) const {
    return std::ranges::all_of(ids, [this](TutorialIDType id) { return IsContainsCompletedTutorialStep(id); });
}

// Finds pending steps only; one that has been taken to run gives null here. The manager keeps
// ownership, and the pointer ends with the next rebuild of the steps.
ITutorialStep* TutorialManager::GetTutorialStep(TutorialIDType id) const {
    const auto found = notCompletedSteps.find(id);
    return found == notCompletedSteps.end() ? nullptr : found->second.get();
}

void TutorialManager::AddCompletedTutorialId(TutorialIDType id) {
    if (!IsContainsCompletedTutorialStep(id)) completedTutorialIds.push_back(id);
}

void TutorialManager::AddCompletedTutorialIds(std::uint32_t serverId) {
    if (const auto* ids = settings->GetTutorialIdTypes(serverId)) {
        for (const TutorialIDType id : *ids) AddCompletedTutorialId(id);
    }
}

std::uint32_t TutorialManager::GetServerId(TutorialIDType id) const { return settings->GetServerId(id); }

// Returns a copy, empty for an unknown server id, so callers can loop over it without a null
// check.
std::vector<TutorialIDType> TutorialManager::GetTutorialIdTypes(std::uint32_t serverId) const {
    const auto* ids = settings->GetTutorialIdTypes(serverId);
    return ids ? *ids : std::vector<TutorialIDType>{};
}

// ---- headers ----

namespace {

// The first non-helper header that names the level. The questions below ask it of every level,
// most of which are no lesson: they ask quietly, and only the look-up itself logs.
const TutorialHeader* FindTutorialStepHeader(const TutorialSettingsConfig& settings, std::uint32_t levelId) {
    for (const auto& header : settings.TutorialHeaders) {
        if (header.IsHelper) continue;
        if (std::ranges::find(header.RequiredLevelIds, levelId) != header.RequiredLevelIds.end()) return &header;
    }
    return nullptr;
}

}  // namespace

const TutorialHeader* TutorialManager::GetTutorialStepHeader(std::uint32_t levelId) const {
    const TutorialHeader* header = FindTutorialStepHeader(*settings, levelId);
    if (!header) log.WithField("levelId", std::int64_t(levelId)).Error("there is no header for this levelId");
    return header;
}

// A level without a lesson header gives false, here and in the two questions that follow.
bool TutorialManager::IsBoosterInfinite(std::uint32_t levelId) const {
    const auto* header = FindTutorialStepHeader(*settings, levelId);
    return header && header->BoosterData.IsBoosterInfinite;
}

bool TutorialManager::IsNeededToShowGoal(std::uint32_t levelId) const {
    const auto* header = FindTutorialStepHeader(*settings, levelId);
    return header && header->IsNeededToShowGoals;
}

bool TutorialManager::CanDisableArenaExitButton(std::uint32_t levelId) const {
    const auto* header = FindTutorialStepHeader(*settings, levelId);
    return header && header->DisableArenaExitButton;
}

// Goes through every header that names the level, helper headers included, whereas
// FindTutorialStepHeader stops at the first non-helper one. A step bound in a second header of the
// same level is therefore found as well.
bool TutorialManager::CheckRequiredLevel(TutorialIDType id, std::uint32_t levelId) const {
    for (const auto& header : settings->TutorialHeaders) {
        const bool forLevel = std::ranges::find(header.RequiredLevelIds, levelId) != header.RequiredLevelIds.end();
        if (!forLevel) continue;
        for (const auto& record : header.TutorialActions) {
            if (record.ExecuteStepAction.ExecuteStep == id) return true;
        }
    }
    return false;
}

// The first record that executes the step supplies the data. The pointer leads into `settings`, so
// the caller does not own it, and it is null when no record matches.
const ChefHeadData* TutorialManager::GetChefHeadData(TutorialIDType id) const {
    for (const auto& header : settings->TutorialHeaders) {
        for (const auto& record : header.TutorialActions) {
            if (record.ActionType == TutorialActionType::ExecuteStep && record.ExecuteStepAction.ExecuteStep == id)
                return &record.ChefHead;
        }
    }
    return nullptr;
}

// ---- triggers and actions ----

void TutorialManager::PrepareActions() {
    // Rebuilds the lists of all trigger types from the settings. The order of headers and records
    // becomes the order of each list, and so its priority, because ExecuteActions takes the first
    // action that is willing.
    actions.clear();
    for (const auto& header : settings->TutorialHeaders) {
        for (const auto& record : header.TutorialActions) {
            // CreateTutorialAction can return null; such a record is left out, so the lists hold
            // no null entries for ExecuteActions to stumble over.
            if (auto action = CreateTutorialAction(*this, record, header))
                actions[record.TriggerType].push_back(std::move(action));
        }
    }
}

void TutorialManager::InitTriggers() {
    for (auto& [type, trigger] : triggers) {
        // Removing first keeps a repeated Init from subscribing twice, which would run two actions
        // for a single trigger.
        trigger->TriggerEvent.Remove(*this, &TutorialManager::OnTriggerAction);
        trigger->TriggerEvent.Add(*this, &TutorialManager::OnTriggerAction);
    }
}

void TutorialManager::InvokeTrigger(TutorialTriggerType type, Callback<> finishAction) {
    // Comes before the trigger is looked up, so the lobby actions it starts already see the steps
    // of a won lesson as finished.
    if (type == TutorialTriggerType::ShowLobbyWindow) ApplyStoredSteps();
    const auto found = triggers.find(type);
    if (found == triggers.end()) {
        log.Error(Logger::SafeFormat("Not found trigger {0}", static_cast<int>(type)));
        finishAction();
        return;
    }
    // A trigger that refuses still has to release its caller, so the finish action is called here
    // just as for an unknown type.
    if (!found->second->CanExecute()) {
        finishAction();
        return;
    }
    found->second->Execute(std::move(finishAction));
}

// Receives the events of all triggers. When the type has no actions left, the finish action runs
// at once, so the game flow that waits for it is not held up.
void TutorialManager::OnTriggerAction(TutorialTriggerType type, Callback<> finishAction) {
    const auto found = actions.find(type);
    if (found == actions.end() || found->second.empty()) {
        finishAction();
        return;
    }
    ExecuteActions(found->second, std::move(finishAction));
}

// Runs at most one action per trigger, and each action only once. With A, B and C in the list and
// A unwilling, B runs and A and C remain for the next time.
void TutorialManager::ExecuteActions(std::vector<std::unique_ptr<ITutorialAction>>& list, Callback<> finishAction) {
    const auto found = std::ranges::find_if(list, [](const auto& action) { return action->CanExecute(); });
    if (found == list.end()) {
        finishAction();
        return;
    }
    // The action leaves its list but must outlive its own end, which may come later.
    std::shared_ptr<ITutorialAction> action(std::move(*found));
    // Done before Execute, which may fire further triggers and so change this same list; the
    // iterator could not be relied on afterwards.
    list.erase(found);
    // The callback carries a reference to the action, so the action lives for as long as whoever
    // is going to call its end keeps that callback.
    action->Execute([action, finish = std::move(finishAction)] { finish(); });
}

// Like the three look-ups that follow, this prefers a function set on the manager and only then
// turns to the game's globals. All four can come back empty, so their callers have to check.
ITavoService* TutorialManager::Tavo() const { return tavoService ? tavoService() : DefaultTavoService(); }

IGameLevel* TutorialManager::RoomLevel() const {
    if (roomLevel) return roomLevel();
    return Game::routines ? Game::GetRoom().Level() : nullptr;
}

// Gives no value when the room has no kitchen views or no view for this device, so that a missing
// view cannot be mistaken for a real side.
std::optional<GridSide> TutorialManager::DeviceSide(std::int32_t uid) const {
    if (deviceSide) return deviceSide(uid);
    KitchenViewPresenter* views = Game::uiManager ? Game::GetRoom().Presenter().KitchenViews() : nullptr;
    const DeviceViewAbstract* view = views ? views->GetDeviceView(uid) : nullptr;
    if (!view) return std::nullopt;
    return view->Side;
}

ArenaWindow* TutorialManager::GetArenaWindow() const {
    if (arenaWindow) return arenaWindow();
    return Game::uiManager ? Game::uiManager->GetWindow<ArenaWindow>() : nullptr;
}

// ---- level hooks ----

void TutorialManager::OnGameLevelPreStart(IGameLevel& level) {
    // Online levels keep their exit button, their seats and the present script state: all the
    // preparation below is for offline levels.
    if (!level.IsOffline()) return;
    if (CanDisableArenaExitButton(level.LevelId())) {
        if (ArenaWindow* window = GetArenaWindow()) window->SetActiveExit(false);
    }
    TryLockCustomerSeats(level.LevelId());
    // Without a tutorial part in the profile the list stays empty, and ReInit then recovers only
    // what is still queued for the back end.
    const auto& tutorialPart = Game::Profile().Tutorial().GetValue();
    std::vector<std::uint32_t> completed;
    if (tutorialPart)
        completed.assign(tutorialPart->completedtutorials().begin(), tutorialPart->completedtutorials().end());
    ReInit(completed);
    const auto* config = tutorialConfig
                             ? tutorialConfig
                             : (Game::configs ? Game::configs->Get<Configs::TutorialConfigEntity>() : nullptr);
    // Without a config there are no hints. This comes after ReInit, so the hints start on the
    // rebuilt script.
    if (config && config->IsChefExistOnLevel(level.ActivityId(), level.LevelId())) InitializeChefHints(level);
}

void TutorialManager::OnGameLevelStarted(IGameLevel& level) {
    // This and the helpers come before the offline test, so online levels get them too.
    // CheckRequiredLevel limits the watcher to levels whose headers bind the step, and
    // IsStepCompleted keeps it away once the step is done or queued.
    if (!IsStepCompleted(T::TrashBox) && CheckRequiredLevel(T::TrashBox, level.GetConfig().levelid())) {
        ReleaseTrashBoxWatcher();
        trashBoxTutorialController = std::make_unique<TrashBoxTutorialController>();
        trashBoxTutorialController->Init(level, *this);
    }
    if (tutorialHelpersController) tutorialHelpersController->StartTutorialHelpers(level);
    if (!level.IsOffline()) return;
    InvokeTrigger(TutorialTriggerType::LevelStarted, {});
    // LockCustomerSeats compares character ids with this one to tell the player from the partner,
    // so it has to follow the character of the present level.
    if (auto* characters = level.GetCharacterController()) {
        if (auto* player = characters->GetPlayer()) playerCharacterId = player->Id();
    }
    if (ArenaWindow* window = GetArenaWindow()) {
        // Remove before Add keeps the handler from being registered twice, which would activate a
        // booster twice for one click. A level that has not started yet is left without the
        // handler.
        window->BoosterClickEvent.Remove(*this, &TutorialManager::ActivateBoosterHandler);
        if (level.IsLevelStarted()) window->BoosterClickEvent.Add(*this, &TutorialManager::ActivateBoosterHandler);
    }
}

void TutorialManager::OnGameLevelReleasing(IGameLevel& level) {
    // The list points at seats owned by the level that is about to go, so it must be emptied
    // before they are destroyed.
    hiddenPartnerSeats.clear();
    DropLevelStep();
    ReleaseTrashBoxWatcher();
    if (auto* characters = level.GetCharacterController()) {
        if (auto* player = characters->GetPlayer()) playerCharacterId = player->Id();
    }
    if (ArenaWindow* window = GetArenaWindow())
        window->BoosterClickEvent.Remove(*this, &TutorialManager::ActivateBoosterHandler);
}

// Helpers and hints stop here, but the running step and the trash-box watcher stay: steps that
// close a lesson can still play after the end. They are dropped on release or exit.
void TutorialManager::OnGameLevelEnded() {
    if (tutorialHelpersController) tutorialHelpersController->OnGameLevelEnded();
    StopChefHints();
}

// Repeats part of OnGameLevelReleasing, because either may come first. The second of the two finds
// no step and no watcher left and passes over them.
void TutorialManager::OnExitLevel() {
    hiddenPartnerSeats.clear();
    ApplyStoredSteps();
    if (tutorialHelpersController) tutorialHelpersController->OnGameLevelExit();
    DropLevelStep();
    ReleaseTrashBoxWatcher();
    StopChefHints();
}

void TutorialManager::OnCustomerMakeOrder(const Customer& customer) {
    IGameLevel* level = RoomLevel();
    CustomerSeatDevice* seat = customer.Seat();
    if (!level || !seat || !seat->GetCell() || !level->GetCharacterController()) return;
    auto* player = level->GetCharacterController()->GetPlayer();
    // An order at a seat that only the partner can reach is ignored, since a lesson step about it
    // would ask the player for something they cannot do.
    if (!player || !level->GetCharacterController()->IsCellAvailable(player->Id(), *seat->GetCell())) return;
    InvokeTrigger(TutorialTriggerType::CustomerMakeOrder, {});
}

void TutorialManager::ActivateBoosterHandler(std::uint32_t boosterId) {
    IGameLevel* level = RoomLevel();
    if (!level || !level->GetActiveBoostersController() || !level->GetCharacterController()) return;
    auto* player = level->GetCharacterController()->GetPlayer();
    if (!player) return;
    ArenaWindow* window = GetArenaWindow();
    auto& boosters = *level->GetActiveBoostersController();
    // Asked before anything changes: a booster that would have no effect now is not activated, and
    // the player gets a message instead.
    if (!boosters.IsEffectiveBoosterActivation(boosterId, player->Id())) {
        if (window) window->ShowBoosterIneffectiveInfo();
        return;
    }
    // The character stops walking before the booster takes effect; the window is refreshed after
    // the activation, so it shows the state that follows it.
    player->PathFollower().Stop();
    boosters.ActivateBooster(boosterId, player->Id());
    if (window) {
        window->UpdateBoosters(player->Id(), level->Time());
        window->ActivateBooster(player->Id(), boosterId);
    }
}

// ---- the chef's hints ----

void TutorialManager::InitializeChefHints(IGameLevel& level) {
    // Ends the previous driver first, so two sets of hints never run side by side.
    StopChefHints();
    Transform* chef = nullptr;
    if (Game::uiManager) {
        if (ActorsViewPresenter* views = Game::GetRoom().Presenter().ActorsViews()) chef = views->ChiefView();
    }
    chefHints = std::make_unique<ChefHints>(chef, level, *this);
    // The chef's figure comes to life with his hints.
    auto* gameLevel = dynamic_cast<GameLevel*>(&level);
    ChiefCharacter* character = gameLevel ? gameLevel->Entities().GetEntity<ChiefCharacter>(ChiefUid) : nullptr;
    ChiefFSM* fsm = chef ? chef->Object().GetComponent<ChiefFSM>() : nullptr;
    // The figure needs both halves, the character from the level and the ChiefFSM on the view. If
    // either is missing the figure stays still, but the hints created above work on.
    if (character && fsm) {
        fsm->Initialize(*character);
        chiefFsm = Ref<ChiefFSM>(*fsm);
    }
}

void TutorialManager::StopChefHints() {
    // The figure's view may have gone before the hints, so the reference is asked for a live
    // object instead of being used directly.
    if (ChiefFSM* fsm = chiefFsm.Get()) fsm->Reset();
    chiefFsm = {};
    if (!chefHints) return;
    chefHints->Stop();
    // A hint's own callback may be on the stack: the driver goes at the end of the frame.
    if (Game::routines) {
        std::shared_ptr<ChefHints> dropped(std::move(chefHints));
        Game::routines->Post([dropped] {});
    } else {
        chefHints.reset();
    }
}

void TutorialManager::TryEnableChefHints(bool isEnable) {
    if (chefHints) chefHints->isEnabled = isEnable;
}

// ---- seats ----

void TutorialManager::TryLockCustomerSeats(std::uint32_t levelId) {
    const auto* header = FindTutorialStepHeader(*settings, levelId);
    if (header && header->LockSeatsData.IsLockSeats) LockAllSeatsExcept(header->LockSeatsData.NonBlockingSeatsIndexes);
}

// The numbers are positions in Seats(), not device ids: with four seats and the list 1, the seats
// 0, 2 and 3 are locked. Seats on the list are left as they are, not opened.
void TutorialManager::LockAllSeatsExcept(const std::vector<std::int32_t>& seatIndexes) {
    IGameLevel* level = RoomLevel();
    if (!level || !level->GetDeviceController()) return;
    std::vector<CustomerSeatDevice*> locked;
    const auto& seats = level->GetDeviceController()->Seats();
    for (std::size_t i = 0; i < seats.size(); ++i) {
        if (std::ranges::find(seatIndexes, std::int32_t(i)) == seatIndexes.end()) locked.push_back(seats[i]);
    }
    LockCustomerSeats(true, locked, false);
}

void TutorialManager::LockCustomerSeats(bool isLocked, const std::vector<CustomerSeatDevice*>& seatDevices,
                                        bool spawnNextCustomers) {
    // A step that opens every seat keeps closed those that only a hidden partner could serve: a
    // guest seated there would wait in vain.
    for (CustomerSeatDevice* seat : seatDevices)
        if (isLocked || std::ranges::find(hiddenPartnerSeats, seat) == hiddenPartnerSeats.end())
            seat->IsLockedForCustomer = isLocked;
    // Comes after the whole loop, so the customer who may now appear is placed with all seats in
    // their final state.
    if (!spawnNextCustomers) return;
    if (IGameLevel* level = RoomLevel(); level && level->GetCustomerController())
        level->GetCustomerController()->TrySpawnNextCustomer();
}

// Touches only seats that this character can reach and the other cannot. If the player reaches
// seats 0 and 1 and the partner 1 and 2, a call for the partner changes seat 2 alone. It depends
// on playerCharacterId being set for the level.
void TutorialManager::LockCustomerSeats(std::uint32_t characterId, bool isLocked) {
    IGameLevel* level = RoomLevel();
    if (!level || !level->GetDeviceController() || !level->GetCharacterController()) return;
    auto& characters = *level->GetCharacterController();
    std::uint32_t other = playerCharacterId;
    if (characterId == playerCharacterId) {
        auto* partner = characters.GetPartner();
        // With no partner the character is compared with itself. Each seat it can reach then
        // counts as shared, so the loop changes nothing.
        other = partner ? partner->Id() : characterId;
    }
    for (CustomerSeatDevice* seat : level->GetDeviceController()->Seats()) {
        const Cell* cell = seat->GetCell();
        if (!cell) continue;
        if (!characters.IsCellAvailable(characterId, *cell) || characters.IsCellAvailable(other, *cell)) continue;
        seat->IsLockedForCustomer = isLocked;
        // Erasing first keeps a seat from being listed twice when it is locked again, and takes it
        // off the list when it is unlocked. Only locks for a character other than the player are
        // remembered, for the overload above to respect.
        std::erase(hiddenPartnerSeats, seat);
        if (isLocked && characterId != playerCharacterId) hiddenPartnerSeats.push_back(seat);
    }
}

// ---- devices ----

bool TutorialManager::IsLockableDevice(config_common::DeviceTypeID type) {
    return type == EmptyTable || type == TrashBoxDevice;
}

bool TutorialManager::IsNonLockableDevice(config_common::DeviceTypeID type) { return type == DirtyBowlTable; }

// Gives false when the level has no characters, no player, or no cell for the device, so callers
// then leave the device alone.
bool TutorialManager::IsReachableByPlayer(const BaseDevice& device, IGameLevel& level) const {
    auto* characters = level.GetCharacterController();
    auto* player = characters ? characters->GetPlayer() : nullptr;
    return player && device.GetCell() && characters->IsCellAvailable(player->Id(), *device.GetCell());
}

// Without a config the locks are shown; only a config can hide them for a level.
bool TutorialManager::IsLockVisible(IGameLevel& level) const {
    const auto* config = tutorialConfig
                             ? tutorialConfig
                             : (Game::configs ? Game::configs->Get<Configs::TutorialConfigEntity>() : nullptr);
    return !config || config->IsLockVisible(level.ActivityId(), level.LevelId());
}

// The three locks apply in any case, and the picture is an extra. With no cell view or no arena
// panel the device is locked all the same, just without a sign of it.
void TutorialManager::LockDeviceWithVisual(BaseDevice& device, bool visible) {
    device.LockMix();
    device.LockSwap();
    device.LockProductAndWare();
    if (!visible || !device.GetCell() || !Game::routines) return;
    ArenaWindow* window = GetArenaWindow();
    LevelViewPresenter* views = Game::GetRoom().Presenter().LevelViews();
    const Transform* cell = views ? views->CellView(device.GetCell()->coord) : nullptr;
    if (cell && window && window->Panel())
        window->Panel()->LockDeviceVisual(device.Uid(), static_cast<std::int32_t>(device.Type()), *cell);
}

// Leaves devices out of the player's reach unlocked, so the partner can go on using those of the
// same type.
void TutorialManager::LockDevice(config_common::DeviceTypeID type) {
    IGameLevel* level = RoomLevel();
    if (!level || !level->GetDeviceController()) return;
    const bool visible = IsLockVisible(*level);
    for (BaseDevice* device : level->GetDeviceController()->Devices()) {
        if (device->Type() == type && IsReachableByPlayer(*device, *level)) LockDeviceWithVisual(*device, visible);
    }
}

// The caller has picked the device, so reach is not tested. With no level at hand it is still
// locked, but without the visual.
void TutorialManager::LockDevice(BaseDevice& device) {
    IGameLevel* level = RoomLevel();
    LockDeviceWithVisual(device, level && IsLockVisible(*level));
}

// Opens every device of the type with no test of reach, unlike the matching LockDevice, and
// removes the visuals by type in one call.
void TutorialManager::UnlockDevice(config_common::DeviceTypeID type, bool showEndAnimation) {
    IGameLevel* level = RoomLevel();
    if (!level || !level->GetDeviceController()) return;
    for (BaseDevice* device : level->GetDeviceController()->GetDevices(type)) {
        device->UnlockMix();
        device->UnlockSwap();
        device->UnlockProductAndWare();
    }
    if (ArenaWindow* window = GetArenaWindow(); window && window->Panel())
        window->Panel()->UnlockDeviceVisual(static_cast<std::int32_t>(type), showEndAnimation);
}

void TutorialManager::UnlockDevice(BaseDevice& device, bool showEndAnimation) {
    device.UnlockMix();
    device.UnlockSwap();
    device.UnlockProductAndWare();
    if (ArenaWindow* window = GetArenaWindow(); window && window->Panel())
        window->Panel()->UnlockDeviceVisualByUid(device.Uid(), showEndAnimation);
}

// Closes the devices within the player's reach from which work can begin: empty tables, the trash
// box and those that make a product from nothing. Devices that only work on something brought to
// them stay open.
void TutorialManager::AutoLockDevices(bool clearLockHistory, Callback<> finishAction) {
    if (clearLockHistory) {
        if (ArenaWindow* window = GetArenaWindow(); window && window->Panel())
            window->Panel()->ClearLockedDevicesHistory();
    }
    if (IGameLevel* level = RoomLevel(); level && level->GetDeviceController()) {
        for (BaseDevice* device : level->GetDeviceController()->Devices()) {
            if (!IsReachableByPlayer(*device, *level) || IsNonLockableDevice(device->Type())) continue;
            if (IsLockableDevice(device->Type())) {
                LockDevice(*device);
                continue;
            }
            for (const auto& container : device->Config().processesaggregator()) {
                // A process without input products needs nothing from the player to start. One
                // such process is enough to lock the device, even if the others in the container
                // do need an input.
                const bool makesFromNothing = std::ranges::any_of(
                    container.processes(), [](const auto& process) { return process.inputproducts().empty(); });
                if (makesFromNothing) LockDevice(*device);
            }
        }
    }
    // Also reached when there is no level or no device controller, so the script that waits for
    // the locking goes on.
    finishAction();
}

}  // namespace Zestory::Tutorial
