/*
 * Runs a loopback server whose acceptor hands connections to an HttpSession; a websocket upgrade
 * moves the connection on to a SocketSession. Both log a request, ask the test's handler or the
 * default one for an answer, log that answer and then write it. They share one State, which
 * outlives the ScriptedBackend for as long as a pending handler holds it, and its owner pointer
 * tells them whether the backend still exists. The log has its own mutex, while sockets and
 * sessions are touched on the network side, which the test's calls reach through OnNetworkSide.
 */
#include "scripted_backend.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <future>
#include <mutex>

#include "base/clock.h"
#include "pdata/profiles/pdata_shared.pb.h"
#include "pdata/tavo/pdata_game_base.pb.h"
#include "srv/auth/auth.pb.h"
#include "srv/profiles/profiles.pb.h"
#include "srv/tavo/tavo.pb.h"

namespace Zestory::Testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

std::string BackendLine::Header(std::string_view name) const { return HeaderValue(headers, name); }

class SocketSession;

struct ScriptedBackend::State {
    State(AsioService& s, const Clock& c) : service(s), acceptor(s.Context()), clock(c) {}
    AsioService& service;
    tcp::acceptor acceptor;
    const Clock& clock;
    ScriptedBackend* owner = nullptr;
    // Guards only the log, so Log() can read it from the test's thread without a trip to the
    // network side.
    mutable std::mutex mutex;
    std::vector<BackendLine> log;
    // Does not own the sessions: their pending handlers keep them alive. An ended session leaves
    // an expired entry, so users of the list must check what lock() returns.
    std::vector<std::weak_ptr<SocketSession>> sockets;
    // Owns the HTTP sessions that get no answer. With no read or write pending, nothing else would
    // hold them, and their connections would close instead of leaving the caller waiting.
    std::vector<std::shared_ptr<void>> hanging;
    int accepted = 0;
    bool closed = false;

    // Stamps the line under the same lock that appends it, so log order and times agree. The line
    // is a copy: the one a caller goes on to pass to a handler keeps its time of 0.
    void Record(BackendLine line) {
        std::lock_guard lock(mutex);
        line.monotonicMs = clock.MonotonicMillis();
        log.push_back(std::move(line));
    }

    // The sockets, sessions and the owner pointer belong to the network side; a call from the
    // test's thread runs there and waits for it, so that it never meets a handler half-way.
    void OnNetworkSide(const std::function<void()>& fn) {
        // On the network thread itself the wait below would block the very thread that has to run
        // the function, so it is called directly there, as it is in Pumped mode.
        if (service.Mode() == NetworkMode::Pumped || service.Context().get_executor().running_in_this_thread())
            return fn();
        std::promise<void> done;
        // Capturing by reference is sound because this call does not return before the function
        // has run.
        service.Dispatch([&] {
            fn();
            done.set_value();
        });
        done.get_future().wait();
    }

    // The part of the cut that must already run on the network side; ScriptedBackend::CutSockets
    // brings a test's call here.
    void CutSockets();
};

class SocketSession : public std::enable_shared_from_this<SocketSession> {
public:
    SocketSession(beast::tcp_stream stream, std::shared_ptr<ScriptedBackend::State> st)
        : ws(std::move(stream)), state(std::move(st)) {}

    // Answers the upgrade request that HttpSession has already read off the connection. Reading
    // starts only once the handshake is through; on an error nothing holds the session any more
    // and it ends.
    void Accept(const http::request<http::string_body>& request) {
        ws.binary(true);
        ws.async_accept(request, [self = shared_from_this()](beast::error_code error) {
            if (!error) self->Read();
        });
    }

    // Queues a frame, as a websocket stream takes one write at a time. The front entry is the one
    // being written, so a size of 1 after the push means the stream was idle; otherwise the
    // running write's handler picks the frame up.
    void Write(std::string frame, bool cutAfter = false, bool text = false) {
        outbox.push_back({std::move(frame), cutAfter, text});
        if (outbox.size() == 1) WriteNext();
    }

    // Closes the TCP socket with no close frame, so the client sees a lost connection. The pending
    // read then fails and releases the session.
    void Cut() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().close(ignored);
        open = false;
    }

    // A close frame of a normal closure, as a server that ends a socket on purpose sends.
    void CloseCleanly() {
        open = false;
        ws.async_close(beast::websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
    }

    // Cleared by Cut, CloseCleanly or a failed read and never set again. WriteNext and the pushes
    // check it, so that nothing more is started on an ended socket.
    bool open = true;

private:
    void WriteNext() {
        if (outbox.empty() || !open) return;
        ws.text(outbox.front().text);
        // The buffer only points at the front entry's bytes, so the entry must stay queued until
        // the handler runs. Frames pushed meanwhile do not move it, because a deque keeps
        // references valid when it grows at its end.
        ws.async_write(asio::buffer(outbox.front().bytes),
                       [self = shared_from_this()](beast::error_code e, std::size_t) {
                           // Read before pop_front destroys the entry it is in.
                           const bool cut = self->outbox.front().cutAfter;
                           self->outbox.pop_front();
                           if (e) return;
                           // The frame has been handed to the connection by now, so the answer
                           // goes out ahead of the cut. The cut takes every socket in the list,
                           // not just this one.
                           if (cut) return self->state->CutSockets();
                           self->WriteNext();
                       });
    }

    void Read() {
        // The next read starts only after Handle returns, so the requests of one socket are logged
        // and answered in the order they came.
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                self->open = false;
                return;
            }
            const std::string data = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            self->Handle(data);
            self->Read();
        });
    }

    void Handle(const std::string& data) {
        ::events::Event request;
        // Anything that is not a parseable request event is dropped without a log line, and the
        // socket stays open.
        if (!request.ParseFromString(data) || request.type() != ::events::ETRequest) return;
        BackendLine line{
            BackendLine::Kind::SocketRequest, request.path(), {}, {}, request.payload(), request.requestid()};
        for (const auto& [k, v] : request.headers()) line.envelopeHeaders[k] = v;
        // Logged before the handler is asked, so that a request stands in the log even when it
        // gets no answer.
        state->Record(line);
        ScriptedBackend* owner = state->owner;
        if (!owner) return;
        std::optional<::events::Event> answer =
            owner->socketRequest ? owner->socketRequest(request) : owner->DefaultSocket(request);
        if (!answer) return;
        // Logged before the write, so whatever the client sends because of this answer can only
        // come later in the log.
        state->Record(
            {BackendLine::Kind::Answer, request.path(), {}, {}, {}, request.requestid(), 0, int(answer->statuscode())});
        // The flag works once and is used up only by an answer to a socket request: HTTP answers,
        // pushes and unanswered requests leave it set.
        const bool cut = std::exchange(owner->cutAfterNextAnswer, false);
        Write(answer->SerializeAsString(), cut);
    }

    websocket::stream<beast::tcp_stream> ws;
    std::shared_ptr<ScriptedBackend::State> state;
    beast::flat_buffer buffer;
    struct Outgoing {
        std::string bytes;
        bool cutAfter = false;
        bool text = false;  // a text frame, not a binary one
    };
    std::deque<Outgoing> outbox;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, std::shared_ptr<ScriptedBackend::State> st)
        : stream(std::move(socket)), state(std::move(st)) {}

    void Read() {
        request = {};
        http::async_read(stream, buffer, request, [self = shared_from_this()](beast::error_code e, std::size_t) {
            if (!e) self->Handle();
        });
    }

private:
    void Handle() {
        BackendLine line{BackendLine::Kind::Http, std::string(request.target()), {}, {}, request.body()};
        for (const auto& field : request)
            line.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        ScriptedBackend* owner = state->owner;
        if (websocket::is_upgrade(request)) {
            line.kind = BackendLine::Kind::Handshake;
            state->Record(line);
            // A refused handshake is logged as a Handshake but gets no Answer line. With
            // refuseHandshakes 403 and refusalsLeft 1, this refusal brings the count to 0 and
            // resets the status, so the next handshake is accepted; a count of -1 never runs down.
            if (owner && owner->refuseHandshakes != 0) {
                response = {http::status(owner->refuseHandshakes), request.version()};
                if (owner->refusalsLeft > 0 && --owner->refusalsLeft == 0) owner->refuseHandshakes = 0;
                response.keep_alive(false);
                return Write();
            }
            // The connection moves to the new session, so this object must not use its stream
            // afterwards. It ends when the current handler returns.
            auto session = std::make_shared<SocketSession>(std::move(stream), state);
            state->sockets.push_back(session);
            session->Accept(request);
            return;
        }
        state->Record(line);
        std::optional<HttpAnswer> answer;
        if (owner) answer = owner->http ? owner->http(line) : owner->DefaultHttp(line);
        if (!answer) {
            state->hanging.push_back(shared_from_this());
            return;
        }
        state->Record({BackendLine::Kind::Answer, line.path, {}, {}, {}, {}, 0, answer->status});
        if (answer->breakOff) {
            // Written by hand, since the HTTP serializer would send a matching length. A body of 2
            // bytes is announced as 102, so the close after the write leaves the client 100 bytes
            // short. The text lives in a member because the write outlasts this call.
            raw = "HTTP/1.1 " + std::to_string(answer->status) +
                  " OK\r\nContent-Length: " + std::to_string(answer->body.size() + 100) + "\r\n\r\n" + answer->body;
            asio::async_write(stream.socket(), asio::buffer(raw),
                              [self = shared_from_this()](beast::error_code, std::size_t) {
                                  beast::error_code ignored;
                                  self->stream.socket().close(ignored);
                              });
            return;
        }
        response = {};
        response.version(request.version());
        response.result(unsigned(answer->status));
        for (const auto& [name, value] : answer->headers) response.set(name, value);
        response.body() = answer->body;
        response.keep_alive(owner && owner->keepAlive && request.keep_alive());
        // Sets the Content-Length from the body, so it has to follow the body's assignment.
        response.prepare_payload();
        Write();
    }

    void Write() {
        http::async_write(stream, response, [self = shared_from_this()](beast::error_code error, std::size_t) {
            // A kept connection goes back to reading its next request. Otherwise only the sending
            // side is shut down, which tells the client that the answer is complete.
            if (!error && self->response.keep_alive()) return self->Read();
            beast::error_code ignored;
            self->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    beast::tcp_stream stream;
    std::shared_ptr<ScriptedBackend::State> state;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
    std::string raw;
};

namespace {

// Takes one connection and then arms itself again. The handler holds the State, so it can still
// look at the closed flag after the ScriptedBackend is gone.
void Accept(const std::shared_ptr<ScriptedBackend::State>& state) {
    state->acceptor.async_accept([state](beast::error_code error, tcp::socket socket) {
        if (error || state->closed) return;
        ++state->accepted;
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);  // pushes must not wait for an acknowledgement
        std::make_shared<HttpSession>(std::move(socket), state)->Read();
        Accept(state);
    });
}

template <class Message>
std::string Bytes(const Message& message) {
    return message.SerializeAsString();
}

}  // namespace

ScriptedBackend::ScriptedBackend(AsioService& asioService, const Clock& clock)
    : state(std::make_shared<State>(asioService, clock)) {
    state->owner = this;
    // Port 0 lets the system pick a free port, which Port() can read once the acceptor is bound.
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    state->acceptor.open(endpoint.protocol());
    state->acceptor.set_option(tcp::acceptor::reuse_address(true));
    state->acceptor.bind(endpoint);
    state->acceptor.listen();
    Accept(state);
}

ScriptedBackend::~ScriptedBackend() {
    // Runs on the network side and waits, so no handler is halfway through using the owner when it
    // is cleared. Dropping the hanging sessions also breaks a cycle: they hold the State and the
    // State holds them.
    state->OnNetworkSide([this] {
        state->owner = nullptr;
        state->closed = true;
        state->hanging.clear();
        state->CutSockets();
        beast::error_code ignored;
        state->acceptor.close(ignored);
    });
}

std::uint16_t ScriptedBackend::Port() const { return state->acceptor.local_endpoint().port(); }

std::string ScriptedBackend::Url() const { return "http://127.0.0.1:" + std::to_string(Port()); }

std::optional<HttpAnswer> ScriptedBackend::DefaultHttp(const BackendLine& line) {
    if (line.path == "/auth/register" || line.path == "/auth/authenticate") {
        // Registration and sign-in share this counter: the 12th answer carries
        // session-token-12-secret and a user id ending in 2. The device token stays the same
        // throughout.
        ++sessionsIssued;
        ::auth::AuthResponse auth;
        auth.set_userid("00000000-0000-4000-8000-00000000000" + std::to_string(sessionsIssued % 10));
        auth.set_sessiontoken("session-token-" + std::to_string(sessionsIssued) + "-secret");
        auth.set_devicetoken("device-token-secret-0001");
        // The two answers share their first three fields.
        return HttpAnswer{200, Bytes(auth), {{"x-server-time", "1767225600000"}}};
    }
    return HttpAnswer{404, {}, {}};
}

std::optional<::events::Event> ScriptedBackend::DefaultSocket(const ::events::Event& request) {
    if (request.path() == "profiles/GetProfile") {
        ::pdata::PDataShared shared;
        shared.mutable_settings()->mutable_namedata()->set_name(userName);
        ::profiles::GetProfileResponse response;
        // The map key repeats the entry's own profile id, here 1 and below 3.
        auto& entry = (*response.mutable_profiles())[1];
        entry.set_profileid(1);
        entry.set_version(1);
        entry.set_payload(Bytes(shared));
        return Answer(request, 200, Bytes(response));
    }
    if (request.path() == "tavo/GetProfile") {
        ::pdata::PDataGameBase game;
        game.mutable_skins();
        ::tavo::GetProfileResponse response;
        auto& entry = (*response.mutable_profiles())[3];
        entry.set_profileid(3);
        entry.set_version(1);
        entry.set_payload(Bytes(game));
        return Answer(request, 200, Bytes(response));
    }
    // Any other path succeeds with no payload, so a test need not script calls it does not care
    // about.
    return Answer(request, 200);
}

::events::Event ScriptedBackend::Answer(const ::events::Event& request, int status, std::string payload) {
    ::events::Event answer;
    answer.set_type(::events::ETResponse);
    // The request's id and path are copied back, which ties the answer to its request.
    answer.set_requestid(request.requestid());
    answer.set_path(request.path());
    answer.set_statuscode(std::uint32_t(status));
    answer.set_payload(std::move(payload));
    return answer;
}

void ScriptedBackend::Push(const ::events::Event& push) { PushRaw(push.SerializeAsString()); }

// Each open socket gets its own copy of the bytes. Pushes are not logged, so they do not show in
// Transcript.
void ScriptedBackend::PushRaw(std::string bytes) {
    state->OnNetworkSide([&] {
        for (auto& weak : state->sockets)
            if (auto session = weak.lock(); session && session->open) session->Write(bytes);
    });
}

void ScriptedBackend::PushText(std::string text) {
    state->OnNetworkSide([&] {
        for (auto& weak : state->sockets)
            if (auto session = weak.lock(); session && session->open) session->Write(text, false, true);
    });
}

void ScriptedBackend::State::CutSockets() {
    for (auto& weak : sockets)
        if (auto session = weak.lock()) session->Cut();
    sockets.clear();
}

void ScriptedBackend::CutSockets() {
    state->OnNetworkSide([this] { state->CutSockets(); });
}

void ScriptedBackend::CloseSockets() {
    state->OnNetworkSide([this] {
        for (auto& weak : state->sockets)
            if (auto session = weak.lock()) session->CloseCleanly();
        // The list forgets the sessions at once, while each closing handshake runs on and keeps
        // its own session alive.
        state->sockets.clear();
    });
}

int ScriptedBackend::Connections() const {
    int accepted = 0;
    state->OnNetworkSide([&] { accepted = state->accepted; });
    return accepted;
}

int ScriptedBackend::OpenSockets() const {
    int open = 0;
    state->OnNetworkSide([&] {
        for (auto& weak : state->sockets)
            if (auto session = weak.lock(); session && session->open) ++open;
    });
    return open;
}

std::vector<BackendLine> ScriptedBackend::Log() const {
    // Returns a copy, so callers can walk it while new lines are still being added.
    std::lock_guard lock(state->mutex);
    return state->log;
}

// Kind::Answer yields the answers to HTTP and socket requests together, since both are logged
// under that kind.
std::vector<std::string> ScriptedBackend::Paths(BackendLine::Kind kind) const {
    std::vector<std::string> paths;
    for (const auto& line : Log())
        if (line.kind == kind) paths.push_back(line.path);
    return paths;
}

std::vector<std::string> ScriptedBackend::Transcript(std::size_t most) const {
    std::vector<std::string> lines;
    for (const auto& line : Log()) {
        if (lines.size() == most) break;
        switch (line.kind) {
            case BackendLine::Kind::Http: lines.push_back("http " + line.path); break;
            case BackendLine::Kind::Handshake: lines.push_back("socket " + line.path); break;
            case BackendLine::Kind::SocketRequest: lines.push_back("call " + line.path); break;
            case BackendLine::Kind::Answer: lines.push_back("answer " + line.path); break;
        }
    }
    return lines;
}

}  // namespace Zestory::Testing
