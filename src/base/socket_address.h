#pragma once
// A numeric IP address and port in the form that the system's socket calls take, shared by the
// game's and the server's sockets.

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>

namespace Zestory {

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    // An IPv4 or IPv6 address written in numbers ("127.0.0.1", "::1"); none for a host name.
    static std::optional<SocketAddress> Parse(const std::string& address, std::uint16_t port);

    int Family() const { return storage.ss_family; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

}  // namespace Zestory
