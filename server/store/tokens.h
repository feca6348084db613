#pragma once
// Session and device tokens: drawn from the system's secure source, handed to the client once,
// and kept only as their SHA-256 hash.
//
// A registration is recognised again by what only its sender holds, its device id and request id:
// the store keeps a digest of the two and the first answer sealed under a key drawn from them, so
// that neither the values nor the answer's tokens can be read back from the store.

#include <optional>
#include <string>
#include <string_view>

namespace Zestory::Server::Tokens {

// 64 hexadecimal characters (256 random bits): within the protocol's 20 to 512 characters.
std::string NewToken();
// The 32 bytes of SHA-256 over the token's text.
std::string Hash(std::string_view token);

struct RegistrationSecrets {
    std::string lookup;  // what the store finds the registration by
    std::string key;     // what its answer is sealed under; never stored
};
RegistrationSecrets ForRegistration(std::string_view deviceId, std::string_view requestId);

// AES-256-GCM under a 32-byte key: a fresh nonce, the text and its tag.
std::string Seal(std::string_view key, std::string_view plain);
// None when the key is not the one it was sealed under, or the bytes were changed.
std::optional<std::string> Unseal(std::string_view key, std::string_view sealed);

}  // namespace Zestory::Server::Tokens
