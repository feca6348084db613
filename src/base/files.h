#pragma once
// Whole-file reads and writes, for caches, profiles and exports.
//
// A write never leaves a cut file behind: it goes to a temporary file beside the target, is
// synced to the disk, and then renamed over the old file, so a crash or a kill mid-write leaves
// either the old content or the new. Missing folders are made. Errors of the file system throw
// FileError with the path and the reason; the old file is then untouched.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Zestory {

class FileError : public std::system_error {
public:
    // `error` is the errno of the failure.
    FileError(int error, const std::string& what) : std::system_error(error, std::generic_category(), what) {}
    FileError(std::error_code error, const std::string& what) : std::system_error(error, what) {}
};

namespace IOUtils {

// The file as UTF-8 text; a UTF-8 byte-order mark is dropped and UTF-16 text (by its mark) is
// converted. Nothing when the file does not exist, which is not the same as an empty file.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);
// Writes `text` as the whole file `fileName` in the folder `path`, UTF-8 without a mark.
void WriteTextFile(const std::filesystem::path& path, std::string_view fileName, std::string_view text);

std::optional<std::vector<std::uint8_t>> ReadBinaryFile(const std::filesystem::path& path);
void WriteBinaryFile(const std::filesystem::path& path, std::string_view fileName, std::span<const std::uint8_t> data);

}  // namespace IOUtils

// Replaces `file` by `bytes`: temporary file, fsync, rename, then fsync of the folder. The
// folder must exist. The new file gets `mode`, by default the old file's mode or what a plain
// create gives; it never exists with wider permissions than that.
void ReplaceFile(const std::filesystem::path& file, std::span<const std::byte> bytes,
                 std::optional<unsigned> mode = std::nullopt);
// The whole file as it stands, or nothing when it does not exist.
std::optional<std::string> ReadFile(const std::filesystem::path& file);
// Makes the folder and its missing parents, owner-only (what exists is left as it is).
void MakeOwnerOnlyFolder(const std::filesystem::path& folder);

}  // namespace Zestory
