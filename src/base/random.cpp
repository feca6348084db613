/*
 * Produces repeatable pseudo-random streams from a seed and, separately, random bytes from the
 * operating system. A seeded stream expands its seed into four state words, and its ranged draws
 * are all built on one 64-bit step, so the number and order of draws decide what comes next. The
 * system-backed functions keep no state here and all get their bytes through one fill loop.
 */
#include "base/random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace Zestory {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// k must be 1 to 63, since shifting a 64-bit value by 64 is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// FNV-1a: stable across runs and platforms, unlike std::hash.
std::uint64_t HashName(std::string_view name) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    // Reading bytes as unsigned keeps the hash equal whether or not plain char is signed.
    for (unsigned char c : name) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

}  // namespace

Random::Random(std::uint64_t seedValue) : seed(seedValue) {
    std::uint64_t x = seedValue;
    // SplitMix advances x on each call, so the four words differ and the state cannot be all zero,
    // from which Next would never escape.
    for (auto& word : s) word = SplitMix(x);
}

std::uint64_t Random::Next() {
    // The result and t both need s[1] as it was before the mixing below, whose order is part of
    // the algorithm.
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

std::int64_t Random::Range64(std::int64_t low, std::int64_t high) {
    // An empty range uses up no draw, so later values of the stream do not shift.
    if (high <= low) return low;
    // Unsigned subtraction avoids signed overflow for wide ranges: low -2 and high 3 give a span
    // of 5.
    const std::uint64_t span = std::uint64_t(high) - std::uint64_t(low);
    // Rejection keeps the draw unbiased.
    const std::uint64_t limit = ~std::uint64_t(0) - (~std::uint64_t(0) % span);
    std::uint64_t v;
    do v = Next();
    while (v >= limit);
    return std::int64_t(std::uint64_t(low) + v % span);
}

int Random::Range(int low, int high) { return int(Range64(low, high)); }

// The top 53 bits fill a double's precision exactly, so the largest result is 1 - 2^-53 and never
// rounds up to 1.
double Random::Unit() { return double(Next() >> 11) * 0x1.0p-53; }

float Random::Range(float low, float high) {
    // Dividing 24 bits by 2^24 - 1, not 2^24, lets t reach exactly 1.
    const float t = float(double(Next() >> 40) / double((1ULL << 24) - 1));
    return low + (high - low) * t;
}

// Derived from the seed, not the current state: the same name gives the same stream however many
// draws were made before.
Random Random::Fork(std::string_view name) const { return Random(seed ^ HashName(name)); }

namespace SecureRandom {

void Fill(std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, hence the
        // loop and the retry on EINTR.
        const ssize_t n = getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("the system's secure random source failed");
        }
        done += std::size_t(n);
    }
}

std::uint64_t Next64() {
    std::uint8_t b[8];
    Fill(b);
    std::uint64_t v = 0;
    for (auto x : b) v = (v << 8) | x;
    return v;
}

std::uint64_t Below(std::uint64_t bound) {
    if (bound == 0) return 0;
    // The largest multiple of bound that fits; values from there up are redrawn, as they would
    // favour small remainders.
    const std::uint64_t limit = ~std::uint64_t(0) - (~std::uint64_t(0) % bound);
    std::uint64_t v;
    do v = Next64();
    while (v >= limit);
    return v % bound;
}

std::string Guid() {
    std::uint8_t b[16];
    Fill(b);
    // Sets the version digit to 4, and the next line the variant bits to 10: 0xff becomes 0x4f
    // here and 0xbf there.
    b[6] = std::uint8_t((b[6] & 0x0f) | 0x40);
    b[8] = std::uint8_t((b[8] & 0x3f) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

std::string Hex(std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::vector<std::uint8_t> bytes(count);
    Fill(bytes);
    std::string out;
    out.reserve(count * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

}  // namespace SecureRandom
}  // namespace Zestory
