/*
 * Appends JSON lines to a file under a lock, first moving a file that would grow past its cap
 * aside to ".1", and reads the current file's lines back.
 */
#include "engine/platform/json_lines_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "base/files.h"
#include "base/log.h"

namespace Zestory {

JsonLinesFile::JsonLinesFile(std::filesystem::path f, std::uint64_t cap) : file(std::move(f)), capBytes(cap) {}

void JsonLinesFile::Append(const std::string& jsonLine) {
    static const Logger log("JsonLinesFile");
    const std::string line = jsonLine + "\n";
    // Held from the size check to the write: two threads that both found the file full would
    // rename twice, the second time putting a nearly empty file over the ".1" just made.
    std::lock_guard lock(mutex);
    try {
        MakeOwnerOnlyFolder(file.parent_path());
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        // With a cap of 100 and 90 bytes held, a line of 10 with its feed still fits and one of 11
        // rotates. A missing or empty file is not rotated.
        if (!error && size > 0 && size + line.size() > capBytes) {
            std::filesystem::path rotated = file;
            rotated += ".1";
            std::filesystem::rename(file, rotated);
        }
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + file.string());
        // One write per line, so a reader never sees half a line from a single writer.
        const ssize_t written = ::write(fd, line.data(), line.size());
        ::close(fd);
        if (written != ssize_t(line.size()))
            throw std::system_error(errno, std::generic_category(), "cannot write " + file.string());
    } catch (const std::exception& e) {
        log.WithField("file", file.string()).Warn(std::string("record lost: ") + e.what());
    }
}

std::vector<std::string> JsonLinesFile::ReadLines() const {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace Zestory
