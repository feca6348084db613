/*
 * Splits the client into ITavoService, which callers use, and TavoService, which adds the wiring,
 * the load event and the link to a PDataGameBaseHolder. The service stores no document itself:
 * reads go to the holder, and updates reach it as diffs or as a whole profile set. Changes travel
 * back through the holder's event, which OnHolderChanged raises again as OnPDataGameBaseChanged.
 * Actions report through their callback, GetProfiles through OnPDataLoaded. The holder has to stay
 * alive until Dispose, which drops the pointer to it.
 */
#pragma once
// The client of the game-logic service: every state-changing action of the meta game (rewards,
// chests, quests, achievements, season tiers, exchanges, purchases, skins, avatars, passive
// boosters, the tutorial, declining an invite), the full load of the game profile document and
// the diffs the server pushes for it. An answer's diff reaches the shared document holder before
// the caller's callback runs. Price and reward arguments travel as their serialized bytes, and
// configuration enums as their numbers.

#include <cstdint>
#include <string>
#include <vector>

#include "net/service_abstract.h"
#include "net/services/pdata_holder.h"
#include "srv/tavo/tavo.pb.h"

namespace Zestory {

// Lets callers start game actions and follow the document without seeing the holder or the socket.
// The action callbacks take an int code and a response pointer that may be null, so they test it
// before use.
class ITavoService {
public:
    virtual ~ITavoService() = default;

    // Carries the document by reference and the diff by pointer, passed on exactly as the holder
    // raised them. A handler that needs either one after it returns should copy it, or fetch the
    // shared document through PDataGameBase().
    Event<const ::pdata::PDataGameBase&, const ::pdata::PDataGameBase*> OnPDataGameBaseChanged;

    // Hands out a pointer to const: the document is changed through the holder, not by readers.
    // The result can be null.
    virtual std::shared_ptr<const ::pdata::PDataGameBase> PDataGameBase() const = 0;
    virtual void CompleteTutorial(std::uint32_t tutorialId,
                                  ResponseCallback<::tavo::CompleteTutorialResponse> callback) = 0;
    virtual void MakeInGamePurchase(const std::string& lotTypeId,
                                    ResponseCallback<::tavo::MakeInGamePurchaseResponse> callback) = 0;
    // Differs from GetProfiles in what comes back: this answer holds a diff that is applied to the
    // present document, and the caller gets a callback, while GetProfiles brings the profiles that
    // set the document up.
    virtual void ReloadProfile(ResponseCallback<::tavo::ReloadProfileResponse> callback) = 0;
    // `price` and `reward` are serialized config_game.Price and config_game.Reward; none: not sent.
    virtual void MakeExchange(std::int32_t exchangeType, const std::optional<std::string>& price,
                              const std::optional<std::string>& reward,
                              ResponseCallback<::tavo::MakeExchangeResponse> callback) = 0;
    virtual void SetSkinID(std::uint32_t characterSkinId, ResponseCallback<::tavo::SelectSkinResponse> callback) = 0;
    virtual void SetAvatarID(std::uint32_t avatarId, bool useSocialAvatar, const std::string& avatarUrl,
                             ResponseCallback<::tavo::SelectAvatarResponse> callback) = 0;
    virtual void GetAchievementReward(std::uint32_t achievementTypeId,
                                      ResponseCallback<::tavo::GetAchievementRewardResponse> callback) = 0;
    virtual void OpenChest(std::uint32_t chestSourceId, std::uint32_t chestType,
                           ResponseCallback<::tavo::OpenChestResponse> callback) = 0;
    virtual void GetQuestReward(std::uint32_t slotId, ResponseCallback<::tavo::GetQuestRewardResponse> callback) = 0;
    virtual void DeclineInvite(const std::string& notificationId, ::tavo::DeclineInviteRequest::Reasons reason,
                               ResponseCallback<::tavo::DeclineInviteResponse> callback) = 0;
    virtual void GetSeasonTierReward(std::uint32_t tierId, std::uint32_t rewardId,
                                     ResponseCallback<::tavo::GetSeasonTierRewardResponse> callback) = 0;
    // `rewardId` and `groupId` are both 64-bit and stand on either side of the 32-bit source;
    // integer conversions are implicit, so a wrong order compiles.
    virtual void TakeReward(std::int64_t rewardId, std::uint32_t rewardSource, std::int64_t groupId,
                            ResponseCallback<::tavo::TakeRewardResponse> callback) = 0;
    virtual void SelectPassiveBoosters(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& idAndGradeRank,
                                       ResponseCallback<::tavo::SelectPassiveBoostersResponse> callback) = 0;
    // Takes no callback. The outcome is announced by TavoService::OnPDataLoaded, and a changed
    // document by OnPDataGameBaseChanged.
    virtual void GetProfiles() = 0;
    // `reward` is a serialized config_game.Reward.
    virtual void ApplyRewardCheat(const std::string& reward,
                                  ResponseCallback<::tavo::ApplyRewardResponse> callback) = 0;
    // Developer operations that send nothing: their callbacks are never called.
    virtual void WipeProfileCheat(ResponseCallback<::tavo::WipeProfileResponse> callback) = 0;
    virtual void CompleteLevelCheat(std::uint32_t activityId, std::uint32_t levelId,
                                    ResponseCallback<::tavo::CompleteLevelResponse> callback) = 0;
};

// Final, and joined from two bases: ServiceAbstract sends requests and routes answers,
// ITavoService is the contract for callers.
class TavoService final : public ServiceAbstract, public ITavoService {
public:
    // The holder comes as a reference, so it must exist, but it is kept as a pointer that Dispose
    // can clear. The service does not own it.
    TavoService(IWebSocket& socket, RequestsWorker& requests, ISession& session, int groupIndex,
                PDataGameBaseHolder& holder);
    ~TavoService() override;

    // Declared here and not in ITavoService, so a subscriber needs the concrete class. The value
    // is true only if the holder accepted the profiles, and false for a failed request, an
    // unreadable answer or one without a game profile.
    Event<bool> OnPDataLoaded;  // after every "/tavo/GetProfile" answer

    std::shared_ptr<const ::pdata::PDataGameBase> PDataGameBase() const override;
    void CompleteTutorial(std::uint32_t tutorialId,
                          ResponseCallback<::tavo::CompleteTutorialResponse> callback) override;
    void MakeInGamePurchase(const std::string& lotTypeId,
                            ResponseCallback<::tavo::MakeInGamePurchaseResponse> callback) override;
    void ReloadProfile(ResponseCallback<::tavo::ReloadProfileResponse> callback) override;
    void MakeExchange(std::int32_t exchangeType, const std::optional<std::string>& price,
                      const std::optional<std::string>& reward,
                      ResponseCallback<::tavo::MakeExchangeResponse> callback) override;
    void SetSkinID(std::uint32_t characterSkinId, ResponseCallback<::tavo::SelectSkinResponse> callback) override;
    void SetAvatarID(std::uint32_t avatarId, bool useSocialAvatar, const std::string& avatarUrl,
                     ResponseCallback<::tavo::SelectAvatarResponse> callback) override;
    void GetAchievementReward(std::uint32_t achievementTypeId,
                              ResponseCallback<::tavo::GetAchievementRewardResponse> callback) override;
    void OpenChest(std::uint32_t chestSourceId, std::uint32_t chestType,
                   ResponseCallback<::tavo::OpenChestResponse> callback) override;
    void GetQuestReward(std::uint32_t slotId, ResponseCallback<::tavo::GetQuestRewardResponse> callback) override;
    void DeclineInvite(const std::string& notificationId, ::tavo::DeclineInviteRequest::Reasons reason,
                       ResponseCallback<::tavo::DeclineInviteResponse> callback) override;
    void GetSeasonTierReward(std::uint32_t tierId, std::uint32_t rewardId,
                             ResponseCallback<::tavo::GetSeasonTierRewardResponse> callback) override;
    void TakeReward(std::int64_t rewardId, std::uint32_t rewardSource, std::int64_t groupId,
                    ResponseCallback<::tavo::TakeRewardResponse> callback) override;
    void SelectPassiveBoosters(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& idAndGradeRank,
                               ResponseCallback<::tavo::SelectPassiveBoostersResponse> callback) override;
    void GetProfiles() override;
    void ApplyRewardCheat(const std::string& reward, ResponseCallback<::tavo::ApplyRewardResponse> callback) override;
    void WipeProfileCheat(ResponseCallback<::tavo::WipeProfileResponse>) override {}
    void CompleteLevelCheat(std::uint32_t, std::uint32_t, ResponseCallback<::tavo::CompleteLevelResponse>) override {}

    // The override would hide the base class's other Notify overloads; the using-declaration below
    // keeps them callable.
    void Notify(const ::events::Event& serverEvent) override;
    using ServiceAbstract::Notify;
    // After this call PDataGameBase() returns null, diffs from answers and pushes are ignored, and
    // a profile answer counts as not loaded.
    void Dispose() override;

private:
    // Defined in the .cpp file, which is enough because the constructor there is its only user. A
    // use from another source file would not find the definition.
    template <class Response>
    std::function<void(const Response&)> ApplyDiffOf();
    void OnGetProfile(const IRequest& request);
    // The list of profile types is ignored: whichever types the holder names, the full profile is
    // requested again.
    void OnReloadRequired(const std::vector<::tavo::ProfileType>&) { GetProfiles(); }
    // Forwards changes from the holder instead of raising the event where diffs are applied, so
    // subscribers also hear of changes that someone else made to the shared document.
    void OnHolderChanged(const ::pdata::PDataGameBase& document, const ::pdata::PDataGameBase* diff) {
        OnPDataGameBaseChanged.Raise(document, diff);
    }

    // Not owned. Null means disposed, and the methods that use it test for that.
    PDataGameBaseHolder* holder;
    // One slot per action, so an open chest request does not block a skin change, while a repeated
    // call of the same action meets its own busy slot. GetProfiles has none here and is not
    // limited in this way.
    PendingCall<::tavo::ApplyRewardResponse> applyReward;
    PendingCall<::tavo::CompleteTutorialResponse> completeTutorial;
    PendingCall<::tavo::OpenChestResponse> openChest;
    PendingCall<::tavo::GetQuestRewardResponse> getQuestReward;
    PendingCall<::tavo::DeclineInviteResponse> declineInvite;
    PendingCall<::tavo::GetAchievementRewardResponse> getAchievementReward;
    PendingCall<::tavo::ReloadProfileResponse> reloadProfile;
    PendingCall<::tavo::MakeExchangeResponse> makeExchange;
    PendingCall<::tavo::MakeInGamePurchaseResponse> makeInGamePurchase;
    PendingCall<::tavo::SelectSkinResponse> selectSkin;
    PendingCall<::tavo::SelectAvatarResponse> selectAvatar;
    PendingCall<::tavo::GetSeasonTierRewardResponse> getSeasonTierReward;
    PendingCall<::tavo::TakeRewardResponse> takeReward;
    PendingCall<::tavo::SelectPassiveBoostersResponse> selectPassiveBoosters;
};

}  // namespace Zestory
