// The queue by itself, over requests that report what a test tells them.
#include <gtest/gtest.h>

#include "base/clock.h"
#include "net/request.h"
#include "net/requests_worker.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

// A request whose answers the test sets; it writes what happened to it into a shared journal.
class ScriptedRequest final : public IRequest {
public:
    ScriptedRequest(std::vector<std::string>& journal, std::string id, int group = 1)
        : journal(journal), id(std::move(id)), group(group) {}
    // Writes the moment the worker lets go of the request, so the journal shows freeing in order
    // with posts and callbacks.
    ~ScriptedRequest() override { journal.push_back("freed " + id); }

    int ServiceGroupIndex() const override { return group; }
    const std::string& Method() const override { return id; }
    const std::string& ID() const override { return id; }
    std::int64_t TimeToStart() const override { return timeToStart; }
    // Returned by reference, so the empty text has to be a member and not a temporary.
    const std::string& RawResponse() const override { return none; }
    bool IsError() const override { return error; }
    int Code() const override { return code; }
    RequestStatus Status() const override { return status; }
    RequestType GetRequestType() const override { return RequestType::SendViaEngineRequest; }
    void Post() override {
        journal.push_back("post " + id);
        status = RequestStatus::InProcess;
    }
    // An answer is taken only while in process, and only once. One set before Post stays until the
    // first Update after it; with none set, the request goes on waiting.
    void Update() override {
        if (status != RequestStatus::InProcess || !answer) return;
        status = *answer;
        answer.reset();
    }
    // Leaves the status as it was, so a test sees only what the worker does by itself after the
    // call.
    void Complete() override { journal.push_back("complete " + id); }
    void Abort() override { journal.push_back("abort " + id); }

    std::optional<RequestStatus> answer;  // taken by the next Update
    // Zero means no wait: a repeat goes out in the same worker Update that takes the NeedRepeat
    // answer.
    std::int64_t timeToStart = 0;
    bool error = false;
    int code = 200;
    RequestStatus status = RequestStatus::New;

private:
    std::vector<std::string>& journal;
    std::string id;
    int group;
    std::string none;
};

struct Queue {
    SteppedClock clock;
    std::vector<std::string> journal;  // outlives the worker, whose requests write to it
    RequestsWorker worker{clock};

    ScriptedRequest& Add(std::string id, bool first = false, int group = 1) {
        auto request = std::make_unique<ScriptedRequest>(journal, std::move(id), group);
        // Taken before the move, which hands over the pointer but leaves the object where it is.
        // The reference is good only until the worker frees the request, so tests must not touch
        // it after a "freed" entry.
        ScriptedRequest& handle = *request;
        worker.AddRequest(std::move(request), first);
        return handle;
    }
};

TEST(RequestsWorker, ARepeatKeepsTheFrontTheFrontMayBeJumpedAndOneStartTimeCoversAllAttempts) {
    Queue q;
    ScriptedRequest& a = q.Add("a");
    q.Add("b");
    q.worker.Update();
    const std::int64_t started = q.worker.RequestInfo().startTime;
    a.answer = RequestStatus::NeedRepeat;
    // The clock is not advanced in this test, so the 1000 ms never run out and "post a" stays
    // single in the journal.
    a.timeToStart = q.clock.MonotonicMillis() + 1000;
    q.worker.Update();  // a waits; b stays behind it
    q.Add("sign-in", true);
    q.worker.Update();
    EXPECT_EQ(q.journal, (std::vector<std::string>{"post a", "post sign-in"}));
    EXPECT_EQ(q.worker.RequestInfo().id, "sign-in");
    EXPECT_GE(q.worker.RequestInfo().startTime, started);
    q.worker.RemoveRequest(a);  // waiting: taken out without a callback
    EXPECT_EQ(q.journal.back(), "freed a");
    // Left are "sign-in", in flight, and "b", which has not been posted.
    EXPECT_EQ(q.worker.Count(), 2u);
}

TEST(RequestsWorker, TheRequestInFlightCannotBeRemovedAndDisposeCallsNothing) {
    Queue q;
    ScriptedRequest& a = q.Add("a");
    q.Add("b");
    q.worker.Update();
    // No effect while "a" is in flight: the count stays at 2 and nothing is freed until Dispose.
    q.worker.RemoveRequest(a);
    EXPECT_EQ(q.worker.Count(), 2u);
    q.worker.Dispose();
    // The second call must add nothing: the journal holds one "freed" for each request, in queue
    // order, and no "complete" or "abort".
    q.worker.Dispose();
    EXPECT_EQ(q.journal, (std::vector<std::string>{"post a", "freed a", "freed b"}));
}

TEST(RequestsWorker, AnAttemptKeepsItsFirstStartTimeAcrossRepeats) {
    Queue q;
    ScriptedRequest& a = q.Add("a");
    q.worker.Update();
    const std::int64_t first = q.worker.RequestInfo().startTime;
    EXPECT_EQ(q.worker.RequestInfo().state, NetworkInfo::Request::State::InProcess) << "from its post on";
    // With timeToStart left at 0, each pass takes NeedRepeat and posts again within one Update.
    // The first post and two passes make the three "post a" entries, while the clock moves on by
    // 2000 ms and startTime does not.
    for (int attempt = 0; attempt < 2; ++attempt) {
        q.clock.AdvanceMillis(1000);
        a.answer = RequestStatus::NeedRepeat;
        q.worker.Update();
    }
    EXPECT_EQ(q.worker.RequestInfo().startTime, first);
    EXPECT_EQ(q.worker.RequestInfo().state, NetworkInfo::Request::State::InProcess);
    EXPECT_EQ(q.worker.RequestInfo().type, NetworkInfo::Request::Type::Http);
    a.answer = RequestStatus::HasResponse;
    q.worker.Update();
    // The request is already freed here, so its info must not depend on the object still being
    // there.
    EXPECT_EQ(q.worker.RequestInfo().state, NetworkInfo::Request::State::Success);
    EXPECT_EQ(q.journal, (std::vector<std::string>{"post a", "post a", "post a", "complete a", "freed a"}));
}

// A request found ended while in flight is a fault of its own: it is named in the log and dropped,
// and the next request goes at once.
TEST(RequestsWorker, ARequestFoundEndedInFlightIsLoggedDroppedAndTheNextGoes) {
    Queue q;
    ScriptedRequest& a = q.Add("a");
    q.Add("b");
    q.worker.Update();
    a.answer = RequestStatus::Done;
    // Has to be in place before the Update that logs the error.
    Testing::ExpectLogError invalid("Invalid request status!");
    q.worker.Update();
    EXPECT_EQ(invalid.Count(), 1);
    // One Update does it all: "a" goes without "complete" or "abort", then "b" is posted.
    EXPECT_EQ(q.journal, (std::vector<std::string>{"post a", "freed a", "post b"}));
    EXPECT_EQ(q.worker.Count(), 1u);
    EXPECT_EQ(q.worker.RequestInfo().id, "b");
}

}  // namespace
}  // namespace Zestory
