#pragma once
// The outcome of one played level: what the finish screens, the meta game and analytics read.
//
// It is made once, when the level ends: offline from the level's statistics alone, online from
// them and the match server's `GameFinish`, whose scores and verdicts win. It keeps the
// statistics twice: `OriginalStats` as counted (offline the live object itself), and `FinalStats`
// corrected by the server and, in a co-operative level, summed into team totals in every wallet.
// From those and the level's goal it works out the goal counts, the stars, each side's verdict
// and the failed conditions.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/log.h"
#include "common/game_config/config_enums.pb.h"
#include "config/game_config/config_common_data_structs.pb.h"
#include "config/game_config/config_reward.pb.h"
#include "level/level_presenter.h"
#include "level/stats/level_stats.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"

namespace Zestory::Configs {
class ProtobuffConfigContainer;
}

namespace Zestory {

class LevelResult;

// Analytics vocabulary: each constant's value is its name.
namespace LEType {
inline constexpr std::string_view season_threshold_passed = "season_threshold_passed";
inline constexpr std::string_view season_reward_got = "season_reward_got";
}  // namespace LEType
namespace LEParam {
inline constexpr std::string_view season_id = "season_id";
inline constexpr std::string_view threshold_id = "threshold_id";
inline constexpr std::string_view reward_type = "reward_type";
inline constexpr std::string_view season_end_time = "season_end_time";
inline constexpr std::string_view tokens_value = "tokens_value";
}  // namespace LEParam
namespace LECategory {
inline constexpr std::string_view season_reward = "season_reward";
inline constexpr std::string_view chest = "chest";
}  // namespace LECategory
namespace LEFailReason {
inline constexpr std::string_view end_customers = "end_customers";
inline constexpr std::string_view restriction_unhappy = "restriction_unhappy";
inline constexpr std::string_view restriction_gone = "restriction_gone";
inline constexpr std::string_view restriction_burn = "restriction_burn";
inline constexpr std::string_view restriction_throw = "restriction_throw";
}  // namespace LEFailReason
namespace LEAction {
inline constexpr std::string_view out_arena_request = "out_arena_request";
inline constexpr std::string_view out_arena_request_cancel = "out_arena_request_cancel";
inline constexpr std::string_view out_arena_request_confirmed = "out_arena_request_confirmed";
inline constexpr std::string_view out_arena_request_declined = "out_arena_request_declined";
inline constexpr std::string_view out_arena_request_timeout = "out_arena_request_timeout";
inline constexpr std::string_view in_arena_request = "in_arena_request";
inline constexpr std::string_view in_arena_request_cancel = "in_arena_request_cancel";
inline constexpr std::string_view in_arena_request_confirmed = "in_arena_request_confirmed";
inline constexpr std::string_view in_arena_request_declined = "in_arena_request_declined";
inline constexpr std::string_view in_arena_request_timeout = "in_arena_request_timeout";
inline constexpr std::string_view out_friend_request = "out_friend_request";
inline constexpr std::string_view out_friend_request_cancel = "out_friend_request_cancel";
inline constexpr std::string_view in_friend_request_confirmed = "in_friend_request_confirmed";
inline constexpr std::string_view in_friend_request_declined = "in_friend_request_declined";
inline constexpr std::string_view delete_friend = "delete_friend";
}  // namespace LEAction

// Where a result's reports go: the analytics facade, which also knows the player's balances.
class ILevelResultAnalytics {
public:
    virtual ~ILevelResultAnalytics() = default;
    virtual void FinishLevel(const LevelResult& result, const std::string& mateId, float finishTime) = 0;
    virtual void ActiveBoostersUsed(const LevelResult& result) = 0;
    // The player's balance of "gold", "gems" or "exp".
    virtual std::int64_t CurrencyBalance(std::string_view currency) const = 0;
    virtual void EarnVirtualCurrency(const CurrencyReport& report) = 0;
};

// What makes a result.
struct LevelResultSource {
    // The level's statistics; offline they become `OriginalStats` as they are.
    std::shared_ptr<LevelStats> stats;
    std::uint32_t playerCharacterId = 0;
    std::string mateId;
    std::uint32_t activityId = 0;
    std::uint32_t levelId = 0;
    std::string matchId;
    // Seconds since matchmaking started.
    float finishTime = 0;
    // The server's verdict; null offline and for a left match.
    const SvMessages::GameFinish* gameFinish = nullptr;
    // The goal is shared: the team's totals count.
    bool coop = false;
    // This match's finish was handled once already.
    bool isAlreadyShowed = false;
};

class LevelResult {
public:
    // The four match scores, in declaration order.
    static constexpr SvMessages::LevelStat levelStatTypes[] = {
        SvMessages::LevelStatCoins, SvMessages::LevelStatServedCustomers, SvMessages::LevelStatServedRecipes,
        SvMessages::LevelStatSmiles};

    struct GoalInfo {
        SvConfigCommon::GoalType TypeId = SvConfigCommon::GoalTypeNone;
        std::uint32_t ConfigCount = 0;
        // The level's conditions; null without a level configuration.
        const google::protobuf::RepeatedField<int>* LevelConditions = nullptr;
        bool HasValue() const { return TypeId != SvConfigCommon::GoalTypeNone && LevelConditions; }
    };

    LevelResult(const Configs::ProtobuffConfigContainer& balance, LevelResultSource source);

    std::uint32_t GetWalletValue(CharacterWalletField field) const;
    std::uint32_t GetWalletValue(std::uint32_t characterId, CharacterWalletField field) const;
    const CharacterWallet* GetWallet() const;
    // The player's final wallet; the listed fields hold the player's own counts instead.
    CharacterWallet GetMixedWallet(std::span<const CharacterWalletField> onlyPlayerValues = {}) const;
    std::uint32_t GetGoalWalletValue(std::uint32_t characterId) const;
    std::uint32_t GetOriginalGoalWalletValue(std::uint32_t characterId) const;
    GoalInfo GetGoalInfo() const;
    // None for a goal of the most money; otherwise the goal steps reached, from the first.
    std::optional<int> GetStarsCount() const;
    std::uint32_t GetRewardTokenCount(SvConfigCommon::RewardGroupType rewardGroupType,
                                      std::string_view tokenTypeId) const;
    static std::uint32_t GetTokenVictoryBonus(const Configs::ProtobuffConfigContainer& balance,
                                              std::uint32_t activityId, std::string_view tokenTypeId);
    // The reward that a won level of the activity adds, kept alive with its activity; null when
    // the activity is unknown or has none.
    static std::shared_ptr<const SvConfigGame::Reward> VictoryBonus(const Configs::ProtobuffConfigContainer& balance,
                                                                    std::uint32_t activityId);
    // The reasons of the failed conditions that the level lists, in a fixed order; true when none.
    static std::pair<bool, std::string> CheckAdditionalConditions(
        const google::protobuf::RepeatedField<int>* failedConditions,
        const google::protobuf::RepeatedField<int>& levelConditions);
    // Every counter becomes the total over all wallets, in every wallet.
    static void SumResults(LevelStats& stats);

    void OverrideCheque(std::uint32_t cheque);
    void OverrideRewards(SvConfigGame::RewardList rewards) { rewardList = std::move(rewards); }
    void OverrideVictoryMoneyBonus(std::uint32_t victoryMoney) { VictoryBonusMoney = victoryMoney; }
    // The gold the server credited in place of the customers' money (a won lesson's reward).
    void OverrideCreditedMoney(std::uint32_t money) { creditedMoney = money; }

    void SendLeaveAnalytic(ILevelResultAnalytics& analytics) const;
    void SendFinishAnalytic(ILevelResultAnalytics& analytics) const;

    // Derived values.
    std::uint32_t Clicks() const { return FinalStats.Clicks; }
    std::uint32_t MaxChain() const { return FinalStats.MaxChain; }
    std::uint32_t FoodBurned() const { return FinalStats.FoodBurned; }
    std::uint32_t CompetitiveValue() const { return FinalStats.CompetitiveValue; }
    bool PlayerLeft() const { return FinalStats.PlayerLeft; }
    bool OpponentLeft() const { return FinalStats.OpponentLeft; }
    std::uint32_t QueueClearingCount() const { return FinalStats.QueueClearingCount; }
    const std::vector<std::int32_t>& ClicksPerTime() const { return FinalStats.ClicksPerTime(); }
    const std::vector<std::int32_t>& Pings() const { return FinalStats.Pings(); }
    std::uint32_t CustomerMoney() const { return GetWalletValue(CharacterWalletField::Cheque); }
    // The customers' money that the wallet gets: none when the server credited other gold instead.
    std::uint32_t PaidCustomerMoney() const { return creditedMoney ? 0 : CustomerMoney(); }
    std::uint32_t ServedCustomers() const { return GetWalletValue(CharacterWalletField::ServedCustomers); }
    std::uint32_t HappyCustomers() const { return GetWalletValue(CharacterWalletField::HappyCustomers); }
    std::uint32_t CoolCustomers() const { return ServedCustomers() - HappyCustomers(); }
    std::uint32_t BoosterBonusMoney() const;
    std::uint32_t SeasonPassMoney() const;
    std::uint32_t UserReceivedMoney() const;
    std::uint32_t Gems() const;
    std::uint32_t Exp() const;
    LevelResultState State() const {
        return GoalReached && ConditionsDone ? LevelResultState::Win : LevelResultState::Lose;
    }
    SvConfigCommon::GoalType GetGoalType() const;
    const SvConfigGame::RewardList* GetRewardList() const { return rewardList ? &*rewardList : nullptr; }
    const std::string& MateId() const { return mateId; }

    std::shared_ptr<LevelStats> OriginalStats;
    LevelStats FinalStats;
    std::uint32_t PlayerCharacterId = 0;
    std::uint32_t OpponentCharacterId = 0;
    SvConfigCommon::EventType EventType = SvConfigCommon::EventTypePvP;
    std::uint32_t EventId = 0;
    std::uint32_t LevelId = 0;
    std::uint32_t ActivityId = 0;
    std::string MatchId;
    bool IsCoop = false;
    bool GoalReached = false;
    bool ConditionsDone = true;
    std::uint32_t GoalCount = 0;
    std::uint32_t OpponentGoalCount = 0;
    std::optional<int> StarsCount;
    std::string Reasons;
    std::uint32_t MaxGoalCount = 0;
    bool IsResultAlreadyShowed = false;
    std::uint32_t VictoryBonusMoney = 0;
    LevelResultState MyState = LevelResultState::Unknown;
    LevelResultState PartnerState = LevelResultState::Unknown;

private:
    void ApplyLocalData(bool sum);
    void SetServerData(const SvMessages::GameFinish& finish, bool sum);
    std::uint32_t GoalWalletValue(const LevelStats& stats, std::uint32_t characterId) const;
    LevelResultState Judge(std::uint32_t count, std::uint32_t configCount) const;
    const SvConfigGame::LevelConfig& Config() const;

    Logger log{"LevelResult"};
    std::optional<SvConfigGame::RewardList> rewardList;
    std::optional<std::uint32_t> creditedMoney;
    std::string mateId;
    float finishTime = 0;
    std::shared_ptr<const SvConfigGame::LevelConfig> levelConfig;
};

}  // namespace Zestory
