#pragma once
// The client of the authentication service: register, sign in by device token or social
// account, link and unlink a social account, and ask whose a social account is.
//
// Results come through events rather than per-call callbacks: the session listens for its
// whole life, the social link flow while it runs. Every call goes over HTTP (the event socket
// opens only once a session token is known); sign-in and registration jump the queue.

#include <optional>
#include <string>

#include "base/event.h"
#include "net/service_abstract.h"
#include "net/session.h"
#include "srv/auth/auth.pb.h"

namespace Zestory {

class IAuthService {
public:
    virtual ~IAuthService() = default;
    // Code, social type, social user id, the answer or null.
    Event<int, const std::string&, const std::string&, const ::auth::AuthResponse*> OnAuthenticateResult;
    Event<int, const std::string&, const std::string&, const ::auth::RegisterResponse*> OnRegisterResult;
};

class AuthService final : public ServiceAbstract, public IAuthService {
public:
    static constexpr std::string_view RegisterMethod = "/auth/register";
    static constexpr std::string_view AuthenticateMethod = "/auth/authenticate";
    static constexpr std::string_view LinkSocialMethod = "/auth/LinkSocial";
    static constexpr std::string_view UnlinkSocialMethod = "/auth/UnlinkSocial";
    static constexpr std::string_view GetSocialInfoMethod = "/auth/GetSocialInfo";

    AuthService(IWebSocket& socket, RequestsWorker& requests, ISession& session, int groupIndex);

    Event<int, const std::string&, const std::string&, const ::auth::LinkSocialResponse*> OnLinkSocialResult;
    Event<int, const std::string&, const ::auth::UnlinkSocialResponse*> OnUnlinkSocialResult;
    Event<int, const ::auth::GetSocialInfoResponse*> OnGetSocialResult;

    void Authenticate(const std::string& deviceToken, const SocialData& socialData);
    void Register(const SocialData& socialData);
    void LinkSocial(const SocialData& socialData, bool forceLink);
    void UnlinkSocial(const std::string& socialType);
    void GetSocialInfo(const SocialData& socialData);

    void Notify(const IRequest& request) override;
    void Notify(const ::events::Event&) override {}

private:
    template <class Message>
    static void FillSocial(Message& entry, const SocialData& data);
    void FillDeviceInfo(::auth::DeviceInfo& info) const;
    template <class Response>
    std::optional<Response> Answer(const IRequest& request) const;

    std::string authSocialType;
    std::string authSocialUserId;
    std::string registerSocialType;
    std::string registerSocialUserId;
    std::optional<std::string> linkSocialType;  // present while a link or unlink runs
    std::string linkSocialUserId;
};

}  // namespace Zestory
