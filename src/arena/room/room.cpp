/*
 * Takes a level from the request to load it, through play, to its release and the way back to the
 * lobby. LoadLevel and ReloadLevel prepare a context and a builder, a routine then fills the
 * object pools over several frames, and FinishLoading attaches the views, builds the level and
 * takes it over from the builder. Update drives the running level, whose finish event hands the
 * result to the finish-game flow. A load number tells the current load from older ones, so a stale
 * routine stops at its next check. Releasing comes in two steps: ReleaseLevel ends the level and
 * its views, and Release gives up the objects, which the loop frees later.
 */
#include "arena/room/room.h"

#include <limits>
#include "tutorial/tutorial_level_hooks.h"

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer_controller.h"
#include "arena/arena_controller.h"
#include "arena/finish/finish_game_data.h"
#include "arena/finish/finish_game_window.h"
#include "arena/online/network_level_builder.h"
#include "base/loop.h"
#include "configs/bot_configs.h"
#include "configs/config_container.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "devtools/drive/game_hooks.h"
#include "engine/assets/async_loading.h"
#include "engine/scene/scene.h"
#include "level/countdown/timer_controller.h"
#include "level/game_level.h"
#include "level/input/game_input.h"
#include "level/offline/offline_level_builder.h"
#include "level/offline/offline_level_data.h"
#include "level/offline/offline_room.h"
#include "level/stats/level_stats.h"
#include "meta/finish_game/finish_game_actions.h"
#include "meta/metagame.h"
#include "meta/survey_hooks.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "profile/session_profile.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/loading_window.h"
#include "view/base/actors_view_presenter.h"
#include "view/camera/game_camera_manager.h"
#include "view/level/game_level_view.h"
#include "view/pools/gameplay_templates.h"
#include "view/pools/pool_manager.h"
#include "view/pools/template_catalogue.h"

namespace Zestory {

Room& Game::GetRoom() { return Part<Room>(); }

namespace {
// Serves the log alone; a value outside the enum gives "Unknown".
const char* BuilderName(LevelBuilderType type) {
    switch (type) {
        case LevelBuilderType::Offline: return "Offline";
        case LevelBuilderType::Network: return "Network";
    }
    return "Unknown";
}

// A loading phase that the loading screen follows; done when its step of the load is over.
std::shared_ptr<AsyncInstantiate> Phase() { return std::make_shared<AsyncInstantiate>(); }
// The counts are made equal along with the flag, so a reader of either sees a finished phase.
void Complete(AsyncInstantiate& phase) {
    phase.loadedCount = phase.totalCount;
    phase.isDone = true;
}
}  // namespace

namespace {
// Leaving a level, the camera goes back to the lobby's view of the small board.
void ForceCameraToLobby() {
    // Without a scene or a camera manager there is nothing to move, and asking first keeps
    // Instance() from being used when there is none.
    if (!Scene::Active() || !GameCameraManager::HasInstance()) return;
    if (BaseCameraController* camera = GameCameraManager::Instance()->MainCameraController())
        if (camera->IsInitialized()) camera->SetStateForce(CameraState::Common, SvConfigCommon::EnvironmentSize6X9);
}

// Throws where others would return null, because the room keeps the loop by reference and cannot
// exist without it.
Loop& GameLoop() {
    if (!Game::routines) throw std::logic_error("the room needs the game's loop");
    return *Game::routines;
}
}  // namespace

Room::Room() : Room(GameLoop()) {}

// The lambdas given to the presenter capture `this` plainly, which holds because the presenter is
// a member and dies with the room.
Room::Room(Loop& loop) : loop(loop), presenter(loop), offlineClock(loop.GetClock()) {
    presenter.secondsSinceLoadingStart = [this] { return TimePassedSinceMatchmakingStart(); };
    // Without a level there is nothing left to count down to.
    presenter.levelTime = [this] { return level ? level->Time() : std::numeric_limits<std::int64_t>::max(); };
    // The hook is not a member and can outlive the room, so it holds a Ref and looks at it on each
    // call instead of capturing `this`.
    Drive::GameHooks::autoplay = [room = Ref<Room>(this)]() -> std::optional<std::string> {
        if (Room* alive = room.Get()) return alive->HandPlayerToBot();
        return "no room";
    };
    // A builder is made only from data of its own type: any_cast on a pointer gives null for
    // another type instead of throwing, and GetLevelBuilder reports that null.
    levelBuilders[LevelBuilderType::Offline] = [](LevelContext& context,
                                                  const std::any& data) -> std::unique_ptr<LevelBuilder> {
        const auto* offline = std::any_cast<OfflineLevelData>(&data);
        if (!offline) return nullptr;
        return std::make_unique<OfflineLevelBuilder>(context, *offline);
    };
    levelBuilders[LevelBuilderType::Network] = [](LevelContext& context,
                                                  const std::any& data) -> std::unique_ptr<LevelBuilder> {
        const auto* network = std::any_cast<NetworkLevelData>(&data);
        if (!network) return nullptr;
        return std::make_unique<NetworkLevelBuilder>(context, *network);
    };
}

// The load is stopped first, so its routine cannot resume into a room that is going away.
Room::~Room() {
    CancelLoading();
    if (GetGameLevel()) GetGameLevel()->Release();
}

// Returns nothing on success, else the reason for refusing. The local `level` comes from
// GetGameLevel and hides the member, so a level that its builder still holds counts too.
std::optional<std::string> Room::HandPlayerToBot() {
    GameLevel* level = GetGameLevel();
    if (!level || level->IsReleased()) return "no level is being played";
    ICharacterController* characters = level->GetCharacterController();
    BaseCharacter* cook = characters ? characters->GetPlayer() : nullptr;
    if (!cook) return "the level has no cook of the player's";
    // Set ahead of the transformation, so the grade is in place when the cook becomes a bot.
    cook->ComplexityId = Configs::BotLevelsConfigEntity::FallbackId;
    cook->TransformIntoBot();
    return std::nullopt;
}

// Both are borrowed and have to live until they are replaced. Pass them together: the game's own
// are taken only when the balance is null, so a balance without a mix makes loading fail.
void Room::SetBalance(const Configs::ProtobuffConfigContainer* newBalance, const MixController* newMix) {
    balance = newBalance;
    mix = newMix;
}

// Looks the game's configs up without storing them, unlike PrepareLoading, which keeps what it
// finds for later loads.
const Configs::ProtobuffConfigContainer* Room::Balance() const {
    if (balance) return balance;
    return Game::configs ? &Game::configs->Container() : nullptr;
}

// While loading, the level still belongs to the builder; after TakeLevel the room's own pointer
// answers. Callers therefore see a level before it is playable and have to check for null after
// Release.
GameLevel* Room::GetGameLevel() const { return level ? level.get() : builder ? builder->Level() : nullptr; }
bool Room::IsGameStarted() const { return GetGameLevel() && GetGameLevel()->IsLevelStarted(); }
IGameLevel* Room::Level() const { return GetGameLevel(); }
LevelStats* Room::Bank() const { return GetGameLevel() ? GetGameLevel()->stats.get() : nullptr; }
// Read from the session and not from the level, so it is known before a level exists; 0 without an
// arena session.
std::uint32_t Room::LevelId() const {
    const auto& arena = Game::Profile().Session().Arena;
    return arena ? arena->LevelId : 0;
}

// Parts that are not available, such as the kitchens or the localised names, keep the defaults of
// LevelPlayerProfile.
LevelPlayerProfile Room::PlayerFromProfile() const {
    LevelPlayerProfile player;
    Profile::ProfileFacade& profile = Game::Profile();
    player.skinId = std::uint32_t(profile.Skins().SelectedSkin());
    player.userId = OwnUserId();
    if (const auto kitchens = profile.Kitchens().GetValue()) player.kitchens = KitchenUpgradesOf(*kitchens);
    if (LocalizationManager* loc = Game::Loc()) {
        player.playerName = loc->Get("you_name");
        player.partnerName = loc->Get("your_partner_name");
        player.chiefName = loc->Get("chief_name");
    }
    return player;
}

// Seconds on the monotonic clock, which changes of the wall clock do not disturb: 2,500,000,000 ns
// give 2.5.
double Room::Now() const { return double(loop.GetClock().MonotonicNanos()) / 1e9; }
// Right only if the start time passed to the load was taken on the same scale as Now().
double Room::TimePassedSinceMatchmakingStart() const { return Now() - startTime; }
bool Room::IsCoop() const { return GetGameLevel() && GetGameLevel()->IsCoop(); }

// Keeps the arguments as members so that ReloadLevel can use them again. `finished` runs at the
// end of FinishLoading only: a preparation that fails, or a load that is cancelled, does not call
// it.
void Room::LoadLevel(double newStartTime, SvConfigCommon::ArenaLevelType arenaType, LevelBuilderType levelBuilderType,
                     std::any initData, SvConfigCommon::EnvironmentSize newEnvironmentSize, Callback<> finished) {
    // A driver that loads over a level it did not leave gets the old one released first.
    CancelLoading();
    if (GetGameLevel()) {
        ReleaseLevel();
        Release();
    }
    arenaLevelType = arenaType;
    currentInitData = std::move(initData);
    currentLevelBuilderType = levelBuilderType;
    environmentSize = newEnvironmentSize;
    // Has to come after CancelLoading, which clears the stored callback.
    onFinishLoading = std::move(finished);
    if (!PrepareLoading(newStartTime)) return;
    isLoading = true;
    // The number is read after PrepareLoading has raised it, so the routine carries that of its
    // own load.
    loading = loop.Start(*this, PrepareGamePool(loadNumber));
}

// Uses the builder type, the initial data and the board size of the last LoadLevel; only the start
// time and the callback are new. A level still held by its builder counts as well, so a reload in
// the middle of loading starts over.
void Room::ReloadLevel(double newStartTime, Callback<> finished) {
    if (!GetGameLevel()) {
        log.Error("There is no level to reload");
        return;
    }
    CancelLoading();
    ReleaseLevel();
    Release();
    onFinishLoading = std::move(finished);
    if (!PrepareLoading(newStartTime)) return;
    // The bot is drawn again and may stand at another grade: the pools get what they lack before
    // the level is collected, so a reload also takes a frame or more.
    isLoading = true;
    loading = loop.Start(*this, PrepareGamePool(loadNumber));
}

// Makes the context before the builder, since the factories take it by reference. On false no
// builder and no context of this attempt remain.
bool Room::PrepareLoading(double newStartTime) {
    startTime = newStartTime;
    // With load 4 running, CancelLoading moves the number to 5 and this line to 6; a routine that
    // resumes with 4 finds the difference and ends.
    ++loadNumber;
    if (!balance && Game::configs) {
        balance = &Game::configs->Container();
        mix = &Game::GetMixController();
    }
    if (!balance || !mix) {
        log.Error("no balance to build a level with");
        return false;
    }
    // Both conditions count: a network level without a match clock runs on the offline clock and
    // gets no message sink.
    const bool online = currentLevelBuilderType == LevelBuilderType::Network && matchClock;
    context = std::make_unique<LevelContext>(LevelContext{
        *balance, *mix, Game::Mode(), loop, online ? *matchClock : offlineClock, loop.Stream("level"), presenter});
    context->player = playerProfile ? *playerProfile : PlayerFromProfile();
    context->botSkins = botSkins;
    if (online) context->messages = matchSink;
    // The debug grade for bots is read only when the player comes from the profile, not when a
    // player was supplied.
    if (!playerProfile) context->debugBotComplexity = Game::Profile().Debug().GetLoadDebugBotComplexityState();
    builder = GetLevelBuilder(currentLevelBuilderType, currentInitData);
    // The builder goes before the context it was made with.
    if (!builder || !CheckBuildable(*builder)) {
        builder.reset();
        context.reset();
        return false;
    }
    return true;
}

// Needs `context` to be set already, because the factory call dereferences it.
std::unique_ptr<LevelBuilder> Room::GetLevelBuilder(LevelBuilderType type, const std::any& initData) {
    const auto factory = levelBuilders.find(type);
    if (factory == levelBuilders.end()) {
        log.Error("Not found builder. Level type: " + std::string(BuilderName(type)));
        return nullptr;
    }
    std::unique_ptr<LevelBuilder> made = factory->second(*context, initData);
    if (!made) log.Error("Can't cast data to builder data!");
    return made;
}

// Reports the first problem found. The order matters: the later tests use `built`, which the first
// one has shown to be there, and `balance` has been checked by the caller.
bool Room::CheckBuildable(const LevelBuilder& made) const {
    const GameLevel* built = made.Level();
    const char* problem = nullptr;
    const auto* levels = balance->GetConfig<Configs::LevelsConfigEntity>();
    if (!built)
        problem = "the level could not be built";
    else if (!levels || !levels->GetLevelConfig(built->LevelId()))
        problem = "the level is not configured";
    else if (built->KitchenForm().width() <= 0 || built->KitchenForm().height() <= 0)
        problem = "the level's kitchen form is missing or has no grid size";
    else if (!made.GetPoolData())
        problem = "the level has no kitchen data";
    if (!problem) return true;
    log.WithField("levelId", std::int64_t(built ? built->LevelId() : 0)).Error(problem);
    return false;
}

namespace {
// Coins in the air at once after a table is served; more are made when needed.
constexpr int FlyingCoinPoolSize = 12;

// What the level's interface takes from the object pools besides the kitchen's own views: the
// coins that fly from a served table to the wallet, and the finish screen's podium.
void AddInterfacePools(Resources& resources, std::vector<PoolItem>& items) {
    const std::pair<const char*, int> pools[] = {{"Restaurant/Arena/FlyingCoin", FlyingCoinPoolSize},
                                                 {FinishGamePlayersView::ViewPath, 1}};
    for (const auto& [path, count] : pools) {
        PoolItem item;
        item.source = resources.LoadTemplate(path);
        item.InitialCount = count;
        // A template that cannot be loaded is left out, so the pools get no item without a source.
        if (item.source) items.push_back(std::move(item));
    }
}
}  // namespace

// The load number is a parameter by value and so lives in the coroutine's frame, unchanged while
// `loadNumber` moves on. It is compared again after the waits, before anything is done for the
// level.
Routine Room::PrepareGamePool(std::uint64_t load) {
    // Templates first, then the pools' initial instances; the bar follows each half.
    std::shared_ptr<AsyncInstantiate> templates = Phase();
    if (loadingUI) loadingUI->ShowLoading(0, 0.5f, templates);
    // Without a scene (the rules alone, in tests) there is nothing to show.
    Scene* scene = Scene::Active();
    const AbstractKitchenData* kitchenData = builder ? builder->GetPoolData() : nullptr;
    if (scene && kitchenData && balance) {
        ContentTemplateCatalogue catalogue(scene->GetResources());
        // Shared between the callback and the wait below, so an answer that comes after this
        // routine was stopped still writes to a living flag.
        auto loaded = std::make_shared<bool>(false);
        // Bound to the room: once the room is gone, the answer is dropped.
        Callback<std::vector<PoolItem>> added(*this, [loaded, scene](std::vector<PoolItem> items) {
            AddInterfacePools(scene->GetResources(), items);
            PoolManager::Instance()->AddPoolItems(std::move(items));
            *loaded = true;
        });
        templates = GameplayTemplates(*balance, catalogue)
                        .GetPoolItems(scene->GetResources(), loop, *kitchenData, std::move(added));
        if (loadingUI) loadingUI->ShowLoading(0, 0.5f, templates);
        // A named local stays in the coroutine's frame while the wait is suspended.
        std::function<bool()> templatesLoaded = [loaded] { return *loaded; };
        co_await WaitUntil(templatesLoaded);
        // Keeps a load that was replaced during the wait from filling the pools.
        if (load != loadNumber) co_return;
        std::shared_ptr<AsyncInstantiate> populate = PoolManager::Instance()->Populate();
        if (loadingUI) loadingUI->ShowLoading(0.5f, 1, populate);
        std::function<bool()> populated = [populate] { return populate->IsDone(); };
        co_await WaitUntil(populated);
    } else {
        // One frame for each half, so `finished` does not run inside LoadLevel even with nothing
        // to load.
        co_await NextFrame();
        Complete(*templates);
        std::shared_ptr<AsyncInstantiate> populate = Phase();
        if (loadingUI) loadingUI->ShowLoading(0.5f, 1, populate);
        co_await NextFrame();
        Complete(*populate);
    }
    if (load != loadNumber) co_return;
    if (loadingUI) loadingUI->ShowResourcesLoaded();
    FinishLoading(load);
}

// Checks the number and the builder once more, as everything below relies on them.
void Room::FinishLoading(std::uint64_t load) {
    if (load != loadNumber || !builder || !builder->Level()) return;
    // Comes before the build, so the views it asks for are made by the view presenters and not
    // swallowed by the fallback. A false result is accepted: the level then runs without views.
    CreateLevelView();
    // The views made by the build take their bars from the HUD.
    presenter.Hud().Prepare(*builder->Level());
    levelCollector.Build(*builder);
    level = builder->TakeLevel();
    level->FinishGameEvent.Add(*this, &Room::OnFinishGame);
    // The HUD takes the level while it is still loading, and follows its countdown.
    presenter.Hud().Attach(*level);
    LevelViewSubscribes(*level);
    // Moving the builder out leaves the member null, so from here GetGameLevel rests on `level`
    // alone.
    loop.DestroyLater(std::move(builder));
    isLoading = false;
    // The member is emptied before the call, because `finished` may start another load, which
    // stores a callback of its own.
    Callback<> finished = std::move(onFinishLoading);
    onFinishLoading.Reset();
    finished();
}

// False when the scene, the kitchen data, the pools or the mix are missing, or when the pool gives
// no view of the expected type; `levelView` is then left as it was.
bool Room::CreateLevelView() {
    const AbstractKitchenData* kitchenData = builder ? builder->GetPoolData() : nullptr;
    if (!Scene::Active() || !kitchenData || !PoolManager::HasInstance() || !mix) return false;
    PoolManager& pools = *PoolManager::Instance();
    const std::string name = ContentTemplateCatalogue::ArenaEnvironmentName(kitchenData->KitchenId);
    auto* view = dynamic_cast<GameLevelViewV2*>(pools.GetItem(name));
    if (!view) return false;
    SetParentAndReset(*view, nullptr);
    view->Init(std::int32_t(environmentSize));
    levelView = Ref<GameLevelViewV2>(*view);
    presenter.AttachViews(*view, pools, *mix, std::int32_t(environmentSize));
    const auto* settings = balance ? balance->GetConfig<Configs::GameSettingConfigEntity>() : nullptr;
    if (ActorsViewPresenter* actors = presenter.ActorsViews()) {
        if (settings && settings->Config())
            actors->SetCookTurnSpeeds(
                {settings->Config()->character_angular_speed(), settings->Config()->character_angular_speed_staying()});
        // The statistics are looked up on each report, since the tracker is set before the room
        // owns the level. Without a level the distance is ignored.
        actors->SetMovementTracker(Callback<std::uint32_t, float>(*this, [this](std::uint32_t id, float distance) {
            if (LevelStats* stats = Bank())
                stats->TrackCharacterMovementDistance(id, distance, loop.Frame(), loop.Time().deltaTime);
        }));
    }
    return true;
}

// Needs the built level and the attached view; without a view there is nothing to connect.
void Room::LevelViewSubscribes(GameLevel& built) {
    if (!levelView) return;
    // Owner of the subscriptions below, so resetting it ends them together. The lambdas hold the
    // view as a raw pointer, which works because the listener is reset before the view returns to
    // its pool.
    viewListener = std::make_unique<Trackable>();
    GameLevelViewV2* view = levelView.Get();
    built.StartGameEvent.Add(*viewListener, [view](IGameLevel& l) { view->OnLevelStart(l); });
    built.FinishGameEvent.Add(*viewListener, [view](IGameLevel& l, const LevelResult&) { view->OnLevelFinish(l); });
    if (ICustomerController* customers = built.GetCustomerController())
        customers->CustomersGotRecipeEvent.Add(
            *viewListener,
            [view](Customer& customer, SvConfigCommon::RecipeTypeID recipe) { view->OnGiveRecipe(customer, recipe); });
    // Only cells without a device are listened to here; the input for the view presenters is
    // connected just below.
    if (GridView* grid = view->GetGridView())
        for (const Cell& cell : built.GetGrid().Cells())
            if (!cell.HasDevice())
                if (CellView* cellView = grid->GetCell(cell.coord))
                    cellView->CellInputEvent.Add(*viewListener, [this](Coord c) { OnCellInput(c); });
    presenter.AttachInput(built.GetGameInput());
    view->PostInitialize(built);
    // Out of sight until the loading is over.
    view->GetTransform().SetPosition({0, -50, 0});
}

// The listener goes first and the pool gets the view last, when the presenter has let go of it. A
// second call finds `levelView` empty, which happens on leaving: ReleaseLevel and ReleaseFinally
// both come here.
void Room::ReleaseLevelView() {
    viewListener.reset();
    presenter.DetachViews();
    if (levelView && PoolManager::HasInstance()) PoolManager::Instance()->Release(*levelView);
    levelView.Reset();
}

// Brings the view back to the origin from 50 units below it, where LevelViewSubscribes put it.
void Room::ShowLevelView() {
    if (!levelView) return;
    levelView->GetTransform().SetPosition(Vec3(0));
    levelView->ShowView();
}

// Shows a kitchen without a level behind it. `done` also runs when nothing can be shown, so a
// caller waiting for it is not held up by a missing scene, pool or template. The parameter hides
// the member of the same name, which stays unchanged.
void Room::ShowFinishedKitchen(std::uint32_t kitchenId, std::int32_t environmentSize, Callback<> done) {
    Scene* scene = Scene::Active();
    if (GetGameLevel() || levelView || !scene || !PoolManager::HasInstance()) {
        done();
        return;
    }
    const ContentTemplateCatalogue catalogue(scene->GetResources());
    PoolItem item;
    item.source = scene->GetResources().LoadTemplate(catalogue.ArenaEnvironmentPath(kitchenId));
    if (!item.source) {
        done();
        return;
    }
    item.InitialCount = 1;
    PoolManager& pools = *PoolManager::Instance();
    pools.AddPoolItems({std::move(item)});
    const Callback<> stand(*this, [this, kitchenId, environmentSize, done] {
        auto* view = PoolManager::HasInstance() ? dynamic_cast<GameLevelViewV2*>(PoolManager::Instance()->GetItem(
                                                      ContentTemplateCatalogue::ArenaEnvironmentName(kitchenId)))
                                                : nullptr;
        // Asked again because the pools may take a while to fill, and a level or another view may
        // have come in the meantime.
        if (view && !GetGameLevel() && !levelView) {
            SetParentAndReset(*view, nullptr);
            view->Init(environmentSize);
            levelView = Ref<GameLevelViewV2>(*view);
            ShowLevelView();
        }
        done();
    });
    pools.Populate(stand);
}

// The report goes out ahead of the start and on the first start only; a later start with false
// sends none.
void Room::StartLevel(std::int64_t time, bool isFirstStart) {
    if (!GetGameLevel()) return;
    if (isFirstStart) SendAnalytics();
    GetGameLevel()->StartLevel(time, isFirstStart);
}

void Room::SendAnalytics() {
    GameLevel* level = GetGameLevel();
    if (!level) return;
    // Stays 0 without a partner, or when no player belongs to the partner's character.
    std::uint32_t partnerUpgrade = 0;
    const ICharacterController* characters = level->GetCharacterController();
    if (const BaseCharacter* partner = characters ? characters->GetPartner() : nullptr)
        if (const auto* player = level->GetGamePlayerByCharacterId(partner->Id()))
            partnerUpgrade = player->kitchenupgrade();
    Profile::ProfileFacade& profile = Game::Profile();
    Game::Analytics().StartLevel(*level, level->EventId(), profile.Session().MatchId(), level->GetMateId(),
                                 profile.Kitchens().GetKitchenProgress(level->KitchenId()), partnerUpgrade,
                                 float(TimePassedSinceMatchmakingStart()));
}

// With a level, its time is read once, so its update and its statistics work with the same moment.
void Room::Update() {
    if (GetGameLevel()) {
        GameLevel* current = GetGameLevel();
        const std::int64_t time = current->Time();
        current->Update(time);
        // The level may have been left inside its own update.
        if (GetGameLevel() != current) return;
        if (LevelStats* stats = current->stats.get()) stats->Update(time, context->clock.HeartbeatRtt());
        return;
    }
    // Before a level exists, the match's messages are still worked through, on the server's time.
    // Once there is one, this line is not reached.
    if (messagesProcessor && matchClock) messagesProcessor->Update(matchClock->ServerTime());
}

// The HUD's clock stops before the result is handed on. The finish data is shared and const, so
// the flow can keep it after this call.
void Room::OnFinishGame(IGameLevel& gameLevel, const LevelResult& levelResult) {
    presenter.Hud().StopClock();
    const std::string ownUserId = context ? context->player.userId : std::string();
    auto data = std::make_shared<const FinishGameData>(levelResult, gameLevel.GamePlayers(),
                                                       gameLevel.GetArenaElementsState(), *balance, ownUserId);
    if (auto controller = Game::Arena().FinishGameController)
        controller->ProcessFinishData(std::move(data));
    else
        log.Warn("no finish-game flow for the finished level");
}

// Serves both a level and a load or wait without one. In both branches the windows are closed
// before `openLobby` runs, or the lobby's own would be closed with them.
void Room::ExitRoom() {
    if (Game::meta) Game::meta->GetNotificationBadges().LockBadges(false);
    if (Game::survey) Game::survey->LockSurvey(false);
    if (Game::tutorial) {
        Game::tutorial->InvokeTrigger(Tutorial::TutorialTriggerType::ExitLevel, {});
        Game::tutorial->OnExitLevel();
    }
    const bool wasLoading = isLoading;
    CancelLoading();
    if (GetGameLevel()) {
        Game::Analytics().TechRoomRunner("exit_level", float(TimePassedSinceMatchmakingStart()));
        (void)wasLoading;
        Game::State().SetGameState(GameState::Lobby);
        // Raised while the level is still there for the listeners to read; Release empties the
        // list afterwards.
        ExitLevelEvent.Raise();
        ForceCameraToLobby();
        if (Game::uiManager) Game::uiManager->CloseAllWindows();
        if (openLobby) openLobby();
        ReleaseLevel();
    } else {
        // Asks for the state before the lines below change it to the lobby.
        if (Game::State().Is(GameState::LoadingArena) || Game::State().Is(GameState::WaitGameStart))
            Game::Analytics().TechRoomRunner("exit_loading", float(TimePassedSinceMatchmakingStart()));
        ForceCameraToLobby();
        Game::State().SetGameState(GameState::Lobby);
        if (Game::uiManager) Game::uiManager->CloseAllWindows();
        if (openLobby) openLobby();
    }
    ReleaseFinally();
}

// Drops the waiting callback without running it. The builder and the context stay until Release.
void Room::CancelLoading() {
    loading.Stop();
    isLoading = false;
    onFinishLoading.Reset();
    ++loadNumber;
}

// Completions are cancelled first, so none carries the level on during its release. The HUD and
// the views go after the level, whose Release may still call the presenter. The object itself
// lives on, and GetGameLevel keeps returning it until Release.
void Room::ReleaseLevel() {
    if (!GetGameLevel()) return;
    viewListener.reset();
    presenter.CancelWaits();
    GetGameLevel()->Release();
    presenter.Hud().Detach();
    ReleaseLevelView();
}

void Room::Release() {
    // The level, its builder and its context are freed together at the end of the frame: a call
    // that is still running inside the level returns into a living object.
    if (level || builder || context) {
        // Moving the members out makes GetGameLevel null at once, although the objects live on.
        // Shared pointers keep the lambda copyable, which captured unique pointers would not.
        std::shared_ptr<GameLevel> doomedLevel(std::move(level));
        std::shared_ptr<LevelBuilder> doomedBuilder(std::move(builder));
        std::shared_ptr<LevelContext> doomedContext(std::move(context));
        loop.DestroyLater([doomedLevel, doomedBuilder, doomedContext]() mutable {
            // The context goes last, since the builder was made with a reference to it.
            doomedLevel.reset();
            doomedBuilder.reset();
            doomedContext.reset();
        });
    }
    // These pointers and the exit listeners belong to one level; whoever needs them for the next
    // has to set them again after this call.
    loadingUI = nullptr;
    messagesProcessor = nullptr;
    ExitLevelEvent.Clear();
}

// The view goes back before the pool manager is destroyed, since it is released into that manager.
// Clearing the initial data ends what a reload could start from.
void Room::ReleaseFinally() {
    ReleaseLevelView();
    PoolManager::DestroyIfHasInstance();
    Game::Profile().Session().SetMatchId("");
    Game::Profile().Session().SetMateId("");
    Game::SetMode(GameMode::None);
    currentInitData.reset();
    Release();
}

// Kept for Update, which uses it before a level exists, and passed to the level if there is one.
void Room::SetMessagesProcessor(IMatchMessagesProcessor* processor) {
    messagesProcessor = processor;
    if (GetGameLevel()) GetGameLevel()->SetMessagesProcessor(processor);
}

// A tap on a free cell becomes input for the player's own character; without a level or its input
// it is ignored.
void Room::OnCellInput(Coord coord) {
    if (!GetGameLevel() || !GetGameLevel()->GetGameInput()) return;
    GetGameLevel()->GetGameInput()->OnInput(coord, GetGameLevel()->GetGameInput()->PlayerCharacterId);
}

void Room::OnApplicationPause(bool pause) {
    if (GetGameLevel()) GetGameLevel()->OnApplicationPause(pause);
}

}  // namespace Zestory
