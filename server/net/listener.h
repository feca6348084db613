#pragma once
// The back end's sockets: HTTP and the event WebSocket on one port (and on 8081 and 8082 too when
// that port is 8080, where the client looks for the socket and the log collector).
//
// The listener owns its own Asio context and runs in one of two modes:
//  - `OwnThread`: one network thread runs every connection and every call of the handler;
//  - `Pumped`: no thread; the owner calls `Poll()` between frames (the stepped clock's driver
//    registers it with the game's network pump), and everything runs inside that call.
// Either way the handler is called from one thread at a time and never concurrently.
//
// No Asio timer runs here: the listener keeps no time of its own, so a pumped run repeats.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/net/messages.h"

namespace Zestory::Server {

enum class RunMode { OwnThread, Pumped };

// A port that cannot be listened on; what() is one line for the player.
class ListenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ListenerLimits {
    std::size_t maxBody = 1 << 20;           // bytes of an HTTP body
    std::size_t maxUploadBody = 8 << 20;     // bytes of a body posted to the log collector
    std::size_t maxSocketMessage = 1 << 20;  // bytes of one event-socket message
};

class Listener {
public:
    // The first port that brings its two companions along.
    static constexpr std::uint16_t CompanionBasePort = 8080;
    // The path of the log collector, whose bodies may be larger.
    static constexpr const char* UploadPath = "/upload_file";

    Listener(RunMode mode, ConnectionHandler& handler, ListenerLimits limits = {});
    // Closes every connection and stops the network thread.
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Binds `address` at `port` (0: a free port), and 8081 and 8082 as well when `port` is 8080.
    // Throws ListenError when an address or port cannot be had.
    void Listen(const std::string& address, std::uint16_t port);
    // The port bound first.
    std::uint16_t Port() const;
    // Starts accepting (and the network thread, in `OwnThread` mode).
    void Start();
    // Pumped mode: runs what is ready now and returns how much ran. Own thread: does nothing.
    std::size_t Poll();
    // Runs `fn` on the network side: the network thread, or the next poll. Any thread may call it.
    void Post(std::function<void()> fn);
    // Closes the ports and every connection; the handler hears SocketClosed for each open socket.
    void Stop();

    struct Impl;

private:
    std::shared_ptr<Impl> impl;
};

}  // namespace Zestory::Server
