/*
 * Writes the HTTP client's warnings, errors and exceptions into the game log as stamped lines, and
 * computes CRC-32 through zlib. Each log method tests `level`, then formats inside a catch-all, so
 * a failure to format or write costs the line and does not reach the HTTP client. The checksum
 * holds the inverse of zlib's running value, so each update inverts on the way in and out.
 */
#include "net/transport/http_client_logger.h"

#include <zlib.h>

#include <chrono>
#include <stdexcept>

#include <fmt/chrono.h>

#include "base/clock.h"
#include "base/format.h"
#include "base/time_data.h"

namespace Zestory {

std::string HttpClientLogger::Now() const {
    // The device clock's local time: every clock of the game comes from one source.
    const std::int64_t localMs = clock ? clock->LocalWallMillis() : Timing::TimeData::LocalTimeNowMs();
    // The milliseconds already include the zone offset, so they are formatted as if they were UTC;
    // applying a zone again would shift the time twice.
    const auto local = std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(localMs));
    // Without the floor, %S would print the fraction too, as in 05.123.
    return fmt::format("{:%Y-%m-%d %H:%M:%S}", std::chrono::floor<std::chrono::seconds>(local));
}

void HttpClientLogger::Warning(std::string_view division, std::string_view text) {
    // At level `Exception` (4) this line (2) stops here, before the clock is read.
    if (level > Level::Warning) return;
    try {
        log.Warn(Format(FormatWarn, Now(), division, text));
    } catch (...) {
    }
}

void HttpClientLogger::Error(std::string_view division, std::string_view text) {
    if (level > Level::Error) return;
    try {
        log.Error(Format(FormatErr, Now(), division, text));
    } catch (...) {
    }
}

namespace {

// Rethrowing is how the object behind an `exception_ptr` is reached. A nested exception is caught
// and described one number higher: "A" wrapping "B" gives a line for 1 with A, then one for 2 with
// B. Something not derived from std::exception ends the chain.
void Describe(const std::exception_ptr& error, int number, std::string& out) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        if (!out.empty()) out += "\n";
        out += Format("{0}: {1} {2}", number, e.what(), "");
        try {
            std::rethrow_if_nested(e);
        } catch (...) {
            Describe(std::current_exception(), number + 1, out);
        }
    } catch (...) {
        if (!out.empty()) out += "\n";
        out += Format("{0}: {1} {2}", number, "unknown exception", "");
    }
}

}  // namespace

void HttpClientLogger::Exception(std::string_view division, std::string_view message, std::exception_ptr error) {
    if (level > Level::Exception) return;
    try {
        std::string text;
        if (error)
            Describe(error, 1, text);
        else
            text = "null";
        // No stack traces are kept for exceptions in this runtime.
        log.Error(Format(FormatEx, Now(), division, message, text, error ? "" : "null"));
    } catch (...) {
    }
}

void CrcGenerateUtils::UpdateByte(std::uint8_t b) {
    const std::uint32_t running = ~std::uint32_t(crc32(~value, &b, 1));
    value = running;
}

void CrcGenerateUtils::Update(std::span<const std::uint8_t> data, int offset, int count) {
    // The signs are tested before the casts, which would turn a negative number into a huge one.
    if (count < 0 || offset < 0 || std::size_t(offset) + std::size_t(count) > data.size())
        throw std::out_of_range("count");
    // An empty span may have a null pointer, and zlib answers a null buffer with its starting
    // value, which would lose the sum so far.
    if (count == 0) return;
    value = ~std::uint32_t(crc32(~value, data.data() + offset, uInt(count)));
}

std::int32_t CrcGenerateUtils::Compute(std::span<const std::uint8_t> data, int offset, int count) {
    CrcGenerateUtils crc;
    crc.Update(data, offset, count);
    return crc.Value();
}

std::int32_t CrcGenerateUtils::Compute(std::span<const std::uint8_t> data) {
    return Compute(data, 0, int(data.size()));
}

// The text "123456789" gives 0xCBF43926, returned as -873187034; an empty one gives 0.
std::int32_t CrcGenerateUtils::Compute(std::string_view data) {
    return Compute(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

}  // namespace Zestory
