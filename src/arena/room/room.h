#pragma once
// The host of the kitchen level: builds one level at a time, loads what it shows over frames
// while the loading screen follows, ticks it, starts it when its driver says so, hands the
// finished level's result to the finish-game flow, and tears it all down when the level is left
// or rebuilt.
//
// Two drivers use it: the offline match and, online, the arena controller. The room does not
// decide when a level starts or ends; it offers the steps:
//     LoadLevel -> (frames) -> onFinishLoading -> ShowLevelView -> StartLevel -> ... -> ExitRoom
// Loading never completes inside `LoadLevel`: its callers set things up after the call. Leaving
// during a load cancels it and releases only what was built.
//
// One room lives in the `Game` locator for the application's lifetime (`Game::GetRoom`).

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "arena/room/arena_level_presenter.h"
#include "base/event.h"
#include "base/log.h"
#include "base/routine.h"
#include "common/game_config/config_enums.pb.h"
#include "level/build/level_builder.h"
#include "level/level_context.h"
#include "schema/config_namespaces.h"

namespace Zestory::Configs {
class ProtobuffConfigContainer;
}

namespace Zestory {

class Loop;
class ILoadingUI;
class LevelStats;
class MixController;
class IGameLevel;
class IMatchMessagesProcessor;
class GameLevelViewV2;

class Room : public Trackable {
public:
    // Makes a level's builder from its init data; null when the data is of the wrong kind.
    using CreateLevelBuilderDelegate =
        std::function<std::unique_ptr<LevelBuilder>(LevelContext& context, const std::any& initData)>;

    // Over the game's loop, `Game::routines`.
    Room();
    explicit Room(Loop& loop);
    ~Room() override;
    Room(const Room&) = delete;

    // Raised when a loaded level is left; every listener is dropped with the level.
    Event<> ExitLevelEvent;
    // Opens the lobby once a level has been left and every window closed; the meta game sets it.
    std::function<void()> openLobby;

    // What every level is built over: the balance and the recipe graphs, kept alive by the caller
    // while a level exists. The application sets them once the configuration is loaded.
    void SetBalance(const Configs::ProtobuffConfigContainer* balance, const MixController* mix);
    // The local player's data for offline levels: skin, user id, upgrades, names. Unset, every
    // load reads them from the profile.
    void SetPlayerProfile(LevelPlayerProfile profile) { playerProfile = std::move(profile); }

    // The balance levels are built over: the one set, or before that the game's, which the first
    // load takes. Null when there is neither.
    const Configs::ProtobuffConfigContainer* Balance() const;
    bool IsCreated() const { return GetGameLevel() != nullptr; }
    bool IsGameStarted() const;
    // From `LoadLevel` until the driver's completion runs.
    bool IsLoading() const { return isLoading; }
    IGameLevel* Level() const;
    // The level from the moment it is built, during its load too.
    GameLevel* GetGameLevel() const;
    LevelStats* Bank() const;
    double TimePassedSinceMatchmakingStart() const;
    // The level of the session's current match record, which the driver sets before loading.
    std::uint32_t LevelId() const;
    bool IsCoop() const;
    ArenaLevelPresenter& Presenter() { return presenter; }
    GameLevelViewV2* LevelView() const { return levelView.Get(); }

    // `startTime` is seconds of real time (the loop's clock); `onFinishLoading` may be empty.
    void LoadLevel(double startTime, SvConfigCommon::ArenaLevelType arenaType, LevelBuilderType levelBuilderType,
                   std::any initData, SvConfigCommon::EnvironmentSize environmentSize, Callback<> onFinishLoading);
    // Rebuilds the current level from the same init data; the bot is drawn again.
    void ReloadLevel(double startTime, Callback<> onFinishLoading);
    void ShowLevelView();
    // A match that ended while this client held no level (it came back after the finish): the
    // kitchen's in-match environment in that form stands behind the finish screen as the room's
    // level view. `done` runs once it stands, on a later frame, or at once when it cannot be made.
    void ShowFinishedKitchen(std::uint32_t kitchenId, std::int32_t environmentSize, Callback<> done);
    void StartLevel(std::int64_t time, bool isFirstStart);
    // Leaves the level, or an unfinished load, and returns to the lobby.
    void ExitRoom();
    // Once a frame, by the application.
    void Update();
    void SetMessagesProcessor(IMatchMessagesProcessor* processor);
    // An online level's clock (the match link's server time) and where its own messages go; the
    // match flow sets both before it loads a network level, and they outlive it.
    void SetMatchLink(const ILevelClock* clock, IMatchMessageSink* sink) {
        matchClock = clock;
        matchSink = sink;
    }
    void SetLoadingUI(ILoadingUI* ui) { loadingUI = ui; }
    // A tap on an empty grid cell.
    void OnCellInput(Coord coord);
    void OnApplicationPause(bool pause);

    // The real time now, in seconds, as `LoadLevel` takes it.
    double Now() const;

private:
    // Builds the level; false, logged, when it cannot be built and the load stops.
    bool PrepareLoading(double startTime);
    std::unique_ptr<LevelBuilder> GetLevelBuilder(LevelBuilderType type, const std::any& initData);
    bool CheckBuildable(const LevelBuilder& made) const;
    LevelPlayerProfile PlayerFromProfile() const;
    Routine PrepareGamePool(std::uint64_t load);
    // Takes the kitchen's level view from the pools and gives it the level's form; false without.
    bool CreateLevelView();
    void LevelViewSubscribes(GameLevel& built);
    void ReleaseLevelView();
    void FinishLoading(std::uint64_t load);
    void OnFinishGame(IGameLevel& gameLevel, const LevelResult& levelResult);
    void SendAnalytics();
    void ReleaseLevel();
    // Hands the player's cook of the level being played to a bot (complexity 1, the player's
    // own) for the rest of the level; the reason when there is no such cook.
    std::optional<std::string> HandPlayerToBot();
    void Release();
    void ReleaseFinally();
    // Stops a running load and forgets its completion.
    void CancelLoading();

    Logger log{"Room"};
    Loop& loop;
    LevelCollector levelCollector;
    std::map<LevelBuilderType, CreateLevelBuilderDelegate> levelBuilders;
    ArenaLevelPresenter presenter;
    OfflineLevelClock offlineClock;
    const Configs::ProtobuffConfigContainer* balance = nullptr;
    const MixController* mix = nullptr;
    std::optional<LevelPlayerProfile> playerProfile;
    // The offline bots' skins for the whole run, handed to every level's context.
    std::shared_ptr<std::vector<std::uint32_t>> botSkins = DefaultBotSkins();

    // The level's context; its builder, which holds the level until it is collected; the level
    // once collected. The context outlives the level, which is freed at the end of the frame it
    // was released in.
    std::unique_ptr<LevelContext> context;
    std::unique_ptr<LevelBuilder> builder;
    std::unique_ptr<GameLevel> level;
    double startTime = 0;
    SvConfigCommon::ArenaLevelType arenaLevelType = SvConfigCommon::ArenaLevelTypeSpecial;
    ILoadingUI* loadingUI = nullptr;
    IMatchMessagesProcessor* messagesProcessor = nullptr;
    const ILevelClock* matchClock = nullptr;
    IMatchMessageSink* matchSink = nullptr;
    std::any currentInitData;
    LevelBuilderType currentLevelBuilderType = LevelBuilderType::Offline;
    SvConfigCommon::EnvironmentSize environmentSize = SvConfigCommon::EnvironmentSize6X9;
    bool isLoading = false;
    // Counts loads, so that a completion of a cancelled one finds itself stale.
    std::uint64_t loadNumber = 0;
    RoutineHandle loading;
    Callback<> onFinishLoading;
    // The level's view while a level is loaded; its subscriptions belong to `viewListener`.
    Ref<GameLevelViewV2> levelView;
    std::unique_ptr<Trackable> viewListener;
};

}  // namespace Zestory
