/*
 * Reads, replaces and creates files through POSIX calls, turning a failed call into a
 * std::system_error that carries errno and the path. Replace builds the new content in a temporary
 * file and moves it over the target only once it is complete and synced. Descriptors are held by a
 * small guard object, so a throw from any step still closes them.
 */
#include "engine/platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace Zestory::SafeFile {
namespace {

// The default argument reads errno at the point of the call, so nothing that may change errno
// should run between the failing call and this one.
[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error = errno) {
    throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

// Closes the descriptor on every path out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

void WriteAll(int fd, std::string_view content, const std::filesystem::path& path) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write", path);
        }
        // A write may take fewer bytes than asked; the loop goes on with the rest.
        content.remove_prefix(std::size_t(n));
    }
}

void SyncFolder(const std::filesystem::path& folder) {
    Descriptor dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0 || ::fsync(dir.fd) != 0) Fail("cannot sync folder", folder);
}

}  // namespace

void Replace(const std::filesystem::path& path, std::string_view content, unsigned mode) {
    const std::filesystem::path folder = path.parent_path();
    // The temporary file shares the target's folder because rename cannot cross file systems. For
    // "/d/a.json" the pattern is "/d/.a.json.XXXXXX".
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkostemp fills in the X's in place, so it needs a writable, null-terminated buffer.
    name.push_back('\0');
    Descriptor file{::mkostemp(name.data(), O_CLOEXEC)};  // made 0600
    if (file.fd < 0) Fail("cannot create a temporary file for", path);
    const std::filesystem::path temporary(name.data());
    try {
        if (::fchmod(file.fd, mode_t(mode)) != 0) Fail("cannot set the mode of", temporary);
        WriteAll(file.fd, content, temporary);
        // The content must reach the disk before the rename does, or a crash could leave the
        // target's name on an incomplete file.
        if (::fsync(file.fd) != 0) Fail("cannot sync", temporary);
        if (::rename(temporary.c_str(), path.c_str()) != 0) Fail("cannot replace", path);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    SyncFolder(folder);
}

std::optional<std::string> Read(const std::filesystem::path& path) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail("cannot open", path);
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot read", path);
        }
        if (n == 0) break;
        content.append(buffer, std::size_t(n));
    }
    return content;
}

void MakeFolder(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        // Each prefix is tried in turn, "/a" and then "/a/b", and one that exists already is
        // passed over.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) Fail("cannot create folder", partial);
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) Fail("cannot create folder", folder);
    // EEXIST also comes back for a plain file of that name, so the type of the final path is
    // checked here.
    if (!S_ISDIR(info.st_mode)) Fail("not a folder:", folder, ENOTDIR);
}

}  // namespace Zestory::SafeFile
