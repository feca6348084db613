/*
 * Pins the bytes that link records, ByteArray numbers and match tokens have on the wire. The
 * packing tests compare with a literal byte list and then read the bytes back, so that a mistake
 * made alike in both directions still shows. The other tests fix what bad input gives: filler
 * values from a reader that runs out, exceptions from a write past the end or from text that is
 * not Base64.
 */
#include <gtest/gtest.h>

#include "wire/byte_array.h"
#include "wire/link_messages.h"
#include "wire/match_token.h"

namespace Zestory::NetProto {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(LinkMessages, PackBigEndianWithoutTags) {
    auto_id beat;
    beat.id = 7;
    // Four bytes of id, then eight for server_time, which was left at zero.
    EXPECT_EQ(PackToBytes(beat), (Bytes{0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0}));
    seed_info seeds;
    seeds.client_send_seed = 1;
    seeds.client_receive_seed = 2;
    EXPECT_EQ(PackToBytes(seeds), (Bytes{0, 0, 0, 1, 0, 0, 0, 2}));
    ByteArray seedsBack(PackToBytes(seeds));
    const seed_info unpacked = seed_info::UnPack(seedsBack);
    EXPECT_EQ(unpacked.client_send_seed, 1);
    EXPECT_EQ(unpacked.client_receive_seed, 2);
    game_message message;
    message.payload = {0xAA, 0xBB, 0xCC};
    EXPECT_EQ(PackToBytes(message), (Bytes{0, 3, 0xAA, 0xBB, 0xCC}));
    error_info error;
    error.code = -1;
    error.msg = "é";
    // The length counts UTF-8 bytes, not characters: é is one character but goes out as C3 A9, so
    // 2. The code -1 becomes four FF bytes.
    EXPECT_EQ(PackToBytes(error), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 0xC3, 0xA9}));

    ByteArray reader(PackToBytes(error));
    const error_info back = error_info::UnPack(reader);
    EXPECT_EQ(back.code, -1);
    EXPECT_EQ(back.msg, "é");
}

// The bytes of a reader may be written over where they stand, never past their end.
TEST(LinkMessages, AReadersBytesAreWrittenOverInPlaceButNotPastTheirEnd) {
    ByteArray fixed(Bytes{1, 2, 3, 4});
    fixed.WriteUnsignedInt8(9);
    fixed.WriteUnsignedInt8(8);
    EXPECT_EQ(fixed.Data(), (Bytes{9, 8, 3, 4}));
    // Reads and writes share one position: the two writes moved it to 2, so this read gives the
    // third byte.
    EXPECT_EQ(fixed.ReadUnsignedInt8(), 3);
    // One byte is left and two are needed. A ByteArray made empty, as in the next test, grows
    // instead.
    EXPECT_THROW(fixed.WriteUnsignedInt16(7), std::out_of_range);
}

// Whole numbers go big-endian in their own width, and come back with their sign.
TEST(LinkMessages, WholeNumbersGoBigEndianInTheirWidthAndKeepTheirSign) {
    ByteArray writer;
    writer.WriteInt8(-3);
    writer.WriteUnsignedInt8(200);
    writer.WriteBoolean(true);
    writer.WriteInt16(-2);
    writer.WriteUnsignedInt16(0xFEDC);
    writer.WriteUnsignedInt(0xF1F2F3F4u);
    writer.WriteInt64(-7);
    writer.WriteUnsignedInt64(0x0102030405060708u);
    EXPECT_EQ(writer.Data(), (Bytes{0xFD, 0xC8, 0x01, 0xFF, 0xFE, 0xFE, 0xDC, 0xF1, 0xF2, 0xF3, 0xF4, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xF9, 1,    2,    3,    4,    5,    6,    7,    8}));
    ByteArray reader(writer.Data());
    EXPECT_EQ(reader.ReadInt8(), -3);
    EXPECT_EQ(reader.ReadUnsignedInt8(), 200);
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_EQ(reader.ReadInt16(), -2);
    EXPECT_EQ(reader.ReadUnsignedInt16(), 0xFEDC);
    EXPECT_EQ(reader.ReadUnsignedInt32(), 0xF1F2F3F4u);
    EXPECT_EQ(reader.ReadInt64(), -7);
    EXPECT_EQ(reader.ReadUnsignedInt64(), 0x0102030405060708u);
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(LinkMessages, FloatsAndDoublesGoBigEndianInFourAndEightBytes) {
    ByteArray writer;
    writer.WriteFloat(1.5f);
    writer.WriteDouble(-2.25);
    // Both values are exact in binary, 3FC00000 and C002000000000000, so the EXPECT_EQ comparisons
    // below need no tolerance.
    EXPECT_EQ(writer.Data(), (Bytes{0x3F, 0xC0, 0x00, 0x00, 0xC0, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    ByteArray reader(writer.Data());
    EXPECT_EQ(reader.ReadFloat(), 1.5f);
    EXPECT_EQ(reader.ReadDouble(), -2.25);
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(LinkMessages, NeverReadPastTheData) {
    ByteArray shortBytes(Bytes{0, 5, 1, 2, 3});
    // The prefix announces 5 bytes but 3 follow; the result keeps the announced length.
    EXPECT_EQ(shortBytes.ReadBytes(), (Bytes{1, 2, 3, 0, 0}));

    // A fixed-width number with bytes missing reads them as zero, whatever was read before.
    ByteArray reader(Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    EXPECT_EQ(reader.ReadInt32(), 0x11223344);
    EXPECT_EQ(reader.ReadInt32(), 0x55660000);
    EXPECT_EQ(reader.ReadInt64(), 0);
    // Single bytes differ from the wider numbers: past the end they read as 0xFF, so 255 unsigned
    // and -1 signed, yet a boolean reads false.
    EXPECT_EQ(reader.ReadByte(), 255);
    EXPECT_EQ(reader.ReadInt8(), -1);
    EXPECT_FALSE(reader.ReadBoolean());

    ByteArray empty(Bytes{});
    EXPECT_EQ(auto_id::UnPack(empty).id, 0);
    EXPECT_EQ(MsgIdText(ENetMsgId::heart_beat_ack), "heart_beat_ack");
    EXPECT_EQ(MsgIdText(ENetMsgId(77)), "77");
}

TEST(MatchToken, CarriesAddressPortAndIds) {
    const std::string token = EncodeMatchToken("127.0.0.1", 8083, "u1", "m1");
    // Decoded, this is 00 09 and the address, port 8083 as 1F 93, then 00 02 before each
    // two-character id: 21 bytes, a multiple of 3, so the text has no padding.
    EXPECT_EQ(token, "AAkxMjcuMC4wLjEfkwACdTEAAm0x");
    const MatchToken read = DecodeMatchToken(token);
    EXPECT_EQ(read.address, "127.0.0.1");
    EXPECT_EQ(read.port, 8083);
    EXPECT_EQ(read.userId, "u1");
    EXPECT_EQ(read.matchId, "m1");
    EXPECT_EQ(EncodeBase64(read.bytes), token);

    // What follows the match id travels on unread.
    const Bytes extra{9, 8, 7};
    const MatchToken longer = DecodeMatchToken(EncodeMatchToken("::1", 1, "", "m", extra));
    EXPECT_EQ(longer.address, "::1");
    EXPECT_EQ(longer.matchId, "m");
    EXPECT_TRUE(std::equal(extra.begin(), extra.end(), longer.bytes.end() - 3));

    // A short token is read as far as it goes.
    const MatchToken cut = DecodeMatchToken("AAkxMjcuMC4wLjEf");
    EXPECT_EQ(cut.address, "127.0.0.1");
    // The text stops after the port's high byte 1F. The low byte reads as zero, and so does the
    // user id's length, which leaves that id empty.
    EXPECT_EQ(cut.port, 0x1F00);
    EXPECT_EQ(cut.userId, "");
}

TEST(MatchToken, RefusesTextThatIsNotBase64) {
    // In turn: a group of three characters, padding before a letter, a character outside the
    // alphabet, too much padding, and a trailing newline.
    for (const char* bad : {"AAk", "AA=k", "AAk*", "A===", "AAkx\n"})
        EXPECT_THROW(DecodeMatchToken(bad), std::invalid_argument) << bad;
    EXPECT_EQ(DecodeBase64("YQ=="), (Bytes{'a'}));
    EXPECT_EQ(DecodeBase64("YWI="), (Bytes{'a', 'b'}));
    EXPECT_EQ(EncodeBase64(Bytes{'a', 'b'}), "YWI=");
}

}  // namespace
}  // namespace Zestory::NetProto
