/*
 * Reads a file whole and replaces one by way of a temporary file. The steps of a replacement are
 * strictly ordered: write, sync, close, rename, then sync of the folder. A failure up to the
 * rename removes the temporary file and throws through Fail, so the target keeps its old content.
 */
#include "configs/cache_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace Zestory::Configs {
namespace {

// Takes the error as a value, since a cleanup call made before it may overwrite errno.
[[noreturn]] void Fail(const std::filesystem::path& path, std::string_view what, int error) {
    throw std::runtime_error(std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    int Get() const { return fd; }
    // Leaves -1 behind, so the destructor does not close the same descriptor again.
    int Release() { return std::exchange(fd, -1); }

private:
    int fd;
};

// write may take fewer bytes than asked: if it takes 4 of 10, the next round offers the remaining
// 6. An interrupted call is repeated.
void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail(path, "cannot write", errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Best effort: the rename is already done, so a failure here is not reported.
void SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail(file, "cannot open", errno);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Tests only the input stream. An empty file sets the fail bit on the output stream instead,
    // and so gives an empty string, not an error.
    if (in.bad()) Fail(file, "cannot read", errno);
    return std::move(bytes).str();
}

void ReplaceWholeFile(const std::filesystem::path& folder, std::string_view fileName, std::string_view bytes) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) Fail(folder, "cannot make folder", error.value());

    const std::filesystem::path target = folder / std::string(fileName);
    std::filesystem::path temporary = target;
    // Stays in the target's folder, because rename cannot replace a file across file systems.
    temporary += ".tmp";
    {
        FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (fd.Get() < 0) Fail(temporary, "cannot create", errno);
        try {
            WriteAll(fd.Get(), bytes, temporary);
            if (::fsync(fd.Get()) != 0) Fail(temporary, "cannot sync", errno);
        } catch (...) {
            ::unlink(temporary.c_str());
            throw;
        }
        // Closed by hand because the destructor would drop the error that close can report.
        if (::close(fd.Release()) != 0) {
            const int closeError = errno;
            ::unlink(temporary.c_str());
            Fail(temporary, "cannot close", closeError);
        }
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        Fail(target, "cannot replace", renameError);
    }
    SyncFolder(folder);
}

}  // namespace Zestory::Configs
