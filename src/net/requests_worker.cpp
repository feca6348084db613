/*
 * Works through a list of owned requests, one step per Update call. The request in flight is
 * polled first, and its status decides whether it stays, is finished or is released for another
 * attempt; then, with nothing in flight, the front request is posted once its start time has come.
 * `current` is an iterator into that list, so it must be reset whenever its node is erased. Calls
 * out to a request can run code that disposes the worker, which is why `disposed` is read again
 * after them.
 */
#include "net/requests_worker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/clock.h"
#include "net/request.h"

namespace Zestory {

RequestsWorker::RequestsWorker(const Clock& c, std::size_t capacity) : clock(c), maxLength(capacity) {}

RequestsWorker::~RequestsWorker() { Dispose(); }

std::int64_t RequestsWorker::LocalNowMs() const { return clock.LocalWallMillis(); }

void RequestsWorker::AddRequest(std::unique_ptr<IRequest> request, bool addFirst) {
    if (disposed || !request) return;
    // Skips the capacity test, so the list can grow past `maxLength`. A request in flight is not
    // disturbed: list iterators survive insertion, and `current` still names its node although
    // another is now at the front.
    if (addFirst) {
        requests.push_front(std::move(request));
        return;
    }
    if (requests.size() < maxLength) {
        requests.push_back(std::move(request));
        return;
    }
    log.WithField("requests.Count", std::int64_t(requests.size())).Error("RequestsList is full!");
    // Its service hears of it inside this call; the request never enters the list.
    std::unique_ptr<IRequest> refused = std::move(request);
    refused->Abort();
}

void RequestsWorker::RemoveRequest(const IRequest& request) {
    for (auto it = requests.begin(); it != requests.end(); ++it) {
        if (it->get() != &request) continue;
        // Erasing this node would leave `current` dangling for the next Update.
        if (current && *current == it) return;
        requests.erase(it);
        return;
    }
}

void RequestsWorker::LogStatus(const IRequest& request, std::string_view message) const {
    log.WithField("request.Status", std::string(RequestStatusName(request.Status())))
        .WithField("request.ID", request.ID())
        .WithField("request.Method", request.Method())
        .Error(message);
}

void RequestsWorker::Update() {
    if (disposed || requests.empty()) return;
    if (current) {
        const List::iterator node = *current;
        IRequest& request = **node;
        request.Update();
        if (disposed) return;
        requestInfo.UpdateState(request);
        switch (request.Status()) {
            case RequestStatus::InProcess: break;
            case RequestStatus::HasResponse: Process(node); break;
            // The node stays in the list; the code below may post the front again in this same
            // call if its start time has passed.
            case RequestStatus::NeedRepeat: current.reset(); break;
            case RequestStatus::New: LogStatus(request, "Invalid request status!"); break;
            case RequestStatus::Done:
                // Logged before the erase, because `request` refers to the object the node owns.
                LogStatus(request, "Invalid request status!");
                current.reset();
                requests.erase(node);
                break;
            default: LogStatus(request, "Unknown request status!"); break;
        }
    }
    if (disposed || current || requests.empty()) return;
    const List::iterator front = requests.begin();
    IRequest& candidate = **front;
    if (candidate.TimeToStart() > clock.MonotonicMillis()) return;
    current = front;
    candidate.Post();
    if (disposed) return;
    if (requestInfo.id != candidate.ID()) requestInfo = NetworkInfo::Request(candidate, LocalNowMs());
}

void RequestsWorker::Process(List::iterator node) {
    // Ownership leaves the list before any callback runs, so callbacks see a queue without this
    // request and with nothing in flight.
    std::unique_ptr<IRequest> done = std::move(*node);
    requests.erase(node);
    current.reset();
    if (done->IsError()) {
        // Only the mates waiting now: requests their callbacks queue are not aborted with them.
        std::vector<std::string> mates;
        for (const auto& waiting : requests)
            if (waiting->ServiceGroupIndex() == done->ServiceGroupIndex()) mates.push_back(waiting->ID());
        for (const std::string& mate : mates) {
            // Looked up again by ID, since the callback of an earlier mate may have removed this
            // one and a stored iterator would dangle.
            auto it = std::find_if(requests.begin(), requests.end(), [&](const auto& r) { return r->ID() == mate; });
            if (it == requests.end()) continue;
            std::unique_ptr<IRequest> aborted = std::move(*it);
            requests.erase(it);
            aborted->Abort();
            // `done` is then destroyed without its Complete call.
            if (disposed) return;
        }
    }
    done->Complete();
}

void RequestsWorker::Dispose() {
    if (disposed) return;
    // Set before anything is destroyed, so an AddRequest made during the teardown is refused.
    disposed = true;
    current.reset();
    // Moved out first: a transport's teardown must not find a half-cleared list.
    List dropped = std::move(requests);
    requests.clear();
    dropped.clear();
}

}  // namespace Zestory
