#include "engine/platform/websocket_client.h"

#include <gtest/gtest.h>

#include "loopback_server.h"
#include "net_fixture.h"
#include "test_certificates.h"

namespace Zestory {
namespace {

using Testing::LoopbackServer;
using Testing::TestCertificates;

// Everything the socket told, in order.
struct Transcript : Trackable {
    explicit Transcript(WebSocketClient& socket) {
        socket.Opened.Add(*this,
                          [this, &socket] { lines.push_back("open " + std::to_string(socket.HandshakeStatus())); });
        socket.BinaryReceived.Add(*this, [this](const std::string& data) { lines.push_back("binary " + data); });
        socket.TextReceived.Add(*this, [this](const std::string& text) { lines.push_back("text " + text); });
        socket.Closed.Add(*this, [this, &socket](int code, const std::string& reason) {
            stateWhenEnded = socket.State();
            lines.push_back("closed " + std::to_string(code) + " " + reason);
        });
        socket.Failed.Add(*this, [this, &socket](const WebSocketFailure& failure) {
            stateWhenEnded = socket.State();
            lines.push_back("failed " + std::to_string(failure.httpStatus));
            messages.push_back(failure.message);
        });
    }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    bool Ended() const {
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.rfind("closed", 0) == 0 || l.rfind("failed", 0) == 0; });
    }
    std::vector<std::string> lines;
    std::vector<std::string> messages;
    WebSocketState stateWhenEnded = WebSocketState::Open;
};

class WebSocketTest : public Testing::NetFixture {
protected:
    WebSocketClient socket{asio, loop};
    Transcript transcript{socket};
};
ZESTORY_BOTH_NETWORK_MODES(WebSocketTest);

TEST_P(WebSocketTest, OpensWithItsHeadersAndEchoesBinaryAndTextFrames) {
    LoopbackServer server(serverAsio);
    socket.Connect(server.Url("ws", "/subscribe"),
                   {.headers = {{"Authorization", "session-token"}, {"x-ab-tag", "b"}}});
    EXPECT_EQ(socket.State(), WebSocketState::Connecting);
    ASSERT_TRUE(RunUntil([&] { return socket.State() == WebSocketState::Open; }));
    EXPECT_EQ(transcript.lines.front(), "open 101");
    ASSERT_EQ(server.Seen().size(), 1u);
    EXPECT_EQ(server.Seen()[0].target, "/subscribe");
    EXPECT_EQ(server.Seen()[0].Header("Authorization"), "session-token");
    EXPECT_EQ(server.Seen()[0].Header("x-ab-tag"), "b");

    const std::string frame("\x0a\x00\xff\x01", 4);
    socket.SendBinary(frame);
    socket.SendText("hello");
    ASSERT_TRUE(RunUntil([&] { return transcript.lines.size() == 3; }));
    EXPECT_EQ(transcript.lines[1], "binary " + frame);
    EXPECT_EQ(transcript.lines[2], "text hello");
}

TEST_P(WebSocketTest, RefusedHandshakeFailsWithItsStatus) {
    LoopbackServer server(serverAsio);
    for (int status : {403, 412}) {
        transcript.lines.clear();
        socket.Connect(server.Url("ws", "/refuse/" + std::to_string(status)));
        ASSERT_TRUE(RunUntil([&] { return transcript.Ended(); })) << status;
        EXPECT_EQ(transcript.lines, std::vector<std::string>{"failed " + std::to_string(status)});
        EXPECT_EQ(transcript.stateWhenEnded, WebSocketState::Closed);
        EXPECT_EQ(socket.HandshakeStatus(), status);
    }
    // A later attempt that never reaches a handshake reports none, not the last one's.
    transcript.lines.clear();
    socket.Connect("http://127.0.0.1/subscribe");
    ASSERT_TRUE(RunUntil([&] { return transcript.Ended(); }));
    EXPECT_EQ(transcript.lines, std::vector<std::string>{"failed 0"});
    EXPECT_EQ(socket.HandshakeStatus(), 0);
}

TEST_P(WebSocketTest, EndsOnceWhicheverSideCloses) {
    LoopbackServer server(serverAsio);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"close-me", "closed 4000 bye"},  // the server closes
        {"drop", "failed 0"},             // the server cuts the connection
        {"", "closed 1000 "},             // the client closes
    };
    for (const auto& [command, ending] : cases) {
        transcript.lines.clear();
        socket.Connect(server.Url("ws", "/subscribe"));
        ASSERT_TRUE(RunUntil([&] { return socket.State() == WebSocketState::Open; }));
        if (command.empty())
            socket.Close();
        else
            socket.SendText(command);
        ASSERT_TRUE(RunUntil([&] { return transcript.Ended(); })) << ending;
        for (int i = 0; i < 5; ++i) Frame();
        EXPECT_EQ(transcript.lines, (std::vector<std::string>{"open 101", ending}))
            << (transcript.messages.empty() ? "" : transcript.messages.back());
        EXPECT_EQ(transcript.stateWhenEnded, WebSocketState::Closed);
    }
}

// A socket closed before it opened gives up the connection at once and never opens.
TEST_P(WebSocketTest, ClosingWhileConnectingGivesUpQuietly) {
    LoopbackServer server(serverAsio);
    socket.Connect(server.Url("ws", "/subscribe"));
    ASSERT_EQ(socket.State(), WebSocketState::Connecting);
    socket.Close();
    EXPECT_EQ(socket.State(), WebSocketState::Closed);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(socket.State(), WebSocketState::Closed);
    EXPECT_TRUE(transcript.lines.empty()) << transcript.lines.front();
}

TEST_P(WebSocketTest, ReconnectsFromItsOwnFailure) {
    LoopbackServer server(serverAsio);
    int failures = 0;
    socket.Failed.Add(transcript, [&](const WebSocketFailure&) {
        if (++failures == 1) socket.Connect(server.Url("ws", "/subscribe"));
    });
    socket.Connect(server.Url("ws", "/refuse/500"));
    ASSERT_TRUE(RunUntil([&] { return socket.State() == WebSocketState::Open; }));
    EXPECT_EQ(failures, 1);
}

TEST_P(WebSocketTest, SecureSocketTrustsOnlyVerifiedPeers) {
    const auto& certificates = TestCertificates::Get();
    LoopbackServer genuine(serverAsio, LoopbackServer::Tls{certificates.serverCertPem, certificates.serverKeyPem});
    LoopbackServer impostor(serverAsio, LoopbackServer::Tls{certificates.impostorCertPem, certificates.impostorKeyPem});

    socket.Connect(genuine.Url("wss", "/subscribe"), {.tls = {certificates.caFile}});
    ASSERT_TRUE(RunUntil([&] { return socket.State() == WebSocketState::Open; }));
    socket.SendText("over tls");
    ASSERT_TRUE(RunUntil([&] { return transcript.Has("text over tls"); }));
    EXPECT_EQ(genuine.Seen().back().serverName, "") << "an address names no server";
    // A server reached by its name is asked for it, as one that holds several names needs.
    socket.Connect("wss://localhost:" + std::to_string(genuine.Port()) + "/subscribe", {.tls = {certificates.caFile}});
    ASSERT_TRUE(RunUntil([&] { return socket.State() == WebSocketState::Open; }));
    EXPECT_EQ(genuine.Seen().back().serverName, "localhost");

    transcript.lines.clear();
    socket.Connect(impostor.Url("wss", "/subscribe"), {.tls = {certificates.caFile}});
    ASSERT_TRUE(RunUntil([&] { return transcript.Ended(); }));
    EXPECT_EQ(transcript.lines, std::vector<std::string>{"failed 0"});
    EXPECT_TRUE(impostor.Seen().empty());
}

TEST_P(WebSocketTest, DroppingTheClientIsQuiet) {
    LoopbackServer server(serverAsio);
    auto doomed = std::make_unique<WebSocketClient>(asio, loop);
    Transcript heard(*doomed);
    doomed->Connect(server.Url("ws", "/subscribe"));
    ASSERT_TRUE(RunUntil([&] { return doomed->State() == WebSocketState::Open; }));
    doomed->SendText("echo me");
    doomed.reset();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(heard.lines, std::vector<std::string>{"open 101"});
}

class SteppedWebSocketTest : public WebSocketTest {};
INSTANTIATE_TEST_SUITE_P(Stepped, SteppedWebSocketTest, ::testing::Values(NetworkMode::Pumped), Testing::ModeName);

TEST_P(SteppedWebSocketTest, PingsMeasureTheRoundTripAndSilenceEndsTheConnection) {
    LoopbackServer server(serverAsio);
    socket.Connect(server.Url("ws", "/subscribe"), {.pingPeriod = Millis(1000), .idleTimeout = Millis(5000)});
    Frame();
    ASSERT_EQ(socket.State(), WebSocketState::Open) << ::testing::PrintToString(transcript.lines);
    EXPECT_FALSE(socket.Latency().has_value());
    RunFor(Millis(1100));
    ASSERT_TRUE(socket.Latency().has_value());
    EXPECT_EQ(*socket.Latency(), Millis(0));  // the pong came within the same pump

    socket.SendText("go-silent");
    RunFor(Millis(4500));
    EXPECT_EQ(socket.State(), WebSocketState::Open);
    RunFor(Millis(1600));
    EXPECT_EQ(socket.State(), WebSocketState::Closed);
    EXPECT_EQ(transcript.lines.back(), "failed 0");
}

// A pong answers the oldest ping: no other ping goes out while one waits, so a late pong measures
// the whole wait.
TEST_P(SteppedWebSocketTest, ALatePongMeasuresTheWholeWaitForItsPing) {
    LoopbackServer server(serverAsio);
    socket.Connect(server.Url("ws", "/subscribe"), {.pingPeriod = Millis(1000), .idleTimeout = Millis(10000)});
    Frame();
    ASSERT_EQ(socket.State(), WebSocketState::Open) << ::testing::PrintToString(transcript.lines);
    socket.SendText("go-silent");
    RunFor(Millis(2500));  // the ping of the first second waits through the second
    EXPECT_FALSE(socket.Latency().has_value());
    server.WakeSilent();
    ASSERT_TRUE(RunUntil([&] { return socket.Latency().has_value(); }));
    EXPECT_GE(*socket.Latency(), Millis(1400));
    EXPECT_EQ(socket.State(), WebSocketState::Open);
}

// Without pings, a peer that falls silent is given up once nothing came for the idle time, counted
// from the last frame heard.
TEST_P(SteppedWebSocketTest, WithoutPingsSilenceCountsFromTheLastFrameHeard) {
    LoopbackServer server(serverAsio);
    socket.Connect(server.Url("ws", "/subscribe"), {.idleTimeout = Millis(1000)});
    Frame();
    ASSERT_EQ(socket.State(), WebSocketState::Open) << ::testing::PrintToString(transcript.lines);
    RunFor(Millis(496));
    socket.SendText("still here?");  // echoed at once
    RunFor(Millis(704));
    EXPECT_EQ(socket.State(), WebSocketState::Open) << "700 ms of silence";
    RunFor(Millis(400));
    EXPECT_EQ(socket.State(), WebSocketState::Closed) << "1100 ms of silence";
    EXPECT_EQ(transcript.lines.back(), "failed 0");
}

TEST_P(SteppedWebSocketTest, ConnectTimeOutFollowsTheSteppedClock) {
    LoopbackServer server(serverAsio);
    socket.Connect(server.Url("ws", "/hang"), {.connectTimeout = Millis(2000)});
    RunFor(Millis(1950));
    EXPECT_EQ(socket.State(), WebSocketState::Connecting);
    RunFor(Millis(100));
    EXPECT_EQ(transcript.lines, std::vector<std::string>{"failed 0"});
    EXPECT_EQ(socket.State(), WebSocketState::Closed);
}

}  // namespace
}  // namespace Zestory
