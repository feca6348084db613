/*
 * Runs the HTTP client against real servers on the loopback address and checks both what the
 * caller gets and what the server saw. Most tests go through Fetch, which sends one request and
 * runs frames until its callback has come; they run in both network modes. The tests at the end
 * need the pumped mode, where the stepped clock decides when things happen. The server's list of
 * seen requests is the proof wherever a request must not have left the client, or must have left
 * it once.
 */
#include "engine/platform/http_client.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <optional>

#include "engine/platform/curl_service.h"
#include "loopback_server.h"
#include "net_fixture.h"
#include "support/loaded_library.h"
#include "support/log_guard.h"
#include "test_certificates.h"

namespace Zestory {
namespace {

using Testing::CannedResponse;
using Testing::LoopbackServer;
using Testing::SeenRequest;
using Testing::TestCertificates;

// Adds the client to the network fixture, whose service and loop it uses. As a member of the
// derived class it is made after them and destroyed before them.
class HttpClientTest : public Testing::NetFixture {
protected:
    // Sends and runs frames until the answer came.
    // "/menu" answers ten bytes: a bound of ten takes them whole, one of nine refuses them.
    void ExpectTenBytesFitButNotNine(LoopbackServer& server) {
        const HttpResponse fits = Fetch({.url = server.Url("http", "/menu"), .maxBodyBytes = 10});
        EXPECT_TRUE(fits.Completed()) << fits.errorText;
        EXPECT_EQ(fits.body, "ten bytes!");
        const HttpResponse over = Fetch({.url = server.Url("http", "/menu"), .maxBodyBytes = 9});
        // A refused answer gives back no part of its body, so a caller cannot take a cut-off text
        // for a whole one.
        EXPECT_FALSE(over.Completed());
        EXPECT_EQ(over.errorText, "the answer is longer than 9");
        EXPECT_EQ(over.body, "");
    }
    // Turns the callback into a return value. If no answer comes, the check inside fails and a
    // default response is returned, so the caller's own checks go on without reading an empty
    // optional.
    HttpResponse Fetch(HttpRequest request) {
        std::optional<HttpResponse> answer;
        http.Send(owner, std::move(request), [&](const HttpResponse& r) { answer = r; });
        EXPECT_TRUE(RunUntil([&] { return answer.has_value(); }));
        return answer.value_or(HttpResponse{});
    }

    HttpClient http{curl, loop};
};
// Makes each TEST_P of this class run once in each network mode.
ZESTORY_BOTH_NETWORK_MODES(HttpClientTest);

// The program starts without libcurl and the libraries it brings: a threaded service loads it on
// its network thread, and a transfer made meanwhile waits for that load. Seen in a process of its
// own, where nothing has asked for it yet.
TEST(CurlLibrary, IsLoadedByTheNetworkNotWithTheProgram) {
    // In this style the test program is started afresh for the death test, so the child has not
    // inherited a libcurl that an earlier test loaded. The service's block inside closes before
    // the library is looked for again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto loaded = [] { return Testing::LibraryIsLoaded("libcurl.so.4"); };
            if (loaded()) {
                // The exit code tells the cases apart: 1 when the library was there from the
                // start, 3 when the service never loaded it, and 0 for the expected course.
                std::fputs("libcurl came with the program", stderr);
                std::_Exit(1);
            }
            struct Nothing final : CurlService::Transfer {
                // The transfer does no work; it is there only to be handed to the service while
                // the library may still be loading.
                void Finished(int) override {}
            };
            {
                CurlService network(NetworkMode::Threaded);
                network.Start(std::make_unique<Nothing>());
            }
            std::fflush(stderr);
            std::_Exit(loaded() ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST_P(HttpClientTest, GetAndPostCarryHeadersAndBodiesBothWays) {
    LoopbackServer server(serverAsio);
    server.Answer([](const SeenRequest& r) {
        // The answer repeats method, target and body, so one string shows that all three arrived.
        // A GET has no body, which is why the expected text ends in a space.
        return CannedResponse{200, r.method + " " + r.target + " " + r.body, {{"x-server-time", "1767225600123"}}};
    });

    const HttpResponse got = Fetch({.url = server.Url("http", "/config/GetConfig?version=7&items=1&items=5")});
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "GET /config/GetConfig?version=7&items=1&items=5 ");
    // The server writes the name in small letters and the lookup uses capitals: header names are
    // matched without regard to case.
    EXPECT_EQ(got.Header("X-Server-Time"), "1767225600123");

    // The length is given because the third byte is zero; a plain C string would end there and the
    // last two bytes would never be sent.
    const std::string payload("\x08\x01\x00\xff", 4);
    const HttpResponse posted = Fetch({.method = "POST",
                                       .url = server.Url("http", "/auth/authenticate"),
                                       .headers = {{"Content-Type", "application/proto"}, {"X-Request-Id", "r-1"}},
                                       .body = payload,
                                       .keepAlive = false});
    EXPECT_EQ(posted.status, 200);
    EXPECT_EQ(posted.body, "POST /auth/authenticate " + payload);
    const SeenRequest seen = server.Seen().back();
    EXPECT_EQ(seen.Header("Content-Type"), "application/proto");
    EXPECT_EQ(seen.Header("X-Request-Id"), "r-1");
    // libcurl can add an Expect header to a post by itself and then wait for the server's
    // go-ahead, which costs time; none may arrive here.
    EXPECT_EQ(seen.Header("Expect"), "");
}

TEST_P(HttpClientTest, EveryStatusReachesTheCallerWithItsBody) {
    LoopbackServer server(serverAsio);
    server.Answer([](const SeenRequest& r) {
        // The path names the status to answer with: "/403" loses its slash and becomes 403.
        const int status = std::stoi(r.target.substr(1));
        return CannedResponse{status, "body of " + std::to_string(status)};
    });
    // An error status is still a completed exchange, and numbers outside the standard ranges, such
    // as 643, must come through unchanged.
    for (int status : {200, 403, 412, 500, 503, 601, 643, 650}) {
        const HttpResponse r = Fetch({.method = "POST", .url = server.Url("http", "/" + std::to_string(status))});
        EXPECT_TRUE(r.Completed()) << status;
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.body, "body of " + std::to_string(status));
    }
    // The status line's words come with the answer, for the caller's log.
    for (const auto& [status, reason] :
         {std::pair{200, "OK"}, std::pair{403, "Forbidden"}, std::pair{503, "Service Unavailable"}}) {
        const HttpResponse r = Fetch({.url = server.Url("http", "/" + std::to_string(status))});
        EXPECT_EQ(r.reason, reason) << status;
    }
}

// An answer may be as long as the request allows and no longer: one announced longer is refused
// before its body comes, saying so.
TEST_P(HttpClientTest, AnAnswerLongerThanAllowedIsRefused) {
    LoopbackServer server(serverAsio);
    server.Answer([](const SeenRequest&) { return CannedResponse{200, "ten bytes!"}; });
    ExpectTenBytesFitButNotNine(server);
}

// An answer that announces no length is measured as it comes, and refused once it passes the
// bound; headers past their own bound are refused too.
TEST_P(HttpClientTest, AnUnannouncedLongAnswerOrOverlongHeadersAreRefused) {
    LoopbackServer server(serverAsio);
    server.Answer([](const SeenRequest& request) {
        if (request.target == "/headers") {
            CannedResponse padded{200, "ok"};
            // Values of 8000 bytes are added until together they exceed the bound. The loop still
            // runs when the count equals the bound, so the total is always above it.
            for (std::size_t bytes = 0; bytes <= HttpClient::MaxHeaderBytes; bytes += 8000)
                padded.headers.emplace_back("X-Padding-" + std::to_string(bytes), std::string(8000, 'x'));
            return padded;
        }
        // The last field makes the server announce no length, so the client learns the size only
        // by counting what arrives.
        return CannedResponse{200, "ten bytes!", {}, true};
    });
    // The limits and the error text must be the same as for an announced length.
    ExpectTenBytesFitButNotNine(server);
    const HttpResponse padded = Fetch({.url = server.Url("http", "/headers")});
    EXPECT_FALSE(padded.Completed());
    EXPECT_EQ(padded.errorText, "the answer's headers are too long");
}

TEST_P(HttpClientTest, UploadsAFilePartAsAMultipartForm) {
    LoopbackServer server(serverAsio);
    // The content has a line break inside and none at its end, so any added, lost or changed line
    // ending would show up.
    const std::string lines = "{\"msg\":\"one\"}\n{\"msg\":\"two\"}";
    const HttpResponse r = Fetch({.method = "POST",
                                  .url = server.Url("http", "/upload_file"),
                                  .headers = {{"Custom-User-Agent", "Zestory.linux/1.0"}},
                                  .fileParts = {{"file", "file", "text/plain; charset=utf-8", lines}}});
    EXPECT_EQ(r.status, 200);
    const SeenRequest seen = server.Seen().back();
    EXPECT_EQ(seen.method, "POST");
    // The boundary differs from request to request, so only the part before it is compared.
    EXPECT_EQ(seen.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_NE(seen.body.find("Content-Disposition: form-data; name=\"file\"; filename=\"file\""), std::string::npos);
    // An empty line separates the part's headers from its content, and the line break after the
    // content belongs to the next boundary. The match therefore proves that the content arrived
    // whole and unchanged.
    EXPECT_NE(seen.body.find("Content-Type: text/plain; charset=utf-8\r\n\r\n" + lines + "\r\n"), std::string::npos);
    EXPECT_EQ(seen.Header("Custom-User-Agent"), "Zestory.linux/1.0");
}

TEST_P(HttpClientTest, HttpsTrustsOnlyVerifiedPeers) {
    const auto& certificates = TestCertificates::Get();
    LoopbackServer genuine(serverAsio, LoopbackServer::Tls{certificates.serverCertPem, certificates.serverKeyPem});
    LoopbackServer impostor(serverAsio, LoopbackServer::Tls{certificates.impostorCertPem, certificates.impostorKeyPem});
    // Trust is given with each request, so the same client can accept a server in one call and
    // refuse it in the next.
    const TlsOptions trustTestAuthority{certificates.caFile};

    const HttpResponse good = Fetch({.url = genuine.Url("https", "/ok"), .tls = trustTestAuthority});
    EXPECT_EQ(good.status, 200) << good.errorText;
    EXPECT_EQ(genuine.Seen().size(), 1u);

    const HttpResponse bad = Fetch({.url = impostor.Url("https", "/ok"), .tls = trustTestAuthority});
    EXPECT_EQ(bad.error, HttpError::Tls) << bad.errorText;
    // A status of 0 means that no HTTP answer was read.
    EXPECT_EQ(bad.status, 0);
    // The system's store does not know the test authority either.
    const HttpResponse unknown = Fetch({.url = genuine.Url("https", "/ok")});
    EXPECT_EQ(unknown.error, HttpError::Tls) << unknown.errorText;
    // The connection ended during the handshake, so the impostor never got to see a request with
    // its headers.
    EXPECT_TRUE(impostor.Seen().empty());
    // Still the one request from the first call: the one without the test authority did not get
    // through either.
    EXPECT_EQ(genuine.Seen().size(), 1u);
}

TEST_P(HttpClientTest, UnsafeOrUnsupportedRequestsAreRefusedBeforeSending) {
    LoopbackServer server(serverAsio);
    // Schemes other than http and https, a URL without a host and an unsupported method come
    // first. Then a line break in a header value, which would start a header of its own, and a
    // space in a header name or URL, which would break up the request's lines.
    const std::vector<HttpRequest> refused = {
        {.url = "file:///etc/passwd"},
        {.url = "ftp://127.0.0.1/x"},
        {.url = "/relative/path"},
        {.method = "PUT", .url = server.Url("http", "/x")},
        {.url = server.Url("http", "/x"), .headers = {{"Authorization", "token\r\nX-Admin: yes"}}},
        {.url = server.Url("http", "/x"), .headers = {{"Bad Name", "v"}}},
        {.url = server.Url("http", "/x y")},
    };
    for (const auto& request : refused) {
        const HttpResponse r = Fetch(request);
        EXPECT_EQ(r.error, HttpError::InvalidRequest) << request.url;
        EXPECT_EQ(r.status, 0);
    }
    // The error alone would not show when the refusal came; the empty list shows that nothing was
    // sent.
    EXPECT_TRUE(server.Seen().empty());
}

TEST_P(HttpClientTest, ClosedPortCannotConnect) {
    std::uint16_t port;
    {
        // Port 0 lets the system choose a free port. The acceptor closes at the end of this block,
        // so the number is then one on which nothing listens.
        boost::asio::io_context context;
        boost::asio::ip::tcp::acceptor probe(context, {boost::asio::ip::make_address("127.0.0.1"), 0});
        port = probe.local_endpoint().port();
    }
    const HttpResponse r = Fetch({.url = "http://127.0.0.1:" + std::to_string(port) + "/"});
    EXPECT_EQ(r.error, HttpError::CannotConnect) << r.errorText;
    EXPECT_EQ(r.status, 0);
}

TEST_P(HttpClientTest, CancelledCallsAndDeadOwnersHearNothing) {
    LoopbackServer server(serverAsio);
    int answers = 0;
    NetworkCall call = http.Send(owner, {.url = server.Url("http", "/a")}, [&](const HttpResponse&) { ++answers; });
    EXPECT_TRUE(call.Pending());
    // No frame has run since the request was sent, so its answer cannot have been delivered before
    // the cancel.
    call.Cancel();
    EXPECT_FALSE(call.Pending());
    {
        // The owner dies at the end of this block while its request is still open; from then on
        // its callback must not run.
        Trackable shortLived;
        http.Send(shortLived, {.url = server.Url("http", "/b")}, [&](const HttpResponse&) { ++answers; });
    }
    // The third request is a marker: once it is answered, the two before it have had their time as
    // well. The extra frames give a late answer one more chance to appear.
    bool last = false;
    http.Send(owner, {.url = server.Url("http", "/c")}, [&](const HttpResponse&) { last = true; });
    ASSERT_TRUE(RunUntil([&] { return last; }));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(answers, 0);
}

// What the client wrote through its installed log.
class RecordingLog final : public IHttpClientLog {
public:
    void Verbose(std::string_view, std::string_view) override {}
    void Information(std::string_view, std::string_view) override {}
    void Warning(std::string_view division, std::string_view text) override {
        lines.push_back("W " + std::string(division) + ": " + std::string(text));
    }
    void Error(std::string_view division, std::string_view text) override {
        lines.push_back("E " + std::string(division) + ": " + std::string(text));
    }
    void Exception(std::string_view division, std::string_view message, std::exception_ptr error) override {
        std::string what = "null";
        // An exception_ptr can be read only by throwing it again; the catch takes its text, and
        // "null" stays when no exception was passed.
        try {
            if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        }
        lines.push_back("X " + std::string(division) + ": " + std::string(message) + ": " + what);
    }
    std::vector<std::string> lines;
};

TEST_P(HttpClientTest, InstalledHooksPinHostNamesToFixedAddressesAndTakeTheLog) {
    LoopbackServer server(serverAsio);
    const std::string port = std::to_string(server.Port());
    auto log = std::make_shared<RecordingLog>();
    std::vector<std::string> asked;
    std::vector<std::string> fixed;
    int failed = 0;
    bool throws = false;
    // The hooks hold references to the locals above, so they must be removed before this test
    // returns; the last line does that.
    auto hooks = std::make_shared<HttpHooks>();
    hooks->fixedAddresses = [&](const std::string& host) {
        asked.push_back(host);
        // The name is noted before the throw, so a failing call still appears in the list of names
        // asked.
        if (throws) throw std::runtime_error("EnumFailedVersion");
        return fixed;
    };
    hooks->connectionFailed = [&] { ++failed; };
    hooks->log = log;
    curl.SetHttpHooks(hooks);

    // A name that no lookup knows reaches the server through its fixed address.
    fixed = {"127.0.0.1"};
    // Names under .invalid are reserved and never resolve, so a 200 can only come through the
    // fixed address. Without keep-alive the connection closes, and the next request has to look
    // for an address again.
    EXPECT_EQ(Fetch({.url = "http://backend.zestory.invalid:" + port + "/pinned", .keepAlive = false}).status, 200);
    // Of several fixed addresses, the one that answers: an IPv4 one after an IPv6 one.
    fixed = {"::1", "127.0.0.1"};
    EXPECT_EQ(Fetch({.url = "http://backend.zestory.invalid:" + port + "/pinned6", .keepAlive = false}).status, 200);
    // A fixed address that refuses counts once, and the name's own lookup answers.
    fixed = {"127.0.0.2"};
    EXPECT_EQ(Fetch({.url = "http://localhost:" + port + "/fallback"}).status, 200);
    // The count is still 1 after both tries: the ::1 above that gave way to a working address was
    // not reported as a failure.
    EXPECT_EQ(failed, 1);
    // Once the name is no longer pinned, the earlier fixed address is forgotten (an open
    // connection to the name would still be reused: the first one was closed).
    fixed = {};
    // The name's own lookup is real and may outlast the stepped time-out, so the answer is
    // either no connection or no answer in time; the server never sees the call (below).
    const HttpResponse gone = Fetch({.url = "http://backend.zestory.invalid:" + port + "/unpinned"});
    // The earlier answer for this name must not linger: if it did, the request would reach the
    // server and end with a status.
    EXPECT_TRUE(gone.error == HttpError::CannotConnect || gone.error == HttpError::TimedOut) << gone.errorText;
    // An IP address is used as written; a failing hook is logged and the name looked up.
    EXPECT_EQ(Fetch({.url = server.Url("http", "/literal")}).status, 200);
    // From here on the hook fails, and the request must still succeed through the ordinary lookup
    // of localhost.
    throws = true;
    EXPECT_EQ(Fetch({.url = "http://localhost:" + port + "/thrown"}).status, 200);
    EXPECT_EQ(Fetch({.url = "ftp://127.0.0.1/x"}).error, HttpError::InvalidRequest);

    // One entry for each request that needed a name, the failing one included. The literal address
    // and the refused ftp URL never asked the hook.
    EXPECT_EQ(asked, (std::vector<std::string>{"backend.zestory.invalid", "backend.zestory.invalid", "localhost",
                                               "backend.zestory.invalid", "localhost"}));
    // Two lines only, the hook's exception and the refused request: falling back from a fixed
    // address adds no warning.
    ASSERT_EQ(log->lines.size(), 2u);
    EXPECT_EQ(log->lines[0], "X HttpClient: the fixed addresses of localhost: EnumFailedVersion");
    EXPECT_EQ(log->lines[1].rfind("W HttpClient: request refused: not an http or https URL", 0), 0u) << log->lines[1];
    std::vector<std::string> targets;
    for (const SeenRequest& seen : server.Seen()) targets.push_back(seen.target);
    // "/unpinned" is missing, which settles what the two allowed errors above left open.
    EXPECT_EQ(targets, (std::vector<std::string>{"/pinned", "/pinned6", "/fallback", "/literal", "/thrown"}));
    curl.SetHttpHooks(nullptr);
}

// A class of its own, though empty, lets the tests below be instantiated for the pumped mode
// alone; what they say about exact frames would not hold when the network runs on its own thread.
class PumpedHttpTest : public HttpClientTest {};
INSTANTIATE_TEST_SUITE_P(Stepped, PumpedHttpTest, ::testing::Values(NetworkMode::Pumped), Testing::ModeName);

TEST_P(PumpedHttpTest, AnswersArriveInTheFirstFrameAfterTheRequest) {
    const auto& certificates = TestCertificates::Get();
    LoopbackServer plain(serverAsio);
    LoopbackServer secure(serverAsio, LoopbackServer::Tls{certificates.serverCertPem, certificates.serverKeyPem});
    std::vector<std::string> order;
    http.Send(owner, {.url = plain.Url("http", "/one")},
              [&](const HttpResponse& r) { order.push_back("http " + std::to_string(r.status)); });
    http.Send(owner, {.url = secure.Url("https", "/two"), .tls = {certificates.caFile}},
              [&](const HttpResponse& r) { order.push_back("https " + std::to_string(r.status)); });
    // A single frame has to carry both exchanges from start to end, the TLS handshake included.
    Frame();
    EXPECT_EQ(order.size(), 2u) << "seen by the secure server: " << secure.Seen().size();
    // The two may finish in either order, so each is counted and not looked up by position.
    EXPECT_EQ(std::count(order.begin(), order.end(), "http 200"), 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), "https 200"), 1);
}

TEST_P(PumpedHttpTest, TimeOutFollowsTheSteppedClockAndAnswersOnce) {
    LoopbackServer server(serverAsio);
    // An empty optional means that the server takes the request and never answers, which leaves
    // the time-out as the only way to end it.
    server.Answer([](const SeenRequest&) { return std::optional<CannedResponse>(); });
    int answers = 0;
    HttpResponse last;
    http.Send(owner, {.url = server.Url("http", "/hang"), .timeout = Millis(500)}, [&](const HttpResponse& r) {
        ++answers;
        last = r;
    });
    // 480 ms is just short of the limit and the next 48 bring the run to 528, so the time-out must
    // fall between the two checks.
    RunFor(Millis(480));
    EXPECT_EQ(answers, 0);
    RunFor(Millis(48));
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(last.error, HttpError::TimedOut);
    EXPECT_EQ(last.status, 0);
    EXPECT_GE(last.duration, Millis(500));
    // Another second on the clock shows that the callback does not run again.
    RunFor(Millis(1000));
    EXPECT_EQ(answers, 1);
    // One request seen: a call that timed out is not sent a second time.
    EXPECT_EQ(server.Seen().size(), 1u);
}

}  // namespace
}  // namespace Zestory
