/*
 * Decides whether an action bound to a tutorial trigger may run, and carries it out.
 * CreateTutorialAction picks a class by the record's type; the object keeps references to the
 * manager, header and record, so all three must outlive it. CanExecute reads completed steps,
 * owned tokens and the session's arena data anew on each call and caches nothing. Execute then
 * acts on the level, the devices or the match, and the end, where an action reports one, goes
 * through the callback it was given.
 */
#include "tutorial/tutorial_actions.h"

#include <algorithm>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "arena/offline/offline_match.h"
#include "arena/room/room.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "level/game_level.h"
#include "profile/profile_facade.h"
#include "tutorial/tutorial_manager.h"
#include "ui/core/ui_manager.h"

namespace Zestory::Tutorial {

const Logger& BaseTutorialAction::Log() {
    static const Logger log("BaseTutorialAction");
    return log;
}

// The conditions are joined by AND and the first that fails ends the check; with both lists empty
// the action is free to run.
bool BaseTutorialAction::CheckComparators() const {
    const auto* tokenTypes = Game::configs ? Game::configs->Get<Configs::SimpleTokenTypesConfigEntity>() : nullptr;
    for (const auto& condition : rootConfig.StepSimpleTokensData) {
        for (const auto& token : condition.SimpleTokens) {
            // An unknown token refuses the action even when the condition wants the token not to
            // be owned. Without the token config every name counts as unknown.
            if (token.empty() || !tokenTypes || !tokenTypes->IsContainsSimpleToken(token)) {
                Log().WithField("simpleToken", token).Error("there is no such simple token in config");
                return false;
            }
            const bool owned = Game::Profile().SimpleTokens().Contains(token);
            // Exist needs the token owned, another compare type needs it absent: Exist with an
            // unowned token gives true != false and refuses, while the opposite type gives false
            // != false and goes on.
            if ((condition.CompareType == TutorialSimpleTokenCompareType::Exist) != owned) return false;
        }
    }
    for (const auto& condition : rootConfig.StepComparators) {
        const auto done = [this](TutorialIDType id) { return manager.IsStepCompleted(id); };
        // Starts as true, so a comparator outside the four cases blocks nothing.
        bool holds = true;
        switch (condition.Comparator) {
            // With one step of two completed, Passes and NonPasses both fail while OneMorePasses
            // and OneMoreNonPasses both hold. With an empty id list it is the reverse: the first
            // two hold and the last two fail.
            case TutorialIDCompare::Passes: holds = std::ranges::all_of(condition.Ids, done); break;
            case TutorialIDCompare::NonPasses: holds = std::ranges::none_of(condition.Ids, done); break;
            case TutorialIDCompare::OneMorePasses: holds = std::ranges::any_of(condition.Ids, done); break;
            case TutorialIDCompare::OneMoreNonPasses: holds = !std::ranges::all_of(condition.Ids, done); break;
        }
        if (!holds) return false;
    }
    return true;
}

namespace {
// The pointer is borrowed from the session, so callers read it at once and don't keep it.
const ArenaData* CurrentArenaData() {
    const auto& arena = Game::Profile().Session().Arena;
    return arena ? &*arena : nullptr;
}
bool Names(const TutorialHeader& header, std::uint32_t levelId) {
    return std::ranges::find(header.RequiredLevelIds, levelId) != header.RequiredLevelIds.end();
}
}  // namespace

bool BaseTutorialAction::CheckRequiredLevel() const {
    if (header.RequiredLevelIds.empty()) return true;
    const ArenaData* arena = CurrentArenaData();
    return arena && Names(header, arena->LevelId);
}

// Joined with CheckRequiredLevel this is stricter than it looks. A header naming level 5 runs only
// while 5 is played; a header naming no level passes the other check but fails here as soon as
// arena data exists.
bool BaseArenaTutorialAction::CheckArenaDataCondition() const {
    const ArenaData* arena = CurrentArenaData();
    return !arena || Names(header, arena->LevelId);
}

// The step's own veto comes first. A step the manager doesn't know is no refusal here; the common
// conditions then decide alone.
bool ExecuteStepAction::CanExecute() const {
    const ITutorialStep* step = manager.GetTutorialStep(rootConfig.ExecuteStepAction.ExecuteStep);
    if (step && !step->CanExecute()) return false;
    return BaseTutorialAction::CanExecute();
}

// The callback captures the manager and not `this`, so it needs nothing of the action when the
// step ends later. `finish` may bring the manager down, hence the life token is asked after it and
// before the FinishStep trigger.
void ExecuteStepAction::Execute(Callback<> finishAction) {
    TutorialManager& owner = manager;
    const LifeToken life(owner);
    owner.TryExecuteStep(rootConfig.ExecuteStepAction.ExecuteStep, [&owner, life, finish = std::move(finishAction)] {
        finish();
        if (life.Alive()) owner.InvokeTrigger(TutorialTriggerType::FinishStep, {});
    });
}

// Each early return leaves without calling finishAction: the caller hears back only when creation
// was attempted on a valid start cell.
void CreateCharacterAction::Execute(Callback<> finishAction) {
    IGameLevel* level = manager.Level();
    if (!level || !level->GetCharacterController() || !Game::configs) return;
    const auto* environments = Game::configs->Get<Configs::EnvironmentConfigEntity>();
    const auto environment = environments ? environments->GetEnvironment(level->GetConfig().environmentid()) : nullptr;
    if (!environment || environment->characters().empty()) return;
    const bool isPlayer = rootConfig.CreateCharacterAction.Character == CharacterType::Player;
    // The player takes the first start point and the partner the last; with a single point in the
    // environment both get the same one.
    const auto& start = isPlayer ? *environment->characters().begin() : *environment->characters().rbegin();
    Cell* cell = level->GetGrid().GetCell(int(start.x()), int(start.y()));
    if (!cell) return;
    Characters::CreateCharacterInfo info;
    // The id also selects the game player whose info goes to the character, so it must be set
    // before PlayerInfo is looked up.
    info.ID = isPlayer ? 0 : 1;
    info.Level = level;
    info.StartCell = cell;
    info.PlayerInfo = level->GetGamePlayerByCharacterId(info.ID);
    BaseCharacter* made = level->GetCharacterController()->CreateCharacter(info);
    if (!isPlayer) {
        level->AddBotId(info.ID);
        // A partner that nobody plays must cook by itself.
        if (made) made->TransformIntoBot();
        manager.InvokeTrigger(TutorialTriggerType::CreateBotAction, {});
    }
    finishAction();
}

// finishAction is a parameter, so nothing of the action itself is read after the level has been
// left.
void ExitRoomAction::Execute(Callback<> finishAction) {
    Game::ExitLevel();
    finishAction();
}

void LoadRoomAction::Execute(Callback<>) {
    // The trigger that ran this never hears back: the level's own triggers carry the lesson on.
    const auto& container = rootConfig.loadRoomAction;
    const auto* events = Game::configs ? Game::configs->Get<Configs::EventsConfigEntity>() : nullptr;
    const auto* tutorials = Game::configs ? Game::configs->Get<Configs::TutorialConfigEntity>() : nullptr;
    OfflineLevelData data;
    data.levelId = container.LoadLevelID;
    data.randomSeed = Game::GetOfflineMatch().DrawLevelSeed();
    data.arenaLevelType = SvConfigCommon::ArenaLevelTypeSpecial;
    data.activityId = container.ActivityID;
    // Only a consequent activity takes its number from the profile; another one, or a missing
    // events config, starts with 0.
    data.levelNumber = events && events->IsConsequentActivity(container.ActivityID)
                           ? Game::Profile().Events().GetCurrentLevelNumber(container.ActivityID)
                           : 0;
    data.tutorialLevelConfig =
        tutorials ? tutorials->GetTutorialConfigForLevel(container.ActivityID, container.LoadLevelID) : nullptr;
    data.arenaElementsState.IsExitEnabled = container.IsExitEnabled;
    data.arenaElementsState.IsEmojiEnabled = false;
    data.arenaElementsState.IsBotHidden = container.IsBotHidden;
    data.arenaElementsState.IsBoosterInfinite = false;
    // The windows are closed before the match starts, so this call can't take away a window that
    // the new level opens.
    if (Game::uiManager) Game::uiManager->CloseAllWindows();
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, std::move(data));
}

void LockDeviceAction::Execute(Callback<> finishAction) {
    for (const auto type : rootConfig.LockDeviceAction.Devices) {
        // An action type other than Lock unlocks the devices.
        if (rootConfig.LockDeviceAction.DeviceActionType == LockDeviceActionType::Lock) {
            manager.LockDevice(type);
        } else {
            manager.UnlockDevice(type, true);
        }
    }
    finishAction();
}

// The manager receives the callback itself, so the end is reported when AutoLockDevices decides,
// not on return from here.
void AutoLockDeviceAction::Execute(Callback<> finishAction) { manager.AutoLockDevices(true, std::move(finishAction)); }

std::unique_ptr<ITutorialAction> CreateTutorialAction(TutorialManager& manager, const TutorialLevelAction& record,
                                                      const TutorialHeader& header) {
    switch (record.ActionType) {
        case TutorialActionType::CreateCharacterAction:
            return std::make_unique<CreateCharacterAction>(manager, header, record);
        case TutorialActionType::ExecuteStep: return std::make_unique<ExecuteStepAction>(manager, header, record);
        case TutorialActionType::ExitRoom: return std::make_unique<ExitRoomAction>(manager, header, record);
        case TutorialActionType::LoadRoom: return std::make_unique<LoadRoomAction>(manager, header, record);
        case TutorialActionType::LockDevice: return std::make_unique<LockDeviceAction>(manager, header, record);
        case TutorialActionType::AutoLockDevice: return std::make_unique<AutoLockDeviceAction>(manager, header, record);
        default: break;
    }
    // The types that have no action class, by name; a number outside the enumeration as it is.
    static constexpr std::string_view names[] = {"StartLoadArenaWithoutBot",
                                                 "StartLoadArena",
                                                 "FinishLoadArena",
                                                 "CreateCharacterAction",
                                                 "LoadArena",
                                                 "LockSalad",
                                                 "UnlockSalad"};
    // The number indexes the table above, so the order of the names must follow the enumeration. 7
    // is past the seven names and is logged as "7"; a negative number turns into a huge unsigned
    // one and also misses the table.
    const auto number = static_cast<std::size_t>(record.ActionType);
    const std::string name = number < std::size(names) ? std::string(names[number]) : std::to_string(number);
    static const Logger log("TutorialManager");
    log.Error(Logger::SafeFormat("Not found tutorial action type: {0}", name));
    return nullptr;
}

}  // namespace Zestory::Tutorial
