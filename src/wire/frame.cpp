/*
 * Builds and parses the frames of the match link. Both encoders write their direction's header and
 * hand it to Encode, which adds the length prefix and ciphers what follows it. Both decoders go
 * through Unwrap, which checks the length, copies the content and deciphers it, so that they only
 * pick fields at fixed offsets. The cipher state belongs to the caller and advances with each
 * frame, so frames must be decoded in the order they were encoded.
 */
#include "wire/frame.h"

#include <string>

namespace Zestory::NetProto {
namespace {

void PutBig(std::vector<std::uint8_t>& out, std::uint32_t value, int size) {
    for (int i = size - 1; i >= 0; --i) out.push_back(std::uint8_t(value >> (8 * i)));
}

std::uint32_t GetBig(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | bytes[at + std::size_t(i)];
    return value;
}

std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> header, std::span<const std::uint8_t> body,
                                 Rc4* cipher) {
    std::vector<std::uint8_t> frame;
    const std::size_t length = header.size() + body.size();
    frame.reserve(std::size_t(Config::HEADER_SIZE) + length);
    PutBig(frame, std::uint32_t(length), Config::HEADER_SIZE);
    frame.insert(frame.end(), header.begin(), header.end());
    frame.insert(frame.end(), body.begin(), body.end());
    // The prefix stays plain, since Unwrap reads it before deciphering.
    if (cipher) cipher->Apply(std::span(frame).subspan(std::size_t(Config::HEADER_SIZE)));
    return frame;
}

// The deciphered L bytes after the length prefix.
std::vector<std::uint8_t> Unwrap(std::span<const std::uint8_t> message, std::size_t headerSize, Rc4* decipher) {
    if (message.size() < std::size_t(Config::HEADER_SIZE)) throw FrameError("frame without a length");
    const std::size_t length = GetBig(message, 0, Config::HEADER_SIZE);
    if (length < headerSize) throw FrameError("frame length " + std::to_string(length) + " is shorter than its header");
    if (message.size() < std::size_t(Config::HEADER_SIZE) + length)
        throw FrameError("frame length " + std::to_string(length) + " beyond a message of " +
                         std::to_string(message.size()) + " bytes");
    const auto content = message.subspan(std::size_t(Config::HEADER_SIZE), length);
    std::vector<std::uint8_t> plain(content.begin(), content.end());
    // Reached only after the length checks, so a refused message uses up no keystream.
    if (decipher) decipher->Apply(plain);
    return plain;
}

}  // namespace

std::vector<std::uint8_t> EncodeClientFrame(std::uint32_t seq, ENetMsgId id, std::span<const std::uint8_t> body,
                                            Rc4* cipher) {
    std::vector<std::uint8_t> header;
    PutBig(header, seq, 4);
    PutBig(header, std::uint16_t(id), 2);
    return Encode(header, body, cipher);
}

std::vector<std::uint8_t> EncodeServerFrame(ENetMsgId id, std::span<const std::uint8_t> body, Rc4* cipher) {
    std::vector<std::uint8_t> header;
    PutBig(header, std::uint16_t(id), 2);
    return Encode(header, body, cipher);
}

Frame DecodeClientFrame(std::span<const std::uint8_t> message, Rc4* decipher) {
    // The header is 4 bytes of sequence number and 2 of id. Unwrap guarantees at least these 6, so
    // the reads below stay in range, and a length of exactly 6 gives an empty body.
    const std::vector<std::uint8_t> plain = Unwrap(message, 6, decipher);
    Frame frame;
    frame.seq = GetBig(plain, 0, 4);
    // The 16-bit cast restores the sign: 0xFFFF becomes -1, not 65535.
    frame.id = ENetMsgId(std::int16_t(GetBig(plain, 4, 2)));
    frame.body.assign(plain.begin() + 6, plain.end());
    return frame;
}

Frame DecodeServerFrame(std::span<const std::uint8_t> message, Rc4* decipher) {
    const std::vector<std::uint8_t> plain = Unwrap(message, 2, decipher);
    Frame frame;
    frame.id = ENetMsgId(std::int16_t(GetBig(plain, 0, 2)));
    frame.body.assign(plain.begin() + 2, plain.end());
    return frame;
}

}  // namespace Zestory::NetProto
