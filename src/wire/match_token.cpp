/*
 * Reads and builds the text token that says where a match is, with its own base64 in both
 * directions. `DecodeMatchToken` turns the text into bytes and reads the fields off the front;
 * `EncodeMatchToken` writes the same fields in the same order and then encodes, so the two must
 * change together. Text that is not base64 throws before any field is read.
 */
#include "wire/match_token.h"

#include <stdexcept>

#include "wire/byte_array.h"

namespace Zestory {
namespace {

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DigitOf(char c) {
    const auto at = Alphabet.find(c);
    return at == std::string_view::npos ? -1 : int(at);
}

// Writes a 16-bit length and then the characters, the layout that `ReadUTFBytes` reads back.
void WriteText(ByteArray& writer, std::string_view text) {
    writer.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace

std::vector<std::uint8_t> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) throw std::invalid_argument("base64 text of a length that is not a multiple of 4");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t at = 0; at < text.size(); at += 4) {
        const bool last = at + 4 == text.size();
        // Only the last group may be padded: "QQ==" counts 2 and "QUI=" counts 1. An '=' anywhere
        // else, as in "QQ=A", reaches `DigitOf`, which gives -1, and the text is refused.
        const int padding = last ? int(text[at + 3] == '=') + int(text[at + 2] == '=' && text[at + 3] == '=') : 0;
        std::uint32_t group = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = k >= 4 - padding ? 0 : DigitOf(text[at + std::size_t(k)]);
            if (digit < 0) throw std::invalid_argument("not a base64 character in the token");
            group = (group << 6) | std::uint32_t(digit);
        }
        // "QUI=" has the digits 16, 20 and 8, and 0 for the padding, which makes 0x414200; the top
        // two bytes, 0x41 and 0x42, are kept.
        for (int k = 0; k < 3 - padding; ++k) bytes.push_back(std::uint8_t(group >> (16 - 8 * k)));
    }
    return bytes;
}

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) group = (group << 8) | (k < count ? bytes[at + k] : 0);
        // `count` bytes need `count` + 1 digits: the single byte 0x41 gives 16 and 16, then
        // padding, so "QQ==".
        for (std::size_t k = 0; k < 4; ++k) text += k <= count ? Alphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

MatchToken DecodeMatchToken(std::string_view token) {
    MatchToken result;
    result.bytes = DecodeBase64(token);
    ByteArray reader(result.bytes);
    result.address = reader.ReadUTFBytes();
    result.port = reader.ReadUnsignedInt16();
    result.userId = reader.ReadUTFBytes();
    result.matchId = reader.ReadUTFBytes();
    return result;
}

std::string EncodeMatchToken(std::string_view address, std::uint16_t port, std::string_view userId,
                             std::string_view matchId, std::span<const std::uint8_t> extra) {
    ByteArray writer;
    WriteText(writer, address);
    writer.WriteUnsignedInt16(port);
    WriteText(writer, userId);
    WriteText(writer, matchId);
    // Has no length in front, so it runs to the end of the token.
    writer.WriteRawBytes(extra);
    return EncodeBase64(writer.Data());
}

}  // namespace Zestory
