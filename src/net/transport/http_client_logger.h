#pragma once
// Two small utilities of the back-end client: the adapter that writes the HTTP client's own log
// lines into the game log, and CRC-32 checksums of bytes.
//
// The facade installs an `HttpClientLogger` at level `Exception`, so that only the HTTP
// client's exception reports reach the game log. `CrcGenerateUtils` is the CRC-32 of IEEE 802.3
// and zlib, at once or a piece at a time.

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "base/log.h"
#include "engine/platform/http_client.h"

namespace Zestory {

class Clock;

class HttpClientLogger final : public IHttpClientLog {
public:
    enum class Level { All = 0, Information = 1, Warning = 2, Error = 3, Exception = 4, None = 5 };

    // `clock` stamps the lines with its local time; the device clock of `TimeData` when null.
    explicit HttpClientLogger(Level level, const Clock* clock = nullptr) : level(level), clock(clock) {}

    Level level;
    std::string FormatVerbose = "[{0}] D [{1}]: {2}";
    std::string FormatInfo = "[{0}] I [{1}]: {2}";
    std::string FormatWarn = "[{0}] W [{1}]: {2}";
    std::string FormatErr = "[{0}] Err [{1}]: {2}";
    std::string FormatEx = "[{0}] Ex [{1}]: {2} - Message: {3}  StackTrace: {4}";

    // Verbose and information lines are never written.
    void Verbose(std::string_view, std::string_view) override {}
    void Information(std::string_view, std::string_view) override {}
    void Warning(std::string_view division, std::string_view text) override;
    void Error(std::string_view division, std::string_view text) override;
    // One numbered line per exception of the nested chain, outermost first; "null" without one.
    void Exception(std::string_view division, std::string_view message, std::exception_ptr error) override;

private:
    std::string Now() const;
    const Clock* clock;
    Logger log{"HttpClientLogger"};
};

class CrcGenerateUtils {
public:
    static constexpr std::uint32_t kCrcPoly = 0xEDB88320u;
    static constexpr std::uint32_t kInitial = 0xFFFFFFFFu;

    CrcGenerateUtils() = default;
    void Init() { value = kInitial; }
    // The checksum so far, as a signed 32-bit number.
    std::int32_t Value() const { return std::int32_t(~value); }
    void UpdateByte(std::uint8_t b);
    // Throws std::out_of_range naming "count" for a negative count or one past the end.
    void Update(std::span<const std::uint8_t> data, int offset, int count);

    static std::int32_t Compute(std::span<const std::uint8_t> data, int offset, int count);
    static std::int32_t Compute(std::span<const std::uint8_t> data);
    static std::int32_t Compute(std::string_view data);

private:
    std::uint32_t value = kInitial;
};

}  // namespace Zestory
