#include "net/auth_service.h"

#include "engine/platform/sdk.h"
#include "net/app_data.h"
#include "net/app_single_point.h"

namespace Zestory {

namespace {

RequestMetadata AuthMetadata(std::string_view path, bool token, float timeout) {
    return RequestMetadata(std::string(path), token, RequestMetadata::DefaultAttempts, RequestMetadata::DefaultDelay,
                           timeout, "POST", RequestType::SendViaHttpClient);
}

const IAppData& App() { return *AppSinglePoint::Instance()->AppData; }

}  // namespace

AuthService::AuthService(IWebSocket& s, RequestsWorker& r, ISession& session, int group)
    : ServiceAbstract(s, r, session, group, "Vexo.AuthService", "unknown auth method {0}") {}

template <class Message>
void AuthService::FillSocial(Message& entry, const SocialData& data) {
    entry.set_socialtype(data.SocialType.value_or(""));
    entry.set_socialtoken(data.SocialToken.value_or(""));
    if (data.GC) *entry.mutable_gc() = *data.GC;
}

void AuthService::FillDeviceInfo(::auth::DeviceInfo& info) const {
    for (const auto& [name, value] : App().DeviceInfo()) (*info.mutable_deviceinfo())[name] = value;
}

void AuthService::Authenticate(const std::string& deviceToken, const SocialData& socialData) {
    ::auth::AuthRequest request;
    request.set_deviceid(App().DeviceId());
    FillDeviceInfo(*request.mutable_deviceinfo());
    if (socialData.IsFilled()) {
        authSocialType = socialData.SocialType.value_or("");
        authSocialUserId = socialData.SocialUserId.value_or("");
        FillSocial(*request.mutable_social(), socialData);
    } else {
        request.mutable_device()->set_devicetoken(deviceToken);
    }
    Send(AuthMetadata(AuthenticateMethod, false, 15.0f), &request, true);
}

void AuthService::Register(const SocialData& socialData) {
    ::auth::RegisterRequest request;
    const IAppData& app = App();
    request.set_deviceid(app.DeviceId());
    request.set_region(std::string(RegionName(app.Region())));
    FillDeviceInfo(*request.mutable_deviceinfo());
    std::string adid;
    const auto* data = dynamic_cast<const AbstractAppData*>(&app);
    // A platform without an advertising id (every desktop) has nothing to send and nothing to report.
    if (const IAdvertisingId* source = data ? data->AdvertisingIdSource() : nullptr) {
        try {
            adid = source->Get().value_or("");
        } catch (const std::exception& failure) {
            log.Error(std::string("can not get adid: ") + failure.what());
        }
    }
    if (!adid.empty()) request.mutable_idfa()->set_id(adid);
    if (socialData.IsFilled()) {
        registerSocialType = socialData.SocialType.value_or("");
        registerSocialUserId = socialData.SocialUserId.value_or("");
        FillSocial(*request.mutable_social(), socialData);
    }
    Send(AuthMetadata(RegisterMethod, false, 15.0f), &request, true);
}

void AuthService::LinkSocial(const SocialData& socialData, bool forceLink) {
    if (linkSocialType) {
        log.Warn("link/unlink social is already running");
        return;
    }
    linkSocialType = socialData.SocialType.value_or("");
    linkSocialUserId = socialData.SocialUserId.value_or("");
    ::auth::LinkSocialRequest request;
    FillSocial(request, socialData);
    request.set_forcelink(forceLink);
    Send(AuthMetadata(LinkSocialMethod, true, 15.0f), &request);
}

void AuthService::UnlinkSocial(const std::string& socialType) {
    if (linkSocialType) {
        log.Warn("link/unlink social is already running");
        return;
    }
    linkSocialType = socialType;
    ::auth::UnlinkSocialRequest request;
    request.set_socialtype(socialType);
    Send(AuthMetadata(UnlinkSocialMethod, true, 5.0f), &request);
}

void AuthService::GetSocialInfo(const SocialData& socialData) {
    ::auth::GetSocialInfoRequest request;
    FillSocial(request, socialData);
    Send(AuthMetadata(GetSocialInfoMethod, true, 5.0f), &request);
}

template <class Response>
std::optional<Response> AuthService::Answer(const IRequest& request) const {
    if (request.IsError()) return std::nullopt;
    Response response;
    if (!response.ParseFromString(request.RawResponse())) {
        log.WithField("request.ID", request.ID())
            .WithField("request.Code", std::int64_t(request.Code()))
            .WithField("request.Method", request.Method())
            .Error("Can't parse auth service response");
        return std::nullopt;
    }
    return response;
}

void AuthService::Notify(const IRequest& request) {
    if (request.Code() == 406) OnGameConfigsObsolete.Raise();
    const std::string& method = request.Method();
    // An answer that does not parse is reported as a failure, never as success with no body.
    auto codeOf = [&request](const auto& answer) {
        return answer || request.IsError() ? request.Code() : ResponseCode::UNREADABLE;
    };
    if (method == AuthenticateMethod) {
        auto answer = Answer<::auth::AuthResponse>(request);
        const std::string type = std::exchange(authSocialType, {});
        const std::string id = std::exchange(authSocialUserId, {});
        OnAuthenticateResult.Raise(codeOf(answer), type, id, answer ? &*answer : nullptr);
    } else if (method == RegisterMethod) {
        auto answer = Answer<::auth::RegisterResponse>(request);
        const std::string type = std::exchange(registerSocialType, {});
        const std::string id = std::exchange(registerSocialUserId, {});
        OnRegisterResult.Raise(codeOf(answer), type, id, answer ? &*answer : nullptr);
    } else if (method == LinkSocialMethod) {
        auto answer = Answer<::auth::LinkSocialResponse>(request);
        const std::string type = linkSocialType.value_or("");
        const std::string id = linkSocialUserId;
        linkSocialType.reset();
        linkSocialUserId.clear();
        OnLinkSocialResult.Raise(codeOf(answer), type, id, answer ? &*answer : nullptr);
    } else if (method == UnlinkSocialMethod) {
        auto answer = Answer<::auth::UnlinkSocialResponse>(request);
        const std::string type = linkSocialType.value_or("");
        linkSocialType.reset();
        linkSocialUserId.clear();
        OnUnlinkSocialResult.Raise(codeOf(answer), type, answer ? &*answer : nullptr);
    } else if (method == GetSocialInfoMethod) {
        auto answer = Answer<::auth::GetSocialInfoResponse>(request);
        OnGetSocialResult.Raise(codeOf(answer), answer ? &*answer : nullptr);
    } else {
        log.WarnFormat("unknown auth method {0}", method);
    }
}

}  // namespace Zestory
