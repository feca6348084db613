#pragma once
// The player's identity towards the back end, as requests, sockets and services see it.
//
// Every request reads the session token and the configuration version from the session and
// asks it for a refresh after a 403; the event socket opens with its token. `SocialData` is one
// social login, handed from the login providers to the session and the link flow.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/event.h"
#include "srv/auth/auth.pb.h"
#include "srv/profiles/profiles.pb.h"

namespace Zestory {

struct SocialData {
    std::optional<std::string> SocialType;  // "google" or "facebook"
    std::optional<std::string> SocialUserId;
    std::optional<std::string> SocialToken;
    std::optional<::auth::GameCenter> GC;  // empty for both providers

    // A social login happened: the user id is present (absent, not merely empty, means none).
    bool IsFilled() const { return SocialUserId.has_value(); }
};

// A login at an outside identity provider that hands over social data.
class ISocialDataProvider {
public:
    virtual ~ISocialDataProvider() = default;
    // (logged in, error text, elapsed milliseconds, social type) after an interactive login ended.
    Event<bool, const std::string&, std::int64_t, const std::string&> OnAuthenticateEvent;

    // The type the provider is registered under and the server is told: "google", "facebook".
    virtual const std::string& SocialType() const = 0;
    // Forgets a pending login callback, which is then never called.
    virtual void Reset() = 0;
    // Calls back once, with no `SocialUserId` when the login failed or was declined; `silent`
    // asks with as little shown as the provider can.
    virtual void Login(std::function<void(const SocialData&)> callback, bool silent) = 0;
    virtual void Logout() = 0;
    // (social type, logged in), at once.
    virtual void CheckIsLoggedIn(std::function<void(const std::string&, bool)> callback) = 0;
    // Drops the subscribers and the pending callback.
    virtual void Dispose() = 0;
};

// The player's choice when a social account belongs to another player.
enum class ForceLinkResult { LoginToOtherAccount = 0, LinkToThisAccount = 1, Cancel = 2, LinkOrLoadAccount = 3 };

// How the game settles a social account that belongs to another player: it shows both players
// and calls `forceLinkAction` once with the choice.
class ISocialServiceForceLinkDelegate {
public:
    virtual ~ISocialServiceForceLinkDelegate() = default;
    virtual void OnForceLinkToThisAccount(const std::string& socialType,
                                          const ::profiles::GetUsersSettingsResponse::Entry& currentUser,
                                          const ::profiles::GetUsersSettingsResponse::Entry& otherUser,
                                          std::function<void(ForceLinkResult)> forceLinkAction) = 0;
};

class ISession {
public:
    virtual ~ISession() = default;

    Event<const ::auth::RegisterResponse&> OnSessionRegisterEvent;

    virtual const std::string& SessionToken() const = 0;
    virtual const std::string& DeviceToken() const = 0;
    virtual const std::string& UserID() const = 0;
    virtual const std::string& SocialType() const = 0;
    virtual const std::string& ConfigVersion() const = 0;
    virtual void InitSession(ISocialDataProvider* provider, ISocialServiceForceLinkDelegate* forceLinkDelegate,
                             bool forceRegistration) = 0;
    virtual void RefreshSession() = 0;
};

}  // namespace Zestory
