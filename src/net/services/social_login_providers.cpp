/*
 * Runs one login at a time against an outside sign-in SDK and turns the SDK's state into a single
 * SocialData answer. BeginLogin stores the callback, the SDK's reply leads to PrepareSocialData,
 * and Deliver empties the callback slot and then calls what was in it. The slot doubles as the
 * pending flag, so after Reset, Dispose or a delivery a late reply finds nobody to answer. The
 * social network's login adds a time-out, tied by loginCount to the login that started it.
 * Callbacks given to an SDK hold a Ref and test it, since the provider may be gone by then.
 */
#include "net/services/social_login_providers.h"

#include <utility>

#include "base/loop.h"

namespace Zestory {

// --- what both share ---

SocialLoginProviderBase::SocialLoginProviderBase(std::string t, std::string loggerName, Loop& l)
    : type(std::move(t)), log(std::move(loggerName)), loop(l) {}

bool SocialLoginProviderBase::BeginLogin(std::function<void(const SocialData&)>& callback) {
    if (onSocialDataCallback) {
        log.Warn("a login is already pending");
        if (callback) callback(SocialData{type, std::nullopt, std::nullopt, std::nullopt});
        return false;
    }
    startNanos = loop.GetClock().MonotonicNanos();
    // A missing callback becomes a no-op, because IsPending reads this slot: left empty, a login
    // without a listener would look finished.
    onSocialDataCallback = callback ? std::move(callback) : [](const SocialData&) {};
    return true;
}

void SocialLoginProviderBase::Deliver(std::optional<std::string> token, std::optional<std::string> userId) {
    SocialData data{type, std::nullopt, std::nullopt, std::nullopt};
    // The user id decides: a token that comes without one is dropped, so a record never carries a
    // token alone.
    if (userId) {
        data.SocialToken = std::move(token);
        data.SocialUserId = std::move(userId);
    }
    // Taken out first: the callback may start the next login.
    auto callback = std::exchange(onSocialDataCallback, nullptr);
    if (callback) callback(data);
}

void SocialLoginProviderBase::ReportLogin(bool loggedIn, const std::string& error) {
    // Integer division drops the fraction: 1,999,999 ns is reported as 1 ms.
    const std::int64_t elapsedMs = (loop.GetClock().MonotonicNanos() - startNanos) / 1'000'000;
    OnAuthenticateEvent.Raise(loggedIn, error, elapsedMs, type);
}

// The pending callback is dropped, not called, so a login cut off here gets no answer.
void SocialLoginProviderBase::Dispose() {
    OnAuthenticateEvent.Clear();
    onSocialDataCallback = nullptr;
}

// --- the games platform ---

GamesPlatformLoginProvider::GamesPlatformLoginProvider(IGamesPlatformSignIn& s, Loop& l)
    : SocialLoginProviderBase("google", "GamesPlatformLoginProvider", l), sdk(s) {
    sdk.Initialize(true);  // with the ID token, which the back end checks
}

void GamesPlatformLoginProvider::Login(std::function<void(const SocialData&)> callback, bool silent) {
    if (!BeginLogin(callback)) return;
    sdk.Activate();
    // Already signed in: the callback runs before Login returns, and no event is raised, as only
    // AuthCallback reports.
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
    // The record follows IsAuthenticated, not `status`, which feeds only the event.
    PrepareSocialData();
    ReportLogin(status == SignInStatus::Success, std::string(SignInStatusName(status)));
}

void GamesPlatformLoginProvider::PrepareSocialData() {
    if (sdk.IsAuthenticated())
        Deliver(sdk.IdToken(), sdk.LocalUserId());
    else
        DeliverEmpty();
}

void GamesPlatformLoginProvider::Logout() {
    if (sdk.IsAuthenticated()) sdk.SignOut();
}

void GamesPlatformLoginProvider::CheckIsLoggedIn(std::function<void(const std::string&, bool)> callback) {
    if (callback) callback(type, sdk.IsAuthenticated());
}

// --- the social network ---

SocialNetworkLoginProvider::SocialNetworkLoginProvider(ISocialNetworkSdk& s, Loop& l)
    : SocialLoginProviderBase("facebook", "SocialNetworkLoginProvider", l), sdk(s) {}

void SocialNetworkLoginProvider::Login(std::function<void(const SocialData&)> callback, bool) {
    if (!BeginLogin(callback)) return;
    // Only accepted logins are counted; StartLogin hands the number to its time-out.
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
    // The SDK's callback brings no result, so the state is asked again. A login reset in the
    // meantime starts nothing.
    if (sdk.IsInitialized()) {
        if (IsPending()) StartLogin();
        return;
    }
    const std::string error = "Failed to initialize the social network SDK";
    log.Error(error);
    DeliverEmpty();
    ReportLogin(false, error);
}

void SocialNetworkLoginProvider::StartLogin() {
    Ref<SocialNetworkLoginProvider> self(*this);
    sdk.LogIn({"public_profile"}, [self](const std::string& error) {
        if (self) self->AuthCallback(error);
    });
    const std::uint64_t login = loginCount;
    loop.Post(Callback<>(*this, [this, login] { TimeoutFrame(login, 0); }));
}

// One frame of the time-out: it counts frames from the start of the SDK's login.
void SocialNetworkLoginProvider::TimeoutFrame(std::uint64_t login, std::int64_t frame) {
    if (!IsPending() || login != loginCount) return;
    // At 120, frames 0 to 118 each post the next one and frame 119 ends the wait. A limit of 1 or
    // less ends it at frame 0.
    if (frame + 1 < timeoutInFrames) {
        loop.Post(Callback<>(*this, [this, login, frame] { TimeoutFrame(login, frame + 1); }));
        return;
    }
    PrepareSocialData();  // whatever the SDK says now; no event on this path
}

void SocialNetworkLoginProvider::AuthCallback(const std::string& error) {
    if (!IsPending()) return;  // the time-out answered already
    PrepareSocialData();
    ReportLogin(sdk.IsLoggedIn(), error);
}

void SocialNetworkLoginProvider::PrepareSocialData() {
    // Being logged in is not enough: without an access token the caller gets the empty record.
    const auto token = sdk.IsLoggedIn() ? sdk.AccessToken() : std::nullopt;
    if (token)
        Deliver(token->token, token->userId);
    else
        DeliverEmpty();
}

void SocialNetworkLoginProvider::Logout() {
    if (sdk.IsLoggedIn()) sdk.LogOut();
}

void SocialNetworkLoginProvider::CheckIsLoggedIn(std::function<void(const std::string&, bool)> callback) {
    if (callback) callback(type, sdk.IsLoggedIn());
}

}  // namespace Zestory
