#pragma once
// Brings the back-end client up: app data and transports, the client, the handlers that the rest
// of start-up needs, the session; and once the client is ready (session open, both player
// documents in), the server clock, the profile facade, the balance and what depends on it.
//
// Its failure paths: a sign-in answered 500..599 shows the error popup whose "OK" quits; no
// network (643) before the client started shows the no-connection panel with a retry; an update
// demand shows the update panel in the loading screen and the lobby, then on every later change
// into them. Any other failure leaves the loading window up while the client recovers.

#include <string>

#include "app/loading/loading_step.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "core/game_state.h"

namespace Zestory {
class AddressResolver;
class ISocialServiceForceLinkDelegate;
}  // namespace Zestory

namespace Zestory::Core::Loading {

class InitVexoLoadingStep : public IGameLoadingStep, public Trackable {
public:
    static constexpr const char* ServerErrorText =
        "Uh-oh! We are experiencing some technical issues and already working on solving them.";
    static constexpr const char* ServerErrorButton = "OK";
    static constexpr int NetworkNotReachable = 643;

    InitVexoLoadingStep(AddressResolver& resolver, ISocialServiceForceLinkDelegate* forceLinkDelegate, bool initial);
    void Run(Callback<> finishAction) override;

private:
    void OnAuthResult(int code);
    // A social login attempt ended: analytics hears of it.
    void OnSocialAuth(bool success, const std::string& message, std::int64_t durationMs, const std::string& socialType);
    void InitVexoSessionFailedHandler(int code);
    void OnNeedUpdate();
    void OnRequestError(const std::string& requestId, std::int64_t code, const std::string& method,
                        std::int64_t durationMs);
    void OnReady();
    void OnConfigsLoaded();

    Logger log{"Zestory.Core.Loading.InitVexoLoadingStep"};
    AddressResolver& addressResolver;
    ISocialServiceForceLinkDelegate* forceLinkDelegate;
    bool initial;
    Callback<> finishAction;
};

}  // namespace Zestory::Core::Loading
