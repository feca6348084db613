#include <gtest/gtest.h>

#include <functional>

#include "wire/byte_buf.h"

namespace Zestory {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ByteBuf, ReadsAndWritesBothByteOrders) {
    ByteBuf buf(4);
    buf.WriteIntLE(1);
    EXPECT_EQ(buf.GetRaw(), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(buf.ReaderIndex(), 0);
    EXPECT_EQ(buf.WriterIndex(), 4);
    EXPECT_EQ(buf.ReadInt(), 16777216);
    buf.ReaderIndex(0);
    EXPECT_EQ(buf.ReadIntLE(), 1);

    ByteBuf negative(Bytes{0xFF, 0xFE});
    EXPECT_EQ(negative.ReadShort(), -2);
}

// Each writer puts exactly its own bytes, in its order, and its reader gives the value back.
TEST(ByteBuf, EachWriterPutsItsBytesAndItsReaderGivesTheValueBack) {
    const struct {
        const char* what;
        std::function<void(ByteBuf&)> write;
        std::function<std::int64_t(ByteBuf&)> read;
        Bytes bytes;
        std::int64_t value;
    } rows[] = {
        {"byte", [](ByteBuf& b) { b.WriteByte(0xA5); }, [](ByteBuf& b) { return b.ReadByte(); }, {0xA5}, 0xA5},
        {"short", [](ByteBuf& b) { b.WriteShort(-2); }, [](ByteBuf& b) { return b.ReadShort(); }, {0xFF, 0xFE}, -2},
        {"short, lowest first",
         [](ByteBuf& b) { b.WriteShortLE(0x1234); },
         [](ByteBuf& b) { return b.ReadShortLE(); },
         {0x34, 0x12},
         0x1234},
        {"int",
         [](ByteBuf& b) { b.WriteInt(-0x12345678); },
         [](ByteBuf& b) { return b.ReadInt(); },
         {0xED, 0xCB, 0xA9, 0x88},
         -0x12345678},
        {"int, lowest first",
         [](ByteBuf& b) { b.WriteIntLE(0x01020304); },
         [](ByteBuf& b) { return b.ReadIntLE(); },
         {0x04, 0x03, 0x02, 0x01},
         0x01020304},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ByteBuf buf(0);
        row.write(buf);
        buf.WriteByte(0x7E);  // the next write starts right after
        Bytes expected = row.bytes;
        expected.push_back(0x7E);
        EXPECT_EQ(buf.GetRaw(), expected);
        EXPECT_EQ(row.read(buf), row.value);
        EXPECT_EQ(buf.ReadByte(), 0x7E);
    }
}

TEST(ByteBuf, GrowsToExactlyTheSizeNeeded) {
    ByteBuf buf(0);
    buf.WriteShort(0x1234);
    EXPECT_EQ(buf.GetRaw(), (Bytes{0x12, 0x34}));
    buf.WriteUTF8("");
    EXPECT_EQ(buf.GetRaw(), (Bytes{0x12, 0x34, 0, 0}));

    // A duplicate shares the array until one of them grows.
    ByteBuf copy = buf.Duplicate();
    copy.SetByte(0, 0xAA);
    EXPECT_EQ(buf.GetByte(0), 0xAA);
    copy.WriteByte(1);
    copy.SetByte(0, 0xBB);
    EXPECT_EQ(buf.GetByte(0), 0xAA);
    EXPECT_EQ(buf.Capacity(), 4);
}

TEST(ByteBuf, IgnoresOutOfRangeAccess) {
    ByteBuf buf(Bytes{1, 2, 3, 4});
    EXPECT_EQ(buf.GetInt(1), 0);
    buf.SetInt(1, -1);
    EXPECT_EQ(buf.GetRaw(), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(buf.GetByte(4), 0);
    buf.ReaderIndex(5);
    EXPECT_EQ(buf.ReaderIndex(), 0);
    buf.SetIndex(3, 2);
    EXPECT_EQ(buf.ReaderIndex(), 0);
    buf.SetIndex(1, 3);  // both at once, in range
    EXPECT_EQ(buf.ReaderIndex(), 1);
    EXPECT_EQ(buf.WriterIndex(), 3);
    buf.SetIndex(0, 4);

    buf.SkipBytes(3);
    EXPECT_EQ(buf.ReadShort(), 0);  // one byte left: nothing read
    EXPECT_EQ(buf.ReaderIndex(), 3);
    EXPECT_EQ(buf.ReadByte(), 4);
    EXPECT_EQ(buf.ReadByte(), 0);

    buf.MarkReaderIndex().ReaderIndex(1).ResetReaderIndex();
    EXPECT_EQ(buf.ReaderIndex(), 4);
    // The writer goes back to its mark: what was written after it is written over.
    ByteBuf marked(8);
    marked.WriteByte(1).MarkWriterIndex().WriteByte(2).WriteByte(3).ResetWriterIndex().WriteByte(9);
    EXPECT_EQ(marked.WriterIndex(), 2);
    EXPECT_EQ(marked.ReadByte(), 1);
    EXPECT_EQ(marked.ReadByte(), 9);

    // The reader may stand anywhere up to the writer, the end included, and not beyond it.
    ByteBuf partly(Bytes{1, 2, 3, 4});
    partly.WriterIndex(3);
    partly.ReaderIndex(3);
    EXPECT_EQ(partly.ReaderIndex(), 3);
    EXPECT_EQ(partly.ReadableBytes(), 0);
    partly.ReaderIndex(4);
    EXPECT_EQ(partly.ReaderIndex(), 3);
    // The writer likewise, from the reader up to the capacity.
    for (const int refused : {2, 5}) EXPECT_EQ(partly.WriterIndex(refused).WriterIndex(), 3) << refused;
    EXPECT_EQ(partly.WriterIndex(4).WriterIndex(), 4);
    EXPECT_EQ(partly.WriterIndex(3).WriterIndex(), 3) << "back down to the reader";
}

TEST(ByteBuf, MovesBytesBetweenBuffers) {
    ByteBuf source(Bytes{1, 2, 3, 4, 5});
    source.ReadByte();
    ByteBuf target;
    target.WriteBytes(source, 2).WriteUTF8LE("é");
    EXPECT_EQ(source.ReaderIndex(), 3);
    EXPECT_EQ(target.GetRaw(), (Bytes{2, 3, 2, 0, 0xC3, 0xA9}));
    target.SkipBytes(2);
    EXPECT_EQ(target.ReadUTF8LE(), "é");
    target.WriteBytes(source, 1);
    EXPECT_EQ(target.ReadableBytes(), 1) << "a single byte moves too";
    target.WriteBytes(source);
    EXPECT_EQ(target.ReadableBytes(), 2);
    EXPECT_EQ(source.ReadableBytes(), 0);

    // A range that is not wholly inside the bytes writes nothing.
    const Bytes four{1, 2, 3, 4};
    ByteBuf out;
    out.WriteBytes(four, 2, 3).WriteBytes(four, -1, 2).WriteBytes(four, 0, 0);
    EXPECT_EQ(out.WriterIndex(), 0);
    out.WriteBytes(four, 2, 2);
    EXPECT_EQ(out.GetRaw(), (Bytes{3, 4}));
}

// A copy has bytes of its own: what is written into either leaves the other as it was.
TEST(ByteBuf, ACopyHasBytesOfItsOwn) {
    ByteBuf original(Bytes{1, 2, 3});
    original.ReadByte();
    ByteBuf copy = original.Copy();
    EXPECT_EQ(copy.ReaderIndex(), 1);
    EXPECT_EQ(copy.GetRaw(), (Bytes{1, 2, 3}));
    copy.SetByte(0, 9);
    original.SetByte(2, 7);
    EXPECT_EQ(copy.GetRaw(), (Bytes{9, 2, 3}));
    EXPECT_EQ(original.GetRaw(), (Bytes{1, 2, 7}));
}

// The setters write in place without moving either index, in the byte order that they name, and
// only their own bytes (written from the last, so that a setter reaching past its width spoils its
// neighbour); a copy from a source range that is not wholly inside the source writes nothing.
TEST(ByteBuf, SetsValuesInPlaceInBothByteOrders) {
    ByteBuf buf(Bytes(12, 0));
    buf.SetIntLE(8, 0x01020304).SetInt(4, 0x01020304).SetShortLE(2, 0x1234).SetShort(0, 0x1234);
    EXPECT_EQ(buf.GetRaw(), (Bytes{0x12, 0x34, 0x34, 0x12, 1, 2, 3, 4, 4, 3, 2, 1}));
    EXPECT_EQ(buf.GetShortLE(2), 0x1234);
    EXPECT_EQ(buf.GetIntLE(8), 0x01020304);
    EXPECT_EQ(buf.GetShort(10), 0x0201) << "the last two bytes";
    EXPECT_EQ(buf.GetShortLE(10), 0x0102);
    EXPECT_EQ(buf.ReaderIndex(), 0);
    EXPECT_EQ(buf.WriterIndex(), 12);

    const Bytes source{1, 2, 3, 4};
    struct Case {
        int index, from, length;
        Bytes after;
    };
    const Case cases[] = {
        {1, 1, 2, {0, 2, 3, 0, 0}},  {0, 0, 4, {1, 2, 3, 4, 0}}, {0, -1, 2, {0, 0, 0, 0, 0}},
        {0, 1, -1, {0, 0, 0, 0, 0}}, {0, 2, 3, {0, 0, 0, 0, 0}}, {3, 0, 3, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ByteBuf target(Bytes(5, 0));
        target.SetBytes(c.index, source, c.from, c.length);
        EXPECT_EQ(target.GetRaw(), c.after) << c.index << " " << c.from << " " << c.length;
    }
}

}  // namespace
}  // namespace Zestory
