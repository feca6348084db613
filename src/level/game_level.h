#pragma once
// One kitchen level in play.
//
// The level holds its configuration, its board and path finder, its timers and every controller
// of devices, wares, products, cooks and customers, and the flags of its life: built, started,
// paused, finished. It drives them once per frame on the level clock, runs the pre-start camera
// and the intro, pauses and resumes, and ends with the finish animations before it announces the
// result. The builders make it and plug its controllers in; everyone else reaches it as
// `IGameLevel`.
//
// A level may be released inside its own update (a leave message, a finish listener): its owner
// frees it at the end of the frame, and every wait that it started does nothing after `Release`.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "config/game_config/config_common_data_structs.pb.h"
#include "config/game_config/config_kitchen_forms.pb.h"
#include "level/controller.h"
#include "level/grid/grid.h"
#include "level/level_context.h"
#include "level/net/net_entity_manager.h"
#include "level/net/net_sync.h"
#include "level/offline/arena_elements_state.h"
#include "level/paths/path_finder.h"
#include "level/timers/timers_bucket.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"

namespace Zestory {

class LevelResult;
class LevelStats;
class GameInput;
class ProductController;
class WareController;
class IDeviceController;
class ICharacterController;
class ICustomerController;
class ITimerController;
class IProductGeneratorController;
class TeleportController;
class ActiveBoostersController;
class PassiveBoostersController;
class OfflineLevelController;
namespace Bots {
class BotComplexityController;
}

// Who pauses a level; it stays paused while any request of any source is outstanding.
enum class PauseSource : std::int32_t { Tutorial = 0, Application = 1 };

// The online match's message processor, as the level drives it.
class IMatchMessagesProcessor {
public:
    virtual ~IMatchMessagesProcessor() = default;
    // Applies the match messages due at `time`.
    virtual void Update(std::int64_t time) = 0;
    // The server finished an input: (character id, input id).
    Event<std::uint32_t, std::uint32_t> InputFinEvent;
};

class IGameLevel {
public:
    virtual ~IGameLevel() = default;

    // (character id, input id), online, each time the server confirms an input as finished.
    Event<std::uint32_t, std::uint32_t> InputFinEvent;
    // The result is known and every finish animation is over.
    Event<IGameLevel&, const LevelResult&> FinishGameEvent;
    Event<IGameLevel&> StartGameEvent;

    virtual Grid& GetGrid() = 0;
    virtual GameInput* GetGameInput() const = 0;
    virtual ProductController* GetProductController() const = 0;
    virtual WareController* GetWareController() const = 0;
    virtual IDeviceController* GetDeviceController() const = 0;
    virtual ICharacterController* GetCharacterController() const = 0;
    virtual ICustomerController* GetCustomerController() const = 0;
    virtual ITimerController* GetTimerController() const = 0;
    virtual TeleportController* GetTeleportController() const = 0;
    virtual IProductGeneratorController* GetProductGeneratorController() const = 0;
    virtual ActiveBoostersController* GetActiveBoostersController() const = 0;
    virtual PassiveBoostersController* GetPassiveBoostersController() const = 0;
    virtual Paths::PathFinderServer* GetPathFinder() const = 0;
    virtual const SvConfigGame::LevelConfig& GetConfig() const = 0;
    virtual Timers::TimersBucket& GetTimersBucket() = 0;
    // The level clock, read once per frame.
    virtual std::int64_t Time() = 0;
    virtual bool IsLevelStarted() const = 0;
    virtual bool IsLevelFinished() const = 0;
    virtual std::uint32_t EventId() const = 0;
    virtual std::uint32_t ActivityId() const = 0;
    virtual std::uint32_t LevelId() const = 0;
    virtual std::uint32_t KitchenId() const = 0;
    virtual bool IsCoop() const = 0;
    virtual bool IsPaused() const = 0;
    virtual bool IsOffline() const = 0;
    virtual const ArenaElementsState& GetArenaElementsState() const = 0;
    virtual const std::vector<SvMessages::GamePlayer>& GamePlayers() const = 0;
    virtual void StartLevel(std::int64_t time, bool isFirstStart) = 0;
    virtual void FinishLevelOnline(const LevelResult& result) = 0;
    virtual void SetMessagesProcessor(IMatchMessagesProcessor* processor) = 0;
    virtual const SvMessages::GamePlayer* GetGamePlayerByCharacterId(std::uint32_t id) const = 0;
    virtual void AddBotId(std::uint32_t id) = 0;
    virtual void RemoveBotId(std::uint32_t id) = 0;
    virtual bool ContainsBotId(std::uint32_t id) const = 0;
    virtual std::string GetMateId() const = 0;
    virtual bool IsOnRightSide(int x) const = 0;
    virtual void Pause(bool pause, PauseSource source) = 0;
    // `done` runs when the intro is over; never after `Release`.
    virtual void TryShowIntro(std::int64_t introTime, Callback<> done) = 0;
    virtual void PrepareBeforeGameStart(std::int64_t introTime) = 0;
};

class GameLevel final : public IGameLevel, public IController, public Trackable {
public:
    GameLevel(LevelContext& context, std::uint32_t activityId, std::uint32_t levelId, SvMessages::Env env,
              std::vector<SvMessages::GamePlayer> gamePlayers, std::uint32_t kitchenId,
              SvConfigGame::ConfigKitchenForms::KitchenForm kitchenForm);
    ~GameLevel() override;
    GameLevel(const GameLevel&) = delete;

    // The pre-start set-up begins; the level is about to be released.
    Event<IGameLevel&> OnPreStartGameEvent;
    Event<IGameLevel&> BeforeLevelReleaseEvent;

    // Build flags, set by the builders' steps.
    bool IsInitialized = false;
    bool IsInitializedDevices = false;
    bool IsInitializedCustomers = false;
    bool IsInitializedCharacters = false;
    // The cook that this device's player steers (0 offline).
    std::uint32_t PlayerCharacterId = 0;

    // The builders plug the controllers in.
    void SetProductController(std::shared_ptr<ProductController> c);
    void SetWareController(std::shared_ptr<WareController> c);
    void SetDeviceController(std::shared_ptr<IDeviceController> c);
    void SetCharacterController(std::shared_ptr<ICharacterController> c);
    void SetCustomerController(std::shared_ptr<ICustomerController> c);
    void SetTimerController(std::shared_ptr<ITimerController> c);
    std::shared_ptr<GameInput> gameInput;
    std::shared_ptr<IProductGeneratorController> productGeneratorController;
    std::shared_ptr<TeleportController> teleportController;
    std::shared_ptr<ActiveBoostersController> activeBoostersController;
    std::shared_ptr<PassiveBoostersController> passiveBoostersController;
    std::shared_ptr<Bots::BotComplexityController> botComplexityController;
    std::shared_ptr<OfflineLevelController> offlineLevelController;
    ArenaElementsState arenaElementsState;
    // The level statistics, made before the builder's controllers that count into them.
    std::shared_ptr<LevelStats> stats;

    // Build steps.
    void SetTimers();
    void SetGrid(Grid grid, std::unique_ptr<Paths::PathFinderServer> pathFinder);
    void InitializeDevices();
    void InitializeCharacters();
    void InitializeCustomers();
    // The angle of a device's holder on that cell, in degrees.
    float GetDeviceHolderInitialRotation(const Cell& cell) const;

    void OnApplicationPause(bool pause);
    const SvMessages::Env& Env() const { return env; }
    // For the builders' steps, which complete the room description.
    SvMessages::Env& MutableEnv() { return env; }
    LevelContext& Context() { return context; }
    const SvConfigGame::ConfigKitchenForms::KitchenForm& KitchenForm() const { return kitchenForm; }
    bool IsReleased() const { return released; }
    // The registry of the level's networked entities.
    NetEntityManager& Entities() { return entities; }
    // The level actions; null until the product and ware controllers are in.
    NetSync* GetNetSync() const { return netSync.get(); }

    // IGameLevel
    Grid& GetGrid() override { return levelGrid; }
    GameInput* GetGameInput() const override { return gameInput.get(); }
    ProductController* GetProductController() const override { return productController.get(); }
    WareController* GetWareController() const override { return wareController.get(); }
    IDeviceController* GetDeviceController() const override { return deviceController.get(); }
    ICharacterController* GetCharacterController() const override { return characterController.get(); }
    ICustomerController* GetCustomerController() const override { return customerController.get(); }
    ITimerController* GetTimerController() const override { return timerController.get(); }
    TeleportController* GetTeleportController() const override { return teleportController.get(); }
    IProductGeneratorController* GetProductGeneratorController() const override {
        return productGeneratorController.get();
    }
    ActiveBoostersController* GetActiveBoostersController() const override { return activeBoostersController.get(); }
    PassiveBoostersController* GetPassiveBoostersController() const override { return passiveBoostersController.get(); }
    Paths::PathFinderServer* GetPathFinder() const override { return pathFinder.get(); }
    const SvConfigGame::LevelConfig& GetConfig() const override;
    Timers::TimersBucket& GetTimersBucket() override { return timersBucket; }
    std::int64_t Time() override;
    bool IsLevelStarted() const override { return isLevelStarted; }
    bool IsLevelFinished() const override { return isLevelFinished; }
    std::uint32_t EventId() const override { return eventId; }
    std::uint32_t ActivityId() const override { return activityId; }
    std::uint32_t LevelId() const override { return levelId; }
    std::uint32_t KitchenId() const override { return kitchenId; }
    bool IsCoop() const override { return isCoop; }
    bool IsPaused() const override { return isPaused; }
    bool IsOffline() const override { return offlineLevelController != nullptr; }
    const ArenaElementsState& GetArenaElementsState() const override { return arenaElementsState; }
    const std::vector<SvMessages::GamePlayer>& GamePlayers() const override { return gamePlayers; }
    void StartLevel(std::int64_t time, bool isFirstStart) override;
    void FinishLevelOnline(const LevelResult& result) override;
    void SetMessagesProcessor(IMatchMessagesProcessor* processor) override;
    const SvMessages::GamePlayer* GetGamePlayerByCharacterId(std::uint32_t id) const override;
    void AddBotId(std::uint32_t id) override;
    void RemoveBotId(std::uint32_t id) override;
    bool ContainsBotId(std::uint32_t id) const override;
    std::string GetMateId() const override;
    bool IsOnRightSide(int x) const override { return x >= levelGrid.Width() / 2; }
    void Pause(bool pause, PauseSource source) override;
    void TryShowIntro(std::int64_t introTime, Callback<> done) override;
    void PrepareBeforeGameStart(std::int64_t introTime) override;

    // IController
    void Release() override;
    void Update(std::int64_t time) override;

private:
    struct HolderRotation {
        int x, y, width, height;
        float angle;
    };

    void RunStartCountdown(Callback<> done);
    void AddCharacterNames(bool showArrow);
    // Runs `fn` after `delay` ms of loop time, unless the level is released by then.
    void After(std::int64_t delay, std::function<void()> fn);
    void FinishLevelOffline();
    void FinishLevel(const LevelResult& result);
    // The money left on the seats is taken by the cooks who served it, and the HUD shows the wallets.
    void AnimateMoneyFromBarCounter(const LevelStats& levelStats);
    void InvokeFinishGameEvent(const LevelResult& result);
    std::vector<std::uint32_t> CharacterIds() const;
    GridSide SideOf(const Cell& cell) const;

    Logger log{"GameLevel"};
    LevelContext& context;
    Grid levelGrid;
    std::shared_ptr<ProductController> productController;
    std::shared_ptr<WareController> wareController;
    std::unique_ptr<NetSync> netSync;
    std::shared_ptr<IDeviceController> deviceController;
    std::shared_ptr<ICharacterController> characterController;
    std::shared_ptr<ICustomerController> customerController;
    std::shared_ptr<ITimerController> timerController;
    NetEntityManager entities;
    Timers::TimersBucket timersBucket;
    std::unique_ptr<Paths::PathFinderServer> pathFinder;
    std::shared_ptr<const SvConfigGame::LevelConfig> config;
    IMatchMessagesProcessor* messagesProcessor = nullptr;
    // The loop frame of `serverTime`; none read yet at first.
    static constexpr std::uint64_t NoFrame = ~std::uint64_t(0);
    std::uint64_t frameCount = NoFrame;
    std::int64_t serverTime = 0;
    std::uint32_t eventId = 0;
    std::uint32_t activityId = 0;
    std::uint32_t levelId = 0;
    SvMessages::Env env;
    bool isLevelFinished = false;
    bool waitFinishLevel = false;
    std::vector<SvMessages::GamePlayer> gamePlayers;
    bool isLevelStarted = false;
    bool isCoop = false;
    bool isPaused = false;
    // `FinishLevel` has suspended every timer; no pause or resume lifts that.
    bool timersFrozen = false;
    bool released = false;
    std::vector<std::uint32_t> botIds;
    std::uint32_t kitchenId = 0;
    SvConfigGame::ConfigKitchenForms::KitchenForm kitchenForm;
    std::vector<HolderRotation> initialDeviceHolderRotations;
    std::vector<Timers::TimerType> timersTypesSuspendingOnPause;
    std::vector<PauseSource> pauseSources;
    std::size_t finishedAnimations = 0;
};

}  // namespace Zestory
