#pragma once
// A meta game over an in-memory back end: the balance from text, the profile facade bound to fake
// service clients that remember every call, the stepped clock as server time, and Game's slots
// pointing at them. A test answers a call by running its callback.

#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/time_data.h"
#include "common/game_config/config_initial_data.pb.h"
#include "configs/config_text.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "engine/engine_fixture.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "profile/profile_manager.h"
#include "support/fake_game_services.h"

namespace Zestory::Testing {

template <class T>
T Parse(const std::string& text) {
    T message;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
    return message;
}

class RecordingTavo : public FakeTavoService {
public:
    struct TakeRewardCall {
        std::int64_t rewardId;
        std::uint32_t source;
        std::int64_t groupId;
        ResponseCallback<::tavo::TakeRewardResponse> callback;
    };
    std::vector<TakeRewardCall> takeReward;
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> selectPassiveBoosters;
    std::vector<ResponseCallback<::tavo::SelectPassiveBoostersResponse>> selectPassiveBoostersCallbacks;
    int getProfiles = 0;
    struct ExchangeCall {
        std::int32_t type;
        config_game::Price price;
        config_game::Reward reward;
        ResponseCallback<::tavo::MakeExchangeResponse> callback;
    };
    std::vector<ExchangeCall> exchanges;
    struct PurchaseCall {
        std::string lotTypeId;
        ResponseCallback<::tavo::MakeInGamePurchaseResponse> callback;
    };
    std::vector<PurchaseCall> purchases;
    std::vector<ResponseCallback<::tavo::GetSeasonTierRewardResponse>> seasonTierReward;
    std::vector<std::string> declinedInvites;
    struct SelectSkinCall {
        std::uint32_t skinId;
        ResponseCallback<::tavo::SelectSkinResponse> callback;
    };
    std::vector<SelectSkinCall> selectSkin;
    // The social pictures that avatar selections asked for, oldest first.
    std::vector<std::string> socialAvatars;
    // (chest source, chest type) of each chest asked to open.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> openedChests;

    void TakeReward(std::int64_t id, std::uint32_t source, std::int64_t group,
                    ResponseCallback<::tavo::TakeRewardResponse> callback) override {
        takeReward.push_back({id, source, group, std::move(callback)});
    }
    void SelectPassiveBoosters(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& boosters,
                               ResponseCallback<::tavo::SelectPassiveBoostersResponse> callback) override {
        selectPassiveBoosters.push_back(boosters);
        selectPassiveBoostersCallbacks.push_back(std::move(callback));
    }
    void GetProfiles() override { ++getProfiles; }
    void OpenChest(std::uint32_t source, std::uint32_t type, ResponseCallback<::tavo::OpenChestResponse>) override {
        openedChests.emplace_back(source, type);
    }
    void SetAvatarID(std::uint32_t, bool social, const std::string& url,
                     ResponseCallback<::tavo::SelectAvatarResponse>) override {
        if (social) socialAvatars.push_back(url);
    }
    void SetSkinID(std::uint32_t skinId, ResponseCallback<::tavo::SelectSkinResponse> callback) override {
        selectSkin.push_back({skinId, std::move(callback)});
    }
    void DeclineInvite(const std::string& notificationId, ::tavo::DeclineInviteRequest::Reasons,
                       ResponseCallback<::tavo::DeclineInviteResponse>) override {
        declinedInvites.push_back(notificationId);
    }
    void MakeExchange(std::int32_t type, const std::optional<std::string>& price,
                      const std::optional<std::string>& reward,
                      ResponseCallback<::tavo::MakeExchangeResponse> callback) override {
        ExchangeCall call{type, {}, {}, std::move(callback)};
        if (price) call.price.ParseFromString(*price);
        if (reward) call.reward.ParseFromString(*reward);
        exchanges.push_back(std::move(call));
    }
    void MakeInGamePurchase(const std::string& lotTypeId,
                            ResponseCallback<::tavo::MakeInGamePurchaseResponse> callback) override {
        purchases.push_back({lotTypeId, std::move(callback)});
    }
    // Answers a purchase with the shop item's reward, as the server does on success.
    void AnswerPurchase(std::size_t index, int code, const std::string& rewardText = "") {
        auto callback = std::move(purchases.at(index).callback);
        if (code != 200) {
            callback(code, nullptr);
            return;
        }
        ::tavo::MakeInGamePurchaseResponse response;
        config_game::RewardList list;
        *list.add_rewards() = Parse<config_game::Reward>(rewardText);
        response.set_rewards(list.SerializeAsString());
        callback(code, &response);
    }
    void GetSeasonTierReward(std::uint32_t, std::uint32_t,
                             ResponseCallback<::tavo::GetSeasonTierRewardResponse> callback) override {
        seasonTierReward.push_back(std::move(callback));
    }
    int reloadProfile = 0;
    void ReloadProfile(ResponseCallback<::tavo::ReloadProfileResponse>) override { ++reloadProfile; }

    // Answers the oldest unanswered TakeReward with a reward list of `rewardsText` (none: no answer body).
    void AnswerTakeReward(std::size_t index, int code, const std::string* rewardsText) {
        auto callback = std::move(takeReward.at(index).callback);
        if (!rewardsText) {
            callback(code, nullptr);
            return;
        }
        ::tavo::TakeRewardResponse response;
        response.set_rewards(Parse<config_game::RewardList>(*rewardsText).SerializeAsString());
        callback(code, &response);
    }
};

// The back-end client as the meta game sees it: only its two document services are there.
class FakeVexo : public IVexo {
public:
    FakeVexo(ITavoService& tavo, IProfileService& profiles) : tavo(tavo), profiles(profiles) {}

    NetworkInfo GetNetworkInfo() override { return {}; }
    bool IsStarted() const override { return true; }
    bool IsInitialized() const override { return true; }
    bool IsSessionTokenObtained() const override { return true; }
    bool IsReady() const override { return true; }
    IAuthService& AuthService() override { throw std::logic_error("no auth service in meta tests"); }
    IProfileService& ProfileService() override { return profiles; }
    ISession& SessionService() override { throw std::logic_error("no session in meta tests"); }
    ITavoService& TavoService() override { return tavo; }
    IArenaService& ArenaService() override { throw std::logic_error("no match link in meta tests"); }
    IConfigService& ConfigService() override { return configService ? *configService : IVexo::ConfigService(); }
    ILadderManager* LadderBoards() override { return ladderBoards; }
    IFriendsManager* FriendsList() override { return friendsList; }
    INotificationsManager* NotificationsBox() override { return notificationsBox; }
    ISocialService* SocialLinks() override { return socialLinks; }
    void StartUp(ISocialServiceForceLinkDelegate*) override {}
    void InitManagers() override {}

    // What a test gives the meta game of the social managers; none by default.
    ILadderManager* ladderBoards = nullptr;
    IFriendsManager* friendsList = nullptr;
    INotificationsManager* notificationsBox = nullptr;
    ISocialService* socialLinks = nullptr;
    IConfigService* configService = nullptr;  // none: asking for it throws
    void Update() override {}
    void ReloadServerData() override {}
    void Dispose() override {}

private:
    ITavoService& tavo;
    IProfileService& profiles;
};

// Puts a configuration kind from its text form into the container.
inline void PutConfig(ConfigManager& configs, std::uint32_t kind, const std::string& text) {
    configs.Container().UpdateConfig(kind, MessageFor(*configs.Container().Entity(kind), text));
}

// Binds the profile facade to a game and a shared document given as text.
inline void BindProfile(ConfigManager& configs, FakeTavoService& tavo, FakeProfileService& profiles,
                        const std::string& game, const std::string& shared) {
    tavo.SetSilently(Parse<pdata::PDataGameBase>(game));
    profiles.document = std::make_shared<pdata::PDataShared>(Parse<pdata::PDataShared>(shared));
    auto& profile = Game::Profile();
    profile.Initialize(tavo, profiles);
    profile.InitializeClientFields(configs);
    profile.SubscribeToDocuments(tavo, profiles);
}

// Points Game's slots at a test's balance, loop and back-end fakes, the server time at its clock
// and the profile's files at `dataFolder`; `UnbindMetaServices` clears them again.
inline void BindMetaServices(ConfigManager& configs, Loop& loop, SteppedClock& clock, RecordingTavo& tavo,
                             FakeProfileService& profiles, const std::filesystem::path& dataFolder) {
    ProfileManager::persistentDataPath = dataFolder;
    TimeData::SetClock(&clock);
    Game::configs = &configs;
    Game::routines = &loop;
    Game::SetVexo(std::make_shared<FakeVexo>(tavo, profiles));
}
inline void UnbindMetaServices() {
    Game::Reset();
    Game::configs = nullptr;
    Game::routines = nullptr;
    Game::meta = nullptr;
    TimeData::SetClock(nullptr);
}

// A server diff of the game profile (pdata.PDataGameBase text) that names its changed field numbers.
inline void PushGameDiff(RecordingTavo& tavo, const std::string& game, const std::vector<std::uint32_t>& changed) {
    tavo.Push(Parse<pdata::PDataGameBase>(game), changed);
}

// The user id of FakeProfileService is fixed; meta tests need only that it is the same everywhere.
struct MetaFixture {
    TempContent files;
    SteppedClock clock;
    Loop loop{clock, 7};
    Resources resources{files.Content(), loop};
    Scene scene{loop, resources};

    MetaFixture() : configs(files.Content().parent_path(), loop) {
        scene.MakeActive();
        BindMetaServices(configs, loop, clock, tavo, profiles, files.Content().parent_path() / "data");
    }
    virtual ~MetaFixture() { UnbindMetaServices(); }

    void Put(std::uint32_t kind, const std::string& text) { PutConfig(configs, kind, text); }
    // Binds the profile to these documents (pdata.PDataGameBase and pdata.PDataShared text).
    void StartProfile(const std::string& game, const std::string& shared = "") {
        BindProfile(configs, tavo, profiles, game, shared);
    }
    void PushGame(const std::string& game, const std::vector<std::uint32_t>& changed) {
        PushGameDiff(tavo, game, changed);
    }
    std::int64_t Now() const { return TimeData::ServerUnixTimeNowMs(); }

    ConfigManager configs;
    RecordingTavo tavo;
    FakeProfileService profiles;
};

}  // namespace Zestory::Testing
