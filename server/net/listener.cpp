#include "server/net/listener.h"

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cctype>
#include <deque>
#include <future>
#include <map>
#include <optional>
#include <thread>

#include "base/log.h"

namespace Zestory::Server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t MaxHeaderBytes = 16 << 10;
constexpr std::uint16_t CompanionPorts = 2;  // 8081 and 8082 beside 8080

const Logger& Log() {
    static const Logger log("Server.Listener");
    return log;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

HttpRequest Describe(const http::request<http::string_body>& request) {
    HttpRequest out;
    out.method = std::string(request.method_string());
    const std::string_view target = request.target();
    const auto question = target.find('?');
    out.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) out.query = std::string(target.substr(question + 1));
    for (const auto& field : request) out.headers[Lower(field.name_string())] = std::string(field.value());
    out.body = request.body();
    return out;
}

// A failure of the HTTP grammar (the peer sent something that is not HTTP), as opposed to a
// dropped connection.
bool IsProtocolError(const beast::error_code& error) {
    if (error == http::error::end_of_stream || error == http::error::partial_message) return false;
    return &error.category() == &http::make_error_code(http::error::bad_target).category();
}

}  // namespace

std::string HttpRequest::Header(std::string_view name) const {
    const auto found = headers.find(std::string(name));
    return found == headers.end() ? std::string() : found->second;
}

class Connection {
public:
    virtual ~Connection() = default;
    // Drops the connection at once (the listener is stopping).
    virtual void Abort() = 0;
};

struct Listener::Impl : std::enable_shared_from_this<Listener::Impl> {
    Impl(RunMode m, ConnectionHandler& h, ListenerLimits l) : mode(m), handler(h), limits(l) {}

    RunMode mode;
    ConnectionHandler& handler;
    ListenerLimits limits;
    asio::io_context context{1};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    std::map<std::uint64_t, std::weak_ptr<Connection>> connections;
    std::uint64_t nextId = 1;
    bool started = false;
    bool stopped = false;

    std::uint64_t Track(const std::shared_ptr<Connection>& connection) {
        const std::uint64_t id = nextId++;
        connections[id] = connection;
        return id;
    }
    void Forget(std::uint64_t id) { connections.erase(id); }

    std::vector<std::pair<std::string, std::string>> CommonHeaders() {
        try {
            return handler.CommonHeaders();
        } catch (const std::exception& e) {
            Log().Error("the back end's common headers failed", e);
            return {};
        }
    }

    void Accept(tcp::acceptor& acceptor);
    void CloseAll();
};

namespace {

// One open event socket.
class SocketConnection final : public Connection,
                               public SocketPeer,
                               public std::enable_shared_from_this<SocketConnection> {
public:
    SocketConnection(beast::tcp_stream stream, std::shared_ptr<Listener::Impl> owner)
        : ws(std::move(stream)), impl(std::move(owner)) {}

    void Register() { id = impl->Track(shared_from_this()); }

    std::uint64_t Id() const override { return id; }

    // Answers the opening request with 101 and starts reading.
    void Accept(const http::request<http::string_body>& request) {
        ws.set_option(
            websocket::stream_base::decorator([headers = impl->CommonHeaders()](websocket::response_type& response) {
                for (const auto& [name, value] : headers) response.set(name, value);
            }));
        ws.read_message_max(impl->limits.maxSocketMessage);
        ws.binary(true);
        ws.async_accept(request, [self = shared_from_this()](beast::error_code error) {
            if (error) {
                self->Closed();
                return;
            }
            self->open = true;
            self->Read();
            self->Flush();
        });
    }

    // Answers the opening request with a refusal and drops the connection.
    void Refuse(int status, unsigned version) {
        told = true;  // the handler refused it: it keeps nothing of this peer
        auto response = std::make_shared<http::response<http::string_body>>();
        response->version(version);
        response->result(unsigned(status));
        for (const auto& [name, value] : impl->CommonHeaders()) response->set(name, value);
        response->keep_alive(false);
        response->prepare_payload();
        http::async_write(ws.next_layer(), *response,
                          [self = shared_from_this(), response](beast::error_code, std::size_t) { self->Drop(); });
    }

    void Send(std::string bytes) override {
        if (told || closing) return;
        outbox.push_back(std::move(bytes));
        Flush();
    }

    void Close() override {
        if (told || closing) return;
        closing = true;
        Flush();
    }

    void Abort() override {
        Closed();
        Drop();
    }

private:
    void Read() {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                if (error == websocket::error::message_too_big)
                    Log().WithField("socket", std::int64_t(self->id)).Warn("event socket message too big; closed");
                self->Closed();
                self->Drop();
                return;
            }
            const std::string data = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            if (!self->ws.got_binary()) {
                Log().Warn("event socket got a text message; dropped");
            } else if (!self->told) {
                try {
                    self->impl->handler.SocketReceived(*self, data);
                } catch (const std::exception& e) {
                    Log().Error("event socket message failed", e);
                }
            }
            if (!self->told) self->Read();
        });
    }

    void Flush() {
        if (!open || writing) return;
        if (outbox.empty()) {
            if (closing && !told) {
                writing = true;
                ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
                    self->Closed();
                    self->Drop();
                });
            }
            return;
        }
        writing = true;
        ws.binary(true);
        ws.async_write(asio::buffer(outbox.front()), [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->writing = false;
            if (error) {
                self->Closed();
                self->Drop();
                return;
            }
            self->outbox.pop_front();
            self->Flush();
        });
    }

    // Tells the handler, once, that the socket is gone.
    void Closed() {
        if (told) return;
        told = true;
        outbox.clear();
        impl->Forget(id);
        try {
            impl->handler.SocketClosed(*this);
        } catch (const std::exception& e) {
            Log().Error("closing an event socket failed", e);
        }
    }

    void Drop() {
        impl->Forget(id);
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws).socket().close(ignored);
    }

    websocket::stream<beast::tcp_stream> ws;
    std::shared_ptr<Listener::Impl> impl;
    std::uint64_t id = 0;
    beast::flat_buffer buffer;
    std::deque<std::string> outbox;
    bool open = false;     // the opening handshake is done
    bool writing = false;  // a write or the close is under way
    bool closing = false;  // Close was asked
    bool told = false;     // the handler heard SocketClosed (or refused the socket)
};

// One HTTP connection: requests in turn, until one is an opening request of an event socket.
class HttpConnection final : public Connection, public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(tcp::socket socket, std::shared_ptr<Listener::Impl> owner)
        : stream(std::move(socket)), impl(std::move(owner)) {}

    void Start() {
        id = impl->Track(shared_from_this());
        ReadHeader();
    }

    void Abort() override { Drop(); }

private:
    void ReadHeader() {
        parser.emplace();
        parser->header_limit(MaxHeaderBytes);
        parser->body_limit(std::max(impl->limits.maxBody, impl->limits.maxUploadBody));
        http::async_read_header(
            stream, buffer, *parser,
            [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnHeader(error); });
    }

    void OnHeader(beast::error_code error) {
        if (error) return Failed(error);
        const auto& request = parser->get();
        if (websocket::is_upgrade(request)) {
            if (!parser->is_done()) return Refuse(400);
            return Upgrade(parser->release());
        }
        // The parser checks a declared length against its limit while it reads the header, so the
        // header is read under the larger limit and a call's own limit is applied here.
        if (request.target().substr(0, std::string_view(Listener::UploadPath).size()) != Listener::UploadPath) {
            const auto declared = parser->content_length();
            if (declared && *declared > impl->limits.maxBody) return Failed(http::error::body_limit);
            parser->body_limit(impl->limits.maxBody);
        }
        http::async_read(stream, buffer, *parser,
                         [self = shared_from_this()](beast::error_code e, std::size_t) { self->OnRequest(e); });
    }

    void OnRequest(beast::error_code error) {
        if (error) return Failed(error);
        const auto& request = parser->get();
        HttpResponse answer;
        try {
            HttpRequest described = Describe(request);
            beast::error_code ignored;
            described.peer = stream.socket().remote_endpoint(ignored).address().to_string();
            answer = impl->handler.HandleHttp(described);
        } catch (const std::exception& e) {
            Log().Error("an HTTP call failed", e);
            answer = HttpResponse{500, {}, {}, {}};
        }
        Write(answer, request.version(), request.keep_alive());
    }

    void Failed(beast::error_code error) {
        if (error == http::error::body_limit || error == http::error::header_limit || IsProtocolError(error)) {
            Log().WithField("error", error.message()).Warn("refused a request that is not sound HTTP");
            return Refuse(400);
        }
        Drop();
    }

    void Refuse(int status) { Write(HttpResponse{status, {}, {}, {}}, 11, false); }

    void Write(const HttpResponse& answer, unsigned version, bool keepAlive) {
        response.emplace();
        response->version(version);
        response->result(unsigned(answer.status));
        for (const auto& [name, value] : impl->CommonHeaders()) response->set(name, value);
        for (const auto& [name, value] : answer.headers) response->set(name, value);
        if (!answer.body.empty()) response->set(http::field::content_type, answer.contentType);
        response->body() = answer.body;
        response->keep_alive(keepAlive);
        response->prepare_payload();
        http::async_write(stream, *response,
                          [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                              if (error || !keepAlive) return self->Drop();
                              self->ReadHeader();
                          });
    }

    void Upgrade(const http::request<http::string_body>& request) {
        impl->Forget(id);
        auto socket = std::make_shared<SocketConnection>(std::move(stream), impl);
        socket->Register();
        int status = 500;
        try {
            status = impl->handler.OpenSocket(Describe(request), *socket);
        } catch (const std::exception& e) {
            Log().Error("opening an event socket failed", e);
        }
        if (status == 101) {
            socket->Accept(request);
        } else {
            socket->Refuse(status, request.version());
        }
    }

    void Drop() {
        impl->Forget(id);
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream.socket().close(ignored);
    }

    beast::tcp_stream stream;
    std::shared_ptr<Listener::Impl> impl;
    std::uint64_t id = 0;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    std::optional<http::response<http::string_body>> response;
};

}  // namespace

void Listener::Impl::Accept(tcp::acceptor& acceptor) {
    acceptor.async_accept([self = shared_from_this(), &acceptor](beast::error_code error, tcp::socket socket) {
        if (self->stopped) return;
        if (!error) {
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<HttpConnection>(std::move(socket), self)->Start();
        }
        self->Accept(acceptor);
    });
}

void Listener::Impl::CloseAll() {
    stopped = true;
    beast::error_code ignored;
    for (auto& acceptor : acceptors) acceptor->close(ignored);
    auto open = connections;
    for (auto& [id, weak] : open)
        if (auto connection = weak.lock()) connection->Abort();
    connections.clear();
}

Listener::Listener(RunMode mode, ConnectionHandler& handler, ListenerLimits limits)
    : impl(std::make_shared<Impl>(mode, handler, limits)) {}

Listener::~Listener() { Stop(); }

void Listener::Listen(const std::string& address, std::uint16_t port) {
    beast::error_code error;
    const auto ip = asio::ip::make_address(address, error);
    if (error) throw ListenError("not an IP address: " + address);
    const std::uint16_t extra = port == CompanionBasePort ? CompanionPorts : 0;
    for (std::uint16_t i = 0; i <= extra; ++i) {
        const tcp::endpoint endpoint(ip, std::uint16_t(port + i));
        auto acceptor = std::make_unique<tcp::acceptor>(impl->context);
        acceptor->open(endpoint.protocol(), error);
        if (!error) acceptor->set_option(tcp::acceptor::reuse_address(true), error);
        if (!error) acceptor->bind(endpoint, error);
        if (!error) acceptor->listen(asio::socket_base::max_listen_connections, error);
        if (error == asio::error::address_in_use)
            throw ListenError("port " + std::to_string(endpoint.port()) + " of " + address + " is already in use");
        if (error)
            throw ListenError("cannot listen on " + address + ":" + std::to_string(endpoint.port()) + ": " +
                              error.message());
        impl->acceptors.push_back(std::move(acceptor));
    }
}

std::uint16_t Listener::Port() const {
    if (impl->acceptors.empty()) return 0;
    beast::error_code ignored;
    return impl->acceptors.front()->local_endpoint(ignored).port();
}

void Listener::Start() {
    if (impl->started) return;
    impl->started = true;
    for (auto& acceptor : impl->acceptors) impl->Accept(*acceptor);
    if (impl->mode != RunMode::OwnThread) return;
    impl->work.emplace(impl->context.get_executor());
    impl->thread = std::thread([impl = impl.get()] {
        Log::SetThreadName("server");
        for (;;) {
            try {
                impl->context.run();
                return;
            } catch (const std::exception& e) {
                Log().Error("network handler failed", e);
            }
        }
    });
}

std::size_t Listener::Poll() {
    if (impl->mode != RunMode::Pumped) return 0;
    if (impl->context.stopped()) impl->context.restart();
    try {
        return impl->context.poll();
    } catch (const std::exception& e) {
        Log().Error("network handler failed", e);
        return 1;
    }
}

void Listener::Post(std::function<void()> fn) { asio::post(impl->context, std::move(fn)); }

void Listener::Stop() {
    if (impl->stopped) return;
    if (impl->thread.joinable()) {
        std::promise<void> closed;
        asio::post(impl->context, [this, &closed] {
            impl->CloseAll();
            closed.set_value();
        });
        closed.get_future().wait();
        impl->work.reset();
        impl->context.stop();
        impl->thread.join();
        // The aborted operations' completions hold the listener's state; run them here, or
        // they and the state keep each other alive once the listener is gone.
        impl->context.restart();
        try {
            impl->context.poll();
        } catch (const std::exception& e) {
            Log().Error("network handler failed", e);
        }
    } else {
        impl->CloseAll();
        Poll();
    }
}

}  // namespace Zestory::Server
