#pragma once
// Seeded random streams, and the system's secure source.
//
// Game chance comes from `Random` streams derived from one seed, so a seeded run repeats.
// Identifiers and secrets (GUIDs, device ids, tokens, key-exchange secrets) come from
// `SecureRandom`, never from a seed, and no order of play depends on them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Zestory {

// xoshiro256** seeded through splitmix64.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed);

    std::uint64_t Next();
    // Integer in [low, high); `low` when the range is empty.
    int Range(int low, int high);
    std::int64_t Range64(std::int64_t low, std::int64_t high);
    // Float in [low, high].
    float Range(float low, float high);
    // Double in [0, 1).
    double Unit();
    bool Chance(double probability) { return Unit() < probability; }

    // An independent stream named after its user, so adding draws in one does not shift another.
    Random Fork(std::string_view name) const;
    std::uint64_t Seed() const { return seed; }

private:
    std::uint64_t seed;
    std::uint64_t s[4];
};

namespace SecureRandom {
void Fill(std::span<std::uint8_t> bytes);
std::uint64_t Next64();
// Uniform in [0, bound); 0 when bound is 0.
std::uint64_t Below(std::uint64_t bound);
// A random version-4 GUID in the usual 36-character form.
std::string Guid();
// `count` random bytes as lower-case hexadecimal.
std::string Hex(std::size_t count);
}  // namespace SecureRandom

}  // namespace Zestory
