#pragma once
// A connected, non-blocking UDP socket to one peer (IPv4 or IPv6), for the match link.
//
// No call blocks but `Wait`. Failures throw std::system_error, among them a refused receive or
// send: on a connected UDP socket that is how an unreachable peer port shows. A datagram that
// the system cannot take right now is dropped, as the network might have dropped it.
// Not thread-safe: one thread uses a socket at a time; `UdpWakeup::Wake` is the exception.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Zestory {

// Ends a `UdpSocket::Wait` early, from any thread.
class UdpWakeup {
public:
    UdpWakeup();
    ~UdpWakeup();
    UdpWakeup(const UdpWakeup&) = delete;
    void Wake();

private:
    friend class UdpSocket;
    void Drain();
    int fd = -1;
};

class UdpSocket {
public:
    // Connected to a literal address: throws std::invalid_argument for anything else.
    static std::unique_ptr<UdpSocket> Connect(const std::string& address, std::uint16_t port);
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;

    bool IsOpen() const { return fd >= 0; }
    void Send(std::span<const std::uint8_t> datagram);
    // Takes one waiting datagram; false when none waits.
    bool Receive(std::vector<std::uint8_t>& datagram);
    // Frees the socket; harmless twice.
    void Close();
    std::uint16_t LocalPort() const;

    // Returns when a datagram waits on `socket` (may be null), `wakeup` is woken, or `timeoutMs`
    // have passed.
    static void Wait(const UdpSocket* socket, UdpWakeup& wakeup, int timeoutMs);

private:
    explicit UdpSocket(int fd) : fd(fd) {}
    int fd;
};

}  // namespace Zestory
