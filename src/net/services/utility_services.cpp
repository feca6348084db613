/*
 * Implements small clients for invoices, invites, referrals, geo-IP lookup and financial logs on
 * top of ServiceAbstract. Their constructors route each path to a PendingCall slot, and most
 * methods fill a request and pass the slot, the path and the callback to Call. InvoicesService
 * also turns pushes into OnNewInvoices. ReferralsService starts requests by itself when the
 * attribution source delivers an id. LogsService queues the saves that come in while one is
 * running and sends the next when an answer arrives.
 */
#include "net/services/utility_services.h"

#include "net/app_storage.h"
#include "net/requests_worker.h"
#include "net/services/push.h"

namespace Zestory {

// --- invoices ---

InvoicesService::InvoicesService(ServiceWiring wiring)
    : ServiceAbstract(wiring, "Vexo.InvoicesService", "unknown invoices method {0}") {
    // The path here and the one given to Metadata in the method below must be the same text, or
    // the answer finds no route to its slot.
    Route("/invoices/GetInvoices", getInvoices);
    Route("/invoices/ConfirmInvoice", confirmInvoice);
}

void InvoicesService::GetInvoices(ResponseCallback<::invoices::GetInvoicesResponse> callback) {
    const ::invoices::GetInvoicesRequest request;
    Call(getInvoices, "get invoices by user id is already running", Metadata("/invoices/GetInvoices"), request,
         std::move(callback));
}

void InvoicesService::ConfirmInvoice(const std::string& invoiceId, bool isGlobal,
                                     ResponseCallback<::invoices::ConfirmInvoiceResponse> callback) {
    ::invoices::ConfirmInvoiceRequest request;
    request.set_invoiceid(invoiceId);
    request.set_isglobal(isGlobal);
    Call(confirmInvoice, "invoices confirm is already running", Metadata("/invoices/ConfirmInvoice"), request,
         std::move(callback));
}

// Invoices for the user and global ones arrive as two event types but hold the same message, so
// both end in one event. Other types go to the base class. A payload that does not parse raises
// nothing.
void InvoicesService::Notify(const ::events::Event& serverEvent) {
    if (serverEvent.type() != ::events::ETInvoices && serverEvent.type() != ::events::ETGlobalInvoices)
        return ServiceAbstract::Notify(serverEvent);
    ::invoices::GetInvoicesResponse invoices;
    if (ParsePush(log, serverEvent, invoices)) OnNewInvoices.Raise(invoices);
}

// --- invites ---

InvitesService::InvitesService(ServiceWiring wiring)
    : ServiceAbstract(wiring, "Vexo.InvitesService", "unknown invites method {0}") {
    Route("/invites/ActivateInviteCode", activateInviteCode);
    Route("/invites/GetReferralReward", getReferralReward);
    Route("/invites/GetProfile", getProfile);
}

void InvitesService::ActivateInviteCode(const std::string& inviteCode,
                                        ResponseCallback<::invites::ActivateInviteCodeResponse> callback) {
    ::invites::ActivateInviteCodeRequest request;
    request.set_invitecode(inviteCode);
    Call(activateInviteCode, "activate invite code is already running", Metadata("/invites/ActivateInviteCode"),
         request, std::move(callback));
}

void InvitesService::GetReferralReward(ResponseCallback<::invites::GetReferralRewardResponse> callback) {
    const ::invites::GetReferralRewardRequest request;
    Call(getReferralReward, "get referral reward is already running", Metadata("/invites/GetReferralReward"), request,
         std::move(callback));
}

void InvitesService::GetProfile(ResponseCallback<::invites::GetProfileResponse> callback) {
    const ::invites::GetProfileRequest request;
    Call(getProfile, "get profile is already running", Metadata("/invites/GetProfile"), request, std::move(callback));
}

// --- referrals ---

ReferralsService::ReferralsService(ServiceWiring wiring, IAttributionSource* source)
    : ServiceAbstract(wiring, "Vexo.ReferralsService", "unknown referrals method {0}"), tracker(source) {
    Route("/referrals/RegisterADID", registerAdid);
    if (!source) {
        log.Warn("attribution tracker is missing");
        return;
    }
    // Picks up an id that arrived before this service existed; the subscription on the next line
    // covers later ones.
    if (auto data = source->Attributes()) OnAttributionTrackerGetAttributes(*data);
    source->OnGetAttributes.Add(*this, &ReferralsService::OnAttributionTrackerGetAttributes);
}

ReferralsService::~ReferralsService() = default;

void ReferralsService::RegisterADID(const std::string& adid,
                                    ResponseCallback<::referrals::RegisterADIDResponse> callback) {
    ::referrals::RegisterADIDRequest request;
    request.set_adid(adid);
    Call(registerAdid, "register adid is already running", Metadata("/referrals/RegisterADID"), request,
         std::move(callback));
}

// Registers an id once. With "a1" stored, a delivery of "a1" sends nothing, while "b2" is sent and
// replaces "a1" in the storage after a 200. On another code the storage stays as it was, so the
// next delivery of "b2" tries again.
void ReferralsService::OnAttributionTrackerGetAttributes(const std::string& advertisingId) {
    const std::string& id = advertisingId;
    if (id.empty() || id == AppStorage::Get(AdIdKey, "")) return;
    // `id` is captured by value, which copies the string even though it is a reference here; the
    // caller's string may be gone when the answer comes.
    RegisterADID(id, [this, id](int code, const ::referrals::RegisterADIDResponse*) {
        if (code == 200)
            AppStorage::Add(AdIdKey, id);
        else
            log.WithField("code", std::int64_t(code)).Error("failed to register adid");
    });
}

void ReferralsService::Dispose() {
    ServiceAbstract::Dispose();
    // The source can be null, as the constructor allows that. Removing the handler keeps the
    // source from calling into a disposed service.
    if (IAttributionSource* source = tracker.Get()) source->OnGetAttributes.RemoveAll(*this);
    tracker.Reset();
}

// --- geo-IP ---

GeoIPService::GeoIPService(ServiceWiring wiring)
    : ServiceAbstract(wiring, "Vexo.GeoIPService", "unknown geoip method {0}") {
    Route("/geoip/GetGeoDataByIP", getGeoIp);
}

// The request has no fields set: the client supplies no address. It builds its own metadata to
// choose the HTTP client for sending.
void GeoIPService::GetGeoIP(ResponseCallback<::geoip::GetGeoDataByIPResponse> callback) {
    RequestMetadata metadata("/geoip/GetGeoDataByIP", false);
    metadata.Type = RequestType::SendViaHttpClient;
    const ::geoip::GetGeoDataByIPRequest request;
    Call(getGeoIp, "get geo data by ip is already running", std::move(metadata), request, std::move(callback));
}

// --- financial logs ---

LogsService::LogsService(ServiceWiring wiring)
    : ServiceAbstract(wiring, "Vexo.LogsService", "unknown logs method {0}") {
    // A handler of its own, because each answer must also start the next queued save. A failed
    // request passes on its code with a null response, and an unreadable body gives UNREADABLE
    // with null. SendNextQueued runs in all cases, so one failure does not stop the queue; the
    // failed batch is not sent again.
    Route("/logs/SaveFinLog", [this](const IRequest& request) {
        if (request.IsError()) {
            // The response type is spelled out because nullptr gives the template nothing to
            // deduce it from.
            InvokeHandler<::logs::SaveFinLogResponse>(request.Code(), nullptr, saveFinLog);
        } else {
            ::logs::SaveFinLogResponse response;
            if (ParseAnswer(request, response))
                InvokeHandler(request.Code(), &response, saveFinLog);
            else
                InvokeHandler<::logs::SaveFinLogResponse>(ResponseCode::UNREADABLE, nullptr, saveFinLog);
        }
        SendNextQueued();
    });
}

// Runs one save at a time, in order of arrival. If A is running when B and C come in, both wait;
// A's answer sends B, and B's answer sends C.
void LogsService::SaveFinLog(::logs::SaveFinLogRequest batch, ResponseCallback<::logs::SaveFinLogResponse> callback) {
    if (saveFinLog.Busy()) {
        log.Warn("save fin log is already running. enqueue");
        logQueue.emplace_back(std::move(batch), std::move(callback));
        return;
    }
    RequestMetadata metadata("/logs/SaveFinLog");
    metadata.Type = RequestType::SendViaHttpClient;
    // A callback-less save still holds the slot, so that the queue keeps its order.
    if (!callback) callback = [](int, const ::logs::SaveFinLogResponse*) {};
    // The callback is stored before sending, so the slot is taken by the time an answer can
    // arrive.
    saveFinLog.callback = std::move(callback);
    Send(std::move(metadata), &batch);
}

void LogsService::SendNextQueued() {
    // The callback that has just run may have started a save itself. The slot is then busy, and
    // the queue waits for that answer.
    if (logQueue.empty() || saveFinLog.Busy()) return;
    // Batch and callback are moved out before pop_front destroys the entry that held them.
    auto [batch, callback] = std::move(logQueue.front());
    logQueue.pop_front();
    SaveFinLog(std::move(batch), std::move(callback));
}

// Gives the requests worker an extra update. It does not touch logQueue, so waiting batches still
// go out one per answer.
void LogsService::Flush() {
    if (requests) requests->Update();
}

void LogsService::Dispose() {
    ServiceAbstract::Dispose();
    logQueue.clear();
}

}  // namespace Zestory
