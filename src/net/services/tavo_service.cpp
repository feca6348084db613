/*
 * Turns game actions into requests under "/tavo/" and feeds what comes back into the shared
 * profile document. The constructor binds each action's path to a PendingCall slot, and the action
 * method fills a request and hands it to Call with that same slot. Most answers contain a
 * serialized diff, which the ApplyDiffOf step applies to the holder. Full loads go round the
 * slots: GetProfiles sends, OnGetProfile sets up the holder and raises OnPDataLoaded. Dispose cuts
 * the link to the holder, after which incoming diffs are ignored.
 */
#include "net/services/tavo_service.h"

namespace Zestory {

namespace {
// One text shared by the Calls of this service, so the message itself does not tell which method
// was still busy.
constexpr const char* RunningWarning = "request already running";

// Meta and Path have to build the same string, since the path a request is sent under is the one
// its Route was registered for: "OpenChest" gives "/tavo/OpenChest" in both. The string_view is
// turned into a std::string first so that it can be joined to the literal.
RequestMetadata Meta(std::string_view method) { return RequestMetadata("/tavo/" + std::string(method)); }
std::string Path(std::string_view method) { return "/tavo/" + std::string(method); }
}  // namespace

// Builds the step that runs on a parsed answer before the caller's callback, so the callback
// already sees the updated document. It works for response types that have a pdatadiff() field of
// serialized bytes. The returned function captures `this` and must not outlive the service.
template <class Response>
std::function<void(const Response&)> TavoService::ApplyDiffOf() {
    return [this](const Response& response) {
        ::events::PDataDiff diff;
        // An unreadable diff leaves the local document behind the server's, and later diffs would
        // build on that stale state. The full load started here replaces it. The caller's callback
        // does not wait for that load.
        if (!diff.ParseFromString(response.pdatadiff())) {
            log.Warn("answer diff does not parse");
            return GetProfiles();
        }
        // The holder is null after Dispose, so a late answer changes nothing.
        if (holder) holder->ApplyPDataDiff(&diff);
    };
}

// The holder is subscribed to from the start, so reload requests and document changes reach this
// service as long as Dispose has not run. Each action needs three matching parts: the path, the
// slot, and the method below that passes both to Call. The compiler does not check the path text.
TavoService::TavoService(IWebSocket& s, RequestsWorker& r, ISession& session, int group, PDataGameBaseHolder& h)
    : ServiceAbstract(s, r, session, group, "Vexo.TavoService", "unknown profile method {0}"), holder(&h) {
    h.UpdateProfilesRequiredEvent.Add(*this, &TavoService::OnReloadRequired);
    h.OnPDataGameBaseChanged.Add(*this, &TavoService::OnHolderChanged);
    // GetProfile gets a raw handler because it has no PendingCall slot and no caller's callback;
    // OnGetProfile reads the answer and announces the result by event.
    Route(Path("GetProfile"), [this](const IRequest& request) { OnGetProfile(request); });
    Route(Path("ApplyReward"), applyReward, ApplyDiffOf<::tavo::ApplyRewardResponse>());
    Route(Path("CompleteTutorial"), completeTutorial, ApplyDiffOf<::tavo::CompleteTutorialResponse>());
    Route(Path("OpenChest"), openChest, ApplyDiffOf<::tavo::OpenChestResponse>());
    Route(Path("GetQuestReward"), getQuestReward, ApplyDiffOf<::tavo::GetQuestRewardResponse>());
    // No diff step here, unlike the other actions: the answer to a declined invite does not touch
    // the document.
    Route(Path("DeclineInvite"), declineInvite);
    Route(Path("GetAchievementReward"), getAchievementReward, ApplyDiffOf<::tavo::GetAchievementRewardResponse>());
    Route(Path("ReloadProfile"), reloadProfile, ApplyDiffOf<::tavo::ReloadProfileResponse>());
    Route(Path("MakeExchange"), makeExchange, ApplyDiffOf<::tavo::MakeExchangeResponse>());
    Route(Path("MakeInGamePurchase"), makeInGamePurchase, ApplyDiffOf<::tavo::MakeInGamePurchaseResponse>());
    Route(Path("SelectSkin"), selectSkin, ApplyDiffOf<::tavo::SelectSkinResponse>());
    Route(Path("SelectAvatar"), selectAvatar, ApplyDiffOf<::tavo::SelectAvatarResponse>());
    Route(Path("GetSeasonTierReward"), getSeasonTierReward, ApplyDiffOf<::tavo::GetSeasonTierRewardResponse>());
    Route(Path("TakeReward"), takeReward, ApplyDiffOf<::tavo::TakeRewardResponse>());
    Route(Path("SelectPassiveBoosters"), selectPassiveBoosters, ApplyDiffOf<::tavo::SelectPassiveBoostersResponse>());
}

TavoService::~TavoService() = default;

// Returns null once Dispose has run, so callers check before use. The shared pointer keeps the
// document they got alive while they read it.
std::shared_ptr<const ::pdata::PDataGameBase> TavoService::PDataGameBase() const {
    return holder ? holder->PDataGameBase() : nullptr;
}

void TavoService::CompleteTutorial(std::uint32_t tutorialId,
                                   ResponseCallback<::tavo::CompleteTutorialResponse> callback) {
    ::tavo::CompleteTutorialRequest request;
    request.set_tutorialid(tutorialId);
    Call(completeTutorial, RunningWarning, Meta("CompleteTutorial"), request, std::move(callback));
}

void TavoService::MakeInGamePurchase(const std::string& lotTypeId,
                                     ResponseCallback<::tavo::MakeInGamePurchaseResponse> callback) {
    ::tavo::MakeInGamePurchaseRequest request;
    request.set_lottypeid(lotTypeId);
    Call(makeInGamePurchase, RunningWarning, Meta("MakeInGamePurchase"), request, std::move(callback));
}

void TavoService::ReloadProfile(ResponseCallback<::tavo::ReloadProfileResponse> callback) {
    const ::tavo::ReloadProfileRequest request;
    Call(reloadProfile, RunningWarning, Meta("ReloadProfile"), request, std::move(callback));
}

// The expected price and reward are copied in as opaque bytes; an absent one leaves its field
// unset, which differs from passing a serialized default value.
void TavoService::MakeExchange(std::int32_t exchangeType, const std::optional<std::string>& price,
                               const std::optional<std::string>& reward,
                               ResponseCallback<::tavo::MakeExchangeResponse> callback) {
    ::tavo::MakeExchangeRequest request;
    request.set_exchangetype(exchangeType);
    if (price) request.set_expectedprice(*price);
    if (reward) request.set_expectedreward(*reward);
    Call(makeExchange, RunningWarning, Meta("MakeExchange"), request, std::move(callback));
}

void TavoService::SetSkinID(std::uint32_t characterSkinId, ResponseCallback<::tavo::SelectSkinResponse> callback) {
    ::tavo::SelectSkinRequest request;
    request.set_skinid(characterSkinId);
    Call(selectSkin, RunningWarning, Meta("SelectSkin"), request, std::move(callback));
}

// The flag changes its name on the way: useSocialAvatar true is sent as ignoregameavatar true. The
// three fields are filled in either case, so the avatar id goes along even when the social picture
// is chosen, and the URL even when it is not.
void TavoService::SetAvatarID(std::uint32_t avatarId, bool useSocialAvatar, const std::string& avatarUrl,
                              ResponseCallback<::tavo::SelectAvatarResponse> callback) {
    ::tavo::SelectAvatarRequest request;
    request.set_avatarid(avatarId);
    request.set_ignoregameavatar(useSocialAvatar);
    request.set_avatarurl(avatarUrl);
    Call(selectAvatar, RunningWarning, Meta("SelectAvatar"), request, std::move(callback));
}

void TavoService::GetAchievementReward(std::uint32_t achievementTypeId,
                                       ResponseCallback<::tavo::GetAchievementRewardResponse> callback) {
    ::tavo::GetAchievementRewardRequest request;
    request.set_achievementtypeid(achievementTypeId);
    Call(getAchievementReward, RunningWarning, Meta("GetAchievementReward"), request, std::move(callback));
}

// The source id comes first and the type second, while the request is filled the other way round.
// Both are uint32, so swapped arguments compile and ask for a different chest.
void TavoService::OpenChest(std::uint32_t chestSourceId, std::uint32_t chestType,
                            ResponseCallback<::tavo::OpenChestResponse> callback) {
    ::tavo::OpenChestRequest request;
    request.set_chesttype(chestType);
    request.set_chestsourceid(chestSourceId);
    Call(openChest, RunningWarning, Meta("OpenChest"), request, std::move(callback));
}

void TavoService::GetQuestReward(std::uint32_t slotId, ResponseCallback<::tavo::GetQuestRewardResponse> callback) {
    ::tavo::GetQuestRewardRequest request;
    request.set_slotid(slotId);
    Call(getQuestReward, RunningWarning, Meta("GetQuestReward"), request, std::move(callback));
}

void TavoService::DeclineInvite(const std::string& notificationId, ::tavo::DeclineInviteRequest::Reasons reason,
                                ResponseCallback<::tavo::DeclineInviteResponse> callback) {
    ::tavo::DeclineInviteRequest request;
    request.set_notificationid(notificationId);
    request.set_reason(reason);
    Call(declineInvite, RunningWarning, Meta("DeclineInvite"), request, std::move(callback));
}

void TavoService::GetSeasonTierReward(std::uint32_t tierId, std::uint32_t rewardId,
                                      ResponseCallback<::tavo::GetSeasonTierRewardResponse> callback) {
    ::tavo::GetSeasonTierRewardRequest request;
    request.set_tierid(tierId);
    request.set_rewardid(rewardId);
    Call(getSeasonTierReward, RunningWarning, Meta("GetSeasonTierReward"), request, std::move(callback));
}

void TavoService::TakeReward(std::int64_t rewardId, std::uint32_t rewardSource, std::int64_t groupId,
                             ResponseCallback<::tavo::TakeRewardResponse> callback) {
    ::tavo::TakeRewardRequest request;
    request.set_rewardid(rewardId);
    request.set_source(rewardSource);
    request.set_groupid(groupId);
    Call(takeReward, RunningWarning, Meta("TakeReward"), request, std::move(callback));
}

// Each pair is (id, grade rank), and the order of the list is kept. For example {{7, 2}, {9, 1}}
// sends two entries, id 7 with rank 2 and id 9 with rank 1. An empty list still sends a request,
// with no boosters in it.
void TavoService::SelectPassiveBoosters(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& boosters,
                                        ResponseCallback<::tavo::SelectPassiveBoostersResponse> callback) {
    ::tavo::SelectPassiveBoostersRequest request;
    for (const auto& [id, rank] : boosters) {
        // add_boosters appends an entry owned by the request and returns a pointer to it, so
        // nothing is to be freed here.
        auto* booster = request.add_boosters();
        booster->set_id(id);
        booster->set_graderank(rank);
    }
    Call(selectPassiveBoosters, RunningWarning, Meta("SelectPassiveBoosters"), request, std::move(callback));
}

// The reward bytes are not looked at here. The answer takes the usual route, so its diff is
// applied to the document like that of a regular reward.
void TavoService::ApplyRewardCheat(const std::string& reward, ResponseCallback<::tavo::ApplyRewardResponse> callback) {
    ::tavo::ApplyRewardRequest request;
    request.set_payload(reward);
    Call(applyReward, RunningWarning, Meta("ApplyReward"), request, std::move(callback));
}

// Has no busy check: a call made while another load is under way sends a second request, and
// OnPDataLoaded is raised for each answer. It is started from outside, by the holder's reload
// event, and by an answer whose diff does not parse.
void TavoService::GetProfiles() {
    const ::tavo::GetProfileRequest request;
    log.Debug("get profile");
    Send(Meta("GetProfile"), &request);
}

// Raises OnPDataLoaded on every path, so whoever waits for the load also learns of a failure. True
// means the holder accepted the profiles; an error code, an unreadable body, a refused profile set
// or a missing holder all give false.
void TavoService::OnGetProfile(const IRequest& request) {
    bool loaded = false;
    ::tavo::GetProfileResponse response;
    if (!request.IsError() && ParseAnswer(request, response)) {
        // A 200 without a readable game profile is no load: start-up must not read a missing one.
        loaded = holder && holder->SetupProfiles(response.profiles());
        if (!loaded) log.Warn("profile answer holds no game profile");
    } else {
        // Also reached when the request succeeded but its body did not parse, so the logged code
        // can be 200.
        log.WithField("code", std::int64_t(request.Code())).Error("failed to get profile");
    }
    // Raised last, after the holder has been set up, so a handler that gets true can read the new
    // document at once.
    OnPDataLoaded.Raise(loaded);
}

// Accepts a single event type; others are logged and dropped without going to the base class. A
// pushed diff that does not parse is dropped too, and unlike the answer path it does not start a
// full load.
void TavoService::Notify(const ::events::Event& serverEvent) {
    if (serverEvent.type() != ::events::ETGLPDataDiff) {
        log.WithField("serverEvent.Type", std::int64_t(serverEvent.type())).Warn("unsupported event type");
        return;
    }
    ::events::PDataDiff diff;
    if (!diff.ParseFromString(serverEvent.payload())) {
        log.Warn("pushed game profile diff does not parse");
        return;
    }
    if (holder) holder->ApplyPDataDiff(&diff);
}

// The subscriptions are removed while the pointer is still set, as it is the only way to reach the
// holder's events. A second Dispose finds null and skips that part.
void TavoService::Dispose() {
    ServiceAbstract::Dispose();
    if (holder) {
        holder->UpdateProfilesRequiredEvent.RemoveAll(*this);
        holder->OnPDataGameBaseChanged.RemoveAll(*this);
    }
    holder = nullptr;
}

}  // namespace Zestory
