/*
 * Runs the match server: each poll takes datagrams into links, drops dead links, ticks the rooms
 * and pairs the players who wait. The back end's calls queue a request, `RunMatchmaking` turns
 * requests into a `MatchRoom`, and the push that follows carries the token which the client then
 * presents on a link. `Login` checks that token against the room's seat, `LoggedIn` hands the link
 * to the room, and from then on game messages go from link to room while the room answers by link
 * id. `links`, `linkKeys`, `hosts` and the sets `unseated`, `silent` and `keyed` describe the same
 * links and must change together, so a link is removed only through `DropLink`. The worker thread
 * and the back end's calls share all of this under one mutex.
 */
#include "server/match/match_server.h"

#include <algorithm>
#include <utility>

#include "configs/booster_configs.h"
#include "configs/bot_configs.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "level/offline/offline_room.h"
#include "matchdata/arenas/matchdata.pb.h"
#include "server/balance.h"
#include "wire/byte_array.h"
#include "wire/match_token.h"

namespace Zestory::Server {
namespace {

constexpr std::uint32_t FirstEntityId = 100;
// A link that has not logged in by then is given up, as the client gives up its attempt.
constexpr std::int64_t LoginDeadlineMs = 12000;
// Once the table is half full, a link that has not taken a seat by then is given up: a client's
// key exchange, clock heartbeats and login take a few round trips.
constexpr std::size_t PressedLinks = MatchServer::MaxLinks / 2;
constexpr std::int64_t PressedSeatDeadlineMs = 3000;
// A closed link lingers this long, so that its last frames still go out.
constexpr std::int64_t ClosedLingerMs = 1000;
// `MillisUntilWork` asks only the links when they next need an update. The rooms' frames and the
// waits in the matchmaking queue have no deadline of their own there, so this cap is what keeps
// them running while the network is quiet.
constexpr int LongestWaitMs = 20;
// The bot partner's skins, as offline.
const std::vector<std::uint32_t> BotSkins{9, 10, 11, 12};

// Every id other than the offline player's becomes the second character, so the mapping is meant
// only for rooms of two.
std::uint32_t OnlineCharacter(std::uint32_t offlineCharacter) {
    return offlineCharacter == OfflinePlayerCharacterId ? MatchRoom::FirstCharacterId : MatchRoom::SecondCharacterId;
}

// Content nests, so a character may sit inside another item; the recursion follows the chain to
// its end. A character missed here would keep its offline id while the player list already uses
// the online one.
void RenumberCharacters(SvMessages::Content& content) {
    if (content.type() == SvMessages::Character) content.set_itemid(OnlineCharacter(content.itemid()));
    if (content.has_content()) RenumberCharacters(*content.mutable_content());
}

RoomSide SideOf(const MatchSide& side) {
    RoomSide room;
    room.userId = side.userId;
    room.name = side.name;
    room.skinId = side.skinId;
    room.avatarId = side.avatarId;
    room.upgrades = side.upgrades;
    return room;
}

// Gives 0 both for a level the balance does not know and for a missing levels config;
// `DescribeMatchRoom` takes anything not above 0 as "no such level".
std::int64_t LevelDuration(const Configs::ProtobuffConfigContainer& balance, std::uint32_t levelId) {
    const auto* levels = balance.GetConfig<Configs::LevelsConfigEntity>();
    const auto level = levels ? levels->GetLevelConfig(levelId) : nullptr;
    return level ? std::int64_t(level->timerms()) : 0;
}

// Of what the player brings, what the activity offers: active boosters with a use left, passive
// ones chosen.
SvMessages::BoostersOverview BoostersOf(const SvConfigGame::Activity& activity,
                                        const SvMessages::BoostersOverview& brought) {
    const auto& offered = activity.levels().availableboosters();
    const auto offers = [](const auto& ids, std::uint32_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    SvMessages::BoostersOverview taken;
    for (const auto& booster : brought.active())
        if (booster.count() > 0 && offers(offered.active(), booster.id())) *taken.add_active() = booster;
    for (const auto& booster : brought.passive())
        if (offers(offered.passive(), booster.id())) *taken.add_passive() = booster;
    return taken;
}

// The payload is serialized on its own and carried as bytes inside the event, so a reader parses
// twice: first the envelope, then the payload by its type. `GameMessage` does the same in the
// other direction.
events::Event PushOf(events::EventType type, const google::protobuf::Message& payload) {
    events::Event push;
    push.set_type(type);
    push.set_payload(SerializeDeterministic(payload));
    return push;
}

}  // namespace

// Builds the room through the offline description and then translates it to the online character
// ids. A null `second` means a bot partner. `EnterMatchmake` also calls it just to learn whether
// the request can be played, and discards the result.
std::optional<SvMessages::LoadRoom> DescribeMatchRoom(const Configs::ProtobuffConfigContainer& balance,
                                                      std::uint32_t activityId, std::uint32_t levelId,
                                                      const MatchSide& first, const MatchSide* second) {
    const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
    const auto activityConfig = events ? events->GetActivity(activityId) : nullptr;
    // A missing config or an unknown activity yields the empty default list. No level is found in
    // it, so the function returns before `events` and `activityConfig` are dereferenced further
    // down.
    const auto& levelIds = activityConfig ? activityConfig->levels().levels()
                                          : SvConfigGame::Activity::LevelsConfig::default_instance().levels();
    // An event that plays no chain of levels asks for none: its match is the activity's first level.
    if (levelId == 0 && !levelIds.empty()) levelId = levelIds[0];
    const bool ofActivity = std::find(levelIds.begin(), levelIds.end(), levelId) != levelIds.end();
    if (!ofActivity || LevelDuration(balance, levelId) <= 0) {
        Logger("Server.MatchServer")
            .WithField("activityId", std::int64_t(activityId))
            .WithField("levelId", std::int64_t(levelId))
            .Warn("no such activity or level for a match");
        return std::nullopt;
    }
    OfflineRoomInput input;
    input.levelId = levelId;
    input.kitchenId = events->GetKitchenId(activityId);
    input.player = SideOf(first);
    input.firstEntityId = FirstEntityId;
    if (second) {
        input.bot = SideOf(*second);
    } else {
        // A bot partner: no user, and the client that plays beside it drives it.
        RoomSide& bot = input.bot.emplace();
        std::vector<std::uint32_t> skins = BotSkins;
        // A draw below 2^30 fits a signed 32-bit integer, so the cast cannot turn it negative.
        bot.skinId = GetBotSkin(skins, first.skinId, std::int32_t(SecureRandom::Below(1u << 30)));
        if (const auto* skinConfigs = balance.GetConfig<Configs::SkinsConfigEntity>())
            bot.avatarId = skinConfigs->GetAvatarId(SvConfigCommon::SkinID(bot.skinId)).value_or(0);
    }
    if (const auto* botLevels = balance.GetConfig<Configs::BotLevelsConfigEntity>())
        input.botComplexityId = botLevels->GetComplexityId(levelId);
    std::optional<OfflineRoom> room = DescribeOfflineRoom(balance, input);
    // Nothing is built on a description that failed; callers get the same empty result as for an
    // unknown level.
    if (!room) return std::nullopt;

    SvMessages::LoadRoom loadRoom;
    auto& activity = *loadRoom.mutable_activityinfo();
    activity.set_activityid(activityId);
    activity.set_levelid(levelId);
    for (SvMessages::Cell& cell : *room->env.mutable_cells()) RenumberCharacters(*cell.mutable_content());
    *loadRoom.mutable_env() = std::move(room->env);
    for (SvMessages::GamePlayer player : room->players) {
        // The offline id is kept aside because `productsCosts` is still keyed by it after the
        // player has been given the online one.
        const std::uint32_t offline = player.characterid();
        player.set_characterid(OnlineCharacter(offline));
        // With a bot partner `second` is null, so the bot's `side` is null as well, and the checks
        // below must test it before reading boosters or gold.
        const MatchSide* side = player.userid() == first.userId ? &first : second;
        // Touching the mutable field creates an empty message, so the boosters are present for
        // every player, a bot included.
        player.mutable_boosters();
        if (!player.userid().empty() && side) *player.mutable_boosters() = BoostersOf(*activityConfig, side->boosters);
        if (!player.userid().empty() && side && activityConfig->levels().has_goldcapsettings()) {
            // The cap travels with what the player has already counted towards it, so the client
            // can start from `goldCounted` and not from zero.
            player.mutable_goldcap()->set_threshold(activityConfig->levels().goldcapsettings().threshold());
            player.mutable_goldcap()->set_curvalue(side->goldCounted);
        }
        if (const auto costs = room->productsCosts.find(offline); costs != room->productsCosts.end())
            for (const auto& [type, cost] : costs->second) {
                auto& product = *player.add_products();
                product.set_typeid_(type);
                product.set_cost(cost);
            }
        *loadRoom.add_players() = std::move(player);
    }
    // Either character may be handed to a bot: both have a complexity.
    for (const auto& config : room->botConfigs) {
        auto& bot = *loadRoom.add_bots();
        bot.set_characterid(OnlineCharacter(config.characterid()));
        bot.set_complexityid(config.complexityid());
    }
    return loadRoom;
}

MatchServer::MatchServer(MatchServerOptions o, Clock& c, const Configs::ProtobuffConfigContainer& b, IMatchPushes& p)
    : options(std::move(o)),
      clock(c),
      balance(b),
      pushes(p),
      loop(c, options.seed),
      levelClock(c),
      rules{b, mix, loop, levelClock} {
    // The advertised address is the one written into the tokens, which clients connect to; the
    // bind address serves when none is given.
    if (options.advertisedAddress.empty()) options.advertisedAddress = options.address;
    const auto* graphs = balance.GetConfig<Configs::MixGraphsConfigEntity>();
    const auto* entries = balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>();
    const auto* recipes = balance.GetConfig<Configs::RecipeConfigEntity>();
    const auto* devices = balance.GetConfig<Configs::DeviceConfigEntity>();
    // The null checks come first in the chain, so `Init` runs only when all four configs are there
    // to be dereferenced. A failure is logged and the server goes on.
    if (!graphs || !entries || !recipes || !devices || !mix.Init(*graphs, *entries, *recipes, *devices))
        log.Error("the balance has no recipe graphs: rooms cannot run their kitchens");
}

// The worker must be joined before the rooms are cleared, since it walks `rooms` in every poll and
// nothing here takes the mutex.
MatchServer::~MatchServer() {
    Stop();
    // The rooms' kitchens go while the recipe graphs they were built on are still here.
    rooms.clear();
    loop.Step();
}

void MatchServer::Bind() { port.Bind(options.address, options.port); }

void MatchServer::StartThread() {
    if (worker.joinable()) return;
    worker = std::thread([this] { Run(); });
}

// The flag is set before the wake, so a worker that returns from `Wait` sees it and leaves.
// Calling this again, as the destructor does after an explicit stop, finds nothing to join and
// does no harm.
void MatchServer::Stop() {
    stopping = true;
    port.Wake();
    if (worker.joinable()) worker.join();
}

// The wait happens outside the lock; inside it, every back end call would stand still for up to
// `LongestWaitMs`. The flag is read again before waiting, so a stop that came during the poll does
// not cost another wait.
void MatchServer::Run() {
    while (!stopping) {
        std::int64_t wait = LongestWaitMs;
        {
            std::lock_guard lock(mutex);
            PollLocked();
            wait = std::min<std::int64_t>(MillisUntilWork(), LongestWaitMs);
        }
        if (!stopping) port.Wait(int(wait));
    }
}

std::size_t MatchServer::Poll() {
    std::lock_guard lock(mutex);
    return PollLocked();
}

std::size_t MatchServer::RoomCount() {
    std::lock_guard lock(mutex);
    return rooms.size();
}

std::size_t MatchServer::LinkCount() {
    std::lock_guard lock(mutex);
    return links.size();
}

// Reads `links`, so the caller must hold the mutex, as `Run` does.
std::int64_t MatchServer::MillisUntilWork() {
    const std::int64_t now = MonotonicMs();
    std::int64_t wait = LongestWaitMs;
    for (const auto& [key, link] : links) wait = std::min(wait, link.connection->MillisUntilUpdate(now));
    return wait;
}

// The caller holds the mutex. Two clocks are in use: link timeouts and updates run on monotonic
// time, which a change of the system clock cannot move, while the rooms and the waiting queue run
// on wall time. The two must not be mixed in one subtraction.
std::size_t MatchServer::PollLocked() {
    loop.BeginFrame();
    loop.RunPosted();
    loop.RunRoutines();
    const std::int64_t now = MonotonicMs();
    std::size_t received = 0;
    PeerAddress from;
    // A flood that never lets up would otherwise keep this loop, and the lock, for as long as it
    // lasts: no answer would go out and the back end's calls would wait.
    while (received < MaxDatagramsPerPoll && port.Receive(datagram, from)) {
        ++received;
        Receive(datagram, from, now);
    }
    const std::int64_t wall = clock.WallMillis();
    // Taken once before the sweep, so all links of one poll are judged alike even when drops bring
    // the table below half.
    const bool pressed = links.size() >= PressedLinks;
    for (auto at = links.begin(); at != links.end();) {
        MatchConnection& connection = *at->second.connection;
        connection.Update(now);
        const std::int64_t silent = now - connection.LastHeard();
        // Counted from the link's creation and not from its last datagram, so steady traffic does
        // not prolong the time to take a seat. In a pressed table, a link without a user goes once
        // 3000 ms have passed, however recently it was heard.
        const bool overdue = pressed && at->second.userId.empty() && now - at->second.createdMs > PressedSeatDeadlineMs;
        // A closed link is judged by its linger alone. An open one goes after `silenceMs` without
        // a datagram once logged in (5000 by default), and after 12000 before that.
        const bool gone = connection.IsClosed() ? silent > ClosedLingerMs
                                                : overdue || silent > (connection.IsLoggedIn() ? options.room.silenceMs
                                                                                               : LoginDeadlineMs);
        if (gone) {
            // The successor is taken first because `DropLink` erases this entry and invalidates
            // `at`; other iterators of a map survive the erase.
            auto next = std::next(at);
            DropLink(at);
            at = next;
        } else {
            ++at;
        }
    }
    // Rooms run after the links, so a message handled in this poll reaches its room before the
    // room's frame, and a room that has just lost a link already knows it.
    for (auto at = rooms.begin(); at != rooms.end();) {
        at->second->Tick(wall);
        at = at->second->IsOver() ? rooms.erase(at) : std::next(at);
    }
    RunMatchmaking(wall);
    loop.EndFrame();
    return received;
}

// The room hears of the loss while the link is still in the tables. `links.erase` comes last
// because `at` is read until then. An address keeps its entry in `hosts` only while it has links,
// so the map does not grow with every address ever seen.
void MatchServer::DropLink(std::map<LinkKey, Link>::iterator at) {
    const std::uint64_t id = at->second.connection->Id();
    if (const auto room = rooms.find(at->second.matchId); room != rooms.end()) room->second->LinkLost(id);
    if (const auto host = hosts.find(at->second.host); host != hosts.end()) {
        host->second.unseated.erase(id);
        if (--host->second.all == 0) hosts.erase(host);
    }
    unseated.erase(id);
    silent.erase(id);
    keyed.erase(id);
    linkKeys.erase(id);
    links.erase(at);
}

void MatchServer::DropLink(std::uint64_t id) {
    if (const auto key = linkKeys.find(id); key != linkKeys.end()) DropLink(links.find(key->second));
}

// Takes the link out of the sets that `MakeRoomFor` picks its victims from, so a newcomer can no
// longer push it out. It stays in the address's `all`, since it still fills one of that address's
// places.
void MatchServer::Seated(std::uint64_t id) {
    unseated.erase(id);
    silent.erase(id);
    keyed.erase(id);
    const auto key = linkKeys.find(id);
    if (key == linkKeys.end()) return;
    if (const auto host = hosts.find(links[key->second].host); host != hosts.end()) host->second.unseated.erase(id);
}

// Keeps an unseated link in at most one of `silent` and `keyed`. One that is in neither has got
// further than both, and is the last to be given up. Seated links are ignored, or a later datagram
// would put them back among the candidates.
void MatchServer::NoteStanding(std::uint64_t id, const MatchConnection& connection) {
    if (!unseated.contains(id)) return;
    const auto standing = connection.GetStanding();
    if (standing == MatchConnection::Standing::Silent) return;
    silent.erase(id);
    if (standing == MatchConnection::Standing::Keyed) {
        keyed.insert(id);
    } else {
        keyed.erase(id);
    }
}

// Picks a silent link first, then a keyed one, then whatever is left. Ids grow and the sets are
// ordered, so within a group the oldest link goes. `among` must not be empty, as the last line
// dereferences its first element.
std::uint64_t MatchServer::Weakest(const std::set<std::uint64_t>& among) const {
    for (const auto* weaker : {&silent, &keyed})
        for (const std::uint64_t id : among)
            if (weaker->contains(id)) return id;
    return *among.begin();
}

// The address's own limits come first, so an address that is over them gives up one of its own
// links and not somebody else's. False means that every candidate has a seat, and then the
// newcomer is turned away. After a drop for the address the table has a free place, so the second
// check does not drop another.
bool MatchServer::MakeRoomFor(const std::string& host) {
    if (const auto mine = hosts.find(host); mine != hosts.end()) {
        if (mine->second.unseated.size() >= MaxUnseatedPerAddress || mine->second.all >= MaxLinksPerAddress) {
            if (mine->second.unseated.empty()) return false;
            DropLink(Weakest(mine->second.unseated));
        }
    }
    if (links.size() >= MaxLinks) {
        if (unseated.empty()) return false;
        // The same preference as `Weakest`, but across all addresses: silent, keyed, then any
        // unseated link, the oldest of each.
        DropLink(!silent.empty() ? *silent.begin() : !keyed.empty() ? *keyed.begin() : *unseated.begin());
    }
    return true;
}

void MatchServer::OpenLink(const LinkKey& key, std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
    // Nothing leaves a new link before its first `Update`, so one that is not kept says nothing.
    const std::uint64_t id = nextLinkId;
    const PeerAddress from = key.address;
    auto output = [this, from](std::span<const std::uint8_t> out) { port.Send(out, from); };
    // The link is tried before it enters any table. Should a callback arrive during this first
    // `Input`, its id is not yet in `linkKeys`, and `Login`, `LoggedIn` and `GameMessage` turn it
    // away.
    auto connection = std::make_unique<MatchConnection>(id, key.conv, std::move(output), *this);
    // What KCP refuses, or what ends the link at once, makes no link.
    if (!connection->Input(bytes, nowMs, clock.WallMillis()) || connection->IsClosed()) return;
    const std::string host = from.Host();
    if (!MakeRoomFor(host)) return;
    // The id is used up only when the link is kept. From here all tables are filled together, in
    // step with what `DropLink` removes.
    ++nextLinkId;
    links.emplace(key, Link{std::move(connection), from, host, nowMs, {}, {}, {}});
    linkKeys[id] = key;
    HostLinks& mine = hosts[host];
    ++mine.all;
    mine.unseated.insert(id);
    unseated.insert(id);
    silent.insert(id);
    // The link was filed as silent, but its first datagram has already been processed and may have
    // brought it further.
    NoteStanding(id, *links.at(key).connection);
}

void MatchServer::Receive(const std::vector<std::uint8_t>& bytes, const PeerAddress& from, std::int64_t nowMs) {
    // Anything shorter than one KCP header cannot be a segment; the check also covers the four
    // bytes read below.
    if (bytes.size() < std::size_t(Kcp::Overhead)) return;
    // The conversation id is the header's first field, little-endian: bytes 01 02 00 00 give
    // 0x0201, which is 513. It is part of the key, so a client that starts a new conversation from
    // the same address and port gets a new link beside its old one.
    const std::uint32_t conv = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                               std::uint32_t(bytes[3]) << 24;
    const LinkKey key{from, conv};
    const auto found = links.find(key);
    if (found == links.end()) return OpenLink(key, bytes, nowMs);
    MatchConnection& connection = *found->second.connection;
    connection.Input(bytes, nowMs, clock.WallMillis());
    NoteStanding(connection.Id(), connection);
}

// Reads the token in the order in which `EncodeMatchToken` is given its parts; whatever follows
// the match id is the secret. The room's seat is not taken yet: this only checks and stores, and
// `LoggedIn` uses what is stored.
bool MatchServer::Login(MatchConnection& link, std::span<const std::uint8_t> token) {
    ByteArray reader(std::vector<std::uint8_t>(token.begin(), token.end()));
    reader.ReadUTFBytes();  // the address and port the client came to
    reader.ReadUnsignedInt16();
    const std::string userId = reader.ReadUTFBytes();
    const std::string matchId = reader.ReadUTFBytes();
    std::vector<std::uint8_t> secret(reader.Remaining());
    for (auto& byte : secret) byte = reader.ReadByte();
    const auto key = linkKeys.find(link.Id());
    if (key == linkKeys.end()) return false;
    const auto room = rooms.find(matchId);
    if (room == rooms.end()) {
        // A match that ended, or that a restart of this server lost. The link is let in only to
        // be told so: refused, the client would try the same token again for ever.
        log.WithField("match", matchId).Warn("login to a match that is not running");
        // `userId` stays empty and `Seated` is not called, so this link can still be pushed out by
        // a newcomer or fall to the deadline of a pressed table.
        links[key->second].matchId = matchId;
        return true;
    }
    Link& entry = links[key->second];
    // The address compared is the one the datagrams came from, not the one named in the token.
    if (!room->second->MayLogin(userId, secret, entry.host)) return false;
    entry.matchId = matchId;
    entry.userId = userId;
    entry.secret = std::move(secret);
    Seated(link.Id());
    return true;
}

void MatchServer::LoggedIn(MatchConnection& link) {
    const auto key = linkKeys.find(link.Id());
    if (key == linkKeys.end()) return;
    const Link& entry = links[key->second];
    if (const auto room = rooms.find(entry.matchId); room != rooms.end()) {
        room->second->Login(link.Id(), entry.userId, entry.secret, entry.host, clock.WallMillis());
        return;
    }
    // Reached by the links that `Login` let in without a running match, and by those whose match
    // ended between the two calls.
    events::ArenaError error;
    error.set_code(events::ArenaError::JoinArenaFailed);
    error.set_message("the match is not running");
    SendError(link.Id(), error);
}

void MatchServer::GameMessage(MatchConnection& link, std::span<const std::uint8_t> payload) {
    const auto key = linkKeys.find(link.Id());
    if (key == linkKeys.end()) return;
    const auto room = rooms.find(links[key->second].matchId);
    if (room == rooms.end()) return;
    events::Event envelope;
    SvMessages::GameMessage message;
    // Three things must hold: the envelope parses, its type is a game message, and the payload
    // parses as one. The order matters, since the payload is read only from a parsed envelope. A
    // bad message is dropped and the link stays.
    if (!envelope.ParseFromArray(payload.data(), int(payload.size())) || envelope.type() != events::ETGameMessage ||
        !message.ParseFromString(envelope.payload())) {
        log.WithField("link", std::int64_t(link.Id())).Warn("match message that does not parse; dropped");
        return;
    }
    room->second->Receive(link.Id(), message, clock.WallMillis());
}

// Lets one log line through per interval and counts the rest. If three calls are turned down
// within the interval, the next one after it returns true with `leftOut` 3 and the count starts
// again at 0. On false `leftOut` is left untouched; the first call ever always passes.
bool MatchServer::TakePeerLine(std::int64_t& leftOut) {
    const std::int64_t now = MonotonicMs();
    if (peerLineMs && now - *peerLineMs < PeerLineIntervalMs) {
        ++peerLinesLeftOut;
        return false;
    }
    peerLineMs = now;
    leftOut = std::exchange(peerLinesLeftOut, 0);
    return true;
}

void MatchServer::SendTo(std::uint64_t linkId, const SvMessages::GameMessage& message) {
    SendEnvelope(linkId, PushOf(events::ETGameMessage, message));
}

void MatchServer::SendError(std::uint64_t linkId, const events::ArenaError& error) {
    SendEnvelope(linkId, PushOf(events::ETArenaError, error));
}

// A link that has gone in the meantime is no error: the message is dropped, so rooms may send
// without checking first.
void MatchServer::SendEnvelope(std::uint64_t linkId, const events::Event& envelope) {
    const auto key = linkKeys.find(linkId);
    if (key == linkKeys.end()) return;
    const std::string bytes = SerializeDeterministic(envelope);
    links[key->second].connection->Send(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

int MatchServer::EnterMatchmake(const MatchSide& side, const tavo::EnterMatchmakeRequest& request) {
    std::lock_guard lock(mutex);
    // A finished match does not hold its players back, nor does one that they have left, since
    // `SeatOf` no longer finds them.
    for (const auto& [id, room] : rooms)
        if (!room->IsFinished() && room->SeatOf(side.userId)) return 400;
    if (!DescribeMatchRoom(balance, request.activityid(), request.levelid(), side, nullptr)) return 400;
    // A user waits at most once. Asking again replaces the old request, moves it to the end of the
    // queue and restarts its wait.
    std::erase_if(waiting, [&](const Waiting& entry) { return entry.side.userId == side.userId; });
    waiting.push_back(Waiting{side, request, clock.WallMillis()});
    // Run at once and not left to the next poll, so a match that is possible now is made, and its
    // result pushed, before the call returns.
    RunMatchmaking(clock.WallMillis());
    return 200;
}

void MatchServer::LeaveMatchmake(const std::string& userId) {
    std::lock_guard lock(mutex);
    const auto removed = std::erase_if(waiting, [&](const Waiting& entry) { return entry.side.userId == userId; });
    // Confirmed only when something was removed; a player whose match has already been made gets
    // no confirmation.
    if (removed > 0)
        pushes.Push(userId, PushOf(events::ETMatchmakeLeaveConfirmation, events::MatchmakeLeaveConfirmation{}));
}

// The test is symmetric. A request for one player never pairs, and neither does a private one with
// a public one: the public side names nobody and is not invited, so both halves of the last
// condition fail. If A names B, B must either be invited or name A; two invited players who name
// nobody do not pair.
bool MatchServer::Pairs(const Waiting& one, const Waiting& other) const {
    const auto& a = one.request;
    const auto& b = other.request;
    if (a.activityid() != b.activityid() || a.playerscount() == 1 || b.playerscount() == 1) return false;
    const auto names = [](const tavo::EnterMatchmakeRequest& request, const std::string& userId) {
        return std::find(request.friends().begin(), request.friends().end(), userId) != request.friends().end();
    };
    const bool aPrivate = a.friends_size() > 0 || a.isinvited();
    const bool bPrivate = b.friends_size() > 0 || b.isinvited();
    if (!aPrivate && !bPrivate) return true;
    // An invitation pairs the one who names a friend with that friend, who accepts or names back.
    return (names(a, other.side.userId) && (b.isinvited() || names(b, one.side.userId))) ||
           (names(b, one.side.userId) && (a.isinvited() || names(a, other.side.userId)));
}

void MatchServer::RunMatchmaking(std::int64_t nowMs) {
    for (std::size_t i = 0; i < waiting.size();) {
        const Waiting& entry = waiting[i];
        std::optional<std::size_t> mate;
        // The search starts behind `i`, so the earliest match in the queue wins and no pair is
        // tested twice.
        for (std::size_t j = i + 1; j < waiting.size() && !mate; ++j)
            if (Pairs(entry, waiting[j])) mate = j;
        const bool isPrivate = entry.request.friends_size() > 0 || entry.request.isinvited();
        const std::int64_t waited = nowMs - entry.sinceMs;
        if (mate) {
            // Both are copied before the erases, because `entry` refers into the vector. The mate
            // has the higher index and goes first, or erasing `i` would shift it. `i` is not
            // advanced, as the next request has moved into its place.
            const Waiting first = entry;
            const Waiting second = waiting[*mate];
            waiting.erase(waiting.begin() + std::ptrdiff_t(*mate));
            waiting.erase(waiting.begin() + std::ptrdiff_t(i));
            CreateMatch(first, &second, nowMs);
        } else if (!isPrivate && (entry.request.playerscount() == 1 || waited >= options.botPartnerAfterMs)) {
            const Waiting first = entry;
            waiting.erase(waiting.begin() + std::ptrdiff_t(i));
            CreateMatch(first, nullptr, nowMs);
        } else if (isPrivate && waited >= options.friendWaitMs) {
            events::MatchmakeKickNotification kick;
            kick.set_reason(events::MatchmakeKickNotification::NoFriend);
            // The push reads `entry`, so it has to come before the erase.
            pushes.Push(entry.side.userId, PushOf(events::ETMatchmakeKickNotification, kick));
            waiting.erase(waiting.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

void MatchServer::CreateMatch(const Waiting& first, const Waiting* second, std::int64_t nowMs) {
    const std::uint32_t activityId = first.request.activityid();
    // A pair plays the level of whoever queued first; `Pairs` compares only the activity.
    const std::uint32_t levelId = first.request.levelid();
    auto loadRoom = DescribeMatchRoom(balance, activityId, levelId, first.side, second ? &second->side : nullptr);
    if (!loadRoom) return;
    // The run the match belongs to: its progress is the run's, and the clients look the run up.
    loadRoom->mutable_activityinfo()->set_subactivityid(ActivityRunAt(balance, activityId, nowMs));
    if (!second) NameTheBot(*loadRoom);
    const std::string matchId = SecureRandom::Guid();
    // Seat order follows `DescribeMatchRoom`, where the first side is the player and becomes
    // character 1. A bot's seat keeps an empty user and an empty secret.
    std::vector<MatchRoom::Seat> seats(2);
    seats[0].characterId = MatchRoom::FirstCharacterId;
    seats[0].userId = first.side.userId;
    seats[1].characterId = MatchRoom::SecondCharacterId;
    if (second) seats[1].userId = second->side.userId;
    for (auto& seat : seats) {
        if (!seat.IsHuman()) continue;
        seat.secret.resize(SecretBytes);
        SecureRandom::Fill(seat.secret);
    }
    std::unique_ptr<MatchRoom> room;
    try {
        // Each room gets its own seed: with a base of 100 the first is made with 101 and the
        // second with 102. The same base and the same order of matches give the same seeds.
        room = std::make_unique<MatchRoom>(matchId, std::move(*loadRoom), seats, rules, options.seed + ++roomsMade,
                                           nowMs, *this, options.room);
    } catch (const std::invalid_argument& error) {
        log.WithField("activityId", std::int64_t(activityId))
            .WithField("levelId", std::int64_t(levelId))
            .Error(std::string("no match: ") + error.what());
        return;
    }
    // Moving the pointer into the map does not move the room, so the reference stays valid. The
    // room is in the map before any token goes out.
    MatchRoom& made = *room;
    rooms[matchId] = std::move(room);
    log.WithField("match", matchId)
        .WithField("activityId", std::int64_t(activityId))
        .WithField("levelId", std::int64_t(levelId))
        .WithField("players", std::int64_t(second ? 2 : 1))
        .Info("match made");

    for (const Waiting* entry : {&first, second}) {
        if (!entry) continue;
        // The token comes from the same place as in `CheckState`, so a client that missed the push
        // can ask for its state and get an equivalent one.
        const auto state = CheckStateOf(made, entry->side.userId);
        events::MatchmakeResult result;
        result.set_matchid(matchId);
        result.set_matchtype(state.inmatchdata().matchtype());
        result.set_userid(entry->side.userId);
        result.set_name(entry->side.name);
        result.set_udptoken(state.inmatchdata().udptoken());
        for (const Waiting* each : {&first, second}) {
            if (!each) continue;
            auto& user = *result.add_users();
            user.mutable_usersettings()->set_userid(each->side.userId);
            user.mutable_usersettings()->set_name(each->side.name);
        }
        pushes.Push(entry->side.userId, PushOf(events::ETMatchmakeResult, result));
    }
}

void MatchServer::NameTheBot(SvMessages::LoadRoom& loadRoom) const {
    const auto& names = options.botNames.names();
    if (names.empty()) return;
    const auto* skins = balance.GetConfig<Configs::SkinsConfigEntity>();
    for (SvMessages::GamePlayer& player : *loadRoom.mutable_players()) {
        if (!player.userid().empty()) continue;
        // When the skin is unknown, every name fits; when no name has the skin's gender, the whole
        // list is used. As `names` is not empty, `fitting` cannot be either, which the draw below
        // needs.
        const auto skin = skins ? skins->GetSkinCfg(SvConfigCommon::SkinID(player.characterskinid())) : nullptr;
        std::vector<const config_game::BotNames::Name*> fitting;
        for (const auto& name : names)
            if (!skin || name.gender() == skin->gender()) fitting.push_back(&name);
        if (fitting.empty())
            for (const auto& name : names) fitting.push_back(&name);
        player.set_name(fitting[SecureRandom::Below(std::uint32_t(fitting.size()))]->name());
    }
}

matchmake::CheckStateResponse MatchServer::CheckStateOf(const MatchRoom& room, const std::string& userId) const {
    matchmake::CheckStateResponse response;
    const MatchRoom::Seat* seat = room.SeatOf(userId);
    if (!seat) return response;
    response.set_state(matchmake::StateInMatch);
    auto& data = *response.mutable_inmatchdata();
    const auto& activity = room.Room().activityinfo();
    data.set_udptoken(EncodeMatchToken(options.advertisedAddress, port.Port(), userId, room.Id(), seat->secret));
    data.set_userid(userId);
    data.set_matchid(room.Id());
    // This counts seats, not people: a match with a bot partner reports 2 here while `users` lists
    // one player.
    data.set_matchtype(std::uint32_t(room.Seats().size()));
    for (const auto& player : room.Room().players()) {
        if (player.userid().empty()) continue;
        auto& user = *data.add_users();
        user.set_userid(player.userid());
        user.set_name(player.name());
    }
    matchdata::Params params;
    params.mutable_user()->set_id(userId);
    params.mutable_levels()->set_levelid(activity.levelid());
    params.mutable_activity()->set_activityid(activity.activityid());
    params.mutable_activity()->set_subactivityid(activity.subactivityid());
    for (const auto& player : room.Room().players())
        if (player.userid() == userId) {
            params.mutable_user()->set_name(player.name());
            params.mutable_user()->set_skinid(player.characterskinid());
        }
    data.set_userparams(SerializeDeterministic(params));
    return response;
}

matchmake::CheckStateResponse MatchServer::CheckState(const std::string& userId) {
    std::lock_guard lock(mutex);
    // The queue is searched first. A user in neither place gets a default response with no state
    // set.
    for (const Waiting& entry : waiting) {
        if (entry.side.userId != userId) continue;
        matchmake::CheckStateResponse response;
        response.set_state(matchmake::StateMatchmaking);
        response.mutable_matchmakingdata()->set_entermmreq(SerializeDeterministic(entry.request));
        return response;
    }
    for (const auto& [id, room] : rooms)
        if (!room->IsFinished() && room->SeatOf(userId)) return CheckStateOf(*room, userId);
    return {};
}

}  // namespace Zestory::Server
