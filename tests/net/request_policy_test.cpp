// The repeat policy, the queue and the socket transport, end to end against a scripted back end.
#include <deque>

#include "backend_fixture.h"
#include "net/auth_service.h"
#include "net/requests_worker.h"
#include "net/services/profile_service.h"
#include "net/services/tavo_service.h"
#include "net/transport/vexo_websocket.h"

namespace Zestory {
namespace {

using Testing::BackendLine;
using Testing::ScriptedBackend;
using Kind = BackendLine::Kind;

constexpr const char* Probe = "profiles/ChangeName";

class RequestPolicy : public Testing::BackendFixture {
protected:
    // Answers the probe with the scripted statuses in turn (200 when they run out); a status of
    // -1 leaves that attempt unanswered.
    void ScriptProbe(std::deque<int> statuses) {
        script = std::move(statuses);
        backend->socketRequest = [this](const ::events::Event& request) -> std::optional<::events::Event> {
            if (request.path() != Probe) return backend->DefaultSocket(request);
            int status = 200;
            if (!script.empty()) {
                status = script.front();
                script.pop_front();
            }
            if (status < 0) return std::nullopt;
            return ScriptedBackend::Answer(request, status,
                                           status == 200 ? ::profiles::ChangeNameResponse().SerializeAsString() : "");
        };
    }

    // Calls the probe and runs until its callback; the codes it was called with.
    std::vector<int> CallProbe(int maxFrames = 3000) {
        std::vector<int> codes;
        vexo->Profiles().ChangeName(
            "Chef Bea", [&codes](int code, const ::profiles::ChangeNameResponse*) { codes.push_back(code); });
        RunUntil([&] { return !codes.empty(); }, maxFrames);
        RunFor(Millis(100));
        return codes;
    }

    std::vector<BackendLine> Sends(std::string_view path) const {
        std::vector<BackendLine> sends;
        for (const auto& line : backend->Log())
            if (line.kind == Kind::SocketRequest && line.path == path) sends.push_back(line);
        return sends;
    }

    std::deque<int> script;
};

TEST_F(RequestPolicy, RepeatsByStatus) {
    Testing::ExpectLogError repeating("failed request repeating");
    Testing::ExpectLogError failed("failed to make request");
    struct Row {
        std::deque<int> answers;
        std::size_t sends;
        int code;
        int signIns;
        bool needUpdate;
        bool timed = false;  // each wait checked against the back-off
    };
    const Row rows[] = {
        {{}, 1, 200, 0, false},
        {{0, 0, 0, 0, 0}, 6, 200, 0, false, true},       // no connection: no attempt used
        {{502, 503, 504, 502}, 5, 200, 0, false, true},  // likewise
        {{408, 408, 500}, 3, 500, 0, false},             // time-outs use attempts
        {{409, 409, 409, 409}, 5, 200, 0, false},        // repeated beyond the attempts
        {{403, 403, 403, 403}, 5, 200, 4, false},        // one session refresh per 403
        {{500, 500, 500, 500}, 3, 500, 0, false, true},  // three sends in all
        {{412}, 1, 412, 0, true},                        // the game is told to update
        {{404, 200}, 1, 404, 0, false},                  // any other status is final
        {{406, 200}, 1, 406, 0, false},                  // final too, and the configs are obsolete
        {{405, 200}, 1, 405, 0, false},
    };
    ASSERT_TRUE(StartReady());
    int needUpdates = 0;
    int obsolete = 0;
    dynamic_cast<ProfileService&>(vexo->Profiles()).OnGameConfigsObsolete.Add(owner, [&] { ++obsolete; });
    int shortened = 0;  // waits that the random part made shorter
    AppSinglePoint::Instance()->NeedUpdateEvent.Add(owner, [&] { ++needUpdates; });
    for (const Row& row : rows) {
        const std::size_t before = Sends(Probe).size();
        const std::size_t signInsBefore = backend->Paths(Kind::Http).size();
        needUpdates = 0;
        const int failedBefore = failed.Count();
        ScriptProbe(row.answers);
        EXPECT_EQ(CallProbe(), std::vector<int>{row.code}) << row.answers.size();
        const std::vector<BackendLine> sends = Sends(Probe);
        ASSERT_EQ(sends.size() - before, row.sends) << row.code;
        // The first repeat a second after, then each wait twice the last, up to 8 s, less up to
        // half of it: a draw of the request's own stream, named after its id.
        Random drawn = loop.Stream("Vexo.Request.Repeat").Fork(sends[before].requestId);
        for (std::size_t i = before + 1; i < sends.size(); ++i) {
            EXPECT_EQ(sends[i].requestId, sends[before].requestId);
            const std::int64_t full = std::min<std::int64_t>(1000 << (i - before - 1), 8000);
            const std::int64_t waited = sends[i].monotonicMs - sends[i - 1].monotonicMs;
            EXPECT_GE(waited, i == before + 1 ? 1000 : full / 2) << row.code << " " << i - before;
            if (row.timed) {
                const std::int64_t wait = i == before + 1 ? full : full - drawn.Range64(0, full / 2 + 1);
                EXPECT_GE(waited, wait) << row.code << " " << i - before;
                EXPECT_LE(waited, wait + 3 * FrameStep.count()) << row.code << " " << i - before;
            }
            shortened += i > before + 1 && waited < full - 2 * FrameStep.count();
        }
        EXPECT_EQ(int(backend->Paths(Kind::Http).size() - signInsBefore), row.signIns);
        EXPECT_EQ(needUpdates > 0, row.needUpdate);
        EXPECT_EQ(obsolete, row.code == 406 ? 1 : 0) << row.code;
        obsolete = 0;
        // A final failure says "failed to make request" once, after its last send.
        EXPECT_EQ(failed.Count() - failedBefore, row.code == 200 ? 0 : 1) << row.code;
        RunUntil([&] { return vexo->Requests().IsEmpty(); });
    }
    // Of about twenty waits each drawn from up to half of its length, a few are shorter.
    EXPECT_GE(shortened, 3);
}

// A failed attempt is reported with the time that attempt took on the socket.
// A request posted again while its attempt is under way says so and sends nothing more; one told
// to complete before its answer says so too, and goes on waiting.
TEST_F(RequestPolicy, ARequestPostedAgainWhileUnderWayIsRefusedAndLogged) {
    ASSERT_TRUE(StartReady());
    ScriptProbe({-1});
    const ::profiles::ChangeNameRequest body;
    Request request(&vexo->WebSocket(), RequestMetadata("/" + std::string(Probe)), &body, vexo->Profiles(),
                    vexo->Session());
    request.Post();
    ASSERT_EQ(request.Status(), RequestStatus::InProcess);
    {
        Testing::ExpectLogError refused("invalid status for post request");
        request.Post();
        EXPECT_EQ(refused.Count(), 1);
    }
    {
        Testing::ExpectLogError early("invalid status for complete request");
        request.Complete();
        EXPECT_EQ(early.Count(), 1);
        EXPECT_EQ(request.Status(), RequestStatus::InProcess) << "still waiting for its answer";
    }
    RunFor(Millis(200));
    EXPECT_EQ(Sends(Probe).size(), 1u);
}

TEST_F(RequestPolicy, AFailedAttemptIsReportedWithTheTimeItTook) {
    Testing::ExpectLogError repeating("failed request repeating");
    ASSERT_TRUE(StartReady());
    RunFor(Millis(2000));
    std::vector<std::int64_t> durations;
    AppSinglePoint::Instance()->RequestErrorEvent.Add(
        owner, [&](const std::string&, std::int64_t, const std::string&, std::int64_t ms) { durations.push_back(ms); });
    ScriptProbe({500});
    EXPECT_EQ(CallProbe(), std::vector<int>{200});
    ASSERT_EQ(durations.size(), 1u);
    EXPECT_LE(durations[0], 3 * FrameStep.count());
}

TEST_F(RequestPolicy, ADeviceDateSetBackHoldsUpNeitherARepeatNorTheSocketsReconnect) {
    Testing::ExpectLogError repeating("failed request repeating");
    ASSERT_TRUE(StartReady());
    ScriptProbe({500});
    std::vector<int> codes;
    vexo->Profiles().ChangeName("Chef Bea", [&codes](int code, const auto*) { codes.push_back(code); });
    ASSERT_TRUE(RunUntil([&] { return Sends(Probe).size() == 1; }));
    clock.ShiftWall(-3'600'000);
    ASSERT_TRUE(RunUntil([&] { return !codes.empty(); }, 200));
    EXPECT_EQ(codes, std::vector<int>{200});
    const auto sends = Sends(Probe);
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_LT(sends[1].monotonicMs - sends[0].monotonicMs, 1000 + 3 * FrameStep.count());

    const std::size_t handshakes = backend->Paths(Kind::Handshake).size();
    backend->CutSockets();
    clock.ShiftWall(-3'600'000);
    EXPECT_TRUE(RunUntil([&] { return backend->Paths(Kind::Handshake).size() > handshakes; }, 10));
}

TEST_F(RequestPolicy, A403RefreshesTheSessionReconnectsAndRepeatsWithTheSameId) {
    Testing::ExpectLogError repeating("failed request repeating");
    ASSERT_TRUE(StartReady());
    ScriptProbe({403});
    EXPECT_EQ(CallProbe(), std::vector<int>{200});
    std::vector<std::string> after;
    bool seen = false;
    for (const auto& line : backend->Log()) {
        if (line.kind == Kind::SocketRequest && line.path == Probe) seen = true;
        if (seen && line.kind != Kind::Answer) after.push_back(line.path + " " + line.Header("Authorization"));
    }
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(after[0], std::string(Probe) + " ");
    EXPECT_EQ(after[1], "/auth/authenticate ");
    EXPECT_EQ(after[2], "/subscribe session-token-2-secret");
    EXPECT_EQ(after[3], std::string(Probe) + " ");
    const auto sends = Sends(Probe);
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ(sends[0].requestId, sends[1].requestId);
    EXPECT_EQ(sends[0].envelopeHeaders.at("Authorization"), "session-token-1-secret");
    EXPECT_EQ(sends[1].envelopeHeaders.at("Authorization"), "session-token-2-secret");
}

TEST_F(RequestPolicy, ARefusedSignInIsRepeatedWithoutQueueingMoreSignIns) {
    Testing::ExpectLogError repeating("failed request repeating");
    int refusals = 0;
    backend->http = [&](const BackendLine& line) -> std::optional<Testing::HttpAnswer> {
        if (line.path == "/auth/register" && refusals++ < 3) return Testing::HttpAnswer{403};
        return backend->DefaultHttp(line);
    };
    ASSERT_TRUE(StartReady());
    EXPECT_EQ(backend->Paths(Kind::Http),
              (std::vector<std::string>{"/auth/register", "/auth/register", "/auth/register", "/auth/register"}));
}

TEST_F(RequestPolicy, AnUnansweredCallIsSentAgainAfterEightSecondsOnTheSameSocket) {
    Testing::ExpectLogError repeating("failed request repeating");
    ASSERT_TRUE(StartReady());
    ScriptProbe({-1});
    EXPECT_EQ(CallProbe(), std::vector<int>{200});
    const auto sends = Sends(Probe);
    ASSERT_EQ(sends.size(), 2u);
    const std::int64_t gap = sends[1].monotonicMs - sends[0].monotonicMs;
    EXPECT_GE(gap, 8000);
    EXPECT_LT(gap, 8000 + 3 * FrameStep.count());
    EXPECT_EQ(backend->Paths(Kind::Handshake).size(), 1u);  // pings kept the socket alive meanwhile
}

TEST_F(RequestPolicy, AFinalErrorAbortsItsWaitingGroupMatesFirstAndSparesOtherGroups) {
    Testing::ExpectLogError failed("failed to make request");
    ASSERT_TRUE(StartReady());
    ScriptProbe({400});
    std::vector<std::string> calls;
    vexo->Profiles().ChangeName("Chef Bea",
                                [&](int code, const auto*) { calls.push_back("name " + std::to_string(code)); });
    vexo->Profiles().ChangeLanguage("ru", [&](int code, const auto*) {
        calls.push_back("language " + std::to_string(code));
        // Queued by the aborted callback: not aborted with the others.
        vexo->Profiles().SetRating(5,
                                   [&](int again, const auto*) { calls.push_back("rating " + std::to_string(again)); });
    });
    int socialCode = 0;
    vexo->Auth().OnGetSocialResult.Add(owner, [&](int code, const auto*) { socialCode = code; });
    vexo->Auth().GetSocialInfo(SocialData{});
    ASSERT_TRUE(RunUntil([&] { return calls.size() == 3 && socialCode != 0; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"language -4", "name 400", "rating 200"}));
    EXPECT_EQ(socialCode, 404);  // the scripted back end does not serve it, but it was sent
}

TEST_F(RequestPolicy, ASecondCallWhilePendingIsAnsweredRunningAtOnceAndAFullQueueAbortsInsideTheCall) {
    Testing::ExpectLogError full("RequestsList is full!");
    ASSERT_TRUE(StartReady());
    backend->socketRequest = [](const ::events::Event&) -> std::optional<::events::Event> { return std::nullopt; };
    std::vector<int> codes;
    auto record = [&codes](int code, const ::profiles::ChangeNameResponse*) { codes.push_back(code); };
    vexo->Profiles().ChangeName("Chef Bea", record);
    vexo->Profiles().ChangeName("Chef Cy", record);
    EXPECT_EQ(codes, std::vector<int>{ResponseCode::RUNNING});
    Frame();
    for (int i = 0; i < 99; ++i) vexo->Profiles().GetProfiles();
    EXPECT_EQ(vexo->Requests().Count(), 100u);
    std::vector<int> rating;
    vexo->Profiles().SetRating(4, [&](int code, const auto*) { rating.push_back(code); });
    EXPECT_EQ(rating, std::vector<int>{ResponseCode::FORCE_ABORTED});
    // Sign-in still jumps the full queue once the call in flight has ended.
    vexo->Session().RefreshSession();
    EXPECT_EQ(vexo->Requests().Count(), 101u);
}

// A socket call that the server took but never answered times out: the server is there, only
// slow, so the call goes again without telling the game that the server is out of reach.
TEST_F(RequestPolicy, ASocketCallNeverAnsweredTimesOutAndGoesAgainWithTheServerReached) {
    ASSERT_TRUE(StartReady());
    backend->socketRequest = [](const ::events::Event&) -> std::optional<::events::Event> { return std::nullopt; };
    Testing::ExpectLogError repeating("failed request repeating");
    std::vector<bool> reached;
    AppSinglePoint::Instance()->ServerReachabilityEvent.Add(owner, [&](bool r) { reached.push_back(r); });
    bool answered = false;
    vexo->Profiles().ChangeName("Chef Bea", [&](int, const auto*) { answered = true; });
    ASSERT_TRUE(RunUntil([&] { return SocketRequests("profiles/ChangeName") >= 2; }));
    EXPECT_FALSE(answered);
    ASSERT_FALSE(reached.empty());
    EXPECT_EQ(reached, std::vector<bool>(reached.size(), true));
    EXPECT_GE(repeating.Count(), 1);
}

TEST_F(RequestPolicy, ASocketCutAtEveryStageAnswersEachCallerOnce) {
    ASSERT_TRUE(StartReady());
    // Before the send: the socket is down and stays down a while; the call waits, unsent.
    backend->refuseHandshakes = 503;
    backend->CutSockets();
    RunFor(Millis(200));
    std::vector<int> codes;
    vexo->Profiles().ChangeName("Chef Bea", [&](int code, const auto*) { codes.push_back(code); });
    RunFor(Millis(2000));
    EXPECT_TRUE(Sends(Probe).empty());
    backend->refuseHandshakes = 0;
    ASSERT_TRUE(RunUntil([&] { return !codes.empty(); }));
    RunFor(Millis(500));
    EXPECT_EQ(codes, std::vector<int>{200});
    EXPECT_EQ(Sends(Probe).size(), 1u);

    // After the send, before the answer: lost with the socket, sent again on the next one.
    backend->socketRequest = [this](const ::events::Event& request) -> std::optional<::events::Event> {
        if (request.path() == Probe && Sends(Probe).size() == 2) {
            backend->CutSockets();
            return std::nullopt;
        }
        return backend->DefaultSocket(request);
    };
    codes.clear();
    vexo->Profiles().ChangeName("Chef Cy", [&](int code, const auto*) { codes.push_back(code); });
    ASSERT_TRUE(RunUntil([&] { return !codes.empty(); }));
    RunFor(Millis(500));
    EXPECT_EQ(codes, std::vector<int>{200});
    EXPECT_EQ(Sends(Probe).size(), 3u);

    // After the answer, before the queue polls it: the answer stands; nothing is sent again.
    backend->socketRequest = nullptr;
    backend->cutAfterNextAnswer = true;
    codes.clear();
    vexo->Profiles().ChangeName("Chef Di", [&](int code, const auto*) { codes.push_back(code); });
    ASSERT_TRUE(RunUntil([&] { return !codes.empty(); }));
    RunFor(Millis(2000));
    EXPECT_EQ(codes, std::vector<int>{200});
    EXPECT_EQ(Sends(Probe).size(), 4u);
}

TEST_F(RequestPolicy, DisposingWithCallsInFlightCallsNothingAfterwards) {
    ASSERT_TRUE(StartReady());
    ScriptProbe({-1});
    int called = 0;
    vexo->Profiles().ChangeName("Chef Bea", [&](int, const auto*) { ++called; });
    vexo->Profiles().SetRating(3, [&](int, const auto*) { ++called; });
    ASSERT_TRUE(RunUntil([&] { return Sends(Probe).size() == 1; }));
    vexo->Dispose();
    // Past the call's deadline: neither a time-out nor anything else answers it now.
    for (int i = 0; i < 700; ++i) {
        pump.PumpUntilQuiet();
        clock.Advance(FrameStep);
        loop.Step();
    }
    EXPECT_EQ(called, 0);
    EXPECT_EQ(backend->OpenSockets(), 0);
}

// Every record of the run, searched for the tokens the scripted back end handed out.
TEST_F(RequestPolicy, NoTokenReachesAnyLog) {
    Testing::ExpectLogError repeating("failed request repeating");
    ASSERT_TRUE(StartReady());
    ScriptProbe({403, 500});
    CallProbe();
    for (const LogRecord& record : Testing::CapturedLogs()) {
        std::string all = record.message + " " + record.exception;
        for (const auto& field : record.fields) all += " " + LogValueText(field.value);
        for (const auto& field : record.globalFields) all += " " + LogValueText(field.value);
        EXPECT_EQ(all.find("secret"), std::string::npos) << all;
        EXPECT_EQ(all.find(Request::PlaceholderToken), std::string::npos) << all;
    }
}

}  // namespace
}  // namespace Zestory
