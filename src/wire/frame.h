#pragma once
// The frames of the match link: one frame per KCP message, all integers big-endian.
//
//     client to server: length L (16 bits, plain), then L bytes: sequence number (32 bits),
//                       message id (signed 16 bits), body
//     server to client: length L (16 bits, plain), then L bytes: message id, body
//
// Once keys are agreed, the L bytes are ciphered, each direction continuing its keystream.
// Both ends are here, so that the match server frames with the same code.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "wire/cipher.h"
#include "wire/link_messages.h"

namespace Zestory::NetProto {

namespace Config {
constexpr int HEADER_SIZE = 2;  // bytes of a frame's length prefix
}

// The largest bodies that the 16-bit length can carry.
constexpr std::size_t MaxClientBody = 65535 - 6;
constexpr std::size_t MaxServerBody = 65535 - 2;

// A message that is not one well-formed frame.
class FrameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Frame {
    std::uint32_t seq = 0;  // client frames only
    ENetMsgId id{};
    std::vector<std::uint8_t> body;
};

// `cipher` may be null: the frame goes out plain. The body must fit (see the limits above).
std::vector<std::uint8_t> EncodeClientFrame(std::uint32_t seq, ENetMsgId id, std::span<const std::uint8_t> body,
                                            Rc4* cipher);
std::vector<std::uint8_t> EncodeServerFrame(ENetMsgId id, std::span<const std::uint8_t> body, Rc4* cipher);

// Throw FrameError when the message is shorter than its length says or the length is too short
// for the header. Bytes after the frame are ignored.
Frame DecodeClientFrame(std::span<const std::uint8_t> message, Rc4* decipher);
Frame DecodeServerFrame(std::span<const std::uint8_t> message, Rc4* decipher);

}  // namespace Zestory::NetProto
