#pragma once
// The parts of an absolute URL that the network clients and the link opener need.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zestory {

struct UrlParts {
    std::string scheme;      // lower case
    std::string host;        // without the brackets of an IPv6 literal
    std::uint16_t port = 0;  // the scheme's default when the URL names none
    std::string target;      // path and query, "/" at least
};

// Splits an absolute URL of the schemes http, https, ws, wss and smtp. None for anything else,
// for a missing host or a bad port, and for any control character or blank, which have no
// place in a URL and would change what a receiver reads.
std::optional<UrlParts> ParseUrl(std::string_view url);

}  // namespace Zestory
