/*
 * Maps a queued request's type and status to the coarse values of the snapshot, and asks the
 * bridge for reachability, or the platform directly while there is no bridge.
 */
#include "net/network_info.h"

#include "net/app_single_point.h"
#include "net/request.h"

namespace Zestory {

NetworkInfo::Request::Request(const IRequest& request, std::int64_t nowMs) : id(request.ID()), startTime(nowMs) {
    switch (request.GetRequestType()) {
        case RequestType::SendViaWebSocket: type = Type::Socket; break;
        case RequestType::SendViaEngineRequest:
        case RequestType::SendViaHttpClient: type = Type::Http; break;
        default: type = Type::Unknown; break;
    }
    UpdateState(request);
}

void NetworkInfo::Request::UpdateState(const IRequest& request) {
    switch (request.Status()) {
        case RequestStatus::New:
        case RequestStatus::InProcess:
        // A request waiting for its repeat still counts as in process, so a run of failed attempts
        // shows as `Failed` only once the request has ended.
        case RequestStatus::NeedRepeat: state = State::InProcess; break;
        case RequestStatus::HasResponse:
        case RequestStatus::Done: state = request.IsError() ? State::Failed : State::Success; break;
    }
}

bool NetworkInfo::IsNetworkReachable() {
    const AppSinglePoint* bridge = AppSinglePoint::Instance();
    const Reachability now = bridge ? bridge->ReadReachability() : CurrentReachability(true);
    return now == Reachability::Carrier || now == Reachability::Lan;
}

}  // namespace Zestory
