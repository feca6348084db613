/*
 * Checks a link's scheme, starts the opener program with the link as its single argument, and
 * either returns the process id or leaves a detached thread to wait for it.
 */
#include "engine/platform/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "base/log.h"
#include "engine/platform/url.h"

extern char** environ;

namespace Zestory {
namespace {

const Logger& ClassLog() {
    static const Logger log("UrlOpener");
    return log;
}

}  // namespace

bool UrlOpener::IsOpenable(std::string_view url) {
    const auto parts = ParseUrl(url);
    // ParseUrl also accepts ws, wss and smtp, so a link that parses still needs this check.
    return parts && (parts->scheme == "http" || parts->scheme == "https");
}

std::optional<pid_t> UrlOpener::Spawn(std::string_view url) const {
    if (!IsOpenable(url)) {
        ClassLog().WithField("url", std::string(url)).Warn("link refused: only http and https are opened");
        return std::nullopt;
    }
    // A string_view need not end in a null and argv takes writable pointers, so both strings are
    // copied.
    std::string argument(url);
    std::string name = program;
    char* argv[] = {name.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        ClassLog().WithField("program", program).Warn("cannot start the link opener");
        return std::nullopt;
    }
    return pid;
}

bool UrlOpener::Open(std::string_view url) const {
    const auto pid = Spawn(url);
    if (!pid) return false;
    // The opener hands the link on and exits; a thread of its own collects it.
    std::thread([child = *pid] {
        int status = 0;
        // A signal can interrupt the wait with EINTR; without the retry the exited child would
        // stay a zombie.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace Zestory
