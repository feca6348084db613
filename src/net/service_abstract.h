#pragma once
// The common base of every service client, and the one pattern their operations follow.
//
// A client has one `PendingCall` slot per operation. Calling an operation whose slot is taken
// answers the new callback at once with -3 (`RUNNING`) and a warning; otherwise the callback is
// stored, the request queued, and when it completes the answer is parsed, the client's own step
// runs (a profile diff is applied before the caller hears of it), the slot is freed and then
// the callback runs, so that it may call the same operation again. A failed or aborted request
// answers with its code and no response; a 200 whose body does not parse answers `UNREADABLE`
// (-6) and no response, so that no caller waits for ever. A client is then mostly a table:
//
//     Route(TakeRewardMethod, takeReward, ApplyDiffOf<SvTavo::TakeRewardResponse>());
//     ...
//     void TavoService::TakeReward(..., ResponseCallback<SvTavo::TakeRewardResponse> callback) {
//         SvTavo::TakeRewardRequest request;
//         request.set_rewardid(rewardId);
//         Call(takeReward, "take reward is already running", Metadata(TakeRewardMethod), request, callback);
//     }

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/event.h"
#include "base/log.h"
#include "events/core/base_events.pb.h"
#include "net/request.h"

namespace Zestory {

class ISession;
class IWebSocket;
class RequestsWorker;

class IService {
public:
    virtual ~IService() = default;
    virtual int GroupIndex() const = 0;
    virtual void AddRequest(std::unique_ptr<IRequest> request, bool addFirst) = 0;
    virtual void Notify(const IRequest& request) = 0;
    virtual void Notify(const ::events::Event& serverEvent) = 0;
};

// What a caller is told: the result code (an HTTP status or a `ResponseCode`) and the parsed answer,
// or null.
// The answer lives only during the call.
template <class Response>
using ResponseCallback = std::function<void(int code, const Response* response)>;

// What a client is given by the facade: the shared socket, queue and session, and its group.
// A client made without them (a match service of its own, in tests) sends nothing.
struct ServiceWiring {
    IWebSocket* socket = nullptr;
    RequestsWorker* requests = nullptr;
    ISession* session = nullptr;
    int groupIndex = 0;
};

template <class Response>
struct PendingCall {
    bool Busy() const { return bool(callback); }
    ResponseCallback<Response> callback;
};

class ServiceAbstract : public IService, public Trackable {
public:
    // `unknownMethodFormat` is the client's warning for an answer to a path it does not serve,
    // with "{0}" for the path ("unknown auth method {0}"); without one the path goes into the
    // field "request.Method".
    ServiceAbstract(IWebSocket& socket, RequestsWorker& requests, ISession& session, int groupIndex,
                    std::string loggerName, std::string unknownMethodFormat);
    ServiceAbstract(ServiceWiring wiring, std::string loggerName, std::string unknownMethodFormat);
    ~ServiceAbstract() override;

    Event<> OnGameConfigsObsolete;  // an answer carried status 406

    int GroupIndex() const override { return groupIndex; }
    void AddRequest(std::unique_ptr<IRequest> request, bool addFirst) override;
    void Notify(const IRequest& request) override;
    // By default: the warning "unsupported event type {0}".
    void Notify(const ::events::Event& serverEvent) override;
    // Stops queueing; pending slots stay as they are and no callback runs.
    virtual void Dispose();

    // Takes the callback out of the slot, frees it, then calls it; nothing when the slot is free.
    template <class Response>
    static void InvokeHandler(int code, const Response* response, PendingCall<Response>& slot) {
        ResponseCallback<Response> callback = std::move(slot.callback);
        slot.callback = nullptr;
        if (callback) callback(code, response);
    }

protected:
    // The metadata of a call with the defaults: session token, 3 attempts 1 s apart, 5 s, over the socket.
    static RequestMetadata Metadata(std::string path) { return RequestMetadata(std::move(path)); }

    // Returns the queued request's id; empty when the call was refused as busy.
    template <class Response>
    std::string Call(PendingCall<Response>& slot, std::string_view busyWarning, RequestMetadata metadata,
                     const google::protobuf::Message& body, ResponseCallback<Response> callback) {
        if (slot.Busy()) {
            log.WithField("method", metadata.MethodPath).Warn(busyWarning);
            if (callback) callback(ResponseCode::RUNNING, nullptr);
            return {};
        }
        slot.callback = std::move(callback);
        return Send(std::move(metadata), &body);
    }

    // Queues a request without a slot; returns its id (empty when nothing was queued).
    std::string Send(RequestMetadata metadata, const google::protobuf::Message* body, bool addFirst = false);

    // How the answer to `path` is completed: parsed into `Response`, `before` run on it, then the
    // slot's callback.
    template <class Response>
    void Route(std::string path, PendingCall<Response>& slot, std::function<void(const Response&)> before = nullptr) {
        routes[std::move(path)] = [this, &slot, before = std::move(before)](const IRequest& request) {
            if (request.IsError()) return InvokeHandler<Response>(request.Code(), nullptr, slot);
            Response response;
            if (!ParseAnswer(request, response))
                return InvokeHandler<Response>(ResponseCode::UNREADABLE, nullptr, slot);
            if (before) before(response);
            InvokeHandler(request.Code(), &response, slot);
        };
    }
    void Route(std::string path, std::function<void(const IRequest&)> handler) {
        routes[std::move(path)] = std::move(handler);
    }

    // Parses the body of a successful answer; false (logged) when it does not parse.
    bool ParseAnswer(const IRequest& request, google::protobuf::Message& response) const;

    IWebSocket* socket;
    RequestsWorker* requests;
    ISession* sessionService;
    Logger log;

private:
    int groupIndex;
    std::string unknownMethodFormat;
    std::map<std::string, std::function<void(const IRequest&)>, std::less<>> routes;
};

}  // namespace Zestory
