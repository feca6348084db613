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

class GamesPlatformLoginProvider final : public ISocialDataProvider, public Trackable {
public:
    GamesPlatformLoginProvider(IGamesPlatformSignIn& sdk, Loop& loop);

    const std::string& SocialType() const override { return type; }
    void Reset() override { onSocialDataCallback = nullptr; }
    // A login already pending answers the new caller at once with the empty record.
    void Login(std::function<void(const SocialData&)> callback, bool silent) override;
    void Logout() override;
    void CheckIsLoggedIn(std::function<void(const std::string&, bool)> callback) override;
    void Dispose() override;

private:
    void AuthCallback(SignInStatus status);
    void PrepareSocialData();
    std::int64_t ElapsedMs() const;

    const std::string type = "google";
    Logger log{"GamesPlatformLoginProvider"};
    IGamesPlatformSignIn& sdk;
    Loop& loop;
    std::function<void(const SocialData&)> onSocialDataCallback;
    std::int64_t startNanos = 0;
};

class SocialNetworkLoginProvider final : public ISocialDataProvider, public Trackable {
public:
    SocialNetworkLoginProvider(ISocialNetworkSdk& sdk, Loop& loop);

    const std::string& SocialType() const override { return type; }
    void Reset() override { onSocialDataCallback = nullptr; }
    // `silent` has no effect; a login already pending answers the new caller with the empty record.
    void Login(std::function<void(const SocialData&)> callback, bool silent) override;
    void Logout() override;
    void CheckIsLoggedIn(std::function<void(const std::string&, bool)> callback) override;
    void Dispose() override;

    std::int64_t timeoutInFrames = 120;

private:
    void InitSocialNetworkCallback();
    void StartLogin();
    void AuthCallback(const std::string& error);
    void TimeoutFrame(std::uint64_t login, std::int64_t frame);
    void PrepareSocialData();
    std::int64_t ElapsedMs() const;

    const std::string type = "facebook";
    Logger log{"SocialNetworkLoginProvider"};
    ISocialNetworkSdk& sdk;
    Loop& loop;
    std::function<void(const SocialData&)> onSocialDataCallback;
    std::int64_t startNanos = 0;
    std::uint64_t loginCount = 0;  // which login a time-out frame belongs to
};

}  // namespace Zestory
