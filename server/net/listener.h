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
// No one client can hold what the others need: the connections are bounded in all and per source
// address. A newcomer over a bound takes the place of the connection that has waited longest for
// its request to come whole (idle, or with its header or body still coming); failing that, at the
// bound in all, of the oldest connection of the address that holds the most, if that holds at
// least two more than the newcomer's; else it is turned away. A request's header and body and
// every answer must move within their time-outs, an event socket falls silent for at most its idle
// time, and a socket whose answers pile up unread is read no further until they drain, and closed
// if they still grow. A failed accept (no descriptors left) sheds the waiting connections through
// a spare descriptor and pauses accepting until the next sweep, instead of spinning.
//
// Every time-out reads the given clock, so a pumped run repeats: the pumped listener sweeps for
// them in `Poll()`, the network thread on an Asio timer that only wakes it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/clock.h"
#include "server/net/messages.h"

namespace Zestory::Server {

enum class RunMode { OwnThread, Pumped };

// A port that cannot be listened on; what() is one line for the player.
class ListenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ListenerLimits {
    std::size_t maxHeader = 16 << 10;        // bytes of an HTTP request's line and headers
    std::size_t maxBody = 1 << 20;           // bytes of an HTTP body
    std::size_t maxUploadBody = 8 << 20;     // bytes of a body posted to the log collector
    std::size_t maxSocketMessage = 1 << 20;  // bytes of one event-socket message
    // Well below the usual 1,024 descriptors, which the store and the match port share.
    std::size_t maxConnections = 512;
    std::size_t maxConnectionsPerAddress = 128;
    Millis headerTimeout{20'000};      // waiting for a request's header, an idle keep-alive included
    Millis bodyTimeout{30'000};        // a body, once its header is in
    Millis writeTimeout{30'000};       // one answer or socket message on its way out
    Millis socketIdleTimeout{60'000};  // an event socket with no frame, pings included (the game pings each second)
    // Bytes queued for one event socket: above the first its messages are read no further until
    // they drain below it; above the second it is closed.
    std::size_t socketQueuePause = 1 << 20;
    std::size_t socketQueueClose = 4 << 20;
};

// What the listener holds now, for tests and figures; read on the network side.
struct ListenerLoad {
    std::size_t connections = 0;  // open HTTP connections and event sockets
    std::size_t queuedBytes = 0;  // bytes waiting to go out on the event sockets
};

class Listener {
public:
    // The first port that brings its two companions along.
    static constexpr std::uint16_t CompanionBasePort = 8080;
    // The path of the log collector, whose bodies may be larger.
    static constexpr const char* UploadPath = "/upload_file";

    // Time-outs follow `clock`.
    Listener(RunMode mode, ConnectionHandler& handler, const Clock& clock, ListenerLimits limits = {});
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
    // On the network side (or between polls).
    ListenerLoad Load() const;
    // Closes the ports and every connection; the handler hears SocketClosed for each open socket.
    void Stop();

    struct Impl;

private:
    std::shared_ptr<Impl> impl;
};

}  // namespace Zestory::Server
