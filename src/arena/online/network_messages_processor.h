#pragma once
// Applies the match server's messages to the online level at the moment of the shared match clock
// at which they happened.
//
// The server is authoritative, but the client runs the level itself so that the player sees
// immediate results. Every received message that the arena controller does not handle itself is
// queued here in arrival order; each frame the level hands its time, and the messages at the head
// of the queue whose time stamp has come are applied: the partner's inputs, the acknowledgements
// and completions of inputs, snapshots (the level is brought exactly into line with them: what
// differs is destroyed and rebuilt with the server's ids, and the local inputs that the snapshot
// does not include yet are replayed onto it), changes between players and bots, teleports, the
// products queue, fired boosters and emoji. A message stamped in the future holds back the whole
// queue behind it.
//
// The server's snapshots trail the client by a round trip. One that does not yet hold every use
// the client has already carried out is held back instead of being applied and replayed onto: the
// server's finish of those uses brings a later snapshot that holds them, so a correct prediction is
// never destroyed and made again. Each newer snapshot takes the place of the held one; a snapshot
// held for `MaxHoldMs` is applied with the uses replayed onto it, as is one that arrives after it.
// Likewise a keeper or a device whose timer ran out here after the server took the snapshot is left
// as the client has carried that end out; the next snapshot shows the server's.
//
// Whenever a snapshot finds play quiet, the kitchen is compared with it entry by entry, and a
// difference is logged.
//
// Malformed messages (a snapshot message without its state, an acknowledgement without its
// character, a short reaction) are logged and dropped: read as empty they would wipe the kitchen.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/event.h"
#include "base/log.h"
#include "level/game_level.h"
#include "schema/match_messages.h"

namespace Zestory {

class BaseProduct;
class BaseWare;
class BaseDevice;
class GeneratorDevice;
class IProductKeeper;
class IWareKeeper;
class ISuperKeeper;

// What the processor tells the match flow and the HUD; each may be left empty.
struct MatchMessagesHooks {
    // (character id, emoji id): a reaction to play.
    std::function<void(std::uint32_t, std::int32_t)> showPlayerReaction;
    // The wallets and booster buttons follow the level statistics.
    std::function<void()> updateStatsData;
    // (character id, text key): a cook was handed to a bot or back to its player.
    std::function<void(std::uint32_t, const std::string&)> showCharacterTransformNotification;
    // (character id, cell, colour 0 red or 1 blue): the server's debug position of a cook.
    std::function<void(std::uint32_t, Coord, int)> showSyncPosition;
};

class NetworkMessagesProcessor final : public IMatchMessagesProcessor, public Trackable {
public:
    // Logged (debug) for each held thing that a snapshot destroys to make it again or leave it out.
    static constexpr const char* RebuiltMessage = "a held thing differs from the server's and is rebuilt";
    // Level milliseconds for which the kitchen may run on its own predictions while every
    // snapshot received lags behind them.
    static constexpr std::int64_t MaxHoldMs = 1000;

    // `level` may be null (a finish received with no level loaded): then nothing is applied but
    // reactions.
    NetworkMessagesProcessor(GameLevel* level, MatchMessagesHooks hooks);
    ~NetworkMessagesProcessor() override;
    NetworkMessagesProcessor(const NetworkMessagesProcessor&) = delete;

    void Add(SvMessages::GameMessage message);
    void Update(std::int64_t time) override;
    void Clear() {
        messages.clear();
        heldState.reset();
    }
    // Forgets the level and the listeners, empties the queue.
    void Release();
    std::size_t QueuedCount() const { return messages.size(); }

    void SetupBotCharacters(const google::protobuf::RepeatedField<std::uint32_t>& botCharacters);
    // The initial synchronisation when the match starts or is rejoined.
    void ProcessGameStart(const SvMessages::GameStart& gameStart);

    // The steps of a reconciliation, in this order.
    void StartSync();
    void CompareAndSync(const SvMessages::StateData& state);
    void UpdateProgresses();
    void FinishSync();

    // The first entry of that keeper, or null.
    static const SvMessages::KeeperContent* GetKeeper(
        const google::protobuf::RepeatedPtrField<SvMessages::KeeperContent>& keepers, std::int64_t entityId);

private:
    void ProcessMessage(const SvMessages::GameMessage& message);
    void OnSyncProductQueue(const SvMessages::ProductsQueue& queue);
    void OnInputAck(const SvMessages::InputACK& inputAck);
    void OnInputFin(const SvMessages::InputFIN& inputFin);
    // A snapshot: applied, or held while it lags behind the client's uses.
    void OnStateUpdate(const SvMessages::StateData& state);
    // Whether the snapshot lacks uses that the client has carried out.
    bool IsBehind(const SvMessages::StateData& state) const;
    bool HoldIfBehind(const SvMessages::StateData& state);
    void ApplyHeldSnapshot();
    void ApplySnapshot(const SvMessages::StateData& state);
    void OnActivatedBooster(const SvMessages::ActivatedBooster& booster);
    void UpdatePlayersInfo(const SvMessages::PlayersUpdate& playersUpdate);
    void OnPlayerReaction(const SvMessages::PlayerReaction& reaction);
    void ProcessDebugSyncPositions(const SvMessages::SyncPositions& positions);
    void UpdateVisual();
    void SetMuted(bool muted);
    // Whether nothing is under way: no cook walks, holds an input or has walked one that the
    // server has not finished, so the kitchen has nothing of its own beyond the server's snapshots.
    bool IsQuiet() const;
    // After a snapshot, at a quiet moment: the kitchen as described here must be the snapshot's.
    void CheckAgreement(const SvMessages::StateData& state);
    // Before the local inputs are replayed onto a snapshot: the uids that the foreseen things
    // took and the snapshot took away are handed out again, in the same order as the server does.
    // Never those of uses that the server has carried out: it has handed them out as well, even
    // when the things they made are gone by now. Without a use to replay (`replays` false) the
    // ids stay as they are: nothing is made again.
    void RewindEntityIds(const SvMessages::StateData& state, bool replays);
    void OnClientFinished(std::uint32_t characterId, std::uint32_t inputId);
    // The server finished these inputs of the cook: the uids of their uses are the server's too.
    void ForgetUsesUpTo(std::uint32_t characterId, std::uint32_t inputId);

    // Whether the timer ran out after the snapshot being applied was taken, before this frame.
    bool HasPassed(const SvMessages::Timer& timer) const;
    // Whether the keeper's entries show a timer that has passed.
    bool KeeperHasPassed(const SvMessages::StateData& state, std::int32_t keeperUid) const;
    void RemoveUnsynced(ISuperKeeper& keeper, std::int32_t uid, const SvMessages::KeeperContent* entry);
    // `why` names the first difference found.
    void LogRebuilt(std::int32_t keeperUid, std::int32_t uid, int item, const SvMessages::KeeperContent* entry,
                    std::string_view why) const;
    void CreateContent(ISuperKeeper& keeper, const SvMessages::KeeperContent& entry);
    void SyncDevices(const google::protobuf::RepeatedPtrField<SvMessages::DeviceState>& devices);
    void SyncScores(const google::protobuf::RepeatedPtrField<SvMessages::CharacterScore>& scores);
    void SetDeviceTimer(BaseDevice& device, const SvMessages::DeviceState& state);
    void DestroyWare(IWareKeeper& keeper);
    void DestroyProduct(IProductKeeper& keeper);
    void DestroyNextProduct(GeneratorDevice& generator);
    BaseProduct* CreateProduct(const SvMessages::KeeperContent& entry);
    void CreateProduct(IProductKeeper& keeper, const SvMessages::KeeperContent& entry);
    void CreateWare(IWareKeeper& keeper, const SvMessages::KeeperContent& entry);
    void SetProductProgress(BaseProduct& product, const SvMessages::KeeperContent& entry);
    void SetProductProgress(BaseProduct& product);
    // A protobuf timer with a kind that the level has; false (logged) otherwise.
    bool SetTimer(const SvMessages::Timer& timer);

    Logger log{"NetworkMessagesProcessor"};
    std::deque<SvMessages::GameMessage> messages;
    GameLevel* gameLevel;
    MatchMessagesHooks hooks;
    // The level time of the frame being applied, and the stamp of the message being handled.
    std::int64_t now = 0;
    std::int64_t messageStamp = 0;
    // While a received snapshot is applied: its stamp. Timers that ran out between it and `now`
    // have been carried out here already.
    std::optional<std::int64_t> passedSince;
    // The last snapshot applied left something as the client had moved it on: nothing to compare.
    bool keptPassed = false;
    bool released = false;
    // Which message's snapshot is being applied, for the rebuild log.
    std::string syncCause;
    // The newest snapshot that lagged behind the client's uses, since that level time.
    std::optional<SvMessages::StateData> heldState;
    std::string heldCause;
    std::int64_t heldStamp = 0;
    std::int64_t heldSince = 0;
    // The highest entity id the server has named so far.
    std::int32_t serverLastEntityId = 0;
    // The registry's last uid at the end of each use that the client has carried out and the
    // server not yet finished, by cook and input id; and the highest of those that it finished.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::int32_t> lastUidAfterUse;
    std::int32_t finishedUsesLastUid = 0;
    // The marker colour of each cook seen in a debug position, red and blue in turn.
    std::map<std::uint32_t, int> markerColors;
};

}  // namespace Zestory
