// The local back end: how long it takes from nothing to listening (the balance parsed, the store
// opened, the ports bound), and how long one call over the event socket takes to be answered.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <filesystem>

#include "base/clock.h"
#include "events/core/base_events.pb.h"
#include "server/back_end.h"
#include "srv/auth/auth.pb.h"
#include "srv/profiles/profiles.pb.h"
#include "srv/tavo/tavo.pb.h"

namespace Zestory {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// A new folder under /tmp that is deleted with the object. Declare it before whatever keeps files
// in it, so that it is destroyed after that.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = "/tmp/zestory-bench-XXXXXX";
        // mkdtemp writes the final name over the X's in the string itself. On failure `path` stays
        // empty.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

Server::BackEndOptions Options(const std::filesystem::path& data) {
    Server::BackEndOptions options;
    options.dataDir = data;
    options.contentDir = ZESTORY_CONTENT_DIR;
    // The benchmark blocks on its own socket reads, so the back end has to answer from another
    // thread.
    options.mode = Server::RunMode::OwnThread;
    return options;
}

void BackEndReady(benchmark::State& state) {
    RealClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder for each iteration, so each start finds an empty data directory and not the
        // store left by the one before.
        TempFolder data;
        state.ResumeTiming();
        Server::BackEnd backEnd(Options(data.path), clock);
        backEnd.Start();
        // Stop is kept out of the figure, as the making of the folder is.
        state.PauseTiming();
        backEnd.Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BackEndReady)->Unit(benchmark::kMillisecond);

// A read call (the game profile) or a change (a client setting, saved in its own transaction).
void CallAnswered(benchmark::State& state, bool change) {
    RealClock clock;
    TempFolder data;
    Server::BackEnd backEnd(Options(data.path), clock);
    backEnd.Start();
    // Never run: every socket call here is synchronous.
    asio::io_context context;
    // The port is asked for after Start, which binds it.
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), backEnd.Port());

    // Registering gives the session token that the event socket's handshake needs.
    auth::RegisterRequest registration;
    registration.set_deviceid("bench-device-0001");
    registration.set_region("US");
    tcp::socket socket(context);
    socket.connect(endpoint);
    http::request<http::string_body> post(http::verb::post, "/auth/register", 11);
    post.body() = registration.SerializeAsString();
    // Sets the Content-Length from the body, so it has to follow the line that fills the body.
    post.prepare_payload();
    http::write(socket, post);
    beast::flat_buffer buffer;
    http::response<http::string_body> answer;
    http::read(socket, buffer, answer);
    auth::RegisterResponse account;
    if (answer.result_int() != 200 || !account.ParseFromString(answer.body())) {
        state.SkipWithError("registration failed");
        return;
    }

    websocket::stream<tcp::socket> ws(context);
    ws.next_layer().connect(endpoint);
    // Adds the token to the upgrade request, so it must be set before the handshake sends that
    // request.
    ws.set_option(websocket::stream_base::decorator(
        [&](websocket::request_type& request) { request.set(http::field::authorization, account.sessiontoken()); }));
    ws.handshake("127.0.0.1", Server::BackEnd::SocketPath);
    // The messages are serialised protobuf, and a text frame may carry only valid UTF-8.
    ws.binary(true);
    events::Event call;
    call.set_type(events::ETRequest);
    call.set_path(change ? "profiles/UpdateClientSettings" : "tavo/GetProfile");
    // Gives each call its own value and request id. The first call sends "0" as "bench-0", the
    // second "1" as "bench-1".
    int n = 0;
    for (auto _ : state) {
        profiles::UpdateClientSettingsRequest setting;
        auto* entry = setting.add_params();
        entry->set_name("bench");
        entry->set_value(std::to_string(n));
        // The setting is built in both variants but sent only for a change. Building the request
        // and parsing the reply are part of the measured time.
        call.set_payload(change ? setting.SerializeAsString() : tavo::GetProfileRequest().SerializeAsString());
        call.set_requestid("bench-" + std::to_string(n++));
        ws.write(asio::buffer(call.SerializeAsString()));
        // Reading appends to the buffer, so a new one for each call keeps the previous reply out
        // of this one.
        beast::flat_buffer reply;
        ws.read(reply);
        events::Event response;
        if (!response.ParseFromString(beast::buffers_to_string(reply.data())) || response.statuscode() != 200)
            state.SkipWithError("call failed");
    }
    // Closes the TCP connection directly, without a WebSocket closing handshake, and ignores an
    // error.
    beast::error_code ignored;
    ws.next_layer().close(ignored);
}
// The last argument becomes `change`, and the name in the middle tells the two runs apart in the
// results.
BENCHMARK_CAPTURE(CallAnswered, Read, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CallAnswered, Change, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Zestory
