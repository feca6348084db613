#pragma once
// The big-endian writer and reader of the match link's message bodies and of the match token.
//
// Made empty it is a growing writer; made over bytes it reads them (and cannot grow past
// them). Every multi-byte number is big-endian. A read never goes outside the data: a byte
// read at the end gives 255 (-1 for the signed one), and a fixed-width number with bytes
// missing reads them as zero.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zestory {

class ByteArray {
public:
    using Bytes = std::vector<std::uint8_t>;

    ByteArray() = default;
    explicit ByteArray(std::span<const std::uint8_t> bytes) : data(bytes.begin(), bytes.end()), fixed(true) {}

    void WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
    void WriteByte(std::uint8_t value) { WriteRawBytes(std::span(&value, 1)); }
    void WriteUnsignedInt8(std::uint8_t value) { WriteByte(value); }
    void WriteInt8(std::int8_t value) { WriteByte(std::uint8_t(value)); }
    void WriteInt16(std::int16_t value) { WriteNumber(std::uint16_t(value), 2); }
    void WriteUnsignedInt16(std::uint16_t value) { WriteNumber(value, 2); }
    void WriteInt32(std::int32_t value) { WriteNumber(std::uint32_t(value), 4); }
    void WriteUnsignedInt(std::uint32_t value) { WriteNumber(value, 4); }
    void WriteInt64(std::int64_t value) { WriteNumber(std::uint64_t(value), 8); }
    void WriteUnsignedInt64(std::uint64_t value) { WriteNumber(value, 8); }
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteRawBytes(std::span<const std::uint8_t> bytes);
    // A 16-bit length (the count cut to its low 16 bits), then the bytes.
    void WriteBytes(std::span<const std::uint8_t> bytes);
    void WriteUTF(std::string_view text);

    bool ReadBoolean() { return ReadByte() == 1; }
    std::uint8_t ReadByte();
    std::uint8_t ReadUnsignedInt8() { return ReadByte(); }
    std::int8_t ReadInt8();
    std::int16_t ReadInt16() { return std::int16_t(ReadNumber(2)); }
    std::uint16_t ReadUnsignedInt16() { return std::uint16_t(ReadNumber(2)); }
    std::int32_t ReadInt32() { return std::int32_t(ReadNumber(4)); }
    std::uint32_t ReadUnsignedInt32() { return std::uint32_t(ReadNumber(4)); }
    std::int64_t ReadInt64() { return std::int64_t(ReadNumber(8)); }
    std::uint64_t ReadUnsignedInt64() { return ReadNumber(8); }
    float ReadFloat();
    double ReadDouble();
    // n bytes after a 16-bit length n; bytes that the data lacks are zero.
    Bytes ReadBytes();
    std::string ReadUTFBytes();

    const Bytes& Data() const { return data; }
    std::uint16_t Length() const { return std::uint16_t(data.size()); }
    std::size_t Remaining() const { return data.size() - position; }

private:
    void WriteNumber(std::uint64_t value, int size);
    std::uint64_t ReadNumber(int size);

    Bytes data;
    std::size_t position = 0;
    bool fixed = false;
};

}  // namespace Zestory
