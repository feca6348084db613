/*
 * Connects a service client to the request queue and hands finished requests to the handler
 * registered for their path. Send wraps metadata and body in a Request that refers back to this
 * service, and Notify finds the handler in `routes` by method. Socket, queue and session are
 * borrowed pointers; without a queue or session Send returns an empty id.
 */
#include "net/service_abstract.h"

#include <google/protobuf/message.h>

#include "net/requests_worker.h"

namespace Zestory {

ServiceAbstract::ServiceAbstract(IWebSocket& s, RequestsWorker& r, ISession& session, int group, std::string loggerName,
                                 std::string unknownFormat)
    : socket(&s),
      requests(&r),
      sessionService(&session),
      log(std::move(loggerName)),
      groupIndex(group),
      unknownMethodFormat(std::move(unknownFormat)) {}

ServiceAbstract::ServiceAbstract(ServiceWiring wiring, std::string loggerName, std::string unknownFormat)
    : socket(wiring.socket),
      requests(wiring.requests),
      sessionService(wiring.session),
      log(std::move(loggerName)),
      groupIndex(wiring.groupIndex),
      unknownMethodFormat(std::move(unknownFormat)) {}

ServiceAbstract::~ServiceAbstract() = default;

void ServiceAbstract::AddRequest(std::unique_ptr<IRequest> request, bool addFirst) {
    if (!requests) return;
    requests->AddRequest(std::move(request), addFirst);
}

std::string ServiceAbstract::Send(RequestMetadata metadata, const google::protobuf::Message* body, bool addFirst) {
    if (!requests || !sessionService) return {};
    auto request = std::make_unique<Request>(socket, std::move(metadata), body, *this, *sessionService);
    // Copied before the move: a full queue aborts and destroys the request inside AddRequest.
    std::string id = request->ID();
    AddRequest(std::move(request), addFirst);
    return id;
}

void ServiceAbstract::Notify(const IRequest& request) {
    // Raised ahead of the route lookup, so listeners hear of it even for a path without a route; a
    // handler that exists still runs afterwards.
    if (request.Code() == 406) OnGameConfigsObsolete.Raise();
    auto route = routes.find(request.Method());
    if (route == routes.end()) {
        if (unknownMethodFormat.find("{0}") != std::string::npos)
            log.WarnFormat(unknownMethodFormat, request.Method());
        else
            log.WithField("request.Method", request.Method()).Warn(unknownMethodFormat);
        return;
    }
    route->second(request);
}

void ServiceAbstract::Notify(const ::events::Event& serverEvent) {
    log.WarnFormat("unsupported event type {0}", int(serverEvent.type()));
}

bool ServiceAbstract::ParseAnswer(const IRequest& request, google::protobuf::Message& response) const {
    // A failed parse can leave `response` partly filled, so callers must not use it after false.
    if (response.ParseFromString(request.RawResponse())) return true;
    log.WithField("request.ID", request.ID())
        .WithField("request.Code", std::int64_t(request.Code()))
        .WithField("request.Method", request.Method())
        .Error("response does not parse");
    return false;
}

// The worker itself is disposed, so requests of other services that share it are dropped too. The
// pointers are cleared afterwards, which turns later Send and AddRequest calls into no-ops.
void ServiceAbstract::Dispose() {
    sessionService = nullptr;
    if (requests) requests->Dispose();
    socket = nullptr;
    requests = nullptr;
}

}  // namespace Zestory
