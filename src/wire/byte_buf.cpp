/*
 * Keeps a shared byte array together with read and write positions, and turns integers, byte runs
 * and text into bytes at those positions or at a given index. The typed accessors are thin casts
 * over GetUnsigned and SetUnsigned, which handle both byte orders; the sequential ones add a
 * bounds check or growth and then move an index. Growth goes through Capacity(int), which swaps in
 * a new array, so buffers that shared the old one stop seeing each other's writes from then on.
 */
#include "wire/byte_buf.h"

#include <algorithm>
#include <cstring>

namespace Zestory {

ByteBuf::ByteBuf() : data(std::make_shared<Bytes>()) {}

// The array starts zero-filled with the writer index at 0, so nothing is readable yet; a negative
// capacity counts as 0.
ByteBuf::ByteBuf(int capacity) : data(std::make_shared<Bytes>(std::size_t(std::max(capacity, 0)))) {}

// The array is shared with the caller, not copied, until this buffer grows. A null pointer gives
// an empty buffer, so `data` can be dereferenced everywhere else.
ByteBuf::ByteBuf(std::shared_ptr<Bytes> bytes) : data(bytes ? std::move(bytes) : std::make_shared<Bytes>()) {
    writerIndex = Capacity();
}

ByteBuf::ByteBuf(std::span<const std::uint8_t> bytes) : data(std::make_shared<Bytes>(bytes.begin(), bytes.end())) {
    writerIndex = Capacity();
}

// Only grows; a smaller or equal capacity is ignored. The contents are copied to the same offsets,
// so indexes and marks stay valid, and the added tail is zero.
ByteBuf& ByteBuf::Capacity(int capacity) {
    if (capacity > Capacity()) {
        auto grown = std::make_shared<Bytes>(std::size_t(capacity));
        std::copy(data->begin(), data->end(), grown->begin());
        data = std::move(grown);
    }
    return *this;
}

// Resets the positions only: the bytes and the capacity stay, and later writes overwrite the array
// from its start.
ByteBuf& ByteBuf::Clear() {
    readerIndex = writerIndex = markReader = markWriter = 0;
    return *this;
}

// The indexes and marks come along with the bytes; only the array is separate.
ByteBuf ByteBuf::Copy() const {
    ByteBuf copy = *this;
    copy.data = std::make_shared<Bytes>(*data);
    return copy;
}

ByteBuf& ByteBuf::ReaderIndex(int index) {
    if (index >= 0 && index <= writerIndex) readerIndex = index;
    return *this;
}

ByteBuf& ByteBuf::WriterIndex(int index) {
    if (index >= readerIndex && index <= Capacity()) writerIndex = index;
    return *this;
}

// Moves both indexes under one check, for moves that single steps would refuse: from reader 2 and
// writer 4 to 6 and 8, ReaderIndex(6) alone is ignored because 6 is past the writer.
ByteBuf& ByteBuf::SetIndex(int reader, int writer) {
    if (reader >= 0 && reader <= writer && writer <= Capacity()) {
        readerIndex = reader;
        writerIndex = writer;
    }
    return *this;
}

ByteBuf& ByteBuf::MarkReaderIndex() {
    markReader = readerIndex;
    return *this;
}

ByteBuf& ByteBuf::MarkWriterIndex() {
    markWriter = writerIndex;
    return *this;
}

// The mark may have been overtaken by a writer index set lower since; then the reader stays where
// it is, which keeps reader <= writer.
ByteBuf& ByteBuf::ResetReaderIndex() {
    if (markReader <= writerIndex) readerIndex = markReader;
    return *this;
}

ByteBuf& ByteBuf::ResetWriterIndex() {
    if (markWriter >= readerIndex) writerIndex = markWriter;
    return *this;
}

// All or nothing: a count beyond the readable bytes moves nothing, not even to the writer index.
ByteBuf& ByteBuf::SkipBytes(int count) {
    if (count >= 0 && readerIndex + count <= writerIndex) readerIndex += count;
    return *this;
}

std::span<const std::uint8_t> ByteBuf::Readable() const {
    return std::span<const std::uint8_t>(*data).subspan(std::size_t(readerIndex), std::size_t(ReadableBytes()));
}

// Reads by index up to the capacity, whatever the reader and writer indexes are. Bytes 01 02 give
// 0x0102 = 258 in big-endian order and 0x0201 = 513 in little-endian.
std::uint32_t ByteBuf::GetUnsigned(int index, int size, bool little) const {
    if (!Fits(index, size)) return 0;
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const std::uint32_t byte = (*data)[std::size_t(index + i)];
        value |= little ? byte << (8 * i) : byte << (8 * (size - 1 - i));
    }
    return value;
}

void ByteBuf::SetUnsigned(int index, int size, bool little, std::uint32_t value) {
    if (!Fits(index, size)) return;
    for (int i = 0; i < size; ++i) {
        const int shift = little ? 8 * i : 8 * (size - 1 - i);
        (*data)[std::size_t(index + i)] = std::uint8_t(value >> shift);
    }
}

// The unsigned value is narrowed to the result's width, which restores the sign: bytes FF FE
// become 0xFFFE, and GetShort returns -2.
std::uint8_t ByteBuf::GetByte(int index) const { return std::uint8_t(GetUnsigned(index, 1, false)); }
std::int16_t ByteBuf::GetShort(int index) const { return std::int16_t(GetUnsigned(index, 2, false)); }
std::int16_t ByteBuf::GetShortLE(int index) const { return std::int16_t(GetUnsigned(index, 2, true)); }
std::int32_t ByteBuf::GetInt(int index) const { return std::int32_t(GetUnsigned(index, 4, false)); }
std::int32_t ByteBuf::GetIntLE(int index) const { return std::int32_t(GetUnsigned(index, 4, true)); }

ByteBuf& ByteBuf::SetByte(int index, std::uint8_t value) {
    SetUnsigned(index, 1, false, value);
    return *this;
}
ByteBuf& ByteBuf::SetShort(int index, std::int16_t value) {
    SetUnsigned(index, 2, false, std::uint16_t(value));
    return *this;
}
ByteBuf& ByteBuf::SetShortLE(int index, std::int16_t value) {
    SetUnsigned(index, 2, true, std::uint16_t(value));
    return *this;
}
ByteBuf& ByteBuf::SetInt(int index, std::int32_t value) {
    SetUnsigned(index, 4, false, std::uint32_t(value));
    return *this;
}
ByteBuf& ByteBuf::SetIntLE(int index, std::int32_t value) {
    SetUnsigned(index, 4, true, std::uint32_t(value));
    return *this;
}

// Copies the whole run or nothing: both the source range and the target range must fit. It neither
// grows the array nor moves an index.
ByteBuf& ByteBuf::SetBytes(int index, std::span<const std::uint8_t> source, int from, int length) {
    if (from < 0 || length < 0 || std::size_t(from) + std::size_t(length) > source.size()) return *this;
    if (Fits(index, length)) std::copy_n(source.begin() + from, length, data->begin() + index);
    return *this;
}

std::uint32_t ByteBuf::ReadUnsigned(int size, bool little) {
    if (ReadableBytes() < size) return 0;
    const std::uint32_t value = GetUnsigned(readerIndex, size, little);
    readerIndex += size;
    return value;
}

std::uint8_t ByteBuf::ReadByte() { return std::uint8_t(ReadUnsigned(1, false)); }
std::int16_t ByteBuf::ReadShort() { return std::int16_t(ReadUnsigned(2, false)); }
std::int16_t ByteBuf::ReadShortLE() { return std::int16_t(ReadUnsigned(2, true)); }
std::int32_t ByteBuf::ReadInt() { return std::int32_t(ReadUnsigned(4, false)); }
std::int32_t ByteBuf::ReadIntLE() { return std::int32_t(ReadUnsigned(4, true)); }

// Grows to exactly the size needed, so a run of small appends copies the array each time; calling
// Capacity(int) beforehand with the full size avoids that.
void ByteBuf::EnsureWritable(int size) {
    if (writerIndex + size > Capacity()) Capacity(writerIndex + size);
}

ByteBuf& ByteBuf::WriteUnsigned(int size, bool little, std::uint32_t value) {
    // Room has to be made first: SetUnsigned drops a value that does not fit, while the writer
    // index would still advance.
    EnsureWritable(size);
    SetUnsigned(writerIndex, size, little, value);
    writerIndex += size;
    return *this;
}

ByteBuf& ByteBuf::WriteByte(std::uint8_t value) { return WriteUnsigned(1, false, value); }
ByteBuf& ByteBuf::WriteShort(std::int16_t value) { return WriteUnsigned(2, false, std::uint16_t(value)); }
ByteBuf& ByteBuf::WriteShortLE(std::int16_t value) { return WriteUnsigned(2, true, std::uint16_t(value)); }
ByteBuf& ByteBuf::WriteInt(std::int32_t value) { return WriteUnsigned(4, false, std::uint32_t(value)); }
ByteBuf& ByteBuf::WriteIntLE(std::int32_t value) { return WriteUnsigned(4, true, std::uint32_t(value)); }

ByteBuf& ByteBuf::WriteBytes(ByteBuf& source) { return WriteBytes(source, source.ReadableBytes()); }

ByteBuf& ByteBuf::WriteBytes(ByteBuf& source, int length) {
    length = std::min(length, source.ReadableBytes());
    if (length <= 0) return *this;
    // Copied first: `source` may share this buffer's array.
    const Bytes chunk(source.data->begin() + source.readerIndex, source.data->begin() + source.readerIndex + length);
    // Advanced before the append, while the source's writer index still covers these bytes; this
    // also holds when `source` is this same buffer.
    source.readerIndex += length;
    return WriteBytes(chunk);
}

ByteBuf& ByteBuf::WriteBytes(std::span<const std::uint8_t> bytes) { return WriteBytes(bytes, 0, int(bytes.size())); }

// An empty or out-of-range request is ignored before any growth, so it leaves the buffer
// unchanged.
ByteBuf& ByteBuf::WriteBytes(std::span<const std::uint8_t> bytes, int offset, int length) {
    if (length <= 0 || offset < 0 || std::size_t(offset) + std::size_t(length) > bytes.size()) return *this;
    EnsureWritable(length);
    std::copy_n(bytes.begin() + offset, length, data->begin() + writerIndex);
    writerIndex += length;
    return *this;
}

std::string ByteBuf::ReadUTF8Text(bool little) {
    const int length = std::clamp<int>(std::int16_t(ReadUnsigned(2, little)), 0, ReadableBytes());
    std::string text(reinterpret_cast<const char*>(data->data()) + readerIndex, std::size_t(length));
    readerIndex += length;
    return text;
}

// The stored length counts UTF-8 bytes, not characters: one three-byte character is stored with
// length 3.
ByteBuf& ByteBuf::WriteUTF8Text(std::string_view text, bool little) {
    WriteUnsigned(2, little, std::uint16_t(text.size()));
    return WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string ByteBuf::ReadUTF8() { return ReadUTF8Text(false); }
std::string ByteBuf::ReadUTF8LE() { return ReadUTF8Text(true); }
ByteBuf& ByteBuf::WriteUTF8(std::string_view text) { return WriteUTF8Text(text, false); }
ByteBuf& ByteBuf::WriteUTF8LE(std::string_view text) { return WriteUTF8Text(text, true); }

}  // namespace Zestory
