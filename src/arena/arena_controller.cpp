/*
 * Runs the client's side of a network match, from connection to exit. RunArena opens a service
 * adapter whose messages reach OnArenaMessage: load, start, finish and leave are handled here, the
 * others go to a messages processor bound to the room's level. LoadRoom has to come before
 * GameStart, since it builds both the level and that processor; a ready message then goes out, and
 * GameStart leads through a fade and an intro to the running level. The game state and the saved
 * match state tell repeated messages and reconnects from first ones. ExitArena detaches everything
 * from the shared room before leaving it.
 */
#include "arena/arena_controller.h"

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "arena/finish/finish_game_data.h"
#include "arena/hud/arena_panel.h"
#include "arena/hud/arena_window.h"
#include "arena/hud/emoji_panel.h"
#include "arena/hud/hud_presenter.h"
#include "arena/online/arena_service_adapter.h"
#include "arena/online/network_level_builder.h"
#include "arena/online/network_messages_processor.h"
#include "arena/pause/arena_windows.h"
#include "arena/room/room.h"
#include "base/loop.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "core/avatars_controller.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/scene/scene.h"
#include "level/boosters/active_boosters.h"
#include "level/boosters/passive_boosters.h"
#include "level/game_level.h"
#include "level/input/game_input.h"
#include "level/result/level_result.h"
#include "level/result/level_utils.h"
#include "level/stats/level_stats.h"
#include "meta/finish_game/finish_game_actions.h"
#include "meta/survey_hooks.h"
#include "net/services/profile_service.h"
#include "net/vexo.h"
#include "profile/local_profile.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "profile/session_profile.h"
#include "schema/message_text.h"
#include "telemetry/analytics/arena_start_analytic.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/loading_window.h"
#include "view/base/actors_view_presenter.h"
#include "view/camera/game_camera_manager.h"
#include "view/characters/character_view.h"
#include "view/level/level_view_presenter.h"
#include "view/level/sync_position_markers.h"

namespace Zestory {

ArenaController& Game::Arena() { return Part<ArenaController>(); }

// Master and Helper leave through ExitArena, which closes the match link and then calls ExitRoom
// itself. The other modes leave the room directly. ExitArena sets the mode to None first, so a
// call to this method from then on takes the direct way.
void Game::ExitLevel() {
    if (Mode() == GameMode::Master || Mode() == GameMode::Helper)
        Arena().ExitArena();
    else
        GetRoom().ExitRoom();
}

// True only in a Master match whose loaded level holds exactly one character. Without a level or a
// character controller the answer is false, so it cannot be relied on before LoadRoom has built
// the level.
bool Game::IsSingleNetworkPlayer() {
    if (Mode() != GameMode::Master) return false;
    const GameLevel* level = GetRoom().GetGameLevel();
    return level && level->GetCharacterController() && level->GetCharacterController()->Characters().size() == 1;
}

namespace {

// Gives an empty string when there is no client. The result is compared with each player's user id
// to find the player's own character, unless the ownUserId hook supplies the id instead.
std::string OwnUserIdFromClient() {
    IVexo* vexo = Game::Vexo();
    return vexo ? vexo->ProfileService().UserID() : std::string();
}

// The activity and the level both configured; the problem otherwise.
std::optional<std::string> UnknownActivityOrLevel(std::uint32_t activityId, std::uint32_t levelId) {
    // Missing balance or a missing config counts as unknown too. Callers depend on this: after an
    // empty result they use the balance and the events config without checking them again. The
    // activity is tested first, so when both ids are unknown only the activity is named, as in
    // "unknown activity 7".
    const auto* balance = Game::GetRoom().Balance();
    const auto* events = balance ? balance->GetConfig<Configs::EventsConfigEntity>() : nullptr;
    const auto* levels = balance ? balance->GetConfig<Configs::LevelsConfigEntity>() : nullptr;
    if (!events || !events->GetActivity(activityId)) return "unknown activity " + std::to_string(activityId);
    if (!levels || !levels->GetLevelConfig(levelId)) return "unknown level " + std::to_string(levelId);
    return std::nullopt;
}

// Seconds on the room's clock. The start time given to RunArena has to be on the same clock,
// because OnArenaMessage subtracts one from the other.
double RealSeconds() { return Game::GetRoom().Now(); }

EmojiPanel* Emoji() { return Game::uiManager ? Game::uiManager->GetPanel<EmojiPanel>() : nullptr; }

// Where a cook's emoji bubble hangs: over its head, following it, on the side away from the
// left wall (the offset's x points right there and left elsewhere).
class CharacterEmojiPosition final : public IPositionProvider {
public:
    // The side is chosen once, when the bubble is made, so a cook who walks away from the wall
    // does not make the bubble jump across. With an offset x of 0.5, the bubble hangs at +0.5 near
    // the left wall and at -0.5 elsewhere.
    explicit CharacterEmojiPosition(CharacterView& view) : view(view), rightSide(view.IsNearLeftWall()) {}
    Vec3 Get() override {
        // The view can go while its bubble is still up; the position is then the origin instead of
        // a read through a dead reference.
        if (!view) return {};
        Vec3 offset = view->EmojiOffset();
        if (!rightSide) offset.x = -offset.x;
        return view->Object().GetTransform().Position() + offset;
    }

private:
    Ref<CharacterView> view;
    bool rightSide;
};

// The device's record of the match; a fresh one without a local profile.
Profile::MatchState GetMatchState(const std::string& matchId) {
    // This returns a state to be changed and handed back to SetMatchState; editing it alone saves
    // nothing. Without a local profile SetMatchState does nothing, so no flag is remembered from
    // one call to the next.
    Profile::ProfileFacade& profile = Game::Profile();
    return profile.HasLocal() ? profile.Local().GetMatchState(matchId) : Profile::MatchState(matchId);
}

void SetMatchState(const Profile::MatchState& state) {
    if (Game::Profile().HasLocal()) Game::Profile().Local().SetMatchState(state);
}

}  // namespace

ArenaController::ArenaController() = default;
ArenaController::~ArenaController() {
    if (!messagesProcessor) return;
    // At shutdown the room may outlive this controller, with the level of a finished match behind
    // the finish screen: that level must not keep the processor that goes with us.
    if (Room* room = Game::FindPart<Room>()) room->SetMessagesProcessor(nullptr);
    // The room has let go of the processor by now, the same order as in ReleaseMessageProcessor.
    messagesProcessor->Release();
}

// The arenaService hook, when set, replaces the client's service completely, even if it returns
// null. Null means there is no link, and callers have to allow for it.
IArenaService* ArenaController::Service() const {
    if (arenaService) return arenaService();
    IVexo* vexo = Game::Vexo();
    return vexo ? &vexo->ArenaService() : nullptr;
}

std::int64_t ArenaController::ServerTime() const {
    const IArenaService* service = Service();
    // Without a service the room's seconds become milliseconds, the unit used here: 12.5 s gives
    // 12500.
    return service ? service->ServerTime() : std::int64_t(Game::GetRoom().Now() * 1000);
}

std::int64_t ArenaController::HeartbeatRtt() const {
    const IArenaService* service = Service();
    return service ? service->HeartbeatRTT() : NoLinkRtt;
}

// Makes a new finish controller from the factory, or none without a factory. Network matches call
// it as well, from RunArena, and ReceiveGameFinish calls it when the controller is missing.
void ArenaController::RunOffline() {
    FinishGameController = makeFinishGameController ? makeFinishGameController() : nullptr;
}

// Starts a new match over whatever the previous one left behind: the leave timer, a pending start
// and the old adapter are dropped before the new adapter connects. The level is not loaded here;
// that waits for the server's LoadRoom.
void ArenaController::RunArena(std::string token, ILoadingUI* ui,
                               std::shared_ptr<Analytic::ArenaStartAnalytic> analytic, double newStartTime,
                               std::string newMatchId) {
    Game::SetMode(GameMode::Master);
    // A timer left from an earlier match would find the mode Master again and throw the player out
    // of this one.
    leaveWait.Cancel();
    startTime = newStartTime;
    arenaStartAnalytic = std::move(analytic);
    matchId = std::move(newMatchId);
    CancelPendingStart();
    Game::State().SetGameState(GameState::ConnectingToServer);
    if (arenaStartAnalytic) arenaStartAnalytic->ConnectingToServer();
    RunOffline();
    Game::GetRoom().SetMatchLink(this, this);
    // The old adapter is unsubscribed and closed before the new one is made, so its late messages
    // cannot be taken for this match's.
    ReleaseNetworkClient();
    if (IArenaService* service = Service()) {
        serviceAdapter = std::make_unique<ArenaServiceAdapter>(*service);
        // Both events are subscribed before StartClient, so that nothing raised during the
        // connection is missed.
        serviceAdapter->ReceiveMessageEvent.Add(*this, &ArenaController::OnArenaMessage);
        serviceAdapter->ReceiveArenaErrorEvent.Add(*this, &ArenaController::OnReceiveArenaError);
        serviceAdapter->StartClient(std::move(token), startTime);
    } else {
        log.Error("no match link to connect");
    }
    if (EmojiPanel* emoji = Emoji()) emoji->Init(Game::Profile().Emoji().GetAvailableEmojies());
    loadingUI = ui;
    if (loadingUI) loadingUI->ShowConnecting();
}

// Splits the incoming messages. Those that change the flow of the match are handled at once and
// timed for analytics; all others change the level and belong to the processor.
void ArenaController::OnArenaMessage(const SvMessages::GameMessage& message) {
    using Case = SvMessages::GameMessage::DataCase;
    const auto tracked = [&](std::string_view name) {
        // The time is measured from the start of the match search: with startTime 100 and the
        // clock at 103.5, the message is tracked at 3.5 s.
        Game::Analytics().TrackArenaMessage(name, float(RealSeconds() - startTime));
    };
    switch (message.Data_case()) {
        case Case::DATA_NOT_SET:
        // Ready is a message this client sends, so an incoming one needs no answer, and neither
        // does one without a payload.
        case Case::kGameReady: return;
        case Case::kLoadRoom:
            tracked("LoadRoom");
            ReceiveLoadRoom(message.loadroom(), message.timestamp());
            return;
        case Case::kGameStart:
            tracked("GameStart");
            ReceiveGameStart(message.gamestart());
            return;
        case Case::kGameFinish:
            tracked("GameFinish");
            ReceiveGameFinish(message.gamefinish());
            return;
        case Case::kGameLeave:
            tracked("GameLeave");
            // Leaving also cancels the timer that FinishGame set while it waited for this message.
            ExitArena();
            return;
        default: break;
    }
    // The processor exists only after LoadRoom has been handled, so a level message that comes
    // earlier is logged and dropped.
    if (!messagesProcessor) {
        // Named by its payload, which decides its handling, whatever its kind says.
        log.WithField("gameMessage.Type", CaseName(*SvMessages::GameMessage::descriptor(), message.Data_case()))
            .Error("messagesProcessor is null");
        return;
    }
    messagesProcessor->Add(message);
}

// Checks the server's room against the local configs, records what the finish screen and analytics
// will need, begins to load the level and creates its processor. OnRoomLoaded goes on from there.
void ArenaController::ReceiveLoadRoom(const SvMessages::LoadRoom& room, std::int64_t timeStamp) {
    Room& gameRoom = Game::GetRoom();
    // A LoadRoom for a level that is already up, as after a reconnect, needs no second load: the
    // server only has to hear again that this client is ready.
    if (gameRoom.IsGameStarted() || Game::State().Is(GameState::WaitGameStart)) {
        SendGameReadyEvent();
        return;
    }
    // The load in progress will send the ready message itself when it ends, so a repeated LoadRoom
    // is ignored.
    if (Game::State().Is(GameState::LoadingArena)) return;
    const std::uint32_t activityId = room.activityinfo().activityid();
    const std::uint32_t levelId = room.activityinfo().levelid();
    if (const auto problem = UnknownActivityOrLevel(activityId, levelId)) {
        log.WithField("loadRoom", MessageText(room.activityinfo())).Error("LoadRoom of an " + *problem);
        ShowFatalError(0, "LoadRoom of an " + *problem);
        return;
    }
    const auto& balance = *Game::GetRoom().Balance();
    const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
    const auto activity = events->GetActivity(activityId);
    Profile::ProfileFacade& profile = Game::Profile();
    LevelData data;
    data.LevelId = levelId;
    data.EventType = SvConfigCommon::EventTypePvP;
    data.ActivityId = activityId;
    if (activity->has_visual() && Game::Loc()) data.LevelName = Game::Loc()->Get(activity->visual().name());
    // Only activities whose levels follow one another have a level number; the others get 0.
    data.LevelNumber =
        events->IsConsequentActivity(activityId) ? profile.Events().GetLevelNumber(activityId, levelId) : 0;
    data.PreviousBestResult = profile.Events().GetPreviousBestResult(activityId, room.activityinfo().subactivityid());
    // Kept in a field because LeaveGame needs the activity and level ids later, when this message
    // is gone.
    levelData = data;
    if (arenaStartAnalytic) {
        arenaStartAnalytic->EventId = events->GetEventId(activityId);
        arenaStartAnalytic->LevelId = levelId;
        arenaStartAnalytic->ActivityId = activityId;
        arenaStartAnalytic->ConnectedToServer();
        arenaStartAnalytic->ResourcesLoading();
    }
    Game::State().SetGameState(GameState::LoadingArena);
    // A shared copy, because loading goes on after this method returns and the message belongs to
    // the caller. The level type has to be changed before the copy is shared with the room as
    // const.
    auto kept = std::make_shared<SvMessages::LoadRoom>(room);
    // Every network match is loaded as a Special level, whatever the server says.
    kept->set_arenaleveltype(SvConfigCommon::ArenaLevelTypeSpecial);
    loadRoom = kept;
    const auto* forms = balance.GetConfig<Configs::KitchenFormsConfigEntity>();
    const auto form = forms ? forms->GetKitchenForm(levelId) : nullptr;
    // A level without a form of its own gets the 6X9 size, for the camera and the room alike.
    const auto environmentSize = form ? form->kitchenformid() : SvConfigCommon::EnvironmentSize6X9;
    ArenaData arena;
    arena.LevelType = SvConfigCommon::ArenaLevelTypeSpecial;
    arena.MatchType = SvConfigCommon::MatchTypeModernCoop;
    arena.Mode = Game::Mode();
    arena.LevelId = levelId;
    profile.Session().Arena = std::move(arena);
    if (Scene::Active() && GameCameraManager::HasInstance())
        if (BaseCameraController* camera = GameCameraManager::Instance()->MainCameraController())
            if (camera->IsInitialized()) camera->SetStateForce(CameraState::Common, environmentSize);
    // The previous best and the not-passed flag are saved before play, so they describe the
    // player's record as it stood before this match.
    Profile::MatchState state = GetMatchState(matchId);
    state.PrevBestResult = data.PreviousBestResult;
    state.IsNotPassedLevel = !profile.Events().IsLevelCompleted(activityId, levelId);
    SetMatchState(state);

    gameRoom.SetLoadingUI(loadingUI);
    gameRoom.SetMatchLink(this, this);
    gameRoom.LoadLevel(startTime, SvConfigCommon::ArenaLevelTypeSpecial, LevelBuilderType::Network,
                       NetworkLevelData{timeStamp, kept}, environmentSize,
                       Callback<>(*this, [this] { OnRoomLoaded(); }));
    // The room not loading right after the call means the load did not begin. Without a level
    // there is nothing to attach a processor to, so the method stops at the error window.
    if (!gameRoom.IsLoading()) {
        ShowFatalError(0, "the match's level could not be built");
        return;
    }
    const std::string ownId = ownUserId ? ownUserId() : OwnUserIdFromClient();
    for (const SvMessages::GamePlayer& player : kept->players()) {
        // The player's own character is recognised by user id. Any other player is taken as the
        // partner, and if there were several, the last one would stay in partnerCharacterId.
        if (player.userid() == ownId) {
            playerCharacterId = player.characterid();
            continue;
        }
        partnerCharacterId = player.characterid();
        if (!loadingUI) continue;
        std::string avatar;
        // The avatar has three sources: the default id when the player has no avatar info, the URL
        // when the info says to ignore game avatars, and otherwise the built-in key for the id. A
        // key that cannot be found leaves an empty string.
        if (!player.has_avatarinfo()) {
            if (Game::avatarsController)
                avatar = Game::avatarsController->GetAvatarBuiltinKey(DefaultAvatarId, false).value_or("");
        } else if (player.avatarinfo().ignoregameavatar()) {
            avatar = player.avatarinfo().avatarurl();
        } else if (Game::avatarsController) {
            avatar = Game::avatarsController->GetAvatarBuiltinKey(player.avatarinfo().avatarid(), false).value_or("");
        }
        loadingUI->ShowOpponent(MatchmakingPlayerInfo{player.name(), avatar});
    }
    if (GameLevel* level = gameRoom.GetGameLevel())
        if (ICharacterController* characters = level->GetCharacterController())
            for (const auto& bot : kept->bots())
                characters->AddCharacterComplexity(bot.characterid(), bot.complexityid());
    // This has to follow LoadLevel, because the processor takes the room's current level.
    CreateMessageProcessor();
}

// Replaces the processor and its position markers. ReceiveGameFinish also calls it when a match
// ends without a level; the processor then gets a null level.
void ArenaController::CreateMessageProcessor() {
    ReleaseMessageProcessor();
    Room& room = Game::GetRoom();
    MatchMessagesHooks hooks;
    hooks.showPlayerReaction = [this](std::uint32_t c, std::int32_t id) { ShowPlayerReaction(c, id); };
    hooks.updateStatsData = [this] { UpdateStatsData(); };
    hooks.showCharacterTransformNotification = [](std::uint32_t c, const std::string& key) {
        if (ArenaPanel* panel = Game::GetRoom().Presenter().Hud().Panel())
            panel->ShowCharacterTransformNotification(c, key);
    };
    syncMarkers = std::make_unique<SyncPositionMarkers>();
    hooks.showSyncPosition = [this](std::uint32_t c, Coord cell, int color) {
        // ReleaseMessageProcessor drops the markers at once but may free the processor only later,
        // so this hook can still be called without them.
        if (!syncMarkers) return;
        const LevelViewPresenter* views = Game::GetRoom().Presenter().LevelViews();
        syncMarkers->Show(c, views ? views->CellView(cell) : nullptr, color);
    };
    messagesProcessor = std::make_unique<NetworkMessagesProcessor>(room.GetGameLevel(), std::move(hooks));
    // The room holds a plain pointer while this controller owns the processor.
    // ReleaseMessageProcessor and the destructor therefore clear the pointer before the processor
    // goes.
    room.SetMessagesProcessor(messagesProcessor.get());
}

void ArenaController::OnRoomLoaded() {
    // The state may have moved on while the level loaded; only a match still in its loading state
    // may go on to wait for the start.
    if (!Game::State().Is(GameState::LoadingArena)) return;
    Game::State().SetGameState(GameState::WaitGameStart);
    if (arenaStartAnalytic) arenaStartAnalytic->WaitingForGameStart();
    SendGameReadyEvent();
}

// Handles both the first start and a start after a reconnect. It stores the message and begins the
// intro; the level itself starts in ProcessGameStart, once the intro is over.
void ArenaController::ReceiveGameStart(const SvMessages::GameStart& gameStart) {
    GameLevel* level = Game::GetRoom().GetGameLevel();
    if (!messagesProcessor || !level) {
        log.Error("GameStart before LoadRoom dropped");
        return;
    }
    Profile::MatchState state = GetMatchState(matchId);
    // The flag comes from the device's saved record and not from this object, so a match rejoined
    // after the game was restarted is still seen as a reconnect when a local profile holds that
    // record.
    isFirstStart = !state.IsGameStarted;
    if (!isFirstStart) {
        if (arenaStartAnalytic) arenaStartAnalytic->GameStartReconnect();
    } else {
        state.IsGameStarted = true;
        SetMatchState(state);
        if (arenaStartAnalytic) arenaStartAnalytic->GameStartInitial();
        // Passive boosters are reported on the first start only, so a reconnect does not count
        // them twice.
        if (const PassiveBoostersController* passive = level->GetPassiveBoostersController())
            passive->SendGameStartAnalytic([](std::uint32_t boosterId, std::uint32_t gradeRank) {
                return Game::Profile().Boosters().GetPassiveBoosterCount(boosterId, gradeRank);
            });
    }
    messagesProcessor->Clear();
    // Read before the assignment below, which would make it true every time.
    const bool pending = lastReceivedGameStart.has_value();
    lastReceivedGameStart = gameStart;
    if (pending) return;  // the newer start replaces the pending one; one intro runs
    // The intro lasts for the time left until the server's start plus a fixed delay: a start at
    // 5000 ms with the level at 3000 ms gives 2000 ms plus the delay.
    ShowUI(gameStart.starttimems() - level->Time() + processGameStartDelayMs);
}

// Leads to the intro by one of two ways. With the match window already open, as after a reconnect
// during play, the intro begins at once; otherwise the level's view and the window are set up
// while the loading screen is faded. Both end in ProcessGameStart.
void ArenaController::ShowUI(std::int64_t introTime) {
    Room& room = Game::GetRoom();
    GameLevel* level = room.GetGameLevel();
    HudPresenter& hud = room.Presenter().Hud();
    // The callbacks below are bound to this object's life and not to the controller's, so that
    // CancelPendingStart can end them all by replacing it.
    const Trackable& waits = *startWaits;
    const auto showIntro = [this, introTime, &waits] {
        // The level is looked up again because fades run in between and the room may have lost it
        // by then.
        if (GameLevel* current = Game::GetRoom().GetGameLevel())
            current->TryShowIntro(introTime, Callback<>(waits, [this] { ProcessGameStart(); }));
    };
    if (hud.Window() && hud.Window()->IsActive()) {
        level->PrepareBeforeGameStart(introTime);
        showIntro();
        return;
    }
    const auto afterFade = [this, introTime, showIntro] {
        Room& current = Game::GetRoom();
        GameLevel* loaded = current.GetGameLevel();
        if (!loaded) return;
        // The view is shown first, then the wallets' characters are added, and only then is the
        // window opened and its click event used.
        current.ShowLevelView();
        HudPresenter& presenter = current.Presenter().Hud();
        if (const LevelStats* bank = current.Bank())
            for (std::uint32_t id : bank->CharacterIds()) presenter.AddCharacter(*loaded, id);
        if (Game::uiManager) Game::uiManager->CloseAllWindows();
        presenter.Open(*loaded);
        if (ArenaWindow* opened = presenter.Window()) {
            // The handler is removed before it is added, so another pass through here does not
            // make one tap activate a booster twice.
            opened->BoosterClickEvent.RemoveAll(*this);
            opened->BoosterClickEvent.Add(*this, &ArenaController::ActivateBoosterHandler);
        }
        SubscribeEmoji();
        loaded->PrepareBeforeGameStart(introTime);
        if (loadingUI)
            loadingUI->UnFade(Callback<>(*startWaits, showIntro), false);
        else
            showIntro();
    };
    if (loadingUI)
        loadingUI->Fade(Callback<>(waits, afterFade), false);
    else
        afterFade();
}

// Runs when the intro ends. It takes the latest stored GameStart, which may be newer than the one
// that began the intro.
void ArenaController::ProcessGameStart() {
    if (!lastReceivedGameStart) return;
    const SvMessages::GameStart gameStart = std::move(*lastReceivedGameStart);
    // Cleared before the level starts, so the next GameStart counts as a new one and gets its own
    // intro.
    lastReceivedGameStart.reset();
    Room& room = Game::GetRoom();
    GameLevel* level = room.GetGameLevel();
    if (!level || !messagesProcessor) return;
    room.Presenter().Hud().ShowHud();
    Game::State().SetGameState(GameState::Arena);
    // The bots are set up before the start message is processed, and the room starts the level
    // last, when both are in place.
    messagesProcessor->SetupBotCharacters(gameStart.botcharacters());
    messagesProcessor->ProcessGameStart(gameStart);
    if (!level->IsLevelStarted() && room.Bank()) room.Bank()->Notify();
    room.StartLevel(gameStart.starttimems(), isFirstStart);
}

void ArenaController::SubscribeEmoji() {
    EmojiPanel* emoji = Emoji();
    if (!emoji) return;
    emoji->EmojiClickEvent.RemoveAll(*this);
    emoji->EmojiClickEvent.Add(*this, &ArenaController::SendEmoji);
}

// Makes a waiting start harmless. Clearing the message stops ProcessGameStart at its first line,
// and the new Trackable ends the life that the fade and intro callbacks are bound to. Call it
// wherever a match ends, fails or is replaced.
void ArenaController::CancelPendingStart() {
    lastReceivedGameStart.reset();
    startWaits = std::make_unique<Trackable>();
}

// Builds the result and shows it in one of two ways: through the running level, or through a
// finish screen of its own when there is no level or the finish is already on record, as after a
// restart of the game.
void ArenaController::ReceiveGameFinish(const SvMessages::GameFinish& gameFinish) {
    // A repeated finish is dropped, since the finish screen is already the current state.
    if (Game::State().Is(GameState::ArenaFinish)) return;
    const std::uint32_t activityId = gameFinish.activityinfo().activityid();
    const std::uint32_t levelId = gameFinish.activityinfo().levelid();
    if (const auto problem = UnknownActivityOrLevel(activityId, levelId)) {
        log.WithField("activityInfo", MessageText(gameFinish.activityinfo())).Error("GameFinish of an " + *problem);
        CancelPendingStart();
        ShowFatalError(0, "GameFinish of an " + *problem);
        return;
    }
    if (loadingUI) loadingUI->UnFade({}, true);
    const std::string ownId = ownUserId ? ownUserId() : OwnUserIdFromClient();
    // The characters are read again from this message because no LoadRoom may have come in this
    // run. An own id that is not in the list leaves 0.
    playerCharacterId = 0;
    std::string mateId;
    for (const SvMessages::GamePlayer& player : gameFinish.players()) {
        if (player.userid() == ownId) {
            playerCharacterId = player.characterid();
        } else {
            partnerCharacterId = player.characterid();
            // A partner without a user id is recorded as "bot"; with no partner in the list the id
            // stays empty.
            mateId = player.userid().empty() ? "bot" : player.userid();
        }
    }
    Game::Profile().Session().SetMateId(mateId);
    Room& room = Game::GetRoom();
    GameLevel* level = room.GetGameLevel();
    const Configs::ProtobuffConfigContainer& balance = *room.Balance();
    std::shared_ptr<LevelStats> stats;
    bool coop = false;
    // A live level supplies its own counted stats and tells from its goal split whether the match
    // is cooperative. Without one, empty stats get an entry for each listed player and the configs
    // answer the question.
    if (level) {
        stats = level->stats;
        coop = !level->GetConfig().goalsplit();
    } else {
        if (!messagesProcessor) CreateMessageProcessor();
        stats = std::make_shared<LevelStats>(balance);
        for (const SvMessages::GamePlayer& player : gameFinish.players()) stats->AddCharacter(player.characterid());
        coop = LevelUtils::IsCoopLevel(balance, activityId, levelId);
    }
    // Looked up by the message's match id and not by the field, as the finish may belong to a
    // match that this controller did not start.
    Profile::MatchState state = GetMatchState(gameFinish.matchid());
    auto kept = std::make_shared<SvMessages::GameFinish>(gameFinish);
    lastGameFinish = kept;
    LevelResultSource source;
    source.stats = stats;
    source.playerCharacterId = playerCharacterId;
    source.mateId = mateId;
    source.activityId = activityId;
    source.levelId = levelId;
    source.matchId = gameFinish.matchid();
    source.finishTime = float(room.TimePassedSinceMatchmakingStart());
    source.gameFinish = kept.get();
    source.coop = coop;
    // Still the value from before this finish; the flag is set only at the end of the method. The
    // result can thus tell a first showing from a repeated one.
    source.isAlreadyShowed = state.IsGameFinished;
    const LevelResult result(balance, source);
    const auto showWithoutLevel = [&] {
        if (!FinishGameController) RunOffline();
        if (!FinishGameController) return;
        auto data = std::make_shared<const FinishGameData>(
            result, std::vector<SvMessages::GamePlayer>(gameFinish.players().begin(), gameFinish.players().end()),
            ArenaElementsState{}, balance, ownId);
        // The finished kitchen stands behind the finish screen first.
        const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
        const auto* forms = balance.GetConfig<Configs::KitchenFormsConfigEntity>();
        const auto form = forms ? forms->GetKitchenForm(levelId) : nullptr;
        // The data is held by a shared pointer in the callback, which may run after this method
        // has returned. The controller is tested again there for the same reason.
        const Callback<> show(*this, [this, data] {
            SubscribeEmoji();
            if (FinishGameController) FinishGameController->ProcessFinishData(data);
        });
        room.ShowFinishedKitchen(events ? events->GetKitchenId(activityId) : 0,
                                 form ? form->kitchenformid() : SvConfigCommon::EnvironmentSize6X9, show);
    };
    // A finish already on record is shown again only if its window is not up, and without the RTT
    // tracking and the survey call below, so neither counts the match twice.
    if (state.IsGameFinished) {
        CancelPendingStart();
        if (!FinishGameController || !FinishGameController->IsFinishGameWindowActive()) showWithoutLevel();
        Game::State().SetGameState(GameState::ArenaFinish);
        return;
    }
    if (Game::State().Is(GameState::LoadingArena)) return;
    CancelPendingStart();
    Game::Analytics().TrackRTT(source.finishTime);
    Game::State().SetGameState(GameState::ArenaFinish);
    if (level)
        level->FinishLevelOnline(result);
    else
        showWithoutLevel();
    if (Game::survey) Game::survey->ProcessLevelFinish();
    state.IsGameFinished = true;
    SetMatchState(state);
}

// The player's own wish to leave. During play it first marks the player as gone and sends the
// leave analytics, while the level and its stats still exist; FinishGame then does the leaving.
void ArenaController::LeaveGame() {
    Room& room = Game::GetRoom();
    if (Game::State().Is(GameState::Arena) && room.Bank()) {
        room.Bank()->PlayerLeft = true;
        if (const auto* balance = room.Balance()) {
            LevelResultSource source;
            source.stats = room.GetGameLevel() ? room.GetGameLevel()->stats : nullptr;
            source.playerCharacterId = playerCharacterId;
            source.mateId = room.GetGameLevel() ? room.GetGameLevel()->GetMateId() : std::string();
            source.activityId = levelData.ActivityId;
            source.levelId = levelData.LevelId;
            source.matchId = matchId;
            source.finishTime = float(room.TimePassedSinceMatchmakingStart());
            source.coop = room.IsCoop();
            // Stats come from the level, so a match without one sends nothing.
            if (source.stats) LevelResult(*balance, source).SendLeaveAnalytic(Game::Analytics());
        }
    }
    FinishGame();
}

// Offline there is no server to ask, so the level is left at once. A network match asks the server
// and waits for its GameLeave.
void ArenaController::FinishGame() {
    if (Game::Mode() == GameMode::Offline) {
        Game::ExitLevel();
        return;
    }
    // The server's GameLeave brings the player out; without an answer in time the player leaves anyway.
    SendFlowMessage(SvMessages::GameMessageTypeGameLeave);
    // A second request while the timer runs sends the message again but does not restart the wait,
    // so repeated taps cannot put off the exit.
    if (!Game::routines || leaveWait.Pending()) return;
    leaveWait = Game::routines->After(*this, LeaveAnswerWait, Callback<>(*this, [this] {
        // The match may have been left in the meantime; ExitArena sets the mode to None.
        if (Game::Mode() != GameMode::Master) return;
        log.Warn("the server did not answer the leave; leaving the match");
        ExitArena();
    }));
}

// The handlers are removed before the adapter is closed, so nothing raised by the closing comes
// back into this controller.
void ArenaController::ReleaseNetworkClient() {
    if (!serviceAdapter) return;
    serviceAdapter->ReceiveMessageEvent.RemoveAll(*this);
    serviceAdapter->ReceiveArenaErrorEvent.RemoveAll(*this);
    serviceAdapter->CloseEvent.RemoveAll(*this);
    serviceAdapter->Close(true);
    // It may be raising the message that brought us here: freed at the frame's end.
    if (Game::routines)
        Game::routines->DestroyLater(std::move(serviceAdapter));
    else
        serviceAdapter.reset();
}

void ArenaController::ReleaseMessageProcessor() {
    // The markers go even when there is no processor. For the processor, the room's pointer is
    // cleared first, then it is released, and its memory goes last.
    syncMarkers.reset();
    if (!messagesProcessor) return;
    Game::GetRoom().SetMessagesProcessor(nullptr);
    messagesProcessor->Release();
    if (Game::routines)
        Game::routines->DestroyLater(std::move(messagesProcessor));
    else
        messagesProcessor.reset();
}

// The one full way out of a network match, reached from the server's leave, the leave timer and
// Game::ExitLevel. The pending waits end first, then the client and the processor go, and the room
// is left last, when nothing here still feeds its level.
void ArenaController::ExitArena() {
    leaveWait.Cancel();
    CancelPendingStart();
    Game::SetMode(GameMode::None);
    ReleaseNetworkClient();
    ReleaseMessageProcessor();
    if (ArenaWindow* window = Game::GetRoom().Presenter().Hud().Window()) window->BoosterClickEvent.RemoveAll(*this);
    if (EmojiPanel* emoji = Emoji()) emoji->EmojiClickEvent.RemoveAll(*this);
    if (loadingUI) loadingUI->UnFade({}, true);
    // The loading screen is not owned here, so the pointer is dropped with the match that lent it.
    loadingUI = nullptr;
    Game::GetRoom().ExitRoom();
}

void ArenaController::OnReceiveArenaError(const SvEvents::ArenaError& error) {
    GameStateManager& state = Game::State();
    // Only an error before play counts as a failed start in analytics; one during play just closes
    // the link and shows the window.
    if (arenaStartAnalytic && (state.Is(GameState::ConnectingToServer) || state.Is(GameState::WaitGameStart) ||
                               state.Is(GameState::LoadingArena)))
        arenaStartAnalytic->StartArenaError(error.code());
    // The adapter is closed but kept; ExitArena frees it when the player leaves through the error
    // window.
    if (serviceAdapter) serviceAdapter->Close(true);
    CancelPendingStart();
    ShowFatalError(error.code(), error.message());
}

void ArenaController::ShowFatalError(std::int32_t code, const std::string& info) {
    UIManager* ui = Game::uiManager;
    // Without the window there is only a log line. With it, the window's action leaves the level,
    // and in a Master match that means ExitArena.
    if (!ui || !ui->GetWindow<ErrorArenaWindow>()) {
        log.WithField("errorCode", std::int64_t(code)).WithField("errorInfo", info).Warn("no window for a match error");
        return;
    }
    ui->ShowWindow<ErrorArenaWindow>(
        ErrorArenaWindow::Data{ArenaErrorWindowType::Fatal, code, info, Callback<>(*this, [] { Game::ExitLevel(); })});
}

// Sends a message that carries a type and no payload, as ready and leave need. Without an adapter
// it does nothing, and the caller is not told.
void ArenaController::SendFlowMessage(SvMessages::GameMessageType type) {
    if (!serviceAdapter) return;
    SvMessages::GameMessage message;
    message.set_type(type);
    serviceAdapter->SendGameEvent(message);
}

void ArenaController::SendGameReadyEvent() { SendFlowMessage(SvMessages::GameMessageTypeGameReady); }

void ArenaController::Send(const SvMessages::GameMessage& message) { SendPlayerInputEvent(message); }

void ArenaController::SendPlayerInputEvent(const SvMessages::GameMessage& message) {
    if (serviceAdapter) serviceAdapter->SendGameEvent(message);
}

void ArenaController::SendPlayerBoosterRelease(std::uint32_t characterId, std::uint32_t boosterId) {
    if (!serviceAdapter) return;
    SvMessages::GameMessage message;
    message.set_type(SvMessages::GameMessageTypeBoosterActivation);
    message.mutable_boosteractivation()->set_characterid(characterId);
    message.mutable_boosteractivation()->set_boosterid(boosterId);
    serviceAdapter->SendGameEvent(message);
}

void ArenaController::SendEmoji(std::int32_t id) { SendPlayerReaction(playerCharacterId, id); }

// Sends the reaction and shows it here at once, without waiting for the server. With no adapter it
// is neither sent nor shown.
void ArenaController::SendPlayerReaction(std::uint32_t author, std::int32_t reactionId) {
    if (!serviceAdapter) return;
    SvMessages::GameMessage message;
    message.set_type(SvMessages::GameMessageTypePlayerReaction);
    message.mutable_playerreaction()->set_characterid(author);
    const auto raw = std::uint32_t(reactionId);
    std::string bytes(4, '\0');
    // The id travels as four bytes, lowest first: 258 becomes 2, 1, 0, 0. The unsigned copy keeps
    // the shifts well defined for negative ids.
    for (int i = 0; i < 4; ++i) bytes[std::size_t(i)] = char(raw >> (8 * i) & 0xFF);
    message.mutable_playerreaction()->set_reaction(bytes);
    serviceAdapter->SendGameEvent(message);
    ShowPlayerReaction(author, reactionId);
}

// Shows own and partner reactions alike, over the cook during play and in the finish window
// afterwards. When neither window is active the reaction is dropped. Only the player's own
// reactions count in analytics, with the place named.
void ArenaController::ShowPlayerReaction(std::uint32_t characterId, std::int32_t reactionId) {
    Room& room = Game::GetRoom();
    const ArenaWindow* window = room.Presenter().Hud().Window();
    EmojiPanel* emoji = Emoji();
    if (window && window->IsActive()) {
        if (!emoji || !emoji->IsActive()) return;
        ActorsViewPresenter* actors = room.Presenter().ActorsViews();
        CharacterView* view = actors ? actors->GetCharacterView(characterId) : nullptr;
        if (!view) return;
        if (GameCameraManager::HasInstance()) emoji->camera = GameCameraManager::Instance()->MainCamera();
        emoji->ShowAnimatingEmoji(characterId, reactionId, std::make_shared<CharacterEmojiPosition>(*view),
                                  view->IsNearLeftWall());
        if (characterId == playerCharacterId) Game::Analytics().EmoteSent(reactionId, "arena");
        return;
    }
    if (FinishGameController && FinishGameController->IsFinishGameWindowActive()) {
        FinishGameController->ShowAnimatedEmoji(characterId, reactionId);
        if (room.GetGameLevel() && characterId == playerCharacterId)
            Game::Analytics().EmoteSent(reactionId, "result_window");
    }
}

// The wallets and the boosters are refreshed separately, because the stats bank and the level can
// each be missing.
void ArenaController::UpdateStatsData() {
    Room& room = Game::GetRoom();
    HudPresenter& hud = room.Presenter().Hud();
    if (const LevelStats* bank = room.Bank()) hud.UpdateWallets(*bank);
    if (GameLevel* level = room.GetGameLevel()) hud.UpdateBoosters(playerCharacterId, level->Time());
}

// Activates a booster here without waiting for the server. One that would have no effect now only
// brings up a notice: nothing is sent and nothing is used.
void ArenaController::ActivateBoosterHandler(std::uint32_t boosterId) {
    Room& room = Game::GetRoom();
    GameLevel* level = room.GetGameLevel();
    ActiveBoostersController* boosters = level ? level->GetActiveBoostersController() : nullptr;
    if (!boosters) return;
    ArenaWindow* window = room.Presenter().Hud().Window();
    if (!boosters->IsEffectiveBoosterActivation(boosterId, playerCharacterId)) {
        if (window) window->ShowBoosterIneffectiveInfo();
        return;
    }
    BaseCharacter* player = level->GetCharacterController() ? level->GetCharacterController()->GetPlayer() : nullptr;
    if (!player) return;
    // The cook's walk and queued taps are dropped before the activation, so no earlier order is
    // carried out after it.
    player->PathFollower().Stop();
    if (GameInput* input = level->GetGameInput()) input->ClearQueue(player->Id());
    SendPlayerBoosterRelease(player->Id(), boosterId);
    boosters->ActivateBooster(boosterId, player->Id());
    if (window) {
        // The window is updated last, so that it shows the state after the activation.
        window->UpdateBoosters(player->Id(), level->Time());
        window->ActivateBooster(player->Id(), boosterId);
    }
}

void ArenaController::CloseInternal() {
    // The adapter object stays, so ConnectInternal and DoReconnect can still use it.
    if (serviceAdapter) serviceAdapter->Close(false);
}

void ArenaController::ConnectInternal() {
    // After an arena error the token is gone: no connection without one.
    if (serviceAdapter && serviceAdapter->HasToken()) serviceAdapter->ConnectInternal();
}

void ArenaController::DoReconnect() {
    if (serviceAdapter) serviceAdapter->DoReconnect({});
}

}  // namespace Zestory
