#include "server/net/listener.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <cctype>
#include <cerrno>
#include <chrono>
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

constexpr std::uint16_t CompanionPorts = 2;  // 8081 and 8082 beside 8080
// How often the network thread wakes to sweep for time-outs and to accept again after a failure.
constexpr std::chrono::milliseconds SweepPeriod{250};
// Waiting connections closed at once when no descriptor is left to accept them with.
constexpr int MaxShedAtOnce = 64;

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

// An accept that failed for want of descriptors or memory: the waiting connections stay waiting.
bool IsOutOfResources(const beast::error_code& error) {
    return error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
           error == asio::error::no_memory || error.value() == ENFILE;
}

std::int64_t NanosOf(Millis duration) { return std::int64_t(duration.count()) * 1'000'000; }

std::string AddressOf(const tcp::socket& socket) {
    beast::error_code error;
    const auto endpoint = socket.remote_endpoint(error);
    return error ? std::string() : endpoint.address().to_string();
}

}  // namespace

std::string HttpRequest::Header(std::string_view name) const {
    const auto found = headers.find(std::string(name));
    return found == headers.end() ? std::string() : found->second;
}

class Connection {
public:
    virtual ~Connection() = default;
    // Drops the connection at once (the listener is stopping, a time-out passed, or a newcomer
    // takes its place).
    virtual void Abort() = 0;
    // The monotonic time by which the connection must have moved on, in nanoseconds; 0 for none.
    virtual std::int64_t Deadline() const = 0;
    // Since when it waits for a request that it has not finished sending, in nanoseconds; 0 while
    // it is busy. Only such a connection may give way to a newcomer.
    virtual std::int64_t WaitingSince() const = 0;
    // Its deadline has passed: by default it is dropped.
    virtual void Expire() { Abort(); }
    // Bytes queued to go out.
    virtual std::size_t Queued() const { return 0; }
};

struct Listener::Impl : std::enable_shared_from_this<Listener::Impl> {
    Impl(RunMode m, ConnectionHandler& h, const Clock& c, ListenerLimits l)
        : mode(m), handler(h), clock(c), limits(l) {}
    ~Impl() {
        if (spare >= 0) ::close(spare);
    }

    struct Tracked {
        std::weak_ptr<Connection> connection;
        std::string address;
    };

    RunMode mode;
    ConnectionHandler& handler;
    const Clock& clock;
    ListenerLimits limits;
    asio::io_context context{1};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::optional<asio::steady_timer> sweepTimer;
    std::thread thread;
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    std::vector<tcp::acceptor*> pausedAcceptors;  // accept again at the next sweep
    std::map<std::uint64_t, Tracked> connections;
    std::map<std::string, std::size_t> perAddress;
    std::uint64_t nextId = 1;
    std::int64_t lastSweep = 0;
    std::size_t failedAccepts = 0;  // accepts that failed again, which `Poll` counts as no work
    int spare = -1;                 // a descriptor held back, to shed connections when none is left
    bool acceptFailing = false;
    bool started = false;
    bool stopped = false;

    std::int64_t Now() const { return clock.MonotonicNanos(); }
    std::int64_t After(Millis duration) const { return Now() + NanosOf(duration); }

    std::uint64_t Track(const std::shared_ptr<Connection>& connection, const std::string& address) {
        const std::uint64_t id = nextId++;
        connections[id] = Tracked{connection, address};
        ++perAddress[address];
        return id;
    }
    void Forget(std::uint64_t id) {
        const auto found = connections.find(id);
        if (found == connections.end()) return;
        const auto count = perAddress.find(found->second.address);
        if (count != perAddress.end() && --count->second == 0) perAddress.erase(count);
        connections.erase(found);
    }

    std::vector<std::pair<std::string, std::string>> CommonHeaders() {
        try {
            return handler.CommonHeaders();
        } catch (const std::exception& e) {
            Log().Error("the back end's common headers failed", e);
            return {};
        }
    }

    void Accept(tcp::acceptor& acceptor);
    void AcceptFailed(tcp::acceptor& acceptor, const beast::error_code& error);
    bool MakeRoom(const std::string& address);
    bool GiveWay(const std::string* address);
    bool GiveWayFromBusiest(const std::string& address);
    void ShedWaiting(tcp::acceptor& acceptor);
    void Sweep();
    void ScheduleSweep();
    void CloseAll();
};

namespace {

// One open event socket.
class SocketConnection final : public Connection,
                               public SocketPeer,
                               public std::enable_shared_from_this<SocketConnection> {
public:
    SocketConnection(beast::tcp_stream stream, std::shared_ptr<Listener::Impl> owner, std::string from)
        : ws(std::move(stream)), impl(std::move(owner)), address(std::move(from)) {}

    void Register() { id = impl->Track(shared_from_this(), address); }

    std::uint64_t Id() const override { return id; }

    // Answers the opening request with 101 and starts reading.
    void Accept(const http::request<http::string_body>& request) {
        ws.set_option(
            websocket::stream_base::decorator([headers = impl->CommonHeaders()](websocket::response_type& response) {
                for (const auto& [name, value] : headers) response.set(name, value);
            }));
        ws.read_message_max(impl->limits.maxSocketMessage);
        ws.binary(true);
        // Pings and pongs count as signs of life. The stream keeps this callback, so it holds the
        // connection weakly.
        ws.control_callback([weak = weak_from_this()](websocket::frame_type, beast::string_view) {
            if (auto self = weak.lock()) self->heard = self->impl->Now();
        });
        writeStarted = impl->Now();
        ws.async_accept(request, [self = shared_from_this()](beast::error_code error) {
            self->writeStarted = 0;
            if (error) {
                self->Closed();
                self->Drop();
                return;
            }
            self->open = true;
            self->heard = self->impl->Now();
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
        writeStarted = impl->Now();
        http::async_write(ws.next_layer(), *response,
                          [self = shared_from_this(), response](beast::error_code, std::size_t) { self->Drop(); });
    }

    void Send(std::string bytes) override {
        if (told || closing || overflowed) return;
        if (queued + bytes.size() > impl->limits.socketQueueClose) {
            // The peer reads nothing of what it is sent. Closed from the loop, not here: the
            // handler may be walking its sockets.
            overflowed = true;
            Log().WithField("socket", std::int64_t(id)).Warn("event socket reads nothing of its queue; closed");
            asio::post(ws.get_executor(), [self = shared_from_this()] { self->Abort(); });
            return;
        }
        queued += bytes.size();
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

    // A write must end within its time-out. A peer silent for half the idle time-out is pinged,
    // and dropped if the other half passes without a frame from it.
    std::int64_t Deadline() const override {
        std::int64_t deadline = 0;
        if (writeStarted) deadline = writeStarted + NanosOf(impl->limits.writeTimeout);
        if (open && !dropped) {
            const std::int64_t silent = std::max(heard, pinged) + NanosOf(impl->limits.socketIdleTimeout) / 2;
            deadline = deadline ? std::min(deadline, silent) : silent;
        }
        return deadline;
    }

    void Expire() override {
        const std::int64_t now = impl->Now();
        const bool writeOverdue = writeStarted && now >= writeStarted + NanosOf(impl->limits.writeTimeout);
        if (writeOverdue || !open || dropped || told || pinged > heard) return Abort();
        pinged = now;
        ws.async_ping({}, [self = shared_from_this()](beast::error_code) {});
    }

    std::int64_t WaitingSince() const override { return 0; }

    std::size_t Queued() const override { return queued; }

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
            self->heard = self->impl->Now();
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
            self->ReadNext();
        });
    }

    // The next message is read in a turn of its own, after every other connection that is ready,
    // and only while the peer takes in its answers.
    void ReadNext() {
        if (told || overflowed) return;
        if (queued > impl->limits.socketQueuePause) {
            readPaused = true;
            return;
        }
        asio::post(ws.get_executor(), [self = shared_from_this()] {
            if (!self->told) self->Read();
        });
    }

    void Flush() {
        if (!open || writing) return;
        if (outbox.empty()) {
            if (closing && !told) {
                writing = true;
                writeStarted = impl->Now();
                ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
                    self->Closed();
                    self->Drop();
                });
            }
            return;
        }
        writing = true;
        writeStarted = impl->Now();
        ws.binary(true);
        ws.async_write(asio::buffer(outbox.front()), [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->writing = false;
            self->writeStarted = 0;
            // The socket may have been closed after this write went out and before its completion
            // ran (a failed read, a time-out, the listener stopping): the outbox is already gone.
            if (error || self->told) {
                self->Closed();
                self->Drop();
                return;
            }
            self->queued -= self->outbox.front().size();
            self->outbox.pop_front();
            if (self->readPaused && self->queued <= self->impl->limits.socketQueuePause) {
                self->readPaused = false;
                self->ReadNext();
            }
            self->Flush();
        });
    }

    // Tells the handler, once, that the socket is gone.
    void Closed() {
        if (told) return;
        told = true;
        // Swapped out, so that the queue's memory goes now, not when the last handler lets go.
        std::deque<std::string>().swap(outbox);
        queued = 0;
        impl->Forget(id);
        try {
            impl->handler.SocketClosed(*this);
        } catch (const std::exception& e) {
            Log().Error("closing an event socket failed", e);
        }
    }

    void Drop() {
        dropped = true;
        impl->Forget(id);
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws).socket().close(ignored);
    }

    websocket::stream<beast::tcp_stream> ws;
    std::shared_ptr<Listener::Impl> impl;
    std::string address;
    std::uint64_t id = 0;
    beast::flat_buffer buffer;
    std::deque<std::string> outbox;
    std::size_t queued = 0;         // bytes in the outbox
    std::int64_t heard = 0;         // the last frame from the peer
    std::int64_t pinged = 0;        // the last ping for a silent peer
    std::int64_t writeStarted = 0;  // the write under way began; 0 when none is
    bool open = false;              // the opening handshake is done
    bool writing = false;           // a write or the close is under way
    bool closing = false;           // Close was asked
    bool told = false;              // the handler heard SocketClosed (or refused the socket)
    bool readPaused = false;        // the outbox is too full to read on
    bool overflowed = false;        // the outbox outgrew its bound: the socket is being closed
    bool dropped = false;
};

// One HTTP connection: requests in turn, until one is an opening request of an event socket.
class HttpConnection final : public Connection, public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(tcp::socket socket, std::shared_ptr<Listener::Impl> owner, std::string from)
        : stream(std::move(socket)), impl(std::move(owner)), address(std::move(from)) {}

    void Start() {
        id = impl->Track(shared_from_this(), address);
        ReadHeader();
    }

    void Abort() override { Drop(); }

    std::int64_t Deadline() const override { return deadline; }

    std::int64_t WaitingSince() const override { return waitingSince; }

private:
    void ReadHeader() {
        parser.emplace();
        parser->header_limit(std::uint32_t(impl->limits.maxHeader));
        // The path decides the body's bound, and the header's length is checked against it below.
        parser->body_limit(std::max(impl->limits.maxBody, impl->limits.maxUploadBody));
        waitingSince = impl->Now();
        deadline = impl->After(impl->limits.headerTimeout);
        http::async_read_header(
            stream, buffer, *parser,
            [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnHeader(error); });
    }

    // The request is still awaited until its body has come whole: a body that never ends gives
    // way to a newcomer as an idle connection does.
    void OnHeader(beast::error_code error) {
        if (error) return Failed(error);
        const auto& request = parser->get();
        if (websocket::is_upgrade(request)) {
            if (!parser->is_done()) return Refuse(400);
            return Upgrade(parser->release());
        }
        const bool upload =
            request.target().substr(0, std::string_view(Listener::UploadPath).size()) == Listener::UploadPath;
        const std::size_t limit = upload ? impl->limits.maxUploadBody : impl->limits.maxBody;
        if (parser->content_length() && *parser->content_length() > limit) {
            Log().WithField("length", std::int64_t(*parser->content_length())).Warn("refused a body that is too long");
            return Refuse(400);
        }
        parser->body_limit(limit);
        deadline = impl->After(impl->limits.bodyTimeout);
        http::async_read(stream, buffer, *parser,
                         [self = shared_from_this()](beast::error_code e, std::size_t) { self->OnRequest(e); });
    }

    void OnRequest(beast::error_code error) {
        deadline = 0;
        waitingSince = 0;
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
        waitingSince = 0;
        response.emplace();
        response->version(version);
        response->result(unsigned(answer.status));
        for (const auto& [name, value] : impl->CommonHeaders()) response->set(name, value);
        for (const auto& [name, value] : answer.headers) response->set(name, value);
        if (!answer.body.empty()) response->set(http::field::content_type, answer.contentType);
        response->body() = answer.body;
        response->keep_alive(keepAlive);
        response->prepare_payload();
        deadline = impl->After(impl->limits.writeTimeout);
        http::async_write(stream, *response,
                          [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                              self->response.reset();
                              if (error || !keepAlive) return self->Drop();
                              self->ReadHeader();
                          });
    }

    void Upgrade(const http::request<http::string_body>& request) {
        impl->Forget(id);
        deadline = 0;
        auto socket = std::make_shared<SocketConnection>(std::move(stream), impl, address);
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
        deadline = 0;
        waitingSince = 0;
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream.socket().close(ignored);
    }

    beast::tcp_stream stream;
    std::shared_ptr<Listener::Impl> impl;
    std::string address;
    std::uint64_t id = 0;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    std::optional<http::response<http::string_body>> response;
    std::int64_t deadline = 0;
    std::int64_t waitingSince = 0;
};

}  // namespace

void Listener::Impl::Accept(tcp::acceptor& acceptor) {
    acceptor.async_accept([self = shared_from_this(), &acceptor](beast::error_code error, tcp::socket socket) {
        if (self->stopped) return;
        if (error) return self->AcceptFailed(acceptor, error);
        self->acceptFailing = false;
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::string address = AddressOf(socket);
        if (self->MakeRoom(address)) {
            std::make_shared<HttpConnection>(std::move(socket), self, std::move(address))->Start();
        } else {
            socket.close(ignored);
        }
        self->Accept(acceptor);
    });
}

// Accepting again at once would fail again at once: the thread would spin and starve the
// connections it holds. The waiting ones are shed instead, and accepting resumes at the next sweep.
void Listener::Impl::AcceptFailed(tcp::acceptor& acceptor, const beast::error_code& error) {
    if (error == asio::error::operation_aborted) return;
    ++failedAccepts;
    if (!acceptFailing)
        Log().WithField("error", error.message()).Warn("cannot accept a connection; accepting again shortly");
    acceptFailing = true;
    if (IsOutOfResources(error)) ShedWaiting(acceptor);
    pausedAcceptors.push_back(&acceptor);
}

// Closes the connections that wait to be accepted, with the descriptor kept for this.
void Listener::Impl::ShedWaiting(tcp::acceptor& acceptor) {
    if (spare < 0) return;
    ::close(spare);
    spare = -1;
    for (int i = 0; i < MaxShedAtOnce; ++i) {
        const int shed = ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (shed < 0) break;
        ::close(shed);
    }
    spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// Whether a newcomer from `address` may be served; a waiting connection may give way to it.
bool Listener::Impl::MakeRoom(const std::string& address) {
    const auto count = perAddress.find(address);
    if (count != perAddress.end() && count->second >= limits.maxConnectionsPerAddress && !GiveWay(&address)) {
        Log().WithField("address", address).Debug("too many connections from one address; refused one");
        return false;
    }
    if (connections.size() >= limits.maxConnections && !GiveWay(nullptr) && !GiveWayFromBusiest(address)) {
        Log().Debug("too many connections; refused one");
        return false;
    }
    return true;
}

// Closes the connection (of `address`, or of any) that has waited longest for its request.
bool Listener::Impl::GiveWay(const std::string* address) {
    std::shared_ptr<Connection> oldest;
    std::int64_t since = 0;
    for (const auto& [id, tracked] : connections) {
        if (address && tracked.address != *address) continue;
        auto connection = tracked.connection.lock();
        if (!connection) continue;
        const std::int64_t waiting = connection->WaitingSince();
        if (waiting && (!oldest || waiting < since)) {
            oldest = std::move(connection);
            since = waiting;
        }
    }
    if (!oldest) return false;
    oldest->Abort();
    return true;
}

// At the bound in all with no connection waiting (event sockets, answers on their way): the oldest
// connection of the address that holds the most gives way to a newcomer of one that holds at least
// two fewer, so that a few addresses cannot keep every other one out.
bool Listener::Impl::GiveWayFromBusiest(const std::string& address) {
    const auto mine = perAddress.find(address);
    const std::size_t held = mine == perAddress.end() ? 0 : mine->second;
    const std::string* busiest = nullptr;
    std::size_t most = 0;
    for (const auto& [host, count] : perAddress) {
        if (count > most) {
            most = count;
            busiest = &host;
        }
    }
    if (!busiest || most < held + 2) return false;
    // Ids grow with age, so the first of that address is its oldest. Its end changes both maps:
    // nothing of them is touched after it.
    for (const auto& [id, tracked] : connections) {
        if (tracked.address != *busiest) continue;
        if (auto connection = tracked.connection.lock()) {
            Log().WithField("address", tracked.address).Debug("the busiest address gave way to a newcomer");
            connection->Abort();
            return true;
        }
    }
    return false;
}

void Listener::Impl::Sweep() {
    const std::int64_t now = Now();
    for (tcp::acceptor* acceptor : std::exchange(pausedAcceptors, {}))
        if (!stopped) Accept(*acceptor);
    if (now == lastSweep) return;
    lastSweep = now;
    std::vector<std::shared_ptr<Connection>> expired;
    for (const auto& [id, tracked] : connections) {
        auto connection = tracked.connection.lock();
        if (!connection) continue;
        const std::int64_t deadline = connection->Deadline();
        if (deadline && now >= deadline) expired.push_back(std::move(connection));
    }
    if (!expired.empty()) Log().WithField("count", std::int64_t(expired.size())).Debug("connections timed out");
    for (auto& connection : expired) connection->Expire();
}

void Listener::Impl::ScheduleSweep() {
    sweepTimer->expires_after(SweepPeriod);
    sweepTimer->async_wait([self = shared_from_this()](beast::error_code error) {
        if (error || self->stopped) return;
        self->Sweep();
        self->ScheduleSweep();
    });
}

void Listener::Impl::CloseAll() {
    stopped = true;
    beast::error_code ignored;
    for (auto& acceptor : acceptors) acceptor->close(ignored);
    pausedAcceptors.clear();
    if (sweepTimer) sweepTimer->cancel();
    auto open = connections;
    for (auto& [id, tracked] : open)
        if (auto connection = tracked.connection.lock()) connection->Abort();
    connections.clear();
    perAddress.clear();
}

Listener::Listener(RunMode mode, ConnectionHandler& handler, const Clock& clock, ListenerLimits limits)
    : impl(std::make_shared<Impl>(mode, handler, clock, limits)) {}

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
        // Shedding accepts on the descriptor itself, which must never block.
        if (!error) acceptor->non_blocking(true, error);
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
    impl->spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    for (auto& acceptor : impl->acceptors) impl->Accept(*acceptor);
    if (impl->mode != RunMode::OwnThread) return;
    impl->work.emplace(impl->context.get_executor());
    impl->sweepTimer.emplace(impl->context);
    impl->ScheduleSweep();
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
        impl->Sweep();
        impl->failedAccepts = 0;
        const std::size_t ran = impl->context.poll();
        return ran - std::min(ran, impl->failedAccepts);
    } catch (const std::exception& e) {
        Log().Error("network handler failed", e);
        return 1;
    }
}

void Listener::Post(std::function<void()> fn) { asio::post(impl->context, std::move(fn)); }

ListenerLoad Listener::Load() const {
    ListenerLoad load;
    for (const auto& [id, tracked] : impl->connections) {
        const auto connection = tracked.connection.lock();
        if (!connection) continue;
        ++load.connections;
        load.queuedBytes += connection->Queued();
    }
    return load;
}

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
