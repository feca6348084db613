// The match link's key exchange, ciphers and frames, byte for byte as both ends must see them.
#include <gtest/gtest.h>

#include <set>

#include "base/random.h"
#include "support/hex.h"
#include "support/log_guard.h"
#include "wire/frame.h"
#include "wire/link_messages.h"

namespace Zestory::NetProto {
namespace {

using Testing::Hex;

std::vector<std::uint8_t> Body(const NetBase& record) { return PackToBytes(record); }

// Secrets of both sides, fixed so that the exchange can be checked byte for byte.
struct Exchange {
    KeyExchangeSettings keys;
    DiffieHellman clientSend{keys, 1000003}, clientReceive{keys, 2000003};
    DiffieHellman serverSend{keys, 3000017}, serverReceive{keys, 4000037};
};

// A link's private values are 31 random bits each, drawn anew for each: over 64 draws every one is
// below 2^31, and they are not all one value.
TEST(LinkFrames, PrivateValuesAreThirtyOneRandomBits) {
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t value = DiffieHellman::RandomPrivateValue();
        EXPECT_LT(value, std::uint32_t(1) << 31);
        seen.insert(value);
    }
    EXPECT_GT(seen.size(), 60u);
}

// The agreement is plain arithmetic modulo the configured prime, down to the smallest moduli:
// modulo 1 every value is 0, modulo 2 an odd base to any power is 1, and both sides agree.
TEST(LinkFrames, TheAgreementIsArithmeticModuloThePrime) {
    struct Case {
        std::uint32_t prime, base, first, second, publicFirst, secret;
    };
    for (const Case& c : {Case{1, 3, 0, 5, 0, 0}, Case{1, 3, 4, 5, 0, 0}, Case{2, 3, 4, 5, 1, 1},
                          Case{2, 4, 1, 1, 0, 0}, Case{23, 5, 6, 15, 8, 2}}) {
        KeyExchangeSettings keys;
        keys.prime = c.prime;
        keys.base = c.base;
        const DiffieHellman first{keys, c.first}, second{keys, c.second};
        EXPECT_EQ(first.PublicValue(), c.publicFirst) << c.prime << " " << c.base << " " << c.first;
        EXPECT_EQ(first.Secret(second.PublicValue()), c.secret) << c.prime;
        EXPECT_EQ(second.Secret(first.PublicValue()), c.secret) << c.prime;
    }
}

TEST(LinkFrames, KeyExchangeGivesTheKnownKeysAndFrames) {
    Exchange x;
    seed_info clientSeeds;
    clientSeeds.client_send_seed = std::int32_t(x.clientSend.PublicValue());
    clientSeeds.client_receive_seed = std::int32_t(x.clientReceive.PublicValue());
    EXPECT_EQ(Hex(EncodeClientFrame(1, ENetMsgId::get_seed_req, Body(clientSeeds), nullptr)),
              "000e00000001001e64d201026383a296");

    seed_info serverSeeds;
    serverSeeds.client_send_seed = std::int32_t(x.serverSend.PublicValue());
    serverSeeds.client_receive_seed = std::int32_t(x.serverReceive.PublicValue());
    EXPECT_EQ(Hex(EncodeServerFrame(ENetMsgId::get_seed_ack, Body(serverSeeds), nullptr)), "000a001f6f5cf67d187a6f75");

    const std::string up = CipherKey(x.keys, x.clientSend.Secret(x.serverSend.PublicValue()));
    const std::string down = CipherKey(x.keys, x.clientReceive.Secret(x.serverReceive.PublicValue()));
    EXPECT_EQ(up, "k71918233035");
    EXPECT_EQ(down, "k71751148315");
    EXPECT_EQ(up, CipherKey(x.keys, x.serverSend.Secret(x.clientSend.PublicValue())));

    Rc4 clientOut(up), clientIn(down);
    auto_id beat;
    beat.id = 7;
    EXPECT_EQ(Hex(EncodeClientFrame(2, ENetMsgId::heart_beat_req, Body(beat), &clientOut)),
              "001214c88adc8ef088d7151eccbc91cc31162920");
    Rc4 serverOut(down);
    beat.server_time = 1700000000000;
    const auto answer = EncodeServerFrame(ENetMsgId::heart_beat_ack, Body(beat), &serverOut);
    EXPECT_EQ(Hex(answer), "000ede44c89213f5592b05f6a3697d88");

    const Frame read = DecodeServerFrame(answer, &clientIn);
    EXPECT_EQ(read.id, ENetMsgId::heart_beat_ack);
    ByteArray reader(read.body);
    EXPECT_EQ(auto_id::UnPack(reader).server_time, 1700000000000);
}

TEST(LinkFrames, ReadRandomMessagesAsAFrameOrRefuseThem) {
    Random chance(11);
    Rc4 decipher(std::string("k7123"));
    int frames = 0, refused = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<std::uint8_t> message(std::size_t(chance.Range(0, 40)));
        for (auto& byte : message) byte = std::uint8_t(chance.Next());
        if (message.size() >= 2 && chance.Chance(0.5)) {
            message[0] = 0;
            message[1] = std::uint8_t(chance.Range(0, int(message.size())));
        }
        try {
            const Frame frame = DecodeServerFrame(message, chance.Chance(0.5) ? &decipher : nullptr);
            EXPECT_EQ(frame.body.size() + 2, std::size_t(message[0] << 8 | message[1]));
            ++frames;
        } catch (const FrameError&) {
            ++refused;
        }
    }
    EXPECT_GT(frames, 1000);
    EXPECT_GT(refused, 1000);
}

}  // namespace
}  // namespace Zestory::NetProto
