#pragma once
// Session and device tokens: drawn from the system's secure source, handed to the client once,
// and kept only as their SHA-256 hash.

#include <string>
#include <string_view>

namespace Zestory::Server::Tokens {

// 64 hexadecimal characters (256 random bits): within the protocol's 20 to 512 characters.
std::string NewToken();
// The 32 bytes of SHA-256 over the token's text.
std::string Hash(std::string_view token);

}  // namespace Zestory::Server::Tokens
