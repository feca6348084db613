#pragma once
// Opens a web link in the system's browser.
//
// Links may come from the server, so only absolute http and https URLs are opened, and the URL
// goes to the opener program as one argument of its own (posix_spawn, never a shell): no
// character of it can become a command or an option.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace Zestory {

class UrlOpener {
public:
    explicit UrlOpener(std::string program = "xdg-open") : program(std::move(program)) {}

    // Starts the opener and forgets it (its exit is collected). False when the URL is refused or
    // the opener cannot start.
    bool Open(std::string_view url) const;
    // Starts the opener and leaves its process to the caller, who must wait for it.
    std::optional<pid_t> Spawn(std::string_view url) const;

    static bool IsOpenable(std::string_view url);

private:
    std::string program;
};

}  // namespace Zestory
