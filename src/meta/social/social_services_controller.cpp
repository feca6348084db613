/*
 * Runs the linking of social accounts and takes the reward for linking the social network. Link
 * and UnLink share one in-process flag and one result handler, so a second request is ignored
 * until the first is answered. A successful social network link leads to the avatar choice and the
 * reward, either at once or, when the profile does not show the link yet, after a settings change
 * that does. A timeout limits that wait. Init must supply the rewards controller and the link
 * service before requests have any effect.
 */
#include "meta/social/social_services_controller.h"

#include "configs/progression_configs.h"
#include "meta/meta_services.h"
#include "meta/metagame.h"
#include "meta/rewards/rewards_controller.h"
#include "net/services/tavo_service.h"
#include "profile/profile_facade.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/settings/settings_window.h"
#include "ui/screens/social/social_window.h"

namespace Zestory {

namespace {

bool IsSocialNetworkLinked() {
    return MetaServices::Profile().SharedSettings().IsLinkedWithSocial(SocialTypes::SocialNetwork);
}

}  // namespace

void SocialServicesController::Init(RewardsController& rewards, ISocialLinkService& links) {
    rewardsController = &rewards;
    linkService = &links;
    auto& settings = MetaServices::Profile().SharedSettings().ValueChangedEvent;
    // Keeps a repeated Init from subscribing twice.
    settings.RemoveAll(*this);
    settings.Add(*this, [this](const auto& current, const auto& previous) {
        ProfileSharedSettingsChangedHandler(current, previous);
    });
    const auto* gameSettings = MetaServices::Config<Configs::GameSettingConfigEntity>();
    // Stays null without game settings, and the reward steps below then do nothing.
    socialNetworkLinkReward = gameSettings ? gameSettings->GetSocialReward(SocialTypes::SocialNetwork) : nullptr;
    // The friends window tells of friends errors wherever the player is, from now on.
    IFriendsManager* friends = MetaServices::Friends();
    SocialWindowV2* window = Game::uiManager ? Game::uiManager->GetWindow<SocialWindowV2>() : nullptr;
    if (friends && window) window->Listen(*friends);
}

void SocialServicesController::Release() {
    MetaServices::Profile().SharedSettings().ValueChangedEvent.RemoveAll(*this);
    waitingForProfileUpdateRoutine.Stop();
}

std::string SocialServicesController::GetMainSocialServiceType() {
    return linkService ? linkService->MainSocialType() : std::string();
}

void SocialServicesController::ShowSpinner(bool show) {
    if (!Game::meta) return;
    if (show)
        Game::meta->ShowLoadingSpinner(true, nullptr);
    else
        Game::meta->HideLoadingSpinner();
}

void SocialServicesController::RedrawSettings() {
    if (auto* window = Game::uiManager ? Game::uiManager->GetWindow<SettingsWindow>() : nullptr)
        window->UpdateSocialStatus();
}

void SocialServicesController::StartRequest() {
    // Set before the service is called, because it may answer before its call returns and the
    // handler clears the flag.
    linkUnlinkInProcess = true;
    ShowSpinner(true);
}

void SocialServicesController::Link(const std::string& socialType) {
    if (linkUnlinkInProcess || !linkService) return;
    StartRequest();
    // The answer may come after this controller is gone; the reference is then empty and the
    // answer is dropped.
    Ref<SocialServicesController> self(*this);
    linkService->Link(socialType, [self](const std::string& type, LinkUnlinkResult result) {
        if (self) self->LinkUnlinkResultHandler(type, result);
    });
}

void SocialServicesController::UnLink(const std::string& socialType) {
    if (linkUnlinkInProcess || !linkService) return;
    StartRequest();
    Ref<SocialServicesController> self(*this);
    linkService->Unlink(socialType, [self](const std::string& type, LinkUnlinkResult result) {
        if (self) self->LinkUnlinkResultHandler(type, result);
    });
}

bool SocialServicesController::IsAccountLinkedWithSocial(const std::string& socialType) {
    return MetaServices::Profile().SharedSettings().IsLinkedWithSocial(socialType);
}

void SocialServicesController::CheckIsLoggedInSocial(const std::string& socialType,
                                                     std::function<void(const std::string&, bool)> callback) {
    if (!linkService || !linkService->IsAvailable(socialType)) {
        callback(socialType, false);
        return;
    }
    // The service answers with the login state alone, so the type is captured to complete the
    // caller's answer.
    linkService->CheckIsLoggedIn(socialType, [socialType, callback](bool loggedIn) { callback(socialType, loggedIn); });
}

bool SocialServicesController::IsSocialAvailable(const std::string& socialType) {
    return linkService && linkService->IsAvailable(socialType);
}

// Finishes both links and unlinks. The flag and the spinner are cleared before the result is
// looked at, so a failure too leaves the controller ready for the next request.
void SocialServicesController::LinkUnlinkResultHandler(const std::string& socialType, LinkUnlinkResult result) {
    linkUnlinkInProcess = false;
    ShowSpinner(false);
    RedrawSettings();
    log.WithField("socialType", socialType).WithField("result", int(result)).Info("link finished");
    if (result == LinkUnlinkResult::LinkedToOtherAccount) {
        // A link that ended on another account goes no further than the reload: no avatar or
        // reward is handled for the present profile.
        if (reloadBackEnd) reloadBackEnd();
        return;
    }
    if (result != LinkUnlinkResult::LinkedToThisAccount || socialType != SocialTypes::SocialNetwork) return;
    if (IsSocialNetworkLinked()) SelectSocialAvatar();
    // Settings without a link reward leave nothing to take and nothing to wait for.
    if (!socialNetworkLinkReward || IsRewardTaken()) return;
    if (IsSocialNetworkLinked()) {
        TakeLinkReward();
        return;
    }
    // The service has confirmed the link but the profile does not show it yet. The flag lets the
    // settings change that shows it take the reward, and the routine limits the wait.
    waitingForProfileUpdate = true;
    ShowSpinner(true);
    if (Game::routines)
        waitingForProfileUpdateRoutine = Game::routines->Routines().Start(*this, WaitForProfileUpdate());
}

void SocialServicesController::ProfileSharedSettingsChangedHandler(
    const std::shared_ptr<const pdata::Settings>& current, const std::shared_ptr<const pdata::Settings>& previous) {
    if (IsSocialNetworkLinked()) {
        const std::string now = current ? current->linkstosocialnetworksdata().facebookurl() : std::string();
        // A missing previous record counts as a changed picture; an unchanged address sends no
        // avatar request.
        const bool pictureChanged = !previous || previous->linkstosocialnetworksdata().facebookurl() != now;
        if (pictureChanged) SelectSocialAvatar();
    }
    RedrawSettings();
    if (!waitingForProfileUpdate) return;
    // Changes that do not show the link yet leave the wait running. It is ended before the reward
    // is taken, so a further settings change does not ask for it again.
    if (socialNetworkLinkReward && !IsRewardTaken() && IsSocialNetworkLinked()) {
        ShowSpinner(false);
        StopWaiting();
        TakeLinkReward();
    }
}

// Requires socialNetworkLinkReward to be set; callers test the pointer first.
bool SocialServicesController::IsRewardTaken() const {
    return MetaServices::Profile().RewardsCollection().IsRewardAlreadyReceived(
        socialNetworkLinkReward->reward().id(), socialNetworkLinkReward->groupid(),
        config_common::RewardSourceSocialNetworkLink);
}

void SocialServicesController::TakeLinkReward() {
    if (!socialNetworkLinkReward || !rewardsController) return;
    rewardsController->TakeReward(socialNetworkLinkReward->reward().id(), RewardSource::SocialNetworkLink,
                                  socialNetworkLinkReward->groupid(), false, RewardBoxType::Blue, {});
}

void SocialServicesController::SelectSocialAvatar() {
    ITavoService* tavo = MetaServices::Tavo();
    if (!tavo) return;
    auto& profile = MetaServices::Profile();
    // Sends the selected built-in avatar along with the picture address; the answer is ignored.
    tavo->SetAvatarID(profile.Avatars().SelectedBuiltinAvatarId(), true,
                      profile.SharedSettings().SocialNetworkAvatarURL(),
                      [](int, const ::tavo::SelectAvatarResponse*) {});
}

void SocialServicesController::StopWaiting() {
    waitingForProfileUpdate = false;
    waitingForProfileUpdateRoutine.Stop();
    waitingForProfileUpdateRoutine = {};
}

// Ends the wait without taking the reward. With the flag cleared, a settings change that arrives
// later no longer takes it on its own. The routine clears its own handle instead of calling
// StopWaiting, which would stop the routine it runs in.
Routine SocialServicesController::WaitForProfileUpdate() {
    co_await WaitSeconds(WaitingForProfileUpdateTimeout);
    // The reward stays in the bank's link bonus.
    ShowSpinner(false);
    waitingForProfileUpdate = false;
    waitingForProfileUpdateRoutine = {};
}

}  // namespace Zestory
