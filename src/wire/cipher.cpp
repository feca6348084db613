/*
 * Derives a shared number from a key exchange, turns it into a text key, and ciphers bytes with a
 * keystream made from that key. Each party sends its PublicValue() and passes the one it receives
 * to Secret(); both reach the same number because the order of the two exponents does not matter.
 * That number goes through CipherKey into an Rc4, whose state then changes with each byte
 * processed.
 */
#include "wire/cipher.h"

#include <utility>

#include "base/random.h"

namespace Zestory {
namespace {

// Square-and-multiply, one exponent bit per turn. For 2^5 mod 13 the bits 1, 0, 1 take the result
// through 2, 2 and 6 while the base goes 2, 4, 3.
std::uint32_t PowMod(std::uint64_t base, std::uint32_t exponent, std::uint32_t modulus) {
    if (modulus <= 1) return 0;
    std::uint64_t result = 1;
    // Reduced before the loop so that both factors stay below 2^32 and each product fits in 64
    // bits.
    base %= modulus;
    while (exponent > 0) {
        if (exponent & 1) result = result * base % modulus;
        base = base * base % modulus;
        exponent >>= 1;
    }
    return std::uint32_t(result);
}

}  // namespace

DiffieHellman::DiffieHellman(const KeyExchangeSettings& settings, std::uint32_t privateValueIn)
    : prime(settings.prime), base(settings.base), privateValue(privateValueIn) {}

std::uint32_t DiffieHellman::PublicValue() const { return PowMod(base, privateValue, prime); }

std::uint32_t DiffieHellman::Secret(std::uint32_t peerPublic) const { return PowMod(peerPublic, privateValue, prime); }

std::uint32_t DiffieHellman::RandomPrivateValue() { return std::uint32_t(SecureRandom::Below(std::uint64_t(1) << 31)); }

// The secret is added as text, not as four raw bytes: salt "ab" and secret 42 give "ab42". Both
// ends must form the same characters.
std::string CipherKey(const KeyExchangeSettings& settings, std::uint32_t secret) {
    return settings.salt + std::to_string(secret);
}

Rc4::Rc4(std::span<const std::uint8_t> key) {
    for (int n = 0; n < 256; ++n) state[std::size_t(n)] = std::uint8_t(n);
    // An empty key leaves the table in its initial order and avoids a modulo by zero below.
    if (key.empty()) return;
    std::uint8_t k = 0;
    for (std::size_t n = 0; n < 256; ++n) {
        // The sum wraps at 256, which keeps k a valid table index; a key shorter than the table is
        // repeated.
        k = std::uint8_t(k + state[n] + key[n % key.size()]);
        std::swap(state[n], state[k]);
    }
}

Rc4::Rc4(const std::string& key) : Rc4(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size())) {}

// The XOR is its own inverse, so one method serves both ways. Sender and receiver each need an
// instance with the same key that has processed the same number of bytes; a skipped or repeated
// byte puts all later ones out of step.
void Rc4::Apply(std::span<std::uint8_t> bytes) {
    for (std::uint8_t& byte : bytes) {
        ++i;
        j = std::uint8_t(j + state[i]);
        std::swap(state[i], state[j]);
        byte ^= state[std::uint8_t(state[i] + state[j])];
    }
}

}  // namespace Zestory
