#pragma once
// Fuzz targets: each hands outside bytes to one of our parsers the way the program does, and
// survives whatever they hold. A target's run catches only what the program itself catches, so
// an escaping exception is a finding like a sanitizer's report.
//
//     ZESTORY_FUZZ_TARGET(kcp_segments, KcpSeeds) (std::span<const std::uint8_t> input) { ... }
//
// `zestory-fuzz` mutates each target's seeds (well-formed inputs the target makes itself) and
// runs the target on every mutant; see tests/fuzz/fuzz_main.cpp.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zestory::Fuzz {

using Bytes = std::vector<std::uint8_t>;

struct Target {
    std::string name;
    std::function<std::vector<Bytes>()> seeds;
    std::function<void(std::span<const std::uint8_t>)> run;
};

std::vector<Target>& Targets();

struct Registration {
    Registration(std::string name, std::function<std::vector<Bytes>()> seeds,
                 std::function<void(std::span<const std::uint8_t>)> run) {
        Targets().push_back(Target{std::move(name), std::move(seeds), std::move(run)});
    }
};

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Reads an input as a few choices followed by the rest; past the end every choice is 0.
class InputReader {
public:
    explicit InputReader(std::span<const std::uint8_t> input) : input(input) {}
    std::uint8_t Byte() { return at < input.size() ? input[at++] : 0; }
    std::span<const std::uint8_t> Rest() { return input.subspan(std::min(at, input.size())); }

private:
    std::span<const std::uint8_t> input;
    std::size_t at = 0;
};

}  // namespace Zestory::Fuzz

#define ZESTORY_FUZZ_CONCAT2(a, b) a##b
#define ZESTORY_FUZZ_CONCAT(a, b) ZESTORY_FUZZ_CONCAT2(a, b)
#define ZESTORY_FUZZ_TARGET(name, seeds)                                                     \
    static void ZESTORY_FUZZ_CONCAT(FuzzRun_, name)(std::span<const std::uint8_t> input);    \
    static const ::Zestory::Fuzz::Registration ZESTORY_FUZZ_CONCAT(fuzzRegistration_, name){ \
        #name, seeds, ZESTORY_FUZZ_CONCAT(FuzzRun_, name)};                                  \
    static void ZESTORY_FUZZ_CONCAT(FuzzRun_, name)
