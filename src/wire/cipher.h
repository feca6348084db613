#pragma once
// The match link's key agreement and stream cipher.
//
// Each direction of the link has its own Diffie-Hellman agreement over a 31-bit prime, and
// its key is the salt followed by the shared secret's decimal digits. Frames are then
// ciphered with RC4 under that key, the keystream running on from frame to frame. This is the
// link protocol's own scheme, kept so that both ends agree; it gives no real secrecy.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace Zestory {

// Both ends must use the same values.
struct KeyExchangeSettings {
    std::uint32_t prime = 2147483629;
    std::uint32_t base = 2;
    std::string salt = "k7";
};

// One party of one agreement.
class DiffieHellman {
public:
    DiffieHellman(const KeyExchangeSettings& settings, std::uint32_t privateValue);

    // base ^ private mod prime.
    std::uint32_t PublicValue() const;
    // peer ^ private mod prime.
    std::uint32_t Secret(std::uint32_t peerPublic) const;

    // 31 bits from the system's secure source.
    static std::uint32_t RandomPrivateValue();

private:
    std::uint32_t prime;
    std::uint32_t base;
    std::uint32_t privateValue;
};

// The salt, then the secret in decimal without sign or leading zeros.
std::string CipherKey(const KeyExchangeSettings& settings, std::uint32_t secret);

class Rc4 {
public:
    explicit Rc4(std::span<const std::uint8_t> key);
    explicit Rc4(const std::string& key);

    // Ciphers (or deciphers) in place, continuing the keystream.
    void Apply(std::span<std::uint8_t> bytes);

private:
    std::array<std::uint8_t, 256> state;
    std::uint8_t i = 0;
    std::uint8_t j = 0;
};

}  // namespace Zestory
