#pragma once
// The registry of social login providers and the flow that links a social account to the
// player's account, or unlinks it.
//
// It sends nothing itself: it drives the authentication client and reads two players' public
// settings through the profile client. When the social account already belongs to another
// player, the game's force-link delegate asks the player whether to switch to that account, to
// move the link here, or to cancel. One flow runs at a time, across every social type; every
// accepted call ends with exactly one call of its callback.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "net/service_abstract.h"
#include "net/session_service.h"

namespace Zestory {

class AuthService;
class IProfileService;

class SocialService final : public ServiceAbstract, public ISocialService {
public:
    // The main provider, when given, is registered and made the main type.
    SocialService(ServiceWiring wiring, std::unique_ptr<ISocialDataProvider> mainProvider);
    ~SocialService() override;

    void SetAuth(AuthService* auth) { authService = auth; }
    void SetProfiles(IProfileService* profiles) { profilesService = profiles; }

    const std::optional<std::string>& MainSocialType() const override { return mainSocialType; }
    ISocialDataProvider* MainSocialDataProvider() override { return GetSocialDataProvider(mainSocialType); }
    using ISocialService::Link;
    void Link(const SocialData& data, ISocialServiceForceLinkDelegate* forceLinkDelegate,
              LinkCallback callback) override;
    void Link(const std::optional<std::string>& socialType, ISocialServiceForceLinkDelegate* forceLinkDelegate,
              LinkCallback callback, bool silent) override;
    void Unlink(const std::string& socialType, LinkCallback callback) override;
    void AddSocialDataProvider(std::unique_ptr<ISocialDataProvider> provider) override;
    void RemoveSocialDataProvider(const std::optional<std::string>& socialType) override;
    void SetSocialDataProviderAsMain(const std::optional<std::string>& socialType) override;
    ISocialDataProvider* GetSocialDataProvider(const std::optional<std::string>& socialType) override;
    std::vector<ISocialDataProvider*> GetAvailableSocialDataProviders() override;

    bool IsRunning() const { return bool(onLinkUnlinkResult); }
    void Notify(const ::events::Event&) override {}
    void Dispose() override;

private:
    bool TryRunLinking(const std::optional<std::string>& socialType, ISocialServiceForceLinkDelegate* delegate,
                       LinkCallback& callback);
    void LinkData(const SocialData& data);
    void OnSocialInfo(int code, const ::auth::GetSocialInfoResponse* response);
    void OnUsersSettings(const std::string& otherUserId, const ::profiles::GetUsersSettingsResponse* response);
    void OnForceLinkChoice(ForceLinkResult choice);
    void FinalizeLinking(LinkUnlinkResult result);
    static SocialData TypeOnly(const std::optional<std::string>& socialType);

    AuthService* authService = nullptr;
    IProfileService* profilesService = nullptr;
    ISocialServiceForceLinkDelegate* forceLinkDelegate = nullptr;
    SocialData socialData;
    LinkCallback onLinkUnlinkResult;
    std::map<std::string, std::unique_ptr<ISocialDataProvider>> socialDataProviders;
    std::optional<std::string> mainSocialType;
    std::uint64_t flow = 0;  // raised by every flow: an answer of an earlier one is not this one's
};

}  // namespace Zestory
