#pragma once
// The match server inside the local back end: matchmaking, the rooms of running matches, and
// the UDP port that their links share.
//
// Matchmaking pairs waiting players of one activity; a player who asked for a bot, or who waits
// alone past `botPartnerAfterMs` (0 for the built-in back end, where nobody else can come), gets
// a bot partner, which that player's client drives. A player who names friends waits for them
// only. A match's token carries random bytes after the match id, checked at login.
//
// Threads: the back end's calls reach matchmaking from its network thread while the links run on
// the match server's own (or inside `Poll` when pumped); one lock serialises both. Pushes leave
// through `IMatchPushes`, which the back end delivers after the call that caused them is answered.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/log.h"
#include "base/loop.h"
#include "config/game_config/config_bot_names.pb.h"
#include "events/core/base_events.pb.h"
#include "kitchen/mix/mix_controller.h"
#include "level/level_context.h"
#include "server/match/match_connection.h"
#include "server/match/match_payment.h"
#include "server/match/match_port.h"
#include "server/match/match_room.h"
#include "srv/matchmake/matchmake.pb.h"
#include "srv/tavo/tavo.pb.h"

namespace Zestory::Configs {
class ProtobuffConfigContainer;
}

namespace Zestory::Server {

enum class RunMode;

// How a push reaches a player's event sockets, and a finished match's payment the player's
// documents.
class IMatchPushes {
public:
    virtual ~IMatchPushes() = default;
    virtual void Push(const std::string& userId, const events::Event& push) = 0;
    // Applied on the back end's side, which then pushes the changed documents.
    virtual void Pay(const MatchPayment& payment) = 0;
};

// One player's side, as the back end reads it from the player's documents.
struct MatchSide {
    std::string userId;
    std::string name;
    std::uint32_t skinId = 0;
    std::uint32_t avatarId = 0;
    KitchenUpgrades upgrades;  // in the activity's kitchen
    // Gold already counted against the activity's cap in its current period; the threshold
    // comes from the balance.
    std::uint32_t goldCounted = 0;
    // The active boosters the player brings, with their uses, and the passive ones chosen.
    SvMessages::BoostersOverview boosters;
};

struct MatchServerOptions {
    std::string address = "127.0.0.1";  // where the port listens
    std::uint16_t port = 0;             // 0: a free port
    std::string advertisedAddress;      // what tokens carry; empty: `address`
    std::int64_t botPartnerAfterMs = 0;
    std::int64_t friendWaitMs = 30000;  // after which a player waiting for friends is sent home
    RoomTimings room;
    // The rooms' customers draw from streams of this seed and the room's number.
    std::uint64_t seed = 0x5eed;
    // What a bot partner is called: drawn from those of its outfit's gender, else from all.
    config_game::BotNames botNames;
};

class MatchServer final : public IMatchLinkOwner, public IRoomSender {
public:
    // The token's random bytes after the match id.
    static constexpr std::size_t SecretBytes = 16;
    static constexpr std::size_t MaxLinks = 4096;
    // What one source address may hold: links in all, and links that hold no seat yet.
    static constexpr std::size_t MaxLinksPerAddress = 64;
    static constexpr std::size_t MaxUnseatedPerAddress = 8;
    // Datagrams one poll takes before it sends what its links have to say and lets the lock go.
    static constexpr std::size_t MaxDatagramsPerPoll = 512;
    // Of the lines that links' peers cause, one is written in this time, the next with the count
    // of those left out meanwhile.
    static constexpr std::int64_t PeerLineIntervalMs = 15'000;

    MatchServer(MatchServerOptions options, Clock& clock, const Configs::ProtobuffConfigContainer& balance,
                IMatchPushes& pushes);
    // How long a player who names friends waits for them.
    std::int64_t FriendWaitMs() const { return options.friendWaitMs; }
    ~MatchServer() override;
    MatchServer(const MatchServer&) = delete;

    // Binds the port; throws MatchPortError with one line.
    void Bind();
    std::uint16_t Port() const { return port.Port(); }
    // Own thread: the links and rooms run on a thread of the match server's.
    void StartThread();
    // Pumped: runs what is ready; returns how many datagrams came in.
    std::size_t Poll();
    void Stop();

    // Matchmaking, from the back end's calls. An answer status: 200, or 400 for a request that
    // names no level of its activity or a player already in a match.
    int EnterMatchmake(const MatchSide& side, const tavo::EnterMatchmakeRequest& request);
    void LeaveMatchmake(const std::string& userId);
    matchmake::CheckStateResponse CheckState(const std::string& userId);

    // For tests and the bench.
    std::size_t RoomCount();
    std::size_t LinkCount();

    // IMatchLinkOwner
    bool Login(MatchConnection& link, std::span<const std::uint8_t> token) override;
    void LoggedIn(MatchConnection& link) override;
    void GameMessage(MatchConnection& link, std::span<const std::uint8_t> payload) override;
    // One line each PeerLineIntervalMs.
    bool TakePeerLine(std::int64_t& leftOut) override;
    // IRoomSender
    void SendTo(std::uint64_t link, const SvMessages::GameMessage& message) override;
    void SendError(std::uint64_t link, const events::ArenaError& error) override;
    void Pay(const MatchPayment& payment) override { pushes.Pay(payment); }

private:
    struct Waiting {
        MatchSide side;
        tavo::EnterMatchmakeRequest request;
        std::int64_t sinceMs = 0;
    };
    struct LinkKey {
        PeerAddress address;
        std::uint32_t conv = 0;
        bool operator<(const LinkKey& other) const {
            if (!(address == other.address)) return address < other.address;
            return conv < other.conv;
        }
    };
    struct Link {
        std::unique_ptr<MatchConnection> connection;
        PeerAddress address;
        std::string host;  // `address` without its port
        std::int64_t createdMs = 0;
        std::string matchId;  // once logged in
        std::string userId;   // once it holds a seat
        std::vector<std::uint8_t> secret;
    };
    // The links of one source address, and of those the ones without a seat, oldest first.
    struct HostLinks {
        std::size_t all = 0;
        std::set<std::uint64_t> unseated;
    };

    std::size_t PollLocked();
    void SendEnvelope(std::uint64_t link, const events::Event& envelope);
    void Receive(const std::vector<std::uint8_t>& datagram, const PeerAddress& from, std::int64_t nowMs);
    void RunMatchmaking(std::int64_t nowMs);
    bool Pairs(const Waiting& one, const Waiting& other) const;
    void CreateMatch(const Waiting& first, const Waiting* second, std::int64_t nowMs);
    // A name for the bot partner of the room, or none.
    void NameTheBot(SvMessages::LoadRoom& loadRoom) const;
    void OpenLink(const LinkKey& key, std::span<const std::uint8_t> datagram, std::int64_t nowMs);
    // Whether `host` may open one more link: where it or the table is full, a link without a seat
    // gives way, the oldest of those that showed the least.
    bool MakeRoomFor(const std::string& host);
    void DropLink(std::map<LinkKey, Link>::iterator at);
    void DropLink(std::uint64_t id);
    void Seated(std::uint64_t id);
    // Moves a link without a seat to the set of its standing.
    void NoteStanding(std::uint64_t id, const MatchConnection& connection);
    // Of links without a seat, the one to give way first: the oldest of the least standing.
    std::uint64_t Weakest(const std::set<std::uint64_t>& among) const;
    matchmake::CheckStateResponse CheckStateOf(const MatchRoom& room, const std::string& userId) const;
    std::int64_t MonotonicMs() const { return clock.MonotonicNanos() / 1'000'000; }
    std::int64_t MillisUntilWork();
    void Run();

    Logger log{"Server.MatchServer"};
    MatchServerOptions options;
    Clock& clock;
    const Configs::ProtobuffConfigContainer& balance;
    IMatchPushes& pushes;
    // What the rooms' kitchens share; the loop's frame is one poll.
    Loop loop;
    MixController mix;
    OfflineLevelClock levelClock;
    RoomRules rules;
    std::uint64_t roomsMade = 0;
    MatchPort port;
    std::mutex mutex;
    std::vector<Waiting> waiting;  // in arrival order
    std::map<std::string, std::unique_ptr<MatchRoom>> rooms;
    std::map<LinkKey, Link> links;
    std::map<std::uint64_t, LinkKey> linkKeys;
    std::map<std::string, HostLinks> hosts;
    std::set<std::uint64_t> unseated;  // links without a seat, oldest first
    // Of those, the ones that have not yet shown they read what the server sends: silent ones and
    // those that only asked for keys. A flood from forged addresses never gets further, so these
    // give way first.
    std::set<std::uint64_t> silent, keyed;
    std::uint64_t nextLinkId = 1;
    std::optional<std::int64_t> peerLineMs;  // when the last line that a peer caused was written
    std::int64_t peerLinesLeftOut = 0;
    std::vector<std::uint8_t> datagram;
    std::atomic<bool> stopping{false};
    std::thread worker;
};

// The room description of a match: the level's kitchen for both sides, characters 1 and 2, and
// entity ids from 100, and each player's gold cap as it stands before the match. Null, logged,
// for an activity that the balance lacks or a level that is not one of its levels.
std::optional<SvMessages::LoadRoom> DescribeMatchRoom(const Configs::ProtobuffConfigContainer& balance,
                                                      std::uint32_t activityId, std::uint32_t levelId,
                                                      const MatchSide& first, const MatchSide* second);

}  // namespace Zestory::Server
