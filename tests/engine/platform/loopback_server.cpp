/*
 * Accepts loopback connections, plain or TLS, and runs them as chains of asynchronous reads and
 * writes. Accept hands a new socket to an HttpSession, which records each request before it sends
 * a canned answer, refuses, leaves the client waiting, or moves the stream into a WebSocketSession
 * that echoes. A session lives by the shared_ptr its pending handler holds, so one with nothing
 * pending is destroyed unless the State keeps it. Handlers share the State too, and its mutex
 * guards the request log alone.
 */
#include "loopback_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <functional>
#include <utility>
#include <vector>

namespace Zestory::Testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

std::string SeenRequest::Header(std::string_view name) const { return HeaderValue(headers, name); }

struct LoopbackServer::State {
    State(AsioService& service) : acceptor(service.Context()), mode(service.Mode()) {}
    tcp::acceptor acceptor;
    std::optional<asio::ssl::context> tls;
    std::function<std::optional<CannedResponse>(const SeenRequest&)> answer = [](const SeenRequest&) {
        return CannedResponse{};
    };
    mutable std::mutex mutex;
    std::vector<SeenRequest> seen;
    NetworkMode mode;
    bool closed = false;
    std::vector<std::shared_ptr<void>> hanging;  // sessions left without an answer
    std::vector<std::function<void()>> silent;   // each wakes a WebSocket session gone silent

    // Sessions in hanging and silent hold the state while it holds them, so clearing the lists
    // breaks the cycle and ends those connections. The flag stops an accept whose successful
    // handler is still queued from starting a session.
    void Close() {
        closed = true;
        hanging.clear();
        silent.clear();
        beast::error_code ignored;
        acceptor.close(ignored);
    }

    void Record(SeenRequest request) {
        std::lock_guard lock(mutex);
        seen.push_back(std::move(request));
    }
};

namespace {

SeenRequest Describe(const http::request<http::string_body>& request) {
    SeenRequest seen{std::string(request.method_string()), std::string(request.target()), {}, request.body()};
    for (const auto& field : request)
        seen.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    return seen;
}

template <class Stream>
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession<Stream>> {
public:
    WebSocketSession(Stream stream, std::shared_ptr<LoopbackServer::State> st)
        : ws(std::move(stream)), state(std::move(st)) {}

    void Accept(http::request<http::string_body> request) {
        ws.async_accept(request, [self = this->shared_from_this()](beast::error_code error) {
            if (!error) self->Read();
        });
    }

private:
    void Read() {
        ws.async_read(buffer, [self = this->shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return;
            // Copied out before the buffer is emptied; without the consume the next message would
            // be appended to this one.
            const std::string text = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            const bool isText = self->ws.got_text();
            // Only text frames are commands: a binary frame holding the same bytes is echoed.
            if (isText && text == "close-me") {
                self->ws.async_close(websocket::close_reason(websocket::close_code(4000), "bye"),
                                     [self](beast::error_code) {});
                self->Read();
                return;
            }
            if (isText && text == "drop") {
                // Closes the socket under the WebSocket layer, so the client gets no close frame.
                beast::get_lowest_layer(self->ws).close();
                return;
            }
            if (isText && text == "go-silent") {
                // Pings are answered only while a read is running, so none is started. The stored
                // function owns the session and keeps its socket open until it is woken or Close
                // drops it.
                self->state->silent.push_back([self] { self->Read(); });
                return;
            }
            // A member, as the bytes must stay in place until the write is done; the next read
            // starts only then, so nothing overwrites them in between.
            self->echo = text;
            self->ws.text(isText);
            self->ws.async_write(asio::buffer(self->echo), [self](beast::error_code e, std::size_t) {
                if (!e) self->Read();
            });
        });
    }

    websocket::stream<Stream> ws;
    std::shared_ptr<LoopbackServer::State> state;
    beast::flat_buffer buffer;
    std::string echo;
};

template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    HttpSession(Stream s, std::shared_ptr<LoopbackServer::State> st) : stream(std::move(s)), state(std::move(st)) {}

    // Not part of the constructor, because shared_from_this needs a shared_ptr that already owns
    // the session. Over TLS a failed handshake starts no read, so the session ends with nothing
    // recorded.
    void Start() {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            Read();
        } else {
            stream.async_handshake(asio::ssl::stream_base::server,
                                   [self = this->shared_from_this()](beast::error_code e) {
                                       if (!e) self->Read();
                                   });
        }
    }

private:
    void Read() {
        // Cleared so that a kept-alive connection does not mix the last request's fields into this
        // one. The buffer is kept: it may already hold the start of the next request.
        request = {};
        http::async_read(stream, buffer, request, [self = this->shared_from_this()](beast::error_code e, std::size_t) {
            if (e) return;
            self->Handle();
        });
    }

    void Handle() {
        SeenRequest seen = Describe(request);
        if constexpr (!std::is_same_v<Stream, beast::tcp_stream>)
            if (const char* name = SSL_get_servername(stream.native_handle(), TLSEXT_NAMETYPE_host_name))
                seen.serverName = name;
        // Done before any branch, so that hung and refused requests show in Seen too.
        state->Record(seen);
        if (websocket::is_upgrade(request)) {
            const std::string target(request.target());
            // The status follows the eight characters of the prefix: /refuse/403 gives 403. A
            // plain request for the same path is no upgrade and goes to the answer function.
            if (target.rfind("/refuse/", 0) == 0) {
                response = {http::status(std::stoi(target.substr(8))), request.version()};
                response.keep_alive(false);
                return Write();
            }
            if (target == "/hang") {
                // Nothing is pending from here on; without this reference the session would be
                // destroyed and the client would see a closed connection instead of a wait.
                state->hanging.push_back(this->shared_from_this());
                return;
            }
            std::make_shared<WebSocketSession<Stream>>(std::move(stream), state)->Accept(std::move(request));
            return;
        }
        const std::optional<CannedResponse> canned = state->answer(seen);
        if (!canned) {
            state->hanging.push_back(this->shared_from_this());  // left hanging, for time-outs
            return;
        }
        response = {};
        response.version(request.version());
        response.result(unsigned(canned->status));
        for (const auto& [name, value] : canned->headers) response.set(name, value);
        response.body() = canned->body;
        response.keep_alive(request.keep_alive());
        if (canned->chunked)
            response.chunked(true);
        else
            response.prepare_payload();
        Write();
    }

    // A kept-alive connection goes on to its next request; any other has its sending side shut, so
    // that the client sees the end after the last byte.
    void Write() {
        http::async_write(stream, response, [self = this->shared_from_this()](beast::error_code e, std::size_t) {
            if (e) return;
            if (self->response.keep_alive()) return self->Read();
            beast::error_code ignored;
            beast::get_lowest_layer(self->stream).socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    Stream stream;
    std::shared_ptr<LoopbackServer::State> state;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
};

// Keeps one accept pending: the handler starts a session, then calls Accept again. An error or a
// closed state ends the chain.
void Accept(const std::shared_ptr<LoopbackServer::State>& state) {
    state->acceptor.async_accept([state](beast::error_code error, tcp::socket socket) {
        if (error || state->closed) return;
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);  // as the local back end: small frames go at once
        if (state->tls) {
            using Tls = beast::ssl_stream<beast::tcp_stream>;
            std::make_shared<HttpSession<Tls>>(Tls(beast::tcp_stream(std::move(socket)), *state->tls), state)->Start();
        } else {
            std::make_shared<HttpSession<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), state)->Start();
        }
        Accept(state);
    });
}

}  // namespace

// TLS is set up before Accept starts, since each new connection looks at it to choose its session
// type. Port 0 lets the system pick a free port, known only after bind.
LoopbackServer::LoopbackServer(AsioService& asio, std::optional<Tls> tls) : state(std::make_shared<State>(asio)) {
    if (tls) {
        state->tls.emplace(asio::ssl::context::tls_server);
        state->tls->use_certificate_chain(asio::buffer(tls->certPem));
        state->tls->use_private_key(asio::buffer(tls->keyPem), asio::ssl::context::pem);
        if (getenv("ZNOTICKET")) SSL_CTX_set_num_tickets(state->tls->native_handle(), 0);
    }
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    state->acceptor.open(endpoint.protocol());
    state->acceptor.set_option(tcp::acceptor::reuse_address(true));
    state->acceptor.bind(endpoint);
    state->acceptor.listen();
    port = state->acceptor.local_endpoint().port();
    Accept(state);
}

// The posted function holds the state itself, as this object may be gone by the time it runs.
LoopbackServer::~LoopbackServer() {
    // The acceptor belongs to the network side: threaded, it closes there. Open sessions end with
    // the service that runs them.
    if (state->mode == NetworkMode::Pumped)
        state->Close();
    else
        asio::post(state->acceptor.get_executor(), [s = state] { s->Close(); });
}

void LoopbackServer::Answer(std::function<std::optional<CannedResponse>(const SeenRequest&)> answer) {
    state->answer = std::move(answer);
}

void LoopbackServer::WakeSilent() {
    asio::post(state->acceptor.get_executor(), [s = state] {
        // Taken out first, so each waker runs once and a session that goes silent again waits for
        // the next call.
        const std::vector<std::function<void()>> wakers = std::exchange(s->silent, {});
        for (const auto& wake : wakers) wake();
    });
}

std::string LoopbackServer::Url(std::string_view scheme, std::string_view target) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + std::string(target);
}

std::vector<SeenRequest> LoopbackServer::Seen() const {
    std::lock_guard lock(state->mutex);
    return state->seen;
}

}  // namespace Zestory::Testing
