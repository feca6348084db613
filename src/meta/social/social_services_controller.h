#pragma once
// The game's side of linking the account to a social network or games platform: one request at
// a time under the busy spinner, the settings window's link buttons kept current, the other
// account loaded when the social login belongs to another player, the social picture taken as the
// avatar, and the one-time reward for linking the social network.

#include <functional>
#include <memory>
#include <string>

#include "base/lifetime.h"
#include "base/log.h"
#include "base/routine.h"
#include "config/game_config/config_game_settings.pb.h"
#include "meta/social/social_link_service.h"
#include "meta/social/social_services_actions.h"
#include "pdata/profiles/settings.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory {

class RewardsController;

class SocialServicesController : public ISocialServicesActions, public Trackable {
public:
    static constexpr float WaitingForProfileUpdateTimeout = 5;

    // Loads the account the social login belongs to; the application sets it.
    std::function<void()> reloadBackEnd;

    void Init(RewardsController& rewards, ISocialLinkService& links);
    void Release();

    std::string GetMainSocialServiceType() override;
    void Link(const std::string& socialType) override;
    void UnLink(const std::string& socialType) override;
    bool IsAccountLinkedWithSocial(const std::string& socialType) override;
    void CheckIsLoggedInSocial(const std::string& socialType,
                               std::function<void(const std::string&, bool)> callback) override;
    bool IsSocialAvailable(const std::string& socialType) override;

    bool IsLinkUnlinkInProcess() const { return linkUnlinkInProcess; }
    bool IsWaitingForProfileUpdate() const { return waitingForProfileUpdate; }

private:
    void StartRequest();
    void LinkUnlinkResultHandler(const std::string& socialType, LinkUnlinkResult result);
    void ProfileSharedSettingsChangedHandler(const std::shared_ptr<const pdata::Settings>& current,
                                             const std::shared_ptr<const pdata::Settings>& previous);
    bool IsRewardTaken() const;
    void TakeLinkReward();
    void SelectSocialAvatar();
    void StopWaiting();
    Routine WaitForProfileUpdate();
    static void ShowSpinner(bool show);
    static void RedrawSettings();

    Logger log{"SocialServicesController"};
    RewardsController* rewardsController = nullptr;
    ISocialLinkService* linkService = nullptr;
    bool linkUnlinkInProcess = false;
    bool waitingForProfileUpdate = false;
    RoutineHandle waitingForProfileUpdateRoutine;
    std::shared_ptr<const SvConfigGame::SocialNetworkLinkRewardGroup> socialNetworkLinkReward;
};

}  // namespace Zestory
