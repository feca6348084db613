#include "engine/platform/url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Zestory {
namespace {

struct KnownScheme {
    std::string_view name;
    std::uint16_t port;
};
// Serves both as the list of accepted schemes and as their default ports.
constexpr KnownScheme Schemes[] = {{"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}, {"smtp", 587}};

}  // namespace

std::optional<UrlParts> ParseUrl(std::string_view url) {
    const bool unsafe = std::any_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
    if (unsafe) return std::nullopt;
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    UrlParts parts;
    for (char c : url.substr(0, schemeEnd)) parts.scheme.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    const auto known = std::find_if(std::begin(Schemes), std::end(Schemes),
                                    [&](const KnownScheme& s) { return s.name == parts.scheme; });
    if (known == std::end(Schemes)) return std::nullopt;
    parts.port = known->port;

    std::string_view rest = url.substr(schemeEnd + 3);
    const auto authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view target = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    // User information is dropped, up to the last '@' of the authority.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);

    std::string_view portText;
    // Brackets mark an IPv6 address, whose own colons must not be taken for the port's: "[::1]:80"
    // gives host "::1" and port 80.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        parts.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            portText = after.substr(1);
        }
    } else {
        const auto colon = authority.rfind(':');
        parts.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    if (parts.host.empty()) return std::nullopt;
    if (!portText.empty()) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        if (error != std::errc() || end != portText.data() + portText.size() || value == 0 || value > 65535)
            return std::nullopt;
        parts.port = std::uint16_t(value);
    }
    if (const auto fragment = target.find('#'); fragment != std::string_view::npos) target = target.substr(0, fragment);
    parts.target = target.empty() || target.front() != '/' ? "/" + std::string(target) : std::string(target);
    return parts;
}

}  // namespace Zestory
