#pragma once
// Holds the data folder for one back end: a second one, in this process or another, is refused
// instead of sharing the store.

#include <filesystem>
#include <stdexcept>

namespace Zestory::Server {

class FolderLockError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FolderLock {
public:
    static constexpr const char* FileName = "zestory-server.lock";

    // Makes the folder when missing. Throws FolderLockError when another holder has it.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd = -1;
};

}  // namespace Zestory::Server
