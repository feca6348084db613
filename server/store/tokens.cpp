/*
 * Draws random tokens, hashes text and seals text under a key the caller supplies. A
 * registration's two values pass through the length-prefixed digest twice under different labels,
 * giving 32 bytes to look it up by and another 32 that are exactly the key size the sealing pair
 * asks for. Sealed text is laid out as nonce, ciphertext, tag, so unsealing needs only the key and
 * that one string. No state is kept between calls.
 */
#include "server/store/tokens.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

#include "base/random.h"

namespace Zestory::Server::Tokens {
namespace {

constexpr std::size_t TokenBytes = 32;
constexpr std::size_t KeyBytes = 32;
constexpr std::size_t NonceBytes = 12;
constexpr std::size_t TagBytes = 16;

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// SHA-256 over a label and values, each value after its length, so that no two splits of the
// same bytes give the same digest.
std::string Digest(std::string_view label, std::string_view first, std::string_view second) {
    std::string input(label);
    for (const std::string_view value : {first, second}) {
        const std::uint64_t size = value.size();
        // Eight bytes, highest first: a value of 3 characters is preceded by seven zero bytes and
        // a 3. Without them "ab" with "c" and "a" with "bc" would hash alike.
        for (int shift = 56; shift >= 0; shift -= 8) input += char((size >> shift) & 0xff);
        input += value;
    }
    return Hash(input);
}

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

Context NewContext() {
    Context context(EVP_CIPHER_CTX_new());
    if (!context) throw std::runtime_error("no cipher context");
    return context;
}

}  // namespace

std::string NewToken() { return SecureRandom::Hex(TokenBytes); }

std::string Hash(std::string_view token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(Bytes(token), token.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

RegistrationSecrets ForRegistration(std::string_view deviceId, std::string_view requestId) {
    return {Digest("registration lookup", deviceId, requestId), Digest("registration answer key", deviceId, requestId)};
}

std::string Seal(std::string_view key, std::string_view plain) {
    if (key.size() != KeyBytes) throw std::invalid_argument("a sealing key has 32 bytes");
    std::array<std::uint8_t, NonceBytes> nonce;
    SecureRandom::Fill(nonce);
    std::string sealed(reinterpret_cast<const char*>(nonce.data()), nonce.size());
    // GCM ciphertext is as long as its text, so the size is known now: 100 bytes of text give 12 +
    // 100 + 16 = 128. The resize must precede taking the pointer, as it may move the buffer.
    sealed.resize(NonceBytes + plain.size() + TagBytes);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    const Context context = NewContext();
    int written = 0, finished = 0;
    // GCM's default nonce length is 12 bytes, so none is set. The tag exists only after the final
    // call, hence it is fetched last.
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), nonce.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), out + NonceBytes, &written, Bytes(plain), int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + NonceBytes + written, &finished) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(TagBytes), out + NonceBytes + plain.size()) != 1)
        throw std::runtime_error("sealing failed");
    return sealed;
}

std::optional<std::string> Unseal(std::string_view key, std::string_view sealed) {
    // An empty text seals to 28 bytes. Refusing anything shorter also keeps the unsigned
    // subtraction below from wrapping.
    if (key.size() != KeyBytes || sealed.size() < NonceBytes + TagBytes) return std::nullopt;
    const std::size_t size = sealed.size() - NonceBytes - TagBytes;
    std::string tag(sealed.substr(NonceBytes + size));
    std::string plain(size, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    const Context context = NewContext();
    int written = 0, finished = 0;
    // Decrypted bytes reach the buffer before they are verified; the final call checks the tag, so
    // the tag is set before it and the text is returned only after it succeeds.
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(sealed)) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &written, Bytes(sealed) + NonceBytes, int(size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(TagBytes), tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + written, &finished) != 1)
        return std::nullopt;
    return plain;
}

}  // namespace Zestory::Server::Tokens
