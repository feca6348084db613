#pragma once
// The match server's UDP port: one bound, non-blocking socket that every match link shares.
// Datagrams are told apart by the peer's address; the match server keys its links by it.
//
// No call blocks but `Wait`. Not thread-safe except `Wake`, which any thread may call.

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Zestory::Server {

// A peer's address and port, comparable, so that links can be looked up by it.
struct PeerAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    bool operator<(const PeerAddress& other) const;
    bool operator==(const PeerAddress& other) const;
    std::string ToString() const;
    // The address without its port, as raw bytes: what one source holds its links under.
    std::string Host() const;
};

class MatchPortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MatchPort {
public:
    MatchPort();
    ~MatchPort();
    MatchPort(const MatchPort&) = delete;
    MatchPort& operator=(const MatchPort&) = delete;

    // Binds a literal address at `port` (0: a free one). Throws MatchPortError with one line.
    void Bind(const std::string& address, std::uint16_t port);
    std::uint16_t Port() const;
    bool IsOpen() const { return fd >= 0; }

    // Takes one waiting datagram; false when none waits.
    bool Receive(std::vector<std::uint8_t>& datagram, PeerAddress& from);
    // A datagram the system cannot take now is lost, as on the network.
    void Send(std::span<const std::uint8_t> datagram, const PeerAddress& to);

    // Returns when a datagram waits, `Wake` was called, or `timeoutMs` have passed.
    void Wait(int timeoutMs);
    void Wake();
    void Close();

private:
    int fd = -1;
    int wakeFd = -1;
};

}  // namespace Zestory::Server
