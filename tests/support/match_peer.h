#pragma once
// The server's end of one match link, for tests: it learns the conversation from the first
// datagram, answers the key exchange, heartbeats and login, and records every client frame.
// It is fed datagrams and emits them through `output`; the carrier is the test's business.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "wire/cipher.h"
#include "wire/frame.h"
#include "wire/kcp.h"
#include "wire/kcp_on_udp.h"
#include "wire/link_messages.h"

namespace Zestory::Testing {

class MatchPeer {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit MatchPeer(const KeyExchangeSettings& keys = {}, std::uint32_t sendPrivate = 3000017,
                       std::uint32_t receivePrivate = 4000037)
        : keys(keys), up(keys, sendPrivate), down(keys, receivePrivate) {}

    std::function<void(std::span<const std::uint8_t>)> output;
    // What the peer does with each request; the defaults answer as a match server would.
    bool answerSeeds = true;
    bool answerHeartbeats = true;
    bool answerLogin = true;
    std::function<std::int64_t()> serverTime = [] { return std::int64_t(1'700'000'000'000); };
    std::int32_t uid = 42;

    // Every client frame, deciphered, in arrival order; `raw` holds the KCP messages as sent.
    std::vector<NetProto::Frame> frames;
    std::vector<Bytes> raw;
    std::vector<Bytes> logins;

    void Input(std::span<const std::uint8_t> datagram, std::uint32_t now) {
        if (!kcp) {
            if (datagram.size() < 4) return;
            const std::uint32_t conv = std::uint32_t(datagram[0]) | std::uint32_t(datagram[1]) << 8 |
                                       std::uint32_t(datagram[2]) << 16 | std::uint32_t(datagram[3]) << 24;
            kcp.emplace(conv, [this](std::span<const std::uint8_t> d) {
                if (output) output(d);
            });
            NetProto::ApplyMatchLinkSettings(*kcp);
        }
        kcp->Update(now);
        kcp->Input(datagram);
        for (int size = kcp->PeekSize(); size >= 0; size = kcp->PeekSize()) {
            Bytes message(static_cast<std::size_t>(size));
            kcp->Receive(message);
            Handle(message);
        }
    }

    void Update(std::uint32_t now) {
        if (kcp) kcp->Update(now);
    }
    // Sends what is queued now, without waiting for KCP's interval.
    void Flush() {
        if (kcp) kcp->Flush();
    }

    // Sends one frame to the client, ciphered once keys are agreed.
    void Send(NetProto::ENetMsgId id, std::span<const std::uint8_t> body) {
        SendRaw(NetProto::EncodeServerFrame(id, body, toClient.get()));
    }
    void SendRaw(std::span<const std::uint8_t> message) {
        if (kcp) kcp->Send(message);
    }
    void SendGameMessage(std::span<const std::uint8_t> payload) {
        NetProto::game_message message;
        message.payload.assign(payload.begin(), payload.end());
        Send(NetProto::ENetMsgId::game_message_ack, NetProto::PackToBytes(message));
    }

    // Forgets the session, for a client that comes back on a new conversation.
    void Restart() {
        kcp.reset();
        fromClient.reset();
        toClient.reset();
    }

    bool Keyed() const { return toClient != nullptr; }
    int Count(NetProto::ENetMsgId id) const {
        int n = 0;
        for (const auto& f : frames) n += f.id == id;
        return n;
    }
    std::optional<Kcp>& Session() { return kcp; }

private:
    void Handle(std::span<const std::uint8_t> message) {
        using NetProto::ENetMsgId;
        raw.emplace_back(message.begin(), message.end());
        NetProto::Frame frame = NetProto::DecodeClientFrame(message, fromClient.get());
        frames.push_back(frame);
        ByteArray reader(frame.body);
        if (frame.id == ENetMsgId::get_seed_req && answerSeeds) {
            const auto seeds = NetProto::seed_info::UnPack(reader);
            NetProto::seed_info answer;
            answer.client_send_seed = std::int32_t(up.PublicValue());
            answer.client_receive_seed = std::int32_t(down.PublicValue());
            Send(ENetMsgId::get_seed_ack, NetProto::PackToBytes(answer));
            fromClient = std::make_unique<Rc4>(CipherKey(keys, up.Secret(std::uint32_t(seeds.client_send_seed))));
            toClient = std::make_unique<Rc4>(CipherKey(keys, down.Secret(std::uint32_t(seeds.client_receive_seed))));
        } else if (frame.id == ENetMsgId::heart_beat_req && answerHeartbeats) {
            auto beat = NetProto::auto_id::UnPack(reader);
            beat.server_time = serverTime();
            Send(ENetMsgId::heart_beat_ack, NetProto::PackToBytes(beat));
        } else if (frame.id == ENetMsgId::user_login_req) {
            logins.push_back(NetProto::user_login_info::UnPack(reader).user_data);
            if (!answerLogin) return;
            NetProto::user_snapshot snapshot;
            snapshot.uid = uid;
            Send(ENetMsgId::user_login_succeed_ack, NetProto::PackToBytes(snapshot));
        }
    }

    KeyExchangeSettings keys;
    DiffieHellman up;    // the client-to-server direction
    DiffieHellman down;  // the server-to-client direction
    std::optional<Kcp> kcp;
    std::unique_ptr<Rc4> fromClient;
    std::unique_ptr<Rc4> toClient;
};

}  // namespace Zestory::Testing
