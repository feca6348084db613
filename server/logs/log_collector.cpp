/*
 * Takes a client's upload through two stages. The multipart body is first searched for its "file"
 * part, without any lock; then, under the collector's mutex, that part is appended to the log file
 * and the file is shortened if it has outgrown its cap. A failed search answers 400 and leaves the
 * file untouched.
 */
#include "server/logs/log_collector.h"

#include <fstream>
#include <sstream>

#include "base/files.h"

namespace Zestory::Server {
namespace {

// A boundary is at most 70 characters; a longer one makes every search of the body cost as much
// again, and one upload would hold the back end for seconds.
constexpr std::size_t MaxBoundary = 70;

}  // namespace

std::optional<std::string> MultipartPart(std::string_view contentType, std::string_view body, std::string_view name) {
    const std::size_t at = contentType.find("boundary=");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view boundary = contentType.substr(at + 9);
    if (const std::size_t end = boundary.find(';'); end != std::string_view::npos) boundary = boundary.substr(0, end);
    if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"')
        boundary = boundary.substr(1, boundary.size() - 2);
    if (boundary.empty() || boundary.size() > MaxBoundary) return std::nullopt;

    const std::string delimiter = "--" + std::string(boundary);
    const std::string wanted = "name=\"" + std::string(name) + "\"";
    std::size_t partStart = body.find(delimiter);
    while (partStart != std::string_view::npos) {
        const std::size_t headersStart = partStart + delimiter.size();
        if (body.substr(headersStart, 2) == "--") return std::nullopt;  // the closing delimiter
        const std::size_t headersEnd = body.find("\r\n\r\n", headersStart);
        if (headersEnd == std::string_view::npos) return std::nullopt;
        // The line break before a delimiter belongs to the delimiter, so the content ends ahead of
        // it. A part with no delimiter after it counts as cut off and is not returned.
        const std::size_t next = body.find("\r\n" + delimiter, headersEnd + 4);
        if (next == std::string_view::npos) return std::nullopt;
        if (body.substr(headersStart, headersEnd - headersStart).find(wanted) != std::string_view::npos)
            return std::string(body.substr(headersEnd + 4, next - headersEnd - 4));
        // Skips the line break, so that partStart again points at the dashes, as it did for the
        // first part.
        partStart = next + 2;
    }
    return std::nullopt;
}

LogCollector::LogCollector(const std::filesystem::path& folder, std::uintmax_t capBytes)
    : file(folder / FileName), capBytes(capBytes) {}

int LogCollector::Collect(std::string_view contentType, std::string_view body) {
    const auto lines = MultipartPart(contentType, body, "file");
    if (!lines) return 400;
    // Held through both the append and the cut: a batch appended between reading the file and
    // replacing it would be lost.
    std::lock_guard lock(mutex);
    {
        // The inner scope closes the stream, and so flushes it, before the size is measured.
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << *lines << '\n';
    }
    std::error_code error;
    // On failure file_size returns the largest value, which would pass as over the cap; the error
    // test prevents a cut then.
    if (std::filesystem::file_size(file, error) > capBytes && !error) {
        // Keep the newest half, from a line's start.
        const std::string all = ReadFile(file).value_or("");
        // For 9 bytes the search starts at 5. The cut falls after the next line break, so the kept
        // text never opens with half a line and is at most half the size.
        std::size_t from = all.size() - all.size() / 2;
        from = all.find('\n', from);
        const std::string kept = from == std::string::npos ? std::string() : all.substr(from + 1);
        ReplaceFile(file, std::as_bytes(std::span(kept)));
    }
    return 200;
}

}  // namespace Zestory::Server
