#pragma once
// The two social logins the back end accepts: the games platform's sign-in ("google", the main
// provider, used silently at start-up) and the social network's login ("facebook", for linking
// from the settings). Each turns the outside SDK's state into a `SocialData` record and reports
// every finished interactive login through `OnAuthenticateEvent`. On the desktop both SDKs say
// nobody is signed in, so both hand on the empty record of their type.

#include <cstdint>
#include <functional>
#include <string>

#include "base/lifetime.h"
#include "base/log.h"
#include "engine/platform/sdk.h"
#include "net/session.h"

namespace Zestory {

class Loop;

// What both providers share: one pending login at a time, its stopwatch, and the delivery of
// the record that every path of a login ends with.
class SocialLoginProviderBase : public ISocialDataProvider, public Trackable {
public:
    const std::string& SocialType() const override { return type; }
    void Reset() override { onSocialDataCallback = nullptr; }
    void Dispose() override;

protected:
    SocialLoginProviderBase(std::string type, std::string loggerName, Loop& loop);
    // Keeps the callback and restarts the stopwatch; false, with the caller answered at once by
    // the empty record, while another login is pending.
    bool BeginLogin(std::function<void(const SocialData&)>& callback);
    bool IsPending() const { return bool(onSocialDataCallback); }
    // Hands the pending caller, if any, the SDK's record: filled when `userId` is given.
    void Deliver(std::optional<std::string> token, std::optional<std::string> userId);
    void DeliverEmpty() { Deliver(std::nullopt, std::nullopt); }
    void ReportLogin(bool loggedIn, const std::string& error);

    const std::string type;
    Logger log;
    Loop& loop;

private:
    std::function<void(const SocialData&)> onSocialDataCallback;
    std::int64_t startNanos = 0;
};

class GamesPlatformLoginProvider final : public SocialLoginProviderBase {
public:
    GamesPlatformLoginProvider(IGamesPlatformSignIn& sdk, Loop& loop);

    void Login(std::function<void(const SocialData&)> callback, bool silent) override;
    void Logout() override;
    void CheckIsLoggedIn(std::function<void(const std::string&, bool)> callback) override;

private:
    void AuthCallback(SignInStatus status);
    void PrepareSocialData();

    IGamesPlatformSignIn& sdk;
};

class SocialNetworkLoginProvider final : public SocialLoginProviderBase {
public:
    SocialNetworkLoginProvider(ISocialNetworkSdk& sdk, Loop& loop);

    // `silent` has no effect.
    void Login(std::function<void(const SocialData&)> callback, bool silent) override;
    void Logout() override;
    void CheckIsLoggedIn(std::function<void(const std::string&, bool)> callback) override;

    std::int64_t timeoutInFrames = 120;

private:
    void InitSocialNetworkCallback();
    void StartLogin();
    void AuthCallback(const std::string& error);
    void TimeoutFrame(std::uint64_t login, std::int64_t frame);
    void PrepareSocialData();

    ISocialNetworkSdk& sdk;
    std::uint64_t loginCount = 0;  // which login a time-out frame belongs to
};

}  // namespace Zestory
