/*
 * Runs one link as a small state machine over KCP. Input feeds datagrams in and passes each
 * completed message to Handle, which moves the link from key exchange to login to game messages
 * and calls the owner at the login and after it. Answers and outgoing payloads all go through
 * SendFrame, which only queues them in KCP; the next Update sends them. The caller is therefore
 * expected to call Update when MillisUntilUpdate runs out, also after a Close, since that is how
 * the last frames leave.
 */
#include "server/match/match_connection.h"

#include "wire/byte_array.h"
#include "wire/kcp_on_udp.h"
#include "wire/link_messages.h"

namespace Zestory::Server {

using NetProto::ENetMsgId;

MatchConnection::MatchConnection(std::uint64_t id, std::uint32_t conv, Output output, IMatchLinkOwner& owner,
                                 KeyExchangeSettings keys)
    : id(id), owner(owner), keys(std::move(keys)), kcp(conv, std::move(output)) {
    NetProto::ApplyMatchLinkSettings(kcp);
}

bool MatchConnection::Input(std::span<const std::uint8_t> datagram, std::int64_t nowMs, std::int64_t wallMs) {
    // True, because false is kept for datagrams that KCP refuses. The datagram is dropped and
    // lastHeard stays as it was.
    if (closed) return true;
    // Brings KCP's clock up to date first, because acknowledgements in the datagram are timed
    // against it.
    kcp.Update(std::uint32_t(nowMs));
    if (kcp.Input(datagram) < 0) return false;  // not one of ours, cut, or forged
    lastHeard = nowMs;
    needUpdate = true;
    fresh = true;
    // One datagram may complete no message, one or several. The closed test stops the loop as soon
    // as a message has closed the link, so that nothing after it is acted on.
    for (int size = kcp.PeekSize(); size >= 0 && !closed; size = kcp.PeekSize()) {
        std::vector<std::uint8_t> message(static_cast<std::size_t>(size));
        if (kcp.Receive(message) < 0) break;
        Handle(message, wallMs);
    }
    return true;
}

void MatchConnection::Handle(std::span<const std::uint8_t> message, std::int64_t wallMs) {
    NetProto::Frame frame;
    try {
        // The cipher is null until the key exchange is done, so the first frames are read as plain
        // ones.
        frame = NetProto::DecodeClientFrame(message, fromClient.get());
    } catch (const NetProto::FrameError& error) {
        Close(std::string("a frame that does not decode: ") + error.what());
        return;
    }
    ByteArray reader(frame.body);
    // Bytes under a wrong key might still decode to some id, so only ids that a keyed client has
    // reason to send count as proof.
    const bool known = frame.id == ENetMsgId::heart_beat_req || frame.id == ENetMsgId::user_login_req ||
                       frame.id == ENetMsgId::game_message_req;
    if (fromClient && known) standing = Standing::Proven;
    switch (frame.id) {
        case ENetMsgId::get_seed_req: {
            if (fromClient) return Close("a second key exchange");
            const auto seeds = NetProto::seed_info::UnPack(reader);
            // Each direction has its own exchange and so its own key; the two cipher streams never
            // share state.
            const DiffieHellman up(keys, DiffieHellman::RandomPrivateValue());
            const DiffieHellman down(keys, DiffieHellman::RandomPrivateValue());
            NetProto::seed_info answer;
            answer.client_send_seed = std::int32_t(up.PublicValue());
            answer.client_receive_seed = std::int32_t(down.PublicValue());
            // Must be sent before toClient is set: the client needs these public values to derive
            // the keys, so it could not read them enciphered.
            SendFrame(ENetMsgId::get_seed_ack, NetProto::PackToBytes(answer));
            fromClient = std::make_unique<Rc4>(CipherKey(keys, up.Secret(std::uint32_t(seeds.client_send_seed))));
            toClient = std::make_unique<Rc4>(CipherKey(keys, down.Secret(std::uint32_t(seeds.client_receive_seed))));
            standing = Standing::Keyed;
            return;
        }
        case ENetMsgId::heart_beat_req: {
            // Sends back the client's own message with only the server time replaced. No login is
            // needed for this.
            auto beat = NetProto::auto_id::UnPack(reader);
            beat.server_time = wallMs;
            SendFrame(ENetMsgId::heart_beat_ack, NetProto::PackToBytes(beat));
            return;
        }
        case ENetMsgId::user_login_req: {
            if (!fromClient) return Close("a login before the key exchange");
            if (loggedIn) return Close("a second login");
            const auto login = NetProto::user_login_info::UnPack(reader);
            if (!owner.Login(*this, login.user_data)) {
                NetProto::error_info refusal;
                refusal.code = 1;
                refusal.msg = "login refused";
                // Queued ahead of Close, which stops input but not Update, so the client still
                // learns why it was turned away.
                SendFrame(ENetMsgId::user_login_faild_ack, NetProto::PackToBytes(refusal));
                return Close("login refused");
            }
            // Set before the owner is told, because Send refuses a link that is not logged in and
            // the owner may want to send from within LoggedIn. The acknowledgement is already
            // queued by then and so arrives ahead of any game message.
            loggedIn = true;
            NetProto::user_snapshot snapshot;
            snapshot.uid = std::int32_t(id);
            SendFrame(ENetMsgId::user_login_succeed_ack, NetProto::PackToBytes(snapshot));
            owner.LoggedIn(*this);
            return;
        }
        case ENetMsgId::game_message_req: {
            if (!loggedIn) return Close("a game message before the login");
            const auto gameMessage = NetProto::game_message::UnPack(reader);
            owner.GameMessage(*this, gameMessage.payload);
            return;
        }
        default:
            PeerLine(log.WithField("link", std::int64_t(id)).WithField("id", NetProto::MsgIdText(frame.id)),
                     "unknown frame; dropped", true);
    }
}

void MatchConnection::PeerLine(LogEntry entry, std::string_view message, bool warn) {
    std::int64_t leftOut = 0;
    if (!owner.TakePeerLine(leftOut)) return;
    if (leftOut > 0) entry.WithField("leftOut", leftOut);
    if (warn) {
        entry.Warn(message);
    } else {
        entry.Info(message);
    }
}

void MatchConnection::SendFrame(ENetMsgId frameId, std::span<const std::uint8_t> body) {
    // RC4 is a running stream: each frame moves its state on. Frames must be encoded in the order
    // they are queued, and KCP's ordered delivery keeps the client's stream in step.
    const auto frame = NetProto::EncodeServerFrame(frameId, body, toClient.get());
    kcp.Send(frame);
    needUpdate = true;
    fresh = true;
}

bool MatchConnection::Send(std::span<const std::uint8_t> payload) {
    if (closed || !loggedIn) return false;
    if (payload.size() > MaxPayload) {
        log.WithField("link", std::int64_t(id))
            .WithField("bytes", std::int64_t(payload.size()))
            .Error("game message too large; not sent");
        return false;
    }
    NetProto::game_message message;
    message.payload.assign(payload.begin(), payload.end());
    SendFrame(ENetMsgId::game_message_ack, NetProto::PackToBytes(message));
    return true;
}

void MatchConnection::Update(std::int64_t nowMs) {
    const auto now = std::uint32_t(nowMs);
    // The signed difference keeps the comparison right when the 32-bit clock wraps, after about
    // 49.7 days. With now at 4294967291 and nextUpdate at 5 the result is -10, so there are still
    // 10 ms to wait.
    if (!needUpdate && std::int32_t(now - nextUpdate) < 0) return;
    kcp.Update(now);
    // Acks of what came in and what was queued go now, not at the next interval.
    if (fresh) kcp.FlushAt(now);
    fresh = false;
    nextUpdate = kcp.Check(now);
    needUpdate = false;
}

std::int64_t MatchConnection::MillisUntilUpdate(std::int64_t nowMs) const {
    if (needUpdate) return 0;
    return std::max<std::int64_t>(std::int32_t(nextUpdate - std::uint32_t(nowMs)), 0);
}

void MatchConnection::Close(const std::string& why) {
    // Only the first reason is logged; later calls do nothing.
    if (closed) return;
    closed = true;
    // Before its login a link may be anyone's, from any address.
    if (loggedIn) {
        log.WithField("link", std::int64_t(id)).WithField("why", why).Info("match link closed");
    } else {
        PeerLine(log.WithField("link", std::int64_t(id)).WithField("why", why), "match link closed before its login",
                 false);
    }
}

}  // namespace Zestory::Server
