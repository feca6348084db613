#pragma once
// A back end that a test scripts: HTTP calls and the event socket on one free loopback port.
//
// Every HTTP request, socket handshake and socket request is written to one log in arrival
// order, and every answer after it, so a test can check what was sent and that nothing
// overlapped. Handlers run on the server's network side: inside the pump on the stepped clock.
// Without handlers, it answers like a healthy back end: registration and sign-in succeed with
// numbered tokens, and both player documents load at version 1.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/asio_service.h"
#include "engine/platform/http_client.h"
#include "events/core/base_events.pb.h"

namespace Zestory {
class Clock;
}

namespace Zestory::Testing {

struct BackendLine {
    enum class Kind { Http, Handshake, SocketRequest, Answer };
    Kind kind = Kind::Http;
    std::string path;    // "/auth/register", "/subscribe", "profiles/GetProfile"; the answered path for Answer
    HeaderList headers;  // HTTP and handshake headers
    std::map<std::string, std::string> envelopeHeaders;  // a socket request's
    std::string body;
    std::string requestId;
    std::int64_t monotonicMs = 0;  // of the clock given to the backend, when it arrived
    int status = 0;                // of an answer
    std::string Header(std::string_view name) const;
};

struct HttpAnswer {
    int status = 200;
    std::string body;
    HeaderList headers;
    bool breakOff = false;  // promise more body than is sent, then close
};

class ScriptedBackend {
public:
    ScriptedBackend(AsioService& asio, const Clock& clock);
    ~ScriptedBackend();

    std::string Url() const;
    std::uint16_t Port() const;

    // Answer handlers; none (nullopt) leaves the caller waiting. Set before use.
    std::function<std::optional<HttpAnswer>(const BackendLine&)> http;
    std::function<std::optional<::events::Event>(const ::events::Event&)> socketRequest;
    // The status that refuses socket handshakes; 0 accepts them.
    int refuseHandshakes = 0;
    // How many handshakes to refuse before accepting again; -1: every one.
    int refusalsLeft = -1;
    // Cut every socket right after writing the next answer.
    bool cutAfterNextAnswer = false;
    // HTTP answers keep their connection for the next request when the caller asks; by default
    // every answer closes it.
    bool keepAlive = false;

    // The healthy answers, for handlers that only change a few.
    std::optional<HttpAnswer> DefaultHttp(const BackendLine& line);
    std::optional<::events::Event> DefaultSocket(const ::events::Event& request);
    // An answer envelope to `request` with `status` and `payload`.
    static ::events::Event Answer(const ::events::Event& request, int status, std::string payload = {});

    void Push(const ::events::Event& push);
    void PushRaw(std::string bytes);
    // A text frame, which the game's socket does not take for an event.
    void PushText(std::string text);
    void CutSockets();
    // Ends every socket with a close frame, as a server does on purpose.
    void CloseSockets();
    int OpenSockets() const;
    // Connections accepted so far, HTTP and sockets alike.
    int Connections() const;

    std::vector<BackendLine> Log() const;
    // The paths of the log's lines of one kind, in order.
    std::vector<std::string> Paths(BackendLine::Kind kind) const;
    // The log as "kind path" lines ("http /auth/register", "socket /subscribe",
    // "call tavo/GetProfile", "answer tavo/GetProfile"), the first `most` of them.
    std::vector<std::string> Transcript(std::size_t most = SIZE_MAX) const;
    int sessionsIssued = 0;  // tokens handed out: "session-token-1", ...
    std::string userName = "Chef Ada";

    struct State;

private:
    std::shared_ptr<State> state;
};

}  // namespace Zestory::Testing
