/*
 * Signs the player in and keeps the resulting identity in memory and in app storage. InitSession
 * and RefreshSession lead to Authorise, which chooses between registering, linking a social
 * account and signing in. The answers come back as AuthService events; the sign-in and
 * registration handlers take over the new credentials, store them and raise OnSessionInfoResult.
 * SetAuth has to run before InitSession, because Authorise does nothing without an AuthService.
 */
#include "net/session_service.h"

#include <algorithm>

#include "net/app_storage.h"
#include "net/auth_service.h"

namespace Zestory {

namespace {
// Changing a key orphans what is stored: a device token that reads as "" makes the next Authorise
// register a new account.
constexpr std::string_view DeviceTokenKey = "SvAuthDeviceToken";
constexpr std::string_view SessionTokenKey = "SvAuthSessionToken";
constexpr std::string_view UserIdKey = "SvAuthUserID";
constexpr std::string_view SocialTypeKey = "SvAuthSocialType";
constexpr std::string_view SocialUserIdKey = "SvAuthSocialUserId";

// The back end's tokens are some tens of characters; the schema allows a device token 512.
constexpr std::size_t MaxCredentialLength = 512;

// A credential goes into headers and the preferences file: printable, without spaces, and short.
bool IsSoundCredential(std::string_view text) {
    if (text.empty() || text.size() > MaxCredentialLength) return false;
    // Holds for signed and unsigned char alike: a byte from 0x80 up is negative in one case and
    // above 0x7f in the other, so it fails, as do tabs and line breaks, which would break a header
    // line.
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < '\x7f'; });
}

// A template because the sign-in and registration answers are separate types with the same three
// accessors. All three must pass, so an answer is taken over whole or not at all.
template <class Response>
bool HoldsSoundCredentials(const Response& response) {
    return IsSoundCredential(response.sessiontoken()) && IsSoundCredential(response.devicetoken()) &&
           IsSoundCredential(response.userid());
}
}  // namespace

// A key that was never stored reads as "", so a first run starts without a device token and
// registers.
SessionService::SessionService()
    : sessionToken(AppStorage::Get(SessionTokenKey, "")),
      deviceToken(AppStorage::Get(DeviceTokenKey, "")),
      userId(AppStorage::Get(UserIdKey, "")),
      socialType(AppStorage::Get(SocialTypeKey, "")),
      socialUserId(AppStorage::Get(SocialUserIdKey, "")) {}

SessionService::~SessionService() { Dispose(); }

// Reads storage rather than a live session, so after a 601 it still returns the earlier token
// until the next Store.
std::string SessionService::StoredSessionToken() { return AppStorage::Get(SessionTokenKey, ""); }

void SessionService::SetAuth(AuthService& auth) {
    authService = &auth;
    auth.OnAuthenticateResult.Add(*this, &SessionService::OnAuthenticated);
    auth.OnRegisterResult.Add(*this, &SessionService::OnRegistered);
    auth.OnLinkSocialResult.Add(*this, &SessionService::OnLinkResult);
    auth.OnUnlinkSocialResult.Add(*this, &SessionService::OnUnlinkResult);
}

void SessionService::Dispose() {
    // Safe to repeat: the pointer is null after the first call, so the handlers are removed once.
    // Authorise returns early from then on.
    if (authService) {
        authService->OnAuthenticateResult.Remove(*this, &SessionService::OnAuthenticated);
        authService->OnRegisterResult.Remove(*this, &SessionService::OnRegistered);
        authService->OnLinkSocialResult.Remove(*this, &SessionService::OnLinkResult);
        authService->OnUnlinkSocialResult.Remove(*this, &SessionService::OnUnlinkResult);
    }
    authService = nullptr;
    socialService = nullptr;
    forceLinkDelegate = nullptr;
}

void SessionService::InitSession(ISocialDataProvider* provider, ISocialServiceForceLinkDelegate* delegate,
                                 bool forceRegistration) {
    forceLinkDelegate = delegate;
    // Authorise takes an empty device token as the sign to register. Storage is left alone here,
    // so the old identity is replaced there only by a later Store.
    if (forceRegistration) deviceToken.clear();
    if (provider) {
        provider->Login(
            [this, life = LifeToken(*this)](const SocialData& data) {
                // The login may end after this session is gone; the token is checked before any
                // member is touched.
                if (!life.Alive()) return;
                OnSocialDataInfoResult.Raise(data);
                Authorise(data);
            },
            true);
        return;
    }
    const SocialData empty;
    OnSocialDataInfoResult.Raise(empty);
    Authorise(empty);
}

// Empty social data skips the link branch, so this signs in with the device token, or registers if
// there is none.
void SessionService::RefreshSession() { Authorise(SocialData{}); }

// With a device token, the route depends on the social data. If the session holds "google" and id
// 7, then "facebook" with any id goes to Link, "google" with id 8 signs in with that data, and
// "google" with id 7, or no login, signs in by device token alone.
void SessionService::Authorise(const SocialData& data) {
    if (!authService) return;
    if (deviceToken.empty()) {
        authService->Register(data);
        return;
    }
    SocialData social;
    if (data.IsFilled()) {
        if (data.SocialType.value_or("") != socialType) {
            if (socialService) {
                socialService->Link(data, forceLinkDelegate,
                                    [this, life = LifeToken(*this)](const SocialData& back, LinkUnlinkResult result) {
                                        if (life.Alive()) OnLinked(back, result);
                                    });
                // Sign-in waits for the link flow; OnLinked resumes it.
                return;
            }
        } else if (data.SocialUserId != socialUserId) {
            social = data;
        }
    }
    authService->Authenticate(deviceToken, social);
}

void SessionService::OnLinked(const SocialData& data, LinkUnlinkResult result) {
    switch (result) {
        case LinkUnlinkResult::Failed:
        // Goes on without the social data; passing it again would lead straight back to Link.
        case LinkUnlinkResult::Canceled: Authorise(SocialData{}); break;
        case LinkUnlinkResult::LinkedToThisAccount: Authorise(data); break;
        case LinkUnlinkResult::AlreadyLinkedToThisAccount:
            // Recorded before Authorise so that type and id match there and it signs in instead of
            // linking again.
            socialType = data.SocialType.value_or("");
            socialUserId = data.SocialUserId.value_or("");
            Store();
            Authorise(data);
            break;
        case LinkUnlinkResult::LinkedToOtherAccount:
        // No sign-in is started for these two, and no session result is raised from here.
        case LinkUnlinkResult::Unlinked: break;
    }
}

void SessionService::OnAuthenticated(int code, const std::string& type, const std::string& socialId,
                                     const ::auth::AuthResponse* response) {
    Result result{false, code};
    if (response && !HoldsSoundCredentials(*response)) {
        log.Warn("the sign-in answer holds no usable session; ignored");
        // From here an unusable answer counts as none: the identity stays as it was and the result
        // reports failure along with the code received.
        response = nullptr;
    }
    if (response) {
        deviceToken = response->devicetoken();
        sessionToken = response->sessiontoken();
        userId = response->userid();
        // An empty type or id keeps the known one, so signing in by device token alone does not
        // erase the link. OnRegistered overwrites both, since a new account must not inherit them.
        if (!type.empty()) socialType = type;
        if (!socialId.empty()) socialUserId = socialId;
        Store();
        result.success = true;
    } else if (code == 601) {
        // Unknown to the server: forgotten in memory; storage keeps it until the next success.
        deviceToken.clear();
        // With the device token gone too, the next Authorise registers instead of repeating this
        // sign-in.
        userId.clear();
        sessionToken.clear();
        socialType.clear();
        socialUserId.clear();
    }
    OnSessionInfoResult.Raise(result);
}

void SessionService::OnRegistered(int code, const std::string& type, const std::string& socialId,
                                  const ::auth::RegisterResponse* response) {
    Result result{false, code};
    if (response && !HoldsSoundCredentials(*response)) {
        log.Warn("the registration answer holds no usable session; ignored");
        response = nullptr;
    }
    if (response) {
        deviceToken = response->devicetoken();
        sessionToken = response->sessiontoken();
        userId = response->userid();
        socialType = type;
        socialUserId = socialId;
        // Raised after the fields are set, so subscribers already read the new identity from the
        // session, but before it is stored.
        OnSessionRegisterEvent.Raise(*response);
        Store();
        result.success = true;
    }
    OnSessionInfoResult.Raise(result);
}

void SessionService::OnLinkResult(int code, const std::string& type, const std::string& socialId,
                                  const ::auth::LinkSocialResponse*) {
    if (code != 200) return;
    socialType = type;
    socialUserId = socialId;
    Store();
}

void SessionService::OnUnlinkResult(int code, const std::string& type, const ::auth::UnlinkSocialResponse*) {
    // Unlinking a type other than the session's own leaves the recorded one in place.
    if (code != 200 || type != socialType) return;
    socialType.clear();
    socialUserId.clear();
    Store();
}

void SessionService::OnGetMetadataResult(int, const ::config::GetMetadataResponse* response) {
    // Without an answer the last known version stays in use.
    if (response) configVersion = response->version();
}

// Writes all five keys together, whichever changed. Exceptions end here, so the handlers still
// reach their result event when saving fails.
void SessionService::Store() {
    try {
        AppStorage::Add(DeviceTokenKey, deviceToken);
        AppStorage::Add(SessionTokenKey, sessionToken);
        AppStorage::Add(UserIdKey, userId);
        AppStorage::Add(SocialTypeKey, socialType);
        AppStorage::Add(SocialUserIdKey, socialUserId);
    } catch (const std::exception& failure) {
        // The identity holds for this run; the next store tries again.
        log.Error("failed to save the session", failure);
    }
}

}  // namespace Zestory
