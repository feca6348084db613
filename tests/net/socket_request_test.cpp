// One back-end call over the event socket, against a socket made in code: the envelope that goes
// out, the answer that ends it, and how long the attempt took on the loop's clock.
#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/loop.h"
#include "net/transport/vexo_websocket.h"
#include "net/transport/web_request_via_websocket.h"

namespace Zestory {
namespace {

// Records what is sent and never answers by itself: a test plays the back end by raising OnMessage
// or OnClose. State is constantly Open, so a request finds the socket ready whenever it is posted.
class HeldSocket final : public IWebSocket {
public:
    WebSocketState State() const override { return WebSocketState::Open; }
    std::int64_t Latency() const override { return 10; }
    void Send(const ::events::Event& ev) override { sent.push_back(ev); }
    void Connect(ISession&) override {}
    void Close() override {}
    void Update() override {}
    void Dispose() override {}

    std::vector<::events::Event> sent;
};

// Member order matters: the loop is built on the clock and the request on the loop, and the
// request is destroyed first, while the socket it was given by pointer still exists.
struct SocketCall {
    SteppedClock clock;
    Loop loop{clock, 1};
    HeldSocket socket;
    WebRequestViaWebSocket request{loop};

    SocketCall() {
        WRVWDataContainer data;
        data.Socket = &socket;
        data.Method = "/ratings/GetBoardOverview";
        data.RequestData = "body";
        // In seconds; the deadline tests below see the call end at 6000 ms, which is these 5 s
        // plus one more.
        data.Timeout = 5;
        request.Initialize("wss://backend", data);
        // One header for each case: X-Request-Id becomes the envelope's request id, Authorization
        // travels among its headers, and X-Other is dropped.
        request.SetHeaders({{"X-Request-Id", "req-1"}, {"Authorization", "Bearer t"}, {"X-Other", "stays"}});
    }
    ::events::Event Response(const std::string& id, int status) const {
        ::events::Event answer;
        answer.set_type(::events::ETResponse);
        answer.set_requestid(id);
        answer.set_statuscode(status);
        answer.set_payload("answer");
        return answer;
    }
    // The clock jumps first and the loop then runs one frame, so a deadline that falls within the
    // jump is handled before this returns.
    void Wait(std::int64_t ms) {
        clock.AdvanceMillis(ms);
        loop.BeginFrame();
        loop.RunPosted();
    }
};

TEST(SocketRequest, TheAnswerWithItsIdEndsTheCallAndTheCallTakesItsTimeOnTheLoopsClock) {
    SocketCall call;
    call.request.Post();
    ASSERT_EQ(call.socket.sent.size(), 1u);
    const ::events::Event& out = call.socket.sent[0];
    EXPECT_EQ(out.path(), "ratings/GetBoardOverview");
    EXPECT_EQ(out.requestid(), "req-1");
    EXPECT_EQ(out.payload(), "body");
    EXPECT_EQ(out.headers().count("Authorization"), 1u);
    EXPECT_EQ(out.headers().count("X-Other"), 0u) << "only the listed headers travel";
    call.Wait(250);
    call.socket.OnMessage.Raise(call.Response("req-2", 200));
    EXPECT_FALSE(call.request.IsDone()) << "another call's answer";
    call.Wait(120);
    call.socket.OnMessage.Raise(call.Response("req-1", 200));
    ASSERT_TRUE(call.request.IsDone());
    EXPECT_FALSE(call.request.IsError());
    EXPECT_EQ(call.request.RawResponse(), "answer");
    // 250 + 120 ms: the other call's answer in between neither ended the count nor restarted it.
    EXPECT_EQ(call.request.Duration(), 370);
    call.Wait(10'000);
    EXPECT_FALSE(call.request.IsError()) << "the deadline of an answered call passes unheard";
    // Each attempt listens to the socket once, and a reset one no more.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The first pass resets an answered call, the later two a call still waiting; both must
        // leave no listener behind.
        call.request.Reset();
        EXPECT_EQ(call.socket.OnMessage.Count(), 0u) << attempt;
        EXPECT_EQ(call.socket.OnClose.Count(), 0u) << attempt;
        call.request.Post();
        EXPECT_EQ(call.socket.OnMessage.Count(), 1u) << attempt;
        EXPECT_EQ(call.socket.OnClose.Count(), 1u) << attempt;
    }
    call.request.Post();  // posted again without a reset: still one ear
    EXPECT_EQ(call.socket.OnMessage.Count(), 1u);
    EXPECT_EQ(call.socket.OnClose.Count(), 1u);
}

// The envelope's path is the method without its leading slashes, however many it has.
TEST(SocketRequest, TheEnvelopesPathIsTheMethodWithoutItsLeadingSlashes) {
    for (const char* method : {"/ratings/GetBoardOverview", "ratings/GetBoardOverview", "//ratings/GetBoardOverview"}) {
        // A fresh socket for each spelling, so its list starts empty. The fixture's own request is
        // never posted, and the single envelope comes from the local one.
        SocketCall call;
        WebRequestViaWebSocket request{call.loop};
        WRVWDataContainer data;
        data.Socket = &call.socket;
        data.Method = method;
        data.Timeout = 5;
        request.Initialize("wss://backend", data);
        request.Post();
        ASSERT_EQ(call.socket.sent.size(), 1u) << method;
        EXPECT_EQ(call.socket.sent[0].path(), "ratings/GetBoardOverview") << method;
    }
}

TEST(SocketRequest, ACallEndsOnceByItsDeadlineOrTheSocketsLossAndTellsHowLongItWaited) {
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "socket lost" : "deadline");
        SocketCall call;
        call.request.Post();
        if (lost) {
            call.Wait(800);
            call.socket.OnClose.Raise();
        } else {
            // One millisecond short of 5000 + 1000, so the next Wait(1) lands exactly on the
            // deadline.
            call.Wait(5999);
            EXPECT_FALSE(call.request.IsDone()) << "the time-out and one second";
            call.Wait(1);
        }
        ASSERT_TRUE(call.request.IsDone());
        EXPECT_TRUE(call.request.IsError());
        // The code tells the two endings apart: 408 for the deadline, 0 for a lost socket.
        EXPECT_EQ(call.request.Code(), lost ? 0 : 408);
        const std::int64_t waited = lost ? 800 : 6000;
        EXPECT_EQ(call.request.Duration(), waited);
        EXPECT_NE(call.request.Error()->find("duration: " + std::to_string(waited)), std::string::npos)
            << *call.request.Error();
        // The id does match this call, so only its having ended keeps the answer from turning the
        // error into a success.
        call.socket.OnMessage.Raise(call.Response("req-1", 200));
        EXPECT_TRUE(call.request.IsError()) << "a late answer is ignored";
    }
}

// An attempt made again, reset or not, has its own deadline: the first attempt's passes unheard.
TEST(SocketRequest, ARepeatedAttemptWaitsItsOwnDeadline) {
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset first" : "posted again");
        SocketCall call;
        call.request.Post();
        call.Wait(3'000);
        if (reset) call.request.Reset();
        call.request.Post();
        // 3000 + 3500 = 6500 ms since the first Post, past its 6000, but only 3500 since the
        // second.
        call.Wait(3'500);
        EXPECT_FALSE(call.request.IsDone()) << "past the first attempt's deadline";
        call.Wait(2'500);
        ASSERT_TRUE(call.request.IsDone());
        EXPECT_EQ(call.request.Code(), 408);
        // Counted from the second Post, 3500 + 2500; from the first it would be 9000.
        EXPECT_EQ(call.request.Duration(), 6'000);
    }
}

}  // namespace
}  // namespace Zestory
