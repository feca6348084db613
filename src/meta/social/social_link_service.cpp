#include "meta/social/social_link_service.h"

#include "engine/platform/sdk.h"

namespace Zestory {

bool PlatformSocialLinkService::IsAvailable(const std::string& socialType) const {
    return gamesPlatform && socialType == SocialTypes::GamesPlatform;
}

void PlatformSocialLinkService::CheckIsLoggedIn(const std::string& socialType, std::function<void(bool)> callback) {
    callback(IsAvailable(socialType) && gamesPlatform->IsAuthenticated());
}

void PlatformSocialLinkService::Link(const std::string& socialType, ResultCallback callback) {
    if (!IsAvailable(socialType)) {
        callback(socialType, LinkUnlinkResult::Failed);
        return;
    }
    Ref<PlatformSocialLinkService> self(*this);
    gamesPlatform->Authenticate(SignInPrompt::Always, [self, socialType, callback](SignInStatus status) {
        if (!self) return;
        if (status == SignInStatus::Canceled) {
            callback(socialType, LinkUnlinkResult::Canceled);
            return;
        }
        // PENDING(net): a signed-in account is linked through the session's social login
        //     (ISocialService.Link with the platform's id token); until then it ends as failed.
        callback(socialType, LinkUnlinkResult::Failed);
    });
}

void PlatformSocialLinkService::Unlink(const std::string& socialType, ResultCallback callback) {
    // Nothing is linked on this device: there is nothing to unlink.
    callback(socialType, LinkUnlinkResult::Failed);
}

}  // namespace Zestory
