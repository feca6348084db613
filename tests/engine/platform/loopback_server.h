#pragma once
// A tiny HTTP and WebSocket server on a free loopback port, for the network tests.
//
// It runs on an AsioService of its own, threaded or pumped like the client under test. HTTP
// requests go to `Answer` (on the network side); a request it answers with no response is left
// hanging. WebSocket connections echo every frame, except the texts "close-me" (the server closes
// with 4000 "bye"), "drop" (the connection is cut) and "go-silent" (the server stops reading, so
// pings go unanswered, until `WakeSilent`). A handshake to /refuse/NNN is answered with status NNN,
// one to /hang never.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/asio_service.h"
#include "engine/platform/http_client.h"

namespace Zestory::Testing {

struct SeenRequest {
    std::string method;
    std::string target;
    HeaderList headers;
    std::string body;
    std::string serverName;  // the name a TLS client asked the server by; none over plain TCP
    std::string Header(std::string_view name) const;
};

struct CannedResponse {
    int status = 200;
    std::string body;
    HeaderList headers;
    bool chunked = false;  // the body sent in chunks, with no length announced
};

class LoopbackServer {
public:
    struct Tls {
        std::string certPem;
        std::string keyPem;
    };

    LoopbackServer(AsioService& asio, std::optional<Tls> tls = std::nullopt);
    ~LoopbackServer();

    std::uint16_t Port() const { return port; }
    // scheme://127.0.0.1:port + target
    std::string Url(std::string_view scheme, std::string_view target) const;

    // How HTTP requests are answered (200 with no body until set); set it before the first
    // request. Runs on the network side.
    void Answer(std::function<std::optional<CannedResponse>(const SeenRequest&)> answer);

    // What arrived so far: HTTP requests and WebSocket handshakes alike.
    std::vector<SeenRequest> Seen() const;

    // The connections that went silent read again: the pings they held are answered in turn.
    void WakeSilent();

    struct State;

private:
    std::shared_ptr<State> state;
    std::uint16_t port = 0;
};

}  // namespace Zestory::Testing
