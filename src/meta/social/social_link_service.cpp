/*
 * Passes sign-in, link and unlink requests to the social service of the current back-end client.
 * Each call looks the service up again and keeps no pointer to it, so a replaced client is picked
 * up by the next call. Without a service, callbacks are answered before the call returns.
 */
#include "meta/social/social_link_service.h"

#include "core/game.h"
#include "net/vexo.h"

namespace Zestory {

namespace {

ISocialService* Social() {
    IVexo* vexo = Game::Vexo();
    return vexo ? vexo->SocialLinks() : nullptr;
}

// Adapts a result callback to the service's signature: the social data is dropped and the type is
// kept by value, since the caller's string may be gone when the answer arrives.
ISocialService::LinkCallback Answer(std::string socialType, ISocialLinkService::ResultCallback callback) {
    return [socialType = std::move(socialType), callback = std::move(callback)](const SocialData&,
                                                                                LinkUnlinkResult result) {
        if (callback) callback(socialType, result);
    };
}

}  // namespace

std::string PlatformSocialLinkService::MainSocialType() const {
    ISocialService* social = Social();
    // An empty string covers both a missing service and one without a main type.
    return social ? social->MainSocialType().value_or(std::string()) : std::string();
}

bool PlatformSocialLinkService::IsAvailable(const std::string& socialType) const {
    ISocialService* social = Social();
    return social && social->GetSocialDataProvider(socialType);
}

void PlatformSocialLinkService::CheckIsLoggedIn(const std::string& socialType, std::function<void(bool)> callback) {
    ISocialService* social = Social();
    ISocialDataProvider* provider = social ? social->GetSocialDataProvider(socialType) : nullptr;
    if (!provider) {
        callback(false);
        return;
    }
    provider->CheckIsLoggedIn([callback](const std::string&, bool loggedIn) { callback(loggedIn); });
}

void PlatformSocialLinkService::Link(const std::string& socialType, ResultCallback callback) {
    ISocialService* social = Social();
    if (!social) {
        callback(socialType, LinkUnlinkResult::Failed);
        return;
    }
    // The client is not null here, because Social() found a service through it.
    social->Link(socialType, Game::Vexo()->ForceLinkDelegate(), Answer(socialType, std::move(callback)), false);
}

void PlatformSocialLinkService::Unlink(const std::string& socialType, ResultCallback callback) {
    ISocialService* social = Social();
    if (!social) {
        callback(socialType, LinkUnlinkResult::Failed);
        return;
    }
    social->Unlink(socialType, Answer(socialType, std::move(callback)));
}

}  // namespace Zestory
