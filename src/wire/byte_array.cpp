/*
 * Moves numbers, floats and length-prefixed blocks in and out of a byte vector at one position,
 * which reads and writes share. Each write ends in WriteRawBytes, and multi-byte numbers go
 * through WriteNumber or ReadNumber, which settle the byte order. A growing writer's position
 * stays at the end of its data, so what it wrote is read back through another ByteArray made over
 * Data().
 */
#include "wire/byte_array.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace Zestory {

// A fixed array checks the end before copying, so a refused run leaves both data and position as
// they were.
void ByteArray::WriteRawBytes(std::span<const std::uint8_t> bytes) {
    const std::size_t end = position + bytes.size();
    if (end > data.size()) {
        if (fixed) throw std::out_of_range("write past the end of a fixed byte array");
        data.resize(end);
    }
    std::copy(bytes.begin(), bytes.end(), data.begin() + std::ptrdiff_t(position));
    position = end;
}

void ByteArray::WriteNumber(std::uint64_t value, int size) {
    std::uint8_t bytes[8];
    // The highest byte goes first: 0x1234 with size 2 is shifted by 8, then by 0, giving 12 34.
    for (int i = 0; i < size; ++i) bytes[i] = std::uint8_t(value >> (8 * (size - 1 - i)));
    WriteRawBytes(std::span(bytes, std::size_t(size)));
}

void ByteArray::WriteFloat(float value) { WriteNumber(std::bit_cast<std::uint32_t>(value), 4); }
void ByteArray::WriteDouble(double value) { WriteNumber(std::bit_cast<std::uint64_t>(value), 8); }

void ByteArray::WriteBytes(std::span<const std::uint8_t> bytes) {
    WriteUnsignedInt16(std::uint16_t(bytes.size()));
    WriteRawBytes(bytes);
}

void ByteArray::WriteUTF(std::string_view text) {
    WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::uint8_t ByteArray::ReadByte() {
    if (position >= data.size()) return 255;
    return data[position++];
}

std::int8_t ByteArray::ReadInt8() {
    if (position >= data.size()) return -1;
    return std::int8_t(data[position++]);
}

std::uint64_t ByteArray::ReadNumber(int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        // Missing bytes enter at the low end: with only 0x12 left, a two-byte read gives 0x1200.
        const std::uint8_t byte = position < data.size() ? data[position++] : 0;
        value = (value << 8) | byte;
    }
    return value;
}

float ByteArray::ReadFloat() { return std::bit_cast<float>(std::uint32_t(ReadNumber(4))); }
double ByteArray::ReadDouble() { return std::bit_cast<double>(ReadNumber(8)); }

ByteArray::Bytes ByteArray::ReadBytes() {
    Bytes bytes(ReadUnsignedInt16());
    // Keeps the position within the data; beyond it the unsigned subtraction in Remaining() would
    // wrap.
    const std::size_t present = std::min(bytes.size(), Remaining());
    std::copy_n(data.begin() + std::ptrdiff_t(position), present, bytes.begin());
    position += present;
    return bytes;
}

std::string ByteArray::ReadUTFBytes() {
    const Bytes bytes = ReadBytes();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace Zestory
