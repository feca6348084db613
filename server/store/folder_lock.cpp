#include "server/store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Zestory::Server {

FolderLock::FolderLock(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw FolderLockError("cannot make the data folder " + folder.string() + ": " + error.message());
    // The folder holds every account's store: only its owner may look in, also when it was made
    // earlier with a wider mode.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 error);
    if (error) throw FolderLockError("cannot make the data folder " + folder.string() + " private: " + error.message());
    const auto file = folder / FileName;
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw FolderLockError("cannot open " + file.string() + ": " + std::strerror(errno));
    // An open file description of its own: a second lock fails even inside this process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(fd);
        fd = -1;
        if (reason == EWOULDBLOCK)
            throw FolderLockError("the data folder " + folder.string() + " is in use by another back end");
        throw FolderLockError("cannot lock the data folder " + folder.string() + ": " + std::strerror(reason));
    }
}

FolderLock::~FolderLock() {
    if (fd >= 0) ::close(fd);
}

}  // namespace Zestory::Server
