#pragma once
// The byte buffer of the reliable-UDP session: received datagrams, queued messages and the
// datagrams KCP emits are held in it.
//
// A growable array with a reader index and a writer index, each with a mark, and big- and
// little-endian accessors (KCP's segment headers are little-endian). The indexes always keep
// 0 <= reader <= writer <= capacity. Out-of-range reads and writes at a given index are
// ignored or read as 0 instead of failing. Growth is exact: a write that needs room replaces
// the array by one of exactly the size needed. `Duplicate` shares the array (until either
// buffer grows); `Copy` does not. Every operation that changes the buffer returns it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zestory {

class ByteBuf {
public:
    using Bytes = std::vector<std::uint8_t>;

    ByteBuf();
    explicit ByteBuf(int capacity);
    // Wraps the bytes: reader index 0, writer index their length.
    explicit ByteBuf(std::shared_ptr<Bytes> bytes);
    explicit ByteBuf(std::span<const std::uint8_t> bytes);

    int Capacity() const { return int(data->size()); }
    ByteBuf& Capacity(int capacity);
    ByteBuf& Clear();
    ByteBuf Copy() const;
    ByteBuf Duplicate() const { return *this; }

    int ReaderIndex() const { return readerIndex; }
    int WriterIndex() const { return writerIndex; }
    ByteBuf& ReaderIndex(int index);
    ByteBuf& WriterIndex(int index);
    ByteBuf& SetIndex(int reader, int writer);
    ByteBuf& MarkReaderIndex();
    ByteBuf& MarkWriterIndex();
    ByteBuf& ResetReaderIndex();
    ByteBuf& ResetWriterIndex();

    int ReadableBytes() const { return writerIndex - readerIndex; }
    int WritableBytes() const { return Capacity() - writerIndex; }
    int MaxWritableBytes() const { return WritableBytes(); }
    ByteBuf& SkipBytes(int count);

    // The whole array, from index 0 to the capacity.
    const Bytes& GetRaw() const { return *data; }
    // The readable bytes.
    std::span<const std::uint8_t> Readable() const;

    std::uint8_t GetByte(int index) const;
    std::int16_t GetShort(int index) const;
    std::int16_t GetShortLE(int index) const;
    std::int32_t GetInt(int index) const;
    std::int32_t GetIntLE(int index) const;

    ByteBuf& SetByte(int index, std::uint8_t value);
    ByteBuf& SetShort(int index, std::int16_t value);
    ByteBuf& SetShortLE(int index, std::int16_t value);
    ByteBuf& SetInt(int index, std::int32_t value);
    ByteBuf& SetIntLE(int index, std::int32_t value);
    ByteBuf& SetBytes(int index, std::span<const std::uint8_t> source, int from, int length);

    // Each read gives 0 and leaves the reader index alone when too few bytes are readable.
    std::uint8_t ReadByte();
    std::int16_t ReadShort();
    std::int16_t ReadShortLE();
    std::int32_t ReadInt();
    std::int32_t ReadIntLE();

    ByteBuf& WriteByte(std::uint8_t value);
    ByteBuf& WriteShort(std::int16_t value);
    ByteBuf& WriteShortLE(std::int16_t value);
    ByteBuf& WriteInt(std::int32_t value);
    ByteBuf& WriteIntLE(std::int32_t value);
    // Appends every readable byte of `source`, advancing both buffers.
    ByteBuf& WriteBytes(ByteBuf& source);
    // Appends `length` bytes from `source`'s reader index (at most what it has readable).
    ByteBuf& WriteBytes(ByteBuf& source, int length);
    ByteBuf& WriteBytes(std::span<const std::uint8_t> bytes);
    ByteBuf& WriteBytes(std::span<const std::uint8_t> bytes, int offset, int length);

    // A 16-bit length, then that many bytes of UTF-8 (cut to what is readable).
    std::string ReadUTF8();
    std::string ReadUTF8LE();
    ByteBuf& WriteUTF8(std::string_view text);
    ByteBuf& WriteUTF8LE(std::string_view text);

private:
    bool Fits(int index, int size) const { return index >= 0 && size >= 0 && index + size <= Capacity(); }
    void EnsureWritable(int size);
    std::uint32_t GetUnsigned(int index, int size, bool little) const;
    void SetUnsigned(int index, int size, bool little, std::uint32_t value);
    std::uint32_t ReadUnsigned(int size, bool little);
    ByteBuf& WriteUnsigned(int size, bool little, std::uint32_t value);
    std::string ReadUTF8Text(bool little);
    ByteBuf& WriteUTF8Text(std::string_view text, bool little);

    std::shared_ptr<Bytes> data;
    int readerIndex = 0;
    int writerIndex = 0;
    int markReader = 0;
    int markWriter = 0;
};

}  // namespace Zestory
