#pragma once
// What the settings window and the bank's link bonus ask of the social link flow.

#include <functional>
#include <string>

namespace Zestory {

namespace SocialTypes {
inline constexpr const char* SocialNetwork = "facebook";
inline constexpr const char* GamesPlatform = "google";
inline constexpr const char* GameCenter = "gamecenter";
inline constexpr const char* AppleSignIn = "applesignin";
}  // namespace SocialTypes

class ISocialServicesActions {
public:
    virtual ~ISocialServicesActions() = default;
    virtual std::string GetMainSocialServiceType() = 0;
    virtual void Link(const std::string& socialType) = 0;
    virtual void UnLink(const std::string& socialType) = 0;
    virtual bool IsAccountLinkedWithSocial(const std::string& socialType) = 0;
    // Answers through the callback, maybe later; (type, false) at once without a provider.
    virtual void CheckIsLoggedInSocial(const std::string& socialType,
                                       std::function<void(const std::string&, bool)> callback) = 0;
    virtual bool IsSocialAvailable(const std::string& socialType) = 0;
};

}  // namespace Zestory
