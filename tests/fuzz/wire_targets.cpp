// The match link's parsers: KCP datagrams, frames and their records, the match token, and the
// server's end of a link, which takes them all in the order a client sends them.

#include <algorithm>
#include <array>

#include "fuzz/fuzz.h"
#include "server/match/match_connection.h"
#include "wire/byte_array.h"
#include "wire/cipher.h"
#include "wire/frame.h"
#include "wire/kcp.h"
#include "wire/link_messages.h"
#include "wire/match_token.h"

namespace Zestory::Fuzz {
namespace {

using NetProto::ENetMsgId;

constexpr std::uint32_t Conv = 0x1d2c3b4a;

// Splits an input into datagrams: each a 16-bit length (little-endian) and its bytes, the last
// one taking whatever is left; a choice byte before each says how far the clock moves.
template <class Each>
void ForEachDatagram(std::span<const std::uint8_t> input, Each&& each) {
    std::size_t at = 0;
    while (at < input.size()) {
        const std::uint32_t step = input[at++];
        std::size_t size = input.size() - at;
        if (at + 2 <= input.size()) {
            size = std::min<std::size_t>(std::size_t(input[at] | input[at + 1] << 8), input.size() - at - 2);
            at += 2;
        }
        each(input.subspan(at, size), step);
        at += size;
    }
}

Bytes Datagram(std::uint8_t step, std::span<const std::uint8_t> bytes) {
    Bytes out(3 + bytes.size());
    out[0] = step;
    out[1] = std::uint8_t(bytes.size());
    out[2] = std::uint8_t(bytes.size() >> 8);
    std::copy(bytes.begin(), bytes.end(), out.begin() + 3);
    return out;
}

// What a peer's session sends for a few messages, one of them in fragments, and its acks of ours.
std::vector<Bytes> KcpSeeds() {
    std::vector<Bytes> sent, acked;
    Kcp peer(Conv, [&](std::span<const std::uint8_t> d) { sent.emplace_back(d.begin(), d.end()); });
    Kcp ours(Conv, [&](std::span<const std::uint8_t> d) { acked.emplace_back(d.begin(), d.end()); });
    peer.NoDelay(1, 10, 2, 1);
    const Bytes small(12, 7), large(3000, 9);
    peer.Send(small);
    peer.Send(large);
    ours.Send(small);
    peer.Update(100);
    ours.Update(100);
    for (const Bytes& d : sent) ours.Input(d);
    ours.Update(120);
    ours.Flush();
    std::vector<Bytes> seeds;
    Bytes all;
    for (const Bytes& d : sent) {
        seeds.push_back(Datagram(10, d));
        const Bytes one = Datagram(3, d);
        all.insert(all.end(), one.begin(), one.end());
    }
    for (const Bytes& d : acked) seeds.push_back(Datagram(20, d));
    seeds.push_back(all);
    return seeds;
}

}  // namespace

// A session with data of its own in flight takes datagrams at moving times, and every whole
// message is read out, as the match server's links do.
ZESTORY_FUZZ_TARGET(kcp_segments, KcpSeeds)(std::span<const std::uint8_t> input) {
    Kcp kcp(Conv, [](std::span<const std::uint8_t>) {});
    kcp.NoDelay(1, 10, 2, 1);
    std::uint32_t now = 0x7ffffff0;  // near a wrap of the signed difference
    kcp.Update(now);
    const Bytes message(100, 1);
    kcp.Send(message);
    kcp.Send(Bytes(3000, 2));
    kcp.Update(now);
    std::array<std::uint8_t, 1 << 16> buffer;
    ForEachDatagram(input, [&](std::span<const std::uint8_t> datagram, std::uint32_t step) {
        kcp.Input(datagram);
        now += step * 7;
        kcp.Update(now);
        kcp.Check(now);
        while (kcp.PeekSize() >= 0 && kcp.Receive(buffer) >= 0) {
        }
    });
}

namespace {

std::vector<Bytes> FrameSeeds() {
    using NetProto::EncodeClientFrame;
    using NetProto::EncodeServerFrame;
    std::vector<Bytes> seeds;
    NetProto::seed_info seedsRecord;
    seedsRecord.client_send_seed = 12345;
    seedsRecord.client_receive_seed = -7;
    NetProto::user_login_info login;
    login.user_data = DecodeBase64(EncodeMatchToken("127.0.0.1", 4000, "user-1", "match-1"));
    NetProto::game_message game;
    game.payload = {1, 2, 3, 4};
    NetProto::error_info error;
    error.code = 3;
    error.msg = "refused";
    NetProto::auto_id beat;
    beat.id = 9;
    const std::pair<ENetMsgId, Bytes> records[] = {{ENetMsgId::get_seed_req, NetProto::PackToBytes(seedsRecord)},
                                                   {ENetMsgId::user_login_req, NetProto::PackToBytes(login)},
                                                   {ENetMsgId::game_message_req, NetProto::PackToBytes(game)},
                                                   {ENetMsgId::user_login_faild_ack, NetProto::PackToBytes(error)},
                                                   {ENetMsgId::heart_beat_req, NetProto::PackToBytes(beat)}};
    for (const auto& [id, body] : records) {
        for (std::uint8_t ciphered : {0, 1}) {
            Rc4 up("fuzz-key"), down("fuzz-key");
            Bytes client{ciphered, 0}, server{ciphered, 1};
            const Bytes c = EncodeClientFrame(77, id, body, ciphered ? &up : nullptr);
            const Bytes s = EncodeServerFrame(id, body, ciphered ? &down : nullptr);
            client.insert(client.end(), c.begin(), c.end());
            server.insert(server.end(), s.begin(), s.end());
            seeds.push_back(client);
            seeds.push_back(server);
        }
    }
    return seeds;
}

}  // namespace

// A frame of either direction, plain or ciphered, and the record its id names, read as each end
// reads it: a frame that does not decode is refused, and records never read past their data.
ZESTORY_FUZZ_TARGET(match_frames, FrameSeeds)(std::span<const std::uint8_t> input) {
    InputReader reader(input);
    const bool ciphered = reader.Byte() & 1;
    const bool fromServer = reader.Byte() & 1;
    Rc4 decipher("fuzz-key");
    NetProto::Frame frame;
    try {
        frame = fromServer ? NetProto::DecodeServerFrame(reader.Rest(), ciphered ? &decipher : nullptr)
                           : NetProto::DecodeClientFrame(reader.Rest(), ciphered ? &decipher : nullptr);
    } catch (const NetProto::FrameError&) {
        return;
    }
    ByteArray body(frame.body);
    switch (frame.id) {
        case ENetMsgId::get_seed_req:
        case ENetMsgId::get_seed_ack: NetProto::seed_info::UnPack(body); break;
        case ENetMsgId::heart_beat_req:
        case ENetMsgId::heart_beat_ack: NetProto::auto_id::UnPack(body); break;
        case ENetMsgId::user_login_req: NetProto::user_login_info::UnPack(body); break;
        case ENetMsgId::user_login_succeed_ack: NetProto::user_snapshot::UnPack(body); break;
        case ENetMsgId::user_login_faild_ack: NetProto::error_info::UnPack(body); break;
        case ENetMsgId::game_message_req:
        case ENetMsgId::game_message_ack: NetProto::game_message::UnPack(body); break;
        default: NetProto::MsgIdText(frame.id);
    }
}

namespace {

std::vector<Bytes> TokenSeeds() {
    const Bytes extra{1, 2, 3};
    return {ToBytes(EncodeMatchToken("127.0.0.1", 4000, "user-1", "match-1")),
            ToBytes(EncodeMatchToken("::1", 65535, "", "m", extra)), ToBytes("AAAA"), ToBytes("=")};
}

}  // namespace

// The token that matchmaking hands the client, as the client reads it; text that is not base64
// is refused.
ZESTORY_FUZZ_TARGET(match_token, TokenSeeds)(std::span<const std::uint8_t> input) {
    try {
        const MatchToken token = DecodeMatchToken(AsText(input));
        EncodeMatchToken(token.address, token.port, token.userId, token.matchId);
    } catch (const std::invalid_argument&) {
    }
}

namespace {

// Takes every login, so that game messages are reached too.
struct OpenOwner final : Server::IMatchLinkOwner {
    bool Login(Server::MatchConnection&, std::span<const std::uint8_t>) override { return true; }
    void LoggedIn(Server::MatchConnection&) override {}
    void GameMessage(Server::MatchConnection&, std::span<const std::uint8_t>) override {}
};

// A client's opening: the key-exchange request, heartbeats and a login, each a KCP message of
// the link's conversation.
std::vector<Bytes> LinkSeeds() {
    std::vector<Bytes> datagrams;
    Kcp client(Conv, [&](std::span<const std::uint8_t> d) { datagrams.emplace_back(d.begin(), d.end()); });
    NetProto::seed_info seedsRecord;
    seedsRecord.client_send_seed = 1234567;
    seedsRecord.client_receive_seed = 7654321;
    NetProto::auto_id beat;
    beat.id = 1;
    NetProto::user_login_info login;
    login.user_data = DecodeBase64(EncodeMatchToken("127.0.0.1", 4000, "user-1", "match-1"));
    NetProto::game_message game;
    game.payload = {8, 1};
    client.Send(NetProto::EncodeClientFrame(1, ENetMsgId::get_seed_req, NetProto::PackToBytes(seedsRecord), nullptr));
    client.Send(NetProto::EncodeClientFrame(2, ENetMsgId::heart_beat_req, NetProto::PackToBytes(beat), nullptr));
    client.Send(NetProto::EncodeClientFrame(3, ENetMsgId::user_login_req, NetProto::PackToBytes(login), nullptr));
    client.Send(NetProto::EncodeClientFrame(4, ENetMsgId::game_message_req, NetProto::PackToBytes(game), nullptr));
    client.Update(10);
    Bytes all;
    for (const Bytes& d : datagrams) {
        const Bytes one = Datagram(5, d);
        all.insert(all.end(), one.begin(), one.end());
    }
    std::vector<Bytes> seeds{all};
    for (const Bytes& d : datagrams) seeds.push_back(Datagram(1, d));
    return seeds;
}

}  // namespace

// The server's end of one link, fed a client's datagrams.
ZESTORY_FUZZ_TARGET(match_link, LinkSeeds)(std::span<const std::uint8_t> input) {
    OpenOwner owner;
    Server::MatchConnection link(
        1, Conv, [](std::span<const std::uint8_t>) {}, owner);
    std::int64_t now = 1000;
    ForEachDatagram(input, [&](std::span<const std::uint8_t> datagram, std::uint32_t step) {
        now += step;
        link.Input(datagram, now, 1'700'000'000'000 + now);
        link.Update(now);
    });
}

}  // namespace Zestory::Fuzz
