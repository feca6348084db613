// The client against a server that means it harm: one that refuses or drops every socket, sends
// answers of any size, or hands out a session token that no real back end would.
#include <gtest/gtest.h>

#include "backend_fixture.h"
#include "net/transport/vexo_websocket.h"
#include "net/transport/web_request.h"
#include "srv/auth/auth.pb.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::BackendLine;
using Kind = BackendLine::Kind;

// A valid answer, made as long as wanted with a field that readers skip.
std::string Padded(const google::protobuf::Message& message, std::size_t bytes) {
    std::string out = message.SerializeAsString();
    constexpr std::uint32_t UnknownField = 1000;
    std::uint64_t tag = (UnknownField << 3) | 2;  // length-delimited
    for (std::uint64_t value : {tag, std::uint64_t(bytes)}) {
        while (value >= 0x80) {
            out += char((value & 0x7f) | 0x80);
            value >>= 7;
        }
        out += char(value);
    }
    out.append(bytes, 'x');
    return out;
}

class HostileServer : public Testing::BackendFixture {
protected:
    std::size_t Handshakes() const { return backend->Paths(Kind::Handshake).size(); }
    // The client's socket, with `closes` counting each time that it is told closed. The count stops
    // with this fixture, before the base one disposes the client (and tells the socket closed again).
    VexoWebSocket& CountedSocket() {
        auto& socket = dynamic_cast<VexoWebSocket&>(vexo->WebSocket());
        socket.OnClose.Add(counting, [this] { ++closes; });
        return socket;
    }
    int closes = 0;
    Trackable counting;
};

TEST_F(HostileServer, ASocketRefusedOrDroppedAgainAndAgainIsRetriedLessAndLessOften) {
    struct Case {
        const char* what;
        bool refuse;  // else each connection is dropped as soon as it opens
    };
    for (const Case test : {Case{"refused", true}, Case{"dropped once open", false}}) {
        ASSERT_TRUE(StartReady()) << test.what;
        const std::size_t before = Handshakes();
        if (test.refuse) backend->refuseHandshakes = 503;
        backend->CutSockets();
        // The first loss is retried at once.
        ASSERT_TRUE(RunUntil([&] { return Handshakes() > before; }, 2)) << test.what;
        std::vector<Millis> seenAt;  // when each later attempt came
        std::size_t seen = Handshakes();
        for (Millis passed{0}; passed < Millis(45'000); passed += FrameStep) {
            if (!test.refuse && backend->OpenSockets() > 0) backend->CutSockets();
            Frame();
            if (Handshakes() > seen) seen = Handshakes(), seenAt.push_back(passed);
        }
        const std::size_t attempts = Handshakes() - before;
        EXPECT_GE(attempts, 6u) << test.what;
        EXPECT_LE(attempts, 20u) << test.what;
        if (test.refuse) {
            // The same refusal again and again is a warning once in each cool-down of the 45 s.
            int warnings = 0;
            for (const LogRecord& record : Testing::CapturedLogs())
                warnings += record.level == LogLevel::Warn && record.message == "websocket error";
            EXPECT_GE(warnings, 3);
            EXPECT_LE(warnings, 4);
        }
        // A refusal is a loss at once, so the gaps are the waits: the second loss (before the loop)
        // waits up to the first back-off, each one after up to twice as long, to the longest, less
        // up to half.
        for (std::size_t i = 1; test.refuse && i < std::min<std::size_t>(seenAt.size(), 7); ++i) {
            const Millis full = std::min(VexoWebSocket::FirstBackOff * (1 << i), VexoWebSocket::LongestBackOff);
            const Millis gap = seenAt[i] - seenAt[i - 1];
            EXPECT_GE(gap, full / 2) << "attempt " << i;
            EXPECT_LE(gap, full + 4 * FrameStep) << "attempt " << i;
        }

        // Once the server is sound again the socket is back within the longest wait, and stays.
        backend->refuseHandshakes = 0;
        const int framesToWait = int((VexoWebSocket::LongestBackOff + Millis(500)) / FrameStep);
        ASSERT_TRUE(RunUntil([&] { return vexo->WebSocket().State() == WebSocketState::Open; }, framesToWait))
            << test.what;
        // After a steady while, a loss is retried at once again.
        RunFor(VexoWebSocket::SteadyAfter);
        const std::size_t steady = Handshakes();
        backend->CutSockets();
        EXPECT_TRUE(RunUntil([&] { return Handshakes() > steady; }, 2)) << test.what;
    }
}

// A listener that throws as the socket is told closed is logged, and the socket comes back all the same.
TEST_F(HostileServer, AListenerThatThrowsOnCloseIsLoggedAndTheSocketStillComesBack) {
    ASSERT_TRUE(StartReady());
    auto& socket = dynamic_cast<VexoWebSocket&>(vexo->WebSocket());
    Trackable thrower;
    socket.OnClose.Add(thrower, [] { throw std::runtime_error("a listener broke"); });
    Testing::ExpectLogError logged("exception during OnClose event call");
    const std::size_t before = Handshakes();
    backend->CutSockets();
    ASSERT_TRUE(RunUntil([&] { return Handshakes() > before && socket.State() == WebSocketState::Open; }, 20));
    EXPECT_EQ(logged.Count(), 1);
}

// Asked to connect while it waits out a back-off (a session renewed meanwhile, say), the client
// keeps to the wait: the attempt goes when the back-off ends, not at once.
TEST_F(HostileServer, AConnectDuringABackOffWaitsForItsEnd) {
    ASSERT_TRUE(StartReady());
    auto& socket = dynamic_cast<VexoWebSocket&>(vexo->WebSocket());
    backend->refuseHandshakes = 503;
    const std::size_t before = Handshakes();
    backend->CutSockets();
    // The first loss is retried at once; that refusal is the second loss, which waits.
    ASSERT_TRUE(RunUntil([&] { return Handshakes() > before && socket.State() == WebSocketState::Closed; }, 4));
    backend->refuseHandshakes = 0;
    const std::size_t refused = Handshakes();
    socket.Connect(vexo->Session());
    RunFor(2 * FrameStep);
    EXPECT_EQ(Handshakes(), refused) << "no attempt before the back-off ends";
    const int backOffFrames = int(VexoWebSocket::FirstBackOff / FrameStep) + 2;
    EXPECT_TRUE(RunUntil([&] { return socket.State() == WebSocketState::Open; }, backOffFrames));
    EXPECT_EQ(Handshakes(), refused + 1);
}

// Asked to connect once a loss's back-off is over but before its own retry, the client opens one
// socket: the pending retry is dropped, not made on top of it.
TEST_F(HostileServer, AConnectAfterALossTakesThePlaceOfItsRetry) {
    ASSERT_TRUE(StartReady());
    auto& socket = dynamic_cast<VexoWebSocket&>(vexo->WebSocket());
    const std::size_t before = Handshakes();
    backend->CutSockets();
    // Frames up to the one in which the loss is heard, stopped before the client's own update.
    bool lost = false;
    for (int frame = 0; frame < 20 && !lost; ++frame) {
        pump.PumpUntilQuiet();
        clock.Advance(FrameStep);
        loop.Step();
        lost = socket.State() == WebSocketState::Closed;
        if (!lost) vexo->Update();
    }
    ASSERT_TRUE(lost);
    ASSERT_EQ(Handshakes(), before) << "the retry is still to come";
    socket.Connect(vexo->Session());
    ASSERT_TRUE(RunUntil([&] { return socket.State() == WebSocketState::Open; }));
    RunFor(Millis(1000));
    EXPECT_EQ(Handshakes(), before + 1);
    EXPECT_EQ(backend->OpenSockets(), 1u);
}

// A socket that the server closes on purpose is told closed once, and the client opens another.
TEST_F(HostileServer, ASocketTheServerClosesIsToldClosedOnceAndOpenedAgain) {
    ASSERT_TRUE(StartReady());
    auto& socket = CountedSocket();
    const std::size_t before = Handshakes();
    backend->CloseSockets();
    ASSERT_TRUE(RunUntil([&] { return closes == 1; }));
    ASSERT_TRUE(RunUntil([&] { return Handshakes() == before + 1 && socket.State() == WebSocketState::Open; }));
    RunFor(Millis(500));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(backend->OpenSockets(), 1u);
}

// Asked to connect while its socket is open, the client says so, gives the open socket up and
// opens a new one.
TEST_F(HostileServer, AConnectWhileTheSocketIsOpenGivesTheOldOneUpFirst) {
    ASSERT_TRUE(StartReady());
    auto& socket = CountedSocket();
    const std::size_t before = Handshakes();
    {
        Testing::ExpectLogError reopened("Socket exists already");
        socket.Connect(vexo->Session());
        EXPECT_EQ(reopened.Count(), 1);
    }
    EXPECT_EQ(closes, 1);
    ASSERT_TRUE(RunUntil([&] { return Handshakes() == before + 1 && socket.State() == WebSocketState::Open; }));
    RunFor(Millis(500));
    EXPECT_EQ(Handshakes(), before + 1) << "one new socket";
    EXPECT_EQ(backend->OpenSockets(), 1u) << "the old one is gone";
    // Given up while it still connects, a socket is aborted: that is the one close, and no
    // reconnection follows it.
    socket.Close();
    EXPECT_EQ(closes, 2);
    {
        Testing::ExpectLogError reopened("Socket exists already", Testing::ExpectLogError::MayNotCome);
        socket.Connect(vexo->Session());
    }
    socket.Close();
    EXPECT_EQ(closes, 3);
    const std::size_t after = Handshakes();
    RunFor(Millis(2000));
    EXPECT_EQ(closes, 3);
    EXPECT_LE(Handshakes(), after + 1);
    EXPECT_EQ(socket.State(), WebSocketState::Closed);
    EXPECT_EQ(backend->OpenSockets(), 0u) << "nothing of it is left open on the server";
    // An open socket given up whose connection then breaks tells nothing more: no second close,
    // no reconnection.
    socket.Connect(vexo->Session());
    ASSERT_TRUE(RunUntil([&] { return socket.State() == WebSocketState::Open; }));
    socket.Close();
    backend->CutSockets();
    const std::size_t cut = Handshakes();
    RunFor(Millis(2000));
    EXPECT_EQ(closes, 4);
    EXPECT_EQ(Handshakes(), cut);
}

TEST_F(HostileServer, AnAnswerOrFramePastItsBoundIsRefused) {
    Testing::ExpectLogError repeating("failed request repeating");
    // A registration answer that would be sound but for its length: refused as no answer, and
    // asked for again.
    backend->http = [this](const BackendLine& line) -> std::optional<Testing::HttpAnswer> {
        auto answer = backend->DefaultHttp(line);
        if (answer && line.path == "/auth/register") {
            ::auth::RegisterResponse response;
            response.ParseFromString(answer->body);
            answer->body = Padded(response, MaxAnswerBytes);
        }
        return answer;
    };
    StartClient();
    const auto registrations = [&] {
        const auto paths = backend->Paths(Kind::Http);
        return std::count(paths.begin(), paths.end(), "/auth/register");
    };
    ASSERT_TRUE(RunUntil([&] { return registrations() >= 2 && repeating.Count() >= 1; }));
    EXPECT_FALSE(vexo->IsSessionTokenObtained());

    // On the event socket a frame that long ends the connection; the next one opens.
    backend->http = nullptr;
    ASSERT_TRUE(StartReady());
    const std::size_t before = Handshakes();
    backend->PushRaw(std::string(MaxAnswerBytes + 1, 'x'));
    EXPECT_TRUE(RunUntil([&] { return Handshakes() > before; }, 10));
}

// How many warnings of the log say `message`.
int Warnings(const std::string& message) {
    int count = 0;
    for (const LogRecord& record : Testing::CapturedLogs())
        count += record.level == LogLevel::Warn && record.message == message;
    return count;
}

TEST_F(HostileServer, ASignInAnswerWithAnAbsurdTokenIsRefusedAndNeverSent) {
    const auto registrationGives = [&](const std::string& token) {
        backend->http = [this, token](const BackendLine& line) -> std::optional<Testing::HttpAnswer> {
            auto answer = backend->DefaultHttp(line);
            if (answer && line.path == "/auth/register") {
                ::auth::RegisterResponse response;
                response.ParseFromString(answer->body);
                response.set_sessiontoken(token);
                answer->body = response.SerializeAsString();
            }
            return answer;
        };
    };
    const std::string absurd[] = {std::string(1 << 20, 't'), std::string(513, 't'), "token\r\nX-Injected: 1", ""};
    for (const std::string& token : absurd) {
        registrationGives(token);
        std::vector<int> failures;
        MakeClient();
        vexo->OnInitSessionFailed.Add(owner, [&](int code) { failures.push_back(code); });
        const int warned = Warnings("the registration answer holds no usable session; ignored");
        vexo->StartUp(nullptr);
        ASSERT_TRUE(RunUntil([&] { return !failures.empty(); })) << token.size();
        EXPECT_EQ(Warnings("the registration answer holds no usable session; ignored"), warned + 1) << token.size();
        EXPECT_FALSE(vexo->IsSessionTokenObtained()) << token.size();
        EXPECT_TRUE(vexo->Session().SessionToken().empty()) << token.size();
        EXPECT_EQ(preferences->GetString("SvAuthSessionToken"), "") << token.size();
        EXPECT_EQ(Handshakes(), 0u) << token.size();
    }
    // A token of the longest sound length is taken.
    const std::string longest(512, 't');
    registrationGives(longest);
    MakeClient();
    vexo->StartUp(nullptr);
    ASSERT_TRUE(RunUntil([&] { return vexo->IsSessionTokenObtained(); }));
    EXPECT_EQ(vexo->Session().SessionToken(), longest);
}

// A sign-in of a known device whose answer holds an absurd token keeps the session held before.
TEST_F(HostileServer, ASignInAnswerWithAnAbsurdTokenLeavesTheHeldSessionAsItWas) {
    ASSERT_TRUE(StartReady());
    SessionService& session = vexo->Session();
    const std::string held = session.SessionToken();
    ASSERT_FALSE(held.empty());
    std::vector<SessionService::Result> results;
    session.OnSessionInfoResult.Add(owner, [&](SessionService::Result r) { results.push_back(r); });
    const std::string absurd[] = {std::string(1 << 20, 't'), "token\r\nX-Injected: 1", ""};
    for (const std::string& token : absurd) {
        backend->http = [&](const BackendLine& line) -> std::optional<Testing::HttpAnswer> {
            auto answer = backend->DefaultHttp(line);
            if (answer && line.path == "/auth/authenticate") {
                ::auth::AuthResponse response;
                response.ParseFromString(answer->body);
                response.set_sessiontoken(token);
                answer->body = response.SerializeAsString();
            }
            return answer;
        };
        const std::size_t before = results.size();
        const int warned = Warnings("the sign-in answer holds no usable session; ignored");
        session.RefreshSession();
        ASSERT_TRUE(RunUntil([&] { return results.size() > before; })) << token.size();
        EXPECT_EQ(Warnings("the sign-in answer holds no usable session; ignored"), warned + 1) << token.size();
        EXPECT_FALSE(results.back().success) << token.size();
        EXPECT_EQ(session.SessionToken(), held) << token.size();
        EXPECT_EQ(preferences->GetString("SvAuthSessionToken"), held) << token.size();
    }
}

}  // namespace
}  // namespace Zestory
