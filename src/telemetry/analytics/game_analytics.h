#pragma once
// The game's analytics facade: one operation per thing that happened, each building one named
// event with its parameters for the fan-out (analytic_manager.h), and handlers that derive
// progression and reward events from changes of the player's documents.
//
// `Game::Analytics()` gives the one instance. Conventions of every event: flags go as "True" or
// "False", times in seconds as doubles rounded to one decimal (`RoundTime`), a missing opponent
// or match id as the empty text, enumerations as their numbers, keys in the order listed here.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/lifetime.h"
#include "level/result/level_result.h"
#include "telemetry/analytics/analytic_params.h"
#include "telemetry/analytics/currency_source.h"

namespace pdata {
class Events;
class RewardsCollection;
class Skins;
class Avatars;
class Kitchens;
}  // namespace pdata

namespace config_game {
class Reward;
class Price;
}  // namespace config_game

namespace Zestory {
class GameStateManager;
class IGameLevel;
class Loop;
struct DnsResult;
class DNSResolver;
enum class GameState : std::int32_t;
namespace Configs {
class ProtobuffConfigContainer;
}
namespace Profile {
class ProfileFacade;
}
}  // namespace Zestory

namespace Zestory::Analytic {

class FpsTracker;

// The player's balances that "init_game" reports.
struct InitGameFigures {
    std::uint32_t gold = 0, gems = 0, exp = 0;
    std::uint32_t nonstickSurface = 0, extraMoney = 0, patientCustomers = 0;  // passive boosters 3, 1, 2
    std::uint32_t speedCooking = 0, chefsComplement = 0;                      // active boosters 2, 1
};

class GameAnalytics : public ILevelResultAnalytics, public Trackable {
public:
    GameAnalytics();
    ~GameAnalytics() override;

    // --- life cycle ---
    // Makes the frame-rate sampler once; later calls do nothing.
    void Initialize(GameStateManager& states, const Loop& loop);
    // After the meta game's step, once a frame.
    void Update();
    void OnAccumPeriodFinished(const std::string& gameState);
    // Keeps the configuration that the derived events read (the configuration manager's, which
    // outlives the facade's subscriptions).
    void SetupConfigs(const Configs::ProtobuffConfigContainer* balance);
    // Once the player's documents are loaded, at start-up and after each reload: takes the
    // configuration from Game::configs and subscribes the six handlers below to the profile's
    // fields, each once however often it is called.
    void SetupProfile(Profile::ProfileFacade& profile);
    void ScreenView(std::string_view screenName, std::string_view screenClass);

    // --- helpers ---
    static double RoundTime(float seconds);
    static std::string GetOpponentId(std::string_view id);
    static std::int32_t Min(std::span<const std::int32_t> values);
    static std::int32_t Max(std::span<const std::int32_t> values);
    static double Average(std::span<const std::int32_t> values);
    static std::string GetPassiveBoosterName(std::uint32_t id);
    static std::optional<std::string> GetPassiveBoosterAnalyticName(std::uint32_t id);
    static std::string GetActiveBoosterName(std::uint32_t id);
    static std::optional<std::string> GetActiveBoosterAnalyticName(std::uint32_t id);

    struct SocialNetworkParam {
        // The entries whose keys have a standard name of the social network, under that name.
        // The result is one shared map, valid until the next call.
        static const AnalyticParams& MapToStandardSocialNetworkParams(const AnalyticParams& parameters);
    };

    // --- application and tutorial ---
    // "init_game" with the profile's balances.
    void GameInit();
    void GameInit(const InitGameFigures& figures);
    void SocialAuth(bool success, const std::optional<std::string>& message, std::int64_t durationMs,
                    std::string_view socialType);
    void ApplicationPause(bool pause);
    void AppLoadingTime(std::string_view mark, std::string_view detail = {});
    void GDPRAcception();
    void GDPRFollowing();
    void NetworkInfo(std::string_view value);
    void RequestError(bool firstLaunch, std::string_view requestId, std::int64_t code, std::string_view method,
                      std::int64_t duration);
    void SoundChanged(std::string_view status);
    void CompleteTutorialStep(std::string_view step);
    void FinishTutorialVideo(float normalizedTime);
    void FpsInfo(std::int32_t min, std::int32_t average, std::int32_t max, std::string_view gameState);

    // --- level, match and network ---
    void StartLevel(IGameLevel& level, std::uint32_t eventId, std::string_view arenaId, std::string_view opponentId,
                    std::uint32_t kitchenProgress, std::uint32_t opponentKitchenProgress, float time);
    void FinishLevel(const LevelResult& result, const std::string& opponentId, float time) override;
    void ActiveBoostersUsed(const LevelResult& result) override;
    void TechRoomRunner(std::string_view action, float time);
    // Skipped for an emoji without configuration.
    void EmoteSent(std::int32_t emoteId, std::string_view state);
    // `kitchens` is the player's kitchens document; null counts as no kitchens.
    void Matchmaking(std::string_view action, std::uint32_t eventId, std::uint32_t activityId, std::uint32_t levelId,
                     std::string_view matchId, std::string_view opponentId, float time, bool isAppReloaded,
                     std::int32_t arenaError, const pdata::Kitchens* kitchens);
    void MatchmakingError(std::int32_t code, std::string_view info, float time);
    void ArenaError(std::int32_t code, std::string_view info, float time);
    void TrackArenaMessage(std::string_view messageType, float time);
    void TrackRTT(float time);
    void TrackDNSResolveResult(std::string_view context, const DnsResult& resolver, float time);
    void TrackDNSResolveResult(std::string_view context, const DNSResolver& resolver, float time);

    // --- economy, rewards and progression ---
    void OnEventsChangedHandler(const pdata::Events& newValue, const pdata::Events& oldValue);
    void OnLevelChangedHandler(std::uint32_t newValue, std::uint32_t oldValue);
    void OnRewardsCollectionChangedHandler(const pdata::RewardsCollection& newValue,
                                           const pdata::RewardsCollection& oldValue);
    void OnSkinsChangedHandler(const pdata::Skins& newValue, const pdata::Skins& oldValue);
    void OnAvatarsChangedHandler(const pdata::Avatars& newValue, const pdata::Avatars& oldValue);
    void OnKitchenUpgradedHandler(std::uint32_t kitchenId, std::uint32_t progress);

    void LevelUpRewardEarned(std::uint32_t levelId, std::int64_t rewardId);
    void EventProgressRewardEarned(std::uint32_t eventId, std::uint32_t activityId, std::int64_t subactivityId,
                                   std::uint32_t threshold, std::int64_t rewardId);
    void LadderRewardEarned(std::uint32_t eventId, std::uint32_t activityId, std::int64_t subactivityId,
                            std::int64_t rewardId);
    void MaxUpgradeKitchenEarned(std::uint32_t kitchenId, std::int64_t rewardId);
    void DailyBonusEarned(std::int64_t rewardId);
    void SocialNetworkRewardEarned(std::int64_t rewardId);
    void MaxUpgradeKitchenObtained(std::uint32_t kitchenId, std::int64_t rewardId);
    static AnalyticParams BuildVirtualCurrencyBaseParams(const std::optional<std::string>& currency,
                                                         const std::optional<std::string>& category,
                                                         std::uint32_t amount, std::uint32_t balance);
    void EarnVirtualCurrency(const std::optional<std::string>& currency, const std::optional<std::string>& category,
                             std::uint32_t amount, std::uint32_t balance, const CurrencySourceAnalyticInfo& info);
    void SpendVirtualCurrency(const std::optional<std::string>& currency, const std::optional<std::string>& category,
                              std::uint32_t amount, std::uint32_t balance, const CurrencySourceAnalyticInfo& info);
    // One event per gold, gems or experience token of the price, with the balance of `balances`.
    void SpendVirtualCurrency(const config_game::Price* price, const std::optional<std::string>& category,
                              const CurrencySourceAnalyticInfo& info);
    void UpgradeAcquired(std::string_view lotId);
    void UpgradeUnboxed(std::uint32_t kitchenId, std::int32_t deviceTypeId);
    void EventChanged(std::uint32_t eventId, std::uint32_t activityId);
    void BoosterBuyed(const std::optional<std::string>& boosterId, std::uint32_t amount);
    void BoostersBuyed(const config_game::Reward* reward);
    void LadderPlace(std::uint32_t eventId, std::uint32_t activityId, std::int64_t subActivityId, std::int32_t place);

    // The level result's reports.
    std::int64_t CurrencyBalance(std::string_view currency) const override;
    void EarnVirtualCurrency(const CurrencyReport& report) override;
    // A passive booster of the player at a level's start, or an activated active one.
    void SpendVirtualCurrency(const CurrencyReport& report);

    // The real seconds since the application started (0 before Initialize), and the player's
    // kitchens document (null before SetupProfile): what the match-start funnel reads.
    float RealSeconds() const;
    const pdata::Kitchens* PlayerKitchens() const;

    // Where the player's balances are read ("gold", "gems", "exp"); the profile sets it up.
    std::function<std::int64_t(std::string_view currency)> balances;

private:
    void Send(std::string_view type, const AnalyticParams& parameters);
    void OnEventsField(const std::shared_ptr<const pdata::Events>& now,
                       const std::shared_ptr<const pdata::Events>& before);
    void OnLevelField(const std::uint32_t& now, const std::uint32_t& before) { OnLevelChangedHandler(now, before); }
    void OnRewardsField(const std::shared_ptr<const pdata::RewardsCollection>& now,
                        const std::shared_ptr<const pdata::RewardsCollection>& before);
    void OnSkinsField(const std::shared_ptr<const pdata::Skins>& now,
                      const std::shared_ptr<const pdata::Skins>& before);
    void OnAvatarsField(const std::shared_ptr<const pdata::Avatars>& now,
                        const std::shared_ptr<const pdata::Avatars>& before);

    const Configs::ProtobuffConfigContainer* balance = nullptr;
    Profile::ProfileFacade* profile = nullptr;
    std::unique_ptr<FpsTracker> fpsTracker;
    const Loop* loop = nullptr;
};

// The season pass's events, and the retired friends operations, which only log.
struct ZsAnalytic {
    static void SeasonThresholdPassed(std::uint32_t seasonId, std::uint32_t thresholdId);
    static void SeasonRewardGot(std::uint32_t seasonId, std::uint32_t thresholdId, bool isExtraReward,
                                std::int64_t seasonEndTime);
    static void FriendsActivity(std::string_view activity, std::string_view friendId);
    static void FriendsMatchmaking(std::string_view action, std::uint32_t levelId, std::uint32_t eventType,
                                   std::string_view userId);
    static void FriendsMatchmaking(std::string_view action, std::uint32_t levelId, std::uint32_t eventType,
                                   std::span<const std::string> friends);
};

}  // namespace Zestory::Analytic
