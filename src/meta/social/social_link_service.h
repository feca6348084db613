#pragma once
// The device's sign-in providers as the link flow sees them: which social types can sign in here,
// whether each is signed in, and the link or unlink of one with its result. On the desktop both
// sign-ins answer "not signed in", so a link ends as failed.

#include <functional>
#include <string>

#include "base/lifetime.h"
#include "meta/social/social_services_actions.h"
#include "net/session_service.h"

namespace Zestory {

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

// The login providers of the back-end client of the moment (`Game::Vexo`), which a reload
// replaces: a link logs in with the provider of its type, interactively, and settles a social
// account of another player through the client's force-link delegate. Without a client every
// type is unavailable and a link or unlink ends as failed.
class PlatformSocialLinkService final : public ISocialLinkService, public Trackable {
public:
    std::string MainSocialType() const override;
    bool IsAvailable(const std::string& socialType) const override;
    void CheckIsLoggedIn(const std::string& socialType, std::function<void(bool)> callback) override;
    void Link(const std::string& socialType, ResultCallback callback) override;
    void Unlink(const std::string& socialType, ResultCallback callback) override;
};

}  // namespace Zestory
