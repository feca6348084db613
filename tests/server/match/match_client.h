#pragma once
// A scripted client of the match link over a real loopback socket: it agrees keys, logs in with a
// token's bytes and records every game message the server sends. The test pumps it beside the
// match server; nothing sleeps.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/clock.h"
#include "events/core/base_events.pb.h"
#include "schema/match_messages.h"
#include "wire/byte_array.h"
#include "wire/cipher.h"
#include "wire/frame.h"
#include "wire/kcp.h"
#include "wire/kcp_on_udp.h"
#include "wire/link_messages.h"

namespace Zestory::Testing {

class MatchClient {
public:
    using Bytes = std::vector<std::uint8_t>;

    // `from` is the loopback address the client sends from (any of 127.0.0.0/8).
    MatchClient(const Clock& clock, std::uint16_t port, std::uint32_t conv, const std::string& from = "127.0.0.1")
        : clock(clock), send(keys, 1234567), receive(keys, 7654321), kcp(conv, [this](std::span<const std::uint8_t> d) {
              [[maybe_unused]] auto n = ::send(fd, d.data(), d.size(), 0);
          }) {
        NetProto::ApplyMatchLinkSettings(kcp);
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) throw std::runtime_error("bind");
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) throw std::runtime_error("connect");
    }
    ~MatchClient() { ::close(fd); }
    MatchClient(const MatchClient&) = delete;

    void Frame(NetProto::ENetMsgId id, std::span<const std::uint8_t> body) {
        SendRaw(NetProto::EncodeClientFrame(++seq, id, body, encryptor.get()));
    }
    void SendRaw(std::span<const std::uint8_t> message) {
        kcp.Send(message);
        kcp.Flush();
    }
    void AgreeKeys() {
        NetProto::seed_info seeds;
        seeds.client_send_seed = std::int32_t(send.PublicValue());
        seeds.client_receive_seed = std::int32_t(receive.PublicValue());
        Frame(NetProto::ENetMsgId::get_seed_req, NetProto::PackToBytes(seeds));
    }
    void Login(std::span<const std::uint8_t> token) {
        NetProto::user_login_info login;
        login.user_data.assign(token.begin(), token.end());
        Frame(NetProto::ENetMsgId::user_login_req, NetProto::PackToBytes(login));
    }
    void Send(const SvMessages::GameMessage& message) {
        events::Event envelope;
        envelope.set_type(events::ETGameMessage);
        envelope.set_payload(message.SerializeAsString());
        SendEnvelope(envelope.SerializeAsString());
    }
    void SendEnvelope(const std::string& bytes) {
        NetProto::game_message frame;
        frame.payload.assign(bytes.begin(), bytes.end());
        Frame(NetProto::ENetMsgId::game_message_req, NetProto::PackToBytes(frame));
    }

    // Takes what arrived; true when anything did.
    bool Pump() {
        const auto now = std::uint32_t(clock.MonotonicNanos() / 1'000'000);
        bool any = false;
        Bytes datagram(65536);
        for (;;) {
            const auto got = ::recv(fd, datagram.data(), datagram.size(), 0);
            if (got < 0) break;
            any = true;
            kcp.Input(std::span(datagram.data(), std::size_t(got)));
        }
        for (int size = kcp.PeekSize(); size >= 0; size = kcp.PeekSize()) {
            Bytes message(static_cast<std::size_t>(size));
            kcp.Receive(message);
            Handle(message);
        }
        kcp.Update(now);
        return any;
    }

    // Game messages from the server, in arrival order.
    std::vector<SvMessages::GameMessage> messages;
    std::vector<events::ArenaError> errors;
    std::vector<NetProto::ENetMsgId> frames;
    std::vector<std::int64_t> heartbeatTimes;
    bool keyed() const { return decryptor != nullptr; }
    std::uint32_t Conv() const { return kcp.Conv(); }
    bool loggedIn = false;
    bool refused = false;
    NetProto::error_info refusal;  // what the refusal said

    int Count(SvMessages::GameMessage::DataCase kind) const {
        int n = 0;
        for (const auto& m : messages) n += m.Data_case() == kind;
        return n;
    }
    const SvMessages::GameMessage* Last(SvMessages::GameMessage::DataCase kind) const {
        for (auto at = messages.rbegin(); at != messages.rend(); ++at)
            if (at->Data_case() == kind) return &*at;
        return nullptr;
    }

private:
    void Handle(std::span<const std::uint8_t> message) {
        using NetProto::ENetMsgId;
        const NetProto::Frame frame = NetProto::DecodeServerFrame(message, decryptor.get());
        frames.push_back(frame.id);
        ByteArray reader(frame.body);
        if (frame.id == ENetMsgId::get_seed_ack) {
            const auto seeds = NetProto::seed_info::UnPack(reader);
            encryptor = std::make_unique<Rc4>(CipherKey(keys, send.Secret(std::uint32_t(seeds.client_send_seed))));
            decryptor =
                std::make_unique<Rc4>(CipherKey(keys, receive.Secret(std::uint32_t(seeds.client_receive_seed))));
        } else if (frame.id == ENetMsgId::heart_beat_ack) {
            heartbeatTimes.push_back(NetProto::auto_id::UnPack(reader).server_time);
        } else if (frame.id == ENetMsgId::user_login_succeed_ack) {
            loggedIn = true;
        } else if (frame.id == ENetMsgId::user_login_faild_ack) {
            refused = true;
            refusal = NetProto::error_info::UnPack(reader);
        } else if (frame.id == ENetMsgId::game_message_ack) {
            const auto body = NetProto::game_message::UnPack(reader);
            events::Event envelope;
            SvMessages::GameMessage game;
            if (!envelope.ParseFromArray(body.payload.data(), int(body.payload.size()))) return;
            events::ArenaError error;
            if (envelope.type() == events::ETArenaError && error.ParseFromString(envelope.payload()))
                errors.push_back(error);
            else if (game.ParseFromString(envelope.payload()))
                messages.push_back(game);
        }
    }

    const Clock& clock;
    KeyExchangeSettings keys;
    DiffieHellman send;
    DiffieHellman receive;
    int fd = -1;
    Kcp kcp;
    std::uint32_t seq = 0;
    std::unique_ptr<Rc4> encryptor;
    std::unique_ptr<Rc4> decryptor;
};

}  // namespace Zestory::Testing
