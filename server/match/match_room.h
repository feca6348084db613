#pragma once
// One online match on the match server: its two seats, the room description it loads, and the
// match's flow over the links of its players.
//
// Seats are characters 1 and 2. A seat with no user is a bot partner, driven by the other seat's
// client. The flow: each login gets `LoadRoom`; once every logged-in player is ready (or the
// login wait is over) `GameStart` goes out with the start a few seconds ahead and the whole
// kitchen; once the level is over by its rules, `GameFinish` goes to each player. A player's link that falls silent or
// leaves hands the character to a bot on the survivor's client; a player who logs in again mid-match gets the room and
// the original start, and the survivor gives the character back. A match that nobody starts within twice the login wait
// is given up with error 3.
//
// The room runs the kitchen's rules itself (`RoomLevel`), so it is the referee: input is accepted
// only for the characters that its sender drives, runs on the server's times, and the server's
// queue of that character goes to the other player's client only (an echo would erase the
// sender's newer taps). Every start of an input is acknowledged to both clients and every end
// comes with a snapshot; a customer who arrives or starts to leave sends one too. Messages are
// stamped with the server's time of the frame, never later. The level ends by its own rules.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/log.h"
#include "events/core/base_events.pb.h"
#include "level/result/level_result.h"
#include "schema/match_messages.h"
#include "server/match/match_payment.h"
#include "server/match/room_level.h"

namespace Zestory::Server {

// Where a room's messages go: the link with that id, if it is still open.
class IRoomSender {
public:
    virtual ~IRoomSender() = default;
    virtual void SendTo(std::uint64_t link, const SvMessages::GameMessage& message) = 0;
    // A failure of the match, which the client shows instead of the level.
    virtual void SendError(std::uint64_t link, const events::ArenaError& error) = 0;
    // What a finished match pays a player.
    virtual void Pay(const MatchPayment& payment) = 0;
};

struct RoomTimings {
    std::int64_t startDelayMs = 4000;  // from the last ready to play
    std::int64_t loginWaitMs = 15000;  // after which a seat that never logged in goes to a bot
    std::int64_t silenceMs = 5000;     // of a link, after which its seat goes to a bot
};

class MatchRoom final : public IRoomLevelEvents {
public:
    static constexpr std::uint32_t FirstCharacterId = 1;
    static constexpr std::uint32_t SecondCharacterId = 2;

    struct Seat {
        std::uint32_t characterId = 0;
        std::string userId;                // empty for a bot partner
        std::vector<std::uint8_t> secret;  // the token's random bytes
        std::uint64_t link = 0;            // 0: not connected
        bool ready = false;
        bool left = false;
        bool everLoggedIn = false;
        // The source address (`PeerAddress::Host`) of the first login: later logins, the
        // player's reconnections, must come from it.
        std::string host;
        bool IsHuman() const { return !userId.empty(); }
    };

    // Throws std::invalid_argument when the balance cannot build the room's level.
    MatchRoom(std::string matchId, SvMessages::LoadRoom loadRoom, std::vector<Seat> seats, const RoomRules& rules,
              std::uint64_t seed, std::int64_t createdAtMs, IRoomSender& sender, RoomTimings timings = {});
    ~MatchRoom() override;
    MatchRoom(const MatchRoom&) = delete;

    const std::string& Id() const { return matchId; }
    const SvMessages::LoadRoom& Room() const { return loadRoom; }
    const std::vector<Seat>& Seats() const { return seats; }
    // The seat of a user who has not left the match, or null.
    const Seat* SeatOf(const std::string& userId) const;
    bool IsStarted() const { return startTimeMs.has_value(); }
    std::optional<std::int64_t> StartTime() const { return startTimeMs; }
    bool IsFinished() const { return finished; }
    bool IsOver() const { return over; }

    // Whether the token's random bytes, sent from `host`, open this user's seat.
    bool MayLogin(const std::string& userId, std::span<const std::uint8_t> secret, const std::string& host) const;
    // A login of `userId` with the token's random bytes on link `link` from `host`, which the
    // seat is bound to from then on; false refuses it.
    bool Login(std::uint64_t link, const std::string& userId, std::span<const std::uint8_t> secret,
               const std::string& host, std::int64_t nowMs);
    // One message from a link of this room.
    void Receive(std::uint64_t link, const SvMessages::GameMessage& message, std::int64_t nowMs);
    // The link is gone: closed, replaced or silent.
    void LinkLost(std::uint64_t link);
    // Timed work: the login wait, the level's frame and the finish.
    void Tick(std::int64_t nowMs);
    // The room's kitchen, for tests.
    RoomLevel& Kitchen() { return *kitchen; }

    // IRoomLevelEvents
    void InputStarted(const SvMessages::InputACK& ack) override;
    void InputFinished(const SvMessages::InputFIN& fin) override;
    void CustomersChanged() override;
    void Teleported(const SvMessages::TeleportEvent& event) override;

private:
    Seat* SeatOfLink(std::uint64_t link);
    Seat* OtherSeat(const Seat& seat);
    // The characters that `seat`'s client drives: its own, and the partner's while a bot plays it.
    bool Drives(const Seat& seat, std::uint32_t characterId) const;
    bool IsBot(const Seat& seat) const;
    void Send(const Seat& seat, SvMessages::GameMessage message, std::int64_t nowMs);
    void SendLoadRoom(const Seat& seat, std::int64_t nowMs);
    void SendStart(const Seat& seat, std::int64_t nowMs);
    void OnReady(Seat& seat, std::int64_t nowMs);
    void TryStart(std::int64_t nowMs);
    void Forward(const Seat& from, const SvMessages::GameMessage& message, std::int64_t nowMs);
    void OnInput(const Seat& from, const SvMessages::PlayerInput& input, std::int64_t nowMs);
    void OnBooster(const Seat& from, const SvMessages::BoosterActivation& activation, std::int64_t nowMs);
    // To every player in the match.
    void SendAll(const SvMessages::GameMessage& message, std::int64_t nowMs);
    void OnLeave(Seat& seat, std::int64_t nowMs);
    // Tells the other player's client who plays `seat`'s character from now on.
    void TellPartner(const Seat& seat, SvMessages::PlayerType who, std::int64_t nowMs);
    void Finish(std::int64_t nowMs);
    // The cook's result, judged as the finish screen judges it.
    LevelResult Judge(std::uint32_t characterId) const;
    void GiveUp();

    Logger log{"Server.MatchRoom"};
    std::string matchId;
    SvMessages::LoadRoom loadRoom;
    std::vector<Seat> seats;
    const Configs::ProtobuffConfigContainer& balance;
    Loop& loop;
    std::unique_ptr<RoomLevel> kitchen;
    std::int64_t createdAtMs;
    IRoomSender& sender;
    RoomTimings timings;
    std::optional<std::int64_t> startTimeMs;
    std::optional<std::int64_t> finishedAtMs;
    bool finished = false;
    bool over = false;
    // The time of the frame being run, which stamps what the kitchen reports.
    std::int64_t lastTickMs = 0;
    // While a player's queue is applied, the starts it makes wait for the queue to be forwarded.
    bool holdingStarts = false;
    std::vector<SvMessages::GameMessage> heldStarts;
};

}  // namespace Zestory::Server
