/*
 * Turns a numeric address and a port into a filled socket address, trying IPv4 first and then IPv6
 * over the same storage.
 */
#include "base/socket_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace Zestory {

std::optional<SocketAddress> SocketAddress::Parse(const std::string& address, std::uint16_t port) {
    SocketAddress parsed;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&parsed.storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&parsed.storage);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        // The length is that of the family's own structure, not of the larger storage that holds
        // it.
        parsed.length = sizeof *v4;
    } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        parsed.length = sizeof *v6;
    } else {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace Zestory
