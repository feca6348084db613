#pragma once
// Five small clients: server-issued invoices and their two pushes; the player's invites profile,
// invite-code activation and the referral reward; registration of the install's attribution
// advertising id, once per id; the location of the client's address; and financial log batches,
// sent one at a time in call order.

#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "net/service_abstract.h"
#include "srv/geoip/geoip.pb.h"
#include "srv/invites/invites.pb.h"
#include "srv/invoices/invoices.pb.h"
#include "srv/logs/logs.pb.h"
#include "srv/referrals/referrals.pb.h"

namespace Zestory {

class IInvoicesService {
public:
    virtual ~IInvoicesService() = default;
    Event<const ::invoices::GetInvoicesResponse&> OnNewInvoices;  // pushes 16 and 18
    virtual void GetInvoices(ResponseCallback<::invoices::GetInvoicesResponse> callback) = 0;
    virtual void ConfirmInvoice(const std::string& invoiceId, bool isGlobal,
                                ResponseCallback<::invoices::ConfirmInvoiceResponse> callback) = 0;
};

class InvoicesService final : public ServiceAbstract, public IInvoicesService {
public:
    explicit InvoicesService(ServiceWiring wiring);
    void GetInvoices(ResponseCallback<::invoices::GetInvoicesResponse> callback) override;
    void ConfirmInvoice(const std::string& invoiceId, bool isGlobal,
                        ResponseCallback<::invoices::ConfirmInvoiceResponse> callback) override;
    using ServiceAbstract::Notify;
    void Notify(const ::events::Event& serverEvent) override;

private:
    PendingCall<::invoices::GetInvoicesResponse> getInvoices;
    PendingCall<::invoices::ConfirmInvoiceResponse> confirmInvoice;
};

class IInvitesService {
public:
    virtual ~IInvitesService() = default;
    virtual void ActivateInviteCode(const std::string& inviteCode,
                                    ResponseCallback<::invites::ActivateInviteCodeResponse> callback) = 0;
    virtual void GetReferralReward(ResponseCallback<::invites::GetReferralRewardResponse> callback) = 0;
    virtual void GetProfile(ResponseCallback<::invites::GetProfileResponse> callback) = 0;
};

class InvitesService final : public ServiceAbstract, public IInvitesService {
public:
    explicit InvitesService(ServiceWiring wiring);
    void ActivateInviteCode(const std::string& inviteCode,
                            ResponseCallback<::invites::ActivateInviteCodeResponse> callback) override;
    void GetReferralReward(ResponseCallback<::invites::GetReferralRewardResponse> callback) override;
    void GetProfile(ResponseCallback<::invites::GetProfileResponse> callback) override;
    using ServiceAbstract::Notify;
    void Notify(const ::events::Event&) override {}

private:
    PendingCall<::invites::ActivateInviteCodeResponse> activateInviteCode;
    PendingCall<::invites::GetReferralRewardResponse> getReferralReward;
    PendingCall<::invites::GetProfileResponse> getProfile;
};

// Where the install's attribution reaches the back-end client: the game's attribution tracker,
// with the advertising-device id of the attribution it holds or has just received.
class IAttributionSource : public Trackable {
public:
    ~IAttributionSource() override = default;
    Event<const std::string&> OnGetAttributes;
    virtual std::optional<std::string> Attributes() const = 0;
};

class IReferralsService {
public:
    virtual ~IReferralsService() = default;
    virtual void RegisterADID(const std::string& adid,
                              ResponseCallback<::referrals::RegisterADIDResponse> callback) = 0;
};

// Registers each new advertising id that the attribution tracker reports; the last one the back
// end accepted is kept under "SvAttributionAdId", so a refused one is tried again next time.
class ReferralsService final : public ServiceAbstract, public IReferralsService {
public:
    static constexpr std::string_view AdIdKey = "SvAttributionAdId";

    // Without a tracker it warns and registers nothing.
    ReferralsService(ServiceWiring wiring, IAttributionSource* tracker);
    ~ReferralsService() override;
    void RegisterADID(const std::string& adid, ResponseCallback<::referrals::RegisterADIDResponse> callback) override;
    using ServiceAbstract::Notify;
    void Notify(const ::events::Event&) override {}
    void Dispose() override;

private:
    void OnAttributionTrackerGetAttributes(const std::string& advertisingId);

    Ref<IAttributionSource> tracker;
    PendingCall<::referrals::RegisterADIDResponse> registerAdid;
};

class IGeoIPService {
public:
    virtual ~IGeoIPService() = default;
    virtual void GetGeoIP(ResponseCallback<::geoip::GetGeoDataByIPResponse> callback) = 0;
};

// Over plain HTTP and without a session token: it may be asked before signing in.
class GeoIPService final : public ServiceAbstract, public IGeoIPService {
public:
    explicit GeoIPService(ServiceWiring wiring);
    void GetGeoIP(ResponseCallback<::geoip::GetGeoDataByIPResponse> callback) override;
    using ServiceAbstract::Notify;
    void Notify(const ::events::Event&) override {}

private:
    PendingCall<::geoip::GetGeoDataByIPResponse> getGeoIp;
};

class ILogsService {
public:
    virtual ~ILogsService() = default;
    // A save while one is outstanding waits in a queue; batches go strictly in call order.
    virtual void SaveFinLog(::logs::SaveFinLogRequest batch, ResponseCallback<::logs::SaveFinLogResponse> callback) = 0;
    // Runs one step of the shared request queue now (before the application pauses).
    virtual void Flush() = 0;
};

class LogsService final : public ServiceAbstract, public ILogsService {
public:
    explicit LogsService(ServiceWiring wiring);
    void SaveFinLog(::logs::SaveFinLogRequest batch, ResponseCallback<::logs::SaveFinLogResponse> callback) override;
    void Flush() override;
    using ServiceAbstract::Notify;
    void Notify(const ::events::Event&) override {}
    // Queued batches are dropped and their callbacks never run.
    void Dispose() override;

    std::size_t Queued() const { return logQueue.size(); }

private:
    void SendNextQueued();

    PendingCall<::logs::SaveFinLogResponse> saveFinLog;
    std::deque<std::pair<::logs::SaveFinLogRequest, ResponseCallback<::logs::SaveFinLogResponse>>> logQueue;
};

}  // namespace Zestory
