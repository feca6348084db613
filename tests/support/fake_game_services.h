#pragma once
// Service clients that hold their documents in memory and remember what was asked of them, for
// tests of the code above the back-end client. A test answers a call by running its callback.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/services/content_services.h"
#include "net/services/profile_service.h"
#include "net/services/tavo_service.h"

namespace Zestory::Testing {

// Only CompleteTutorial is recorded. The other requests drop their callback without running it, so
// code that waits for one of those answers stays waiting, and a test of such a request has to
// override the method.
class FakeTavoService : public ITavoService {
public:
    // Starts as an empty message, not null, so code may read it before the first Push. The message
    // is const and is replaced whole, never edited, so whoever holds an earlier pointer keeps an
    // unchanged snapshot.
    std::shared_ptr<const ::pdata::PDataGameBase> document = std::make_shared<::pdata::PDataGameBase>();
    // The server ids of the CompleteTutorial calls, with their callbacks, oldest first.
    std::vector<std::pair<std::uint32_t, ResponseCallback<::tavo::CompleteTutorialResponse>>> completeTutorial;

    // Replaces the document as a diff or a complete load would, and raises the change.
    void Push(const ::pdata::PDataGameBase& next, const std::vector<std::uint32_t>& changedFields, bool asDiff = true) {
        // The swap comes before the event so that a listener calling PDataGameBase() from its
        // handler gets the same new document it was passed.
        document = std::make_shared<::pdata::PDataGameBase>(next);
        ::pdata::PDataGameBase diff;
        // The diff carries field numbers only, no values: {3, 7} gives a diff listing 3 and 7 with
        // its other fields unset, and listeners must take the values from the full document. The
        // numbers are not checked against what differs in `next`. An empty list leaves the
        // changedfields submessage unset.
        for (const auto number : changedFields) diff.mutable_changedfields()->add_changedfields(number);
        // A null diff marks a complete load, and `changedFields` then reaches nobody. A non-null
        // one points to a local, so it is valid only while the handlers run.
        OnPDataGameBaseChanged.Raise(*document, asDiff ? &diff : nullptr);
    }
    // Changes the held document without telling anyone, as while nobody listens yet.
    void SetSilently(const ::pdata::PDataGameBase& next) { document = std::make_shared<::pdata::PDataGameBase>(next); }

    std::shared_ptr<const ::pdata::PDataGameBase> PDataGameBase() const override { return document; }
    void CompleteTutorial(std::uint32_t id, ResponseCallback<::tavo::CompleteTutorialResponse> callback) override {
        completeTutorial.emplace_back(id, std::move(callback));
    }
    void MakeInGamePurchase(const std::string&, ResponseCallback<::tavo::MakeInGamePurchaseResponse>) override {}
    void ReloadProfile(ResponseCallback<::tavo::ReloadProfileResponse>) override {}
    void MakeExchange(std::int32_t, const std::optional<std::string>&, const std::optional<std::string>&,
                      ResponseCallback<::tavo::MakeExchangeResponse>) override {}
    void SetSkinID(std::uint32_t, ResponseCallback<::tavo::SelectSkinResponse>) override {}
    void SetAvatarID(std::uint32_t, bool, const std::string&, ResponseCallback<::tavo::SelectAvatarResponse>) override {
    }
    void GetAchievementReward(std::uint32_t, ResponseCallback<::tavo::GetAchievementRewardResponse>) override {}
    void OpenChest(std::uint32_t, std::uint32_t, ResponseCallback<::tavo::OpenChestResponse>) override {}
    void GetQuestReward(std::uint32_t, ResponseCallback<::tavo::GetQuestRewardResponse>) override {}
    void DeclineInvite(const std::string&, ::tavo::DeclineInviteRequest::Reasons,
                       ResponseCallback<::tavo::DeclineInviteResponse>) override {}
    void GetSeasonTierReward(std::uint32_t, std::uint32_t,
                             ResponseCallback<::tavo::GetSeasonTierRewardResponse>) override {}
    void TakeReward(std::int64_t, std::uint32_t, std::int64_t, ResponseCallback<::tavo::TakeRewardResponse>) override {}
    void SelectPassiveBoosters(const std::vector<std::pair<std::uint32_t, std::uint32_t>>&,
                               ResponseCallback<::tavo::SelectPassiveBoostersResponse>) override {}
    void GetProfiles() override {}
    void ApplyRewardCheat(const std::string&, ResponseCallback<::tavo::ApplyRewardResponse>) override {}
    void WipeProfileCheat(ResponseCallback<::tavo::WipeProfileResponse>) override {}
    void CompleteLevelCheat(std::uint32_t, std::uint32_t, ResponseCallback<::tavo::CompleteLevelResponse>) override {}
};

class FakeProfileService : public IProfileService {
public:
    std::shared_ptr<const ::pdata::PDataShared> document = std::make_shared<::pdata::PDataShared>();
    // One element for each call, not for each setting: two calls with one pair each give two lists
    // of one, so a test can tell batched updates from separate ones.
    std::vector<std::vector<std::pair<std::string, std::string>>> updatedClientSettings;
    std::vector<std::vector<std::string>> deletedClientSettings;

    // Always raises with a diff; unlike the other Push, this one cannot imitate a complete load.
    void Push(const ::pdata::PDataShared& next, const std::vector<std::uint32_t>& changedFields) {
        document = std::make_shared<::pdata::PDataShared>(next);
        ::pdata::PDataShared diff;
        for (const auto number : changedFields) diff.mutable_changedfields()->add_changedfields(number);
        OnPDataSharedChanged.Raise(*document, &diff);
    }

    // Returns a reference to the member itself, so a caller that binds it by reference sees the
    // next document after a Push. Keeping the old one takes a copy of the pointer.
    const std::shared_ptr<const ::pdata::PDataShared>& PDataShared() const override { return document; }
    const std::string& UserID() const override { return userId; }
    std::vector<std::pair<std::string, ResponseCallback<::profiles::ChangeNameResponse>>> changeName;
    void ChangeName(const std::string& name, ResponseCallback<::profiles::ChangeNameResponse> callback) override {
        changeName.emplace_back(name, std::move(callback));
    }
    void ChangeRegion(const std::string&, ResponseCallback<::profiles::ChangeRegionResponse>) override {}
    void ChangeLanguage(const std::string&, ResponseCallback<::profiles::ChangeLanguageResponse>) override {}
    void ChangeUTCOffset(int, ResponseCallback<::profiles::ChangeUTCOffsetResponse>) override {}
    void SetRating(std::uint32_t, ResponseCallback<::profiles::SetRatingResponse>) override {}
    void OnAdsWatchingEnded(const std::string&, const std::string&, std::uint32_t,
                            ResponseCallback<::ads::OnWatchingEndedResponse>) override {}
    // Each request's ids with its callback, for the test to answer.
    std::vector<std::pair<std::vector<std::string>, ResponseCallback<::profiles::GetUsersSettingsResponse>>>
        usersDetails;
    void GetUsersDetails(const std::vector<std::string>& ids,
                         ResponseCallback<::profiles::GetUsersSettingsResponse> callback) override {
        usersDetails.emplace_back(ids, std::move(callback));
    }
    // Records the entries but leaves `document` as it was and drops the callback. A test that
    // needs the settings to arrive in the profile has to Push them itself.
    void UpdateClientSettings(const std::vector<std::pair<std::string, std::string>>& entries,
                              ResponseCallback<::profiles::UpdateClientSettingsResponse>) override {
        updatedClientSettings.push_back(entries);
    }
    void DeleteClientSettings(const std::vector<std::string>& names,
                              ResponseCallback<::profiles::DeleteClientSettingsResponse>) override {
        deletedClientSettings.push_back(names);
    }
    void AgreeWithGDPR(bool, ResponseCallback<::profiles::AgreeWithGDPRResponse>) override {}

private:
    // A member because UserID() hands out a reference, which must outlive the call.
    std::string userId;
};

// Answers by the test: each call waits in its list until the test runs its callback.
class FakeConfigService : public IConfigService {
public:
    std::vector<std::pair<std::map<std::uint32_t, std::uint32_t>, ResponseCallback<::config::GetFullConfigResponse>>>
        fullConfig;
    std::vector<ResponseCallback<::config::GetMetadataResponse>> metadata;
    std::vector<ResponseCallback<::config::GetDynamicItemsResponse>> dynamicItems;
    // When set, GetFullConfig answers with it inside the call.
    std::function<void(ResponseCallback<::config::GetFullConfigResponse>&)> answerFullConfigAtOnce;

    const std::map<std::uint32_t, std::uint32_t>& LastCrcFromMetadata() const override { return none; }
    void GetFullConfig(const std::map<std::uint32_t, std::uint32_t>& crcs,
                       ResponseCallback<::config::GetFullConfigResponse> callback) override {
        // The callback is copied here, not moved, because the next line may still need it.
        // Recording first also means the call is already listed when the answer runs. A call
        // answered at once stays in the list, so running its stored callback as well would answer
        // it twice.
        fullConfig.emplace_back(crcs, callback);
        // Passes the parameter, not the list's element: if the answer leads to another
        // GetFullConfig, the list may grow and move its elements while this callback is still
        // running.
        if (answerFullConfigAtOnce) answerFullConfigAtOnce(callback);
    }
    void GetLatestConfigViaCDN(const std::map<std::uint32_t, std::uint32_t>&,
                               ResponseCallback<::config::GetConfigResponse>) override {}
    void GetConfig(const std::string&, const std::string&, const std::vector<std::uint32_t>&,
                   ResponseCallback<::config::GetConfigResponse>) override {}
    void GetMetadata(ResponseCallback<::config::GetMetadataResponse> callback) override {
        metadata.push_back(std::move(callback));
    }
    void GetDynamicItems(ResponseCallback<::config::GetDynamicItemsResponse> callback) override {
        dynamicItems.push_back(std::move(callback));
    }
    void GetTime() override {}

private:
    // Never filled, so LastCrcFromMetadata() reports no checksums even after a test has answered
    // GetMetadata.
    std::map<std::uint32_t, std::uint32_t> none;
};

}  // namespace Zestory::Testing
