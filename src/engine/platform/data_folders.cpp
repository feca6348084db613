/*
 * Picks the data folder from the caller's choice or the environment, then makes it and the cache
 * folder inside it, outer folder first.
 */
#include "engine/platform/data_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "base/files.h"

namespace Zestory {
namespace {

constexpr const char* GameFolderName = "zestory";
constexpr const char* TempFolderName = "cache";

// An empty HOME counts as unset. The password database comes next, and the working directory is
// the last resort.
std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path DataFolders::DefaultDataDir() {
    // A relative XDG_DATA_HOME is invalid by its own rules and is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / GameFolderName;
    return HomeFolder() / ".local" / "share" / GameFolderName;
}

DataFolders DataFolders::Open(const std::optional<std::filesystem::path>& dataDir) {
    DataFolders folders;
    // A relative choice is fixed against the working directory now: "run/../saves" started in
    // /home becomes /home/saves, and a later change of directory does not move it.
    folders.data = std::filesystem::absolute(dataDir ? *dataDir : DefaultDataDir()).lexically_normal();
    folders.temp = folders.data / TempFolderName;
    MakeOwnerOnlyFolder(folders.data);
    MakeOwnerOnlyFolder(folders.temp);
    return folders;
}

}  // namespace Zestory
