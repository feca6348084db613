#pragma once
// The client side of one server-driven match, and the small part of it that offline levels use.
//
// Given the match token, it connects the match link and turns the server's four flow messages into
// the room's level life cycle: `LoadRoom` loads the online level (answered with ready),
// `GameStart` shows the HUD and the intro and then starts the level at the server's start time,
// `GameFinish` shows the result the server decided, and `GameLeave` takes the player out. Every
// other message goes to the match-message processor. It sends the client's own messages: ready,
// leave, inputs, booster firings and emoji. A later `GameStart` during the intro replaces the
// pending one; the pending start is dropped when the match is left, finished or broken by an error.
//
// One lives in the `Game` locator for the application's lifetime. Offline levels use it only to
// get a fresh finish-game flow and to leave.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/event.h"
#include "base/log.h"
#include "base/loop.h"
#include "common/game_config/config_enums.pb.h"
#include "level/level_context.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"
#include "schema/service_namespaces.h"

namespace events {
class ArenaError;
}

namespace Zestory {

class IFinishGameControllerActions;
class IArenaService;
class ArenaServiceAdapter;
class NetworkMessagesProcessor;
class SyncPositionMarkers;
class ILoadingUI;
namespace Analytic {
class ArenaStartAnalytic;
}
class LevelStats;

class ArenaController : public IMatchMessageSink, public ILevelClock, public Trackable {
public:
    // What the finish flow and the leave analytics need of the level.
    struct LevelData {
        std::uint32_t LevelId = 0;
        SvConfigCommon::EventType EventType = SvConfigCommon::EventTypePvP;
        std::uint32_t ActivityId = 0;
        std::int64_t PreviousBestResult = 0;
        std::uint32_t LevelNumber = 0;
        std::string LevelName;
    };
    // Added to the intro of every start, in ms.
    static constexpr std::int64_t processGameStartDelayMs = 500;
    // Shown for a participant who sent no avatar.
    static constexpr std::uint32_t DefaultAvatarId = 1;
    // How long a leave waits for the server's GameLeave before the player leaves anyway: a server
    // that has already closed a finished match answers nothing.
    static constexpr std::chrono::milliseconds LeaveAnswerWait{5000};

    ArenaController();
    ~ArenaController() override;

    // The finish-game flow of the current level; none before the first level.
    std::shared_ptr<IFinishGameControllerActions> FinishGameController;
    // Makes the finish-game flow of a new level, initialised; the meta game sets it.
    std::function<std::shared_ptr<IFinishGameControllerActions>()> makeFinishGameController;
    // The match link; the back-end client's unless a test sets another.
    std::function<IArenaService*()> arenaService;
    // The signed-in user's id; the back-end client's unless a test sets another.
    std::function<std::string()> ownUserId;

    // Starts a network match with the token that matchmaking produced. `startTime` is real
    // seconds when matchmaking began.
    void RunArena(std::string token, ILoadingUI* loadingUI, std::shared_ptr<Analytic::ArenaStartAnalytic> analytic,
                  double startTime, std::string matchId);
    // A fresh finish-game flow for an offline level.
    void RunOffline();
    // The player confirmed leaving the level.
    void LeaveGame();
    // Leaves without the leave analytics: offline at once, online through the server's GameLeave.
    void FinishGame();
    // Leaves the match now.
    void ExitArena();
    void SetLevelData(LevelData data) { levelData = std::move(data); }
    const LevelData& GetLevelData() const { return levelData; }

    // The client's match messages; dropped without a link.
    void SendPlayerInputEvent(const SvMessages::GameMessage& message);
    void SendPlayerBoosterRelease(std::uint32_t characterId, std::uint32_t boosterId);
    void SendEmoji(std::int32_t id);
    void SendPlayerReaction(std::uint32_t authorCharacterId, std::int32_t reactionId);
    // The room is loaded: the kind alone, without payload.
    void SendGameReadyEvent();
    void SendGameReady() { SendGameReadyEvent(); }
    // Plays an emoji over a cook, or on the finish screen.
    void ShowPlayerReaction(std::uint32_t characterId, std::int32_t reactionId);
    // The HUD's wallets and booster buttons follow the level statistics.
    void UpdateStatsData();
    // A tap on an active booster's button.
    void ActivateBoosterHandler(std::uint32_t boosterId);
    // Application pause and resume.
    void CloseInternal();
    void ConnectInternal();
    void DoReconnect();

    // Every received match message, routed.
    void OnArenaMessage(const SvMessages::GameMessage& message);
    void OnReceiveArenaError(const SvEvents::ArenaError& error);

    std::uint32_t PlayerCharacterId() const { return playerCharacterId; }
    std::uint32_t PartnerCharacterId() const { return partnerCharacterId; }
    NetworkMessagesProcessor* MessagesProcessor() const { return messagesProcessor.get(); }
    bool HasPendingStart() const { return lastReceivedGameStart.has_value(); }

    // IMatchMessageSink: the level's own inputs and booster firings.
    void Send(const SvMessages::GameMessage& message) override;
    // ILevelClock: the match link's server time.
    std::int64_t ServerTime() const override;
    std::int64_t HeartbeatRtt() const override;

private:
    IArenaService* Service() const;
    void ReceiveLoadRoom(const SvMessages::LoadRoom& loadRoom, std::int64_t timeStamp);
    void OnRoomLoaded();
    void ReceiveGameStart(const SvMessages::GameStart& gameStart);
    void ShowUI(std::int64_t introTime);
    void ProcessGameStart();
    void ReceiveGameFinish(const SvMessages::GameFinish& gameFinish);
    void CreateMessageProcessor();
    void ReleaseNetworkClient();
    void ReleaseMessageProcessor();
    // Drops the fade and intro completions of a start still pending.
    void CancelPendingStart();
    // The emoji panel's taps send the player's reactions: exactly one subscription.
    void SubscribeEmoji();
    void ShowFatalError(std::int32_t code, const std::string& info);
    void SendFlowMessage(SvMessages::GameMessageType type);

    Logger log{"ArenaController"};
    LevelData levelData;
    std::optional<SvMessages::GameStart> lastReceivedGameStart;
    std::unique_ptr<ArenaServiceAdapter> serviceAdapter;
    std::unique_ptr<NetworkMessagesProcessor> messagesProcessor;
    // The server's debug positions of the cooks, while the processor applies messages.
    std::unique_ptr<SyncPositionMarkers> syncMarkers;
    ILoadingUI* loadingUI = nullptr;
    std::shared_ptr<Analytic::ArenaStartAnalytic> arenaStartAnalytic;
    std::shared_ptr<const SvMessages::LoadRoom> loadRoom;
    std::shared_ptr<const SvMessages::GameFinish> lastGameFinish;
    double startTime = 0;
    std::string matchId;
    bool isFirstStart = false;
    std::uint32_t playerCharacterId = 0;
    std::uint32_t partnerCharacterId = 0;
    // Owns the waits of the pending start: replaced to cancel them.
    std::unique_ptr<Trackable> startWaits = std::make_unique<Trackable>();
    // The wait for the server's answer to a leave.
    TimerHandle leaveWait;
};

}  // namespace Zestory
