/*
 * Both writers go through WriteInFolder, which makes the folder, and then ReplaceFile, which fills
 * a temporary file and swaps it in. Both readers build on ReadFile, which returns raw bytes; the
 * text reader then chooses a decoding by the leading mark, while the binary reader copies the
 * bytes unchanged. Failures become exceptions through Fail, and Descriptor closes what is open
 * while one passes. No state is kept between calls.
 */
#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <utility>

namespace Zestory {
namespace {

namespace fs = std::filesystem;

// The default argument reads errno at the call, before the body builds its message, so call this
// directly after the failing system call.
[[noreturn]] void Fail(const std::string& what, const fs::path& path, int error = errno) {
    throw FileError(error, what + " " + path.string());
}

// Closes a descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Hands the descriptor over, to be closed by the caller, who checks the close.
    int Release() { return std::exchange(fd, -1); }
};

// Expects a code point up to 0x10FFFF that is not a surrogate. U+20AC takes three bytes: 0xE0|2,
// 0x80|2 and 0x80|0x2C give E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    auto unit = [&](std::size_t i) {
        // Without the unsigned cast, a byte such as 0xFF could be negative and its sign bits would
        // flood the other half.
        const auto a = std::uint8_t(bytes[i]), b = std::uint8_t(bytes[i + 1]);
        return char32_t(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    // The bound keeps both bytes of a unit inside the input; an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // The units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step over
                // the low half happens only when the pair is complete, so a unit after a lone high
                // half is still decoded by itself.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // half of a pair without its other half
        AppendUtf8(out, c);
    }
    return out;
}

// mkostemp makes an owner-only file: give it the old file's mode, or what a plain create gives.
mode_t ModeFor(const fs::path& file) {
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0) return old.st_mode & 07777;
    // umask() can report the mask only by changing it for the whole process, so it is read from
    // /proc instead. If no such line is found, 022 stands and the result is 0644.
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:")) mask = mode_t(std::stoul(line.substr(6), nullptr, 8));
    return 0666 & ~mask;
}

void WriteInFolder(const fs::path& folder, std::string_view fileName, std::span<const std::byte> bytes) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw FileError(error, "cannot make folder " + folder.string());
    ReplaceFile(folder / fs::path(fileName), bytes);
}

}  // namespace

void ReplaceFile(const fs::path& file, std::span<const std::byte> bytes, std::optional<unsigned> mode) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // The temporary file shares the target's folder because rename cannot cross file systems.
    // mkostemp writes the chosen name back into this string.
    std::string temp = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    Descriptor out;
    out.fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out.fd < 0) Fail("cannot write into", folder);
    bool renamed = false;
    try {
        // fchmod ignores the umask, so the mode is exact, and it is set before any content is
        // written.
        if (::fchmod(out.fd, mode ? mode_t(*mode) : ModeFor(file)) != 0) Fail("cannot set the mode of", file);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(out.fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                Fail("cannot write", file);
            }
            // A write may take fewer bytes than asked; the next round continues from here.
            done += std::size_t(n);
        }
        // Syncing must come before the rename, or a power loss could leave the new name on
        // unwritten data.
        if (::fsync(out.fd) != 0) Fail("cannot sync", file);
        // Released first, so the destructor cannot close the same number again after it may have
        // been reused.
        if (::close(out.Release()) != 0) Fail("cannot write", file);
        if (::rename(temp.c_str(), file.c_str()) != 0) Fail("cannot replace", file);
        renamed = true;
        // The rename itself is durable only once the folder is synced.
        Descriptor dir;
        dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir.fd >= 0) ::fsync(dir.fd);
    } catch (...) {
        if (!renamed) ::unlink(temp.c_str());
        throw;
    }
}

std::optional<std::string> ReadFile(const fs::path& file) {
    Descriptor in;
    in.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail("cannot open", file);
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot read", file);
        }
        // Zero means end of file, so an empty file gives an empty string rather than nothing.
        if (n == 0) return content;
        content.append(buffer, std::size_t(n));
    }
}

void MakeOwnerOnlyFolder(const fs::path& folder) {
    fs::path partial;
    // For "/a/b" this tries "/", "/a" and "/a/b" in turn.
    for (const auto& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) Fail("cannot make folder", partial);
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) Fail("cannot make folder", folder);
    // EEXIST is also reported when a plain file has the name, hence this check. ENOTDIR is passed
    // explicitly because stat succeeded and errno says nothing useful.
    if (!S_ISDIR(info.st_mode)) Fail("not a folder:", folder, ENOTDIR);
}

namespace IOUtils {

std::optional<std::string> ReadTextFile(const fs::path& path) {
    auto bytes = ReadFile(path);
    if (!bytes) return bytes;
    std::string_view view = *bytes;
    if (view.starts_with("\xEF\xBB\xBF")) return std::string(view.substr(3));
    if (view.starts_with("\xFF\xFE")) return FromUtf16(view.substr(2), false);
    if (view.starts_with("\xFE\xFF")) return FromUtf16(view.substr(2), true);
    return bytes;
}

void WriteTextFile(const fs::path& path, std::string_view fileName, std::string_view text) {
    WriteInFolder(path, fileName, std::as_bytes(std::span(text.data(), text.size())));
}

std::optional<std::vector<std::uint8_t>> ReadBinaryFile(const fs::path& path) {
    auto bytes = ReadFile(path);
    if (!bytes) return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

void WriteBinaryFile(const fs::path& path, std::string_view fileName, std::span<const std::uint8_t> data) {
    WriteInFolder(path, fileName, std::as_bytes(data));
}

}  // namespace IOUtils
}  // namespace Zestory
