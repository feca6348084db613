// Both plain-HTTP transports against the scripted back end on real loopback sockets: the url
// with its query, the body, the headers of each attempt, and the result of every kind of answer.
#include <gtest/gtest.h>

#include <memory>

#include "backend_fixture.h"
#include "net/transport/engine_web_request.h"
#include "net/transport/http_client_request.h"

namespace Zestory {
namespace {

using Testing::BackendLine;
using Testing::HttpAnswer;

// Runs the same checks over two HTTP transports by building requests through a table of named
// factories, so that a test loops over the table and expects the same of both unless it states a
// difference. A request is made, given headers if needed, posted, and run until done before its
// code, error or body is read. What the server answers is set through backend->http, and what
// reached it is read back from the backend's log. That log and the connection count carry over
// from one transport to the next within a test, so checks use the last entry or a difference from
// a count taken before.
class HttpTransports : public Testing::BackendFixture {
protected:
    // Each transport under the same name, made as the network factory makes it.
    struct Kind {
        // Also the text that the transport's own error messages must contain, so it has to match
        // what the transport writes there, not just label a trace.
        const char* name;
        // Gives back a request that is initialized but not yet posted.
        std::function<std::unique_ptr<IWebRequest>(HttpTransports&, const HttpRequestData&)> make;
    };

    // The order matters: some tests pick or pair entries by position, and check the name to catch
    // a reordering.
    static std::vector<Kind> Kinds() {
        return {
            {"HttpClientRequest",
             [](HttpTransports& t, const HttpRequestData& data) -> std::unique_ptr<IWebRequest> {
                 auto request = std::make_unique<HttpClientRequest>(t.curl, t.loop);
                 request->Initialize(t.backend->Url(), data);
                 return request;
             }},
            {"EngineWebRequest",
             [](HttpTransports& t, const HttpRequestData& data) -> std::unique_ptr<IWebRequest> {
                 auto request = std::make_unique<EngineWebRequest>(t.curl, t.loop);
                 EngineRequestData engineData;
                 // Only the base part is assigned; whatever EngineRequestData adds keeps its
                 // default.
                 static_cast<HttpRequestData&>(engineData) = data;
                 request->Initialize(t.backend->Url(), engineData);
                 return request;
             }},
        };
    }

    // The default body is two bytes that the error checks search for, so a changed default needs a
    // change there too.
    static HttpRequestData Post(std::string body = "\x08\x01") {
        return {.Method = "/auth/register", .RequestData = std::move(body), .Timeout = 2.0f, .MethodType = "POST"};
    }

    bool RunToDone(IWebRequest& request) {
        return RunUntil([&] { return request.IsDone(); });
    }

    // Leaves out the log's other kinds of line, such as socket handshakes, so that back() is the
    // latest plain request.
    std::vector<BackendLine> HttpLines() const {
        std::vector<BackendLine> lines;
        for (auto& line : backend->Log())
            if (line.kind == BackendLine::Kind::Http) lines.push_back(line);
        return lines;
    }
};

TEST_F(HttpTransports, AGetCarriesItsQueryInOrderUnescapedAndNoBody) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // This request is only asked for its url and never posted: the space and the & of the
        // value stand in it as they are.
        auto unescaped =
            kind.make(*this, {.Method = "/config/GetConfig", .MethodType = "GET", .URLParams = {{"abtag", "a b&c"}}});
        EXPECT_EQ(unescaped->Url(), backend->Url() + "/config/GetConfig?abtag=a b&c");

        // The second transport starts with the first one's request already in the log, so the
        // count is compared with this one and not with 1.
        const std::size_t before = HttpLines().size();
        // The name "items" comes twice on purpose: both values must reach the server, in the order
        // given, which a container with unique keys would lose.
        auto request = kind.make(*this, {.Method = "/config/GetConfig",
                                         .Timeout = 2.0f,
                                         .MethodType = "GET",
                                         .URLParams = {{"version", "7"}, {"items", "1"}, {"items", "5"}}});
        EXPECT_EQ(request->Url(), backend->Url() + "/config/GetConfig?version=7&items=1&items=5");
        EXPECT_EQ(request->Method(), "/config/GetConfig");
        // Post() is what sends a request of either method type, so a GET must allow it too.
        EXPECT_TRUE(request->CanPost());
        request->Post();
        ASSERT_TRUE(RunToDone(*request));
        const auto lines = HttpLines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_EQ(lines.back().path, "/config/GetConfig?version=7&items=1&items=5");
        EXPECT_TRUE(lines.back().body.empty());
    }
}

TEST_F(HttpTransports, APostSendsItsDataOrNoBodyWhenItHasNone) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // The literal is split because a hex escape takes every hex digit after it: joined, \x03
        // would run on into "abc". The length 7 is the four escaped bytes and the three letters.
        for (const std::string& body : {std::string("\x08\x01\x12\x03"
                                                    "abc",
                                                    7),
                                        std::string()}) {
            auto request = kind.make(*this, Post(body));
            request->Post();
            ASSERT_TRUE(RunToDone(*request));
            EXPECT_EQ(HttpLines().back().body, body);
        }
    }
}

TEST_F(HttpTransports, EachKindOfAnswerGivesItsResult) {
    struct Row {
        const char* what;
        std::optional<HttpAnswer> answer;  // none: the server stays silent
        std::int64_t code;
        bool isError;
    };
    // A status that arrives with a whole answer is passed on as it is, even 601. Where no usable
    // answer came the code is the client's own: 0 for one that broke off or is a single byte too
    // long, although both began as a 200, and 408 for silence until the 2 s of Post() run out.
    const Row rows[] = {
        {"answered 200", HttpAnswer{.status = 200, .body = "payload"}, 200, false},
        {"a server error", HttpAnswer{.status = 500, .body = "no"}, 500, true},
        {"the back end's own code", HttpAnswer{.status = 601}, 601, true},
        {"a 200 that broke off", HttpAnswer{.status = 200, .body = "partial", .breakOff = true}, 0, true},
        {"no answer in time", std::nullopt, 408, true},
        {"an answer past its bound", HttpAnswer{.status = 200, .body = std::string(MaxAnswerBytes + 1, 'x')}, 0, true},
    };
    for (const Kind& kind : Kinds()) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(kind.name) + ": " + row.what);
            backend->http = [&](const BackendLine&) { return row.answer; };
            auto request = kind.make(*this, Post());
            request->Post();
            ASSERT_TRUE(RunToDone(*request));
            EXPECT_EQ(request->Code(), row.code);
            EXPECT_EQ(request->IsError(), row.isError);
            if (row.isError) {
                // Asserted, not just expected, because the lines below dereference it.
                ASSERT_TRUE(request->Error());
                EXPECT_NE(request->Error()->find(kind.name), std::string::npos) << *request->Error();
                EXPECT_NE(request->Error()->find(request->Url()), std::string::npos) << *request->Error();
                EXPECT_EQ(request->Error()->find("\x08\x01"), std::string::npos) << "no request body in the error";
                // Holds for the rows whose answer had a body too: neither "no" nor "partial" is
                // handed on.
                EXPECT_TRUE(request->RawResponse().empty());
            } else {
                EXPECT_EQ(request->RawResponse(), "payload");
                EXPECT_FALSE(request->Error());
            }
        }
    }
}

TEST_F(HttpTransports, ATimeOutFollowsTheLoopsClockInTheTransportsUnit) {
    // With a server that never answers, only the time-out can end the request.
    backend->http = [](const BackendLine&) -> std::optional<HttpAnswer> { return std::nullopt; };
    // 1.9 s: the HTTP client waits that long, the engine's request whole seconds only.
    const struct {
        const char* kind;
        std::int64_t timedOutAfterMs;
    } expected[] = {{"HttpClientRequest", 1900}, {"EngineWebRequest", 1000}};
    const auto kinds = Kinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        // The expectations are paired with the transports by index, so a changed order stops here
        // and not at a puzzling duration.
        ASSERT_STREQ(kinds[i].name, expected[i].kind);
        HttpRequestData data = Post();
        data.Timeout = 1.9f;
        auto request = kinds[i].make(*this, data);
        request->Post();
        // Millisecond steps, so that the time-out shows to the millisecond.
        for (int ms = 0; ms < 2'500 && !request->IsDone(); ++ms) {
            // Socket work that is ready goes first, then time moves, then the loop sees the new
            // time. The cap of 2,500 steps lies past both time-outs, so a request that never ends
            // fails the assertion below instead of hanging the test.
            pump.PumpUntilQuiet();
            clock.Advance(Millis(1));
            loop.Step();
        }
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Code(), 408);
        EXPECT_GE(request->Duration(), expected[i].timedOutAfterMs);
        // The windows are 1900 to 1919 ms and 1000 to 1019 ms, so 1.9 s rounded up to 2 s would
        // fail for either transport.
        EXPECT_LT(request->Duration(), expected[i].timedOutAfterMs + 20);
    }
}

// The engine transport's error names an HTTP error from 400 up; below that a status other than
// 200 is refused without being one.
TEST_F(HttpTransports, TheEngineTransportNamesHttpErrorsFromFourHundred) {
    // A copy, since the vector that Kinds() returns is gone after this statement and a reference
    // into it would dangle.
    const Kind engine = Kinds()[1];
    ASSERT_EQ(std::string(engine.name), "EngineWebRequest");
    // 399 and 400 sit on either side of the limit; 304 shows that a redirect status counts as an
    // error of the request, yet not as an HTTP error.
    for (const auto& [status, httpError] : {std::pair{304, false}, std::pair{399, false}, std::pair{400, true},
                                            std::pair{404, true}, std::pair{500, true}}) {
        SCOPED_TRACE(status);
        backend->http = [status](const BackendLine&) {
            return std::optional<HttpAnswer>(HttpAnswer{.status = status});
        };
        auto request = engine.make(*this, Post());
        request->Post();
        ASSERT_TRUE(RunToDone(*request));
        EXPECT_TRUE(request->IsError());
        EXPECT_EQ(request->Code(), status);
        ASSERT_TRUE(request->Error());
        EXPECT_NE(request->Error()->find(httpError ? "isHttpError: True" : "isHttpError: False"), std::string::npos)
            << *request->Error();
    }
}

TEST_F(HttpTransports, ARepeatAfterResetSendsTheKeptHeadersAndANewTokenReplacesTheOld) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // A failed first attempt, so that there is something to repeat.
        backend->http = [](const BackendLine&) { return std::optional<HttpAnswer>(HttpAnswer{.status = 500}); };
        auto request = kind.make(*this, Post());
        request->SetHeaders({{"Authorization", "old-token"}, {"X-Request-Id", "id-1"}});
        request->Post();
        ASSERT_TRUE(RunToDone(*request));
        ASSERT_EQ(request->Code(), 500);

        // Clears the finished state but not the headers: the second Post() has no SetHeaders()
        // before it, and the server must still see both.
        request->Reset();
        EXPECT_FALSE(request->IsDone());
        request->Post();
        ASSERT_TRUE(RunToDone(*request));
        EXPECT_EQ(HttpLines().back().Header("Authorization"), "old-token");
        EXPECT_EQ(HttpLines().back().Header("X-Request-Id"), "id-1");

        backend->http = [](const BackendLine&) { return std::optional<HttpAnswer>(HttpAnswer{.status = 200}); };
        request->Reset();
        request->SetHeaders({{"Authorization", "new-token"}, {"X-Request-Id", "id-1"}});
        request->Post();
        ASSERT_TRUE(RunToDone(*request));
        EXPECT_EQ(request->Code(), 200);
        const BackendLine last = HttpLines().back();
        // Counted by hand because a lookup by name could hide a duplicate: a new token added
        // beside the old one would make this 2.
        int authorizations = 0;
        for (const auto& [name, value] : last.headers) authorizations += name == "Authorization";
        EXPECT_EQ(authorizations, 1);
        EXPECT_EQ(last.Header("Authorization"), "new-token");
    }
}

// The HTTP client's request leaves its connection closed after the answer, so that each goes on a
// connection of its own; the engine's keeps it for the next.
TEST_F(HttpTransports, OnlyTheHttpClientsRequestsEachTakeAConnectionOfTheirOwn) {
    // The server is willing to keep connections open, so whether one is used again is up to the
    // client.
    backend->keepAlive = true;
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const int before = backend->Connections();
        for (int i = 0; i < 2; ++i) {
            // Each request is finished and destroyed before the next is made, so a connection can
            // be used again only if it is kept outside the request object.
            auto request = kind.make(*this, Post());
            request->Post();
            ASSERT_TRUE(RunToDone(*request));
            EXPECT_EQ(request->Code(), 200);
        }
        // The name is compared as a std::string, since == on two char pointers would compare
        // addresses. Two requests take two connections for the HTTP client and one for the engine.
        EXPECT_EQ(backend->Connections() - before, kind.name == std::string("HttpClientRequest") ? 2 : 1);
    }
}

TEST_F(HttpTransports, AnUnsupportedMethodTypeIsRefusedWhenTheRequestIsMade) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        HttpRequestData data = Post();
        data.MethodType = "PUT";
        // The exception comes out of make itself, before there is a request to post.
        EXPECT_THROW(kind.make(*this, data), std::invalid_argument);
    }
}

TEST_F(HttpTransports, TheFactoryMakesTheEngineTransportForItsRecordOverTheLibrarysOwnAppData) {
    // Set up as a library user without app data of its own would.
    CoreInitializer::Init(NetworkServices{loop, asio, curl, {}}, backend->Url());
    // The empty braces passed above give no app data, so this user agent comes from the library's
    // default.
    EXPECT_EQ(AppSinglePoint::Instance()->AppData->UserAgent(), "Zestory.linux/0.0.0");
    EngineRequestData data;
    data.Method = "/geoip/GetGeoDataByIP";
    data.Timeout = 2.0f;
    auto request = AppSinglePoint::Instance()->NetworkFactory->CreateWebRequest(data);
    // The cast gives null for any other transport, so this proves that the record's type chose the
    // engine's.
    ASSERT_TRUE(dynamic_cast<EngineWebRequest*>(request.get()));
    EXPECT_EQ(request->Url(), backend->Url() + "/geoip/GetGeoDataByIP");
    request->Post();
    ASSERT_TRUE(RunToDone(*request));
    EXPECT_EQ(HttpLines().back().path, "/geoip/GetGeoDataByIP");
}

// The library's own app data reads the clock of the services it is given: its UTC offset is that
// clock's, not the machine's.
TEST_F(HttpTransports, TheLibrarysOwnAppDataTakesItsUtcOffsetFromTheServicesClock) {
    // An offset other than zero, so that the value read back can be told from that of a clock set
    // to UTC.
    SteppedClock eastern(SteppedClock::DefaultStartWallMillis, 180);
    Loop easternLoop(eastern, 7);
    CoreInitializer::Init(NetworkServices{easternLoop, asio, curl, {}}, backend->Url());
    const std::string offset = AppSinglePoint::Instance()->AppData->UTCOffset();
    // Done while the local loop and clock still exist, so that the shared instance does not
    // outlive the services it was set up with. The offset was copied into a string first.
    AppSinglePoint::Reset();
    EXPECT_EQ(offset, "180");
}

}  // namespace
}  // namespace Zestory
