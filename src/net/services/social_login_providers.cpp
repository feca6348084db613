#include "net/services/social_login_providers.h"

#include "base/loop.h"

namespace Zestory {

namespace {

SocialData Empty(const std::string& type) { return SocialData{type, std::nullopt, std::nullopt, std::nullopt}; }

}  // namespace

// --- the games platform ---

GamesPlatformLoginProvider::GamesPlatformLoginProvider(IGamesPlatformSignIn& s, Loop& l) : sdk(s), loop(l) {
    sdk.Initialize(true);  // with the ID token, which the back end checks
}

std::int64_t GamesPlatformLoginProvider::ElapsedMs() const {
    return (loop.GetClock().MonotonicNanos() - startNanos) / 1'000'000;
}

void GamesPlatformLoginProvider::Login(std::function<void(const SocialData&)> callback, bool silent) {
    if (onSocialDataCallback) {
        log.Warn("a login is already pending");
        if (callback) callback(Empty(type));
        return;
    }
    startNanos = loop.GetClock().MonotonicNanos();
    sdk.Activate();
    onSocialDataCallback = callback ? std::move(callback) : [](const SocialData&) {};
    if (sdk.IsAuthenticated()) {
        PrepareSocialData();
        return;
    }
    Ref<GamesPlatformLoginProvider> self(*this);
    sdk.Authenticate(silent ? SignInPrompt::Once : SignInPrompt::Always, [self](SignInStatus status) {
        if (self) self->AuthCallback(status);
    });
}

void GamesPlatformLoginProvider::AuthCallback(SignInStatus status) {
    PrepareSocialData();
    OnAuthenticateEvent.Raise(status == SignInStatus::Success, std::string(SignInStatusName(status)), ElapsedMs(),
                              type);
}

void GamesPlatformLoginProvider::PrepareSocialData() {
    SocialData data = Empty(type);
    if (sdk.IsAuthenticated()) {
        data.SocialToken = sdk.IdToken();
        data.SocialUserId = sdk.LocalUserId();
    }
    auto callback = std::move(onSocialDataCallback);
    onSocialDataCallback = nullptr;
    if (callback) callback(data);
}

void GamesPlatformLoginProvider::Logout() {
    if (sdk.IsAuthenticated()) sdk.SignOut();
}

void GamesPlatformLoginProvider::CheckIsLoggedIn(std::function<void(const std::string&, bool)> callback) {
    if (callback) callback(type, sdk.IsAuthenticated());
}

void GamesPlatformLoginProvider::Dispose() {
    OnAuthenticateEvent.Clear();
    onSocialDataCallback = nullptr;
}

// --- the social network ---

SocialNetworkLoginProvider::SocialNetworkLoginProvider(ISocialNetworkSdk& s, Loop& l) : sdk(s), loop(l) {}

std::int64_t SocialNetworkLoginProvider::ElapsedMs() const {
    return (loop.GetClock().MonotonicNanos() - startNanos) / 1'000'000;
}

void SocialNetworkLoginProvider::Login(std::function<void(const SocialData&)> callback, bool) {
    if (onSocialDataCallback) {
        log.Warn("a login is already pending");
        if (callback) callback(Empty(type));
        return;
    }
    startNanos = loop.GetClock().MonotonicNanos();
    onSocialDataCallback = callback ? std::move(callback) : [](const SocialData&) {};
    ++loginCount;
    if (sdk.IsInitialized()) {
        if (sdk.IsLoggedIn())
            PrepareSocialData();
        else
            StartLogin();
        return;
    }
    Ref<SocialNetworkLoginProvider> self(*this);
    sdk.Initialize([self] {
        if (self) self->InitSocialNetworkCallback();
    });
}

void SocialNetworkLoginProvider::InitSocialNetworkCallback() {
    if (sdk.IsInitialized()) {
        if (onSocialDataCallback) StartLogin();
        return;
    }
    const std::string error = "Failed to initialize the social network SDK";
    log.Error(error);
    auto callback = std::move(onSocialDataCallback);
    onSocialDataCallback = nullptr;
    if (callback) callback(Empty(type));
    OnAuthenticateEvent.Raise(false, error, ElapsedMs(), type);
}

void SocialNetworkLoginProvider::StartLogin() {
    Ref<SocialNetworkLoginProvider> self(*this);
    sdk.LogIn({"public_profile"}, [self](std::string error) {
        if (self) self->AuthCallback(error);
    });
    const std::uint64_t login = loginCount;
    loop.Post(Callback<>(*this, [this, login] { TimeoutFrame(login, 0); }));
}

// One frame of the time-out: it counts frames from the start of the SDK's login.
void SocialNetworkLoginProvider::TimeoutFrame(std::uint64_t login, std::int64_t frame) {
    if (!onSocialDataCallback || login != loginCount) return;
    if (frame + 1 < timeoutInFrames) {
        loop.Post(Callback<>(*this, [this, login, frame] { TimeoutFrame(login, frame + 1); }));
        return;
    }
    PrepareSocialData();  // whatever the SDK says now; no event on this path
}

void SocialNetworkLoginProvider::AuthCallback(const std::string& error) {
    if (!onSocialDataCallback) return;  // the time-out answered already
    PrepareSocialData();
    OnAuthenticateEvent.Raise(sdk.IsLoggedIn(), error, ElapsedMs(), type);
}

void SocialNetworkLoginProvider::PrepareSocialData() {
    SocialData data = Empty(type);
    if (sdk.IsLoggedIn())
        if (const auto token = sdk.AccessToken()) {
            data.SocialToken = token->token;
            data.SocialUserId = token->userId;
        }
    auto callback = std::move(onSocialDataCallback);
    onSocialDataCallback = nullptr;
    if (callback) callback(data);
}

void SocialNetworkLoginProvider::Logout() {
    if (sdk.IsLoggedIn()) sdk.LogOut();
}

void SocialNetworkLoginProvider::CheckIsLoggedIn(std::function<void(const std::string&, bool)> callback) {
    if (callback) callback(type, sdk.IsLoggedIn());
}

void SocialNetworkLoginProvider::Dispose() {
    OnAuthenticateEvent.Clear();
    onSocialDataCallback = nullptr;
}

}  // namespace Zestory
