#include "server/store/tokens.h"

#include <openssl/sha.h>

#include "base/random.h"

namespace Zestory::Server::Tokens {
namespace {

constexpr std::size_t TokenBytes = 32;

}  // namespace

std::string NewToken() { return SecureRandom::Hex(TokenBytes); }

std::string Hash(std::string_view token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace Zestory::Server::Tokens
