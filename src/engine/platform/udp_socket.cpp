/*
 * Wraps a connected datagram socket together with an eventfd that can interrupt a wait on it. A
 * thread calls Wait and then Receive until it returns false; Wait itself does not say what ended
 * it. Wake makes the eventfd readable, and Wait drains it before returning, so that the next Wait
 * can sleep again. A closed socket has descriptor -1, on which Send and Receive do nothing.
 */
#include "engine/platform/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "base/socket_address.h"

namespace Zestory {
namespace {

// Larger than the 16-bit length field of UDP allows, so a datagram is not cut off.
constexpr std::size_t MaxDatagram = 65536;

[[noreturn]] void Fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// A datagram the system cannot queue now is lost, as on the network.
bool Transient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS || error == EINTR; }

}  // namespace

UdpWakeup::UdpWakeup() : fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (fd < 0) Fail("eventfd");
}

UdpWakeup::~UdpWakeup() { ::close(fd); }

// Adds one to the eventfd's counter. A wake that comes before the Wait is kept and ends it at
// once, and several together end just one.
void UdpWakeup::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(fd, &one, sizeof one);
}

void UdpWakeup::Drain() {
    // One read returns the whole count and resets it to zero.
    std::uint64_t count;
    [[maybe_unused]] const auto read = ::read(fd, &count, sizeof count);
}

std::unique_ptr<UdpSocket> UdpSocket::Connect(const std::string& address, std::uint16_t port) {
    const auto target = SocketAddress::Parse(address, port);
    if (!target) throw std::invalid_argument("cannot parse host " + address);
    const int fd = ::socket(target->Family(), SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) Fail("socket");
    // The object owns the descriptor before connect is tried, so a throw there closes it.
    std::unique_ptr<UdpSocket> socket(new UdpSocket(fd));
    if (::connect(fd, target->Get(), target->length) != 0) Fail("connect");
    return socket;
}

UdpSocket::~UdpSocket() { Close(); }

void UdpSocket::Close() {
    if (fd < 0) return;
    ::close(fd);
    fd = -1;
}

void UdpSocket::Send(std::span<const std::uint8_t> datagram) {
    if (fd < 0) return;
    if (::send(fd, datagram.data(), datagram.size(), MSG_NOSIGNAL) >= 0 || Transient(errno)) return;
    Fail("send");
}

bool UdpSocket::Receive(std::vector<std::uint8_t>& datagram) {
    if (fd < 0) return false;
    datagram.resize(MaxDatagram);
    for (;;) {
        const auto got = ::recv(fd, datagram.data(), datagram.size(), 0);
        if (got >= 0) {
            datagram.resize(std::size_t(got));
            // An empty datagram is valid and also returns true, so callers must go by the result
            // and not by the size.
            return true;
        }
        if (errno == EINTR) continue;
        datagram.clear();
        if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
        Fail("receive");
    }
}

std::uint16_t UdpSocket::LocalPort() const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return 0;
    if (storage.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
}

void UdpSocket::Wait(const UdpSocket* socket, UdpWakeup& wakeup, int timeoutMs) {
    pollfd fds[2] = {{wakeup.fd, POLLIN, 0}, {socket ? socket->fd : -1, POLLIN, 0}};
    // A null or closed socket leaves only the wakeup to poll. A negative time-out is taken as 0,
    // since poll would otherwise wait without end.
    const int count = socket && socket->fd >= 0 ? 2 : 1;
    if (::poll(fds, nfds_t(count), timeoutMs < 0 ? 0 : timeoutMs) > 0 && (fds[0].revents & POLLIN)) wakeup.Drain();
}

}  // namespace Zestory
