#pragma once
// Whole-file reads and writes of the balance cache. A write never leaves a cut file under the old
// name: the bytes go to a temporary file beside it, are synced to the disk and renamed over it,
// and the folder is synced, so a kill mid-write leaves either the old content or the new.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Zestory::Configs {

// The whole file, or nothing when it does not exist. Throws std::runtime_error when it exists
// but cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Replaces the file `fileName` in `folder` by `bytes`, making the folder when missing.
// Throws std::runtime_error with the path and the reason on failure.
void ReplaceWholeFile(const std::filesystem::path& folder, std::string_view fileName, std::string_view bytes);

}  // namespace Zestory::Configs
