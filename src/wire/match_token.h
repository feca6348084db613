#pragma once
// The match token: how the matchmaking result tells the client where its match is.
//
// Standard base64 (with `=` padding) of, big-endian: the server's address as a 16-bit length
// and UTF-8 (a literal IPv4 or IPv6 address, never a host name), the port (16 bits), the user
// id and the match id (each a 16-bit length and UTF-8). Whatever follows is not read here;
// the whole decoded string is what the client logs in with. A token too short for its fields
// is read as far as it goes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zestory {

struct MatchToken {
    std::string address;
    std::uint16_t port = 0;
    std::string userId;
    std::string matchId;
    std::vector<std::uint8_t> bytes;  // the whole decoded token
};

// Fails with std::invalid_argument when the text is not base64.
MatchToken DecodeMatchToken(std::string_view token);
std::string EncodeMatchToken(std::string_view address, std::uint16_t port, std::string_view userId,
                             std::string_view matchId, std::span<const std::uint8_t> extra = {});

std::vector<std::uint8_t> DecodeBase64(std::string_view text);
std::string EncodeBase64(std::span<const std::uint8_t> bytes);

}  // namespace Zestory
