/*
 * Runs a connected UDP socket against a plain one on loopback. The peer shows what arrives and
 * answers to the address it came from, so both directions are covered, as are empty datagrams. The
 * other tests look at a port that nobody holds, at a socket that is given descriptor 0, and at
 * calls made after Close.
 */
#include "engine/platform/udp_socket.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>
#include <vector>

namespace Zestory {
namespace {

// A plain socket bound to a free loopback port: the far end of the link.
struct Peer {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    socklen_t length = sizeof address;

    // Binds to port 0 so that the kernel picks a free port, then reads the real address back. It
    // stays in `address` after Close, so Port still answers then.
    Peer() {
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    }
    ~Peer() { Close(); }
    void Close() {
        if (fd >= 0) ::close(fd);
        // Marks the descriptor as gone, so the destructor does not close the same number a second
        // time.
        fd = -1;
    }
    std::uint16_t Port() const { return ntohs(address.sin_port); }

    // Waits for one datagram and answers to where it came from.
    std::vector<std::uint8_t> Take(sockaddr_in& from) {
        std::vector<std::uint8_t> bytes(100);
        socklen_t fromLength = sizeof from;
        const auto got = ::recvfrom(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        // A failed read and an empty datagram both end up as an empty vector. Anything beyond the
        // 100 bytes of the buffer is cut off.
        bytes.resize(got < 0 ? 0 : std::size_t(got));
        return bytes;
    }
    void Answer(const sockaddr_in& to, std::vector<std::uint8_t> bytes) {
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
};

bool ReceiveWithin(UdpSocket& socket, UdpWakeup& wakeup, std::vector<std::uint8_t>& datagram) {
    // The outcome of the wait is not looked at; whether Receive finds a datagram decides.
    UdpSocket::Wait(&socket, wakeup, 2000);
    return socket.Receive(datagram);
}

TEST(UdpSocket, CarriesDatagramsBothWaysAnEmptyOneIncluded) {
    Peer peer;
    const auto socket = UdpSocket::Connect("127.0.0.1", peer.Port());
    UdpWakeup wakeup;
    std::vector<std::uint8_t> datagram;
    EXPECT_FALSE(socket->Receive(datagram)) << "nothing waits yet";

    socket->Send(std::vector<std::uint8_t>{1, 2, 3});
    sockaddr_in from{};
    EXPECT_EQ(peer.Take(from), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(ntohs(from.sin_port), socket->LocalPort());

    for (const std::vector<std::uint8_t>& answer : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{9, 8}}) {
        peer.Answer(from, answer);
        // Leftover bytes that Receive has to replace. For the empty answer it must return true and
        // still clear them, as only the return value tells an empty datagram from none.
        datagram = {7, 7, 7};
        ASSERT_TRUE(ReceiveWithin(*socket, wakeup, datagram)) << answer.size() << " bytes";
        EXPECT_EQ(datagram, answer);
    }
    EXPECT_FALSE(socket->Receive(datagram));
    EXPECT_TRUE(datagram.empty());
}

// On a connected socket an unreachable port shows as a refusal on the next call: the link must
// learn that its peer is gone rather than send into nothing.
TEST(UdpSocket, APortThatRefusesFailsTheNextSendOrReceive) {
    // The refusal is reported once, to whichever call comes next, so Send and Receive each get a
    // socket of their own.
    for (bool sendAgain : {true, false}) {
        Peer gone;
        const std::uint16_t port = gone.Port();
        // Binding and closing again yields a port number that was free a moment ago and has no
        // listener now.
        gone.Close();
        const auto socket = UdpSocket::Connect("127.0.0.1", port);
        UdpWakeup wakeup;
        socket->Send(std::vector<std::uint8_t>{1});
        // The first Send only provokes the refusal, which comes back separately. The wait gives it
        // time to arrive before the next call.
        UdpSocket::Wait(socket.get(), wakeup, 2000);
        std::vector<std::uint8_t> datagram;
        if (sendAgain)
            EXPECT_THROW(socket->Send(std::vector<std::uint8_t>{2}), std::system_error);
        else
            EXPECT_THROW(socket->Receive(datagram), std::system_error);
    }
}

// A program started with its standard input closed hands out descriptor 0 to its first socket.
TEST(UdpSocket, OpensOnDescriptorZeroWhenStandardInputIsClosed) {
    Peer peer;
    // Keeps a copy of standard input for later. The peer was opened before descriptor 0 is freed,
    // so the number is left for the socket under test.
    const int savedInput = ::dup(0);
    ::close(0);
    std::unique_ptr<UdpSocket> socket;
    EXPECT_NO_THROW(socket = UdpSocket::Connect("127.0.0.1", peer.Port()));
    const bool open = socket && socket->IsOpen();
    // The socket has to let go of descriptor 0 before dup2 puts standard input back there, or it
    // would be left holding the restored input. A negative savedInput means there was none to
    // restore.
    socket.reset();
    if (savedInput >= 0) {
        ::dup2(savedInput, 0);
        ::close(savedInput);
    }
    EXPECT_TRUE(open);
}

TEST(UdpSocket, AClosedSocketDoesNothing) {
    Peer peer;
    const auto socket = UdpSocket::Connect("127.0.0.1", peer.Port());
    socket->Close();
    // Closing twice is allowed, and the calls below must neither throw nor report a port.
    socket->Close();
    EXPECT_FALSE(socket->IsOpen());
    std::vector<std::uint8_t> datagram;
    EXPECT_FALSE(socket->Receive(datagram));
    EXPECT_NO_THROW(socket->Send(std::vector<std::uint8_t>{1}));
    EXPECT_EQ(socket->LocalPort(), 0);
}

}  // namespace
}  // namespace Zestory
