#pragma once
// The back-end side of matchmaking: entering and leaving the game-logic service's queue, asking
// whether this player is still queued or already in a match (after a restart), and the three
// matchmaking pushes: a match was found (with its match token), the player was removed from the
// queue, leaving was confirmed. An enter answer's diff reaches the game profile first.

#include "net/service_abstract.h"
#include "srv/matchmake/matchmake.pb.h"
#include "srv/tavo/tavo.pb.h"

namespace Zestory {

class PDataGameBaseHolder;

class IMatchmakeService {
public:
    virtual ~IMatchmakeService() = default;

    Event<> OnMatchmakeEnter;  // an enter request was queued
    Event<const ::events::MatchmakeKickNotification&> OnMatchmakeKickNotification;
    Event<const ::events::MatchmakeResult&> OnMatchmakeResult;
    Event<const ::events::MatchmakeLeaveConfirmation&> OnMatchmakeLeaveConfirmation;

    // Sent once: a repeated enter could queue the player twice.
    virtual void EnterMatchmake(const ::tavo::EnterMatchmakeRequest& request,
                                ResponseCallback<::tavo::EnterMatchmakeResponse> callback) = 0;
    virtual void LeaveMatchmake(ResponseCallback<::tavo::LeaveMatchmakeResponse> callback) = 0;
    virtual void MatchmakeCheckState(ResponseCallback<::matchmake::CheckStateResponse> callback) = 0;
};

class MatchmakeService final : public ServiceAbstract, public IMatchmakeService {
public:
    MatchmakeService(ServiceWiring wiring, PDataGameBaseHolder& holder);

    void EnterMatchmake(const ::tavo::EnterMatchmakeRequest& request,
                        ResponseCallback<::tavo::EnterMatchmakeResponse> callback) override;
    void LeaveMatchmake(ResponseCallback<::tavo::LeaveMatchmakeResponse> callback) override;
    void MatchmakeCheckState(ResponseCallback<::matchmake::CheckStateResponse> callback) override;

    using ServiceAbstract::Notify;
    void Notify(const ::events::Event& serverEvent) override;

private:
    PDataGameBaseHolder* pDataGameBaseHolder;
    PendingCall<::matchmake::CheckStateResponse> checkState;
    PendingCall<::tavo::EnterMatchmakeResponse> enter;
    PendingCall<::tavo::LeaveMatchmakeResponse> leave;
};

}  // namespace Zestory
