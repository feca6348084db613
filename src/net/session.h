#pragma once
// The player's identity towards the back end, as requests, sockets and services see it.
//
// Every request reads the session token and the configuration version from the session and
// asks it for a refresh after a 403; the event socket opens with its token. `SocialData` is one
// social login, handed from the login providers to the session and the link flow.

#include <functional>
#include <optional>
#include <string>

#include "base/event.h"
#include "srv/auth/auth.pb.h"

namespace Zestory {

struct SocialData {
    std::optional<std::string> SocialType;  // "google" or "facebook"
    std::optional<std::string> SocialUserId;
    std::optional<std::string> SocialToken;
    std::optional<::auth::GameCenter> GC;  // empty for both providers

    // A social login happened: the user id is present (absent, not merely empty, means none).
    bool IsFilled() const { return SocialUserId.has_value(); }
};

// A login that hands over social data; `silent` asks without showing anything.
class ISocialDataProvider {
public:
    virtual ~ISocialDataProvider() = default;
    virtual void Login(std::function<void(const SocialData&)> callback, bool silent) = 0;
};

// How the game settles a social account that belongs to another player.
class ISocialServiceForceLinkDelegate {
public:
    virtual ~ISocialServiceForceLinkDelegate() = default;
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
