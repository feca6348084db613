#pragma once
// A match peer on a real loopback UDP socket, with a seeded loss of datagrams both ways.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/random.h"
#include "support/match_peer.h"
#include "wire/match_token.h"

namespace Zestory::Testing {

class LoopbackPeer {
public:
    explicit LoopbackPeer(double lossRate = 0, std::uint64_t seed = 1) : loss(lossRate), chance(seed) {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot bind a loopback UDP socket");
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        peer.output = [this](std::span<const std::uint8_t> d) {
            if (dropNext > 0) {
                --dropNext;
                return;
            }
            if (!silent && !chance.Chance(loss))
                ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&client), sizeof client);
        };
    }
    ~LoopbackPeer() { ::close(fd); }
    LoopbackPeer(const LoopbackPeer&) = delete;

    std::string Token(const std::string& user = "u1", const std::string& match = "m1") const {
        return EncodeMatchToken("127.0.0.1", port, user, match);
    }

    // Takes every waiting datagram; returns whether there was any.
    bool Pump(std::uint32_t now) {
        bool any = false;
        std::vector<std::uint8_t> datagram(65536);
        for (;;) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const auto got =
                ::recvfrom(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (got < 0) break;
            // A new attempt comes from a new socket, on a new conversation.
            if (from.sin_port != client.sin_port) peer.Restart();
            client = from;
            any = true;
            ++received;
            if (dropIncoming > 0) {
                --dropIncoming;
                continue;
            }
            if (deaf || chance.Chance(loss)) continue;
            peer.Input(std::span(datagram.data(), std::size_t(got)), now);
        }
        peer.Update(now);
        return any;
    }

    int Fd() const { return fd; }

    MatchPeer peer;
    std::uint16_t port = 0;
    double loss;
    bool silent = false;   // sends nothing
    bool deaf = false;     // drops everything received
    int dropNext = 0;      // drops this many datagrams on the way out
    int dropIncoming = 0;  // and this many on the way in
    int received = 0;

private:
    int fd = -1;
    sockaddr_in client{};
    Random chance;
};

}  // namespace Zestory::Testing
