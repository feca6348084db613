#pragma once
// The device's sign-in providers as the link flow sees them: which social types can sign in here,
// whether each is signed in, and the link or unlink of one with its result. On the desktop the
// games platform's sign-in answers "not signed in", so a link ends as failed.

#include <functional>
#include <string>

#include "base/lifetime.h"
#include "meta/social/social_services_actions.h"
#include "net/session_service.h"

namespace Zestory {

class IGamesPlatformSignIn;

class ISocialLinkService {
public:
    using ResultCallback = std::function<void(const std::string& socialType, LinkUnlinkResult)>;
    virtual ~ISocialLinkService() = default;
    virtual std::string MainSocialType() const = 0;
    virtual bool IsAvailable(const std::string& socialType) const = 0;
    virtual void CheckIsLoggedIn(const std::string& socialType, std::function<void(bool)> callback) = 0;
    virtual void Link(const std::string& socialType, ResultCallback callback) = 0;
    virtual void Unlink(const std::string& socialType, ResultCallback callback) = 0;
};

// The providers of this device: the games platform's sign-in when one is given.
class PlatformSocialLinkService final : public ISocialLinkService, public Trackable {
public:
    explicit PlatformSocialLinkService(IGamesPlatformSignIn* gamesPlatform) : gamesPlatform(gamesPlatform) {}

    std::string MainSocialType() const override { return SocialTypes::GamesPlatform; }
    bool IsAvailable(const std::string& socialType) const override;
    void CheckIsLoggedIn(const std::string& socialType, std::function<void(bool)> callback) override;
    void Link(const std::string& socialType, ResultCallback callback) override;
    void Unlink(const std::string& socialType, ResultCallback callback) override;

private:
    IGamesPlatformSignIn* gamesPlatform;
};

}  // namespace Zestory
