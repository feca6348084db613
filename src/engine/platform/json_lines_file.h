#pragma once
// An append-only file of JSON lines with a size cap, for the desktop forms of the analytics,
// attribution and crash-report services: their one local record, and the tests' oracle.
//
// When a line would take the file past its cap, the file becomes "<name>.1" (replacing the one
// before) and a new file starts, so the two together never hold more than twice the cap. Any
// thread may append.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace Zestory {

class JsonLinesFile {
public:
    static constexpr std::uint64_t DefaultCapBytes = 1 << 20;

    explicit JsonLinesFile(std::filesystem::path file, std::uint64_t capBytes = DefaultCapBytes);

    // Appends one line (a line feed is added). A failure is logged as a warning and the line lost:
    // a record of analytics must never stop the game.
    void Append(const std::string& jsonLine);

    const std::filesystem::path& File() const { return file; }
    // The lines of the current file, for tests and tools.
    std::vector<std::string> ReadLines() const;

private:
    std::filesystem::path file;
    std::uint64_t capBytes;
    std::mutex mutex;
};

}  // namespace Zestory
