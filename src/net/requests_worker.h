#pragma once
// The one serial queue through which every request of every service reaches the back end.
//
// Exactly one request is in flight for the whole client. The front request is the next one
// sent; one waiting to be repeated keeps its place at the front, so nothing behind it goes
// meanwhile. Sign-in requests are put at the front. When a request ends in an error, the
// requests of its service group that were waiting are aborted (code -4) before its own
// callback runs. Callbacks may queue, remove or dispose freely: the walk notices.

#include <cstddef>
#include <list>
#include <memory>

#include "base/log.h"
#include "net/network_info.h"

namespace Zestory {

class Clock;
class IRequest;

class RequestsWorker {
public:
    static constexpr std::size_t DefaultCapacity = 100;

    RequestsWorker(const Clock& clock, std::size_t capacity = DefaultCapacity);
    ~RequestsWorker();
    RequestsWorker(const RequestsWorker&) = delete;

    bool IsEmpty() const { return requests.empty(); }
    std::size_t Count() const { return requests.size(); }
    NetworkInfo::Request RequestInfo() const { return requestInfo; }

    // Queues a request; when the queue is full (and not `addFirst`), aborts it at once.
    void AddRequest(std::unique_ptr<IRequest> request, bool addFirst);
    // Takes a waiting request out without a callback; the request in flight stays.
    void RemoveRequest(const IRequest& request);
    void Update();
    // Drops every request without a callback. Harmless twice.
    void Dispose();
    bool Disposed() const { return disposed; }

private:
    using List = std::list<std::unique_ptr<IRequest>>;

    void Process(List::iterator node);
    void LogStatus(const IRequest& request, std::string_view message) const;
    std::int64_t LocalNowMs() const;

    const Clock& clock;
    NetworkInfo::Request requestInfo;
    Logger log{"Vexo.RequestsWorker"};
    std::size_t maxLength;
    List requests;
    std::optional<List::iterator> current;
    bool disposed = false;
};

}  // namespace Zestory
