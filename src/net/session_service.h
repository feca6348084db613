#pragma once
// The session: the identity kept between runs, and the sign-in flow.
//
// It logs in silently with the main social provider, then registers a new account when no
// device token is known, links the provider's account when it is not the session's, or signs in
// with the device token, with or without the social data. Every result updates the identity and
// the five "SvAuth" keys of app storage, which is owner-only; nothing of it is ever logged.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "net/session.h"
#include "srv/config/config.pb.h"

namespace Zestory {

class AuthService;
class ISocialService;

// The outcome of the social link flow, as the session's callback receives it.
enum class LinkUnlinkResult {
    AlreadyLinkedToThisAccount = 0,
    LinkedToThisAccount = 1,
    LinkedToOtherAccount = 2,
    Unlinked = 3,
    Failed = 4,
    Canceled = 5,
};

// The registry of social login providers and the link and unlink flow of a social account.
class ISocialService {
public:
    using LinkCallback = std::function<void(const SocialData&, LinkUnlinkResult)>;
    virtual ~ISocialService() = default;
    virtual const std::optional<std::string>& MainSocialType() const = 0;
    virtual ISocialDataProvider* MainSocialDataProvider() = 0;
    // With credentials the caller has; no proof message.
    void Link(const std::string& socialType, const std::string& socialToken, const std::string& socialUserId,
              ISocialServiceForceLinkDelegate* forceLinkDelegate, LinkCallback callback) {
        Link(SocialData{socialType, socialUserId, socialToken, std::nullopt}, forceLinkDelegate, std::move(callback));
    }
    virtual void Link(const SocialData& data, ISocialServiceForceLinkDelegate* forceLinkDelegate,
                      LinkCallback callback) = 0;
    // Logs in with the registered provider of that type first.
    virtual void Link(const std::optional<std::string>& socialType, ISocialServiceForceLinkDelegate* forceLinkDelegate,
                      LinkCallback callback, bool silent) = 0;
    virtual void Unlink(const std::string& socialType, LinkCallback callback) = 0;
    // Takes ownership; a type already registered is refused and the first provider stays.
    virtual void AddSocialDataProvider(std::unique_ptr<ISocialDataProvider> provider) = 0;
    virtual void RemoveSocialDataProvider(const std::optional<std::string>& socialType) = 0;
    virtual void SetSocialDataProviderAsMain(const std::optional<std::string>& socialType) = 0;
    virtual ISocialDataProvider* GetSocialDataProvider(const std::optional<std::string>& socialType) = 0;
    virtual std::vector<ISocialDataProvider*> GetAvailableSocialDataProviders() = 0;
};

class SessionService final : public ISession, public Trackable {
public:
    struct Result {
        bool success = false;
        int code = 0;
    };

    SessionService();
    ~SessionService() override;

    // The session token as last stored: for those that outlive a back-end client, such as the
    // log shipper's uploads.
    static std::string StoredSessionToken();

    Event<Result> OnSessionInfoResult;
    Event<const SocialData&> OnSocialDataInfoResult;

    const std::string& SessionToken() const override { return sessionToken; }
    const std::string& DeviceToken() const override { return deviceToken; }
    const std::string& UserID() const override { return userId; }
    const std::string& SocialType() const override { return socialType; }
    const std::string& SocialUserId() const { return socialUserId; }
    const std::string& ConfigVersion() const override { return configVersion; }

    void SetAuth(AuthService& auth);
    void SetSocial(ISocialService* social) { socialService = social; }
    void InitSession(ISocialDataProvider* provider, ISocialServiceForceLinkDelegate* forceLinkDelegate,
                     bool forceRegistration) override;
    void RefreshSession() override;
    void Dispose();

    // The configuration client's metadata answer: its version goes out as "x-config-version".
    void OnGetMetadataResult(int code, const ::config::GetMetadataResponse* response);

private:
    void Authorise(const SocialData& data);
    void OnLinked(const SocialData& data, LinkUnlinkResult result);
    void OnAuthenticated(int code, const std::string& type, const std::string& socialId,
                         const ::auth::AuthResponse* response);
    void OnRegistered(int code, const std::string& type, const std::string& socialId,
                      const ::auth::RegisterResponse* response);
    void OnLinkResult(int code, const std::string& type, const std::string& socialId,
                      const ::auth::LinkSocialResponse* response);
    void OnUnlinkResult(int code, const std::string& type, const ::auth::UnlinkSocialResponse* response);
    void Store();

    Logger log{"Vexo.SessionService"};
    AuthService* authService = nullptr;
    ISocialService* socialService = nullptr;
    ISocialServiceForceLinkDelegate* forceLinkDelegate = nullptr;
    std::string sessionToken;
    std::string deviceToken;
    std::string userId;
    std::string socialType;
    std::string socialUserId;
    std::string configVersion;
};

}  // namespace Zestory
