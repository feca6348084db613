/*
 * Offers the player's shared profile for reading and a set of asynchronous calls for changing it.
 * Callers work through the interface, while the concrete class adds loading, the held version and
 * the handling of pushes. A document has to be loaded with GetProfiles before section diffs can be
 * applied, and OnPDataLoaded tells how that went. From then on OnPDataSharedChanged fires for each
 * document put in place, from a load, an answer or a push.
 */
#pragma once
// The client of the profile service: the mirror of the player's shared profile document (name,
// language, region, time zone, rating, consent, free-form client settings), the settings
// changes, other players' public settings and the end of a rewarded advert.
//
// Every answer's diff is applied before the caller's callback runs. A diff that lists sections
// must follow the held version; a whole document in an answer replaces the held one whatever its
// version, while a pushed one must follow too. A gap reloads the whole document once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/service_abstract.h"
#include "net/services/pdata_holder.h"
#include "pdata/profiles/pdata_shared.pb.h"
#include "srv/ads/ads.pb.h"
#include "srv/profiles/profiles.pb.h"

namespace Zestory {

// What the rest of the client needs from the profile: the current document, the user id, the
// change event and the requests. Loading and versions are left to ProfileService.
class IProfileService {
public:
    virtual ~IProfileService() = default;

    // Passes the new document, then what arrived: null after a full load, otherwise the parsed
    // diff entry. The pointer should not be kept beyond the handler, unlike the shared document
    // itself.
    Event<const ::pdata::PDataShared&, const ::pdata::PDataShared*> OnPDataSharedChanged;

    // Holds null until a document is stored. The reference follows later changes, so copy the
    // shared pointer to go on reading one fixed document.
    virtual const std::shared_ptr<const ::pdata::PDataShared>& PDataShared() const = 0;
    // Empty while there is no session service.
    virtual const std::string& UserID() const = 0;
    virtual void ChangeName(const std::string& name, ResponseCallback<::profiles::ChangeNameResponse> callback) = 0;
    virtual void ChangeRegion(const std::string& region,
                              ResponseCallback<::profiles::ChangeRegionResponse> callback) = 0;
    virtual void ChangeLanguage(const std::string& language,
                                ResponseCallback<::profiles::ChangeLanguageResponse> callback) = 0;
    virtual void ChangeUTCOffset(int utcOffsetMinutes,
                                 ResponseCallback<::profiles::ChangeUTCOffsetResponse> callback) = 0;
    virtual void SetRating(std::uint32_t rating, ResponseCallback<::profiles::SetRatingResponse> callback) = 0;
    virtual void OnAdsWatchingEnded(const std::string& transactionId, const std::string& adsUniqueId,
                                    std::uint32_t watchResult,
                                    ResponseCallback<::ads::OnWatchingEndedResponse> callback) = 0;
    // Asks about other users; the answer goes to the callback alone and is not stored here.
    virtual void GetUsersDetails(const std::vector<std::string>& userIds,
                                 ResponseCallback<::profiles::GetUsersSettingsResponse> callback) = 0;
    virtual void UpdateClientSettings(const std::vector<std::pair<std::string, std::string>>& entries,
                                      ResponseCallback<::profiles::UpdateClientSettingsResponse> callback) = 0;
    virtual void DeleteClientSettings(const std::vector<std::string>& names,
                                      ResponseCallback<::profiles::DeleteClientSettingsResponse> callback) = 0;
    virtual void AgreeWithGDPR(bool agreement, ResponseCallback<::profiles::AgreeWithGDPRResponse> callback) = 0;
};

// Takes request sending and answer routing from ServiceAbstract and adds the held document, which
// the public getters expose read-only.
class ProfileService final : public ServiceAbstract, public IProfileService {
public:
    // The key looked up in a full answer and compared in each diff; entries of other types are
    // logged and skipped when they come in a diff.
    static constexpr std::uint32_t SharedType = 1;  // profiles.ProfileTypeVexoShared

    ProfileService(IWebSocket& socket, RequestsWorker& requests, ISession& session, int groupIndex);

    // True means the document was just replaced. False covers an error, an unreadable answer and
    // one without a readable shared profile, and says nothing about whether an older document is
    // still held.
    Event<bool> OnPDataLoaded;  // after every "/profiles/GetProfile" answer

    const std::shared_ptr<const ::pdata::PDataShared>& PDataShared() const override { return document.PData; }
    // Stays 0 until a document is stored, so test the document and not the version to see whether
    // one is there.
    std::uint64_t Version() const { return document.Version; }
    const std::string& UserID() const override;
    void ChangeName(const std::string& name, ResponseCallback<::profiles::ChangeNameResponse> callback) override;
    void ChangeRegion(const std::string& region, ResponseCallback<::profiles::ChangeRegionResponse> callback) override;
    void ChangeLanguage(const std::string& language,
                        ResponseCallback<::profiles::ChangeLanguageResponse> callback) override;
    void ChangeUTCOffset(int utcOffsetMinutes, ResponseCallback<::profiles::ChangeUTCOffsetResponse> callback) override;
    void SetRating(std::uint32_t rating, ResponseCallback<::profiles::SetRatingResponse> callback) override;
    void OnAdsWatchingEnded(const std::string& transactionId, const std::string& adsUniqueId, std::uint32_t watchResult,
                            ResponseCallback<::ads::OnWatchingEndedResponse> callback) override;
    void GetUsersDetails(const std::vector<std::string>& userIds,
                         ResponseCallback<::profiles::GetUsersSettingsResponse> callback) override;
    void UpdateClientSettings(const std::vector<std::pair<std::string, std::string>>& entries,
                              ResponseCallback<::profiles::UpdateClientSettingsResponse> callback) override;
    void DeleteClientSettings(const std::vector<std::string>& names,
                              ResponseCallback<::profiles::DeleteClientSettingsResponse> callback) override;
    void AgreeWithGDPR(bool agreement, ResponseCallback<::profiles::AgreeWithGDPRResponse> callback) override;

    // Asks for the whole document; the result comes through OnPDataLoaded and not through a
    // callback.
    void GetProfiles();
    // Takes profile diffs and passes other event types to the base. Declaring it hides the base
    // overloads of the same name, hence the using line below.
    void Notify(const ::events::Event& serverEvent) override;
    using ServiceAbstract::Notify;

    // Applies the diff of an answer (`fromEvent` false) or of a push.
    void ApplyPDataDiff(const ::events::PDataDiff* diff, bool fromEvent);

private:
    // The body is in the .cpp file, so it can be instantiated only there, which the constructor
    // does.
    template <class Response>
    std::function<void(const Response&)> ApplyDiffOf();
    void OnGetProfile(const IRequest& request);

    // Document and version are replaced together and before any event is raised, so a handler that
    // reads both sees a matching pair.
    PDataWrapper<::pdata::PDataShared> document;
    // One slot per method, given both to Route and to Call. A running name change therefore does
    // not take up the slot of a language change.
    PendingCall<::profiles::ChangeNameResponse> changeName;
    PendingCall<::profiles::ChangeLanguageResponse> changeLanguage;
    PendingCall<::profiles::ChangeUTCOffsetResponse> changeUtcOffset;
    PendingCall<::profiles::ChangeRegionResponse> changeRegion;
    PendingCall<::profiles::SetRatingResponse> setRating;
    PendingCall<::ads::OnWatchingEndedResponse> onWatchingEnded;
    PendingCall<::profiles::GetUsersSettingsResponse> getUsersSettings;
    PendingCall<::profiles::UpdateClientSettingsResponse> updateClientSettings;
    PendingCall<::profiles::DeleteClientSettingsResponse> deleteClientSettings;
    PendingCall<::profiles::AgreeWithGDPRResponse> agreeWithGdpr;
};

}  // namespace Zestory
