// What one hostile client can hold of the back end's connections: floods of idle connections,
// slow headers and bodies, silent sockets, a process out of descriptors, and a socket that never
// reads its answers. Each hostile peer is a raw socket of the test, pumped with the back end.

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>
#include <sstream>
#include <utility>

#include "server_fixture.h"
#include "srv/config/config.pb.h"
#include "srv/profiles/profiles.pb.h"
#include "srv/topics/topics.pb.h"
#include "support/log_guard.h"

namespace Zestory::Testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Rounds in a row with nothing to run on either side, after which both are taken to be idle.
constexpr int QuietRounds = 64;
constexpr int MaxRounds = 200'000;

// A connection opened from a chosen loopback address, that sends what it is told and notes
// whatever comes back until the back end drops it.
class RawPeer {
public:
    RawPeer(asio::io_context& context, const std::string& from, std::uint16_t port) : socket(context) {
        socket.open(tcp::v4());
        socket.bind(tcp::endpoint(asio::ip::make_address(from), 0));
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        Read();
    }

    void Send(const std::string& bytes) { asio::write(socket, asio::buffer(bytes)); }

    bool closed = false;
    std::string received;

private:
    void Read() {
        // A peer dropped while its read is pending hears the read's end after it is gone: the
        // handler then touches nothing of it.
        socket.async_read_some(asio::buffer(chunk),
                               [this, alive = std::weak_ptr<bool>(alive)](beast::error_code error, std::size_t size) {
                                   if (alive.expired()) return;
                                   if (error) {
                                       closed = true;
                                       return;
                                   }
                                   received.append(chunk.data(), size);
                                   Read();
                               });
    }

    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    tcp::socket socket;
    std::array<char, 4096> chunk{};
};

std::string Opening(const std::string& sessionToken) {
    return "GET /subscribe HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nAuthorization: " +
           sessionToken + "\r\n\r\n";
}

const std::string Unknown = "POST /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";

class ConnectionLimits : public ServerTest {
protected:
    // Runs the back end and the peers until neither has anything left to do.
    void Settle() {
        int quiet = 0;
        for (int round = 0; round < MaxRounds && quiet < QuietRounds; ++round) {
            context.restart();
            const std::size_t ran = backEnd->Poll() + context.poll();
            quiet = ran == 0 ? quiet + 1 : 0;
        }
    }

    void Limit(std::function<void(Server::ListenerLimits&)> tweak) {
        StartBackEnd([tweak](Server::BackEndOptions& options) { tweak(options.limits); });
    }

    std::unique_ptr<RawPeer> Peer(const std::string& from = "127.0.0.1") {
        return std::make_unique<RawPeer>(context, from, backEnd->Port());
    }

    // A newcomer's call to an unknown path from an address that holds nothing, once it has settled.
    std::unique_ptr<RawPeer> NewcomersCall() {
        auto peer = Peer("127.0.0.2");
        peer->Send(Unknown);
        Settle();
        return peer;
    }

    // Connects `ws` (opened already or not) and opens the player's event socket on it.
    bool OpenEventSocket(websocket::stream<tcp::socket>& ws, const std::string& sessionToken) {
        ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), backEnd->Port()));
        ws.set_option(websocket::stream_base::decorator([sessionToken](websocket::request_type& request) {
            request.set(beast::http::field::authorization, sessionToken);
        }));
        bool open = false;
        ws.async_handshake("127.0.0.1", Server::BackEnd::SocketPath, [&](beast::error_code error) { open = !error; });
        Settle();
        return open;
    }

    asio::io_context context{1};
};

// A pumped back end's poll tells whether it ran anything, which is how its pump knows it has
// settled: nothing when idle, something while it answers a request.
TEST_F(ConnectionLimits, APollTellsWhetherAnythingRan) {
    Settle();
    EXPECT_EQ(backEnd->Poll(), 0u);
    auto peer = Peer();
    peer->Send(Unknown);
    std::size_t ran = 0;
    for (int round = 0; round < MaxRounds && peer->received.empty(); ++round) {
        context.restart();
        ran += backEnd->Poll();
        context.poll();
    }
    EXPECT_TRUE(peer->received.starts_with("HTTP/1.1 404")) << peer->received;
    EXPECT_GT(ran, 0u);
    Settle();
    EXPECT_EQ(backEnd->Poll(), 0u);
}

TEST_F(ConnectionLimits, AFloodOfIdleConnectionsIsBoundedAndARealCallStillGoesThrough) {
    Limit([](Server::ListenerLimits& limits) {
        limits.maxConnections = 12;
        limits.maxConnectionsPerAddress = 8;
    });
    std::vector<std::unique_ptr<RawPeer>> flood;
    for (int i = 0; i < 24; ++i) flood.push_back(Peer("127.0.0.1"));
    Settle();
    EXPECT_EQ(backEnd->Load().connections, 8u) << "one address holds its share only";
    for (int i = 0; i < 8; ++i) flood.push_back(Peer("127.0.0.3"));
    Settle();
    EXPECT_EQ(backEnd->Load().connections, 12u);
    const auto dropped = std::count_if(flood.begin(), flood.end(), [](const auto& peer) { return peer->closed; });
    EXPECT_EQ(dropped, 32 - 12);

    // Newcomers, from the flooding address and from another, take the place of the idlest.
    auto real = NewcomersCall();
    EXPECT_TRUE(real->received.starts_with("HTTP/1.1 404")) << real->received;
    EXPECT_EQ(Client().Post("/nowhere", "").status, 404);
    EXPECT_LE(backEnd->Load().connections, 12u);
}

// Requests that never end fill every place from a few addresses, each within its own bound: a slow
// header or a body that has not all come has not given its request yet, so a newcomer takes the
// place of the one that has waited longest, and a request that came whole is never the one dropped.
TEST_F(ConnectionLimits, RequestsThatNeverEndFromAFewAddressesGiveWayToARealCall) {
    Limit([](Server::ListenerLimits& limits) {
        limits.maxConnections = 12;
        limits.maxConnectionsPerAddress = 4;
    });
    const std::string slowHeader = "POST /auth/register HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::string slowBody = "POST /auth/register HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n01";
    // Every peer lives to the end: the read of a closed one may still be pending.
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (const std::string* request : {&slowBody, &slowHeader}) {
        const std::size_t first = peers.size();
        for (int i = 0; i < 24; ++i) {
            peers.push_back(Peer("127.0.0." + std::to_string(4 + i % 6)));
            peers.back()->Send(*request);
            clock.AdvanceMillis(10);
            Settle();
        }
        EXPECT_EQ(backEnd->Load().connections, 12u);
        peers.push_back(NewcomersCall());
        RawPeer* real = peers.back().get();
        EXPECT_TRUE(real->received.starts_with("HTTP/1.1 404")) << real->received;
        EXPECT_EQ(Client().Post("/nowhere", "").status, 404);
        // The oldest went first: the last four of the flood are still there.
        for (std::size_t i = first + 20; i < first + 24; ++i) EXPECT_FALSE(peers[i]->closed) << i - first;
        clock.AdvanceMillis(Server::ListenerLimits{}.bodyTimeout.count() + 1000);
        Settle();
        ASSERT_EQ(backEnd->Load().connections, 0u);
    }
}

// The place a newcomer takes is that of the connection that has waited longest for its request,
// not of the one that came first: a connection whose call was just answered waits afresh.
TEST_F(ConnectionLimits, TheConnectionThatHasWaitedLongestGivesWayThoughAnotherCameFirst) {
    Limit([](Server::ListenerLimits& limits) { limits.maxConnectionsPerAddress = 2; });
    const std::string from = "127.0.0.6";
    auto first = Peer(from);
    Settle();
    clock.AdvanceMillis(10);
    auto second = Peer(from);
    Settle();
    clock.AdvanceMillis(10);
    first->Send(Unknown);
    Settle();
    ASSERT_TRUE(first->received.starts_with("HTTP/1.1 404")) << first->received;
    ASSERT_EQ(backEnd->Load().connections, 2u);
    clock.AdvanceMillis(10);
    auto newcomer = Peer(from);
    newcomer->Send(Unknown);
    Settle();
    EXPECT_TRUE(newcomer->received.starts_with("HTTP/1.1 404")) << newcomer->received;
    EXPECT_TRUE(second->closed) << "it has waited since before the first one's call";
    EXPECT_FALSE(first->closed);
}

// An address that holds only one more than the newcomer's gives no way: at the bound in all, the
// newcomer is refused and every socket stays.
TEST_F(ConnectionLimits, AnAddressOnlyOneAheadGivesNoWay) {
    Limit([](Server::ListenerLimits& limits) {
        limits.maxConnections = 3;
        limits.maxConnectionsPerAddress = 2;
    });
    const std::string token = Client().Register("busy-device-0001").sessionToken;
    std::vector<std::unique_ptr<RawPeer>> sockets;
    for (const char* from : {"127.0.0.4", "127.0.0.4", "127.0.0.9"}) {
        sockets.push_back(Peer(from));
        sockets.back()->Send(Opening(token));
        Settle();
    }
    ASSERT_EQ(backEnd->Load().connections, 3u);
    auto newcomer = Peer("127.0.0.9");
    newcomer->Send(Unknown);
    Settle();
    EXPECT_FALSE(newcomer->received.starts_with("HTTP/1.1 404")) << newcomer->received;
    for (const auto& socket : sockets) EXPECT_FALSE(socket->closed);
}

// Event sockets, which wait for no request, fill every place from a few addresses with one
// account: at the bound in all, the address that holds the most gives way to a newcomer from one
// that holds fewer, and the newcomer's own socket stays.
TEST_F(ConnectionLimits, SocketsFromAFewAddressesGiveWayToAnAddressThatHoldsFewer) {
    Limit([](Server::ListenerLimits& limits) {
        limits.maxConnections = 12;
        limits.maxConnectionsPerAddress = 4;
    });
    const std::string hog = Client().Register("hostile-device-01").sessionToken;
    const std::string honest = Client().Register("honest-device-001").sessionToken;
    std::vector<std::unique_ptr<RawPeer>> peers;
    // From the address that sorts last, so that a search that took the last address in place of
    // the busiest would find one that holds too few to give way.
    peers.push_back(Peer("127.0.0.9"));
    RawPeer* mine = peers.back().get();
    mine->Send(Opening(honest));
    Settle();
    for (int i = 0; i < 16; ++i) {
        peers.push_back(Peer("127.0.0." + std::to_string(4 + i % 3)));
        peers.back()->Send(Opening(hog));
        Settle();
    }
    EXPECT_EQ(backEnd->Load().connections, 12u);
    peers.push_back(NewcomersCall());
    RawPeer* real = peers.back().get();
    EXPECT_TRUE(real->received.starts_with("HTTP/1.1 404")) << real->received;
    EXPECT_TRUE(mine->received.starts_with("HTTP/1.1 101")) << mine->received;
    EXPECT_FALSE(mine->closed);
    EXPECT_LE(backEnd->Load().connections, 12u);
}

// A header past its bound and a body past its path's bound are refused before they are read; the
// log collector's bodies may be larger than a call's. A refused body may be cut off unread, so the
// sender sees the refusal or a dropped connection.
TEST_F(ConnectionLimits, HeadersAndBodiesAreBoundedByTheirPath) {
    const Server::ListenerLimits limits;
    const std::map<std::string, std::string> form = {{"Content-Type", "multipart/form-data; boundary=b0und"},
                                                     {"Authorization", Client().Register().sessionToken}};
    const std::string upload = "--b0und\r\nContent-Disposition: form-data; name=\"file\"; filename=\"file\"\r\n\r\n" +
                               std::string(limits.maxBody * 2, 'x') + "\r\n--b0und--\r\n";
    struct Case {
        const char* what;
        std::string path;
        std::map<std::string, std::string> headers;
        std::string body;
        bool served;
    };
    const Case cases[] = {
        {"a long header", "/nowhere", {{"X-Padding", std::string(limits.maxHeader, 'h')}}, "", false},
        {"a long call", "/auth/register", {}, std::string(limits.maxBody + 1, 'x'), false},
        {"a long log upload", Server::Listener::UploadPath, form, upload, true},
        {"a log upload past its bound", Server::Listener::UploadPath, form, std::string(limits.maxUploadBody + 1, 'x'),
         false},
    };
    for (const Case& test : cases) {
        const int status = Client().Post(test.path, test.body, test.headers).status;
        EXPECT_EQ(status == 200, test.served) << test.what << ": " << status;
        if (!test.served) {
            EXPECT_NE(status, 500) << test.what;
        }
    }
    // A body of exactly its bound is read: nothing serves this path, and it says so.
    EXPECT_EQ(Client().Post("/nowhere", std::string(limits.maxBody, 'x')).status, 404);
}

// A body sent in chunks, with no length ahead, is bounded by its path as it is read: past a call's
// bound it is refused, though the log collector's larger bound would have held it.
TEST_F(ConnectionLimits, AChunkedBodyIsBoundedByItsPathAsItIsRead) {
    Limit([](Server::ListenerLimits& limits) {
        limits.maxBody = 1000;
        limits.maxUploadBody = 8000;
    });
    const auto chunked = [](std::size_t size) {
        std::ostringstream hex;
        hex << std::hex << size;
        return "POST /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n" + hex.str() + "\r\n" +
               std::string(size, 'x') + "\r\n0\r\n\r\n";
    };
    for (const auto& [size, read] : {std::pair{std::size_t(900), true}, std::pair{std::size_t(2000), false}}) {
        SCOPED_TRACE(size);
        auto peer = Peer();
        peer->Send(chunked(size));
        Settle();
        EXPECT_EQ(peer->received.starts_with("HTTP/1.1 404"), read) << peer->received.substr(0, 40);
    }
}

// The longest lists that the game sends pass; one entry more is refused before any work is done.
TEST_F(ConnectionLimits, ListsLongerThanTheGameEverSendsAreRefused) {
    const Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    const std::string someone = "00000000-0000-4000-8000-000000000000";
    for (const int entries : {Server::MaxListEntries, Server::MaxListEntries + 1}) {
        profiles::GetUsersSettingsRequest settings;
        settings.set_ignoreunknownusers(true);
        topics::GetPresencesRequest presences;
        config::GetFullConfigRequest configs;
        for (int i = 0; i < entries; ++i) {
            settings.add_users()->set_userid(someone);
            presences.add_users()->set_userid(someone);
            (*configs.mutable_crcs())[std::uint32_t(1000 + i)] = 0;
        }
        const std::pair<const char*, const google::protobuf::Message*> calls[] = {
            {"/profiles/GetUsersSettings", &settings},
            {"/topics/GetPresences", &presences},
            {"/config/GetFullConfig", &configs},
        };
        const std::uint32_t expected = entries > Server::MaxListEntries ? 400 : 200;
        for (const auto& [path, request] : calls)
            EXPECT_EQ(Client().Call(path, *request).statuscode(), expected) << path << " with " << entries;
    }
}

// Each waits until just before its time-out, and is dropped once it passes.
TEST_F(ConnectionLimits, IdleConnectionsSlowRequestsAndSilentSocketsTimeOut) {
    const Device device = Client().Register();
    const Server::ListenerLimits limits;
    struct Case {
        const char* what;
        std::string sent;
        Millis patience;
    };
    const Case cases[] = {
        {"an idle connection", "", limits.headerTimeout},
        {"a keep-alive connection after its answer", Unknown, limits.headerTimeout},
        {"a slow header", "POST /auth/register HTTP/1.1\r\nHost: 127.0.0.1\r\n", limits.headerTimeout},
        {"a slow body", "POST /auth/register HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n0123456789",
         limits.bodyTimeout},
        {"an event socket that answers no ping", Opening(device.sessionToken), limits.socketIdleTimeout},
    };
    for (const Case& test : cases) {
        auto peer = Peer();
        if (!test.sent.empty()) peer->Send(test.sent);
        Settle();
        for (Millis waited{0}; waited + Millis(1000) < test.patience; waited += Millis(1000)) {
            clock.AdvanceMillis(1000);
            Settle();
        }
        EXPECT_FALSE(peer->closed) << test.what;
        // The log tells of sweeps that time a connection out, not of every sweep.
        if (&test == &cases[0]) {
            EXPECT_FALSE(LogContains("connections timed out"));
        }
        clock.AdvanceMillis(1000);
        Settle();
        EXPECT_TRUE(peer->closed) << test.what;
        EXPECT_EQ(backEnd->Load().connections, 0u) << test.what;
        EXPECT_TRUE(LogContains("connections timed out")) << test.what;
    }
}

// With no descriptor left, the waiting connections are closed through the spare one, and the
// listener neither spins nor stops accepting once descriptors are back.
TEST_F(ConnectionLimits, RunningOutOfDescriptorsShedsTheWaitingAndAcceptsAgainLater) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' runtime opens descriptors of its own to check a type or read memory; with
    // none left it reports a fault of its own making.
    GTEST_SKIP() << "needs every descriptor of the process, which the sanitizers' runtime shares";
#endif
    Settle();
    // Twice: each outage is warned of once, however often its accepts fail again.
    std::vector<std::unique_ptr<RawPeer>> waiting;
    for (int outage = 1; outage <= 2; ++outage) {
        for (int i = 0; i < 4; ++i) waiting.push_back(Peer());
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(lowestFree, 0);
        ::close(lowestFree);
        rlimit none = saved;
        none.rlim_cur = rlim_t(lowestFree);  // every descriptor below this one is taken
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
        Settle();
        // Accepting again and failing again is no work: the pump settles during the outage.
        const std::size_t ran = backEnd->Poll();
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
        EXPECT_EQ(ran, 0u) << outage;
        for (const auto& peer : waiting) EXPECT_TRUE(peer->closed) << outage;
        EXPECT_EQ(backEnd->Load().connections, 0u) << outage;
        EXPECT_EQ(Client().Post("/nowhere", "").status, 404) << outage;
        int warned = 0;
        for (const LogRecord& record : CapturedLogs())
            warned += record.message == "cannot accept a connection; accepting again shortly";
        EXPECT_EQ(warned, outage);
    }
    // The accepts that failed in the outages count against no later work: a newcomer's accept is
    // work again, so a pump waiting for quiet does not stop early.
    Settle();
    const auto newcomer = Peer();
    EXPECT_GT(backEnd->Poll(), 0u);
}

// The peer sends request after request and reads none of the answers: the back end reads no
// further, or closes the socket when its queue outgrows the bound, or when an answer has been on
// its way out for the whole write time-out.
TEST_F(ConnectionLimits, ASocketThatReadsNoAnswersIsReadNoFurtherOrClosed) {
    struct Case {
        const char* what;
        std::size_t pauseAt;
        std::size_t closeAt;
        bool closed;
        bool outwaited = false;  // the peer never reads again
    };
    const Case cases[] = {
        {"reading pauses", 64 << 10, 64 << 20, false},
        {"the socket closes", 64 << 20, 256 << 10, true},
        {"the write times out", 64 << 10, 64 << 20, false, true},
    };
    constexpr std::int64_t WriteTimeoutMs = 30'000;
    int device = 0;
    for (const Case& test : cases) {
        Limit([&](Server::ListenerLimits& limits) {
            limits.socketQueuePause = test.pauseAt;
            limits.socketQueueClose = test.closeAt;
            limits.writeTimeout = Millis(WriteTimeoutMs);
            limits.socketIdleTimeout = Millis(10 * 60'000);  // only the write's time-out counts
        });
        const Device player = Client().Register("flooding-device-" + std::to_string(++device));
        websocket::stream<tcp::socket> ws(context);
        // A small window, so that the answers pile up in the back end rather than in the kernel.
        ws.next_layer().open(tcp::v4());
        ws.next_layer().set_option(asio::socket_base::receive_buffer_size(4096));
        ws.next_layer().set_option(tcp::no_delay(true));
        ASSERT_TRUE(OpenEventSocket(ws, player.sessionToken)) << test.what;

        events::Event request;
        request.set_type(events::ETRequest);
        request.set_path("config/GetFullConfig");
        request.set_payload(config::GetFullConfigRequest().SerializeAsString());
        const std::string frame = request.SerializeAsString();
        constexpr int Requests = 400;
        int sent = 0;
        std::function<void()> sendNext = [&] {
            if (sent == Requests) return;
            ws.binary(true);
            ws.async_write(asio::buffer(frame), [&](beast::error_code error, std::size_t) {
                if (error) return;
                ++sent;
                sendNext();
            });
        };
        sendNext();
        Settle();
        const Server::ListenerLoad load = backEnd->Load();
        if (test.closed) {
            EXPECT_EQ(load.connections, 0u) << test.what;
        } else {
            EXPECT_EQ(load.connections, 1u) << test.what;
            EXPECT_GT(load.queuedBytes, 0u) << test.what;
            EXPECT_LE(load.queuedBytes, test.pauseAt + (1 << 20)) << test.what;
        }
        if (test.outwaited) {
            clock.AdvanceMillis(WriteTimeoutMs - 1);
            Settle();
            EXPECT_EQ(backEnd->Load().connections, 1u) << test.what;
            clock.AdvanceMillis(1);
            Settle();
            EXPECT_EQ(backEnd->Load().connections, 0u) << test.what;
        } else if (!test.closed) {
            // Once the client reads, the back end reads on too and answers every request.
            int answers = 0;
            beast::flat_buffer buffer;
            std::function<void()> readNext = [&] {
                ws.async_read(buffer, [&](beast::error_code error, std::size_t) {
                    if (error) return;
                    buffer.clear();
                    if (++answers < Requests) readNext();
                });
            };
            readNext();
            Settle();
            EXPECT_EQ(answers, Requests) << test.what;
        }

        beast::error_code ignored;
        ws.next_layer().close(ignored);
        Settle();
        EXPECT_EQ(backEnd->Load().connections, 0u) << test.what;
        EXPECT_EQ(backEnd->Load().queuedBytes, 0u) << test.what;
    }
}

// A text message on an event socket is no call: it is dropped with a warning, and the socket goes
// on answering the calls that come after it.
TEST_F(ConnectionLimits, ATextMessageOnAnEventSocketIsDroppedAndTheSocketGoesOn) {
    const Device player = Client().Register();
    websocket::stream<tcp::socket> ws(context);
    ws.next_layer().open(tcp::v4());
    ws.next_layer().set_option(tcp::no_delay(true));
    ASSERT_TRUE(OpenEventSocket(ws, player.sessionToken));
    events::Event request;
    request.set_type(events::ETRequest);
    request.set_path("config/GetTime");
    request.set_payload(config::GetTimeRequest().SerializeAsString());
    const std::string frame = request.SerializeAsString();
    ws.text(true);
    ws.async_write(asio::buffer(frame), [](beast::error_code, std::size_t) {});
    Settle();
    ws.binary(true);
    ws.async_write(asio::buffer(frame), [](beast::error_code, std::size_t) {});
    beast::flat_buffer buffer;
    int answers = 0;
    bool binary = false;
    ws.async_read(buffer, [&](beast::error_code error, std::size_t) {
        answers += !error;
        binary = ws.got_binary();
    });
    for (int round = 0; round < 5 && answers == 0; ++round) Settle();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(binary) << "answers go out as binary messages";
    int warned = 0;
    for (const LogRecord& record : CapturedLogs())
        warned += record.level == LogLevel::Warn && record.message == "event socket got a text message; dropped";
    EXPECT_EQ(warned, 1);
    EXPECT_EQ(backEnd->Load().connections, 1u);
    beast::error_code ignored;
    ws.next_layer().close(ignored);
    Settle();
}

// A quiet event socket whose peer answers the back end's pings stays open however long it is
// quiet, even when each answer comes in the very tick of its ping.
TEST_F(ConnectionLimits, AQuietSocketThatAnswersPingsStaysOpen) {
    const Device player = Client().Register();
    websocket::stream<tcp::socket> ws(context);
    ASSERT_TRUE(OpenEventSocket(ws, player.sessionToken));
    // A pending read is what answers a ping; it ends only with the socket.
    beast::flat_buffer buffer;
    bool closed = false;
    ws.async_read(buffer, [&](beast::error_code, std::size_t) { closed = true; });
    const Server::ListenerLimits limits;
    for (Millis quiet{0}; quiet < 3 * limits.socketIdleTimeout; quiet += Millis(1000)) {
        clock.AdvanceMillis(1000);
        Settle();
    }
    EXPECT_FALSE(closed);
    EXPECT_EQ(backEnd->Load().connections, 1u);
    beast::error_code ignored;
    ws.next_layer().close(ignored);
    Settle();
}

}  // namespace
}  // namespace Zestory::Testing
