/*
 * Drives a back end from a single test thread, over plain HTTP and over a websocket carrying
 * protobuf events. Nothing moves in the background on the client side: each call starts its
 * asynchronous work, then pumps until a condition holds, and with a back end in the same process
 * the same loop pumps that too. Websocket messages first land in an inbox, from which the calls
 * that wait sort them into answers and pushes. The back end can also run as a child process, which
 * is found by the port it prints and can be killed outright.
 */
#include "server_fixture.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cctype>
#include <chrono>

#include "srv/profiles/profiles.pb.h"
#include "srv/tavo/tavo.pb.h"
#include "support/source_tree.h"

namespace Zestory::Testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Rounds of pumping, and at most this long, before a test gives up on an answer that will not
// come (the sanitizers' build pumps much slower).
constexpr int MaxPumpRounds = 200'000;
constexpr auto MaxPumpTime = std::chrono::seconds(10);

// HTTP field names ignore case, so answers keep them in lower case and a test can look one up by a
// single spelling. The cast matters because tolower is undefined for negative char values.
std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in place, so the pattern has to
// be a writable string, and it holds the real folder name afterwards.
TempFolder::TempFolder() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zestory-server-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path = pattern;
}

// The overload with an error code keeps a failed removal from throwing out of the destructor.
TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

struct TestClient::Impl {
    Impl(Server::BackEnd* b, std::uint16_t port) : backEnd(b), endpoint(asio::ip::make_address("127.0.0.1"), port) {}

    // Tests `done` before each round, so a condition that already holds costs no pumping. With a
    // back end in this process both sides are polled in turn without blocking, since neither may
    // sleep while the other has work; with one in another process, run_one blocks until a handler
    // of the client has run.
    bool RunUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + MaxPumpTime;
        for (int round = 0; round < MaxPumpRounds; ++round) {
            if (done()) return true;
            // The clock is read only once in 1024 rounds, at rounds 1023, 2047 and so on, to keep
            // the loop cheap.
            if (round % 1024 == 1023 && std::chrono::steady_clock::now() > giveUp) break;
            // A context that ran out of work stays stopped, and further poll or run_one calls
            // would return at once without this.
            context.restart();
            if (backEnd) {
                backEnd->Poll();
                context.poll();
            } else if (context.run_one() == 0) {
                break;  // nothing left to wait for
            }
        }
        // The handlers of the last round may have met the condition after it was last tested.
        if (done()) return true;
        ADD_FAILURE() << "no answer after pumping";
        return false;
    }

    // Makes one request on a connection of its own: connect, let `send` write, read one response.
    // An error at any step goes to `finish` and ends the chain. The state is shared with the
    // handlers, so one that runs after the wait was given up still finds its socket and buffer
    // alive.
    HttpAnswer Exchange(std::function<void(tcp::socket&, std::function<void(beast::error_code)>)> send) {
        struct State {
            explicit State(asio::io_context& c) : socket(c) {}
            tcp::socket socket;
            beast::flat_buffer buffer;
            std::optional<http::response_parser<http::string_body>> parser;
            bool done = false;
            beast::error_code error;
        };
        auto state = std::make_shared<State>(context);
        state->parser.emplace();
        // 64 MiB, above Beast's default limit for a response body.
        state->parser->body_limit(64 << 20);
        auto finish = [state](beast::error_code error) {
            state->error = error;
            state->done = true;
        };
        state->socket.async_connect(endpoint, [state, send, finish](beast::error_code error) {
            if (error) return finish(error);
            send(state->socket, [state, finish](beast::error_code e) {
                if (e) return finish(e);
                http::async_read(state->socket, state->buffer, *state->parser,
                                 [finish](beast::error_code r, std::size_t) { finish(r); });
            });
        });
        RunUntil([&] { return state->done; });
        HttpAnswer answer;
        if (state->error) return answer;
        const auto& response = state->parser->get();
        answer.status = int(response.result_int());
        answer.body = response.body();
        // If a header is repeated, the last value stays.
        for (const auto& field : response) answer.headers[Lower(std::string(field.name_string()))] = field.value();
        return answer;
    }

    // Each finished read starts the next, so one read is pending at a time for as long as the
    // socket lives. An error, which includes the server closing, marks the socket closed and ends
    // the chain.
    void ReadSocket() {
        ws->async_read(buffer, [this](beast::error_code error, std::size_t) {
            if (error) {
                socketClosed = true;
                return;
            }
            events::Event event;
            EXPECT_TRUE(event.ParseFromString(beast::buffers_to_string(buffer.data())));
            // async_read appends to the buffer, so a message left in it would be parsed again as
            // the start of the next one.
            buffer.consume(buffer.size());
            inbox.push_back(std::move(event));
            ReadSocket();
        });
    }

    Server::BackEnd* backEnd;  // null: the back end runs in another process
    // Declared before the stream so that it is destroyed after it: a socket must not outlive its
    // context.
    asio::io_context context{1};
    tcp::endpoint endpoint;
    std::optional<websocket::stream<tcp::socket>> ws;
    beast::flat_buffer buffer;
    std::deque<events::Event> inbox;
    bool socketClosed = true;
    int nextRequest = 1;
};

TestClient::TestClient(Server::BackEnd& backEnd) : impl(std::make_unique<Impl>(&backEnd, backEnd.Port())) {}

TestClient::TestClient(std::uint16_t port) : impl(std::make_unique<Impl>(nullptr, port)) {}

// Drops the TCP connection without a websocket closing handshake, so destruction needs no pumping.
TestClient::~TestClient() {
    if (impl->ws) {
        beast::error_code ignored;
        impl->ws->next_layer().close(ignored);
    }
}

// The request is shared with the write's handler because async_write only refers to it and needs
// it alive until the write ends. Given headers are set after the defaults and so can replace them.
HttpAnswer TestClient::Post(const std::string& path, const std::string& body,
                            const std::map<std::string, std::string>& headers) {
    auto request = std::make_shared<http::request<http::string_body>>(http::verb::post, path, 11);
    request->set(http::field::host, "127.0.0.1");
    request->set(http::field::content_type, "application/proto");
    for (const auto& [name, value] : headers) request->set(name, value);
    request->body() = body;
    request->keep_alive(false);
    // Derives Content-Length from the body, so it has to come after the body is set.
    request->prepare_payload();
    return impl->Exchange([request](tcp::socket& socket, std::function<void(beast::error_code)> sent) {
        http::async_write(socket, *request, [request, sent](beast::error_code e, std::size_t) { sent(e); });
    });
}

// Sends the bytes exactly as given, so a test can send what Beast would not build, and still reads
// the reply as an HTTP response.
HttpAnswer TestClient::Raw(const std::string& bytes) {
    auto data = std::make_shared<std::string>(bytes);
    return impl->Exchange([data](tcp::socket& socket, std::function<void(beast::error_code)> sent) {
        asio::async_write(socket, asio::buffer(*data), [data, sent](beast::error_code e, std::size_t) { sent(e); });
    });
}

Device TestClient::Register(const std::string& deviceId, const std::string& requestId) {
    auth::RegisterRequest request;
    request.set_deviceid(deviceId);
    request.set_region("US");
    // Marks the submessage as present though it stays empty.
    request.mutable_deviceinfo();
    std::map<std::string, std::string> headers;
    if (!requestId.empty()) headers["X-Request-Id"] = requestId;
    const HttpAnswer answer = Post("/auth/register", request.SerializeAsString(), headers);
    EXPECT_EQ(answer.status, 200);
    auth::RegisterResponse response;
    EXPECT_TRUE(response.ParseFromString(answer.body));
    return {deviceId, response.userid(), response.sessiontoken(), response.devicetoken()};
}

// On 200 the device takes over the session token, user id and device token of the answer; on any
// other status it is left as it was.
int TestClient::Authenticate(Device& device) {
    auth::AuthRequest request;
    request.set_deviceid(device.deviceId);
    request.mutable_deviceinfo();
    request.mutable_device()->set_devicetoken(device.deviceToken);
    const HttpAnswer answer = Post("/auth/authenticate", request.SerializeAsString());
    if (answer.status == 200) {
        auth::AuthResponse response;
        EXPECT_TRUE(response.ParseFromString(answer.body));
        device.sessionToken = response.sessiontoken();
        device.userId = response.userid();
        device.deviceToken = response.devicetoken();
    }
    return answer.status;
}

// Returns the HTTP status of the server's reply to the upgrade, 101 when it is accepted. The
// session token travels in the Authorization header of that request. Reading starts only after a
// successful handshake.
int TestClient::OpenSocket(const std::string& sessionToken) {
    impl->ws.emplace(impl->context);
    impl->inbox.clear();
    impl->ws->set_option(websocket::stream_base::decorator(
        [sessionToken](websocket::request_type& request) { request.set(http::field::authorization, sessionToken); }));
    auto response = std::make_shared<websocket::response_type>();
    bool done = false;
    beast::error_code result;
    impl->ws->next_layer().async_connect(impl->endpoint, [&, response](beast::error_code error) {
        if (error) {
            result = error;
            done = true;
            return;
        }
        impl->ws->async_handshake(*response, "127.0.0.1", Server::BackEnd::SocketPath, [&](beast::error_code e) {
            result = e;
            done = true;
        });
    });
    impl->RunUntil([&] { return done; });
    if (!result) {
        impl->socketClosed = false;
        // Serialized protobuf is not valid UTF-8 in general, which text frames require.
        impl->ws->binary(true);
        impl->ReadSocket();
    }
    return int(response->result_int());
}

// A close by the server shows here only after some call has pumped the context.
bool TestClient::SocketOpen() const { return !impl->socketClosed; }

// Pumps until the write ends, since the buffer refers to the caller's bytes. Messages arriving
// meanwhile wait in the inbox.
void TestClient::SendRaw(const std::string& bytes) {
    bool written = false;
    impl->ws->async_write(asio::buffer(bytes), [&](beast::error_code, std::size_t) { written = true; });
    impl->RunUntil([&] { return written; });
}

// Sends one request and takes messages from the inbox until the response with its request id turns
// up; whatever comes before it goes to `pushes`, and whatever comes after stays in the inbox.
// Leading slashes are dropped, so "/tavo/GetProfile" travels as "tavo/GetProfile"; the path needs
// at least one other character.
events::Event TestClient::Call(const std::string& path, const google::protobuf::Message& request,
                               const std::string& requestId, const std::map<std::string, std::string>& headers) {
    events::Event envelope;
    envelope.set_type(events::ETRequest);
    envelope.set_path(path.substr(path.find_first_not_of('/')));
    envelope.set_payload(request.SerializeAsString());
    envelope.set_requestid(requestId.empty() ? "request-" + std::to_string(impl->nextRequest++) : requestId);
    for (const auto& [name, value] : headers) (*envelope.mutable_headers())[name] = value;
    SendRaw(envelope.SerializeAsString());
    std::optional<events::Event> answer;
    impl->RunUntil([&] {
        while (!impl->inbox.empty()) {
            events::Event next = std::move(impl->inbox.front());
            impl->inbox.pop_front();
            if (next.type() == events::ETResponse && next.requestid() == envelope.requestid()) {
                answer = std::move(next);
                return true;
            }
            pushes.push_back(std::move(next));
        }
        // Tested after the inbox is drained, so an answer that came before the close still counts.
        return impl->socketClosed;
    });
    if (!answer) {
        ADD_FAILURE() << "no answer to " << path;
        return {};
    }
    return *answer;
}

// Pumps until `kept` (answers or pushes) holds `count` messages, sorting each arrival.
void TestClient::WaitFor(const std::deque<events::Event>& kept, std::size_t count) {
    impl->RunUntil([&] {
        while (!impl->inbox.empty()) {
            events::Event next = std::move(impl->inbox.front());
            impl->inbox.pop_front();
            (next.type() == events::ETResponse ? answers : pushes).push_back(std::move(next));
        }
        // `count` is the total held, not the number of new arrivals: with two pushes kept already,
        // waiting for three waits for one more. A close also ends the wait, without a failure.
        return kept.size() >= count || impl->socketClosed;
    });
}

void TestClient::WaitAnswers(std::size_t count) { WaitFor(answers, count); }

void TestClient::WaitPushes(std::size_t count) { WaitFor(pushes, count); }

void TestClient::WaitClosed() {
    impl->RunUntil([&] { return impl->socketClosed; });
}

// Reads the profile of kind 1. If the server has none, the result is empty and `version` is left
// untouched.
pdata::PDataShared SharedProfile(TestClient& client, std::uint64_t* version) {
    const auto response =
        client.CallOk<profiles::GetProfileResponse>("/profiles/GetProfile", profiles::GetProfileRequest());
    pdata::PDataShared shared;
    if (!response.profiles().contains(1)) return shared;
    const auto& entry = response.profiles().at(1);
    if (version) *version = entry.version();
    EXPECT_TRUE(shared.ParseFromString(entry.payload()));
    return shared;
}

// Like SharedProfile, but for the game profile, which is kind 3.
pdata::PDataGameBase GameProfile(TestClient& client, std::uint64_t* version) {
    const auto response = client.CallOk<tavo::GetProfileResponse>("/tavo/GetProfile", tavo::GetProfileRequest());
    pdata::PDataGameBase game;
    if (!response.profiles().contains(3)) return game;
    const auto& entry = response.profiles().at(3);
    if (version) *version = entry.version();
    EXPECT_TRUE(game.ParseFromString(entry.payload()));
    return game;
}

std::uint32_t TokenCount(const pdata::PDataGameBase& game, const std::string& tokenTypeId) {
    for (const auto& entry : game.tokens().actualtokens())
        if (entry.tokentypeid() == tokenTypeId) return entry.count();
    return 0;
}

// Payloads of kind 3 are parsed as game profiles, all others as shared ones. The entries follow
// the iteration order of a protobuf map, which is unspecified, so a test should find them by kind.
std::vector<DiffEntry> DiffEntries(const std::string& pdataDiff) {
    events::PDataDiff diff;
    EXPECT_TRUE(diff.ParseFromString(pdataDiff));
    std::vector<DiffEntry> entries;
    for (const auto& [kind, change] : diff.diffs()) {
        DiffEntry entry{kind, change.version(), {}};
        if (kind == 3) {
            pdata::PDataGameBase partial;
            EXPECT_TRUE(partial.ParseFromString(change.payload()));
            entry.changed.assign(partial.changedfields().changedfields().begin(),
                                 partial.changedfields().changedfields().end());
            // Moved only after the changed fields have been copied out of it.
            entry.game = std::move(partial);
        } else {
            pdata::PDataShared partial;
            EXPECT_TRUE(partial.ParseFromString(change.payload()));
            entry.changed.assign(partial.changedfields().changedfields().begin(),
                                 partial.changedfields().changedfields().end());
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Starts the program with its standard output on a pipe and blocks until its first line. Port 0
// lets the system pick a free port, which that line then tells.
ServerProcess::ServerProcess(const std::filesystem::path& dataDir, const std::string& newAccount) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string data = dataDir.string();
        execl(ZESTORY_SERVER_PROGRAM, ZESTORY_SERVER_PROGRAM, "--listen", "127.0.0.1:0", "--data-dir", data.c_str(),
              "--new-account", newAccount.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit skips the exit handlers and buffered output that the
        // child copied from the test process.
        _exit(127);
    }
    // While this process held a write end, a child that died early would never give end of file,
    // and the read below would hang.
    close(out[1]);
    // The program says "listening on http://127.0.0.1:PORT" once it is ready.
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    // The last colon is the one before the port; an earlier one follows "http".
    const auto colon = line.rfind(':');
    if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos)
        throw std::runtime_error("zestory-server did not start: " + line);
    port = std::uint16_t(std::stoi(line.substr(colon + 1)));
}

ServerProcess::~ServerProcess() {
    // Kill leaves -1 here, and kill(-1, ...) would signal every process this user may signal.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// SIGKILL cannot be caught, so the program gets no chance to finish or save anything. The wait
// reaps it before the call returns.
void ServerProcess::Kill() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

ServerTest::ServerTest() { StartBackEnd(); }

ServerTest::~ServerTest() { StopBackEnd(); }

// The store lies in the test's temporary folder, so a back end started again within one test finds
// the data of the one before.
Server::BackEndOptions ServerTest::Options() const {
    Server::BackEndOptions options;
    options.dataDir = data.path / "store";
    options.contentDir = SourceTree() / "content";
    options.mode = Server::RunMode::Pumped;
    return options;
}

// Stops the old back end before building the new one, so that two are never open on one store. The
// client comes last because it reads the port of the started back end. References from Client()
// taken earlier are dangling afterwards, and the old client's kept answers and pushes are gone.
void ServerTest::StartBackEnd(std::function<void(Server::BackEndOptions&)> tweak) {
    StopBackEnd();
    auto options = Options();
    if (tweak) tweak(options);
    backEnd = std::make_unique<Server::BackEnd>(options, clock);
    backEnd->Start();
    client = std::make_unique<TestClient>(*backEnd);
}

void ServerTest::StopBackEnd() {
    // The client holds a plain pointer to the back end, so it goes first.
    client.reset();
    backEnd.reset();
}

TestClient& ServerTest::Client() { return *client; }

}  // namespace Zestory::Testing
