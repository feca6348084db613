/*
 * Holds one level together and drives it from building through start, play and finish to release.
 * The setters and `Initialize` methods fill it, `StartLevel` starts the clocks, and `Update` then
 * steps timers, messages, countdown, actors and boosters in a fixed order each frame. Finishing
 * freezes the timers, plays the cooks' finish animations and raises `FinishGameEvent` after the
 * last one. Much of this runs through delayed callbacks, so the shared `released` flag is checked
 * after anything that may have ended the level. Controllers are released but not destroyed in
 * `Release`, because a call may still be running inside one.
 */
#include "level/game_level.h"

#include <algorithm>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer_controller.h"
#include "base/loop.h"
#include "bots/brain/bot_complexity_controller.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/ware_controller.h"
#include "level/boosters/active_boosters.h"
#include "level/boosters/passive_boosters.h"
#include "level/countdown/timer_controller.h"
#include "level/input/game_input.h"
#include "level/level_presenter.h"
#include "level/offline/offline_level_controller.h"
#include "level/result/level_result.h"
#include "level/stats/level_stats.h"
#include "level/teleport/product_generator_controller.h"
#include "level/teleport/teleport_controller.h"
#include "level/timers/timer_logics.h"
#include "schema/kitchen_grades.h"

namespace Zestory {

using Timers::TimerType;

namespace {
// The lead before the countdown must be longer than this to open the goal window; a lead of
// exactly 1000 ms is just waited out.
constexpr std::int64_t LongestWaitWithoutGoalWindowMs = 1000;
}

GameLevel::GameLevel(LevelContext& context, std::uint32_t activityId, std::uint32_t levelId, SvMessages::Env env,
                     std::vector<SvMessages::GamePlayer> gamePlayers, std::uint32_t kitchenId,
                     SvConfigGame::ConfigKitchenForms::KitchenForm kitchenForm)
    : context(context),
      activityId(activityId),
      levelId(levelId),
      env(std::move(env)),
      gamePlayers(std::move(gamePlayers)),
      kitchenId(kitchenId),
      kitchenForm(std::move(kitchenForm)) {
    // The stats must exist before the ware and product controllers are set, because the setters
    // pass their plain pointer on to `NetSync`.
    stats = std::make_shared<LevelStats>(context.balance);
    // (x, y, width, height) -> degrees; the first rectangle that holds the cell counts.
    initialDeviceHolderRotations = {
        {0, 1, 3, 8, 45}, {0, 9, 3, 1, -45}, {4, 1, 3, 8, 135}, {4, 9, 3, 1, -135}, {3, 1, 1, 9, 45},
    };
    if (const auto* events = context.balance.GetConfig<Configs::EventsConfigEntity>())
        eventId = events->GetEventId(activityId);
    if (const auto* levels = context.balance.GetConfig<Configs::LevelsConfigEntity>())
        config = levels->GetLevelConfig(levelId);
    // An unknown level id is logged but does not stop the construction: `GetConfig` then answers
    // with the default config, as it does for `isCoop` on the next line.
    if (!config) log.WithField("levelId", std::int64_t(levelId)).Error("level config not found");
    isCoop = !GetConfig().goalsplit();
    // Walks, customers walking to their seats and customers thinking over their order go on
    // during a pause.
    for (TimerType type : Timers::AllTimerTypes)
        if (type != TimerType::CharacterMoving && type != TimerType::CustomerEntrySeatMoving &&
            type != TimerType::CustomerOrderThinking)
            timersTypesSuspendingOnPause.push_back(type);
}

GameLevel::~GameLevel() = default;

// The default instance lives as long as the program, so the returned reference is good even when
// no config was found.
const SvConfigGame::LevelConfig& GameLevel::GetConfig() const {
    return config ? *config : SvConfigGame::LevelConfig::default_instance();
}

// `NetSync` needs both products and wares, so whichever of the two setters is called second
// creates it. Setting either again while both are present builds a new one and destroys the old,
// so a reference taken earlier from `GetNetSync` must not be kept across that.
void GameLevel::SetProductController(std::shared_ptr<ProductController> c) {
    productController = std::move(c);
    if (productController && wareController)
        netSync = std::make_unique<NetSync>(*productController, *wareController, context.presenter, stats.get());
}

void GameLevel::SetWareController(std::shared_ptr<WareController> c) {
    wareController = std::move(c);
    if (productController && wareController)
        netSync = std::make_unique<NetSync>(*productController, *wareController, context.presenter, stats.get());
}
void GameLevel::SetDeviceController(std::shared_ptr<IDeviceController> c) { deviceController = std::move(c); }
void GameLevel::SetCharacterController(std::shared_ptr<ICharacterController> c) { characterController = std::move(c); }
void GameLevel::SetCustomerController(std::shared_ptr<ICustomerController> c) { customerController = std::move(c); }
void GameLevel::SetTimerController(std::shared_ptr<ITimerController> c) { timerController = std::move(c); }

// The clock is read once per frame and the value kept, so all callers within one frame see the
// same time even if the clock moves on between them.
std::int64_t GameLevel::Time() {
    if (context.loop.Frame() != frameCount) {
        serverTime = context.clock.ServerTime();
        frameCount = context.loop.Frame();
    }
    return serverTime;
}

// Binds what the timers do before the bucket gets its first time.
void GameLevel::SetTimers() {
    Timers::BindTimerLogics(timersBucket, *this);
    timersBucket.SetTime(Time());
}

void GameLevel::SetGrid(Grid grid, std::unique_ptr<Paths::PathFinderServer> finder) {
    levelGrid = std::move(grid);
    pathFinder = std::move(finder);
}

// Left and top edges belong to a rectangle, right and bottom edges don't. Cell (1, 3) lies in the
// first one and gives 45, (1, 9) falls past its end into the second and gives -45, and a cell in
// row 0 is in none and gives 0.
float GameLevel::GetDeviceHolderInitialRotation(const Cell& cell) const {
    for (const HolderRotation& r : initialDeviceHolderRotations)
        if (r.x <= cell.coord.x && cell.coord.x < r.x + r.width && r.y <= cell.coord.y && cell.coord.y < r.y + r.height)
            return r.angle;
    return 0;
}

// Only an odd width has a center column. With width 7 the half is 3, so x 0 to 2 is left, 3 is
// center and 4 to 6 is right; with width 8 the half is 4, so x 3 is left and 4 is right.
GridSide GameLevel::SideOf(const Cell& cell) const {
    const int width = levelGrid.Width();
    if (width % 2 == 1 && cell.coord.x == width / 2) return GridSide::Center;
    return cell.coord.x < width / 2 ? GridSide::Left : GridSide::Right;
}

// Creates a device for each device cell of the room, joining the cell with its type's config, its
// grade and its placement in the environment. The grid and the device controller must be set
// before; a cell that can't be resolved is logged and skipped, and the rest go on.
void GameLevel::InitializeDevices() {
    const auto* devices = context.balance.GetConfig<Configs::DeviceConfigEntity>();
    const auto* environments = context.balance.GetConfig<Configs::EnvironmentConfigEntity>();
    const auto* kitchens = context.balance.GetConfig<Configs::KitchenConfigEntity>();
    if (!devices || !environments || !kitchens || !deviceController) return;
    for (const SvMessages::Cell& envCell : env.cells()) {
        const SvMessages::Content& content = envCell.content();
        if (content.type() != SvMessages::Device) continue;
        // A missing position and a position outside the grid both end as null here, and the log
        // below tells the two apart.
        Cell* cell = envCell.has_position() ? levelGrid.GetCell(Coord::From(envCell.position())) : nullptr;
        if (!cell) {
            log.WithField("entityID", std::int64_t(content.entityid()))
                .WithField("position", envCell.has_position() ? Coord::From(envCell.position()).ToString() : "none")
                .Error("device cell is not on the grid");
            continue;
        }
        const auto type = SvConfigCommon::DeviceTypeID(content.itemid());
        const auto deviceConfig = devices->FindDevice(type);
        if (!deviceConfig) {
            log.WithField("deviceTypeID", SvConfigCommon::DeviceTypeID_Name(type))
                .WithField("contentType", SvMessages::ContentType_Name(content.type()))
                .Error("can't find device config");
            continue;
        }
        const std::uint32_t gradeLevel = GetDeviceGradeLevel(env, content.entityid());
        const auto placement = environments->GetDeviceInfo(GetConfig().environmentid(), cell->coord.x, cell->coord.y);
        Devices::DeviceInfo info;
        info.Config = *deviceConfig;
        if (content.has_content()) info.Content = content.content();
        // Grade level 0 means no grade, and a level the kitchen config lacks is treated alike: the
        // device is created with `GradeConfig` left as it was.
        if (gradeLevel != 0) {
            if (const auto kitchenDevice = kitchens->GetDevice(kitchenId, type))
                if (const auto* grade = GetGrade(*kitchenDevice, gradeLevel, SvConfigCommon::GradeTypeQuality))
                    info.GradeConfig = *grade;
        }
        info.Rotation = envCell.rotation();
        // Mirroring and the extra flag come from the environment's placement for this cell;
        // without a placement both are false.
        info.IsMirror = placement && placement->ismirror();
        info.IsExtra = placement && placement->extraorder() != 0;
        info.HolderInitialRotation = GetDeviceHolderInitialRotation(*cell);
        info.Side = SideOf(*cell);
        deviceController->CreateDevice(std::move(info), *cell, std::int32_t(content.entityid()));
    }
    // Placeholders follow the environment's config, not the room's cells, so an extra device gets
    // one even if the room holds no such device.
    if (const auto environment = environments->GetEnvironment(GetConfig().environmentid()))
        for (const SvConfigGame::DeviceInfo& placement : environment->devices())
            if (placement.extraorder() != 0)
                context.presenter.CreateExtraDevicePlaceholder(Coord::From(placement.position()));
    // Linking waits until the loop is over, so that a device can be linked to one created after
    // it.
    deviceController->LinkDevices();
}

void GameLevel::InitializeCharacters() {
    if (!characterController) return;
    for (const SvMessages::Cell& envCell : env.cells()) {
        const SvMessages::Content& content = envCell.content();
        if (content.type() != SvMessages::Character) continue;
        Cell* cell = envCell.has_position() ? levelGrid.GetCell(Coord::From(envCell.position())) : nullptr;
        if (!cell) {
            log.WithField("characterID", std::int64_t(content.itemid())).Error("character cell is not on the grid");
            continue;
        }
        Characters::CreateCharacterInfo info;
        info.Level = this;
        info.ID = content.itemid();
        info.StartCell = cell;
        // This points into the level's own player list, and is null for a character that no player
        // entry names.
        info.PlayerInfo = GetGamePlayerByCharacterId(content.itemid());
        info.NetID = std::int32_t(content.entityid());
        characterController->CreateCharacter(info);
    }
    // Runs once all characters exist, not per character.
    characterController->InitCharacters(env);
}

// The duration has to be set before `StartLevel`, because the countdown's `Run` computes its end
// time from it.
void GameLevel::InitializeCustomers() {
    if (timerController) timerController->SetLevelDuration(GetConfig().timerms());
    if (customerController) customerController->Initialize(GetConfig().customers());
    IsInitializedCustomers = true;
}

void GameLevel::Update(std::int64_t time) {
    if (!IsInitialized || !isLevelStarted || released) return;
    if (messagesProcessor) {
        // Timers already due fire before the messages are handled. The second update below gives
        // timers that the messages changed their turn in this same frame.
        timersBucket.Update(time);
        messagesProcessor->Update(time);
    }
    timersBucket.Update(time);
    // Every step may release the level (a leave message, a finish listener): check in between.
    if (released) return;
    if (timerController) timerController->Update(time);
    if (IsInitializedCharacters && characterController) characterController->Update(time);
    if (released) return;
    // The ware and product controllers have nothing to do per frame.
    if (IsInitializedDevices && deviceController) deviceController->Update(time);
    if (released) return;
    if (IsInitializedCustomers && customerController) customerController->Update(time);
    if (released) return;
    if (teleportController) teleportController->Update(time);
    if (botComplexityController) botComplexityController->Update();
    // The controller may reach its end inside this very `Update`, so it is asked again right
    // after. Once it is finished the outer check keeps it from being stepped, and
    // `FinishLevelOffline` runs for that one frame.
    if (offlineLevelController && !offlineLevelController->IsLevelFinished()) {
        offlineLevelController->Update();
        if (offlineLevelController->IsLevelFinished() && !isLevelFinished) FinishLevelOffline();
    }
    if (released) return;
    if (activeBoostersController) {
        activeBoostersController->Update(time);
        activeBoostersController->UpdateVisual();
    }
    if (released) return;
    // The visual steps come last, so they show the state that all the logic of this frame has
    // left.
    if (IsInitializedDevices && deviceController) deviceController->UpdateVisual(time);
    if (IsInitializedCustomers && customerController) customerController->UpdateVisual(time);
}

void GameLevel::StartLevel(std::int64_t time, bool isFirstStart) {
    if (characterController)
        for (const auto& [id, character] : characterController->Characters())
            if (ContainsBotId(id)) character->TransformIntoBot();
    if (botComplexityController && characterController) botComplexityController->InitCharacters(*characterController);
    if (offlineLevelController && characterController) offlineLevelController->InitCharacters(*characterController);
    // The steps above run on every call, so a repeated start still applies the current bot ids,
    // but it neither restarts the clocks nor raises the event again.
    if (isLevelStarted) {
        log.Warn("level is already started");
        return;
    }
    // The bucket and the countdown start from the same `time`, which keeps them in step.
    timersBucket.SetTime(time);
    if (timerController) timerController->Run(time);
    isLevelStarted = true;
    if (deviceController) deviceController->OnLevelStarted(time);
    if (customerController) customerController->Start();
    if (isFirstStart && characterController) characterController->AllLookAtCamera();
    if (gameInput) gameInput->SetActive(true);
    // Raised last, so listeners find the timers, devices, customers and input already running.
    StartGameEvent.Raise(*this);
}

void GameLevel::PrepareBeforeGameStart(std::int64_t introTime) {
    const std::int64_t countdown = context.presenter.StartCountdownDurationMs();
    OnPreStartGameEvent.Raise(*this);
    // An intro shorter than the countdown has no room for the opening view, so the camera goes
    // straight to the game. `TryShowIntro` draws the same line with a negative `goalShowTime`.
    if (introTime < countdown) {
        context.presenter.UnpackExtraDevicesImmediately();
        context.presenter.ForceCameraToGame(kitchenForm.kitchenformid());
    } else {
        context.presenter.ForceCameraToPreStart(kitchenForm.kitchenformid(), PlayerCharacterId);
    }
}

// Picks how the level opens by the time available. With a countdown of 3000 ms, an intro of 6000
// shows the goal window for 3000 and then counts down; 3800 waits 800 and counts down; 2000 waits
// that long and calls `done` without a countdown; 0 or less calls `done` at once. The arrow by the
// names appears only in the last two cases.
void GameLevel::TryShowIntro(std::int64_t introTime, Callback<> done) {
    const std::int64_t countdown = context.presenter.StartCountdownDurationMs();
    const std::int64_t goalShowTime = introTime - countdown;
    const bool showArrow = goalShowTime < 0;
    if (goalShowTime > LongestWaitWithoutGoalWindowMs) {
        GoalWindowData data;
        data.showDurationMs = goalShowTime;
        // The count that wins the level, as the HUD and the finish screen show it.
        data.levelGoal = GetConfig().goalssteps().empty() ? 0 : GetConfig().goalssteps(0);
        data.timeMs = GetConfig().timerms();
        data.goalType = GetConfig().goaltype();
        context.presenter.ShowGoalWindow(data, Callback<>(*this, [this, done] {
                                             if (!released) RunStartCountdown(done);
                                         }));
        AddCharacterNames(showArrow);
    } else if (goalShowTime >= 0) {
        After(goalShowTime, [this, done, showArrow] {
            RunStartCountdown(done);
            AddCharacterNames(showArrow);
        });
    } else if (introTime >= 1) {
        After(introTime, [this, done, showArrow] {
            done();
            // `done` is the caller's code and may release the level, so the flag is read again
            // before names are added.
            if (!released) AddCharacterNames(showArrow);
        });
    } else {
        done();
        if (!released) AddCharacterNames(showArrow);
    }
}

// Wraps the delayed call so that it does nothing once the level is released; callers need no such
// check for the moment of the call.
void GameLevel::After(std::int64_t delay, std::function<void()> fn) {
    context.loop.After(*this, Millis(delay), Callback<>(*this, [this, fn = std::move(fn)] {
        if (!released) fn();
    }));
}

// The first callback shows the HUD and the second calls `done`. The camera move, the waving and
// the unpacking are started right after the countdown is requested, not after it ends.
void GameLevel::RunStartCountdown(Callback<> done) {
    ILevelPresenter& presenter = context.presenter;
    presenter.ShowStartCountdown(Callback<>(*this,
                                            [this] {
                                                if (!released) context.presenter.ShowHud();
                                            }),
                                 Callback<>(*this, [this, done] {
                                     if (!released) done();
                                 }));
    presenter.MoveCameraToGame(kitchenForm.kitchenformid());
    if (characterController) characterController->AllWaveHands();
    presenter.PlayExtraDevicesUnpack();
}

std::vector<std::uint32_t> GameLevel::CharacterIds() const {
    std::vector<std::uint32_t> ids;
    if (characterController)
        for (const auto& [id, character] : characterController->Characters()) ids.push_back(id);
    return ids;
}

void GameLevel::AddCharacterNames(bool showArrow) {
    const std::vector<std::uint32_t> ids = CharacterIds();
    // Names serve to tell two cooks apart, so any other number of characters shows none.
    if (ids.size() != 2) return;
    for (std::uint32_t id : ids) {
        // Hiding the bot suppresses only the name that isn't the local player's.
        if (id != PlayerCharacterId && arenaElementsState.IsBotHidden) continue;
        context.presenter.AddCharacterName(id, showArrow);
    }
}

// Keeps one entry per pause request and resumes only when the last is gone. If two sources pause,
// the first resume leaves one entry and the level stays paused. The same source pausing twice also
// needs two resumes, since each erases a single entry. A resume without a matching pause changes
// nothing.
void GameLevel::Pause(bool pause, PauseSource source) {
    if (pause) {
        pauseSources.push_back(source);
    } else if (const auto it = std::find(pauseSources.begin(), pauseSources.end(), source); it != pauseSources.end()) {
        pauseSources.erase(it);
    }
    if (pause == isPaused || (!pause && !pauseSources.empty())) return;
    isPaused = pause;
    // Once the level has finished, every timer stays suspended behind the result.
    if (!timersFrozen) {
        if (pause) {
            // Lifting any earlier suspension first means that just the listed types stand still,
            // whatever was suspended before.
            timersBucket.Unsuspend();
            timersBucket.Suspend(timersTypesSuspendingOnPause);
        } else {
            // The bucket is moved to the present before its timers resume, so they go on from now
            // and not from the moment of the pause.
            timersBucket.SetTime(Time());
            timersBucket.Unsuspend();
        }
    }
    if (characterController) characterController->PauseBot(pause);
    if (timerController) timerController->SetPause(pause);
}

void GameLevel::OnApplicationPause(bool pause) {
    if (!IsOffline()) return;
    // Forgetting the cached frame makes `Time` read the clock anew, even if the application
    // returns within the same frame number; otherwise the resume would use a time from before the
    // break.
    frameCount = NoFrame;
    Pause(pause, PauseSource::Application);
}

void GameLevel::SetMessagesProcessor(IMatchMessagesProcessor* processor) {
    // The old processor is let go first, so its inputs are no longer forwarded. Passing null just
    // detaches.
    if (messagesProcessor) messagesProcessor->InputFinEvent.RemoveAll(*this);
    messagesProcessor = processor;
    if (processor)
        processor->InputFinEvent.Add(*this, [this](std::uint32_t characterId, std::uint32_t inputId) {
            InputFinEvent.Raise(characterId, inputId);
        });
}

const SvMessages::GamePlayer* GameLevel::GetGamePlayerByCharacterId(std::uint32_t id) const {
    for (const SvMessages::GamePlayer& player : gamePlayers)
        if (player.characterid() == id) return &player;
    return nullptr;
}

void GameLevel::AddBotId(std::uint32_t id) {
    if (!ContainsBotId(id)) botIds.push_back(id);
}

void GameLevel::RemoveBotId(std::uint32_t id) { std::erase(botIds, id); }

bool GameLevel::ContainsBotId(std::uint32_t id) const {
    return std::find(botIds.begin(), botIds.end(), id) != botIds.end();
}

// One bot among the characters decides the answer, "bot". Otherwise the first character that isn't
// the local player's gives its user id, and the result is empty if it has no player entry or the
// player is alone.
std::string GameLevel::GetMateId() const {
    const std::vector<std::uint32_t> ids = CharacterIds();
    for (std::uint32_t id : ids)
        if (ContainsBotId(id)) return "bot";
    for (std::uint32_t id : ids) {
        if (id == PlayerCharacterId) continue;
        const SvMessages::GamePlayer* player = GetGamePlayerByCharacterId(id);
        return player ? player->userid() : "";
    }
    return "";
}

void GameLevel::FinishLevelOffline() {
    if (waitFinishLevel || isLevelFinished) return;
    // Set before anything else, so that neither the next frame nor a second call starts another
    // finish while the result and the tutorial are awaited.
    isLevelFinished = true;
    if (stats) AnimateMoneyFromBarCounter(*stats);
    if (!offlineLevelController) return;
    offlineLevelController->GetLevelResult(PlayerCharacterId, [this](const LevelResult& result) {
        if (released) return;
        waitFinishLevel = true;
        // The result is passed by reference and the tutorial may answer long after this call, so a
        // shared copy is kept for it.
        auto kept = std::make_shared<const LevelResult>(result);
        // The tutorial says when the level may finish; a level left meanwhile stays left.
        context.presenter.TutorialLevelFinished(result.MyState == LevelResultState::Win,
                                                Callback<>(*this, [this, kept] {
                                                    if (released) return;
                                                    waitFinishLevel = false;
                                                    FinishLevel(*kept);
                                                    context.presenter.OfflineLevelEnded();
                                                }));
    });
}

// Takes the money by the stats that came with the result, if there are any, and then joins the
// path shared with the offline finish.
void GameLevel::FinishLevelOnline(const LevelResult& result) {
    if (result.OriginalStats) AnimateMoneyFromBarCounter(*result.OriginalStats);
    FinishLevel(result);
}

void GameLevel::AnimateMoneyFromBarCounter(const LevelStats& levelStats) {
    // The money left on the seats goes to whoever served those orders.
    if (deviceController)
        for (CustomerSeatDevice* seat : deviceController->Seats()) seat->TryTakeMoney(seat->OrderGiverId);
    context.presenter.UpdateWallets(levelStats);
}

void GameLevel::FinishLevel(const LevelResult& result) {
    isLevelFinished = true;
    if (gameInput) gameInput->SetActive(false);
    // Without a list, `Suspend` stops all timers, not just those that a pause stops.
    // `timersFrozen` then keeps a later resume in `Pause` from setting them going again.
    timersBucket.Unsuspend();
    timersBucket.Suspend();
    timersFrozen = true;
    context.presenter.KeepResult(result);
    // Reset before the animations are requested, because their callbacks count it up.
    finishedAnimations = 0;
    if (customerController) customerController->PlayFinishAnimations();
    if (characterController)
        for (const auto& [id, character] : characterController->Characters()) {
            character->PathFollower().Stop();
            character->DestroyProduct();
            character->DestroyWare();
        }
    // The result is announced once every cook's finish animation is over; it outlives this call.
    auto kept = std::make_shared<const LevelResult>(result);
    const std::vector<std::uint32_t> ids = CharacterIds();
    for (const std::uint32_t id : ids) {
        // Any cook other than the result's own player is shown with the partner's outcome.
        const LevelResultState state = id == result.PlayerCharacterId ? result.MyState : result.PartnerState;
        context.presenter.PlayCharacterFinish(id, state == LevelResultState::Win, Callback<>(*this, [this, kept] {
                                                  if (released) return;
                                                  // With two cooks the first callback brings the count
                                                  // to 1 and nothing happens; the second brings it to
                                                  // 2 and announces the result.
                                                  if (++finishedAnimations == CharacterIds().size())
                                                      InvokeFinishGameEvent(*kept);
                                              }));
    }
    if (characterController) characterController->AllLookAtCamera();
    FinishMessageData message;
    message.goalType = GetConfig().goaltype();
    message.isAllRecipesDone = false;
    message.playerState = result.MyState;
    message.opponentState = result.PartnerState;
    context.presenter.ShowFinishMessage(message);
    // With no cooks no animation callback will ever come, so the finish is announced directly.
    if (ids.empty()) InvokeFinishGameEvent(*kept);
}

void GameLevel::InvokeFinishGameEvent(const LevelResult& result) {
    // Bots become ordinary characters again before the listeners hear of the finish.
    if (characterController)
        for (const auto& [id, character] : characterController->Characters()) character->TransformIntoPlayer();
    FinishGameEvent.Raise(*this, result);
}

void GameLevel::Release() {
    if (released) return;
    // Listeners are told while the flag is still false and the controllers still work, so they can
    // read the level one last time.
    BeforeLevelReleaseEvent.Raise(*this);
    // Set before the controllers are released, so that callbacks which fire during their release
    // see the flag and do nothing.
    released = true;
    timersBucket.Release();
    if (timerController) timerController->SetPause(false);
    if (productController) productController->Release();
    if (wareController) wareController->Release();
    if (characterController) characterController->Release();
    if (deviceController) deviceController->Release();
    if (customerController) customerController->Release();
    if (teleportController) teleportController->Release();
    if (productGeneratorController) productGeneratorController->Release();
    if (activeBoostersController) activeBoostersController->Release();
    if (passiveBoostersController) passiveBoostersController->Release();
    if (botComplexityController) botComplexityController->Release();
    if (offlineLevelController) offlineLevelController->Release();
    if (messagesProcessor) messagesProcessor->InputFinEvent.RemoveAll(*this);
    messagesProcessor = nullptr;
    // Dropping the listeners here means that none is called by a level that only waits to be
    // freed.
    FinishGameEvent.Clear();
    StartGameEvent.Clear();
    BeforeLevelReleaseEvent.Clear();
    IsInitialized = IsInitializedDevices = IsInitializedCustomers = IsInitializedCharacters = false;
    // The controllers stay alive until the level is freed at the end of the frame: a call that is
    // still running inside one of them returns into a living object.
}

}  // namespace Zestory
