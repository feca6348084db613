#pragma once
// Where a test finds the repository's own files: below the checkout that CTest names in
// ZESTORY_SOURCE_DIR, else below the folder the test runs in.

#include <cstdlib>
#include <filesystem>

namespace Zestory::Testing {

inline std::filesystem::path SourceTree() {
    const char* source = std::getenv("ZESTORY_SOURCE_DIR");
    return source ? std::filesystem::path(source) : std::filesystem::current_path();
}
// The game's content folder, and the starter balance in it.
inline std::filesystem::path SourceContent() { return SourceTree() / "content"; }
inline std::filesystem::path SourceBalance() { return SourceContent() / "balance"; }

}  // namespace Zestory::Testing
