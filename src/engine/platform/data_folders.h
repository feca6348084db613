#pragma once
// Where the game keeps its files on this machine.
//
// `data` holds preferences, the device id, the balance cache, profiles, logs and analytics; it is
// the `--data-dir` option when given, else $XDG_DATA_HOME/zestory, else ~/.local/share/zestory.
// `temp` is for files the game may lose without harm, such as the unsent log queue; it lies
// inside `data`, so one `--data-dir` keeps a run's files together.

#include <filesystem>
#include <optional>

namespace Zestory {

struct DataFolders {
    std::filesystem::path data;
    std::filesystem::path temp;

    // Makes both folders (owner-only) when missing. Throws std::system_error naming the folder.
    static DataFolders Open(const std::optional<std::filesystem::path>& dataDir = std::nullopt);
    // The default data folder from the environment, without making it.
    static std::filesystem::path DefaultDataDir();
};

}  // namespace Zestory
