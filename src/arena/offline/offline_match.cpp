/*
 * Takes an offline level from its record to running play through a chain of callbacks. A start or
 * restart first renews the owner of the pending callbacks and puts up the loading screen, then
 * hands the room a step to run once the level is in. That step fills the HUD, sets the camera and
 * game state, and shows the intro, whose end starts play. The later steps ask the room for its
 * level again and stop if there is none. Level data kept from the last start decides the intro's
 * length, also after a restart.
 */
#include "arena/offline/offline_match.h"
#include "tutorial/tutorial_level_hooks.h"

#include <limits>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "arena/room/room.h"
#include "base/loop.h"
#include "configs/config_container.h"
#include "configs/kitchen_configs.h"
#include "core/game.h"
#include "level/game_level.h"
#include "level/stats/level_stats.h"
#include "profile/profile_facade.h"
#include "profile/session_profile.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/loading_window.h"
#include "view/base/actors_view_presenter.h"
#include "view/camera/game_camera_manager.h"
#include "view/characters/character_view.h"

namespace Zestory {

OfflineMatch& Game::GetOfflineMatch() { return Part<OfflineMatch>(); }

OfflineMatch::OfflineMatch() = default;

Callback<> OfflineMatch::Owned(void (OfflineMatch::*step)()) {
    // Tied to the current `waits`, so replacing that object drops the step. Call this after
    // PrepareLoading: a step made before it would be dropped by the swap and the load would end
    // with nothing to continue it.
    return Callback<>(*waits, [this, step] { (this->*step)(); });
}

void OfflineMatch::Start(LevelBuilderType builderType, OfflineLevelData data) {
    levelData = std::move(data);
    // Runs before LoadLevel because it also works out `environmentSize`, which is passed on below.
    SetRoomData(levelData);
    PrepareLoading();
    Room& room = Game::GetRoom();
    room.LoadLevel(room.Now(), levelData.arenaLevelType, builderType, levelData, environmentSize,
                   Owned(&OfflineMatch::OnLevelLoaded));
}

std::int32_t OfflineMatch::DrawLevelSeed() {
    // The generator is kept after the first draw. If that draw happens before `Game::routines`
    // exists, the default Random serves all later draws too.
    if (!seeds) seeds.emplace(Game::routines ? Game::routines->Stream("offline-level-seeds") : Random());
    return std::int32_t(
        seeds->Range64(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Does not go through SetRoomData: the room reloads what it holds, while `levelData` and
// `environmentSize` stay as the last Start left them.
void OfflineMatch::RestartLast() {
    PrepareLoading();
    Room& room = Game::GetRoom();
    room.ReloadLevel(room.Now(), Owned(&OfflineMatch::OnLevelLoaded));
}

void OfflineMatch::SetRoomData(const OfflineLevelData& data) {
    const Configs::ProtobuffConfigContainer* balance = Game::GetRoom().Balance();
    const auto* forms = balance ? balance->GetConfig<Configs::KitchenFormsConfigEntity>() : nullptr;
    const auto form = forms ? forms->GetKitchenForm(data.levelId) : nullptr;
    // Without a balance, a forms table or an entry for this level, the size falls back to 6x9.
    environmentSize = form ? form->kitchenformid() : SvConfigCommon::EnvironmentSize6X9;
    levelGoalData = {};
    levelGoalData.LevelId = data.levelId;
    levelGoalData.EventType = SvConfigCommon::EventTypePvP;
    levelGoalData.ActivityId = data.activityId;
    levelGoalData.LevelNumber = data.levelNumber;
    Game::Arena().SetLevelData(levelGoalData);
    ArenaData arena;
    arena.LevelType = data.arenaLevelType;
    // Read before SetMode below, so the session record keeps the mode that was current when the
    // level was started, not the one set here.
    arena.Mode = Game::Mode();
    arena.LevelId = data.levelId;
    arena.ActivityId = data.activityId;
    Game::Profile().Session().Arena = std::move(arena);
    Game::SetMode(GameMode::Offline);
}

void OfflineMatch::PrepareLoading() {
    // The waits of a level loaded before are dropped with it.
    waits = std::make_unique<Trackable>();
    Room& room = Game::GetRoom();
    if (UIManager* ui = Game::uiManager) {
        // Closing comes first; the other way round it would take the new loading window down as
        // well.
        ui->CloseAllWindows();
        if (ui->GetLoadingWindow()) room.SetLoadingUI(ui->ShowWindow<LoadingWindow>());
    }
    Game::State().SetGameState(GameState::LoadingArena);
}

void OfflineMatch::OnLevelLoaded() {
    Room& room = Game::GetRoom();
    GameLevel* level = room.GetGameLevel();
    if (!level) return;
    // Leaving the level swaps the owner, so a tutorial step or intro still pending cannot start
    // play afterwards.
    room.ExitLevelEvent.Add(*waits, [this] { waits = std::make_unique<Trackable>(); });
    room.ShowLevelView();
    HudPresenter& hud = room.Presenter().Hud();
    if (const LevelStats* bank = room.Bank())
        for (std::uint32_t id : bank->CharacterIds()) {
            hud.AddCharacter(*level, id);
            // The rest of the loop is only for a character other than the player in a level that
            // hides the bot: its view, its seats and its wallet are taken out of play.
            if (id == level->PlayerCharacterId || !level->GetArenaElementsState().IsBotHidden) continue;
            if (ActorsViewPresenter* actors = room.Presenter().ActorsViews())
                if (CharacterView* partner = actors->GetCharacterView(id)) partner->Activate(false);
            if (Game::tutorial) Game::tutorial->LockCustomerSeats(id, true);
            hud.SetActiveWallet(id, false);
        }
    if (Game::uiManager) Game::uiManager->CloseAllWindows();
    hud.Open(*level);
    GameCameraManager::ForceMainCamera(CameraState::PreStartGame, level->KitchenForm().kitchenformid());
    Game::State().SetGameState(GameState::Arena);
    // Computed once, so the level's preparation and the intro work with the same length.
    const std::int64_t introTime = IntroTime();
    level->PrepareBeforeGameStart(introTime);
    if (!Game::tutorial) {
        level->TryShowIntro(introTime, Owned(&OfflineMatch::StartLevel));
        return;
    }
    Game::tutorial->InvokeTrigger(Tutorial::TutorialTriggerType::LoadArena, {});
    // The intro is the trigger's callback, so the tutorial decides when it begins. The level is
    // fetched again inside because the one loaded now may be gone by then.
    Game::tutorial->InvokeTrigger(Tutorial::TutorialTriggerType::PreLevelStart, Callback<>(*waits, [this, introTime] {
                                      if (GameLevel* loaded = Game::GetRoom().GetGameLevel())
                                          loaded->TryShowIntro(introTime, Owned(&OfflineMatch::StartLevel));
                                  }));
}

bool OfflineMatch::IsNeedToShowIntro() const {
    const auto& tutorial = levelData.tutorialLevelConfig;
    // True unless a tutorial config is present, has a level part and disables the bot there; a
    // level without such a config gets an intro.
    return !(tutorial && tutorial->has_level() && tutorial->level().isbotdisabled());
}

std::int64_t OfflineMatch::IntroTime() const {
    if (!IsNeedToShowIntro()) return 0;
    // The hook, when set, replaces the tutorial's answer completely. With neither hook nor
    // tutorial no goal is shown and the countdown's length is used.
    const bool showGoal = isNeededToShowGoal ? isNeededToShowGoal(levelData.levelId)
                                             : Game::tutorial && Game::tutorial->IsNeededToShowGoal(levelData.levelId);
    if (showGoal) return DefaultIntroTimeMs;
    return Game::GetRoom().Presenter().StartCountdownDurationMs();
}

void OfflineMatch::StartLevel() {
    Room& room = Game::GetRoom();
    GameLevel* level = room.GetGameLevel();
    if (!level) return;
    room.Presenter().Hud().ShowHud();
    Game::Arena().RunOffline();
    room.StartLevel(level->Time(), true);
    // The partner is converted only once the level has been started; until then OnLevelLoaded has
    // merely hidden it.
    if (level->GetArenaElementsState().IsBotHidden) DisableBot();
}

void OfflineMatch::DisableBot() {
    const GameLevel* level = Game::GetRoom().GetGameLevel();
    if (!level || !level->GetCharacterController()) return;
    if (BaseCharacter* partner = level->GetCharacterController()->GetPartner()) partner->TransformIntoPlayer();
}

}  // namespace Zestory
