#pragma once
// Whole-file reads and crash-safe replacement.
//
// `Replace` writes a temporary file beside the target, syncs it, renames it over the target and
// syncs the folder, so a crash leaves either the old content or the new one, never a mix. The new
// file never exists with wider permissions than `mode`.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Zestory::SafeFile {

// Throws std::system_error naming the path on failure; the old file is then untouched.
void Replace(const std::filesystem::path& path, std::string_view content, unsigned mode = 0644);

// The whole file, or none when it does not exist. Other failures throw std::system_error.
std::optional<std::string> Read(const std::filesystem::path& path);

// Makes the folder and its parents, owner-only, when missing. Throws std::system_error.
void MakeFolder(const std::filesystem::path& folder);

}  // namespace Zestory::SafeFile
