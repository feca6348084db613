#pragma once
// What the listeners hand to the back end and take back: one HTTP request and its answer, and the
// back end's side of one event socket.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zestory::Server {

struct HttpRequest {
    std::string method;  // "GET", "POST"
    std::string path;    // the target up to "?"
    std::string query;   // after "?", undecoded
    // Header names in lower case; a repeated header keeps its last value.
    std::map<std::string, std::string> headers;
    std::string body;
    std::string peer;  // the client's address, without its port

    // The header's value, empty when absent; `name` in lower case.
    std::string Header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/proto";
    std::vector<std::pair<std::string, std::string>> headers;
};

// One open event socket, as the back end sees it. Any number of sends may be queued; they go out
// in order. Close ends the connection after what was queued.
class SocketPeer {
public:
    virtual ~SocketPeer() = default;
    virtual std::uint64_t Id() const = 0;
    virtual void Send(std::string bytes) = 0;
    virtual void Close() = 0;
};

// The back end behind the listeners. Every call runs on the network side, one at a time.
class ConnectionHandler {
public:
    virtual ~ConnectionHandler() = default;

    // Headers that every answer carries, the opening answer of a socket included.
    virtual std::vector<std::pair<std::string, std::string>> CommonHeaders() = 0;
    virtual HttpResponse HandleHttp(const HttpRequest& request) = 0;
    // An opening request of an event socket: 101 accepts it (and the peer stays valid until
    // SocketClosed), any other status refuses it with that status.
    virtual int OpenSocket(const HttpRequest& request, SocketPeer& peer) = 0;
    virtual void SocketReceived(SocketPeer& peer, std::string_view bytes) = 0;
    virtual void SocketClosed(SocketPeer& peer) = 0;
};

}  // namespace Zestory::Server
