/*
 * Sends profile requests and folds the diffs in their answers, and those pushed by the server,
 * into one held shared document. The constructor ties each path to its answer handling; the
 * request methods then only fill a message and hand it to Call with the slot of that method.
 * Answers that carry a diff pass through ApplyDiffOf and pushes through Notify, and both meet in
 * ApplyPDataDiff. When a diff cannot be applied there, GetProfiles asks for the whole document,
 * and OnGetProfile stores it whatever its version.
 */
#include "net/services/profile_service.h"

#include "net/session.h"

namespace Zestory {

namespace {
// Each path is used twice, once to route the answer in the constructor and once to send the
// request, so both sides must keep using the same constant.
constexpr std::string_view GetProfileMethod = "/profiles/GetProfile";
constexpr std::string_view ChangeNameMethod = "/profiles/ChangeName";
constexpr std::string_view ChangeLanguageMethod = "/profiles/ChangeLanguage";
constexpr std::string_view ChangeUTCOffsetMethod = "/profiles/ChangeUTCOffset";
constexpr std::string_view ChangeRegionMethod = "/profiles/ChangeRegion";
constexpr std::string_view SetRatingMethod = "/profiles/SetRating";
constexpr std::string_view OnWatchingEndedMethod = "/ads/OnWatchingEnded";
constexpr std::string_view GetUsersSettingsMethod = "/profiles/GetUsersSettings";
constexpr std::string_view UpdateClientSettingsMethod = "/profiles/UpdateClientSettings";
constexpr std::string_view DeleteClientSettingsMethod = "/profiles/DeleteClientSettings";
constexpr std::string_view AgreeWithGDPRMethod = "/profiles/AgreeWithGDPR";

RequestMetadata Meta(std::string_view path) { return RequestMetadata(std::string(path)); }
}  // namespace

// Builds the step that runs on a parsed answer before the caller's callback. It works for any
// response with a `pdatadiff` bytes field. An empty field parses as a diff without entries and so
// changes nothing, while unreadable bytes lead to a full reload. The returned function captures
// `this`, so it must not be run after the service is gone.
template <class Response>
std::function<void(const Response&)> ProfileService::ApplyDiffOf() {
    return [this](const Response& response) {
        ::events::PDataDiff diff;
        if (!diff.ParseFromString(response.pdatadiff())) {
            log.Warn("answer diff does not parse");
            return GetProfiles();
        }
        ApplyPDataDiff(&diff, false);
    };
}

ProfileService::ProfileService(IWebSocket& s, RequestsWorker& r, ISession& session, int group)
    : ServiceAbstract(s, r, session, group, "Vexo.ProfileService", "unknown profile method {0}") {
    // This route has a handler instead of a pending slot, because GetProfiles takes no callback
    // and its outcome is announced through events.
    Route(std::string(GetProfileMethod), [this](const IRequest& request) { OnGetProfile(request); });
    Route(std::string(ChangeNameMethod), changeName, ApplyDiffOf<::profiles::ChangeNameResponse>());
    Route(std::string(ChangeLanguageMethod), changeLanguage, ApplyDiffOf<::profiles::ChangeLanguageResponse>());
    Route(std::string(ChangeUTCOffsetMethod), changeUtcOffset, ApplyDiffOf<::profiles::ChangeUTCOffsetResponse>());
    Route(std::string(ChangeRegionMethod), changeRegion, ApplyDiffOf<::profiles::ChangeRegionResponse>());
    Route(std::string(SetRatingMethod), setRating, ApplyDiffOf<::profiles::SetRatingResponse>());
    // This route and the next get no diff step, so their answers leave the held document as it is.
    Route(std::string(OnWatchingEndedMethod), onWatchingEnded);
    Route(std::string(GetUsersSettingsMethod), getUsersSettings);
    Route(std::string(UpdateClientSettingsMethod), updateClientSettings,
          ApplyDiffOf<::profiles::UpdateClientSettingsResponse>());
    Route(std::string(DeleteClientSettingsMethod), deleteClientSettings,
          ApplyDiffOf<::profiles::DeleteClientSettingsResponse>());
    Route(std::string(AgreeWithGDPRMethod), agreeWithGdpr, ApplyDiffOf<::profiles::AgreeWithGDPRResponse>());
}

const std::string& ProfileService::UserID() const {
    // The method returns a reference, so the empty fallback has to be static; a temporary would
    // dangle.
    static const std::string none;
    return sessionService ? sessionService->UserID() : none;
}

// Nothing is written to the held document here. The new name shows up only when the diff in the
// answer is applied, and the same goes for the other setters whose route has a diff step.
void ProfileService::ChangeName(const std::string& name, ResponseCallback<::profiles::ChangeNameResponse> callback) {
    ::profiles::ChangeNameRequest request;
    request.set_name(name);
    // Sent as true on each call; callers have no parameter to change it.
    request.set_makeunique(true);
    Call(changeName, "change name is already running", Meta(ChangeNameMethod), request, std::move(callback));
}

void ProfileService::ChangeRegion(const std::string& region,
                                  ResponseCallback<::profiles::ChangeRegionResponse> callback) {
    ::profiles::ChangeRegionRequest request;
    request.set_region(region);
    Call(changeRegion, "change region is already running", Meta(ChangeRegionMethod), request, std::move(callback));
}

void ProfileService::ChangeLanguage(const std::string& language,
                                    ResponseCallback<::profiles::ChangeLanguageResponse> callback) {
    ::profiles::ChangeLanguageRequest request;
    request.set_lang(language);
    Call(changeLanguage, "change language is already running", Meta(ChangeLanguageMethod), request,
         std::move(callback));
}

// The offset is counted in minutes, so UTC+5:30 is passed as 330.
void ProfileService::ChangeUTCOffset(int minutes, ResponseCallback<::profiles::ChangeUTCOffsetResponse> callback) {
    ::profiles::ChangeUTCOffsetRequest request;
    request.set_utcoffsetmin(minutes);
    Call(changeUtcOffset, "change utc offset is already running", Meta(ChangeUTCOffsetMethod), request,
         std::move(callback));
}

void ProfileService::SetRating(std::uint32_t rating, ResponseCallback<::profiles::SetRatingResponse> callback) {
    ::profiles::SetRatingRequest request;
    request.set_rating(rating);
    Call(setRating, "set rating is already running", Meta(SetRatingMethod), request, std::move(callback));
}

void ProfileService::OnAdsWatchingEnded(const std::string& transactionId, const std::string& adsUniqueId,
                                        std::uint32_t watchResult,
                                        ResponseCallback<::ads::OnWatchingEndedResponse> callback) {
    ::ads::OnWatchingEndedRequest request;
    request.set_transactionid(transactionId);
    request.set_adsuniqueid(adsUniqueId);
    request.set_watchresult(watchResult);
    Call(onWatchingEnded, "on ads watching ended is already running", Meta(OnWatchingEndedMethod), request,
         std::move(callback));
}

// Ids are sent in the given order, duplicates included. Unknown users are to be ignored by the
// server, so a caller should match results by user and not by position.
void ProfileService::GetUsersDetails(const std::vector<std::string>& userIds,
                                     ResponseCallback<::profiles::GetUsersSettingsResponse> callback) {
    ::profiles::GetUsersSettingsRequest request;
    for (const auto& id : userIds) request.add_users()->set_userid(id);
    request.set_ignoreunknownusers(true);
    RequestMetadata metadata = Meta(GetUsersSettingsMethod);
    // Must be set before the metadata is moved into Call. This is the one request here that picks
    // its own type; the others keep what RequestMetadata starts with.
    metadata.Type = RequestType::SendViaHttpClient;
    Call(getUsersSettings, "get user details already running", std::move(metadata), request, std::move(callback));
}

void ProfileService::UpdateClientSettings(const std::vector<std::pair<std::string, std::string>>& entries,
                                          ResponseCallback<::profiles::UpdateClientSettingsResponse> callback) {
    ::profiles::UpdateClientSettingsRequest request;
    // Pairs are added in order without merging, so a name given twice is sent twice.
    for (const auto& [name, value] : entries) {
        auto* entry = request.add_params();
        entry->set_name(name);
        entry->set_value(value);
    }
    Call(updateClientSettings, "update client settings is already running", Meta(UpdateClientSettingsMethod), request,
         std::move(callback));
}

void ProfileService::DeleteClientSettings(const std::vector<std::string>& names,
                                          ResponseCallback<::profiles::DeleteClientSettingsResponse> callback) {
    ::profiles::DeleteClientSettingsRequest request;
    for (const auto& name : names) request.add_names(name);
    Call(deleteClientSettings, "delete client settings is already running", Meta(DeleteClientSettingsMethod), request,
         std::move(callback));
}

void ProfileService::AgreeWithGDPR(bool agreement, ResponseCallback<::profiles::AgreeWithGDPRResponse> callback) {
    ::profiles::AgreeWithGDPRRequest request;
    request.set_agreement(agreement);
    Call(agreeWithGdpr, "agree with gdpr is already running", Meta(AgreeWithGDPRMethod), request, std::move(callback));
}

// Returns at once and leaves the held document in use until the answer reaches OnGetProfile. It is
// called by outside users and by the diff code when a version was missed.
void ProfileService::GetProfiles() {
    const ::profiles::GetProfileRequest request;
    Send(Meta(GetProfileMethod), &request);
}

void ProfileService::OnGetProfile(const IRequest& request) {
    bool loaded = false;
    ::profiles::GetProfileResponse response;
    if (!request.IsError() && ParseAnswer(request, response)) {
        // The version is not compared with the held one: a full load is the way out of a gap, so
        // even a lower version must be accepted.
        auto entry = response.profiles().find(SharedType);
        auto parsed = std::make_shared<::pdata::PDataShared>();
        if (entry != response.profiles().end() && parsed->ParseFromString(entry->second.payload())) {
            document.PData = parsed;
            document.Version = entry->second.version();
            loaded = true;
            // Raised before OnPDataLoaded, so whoever waits for the load finds the document in
            // place and the change already announced.
            OnPDataSharedChanged.Raise(*parsed, nullptr);
        } else {
            // A 200 without a readable shared profile is no load: readiness must not read a missing one.
            log.Warn("profile answer holds no shared profile");
        }
    } else {
        // Reached for an error answer and also for one that does not parse, so the logged code may
        // be a successful one.
        log.WithField("code", std::int64_t(request.Code())).Error("failed to get profile");
    }
    // Raised on failure as well, with false, so that a waiting listener is not left hanging. A
    // document held from before stays.
    OnPDataLoaded.Raise(loaded);
}

// Handles two kinds of entry: a list of sections to replace, or a whole document. With version 5
// held, a section list must carry 6. A whole document of version 9 is taken from an answer but
// causes a reload when pushed.
void ProfileService::ApplyPDataDiff(const ::events::PDataDiff* diff, bool fromEvent) {
    if (!diff) return;
    bool reload = false;
    for (const auto& [type, entry] : diff->diffs()) {
        if (type != SharedType) {
            log.WarnFormat("unsupported pdata type {0}", type);
            continue;
        }
        auto parsed = std::make_shared<::pdata::PDataShared>();
        if (!parsed->ParseFromString(entry.payload())) {
            log.Warn("shared profile diff does not parse");
            reload = true;
            continue;
        }
        const bool next = entry.version() == document.Version + 1;
        std::shared_ptr<const ::pdata::PDataShared> updated;
        // Reading the list before checking that it exists is fine, as protobuf returns an empty
        // default for an unset message. The reference points into `parsed`, which must stay alive
        // while it is used.
        const auto& numbers = parsed->changedfields().changedfields();
        // A list that is present but empty counts as a whole document here, unlike in
        // PDataGameBaseHolder, where it only moves the version on.
        if (parsed->has_changedfields() && !numbers.empty()) {
            // The document check is needed besides `next`: before the first load the version is 0,
            // so an entry of version 1 would pass as following it.
            if (!next || !document.PData) {
                reload = true;
                continue;
            }
            // Readers may still hold the current document, so the sections go into a copy. If a
            // number is refused, the copy is dropped and nothing has changed.
            auto copy = std::make_shared<::pdata::PDataShared>(*document.PData);
            if (!CopyChangedFields(*copy, *parsed, std::span(numbers.data(), std::size_t(numbers.size())))) {
                log.Warn("shared profile diff names an unknown field");
                reload = true;
                continue;
            }
            updated = copy;
        } else {
            if (fromEvent && !next) {
                reload = true;
                continue;
            }
            updated = parsed;
        }
        document.PData = updated;
        document.Version = entry.version();
        // For a whole document both arguments are the same object; for a section list the second
        // holds just the partial message.
        OnPDataSharedChanged.Raise(*updated, parsed.get());
    }
    // Waits until the loop is over, so several failed entries still cause one request.
    if (reload) GetProfiles();
}

void ProfileService::Notify(const ::events::Event& serverEvent) {
    if (serverEvent.type() != ::events::ETProfilesPDataDiff) return ServiceAbstract::Notify(serverEvent);
    ::events::PDataDiff diff;
    // An unreadable push is dropped without a reload. If it was version 6 on top of a held 5, the
    // next push, 7, no longer follows and brings the reload.
    if (!diff.ParseFromString(serverEvent.payload())) {
        log.Warn("pushed profile diff does not parse");
        return;
    }
    ApplyPDataDiff(&diff, true);
}

}  // namespace Zestory
