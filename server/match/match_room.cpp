/*
 * Runs one match on the server, from the players' logins to their payment. Login ties a link to a
 * seat, Receive turns that link's messages into actions on the level, and the level reports back
 * through InputStarted, InputFinished, CustomersChanged and Teleported, which go out to the
 * players. Tick moves the room on: it waits for ready players, starts and updates the level,
 * finishes the match, and at last sets `over`, after which the room does no more work in Tick and
 * takes no login. The level's reports carry no time, so they are stamped with `lastTickMs`, which
 * must be set before any call that lets the level act.
 */
#include "server/match/match_room.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "base/loop.h"
#include "level/game_level.h"
#include "level/result/level_result.h"
#include "level/stats/level_stats.h"

namespace Zestory::Server {
namespace {

using Case = SvMessages::GameMessage::DataCase;

// The protocol's cap on the inputs of one message and on a reaction's bytes.
constexpr int MaxInputItems = 100;
constexpr std::size_t MaxReactionBytes = 63;
// How long a finished room waits for its players to leave before it closes.
constexpr std::int64_t AfterFinishMs = 60000;

// Looks at every byte instead of stopping at the first difference, so the time taken does not tell
// how much of a secret was right. Only a wrong length returns early.
bool SameSecret(std::span<const std::uint8_t> one, std::span<const std::uint8_t> other) {
    if (one.size() != other.size()) return false;
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < one.size(); ++i) difference |= std::uint8_t(one[i] ^ other[i]);
    return difference == 0;
}

}  // namespace

MatchRoom::MatchRoom(std::string id, SvMessages::LoadRoom room, std::vector<Seat> roomSeats, const RoomRules& rules,
                     std::uint64_t seed, std::int64_t createdAt, IRoomSender& roomSender, RoomTimings roomTimings)
    : matchId(std::move(id)),
      loadRoom(std::move(room)),
      seats(std::move(roomSeats)),
      balance(rules.balance),
      loop(rules.loop),
      createdAtMs(createdAt),
      sender(roomSender),
      timings(roomTimings) {
    // Built last, because the level takes the room itself and the load message, which must already
    // be in their members.
    kitchen = RoomLevel::Build(rules, loadRoom, seed, *this);
    if (!kitchen) throw std::invalid_argument("the balance cannot build the room's level");
}

MatchRoom::~MatchRoom() {
    // The level is freed at the end of the frame, never under a call of its own.
    kitchen->Release();
    loop.DestroyLater(std::move(kitchen));
}

// A player who left is not found, so leaving is final: the same user cannot log in to this match
// again.
const MatchRoom::Seat* MatchRoom::SeatOf(const std::string& userId) const {
    for (const Seat& seat : seats)
        if (seat.IsHuman() && seat.userId == userId && !seat.left) return &seat;
    return nullptr;
}

// Link 0 stands for no link. Without the check, a lookup of 0 would return the first seat that
// nobody is connected to.
MatchRoom::Seat* MatchRoom::SeatOfLink(std::uint64_t link) {
    for (Seat& seat : seats)
        if (link != 0 && seat.link == link) return &seat;
    return nullptr;
}

// Compares addresses, so `seat` must be an element of `seats`, not a copy. Null when the match has
// a single seat.
MatchRoom::Seat* MatchRoom::OtherSeat(const Seat& seat) {
    for (Seat& other : seats)
        if (&other != &seat) return &other;
    return nullptr;
}

// A human's seat counts as a bot's as long as nobody is connected to it: before the first login,
// after a lost link, and after leaving.
bool MatchRoom::IsBot(const Seat& seat) const { return !seat.IsHuman() || seat.left || seat.link == 0; }

// A player drives their own character and also a partner's that has no player now. With characters
// 1 and 2, when the link of 2 is lost, seat 1 may send inputs for both; once 2 has logged in
// again, only for 1. An id that no seat has is refused.
bool MatchRoom::Drives(const Seat& seat, std::uint32_t characterId) const {
    if (characterId == seat.characterId) return true;
    for (const Seat& other : seats)
        if (&other != &seat && other.characterId == characterId) return IsBot(other);
    return false;
}

// Takes the message by value, so the stamp goes on this seat's copy. A seat without a link is
// skipped silently; callers need not check for one.
void MatchRoom::Send(const Seat& seat, SvMessages::GameMessage message, std::int64_t nowMs) {
    if (seat.link == 0) return;
    // Stamped now, never later: a future stamp holds back the client's whole queue.
    message.set_timestamp(nowMs);
    sender.SendTo(seat.link, message);
}

// Changes nothing, so it can be asked ahead of Login. The host is empty until the first login and
// then binds the seat: a later login needs the same host as well as the secret.
bool MatchRoom::MayLogin(const std::string& userId, std::span<const std::uint8_t> secret,
                         const std::string& host) const {
    const Seat* seat = SeatOf(userId);
    if (seat && !over && SameSecret(seat->secret, secret) && (seat->host.empty() || seat->host == host)) return true;
    log.WithField("match", matchId).WithField("user", userId).Warn("match login refused");
    return false;
}

bool MatchRoom::Login(std::uint64_t link, const std::string& userId, std::span<const std::uint8_t> secret,
                      const std::string& host, std::int64_t nowMs) {
    if (!MayLogin(userId, secret, host)) return false;
    // MayLogin has just found a seat by these same conditions, so the pointer is set when the loop
    // ends; keep the two in step.
    Seat* seat = nullptr;
    for (Seat& candidate : seats)
        if (candidate.IsHuman() && candidate.userId == userId && !candidate.left) seat = &candidate;
    // The new link replaces the old one, whose later messages and loss then find no seat. Clearing
    // `ready` makes the client report ready again after loading, which is what brings a returning
    // player the start message.
    seat->link = link;
    seat->ready = false;
    seat->everLoggedIn = true;
    seat->host = host;
    SendLoadRoom(*seat, nowMs);
    return true;
}

void MatchRoom::SendLoadRoom(const Seat& seat, std::int64_t nowMs) {
    SvMessages::GameMessage message;
    message.set_type(SvMessages::GameMessageTypeLoadRoom);
    *message.mutable_loadroom() = loadRoom;
    Send(seat, std::move(message), nowMs);
}

void MatchRoom::SendStart(const Seat& seat, std::int64_t nowMs) {
    SvMessages::GameMessage message;
    message.set_type(SvMessages::GameMessageTypeGameStart);
    auto& start = *message.mutable_gamestart();
    start.set_starttimems(*startTimeMs);
    // The start usually lies ahead when this is first sent, hence the floor: with a start at
    // 10000, a message at 8000 says 0, and one to a player who returns at 25000 says 15000.
    start.set_timepassedms(std::max<std::int64_t>(0, nowMs - *startTimeMs));
    *start.mutable_state() = kitchen->State(true);
    for (const Seat& other : seats)
        if (IsBot(other)) start.add_botcharacters(other.characterId);
    start.set_lastentityid(kitchen->LastEntityId());
    Send(seat, std::move(message), nowMs);
}

void MatchRoom::Receive(std::uint64_t link, const SvMessages::GameMessage& message, std::int64_t nowMs) {
    // Messages from a link that holds no seat, such as one replaced by a newer login, are dropped
    // without a log line.
    Seat* seat = SeatOfLink(link);
    if (!seat) return;
    // Ready and leave come without a payload: only their type tells them.
    if (message.Data_case() == SvMessages::GameMessage::DATA_NOT_SET) {
        if (message.type() == SvMessages::GameMessageTypeGameReady) return OnReady(*seat, nowMs);
        if (message.type() == SvMessages::GameMessageTypeGameLeave) return OnLeave(*seat, nowMs);
    }
    switch (message.Data_case()) {
        case Case::kGameReady: return OnReady(*seat, nowMs);
        case Case::kGameLeave: return OnLeave(*seat, nowMs);
        case Case::kPing: {
            SvMessages::GameMessage pong;
            pong.set_type(SvMessages::GameMessageTypePong);
            // The client's own ticks go back unchanged, so it can match the answer to its ping.
            pong.mutable_pong()->set_ticks(message.ping().ticks());
            return Send(*seat, std::move(pong), nowMs);
        }
        case Case::kPlayerInput: return OnInput(*seat, message.playerinput(), nowMs);
        case Case::kPlayerReaction: {
            const auto& reaction = message.playerreaction();
            // Only the start is checked, so reactions still pass on the finish screen, unlike
            // inputs and boosters. The level never sees them; they go to the partner as they came.
            if (!IsStarted()) return;
            if (!Drives(*seat, reaction.characterid()) || reaction.reaction().size() > MaxReactionBytes) {
                log.WithField("match", matchId).Warn("reaction that the sender may not send; dropped");
                return;
            }
            return Forward(*seat, message, nowMs);
        }
        case Case::kBoosterActivation: return OnBooster(*seat, message.boosteractivation(), nowMs);
        default:
            log.WithField("match", matchId)
                .WithField("type", std::int64_t(message.type()))
                .Warn("match message that clients do not send; dropped");
    }
}

// Applies the inputs to the level and sends the partner the queue that the level holds afterwards,
// not the sender's own list, so the partner follows the server's view.
void MatchRoom::OnInput(const Seat& from, const SvMessages::PlayerInput& input, std::int64_t nowMs) {
    if (!IsStarted() || finished) return;
    if (!Drives(from, input.characterid())) {
        log.WithField("match", matchId)
            .WithField("character", std::int64_t(input.characterid()))
            .Warn("input for a character that the sender does not drive; dropped");
        return;
    }
    // ApplyInput can make the level report back at once, and those messages take this time as
    // their stamp.
    lastTickMs = nowMs;
    // The starts that the queue makes are told after the queue itself: the partner's client syncs
    // the times of an input it holds, and ignores the start of one it has not heard of.
    holdingStarts = true;
    if (input.inputitems_size() <= MaxInputItems) {
        kitchen->ApplyInput(input);
    } else {
        // The protocol's cap: the newest inputs go on, the oldest (long finished) are cut.
        SvMessages::PlayerInput newest = input;
        // Of 130 inputs, the first 30 are deleted and the last 100 applied.
        newest.mutable_inputitems()->DeleteSubrange(0, newest.inputitems_size() - MaxInputItems);
        kitchen->ApplyInput(newest);
    }
    SvMessages::GameMessage queue;
    queue.set_type(SvMessages::GameMessageTypePlayerInput);
    *queue.mutable_playerinput() = kitchen->Queue(input.characterid());
    holdingStarts = false;
    Forward(from, queue, nowMs);
    // The exchange empties the list for the next input. The held starts go to both players, while
    // the queue went to the partner only.
    for (const SvMessages::GameMessage& start : std::exchange(heldStarts, {})) SendAll(start, nowMs);
}

// The level decides whether the booster fires. Only then is anything sent, and it goes to the
// sender too, with the state after the activation, so the sender's client learns here that it
// worked.
void MatchRoom::OnBooster(const Seat& from, const SvMessages::BoosterActivation& activation, std::int64_t nowMs) {
    if (!IsStarted() || finished) return;
    if (!Drives(from, activation.characterid())) {
        log.WithField("match", matchId).Warn("booster for a character that the sender does not drive; dropped");
        return;
    }
    lastTickMs = nowMs;
    if (!kitchen->ActivateBooster(activation.characterid(), activation.boosterid())) {
        log.WithField("match", matchId)
            .WithField("character", std::int64_t(activation.characterid()))
            .WithField("booster", std::int64_t(activation.boosterid()))
            .Warn("booster that cannot fire now; dropped");
        return;
    }
    SvMessages::GameMessage fired;
    fired.set_type(SvMessages::GameMessageTypeActivatedBooster);
    auto& activated = *fired.mutable_activatedbooster();
    activated.set_characterid(activation.characterid());
    activated.set_boosterid(activation.boosterid());
    *activated.mutable_state() = kitchen->State(false);
    SendAll(fired, nowMs);
}

void MatchRoom::SendAll(const SvMessages::GameMessage& message, std::int64_t nowMs) {
    for (const Seat& seat : seats)
        if (seat.IsHuman() && !seat.left) Send(seat, message, nowMs);
}

// Called by the level when an input begins. It is sent at once, except while OnInput is still
// applying a queue; then it waits in `heldStarts` until the partner has that queue.
void MatchRoom::InputStarted(const SvMessages::InputACK& ack) {
    SvMessages::GameMessage message;
    message.set_type(SvMessages::GameMessageTypeInputACK);
    *message.mutable_inputack() = ack;
    if (holdingStarts)
        heldStarts.push_back(std::move(message));
    else
        SendAll(message, lastTickMs);
}

void MatchRoom::InputFinished(const SvMessages::InputFIN& fin) {
    SvMessages::GameMessage message;
    message.set_type(SvMessages::GameMessageTypeInputFIN);
    *message.mutable_inputfin() = fin;
    SendAll(message, lastTickMs);
}

// Sends the level's state as it is now rather than the change, so a client that missed an earlier
// update is caught up by the next.
void MatchRoom::CustomersChanged() {
    SvMessages::GameMessage message;
    message.set_type(SvMessages::GameMessageTypeStateUpdate);
    *message.mutable_stateupdate()->mutable_state() = kitchen->State(false);
    SendAll(message, lastTickMs);
}

void MatchRoom::Teleported(const SvMessages::TeleportEvent& event) {
    SvMessages::GameMessage message;
    message.set_type(SvMessages::GameMessageTypeTeleportEvent);
    *message.mutable_teleportevent() = event;
    SendAll(message, lastTickMs);
}

// For what the sender's client already knows. A partner's seat without a player has no client to
// tell.
void MatchRoom::Forward(const Seat& from, const SvMessages::GameMessage& message, std::int64_t nowMs) {
    Seat* other = OtherSeat(from);
    if (other && other->IsHuman() && !other->left) Send(*other, message, nowMs);
}

// A repeated ready is ignored, so a return is announced once for each login. The flag must be set
// before TryStart, which counts this seat by it.
void MatchRoom::OnReady(Seat& seat, std::int64_t nowMs) {
    if (seat.ready) return;
    seat.ready = true;
    if (!IsStarted()) return TryStart(nowMs);
    if (finished) return;
    // A player back in a running match: the original start, and the character back from the bot.
    SendStart(seat, nowMs);
    TellPartner(seat, SvMessages::PlayerTypeUser, nowMs);
}

// Starts the match when nobody is left to wait for. A connected player who is not ready always
// holds it up; one who never logged in does so until the login wait is over; one who lost the link
// does not. With a wait of 10000, if A is ready at 3000 and B never comes, the ready at 3000
// starts nothing, and the first Tick from 10000 on starts with B's character as a bot.
void MatchRoom::TryStart(std::int64_t nowMs) {
    const bool waitOver = nowMs - createdAtMs >= timings.loginWaitMs;
    bool anyReady = false;
    for (const Seat& seat : seats) {
        if (!seat.IsHuman() || seat.left) continue;
        if (seat.link != 0 && !seat.ready) return;
        if (!seat.everLoggedIn && !waitOver) return;
        anyReady = anyReady || seat.ready;
    }
    if (!anyReady) return;
    // The start time is also what marks the room as started, so it must be set before SendStart
    // reads it. The level itself begins only when Tick reaches that time.
    startTimeMs = nowMs + timings.startDelayMs;
    for (const Seat& seat : seats)
        if (seat.ready) SendStart(seat, nowMs);
}

void MatchRoom::OnLeave(Seat& seat, std::int64_t nowMs) {
    // The leave is answered with the payload: only that returns the client to the lobby.
    SvMessages::GameMessage answer;
    answer.set_type(SvMessages::GameMessageTypeGameLeave);
    answer.mutable_gameleave();
    Send(seat, std::move(answer), nowMs);
    // The link stays, so a client that repeats its leave is answered again. From here on the seat
    // counts as a bot's and gets no payment.
    seat.left = true;
    seat.ready = false;
    if (IsStarted() && !finished) TellPartner(seat, SvMessages::PlayerTypeBot, nowMs);
    // When the last human leaves, the room is over at once. Tick then never reaches Finish, so a
    // match abandoned by everyone pays nothing.
    bool anyone = false;
    for (const Seat& other : seats) anyone = anyone || (other.IsHuman() && !other.left);
    if (!anyone) over = true;
}

// Tells the other player who plays this seat's character from now on, which also tells them
// whether they may drive it. Nothing is sent when no player is connected there.
void MatchRoom::TellPartner(const Seat& seat, SvMessages::PlayerType who, std::int64_t nowMs) {
    Seat* other = OtherSeat(seat);
    if (!other || IsBot(*other)) return;
    SvMessages::GameMessage update;
    update.set_type(SvMessages::GameMessageTypePlayersUpdate);
    update.mutable_playersupdate()->set_type(who);
    update.mutable_playersupdate()->add_characters(seat.characterId);
    Send(*other, std::move(update), nowMs);
}

// Unlike a leave, this keeps the seat for its player: `left` stays false and the host and secret
// stay valid, so a new login can take the character back. Until then the partner may drive it.
void MatchRoom::LinkLost(std::uint64_t link) {
    Seat* seat = SeatOfLink(link);
    if (!seat) return;
    seat->link = 0;
    seat->ready = false;
    if (IsStarted() && !finished) TellPartner(*seat, SvMessages::PlayerTypeBot, lastTickMs);
}

void MatchRoom::Tick(std::int64_t nowMs) {
    lastTickMs = nowMs;
    if (over) return;
    if (!IsStarted()) {
        // Time alone can allow a start, with no message to trigger it, so each tick after the wait
        // tries again. With a wait of 30000, tries begin at 30000, and the room gives up at 60000
        // if still nobody is ready or a connected player is not.
        if (nowMs - createdAtMs >= timings.loginWaitMs) TryStart(nowMs);
        if (!IsStarted() && nowMs - createdAtMs >= 2 * timings.loginWaitMs) GiveUp();
        return;
    }
    if (finished) {
        if (nowMs >= *finishedAtMs + AfterFinishMs) over = true;
        return;
    }
    // Called on every tick from the start time on, not just the first, so Start must bear repeated
    // calls. It gets the planned start, not the tick's time, so a late tick does not shift the
    // match.
    if (nowMs >= *startTimeMs) kitchen->Start(*startTimeMs);
    kitchen->Update();
    if (kitchen->IsOver()) Finish(nowMs);
}

// Ends a room that never started. Only connected players can be told, and nothing is paid.
void MatchRoom::GiveUp() {
    events::ArenaError error;
    error.set_code(events::ArenaError::WaitingClientsFailed);
    error.set_message("the players did not get ready");
    for (const Seat& seat : seats)
        if (seat.link != 0) sender.SendError(seat.link, error);
    log.WithField("match", matchId).Warn("match given up before its start");
    over = true;
}

// Judges the match from one character's side. The result gets its own copy of the counters, so it
// does not depend on the level afterwards; without counters it gets null.
LevelResult MatchRoom::Judge(std::uint32_t characterId) const {
    GameLevel& level = kitchen->Level();
    LevelResultSource source;
    source.stats = level.stats ? std::make_shared<LevelStats>(*level.stats) : nullptr;
    source.playerCharacterId = characterId;
    source.activityId = loadRoom.activityinfo().activityid();
    source.levelId = loadRoom.activityinfo().levelid();
    source.matchId = matchId;
    source.coop = level.IsCoop();
    return LevelResult(balance, std::move(source));
}

// Runs once, since Tick no longer comes here when `finished` is set. It first builds the part of
// the finish message that all players share, then pays each remaining human and sends them that
// part with their own rewards.
void MatchRoom::Finish(std::int64_t nowMs) {
    finished = true;
    finishedAtMs = nowMs;
    kitchen->Finish();
    GameLevel& level = kitchen->Level();
    SvMessages::GameFinish finish;
    *finish.mutable_activityinfo() = loadRoom.activityinfo();
    finish.set_matchid(matchId);
    *finish.mutable_players() = loadRoom.players();
    // Every seat gets a result, also bots and players who left, because the finish screens show
    // both cooks.
    for (const Seat& each : seats) {
        auto& result = *finish.add_results();
        result.set_characterid(each.characterId);
        result.set_isvictory(Judge(each.characterId).MyState == LevelResultState::Win);
        // Each cook's own counters: a client sums them itself in co-op.
        if (level.stats) WriteCounters(*level.stats, each.characterId, *result.mutable_stats());
    }
    for (const Seat& seat : seats) {
        // A player who only lost the link is still paid here; just the message is dropped by Send.
        if (!seat.IsHuman() || seat.left) continue;
        const LevelResult judged = Judge(seat.characterId);
        MatchOutcome outcome;
        outcome.userId = seat.userId;
        outcome.matchId = matchId;
        outcome.activityId = loadRoom.activityinfo().activityid();
        outcome.subActivityId = loadRoom.activityinfo().subactivityid();
        outcome.levelId = loadRoom.activityinfo().levelid();
        outcome.won = judged.MyState == LevelResultState::Win;
        outcome.customerMoney = judged.CustomerMoney();
        outcome.servedCustomers = judged.ServedCustomers();
        // The cap and the boosters are those of the load message, so they are as they stood before
        // the match. A character without an entry there keeps a threshold of 0, which means no
        // cap.
        for (const auto& player : loadRoom.players()) {
            if (player.characterid() != seat.characterId) continue;
            outcome.goldCounted = player.goldcap().curvalue();
            outcome.goldThreshold = player.goldcap().threshold();
            outcome.spentBoosters = kitchen->SpentBoosters(seat.characterId, player.boosters());
            outcome.passiveBoosters.assign(player.boosters().passive().begin(), player.boosters().passive().end());
        }
        const MatchPayment payment = PaymentFor(balance, outcome, nowMs);
        // The documents change first; the finish screen waits for them.
        sender.Pay(payment);
        SvMessages::GameMessage message;
        message.set_type(SvMessages::GameMessageTypeGameFinish);
        *message.mutable_gamefinish() = finish;
        *message.mutable_gamefinish()->mutable_rewardlist() = RewardListOf(payment);
        message.mutable_gamefinish()->set_progress(payment.progressPoints);
        Send(seat, std::move(message), nowMs);
    }
    // The goal counter of each cook, as the finish screens must show it (co-op: their sum).
    std::string goals;
    // One result serves for all seats here, because the goal value is asked for by character. Two
    // cooks give a line such as "120,95".
    const LevelResult judged = Judge(seats.empty() ? 0 : seats.front().characterId);
    for (const Seat& seat : seats)
        goals += (goals.empty() ? "" : ",") + std::to_string(judged.GetOriginalGoalWalletValue(seat.characterId));
    log.WithField("match", matchId)
        .WithField("goals", goals)
        .WithField("coop", std::int64_t(level.IsCoop() ? 1 : 0))
        .Info("match finished");
}

}  // namespace Zestory::Server
