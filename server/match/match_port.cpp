/*
 * Carries UDP datagrams over one non-blocking socket and lets another thread cut the owner's sleep
 * short through an eventfd. The eventfd lives from constructor to destructor, while the socket
 * comes with Bind and goes with Close. Without a socket Receive returns false, Send does nothing,
 * and Wait watches the eventfd alone. Wait only reports that something is there, so datagrams stay
 * queued until Receive takes them, one a call.
 */
#include "server/match/match_port.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/socket_address.h"

namespace Zestory::Server {
namespace {

// More than the largest UDP payload, whose length field has 16 bits, so no datagram is cut short
// on receipt.
constexpr std::size_t MaxDatagram = 65536;

// Reads errno, so call it before anything else that may change errno, such as a close.
std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

// Any consistent order will do for a map key. The bytes include the port, so two sockets of one
// host are different peers.
bool PeerAddress::operator<(const PeerAddress& other) const {
    if (length != other.length) return length < other.length;
    return std::memcmp(&storage, &other.storage, length) < 0;
}

bool PeerAddress::operator==(const PeerAddress& other) const {
    return length == other.length && std::memcmp(&storage, &other.storage, length) == 0;
}

std::string PeerAddress::Host() const {
    if (storage.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(storage);
        return std::string(reinterpret_cast<const char*>(&v6.sin6_addr), sizeof v6.sin6_addr);
    }
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(storage);
    return std::string(reinterpret_cast<const char*>(&v4.sin_addr), sizeof v4.sin_addr);
}

std::string PeerAddress::ToString() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(storage);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(ntohs(v6.sin6_port));
    }
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(storage);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(v4.sin_port));
}

MatchPort::MatchPort() : wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (wakeFd < 0) throw MatchPortError(Reason("cannot make the match port's wake-up"));
}

MatchPort::~MatchPort() {
    Close();
    ::close(wakeFd);
}

void MatchPort::Bind(const std::string& address, std::uint16_t port) {
    // A second Bind drops the earlier socket first, even if the new address then turns out to be
    // bad.
    Close();
    const auto local = SocketAddress::Parse(address, port);
    if (!local) throw MatchPortError("the match port wants an IP address, not " + address);
    fd = ::socket(local->Family(), SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw MatchPortError(Reason("cannot open the match port"));
    if (::bind(fd, local->Get(), local->length) != 0) {
        // The text is made before Close, which could overwrite the errno of the failed bind.
        const std::string line =
            Reason("cannot listen for matches on " + address + " UDP port " + std::to_string(port));
        Close();
        throw MatchPortError(line);
    }
}

// Asks the system, so after a Bind to port 0 this is the port really chosen; 0 means closed.
std::uint16_t MatchPort::Port() const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return 0;
    if (storage.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
}

bool MatchPort::Receive(std::vector<std::uint8_t>& datagram, PeerAddress& from) {
    if (fd < 0) return false;
    datagram.resize(MaxDatagram);
    for (;;) {
        // The length is both input and output of recvfrom, so each retry must set it back to the
        // full size.
        from.length = sizeof from.storage;
        const auto got = ::recvfrom(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&from.storage),
                                    &from.length);
        // Zero is a valid empty datagram, not the end of a stream.
        if (got >= 0) {
            datagram.resize(std::size_t(got));
            return true;
        }
        if (errno == EINTR) continue;
        // A refused earlier send shows here on some systems; it says nothing about this socket.
        if (errno == ECONNREFUSED) continue;
        datagram.clear();
        return false;
    }
}

void MatchPort::Send(std::span<const std::uint8_t> datagram, const PeerAddress& to) {
    if (fd < 0) return;
    const auto sent = ::sendto(fd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&to.storage), to.length);
    // Any failure of one send is the loss of one datagram: KCP sends it again.
    (void)sent;
}

void MatchPort::Wait(int timeoutMs) {
    // The socket stands second so that a count of 1 leaves it out when closed. A negative timeout
    // becomes 0, because poll would take it as no limit.
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {fd, POLLIN, 0}};
    const nfds_t count = fd >= 0 ? 2 : 1;
    if (::poll(fds, count, timeoutMs < 0 ? 0 : timeoutMs) > 0 && (fds[0].revents & POLLIN)) {
        // Reading sets the counter back to zero, so several wakes end as one; left unread, it
        // would make every later poll return at once.
        std::uint64_t drained;
        [[maybe_unused]] const auto read = ::read(wakeFd, &drained, sizeof drained);
    }
}

void MatchPort::Wake() {
    // The count stays until Wait reads it, so a wake that comes before the wait is not lost.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
}

void MatchPort::Close() {
    if (fd < 0) return;
    ::close(fd);
    fd = -1;
}

}  // namespace Zestory::Server
