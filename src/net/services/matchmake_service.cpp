/*
 * Sends the enter, leave and check-state requests of matchmaking and turns matchmaking pushes into
 * typed events. The constructor ties each method path to its own pending call, and the public
 * methods start requests on those same calls. The answer to an enter request carries a profile
 * diff, which is applied to the game profile holder. Pushes arrive through Notify, which passes
 * unrecognised types on to the base class.
 */
#include "net/services/matchmake_service.h"

#include "net/services/pdata_holder.h"
#include "net/services/push.h"

namespace Zestory {

namespace {
constexpr const char* EnterMatchmakeMethod = "/tavo/EnterMatchmake";
constexpr const char* LeaveMatchmakeMethod = "/tavo/LeaveMatchmake";
constexpr const char* MatchmakeCheckStateMethod = "/matchmake/CheckState";
}  // namespace

MatchmakeService::MatchmakeService(ServiceWiring wiring, PDataGameBaseHolder& holder)
    : ServiceAbstract(wiring, "Vexo.MatchmakeService", "unknown matchmake method {0}"), pDataGameBaseHolder(&holder) {
    Route<::tavo::EnterMatchmakeResponse>(EnterMatchmakeMethod, enter,
                                          [this](const ::tavo::EnterMatchmakeResponse& response) {
                                              ::events::PDataDiff diff;
                                              // When the bytes do not parse, the profile is left
                                              // untouched and only a warning is logged.
                                              if (!diff.ParseFromString(response.pdatadiff())) {
                                                  log.Warn("enter matchmake diff does not parse");
                                                  return;
                                              }
                                              // diff is a local, so the pointer is valid only
                                              // during this call.
                                              pDataGameBaseHolder->ApplyPDataDiff(&diff);
                                          });
    Route(LeaveMatchmakeMethod, leave);
    Route(MatchmakeCheckStateMethod, checkState);
}

void MatchmakeService::EnterMatchmake(const ::tavo::EnterMatchmakeRequest& request,
                                      ResponseCallback<::tavo::EnterMatchmakeResponse> callback) {
    // Has to be read before Call, which may itself make the pending call busy. Read afterwards, it
    // could suppress the event for a request that was just started. A second enter during a
    // running one finds true here and raises no OnMatchmakeEnter.
    const bool wasBusy = enter.Busy();
    Call(enter, "enter matchmake is already running", RequestMetadata(EnterMatchmakeMethod, true, 1), request,
         std::move(callback));
    if (!wasBusy) OnMatchmakeEnter.Raise();
}

void MatchmakeService::LeaveMatchmake(ResponseCallback<::tavo::LeaveMatchmakeResponse> callback) {
    const ::tavo::LeaveMatchmakeRequest request;
    Call(leave, "leave matchmake is already running", Metadata(LeaveMatchmakeMethod), request, std::move(callback));
}

void MatchmakeService::MatchmakeCheckState(ResponseCallback<::matchmake::CheckStateResponse> callback) {
    const ::matchmake::CheckStateRequest request;
    Call(checkState, "check in match is already running", Metadata(MatchmakeCheckStateMethod), request,
         std::move(callback));
}

// Each case parses the push into its own message type and raises the event only if that succeeds.
// A push that fails to parse ends here too and does not reach the base class. Handlers receive a
// reference to a local message, so they must copy what they want to keep.
void MatchmakeService::Notify(const ::events::Event& serverEvent) {
    switch (serverEvent.type()) {
        case ::events::ETMatchmakeResult: {
            ::events::MatchmakeResult result;
            if (ParsePush(log, serverEvent, result)) OnMatchmakeResult.Raise(result);
            return;
        }
        case ::events::ETMatchmakeKickNotification: {
            ::events::MatchmakeKickNotification kick;
            if (ParsePush(log, serverEvent, kick)) OnMatchmakeKickNotification.Raise(kick);
            return;
        }
        case ::events::ETMatchmakeLeaveConfirmation: {
            ::events::MatchmakeLeaveConfirmation confirmation;
            if (ParsePush(log, serverEvent, confirmation)) OnMatchmakeLeaveConfirmation.Raise(confirmation);
            return;
        }
        default: ServiceAbstract::Notify(serverEvent);
    }
}

}  // namespace Zestory
