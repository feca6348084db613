/*
 * Works out the outcome of a finished level for the player and the other side: states, goal
 * counts, stars, failure reasons and rewards. The constructor does the computing, either from a
 * server finish message or from the local stats. It keeps two sets of stats: FinalStats, which may
 * be summed over the team, and OriginalStats, which holds each character's own values. The
 * remaining methods read these, apart from OverrideCheque, which changes the player's final money.
 * The analytics methods report the finished result.
 */
#include "level/result/level_result.h"

#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "schema/reward_amounts.h"

namespace Zestory {

using Field = CharacterWalletField;

namespace {

LevelResultState Opposite(LevelResultState state) {
    return state == LevelResultState::Win ? LevelResultState::Lose : LevelResultState::Win;
}

bool Contains(const google::protobuf::RepeatedField<int>& list, int value) {
    for (int entry : list)
        if (entry == value) return true;
    return false;
}

// The reason word of a failed condition; empty for a value that has none.
std::string_view ReasonOf(int condition) {
    switch (condition) {
        case SvConfigCommon::AdditionalDefeatConditionMissedSmile: return LEFailReason::restriction_unhappy;
        case SvConfigCommon::AdditionalDefeatConditionMissedCustomer: return LEFailReason::restriction_gone;
        case SvConfigCommon::AdditionalDefeatConditionBurntFood: return LEFailReason::restriction_burn;
        case SvConfigCommon::AdditionalDefeatConditionThrownFood: return LEFailReason::restriction_throw;
        default: return {};
    }
}

}  // namespace

// FinalStats is copied from OriginalStats, so OriginalStats must be declared first in the class.
// Missing stats are replaced by an empty set.
LevelResult::LevelResult(const Configs::ProtobuffConfigContainer& balance, LevelResultSource source)
    : OriginalStats(source.stats ? std::move(source.stats) : std::make_shared<LevelStats>()),
      FinalStats(*OriginalStats),
      PlayerCharacterId(source.playerCharacterId),
      LevelId(source.levelId),
      ActivityId(source.activityId),
      MatchId(std::move(source.matchId)),
      IsCoop(source.coop),
      IsResultAlreadyShowed(source.isAlreadyShowed),
      mateId(std::move(source.mateId)),
      finishTime(source.finishTime) {
    // The first character that isn't the player counts as the opponent; further ones are not
    // looked at.
    for (const std::uint32_t id : OriginalStats->CharacterIds()) {
        if (id == PlayerCharacterId) continue;
        OpponentCharacterId = id;
        break;
    }
    if (const auto* events = balance.GetConfig<Configs::EventsConfigEntity>()) EventId = events->GetEventId(ActivityId);
    // The level's configuration has to be in place before either branch below, since both read the
    // goal through Config().
    if (const auto* levels = balance.GetConfig<Configs::LevelsConfigEntity>())
        levelConfig = levels->GetLevelConfig(LevelId);

    // A server finish takes the place of the local verdict; the two are never combined.
    if (source.gameFinish) {
        rewardList = source.gameFinish->rewardlist();
        SetServerData(*source.gameFinish, source.coop);
    } else {
        ApplyLocalData(source.coop);
    }
    // This depends on MyState, and the stars below on GoalCount, so both come after the branch
    // that sets them.
    if (MyState == LevelResultState::Win) VictoryBonusMoney = GetTokenVictoryBonus(balance, ActivityId, GoldTokenId);
    StarsCount = GetStarsCount();
    MaxGoalCount = Config().goalssteps().empty() ? 0 : Config().goalssteps(0);
    FinalStats.Postprocess();
    // On the local path this is the very object the source handed over; on the server path it is a
    // fresh copy.
    OriginalStats->Postprocess();
}

const SvConfigGame::LevelConfig& LevelResult::Config() const {
    // Without a configuration callers read an empty message with no goal steps, and need no null
    // check.
    return levelConfig ? *levelConfig : SvConfigGame::LevelConfig::default_instance();
}

SvConfigCommon::GoalType LevelResult::GetGoalType() const { return Config().goaltype(); }

LevelResultState LevelResult::Judge(std::uint32_t count, std::uint32_t configCount) const {
    // Reaching the count exactly is enough: 30 of 30 passes and 29 fails. A failed additional
    // condition still turns a reached goal into a loss.
    if (count < configCount) return LevelResultState::Lose;
    return ConditionsDone ? LevelResultState::Win : LevelResultState::Lose;
}

void LevelResult::ApplyLocalData(bool sum) {
    // Summing comes first so that the goal is judged on the team's total, under either character's
    // id.
    if (sum) SumResults(FinalStats);
    const GoalInfo goal = GetGoalInfo();
    GoalCount = GetGoalWalletValue(PlayerCharacterId);
    OpponentGoalCount = GetGoalWalletValue(OpponentCharacterId);
    // This looks at the count alone, while MyState also requires the additional conditions. A
    // level can therefore have its goal reached and still be lost.
    GoalReached = GoalCount >= goal.ConfigCount;
    MyState = PartnerState = Judge(GoalCount, goal.ConfigCount);
    // In these goals each side is judged on its own count against the same target, so both may win
    // or both may lose.
    switch (goal.TypeId) {
        case SvConfigCommon::GoalTypeServeCustomersFirst:
        case SvConfigCommon::GoalTypeSellFoodFirst:
        case SvConfigCommon::GoalTypeEarnMoneyFirst: PartnerState = Judge(OpponentGoalCount, goal.ConfigCount); return;
        default: break;
    }
    // In coop the partner keeps the player's state.
    if (IsCoop) return;
    // A duel of any other goal: the money decides the other side.
    const std::uint32_t mine = FinalStats.GetWalletValue(PlayerCharacterId, Field::Cheque);
    const std::uint32_t theirs = FinalStats.GetWalletValue(OpponentCharacterId, Field::Cheque);
    // The order of the cases matters, because two empty cheques are also equal. Nobody wins with
    // no money on either side, while an equal amount above zero makes both win, whatever Judge
    // said. Otherwise the player's state stands and the partner gets the other one: with 50
    // against 80 under GoalTypeEarnMaxMoney the target is 80, so the player loses and the partner
    // wins.
    if (mine == 0 && theirs == 0) {
        MyState = PartnerState = LevelResultState::Lose;
    } else if (mine == theirs) {
        MyState = PartnerState = LevelResultState::Win;
    } else {
        PartnerState = Opposite(MyState);
    }
}

void LevelResult::SetServerData(const SvMessages::GameFinish& finish, bool sum) {
    // The message lists the conditions that failed, so an empty list means they were all kept.
    ConditionsDone = finish.additionaldefeatconditions().empty();
    // The fields the server reports on are zeroed first, so a value it leaves out reads 0 and not
    // the local count. Each entry of levelStatTypes must have a wallet field, as the optional is
    // read unchecked.
    for (const SvMessages::LevelStat stat : levelStatTypes) {
        const std::optional<Field> field = CharacterWalletFieldHelper::GetField(stat);
        for (const std::uint32_t id : FinalStats.CharacterIds())
            if (CharacterWallet* wallet = FinalStats.GetWallet(id)) wallet->Set(*field, 0);
    }
    for (const SvMessages::GameFinish::Result& result : finish.results()) {
        const LevelResultState state = result.isvictory() ? LevelResultState::Win : LevelResultState::Lose;
        if (result.characterid() == PlayerCharacterId) {
            // Here the server's victory flag stands for the goal as well, without comparing
            // counts.
            GoalReached = result.isvictory();
            MyState = state;
        } else {
            PartnerState = state;
        }
        for (const SvMessages::LevelStatValue& value : result.stats())
            if (const std::optional<Field> field = CharacterWalletFieldHelper::GetField(value.type()))
                FinalStats.SetWalletValue(result.characterid(), *field, value.value());
    }
    // The snapshot has to be taken before the summing below, or the characters' own values would
    // be lost. A new object is made, so the stats handed in by the source keep their values.
    OriginalStats = std::make_shared<LevelStats>(FinalStats);
    if (sum) SumResults(FinalStats);
    GoalCount = GetGoalWalletValue(PlayerCharacterId);
    OpponentGoalCount = GetGoalWalletValue(OpponentCharacterId);
    Reasons.clear();
    // The reasons follow the order of the server's list, each ended by a semicolon. A condition
    // without a reason word is skipped here but still counts as failed in ConditionsDone.
    for (const int condition : finish.additionaldefeatconditions()) {
        const std::string_view reason = ReasonOf(condition);
        if (reason.empty()) continue;
        Reasons += reason;
        Reasons += ';';
    }
}

std::uint32_t LevelResult::GoalWalletValue(const LevelStats& stats, std::uint32_t characterId) const {
    // The goal type decides which wallet field counts as progress: money, customers served or
    // recipes sold.
    switch (Config().goaltype()) {
        case SvConfigCommon::GoalTypeEarnMoney:
        case SvConfigCommon::GoalTypeEarnMaxMoney:
        case SvConfigCommon::GoalTypeEarnMoneyFirst: return stats.GetWalletValue(characterId, Field::Cheque);
        case SvConfigCommon::GoalTypeServeCustomers:
        case SvConfigCommon::GoalTypeServeCustomersFirst:
            return stats.GetWalletValue(characterId, Field::ServedCustomers);
        case SvConfigCommon::GoalTypeSellFood:
        case SvConfigCommon::GoalTypeSellFoodFirst: return stats.GetWalletValue(characterId, Field::SoldRecipes);
        default: break;
    }
    // For any other goal type the character ids are logged and the progress is 0.
    std::string wallets;
    for (const std::uint32_t id : stats.CharacterIds()) wallets += (wallets.empty() ? "" : ", ") + std::to_string(id);
    log.WithField("characterId", std::int64_t(characterId))
        .WithField("goalTypeId", std::int64_t(Config().goaltype()))
        .WithField("levelStats", "wallets [" + wallets + "]")
        .Error("Can't find type");
    return 0;
}

std::uint32_t LevelResult::GetGoalWalletValue(std::uint32_t characterId) const {
    return GoalWalletValue(FinalStats, characterId);
}

std::uint32_t LevelResult::GetOriginalGoalWalletValue(std::uint32_t characterId) const {
    // In coop this gives the character's own share, where GetGoalWalletValue gives the team's
    // total.
    return GoalWalletValue(*OriginalStats, characterId);
}

LevelResult::GoalInfo LevelResult::GetGoalInfo() const {
    GoalInfo info;
    info.TypeId = Config().goaltype();
    // This goal has no fixed target: the opponent's cheque is the amount to match. It is read from
    // FinalStats, so the stats must be filled in before this call.
    if (info.TypeId == SvConfigCommon::GoalTypeEarnMaxMoney)
        info.ConfigCount = FinalStats.GetWalletValue(OpponentCharacterId, Field::Cheque);
    else
        info.ConfigCount = Config().goalssteps().empty() ? 0 : Config().goalssteps(0);
    // The pointer refers into levelConfig and is valid only as long as that configuration is.
    if (levelConfig) info.LevelConditions = &levelConfig->additionaldefeatconditions();
    return info;
}

std::optional<int> LevelResult::GetStarsCount() const {
    // With a target set by the opponent there are no steps to count, so there is no star value at
    // all, which differs from 0 stars.
    if (Config().goaltype() == SvConfigCommon::GoalTypeEarnMaxMoney) return std::nullopt;
    int stars = 0;
    for (const std::uint32_t step : Config().goalssteps()) {
        // Counting stops at the first step not reached, so the steps must be in ascending order.
        // With steps 10, 20 and 30, a count of 25 gives 2 stars.
        if (GoalCount < step) break;
        ++stars;
    }
    return stars;
}

std::uint32_t LevelResult::GetWalletValue(CharacterWalletField field) const {
    return FinalStats.GetWalletValue(PlayerCharacterId, field);
}

std::uint32_t LevelResult::GetWalletValue(std::uint32_t characterId, CharacterWalletField field) const {
    return FinalStats.GetWalletValue(characterId, field);
}

const CharacterWallet* LevelResult::GetWallet() const { return FinalStats.GetWallet(PlayerCharacterId); }

CharacterWallet LevelResult::GetMixedWallet(std::span<const CharacterWalletField> onlyPlayerValues) const {
    const CharacterWallet* finalWallet = GetWallet();
    CharacterWallet mixed =
        finalWallet ? CharacterWallet(PlayerCharacterId, *finalWallet) : CharacterWallet(PlayerCharacterId);
    // The listed fields go back to the player's own values while the others keep the final ones.
    // If two cooks served 30 and 20 in coop, the final wallet says 50, and listing that field
    // gives the player's 30.
    for (const Field field : onlyPlayerValues)
        mixed.Set(field, OriginalStats->GetWalletValue(PlayerCharacterId, field));
    return mixed;
}

std::uint32_t LevelResult::GetRewardTokenCount(SvConfigCommon::RewardGroupType rewardGroupType,
                                               std::string_view tokenTypeId) const {
    // The reward list is filled only from a server finish, so a locally judged level reports no
    // rewards.
    if (!rewardList) return 0;
    // The first matching token is returned and later ones are not added. A reward of the right
    // group without this token doesn't end the search.
    for (const SvConfigGame::Reward& reward : rewardList->rewards()) {
        if (reward.rewardgrouptypeid() != rewardGroupType) continue;
        for (const SvConfigGame::Token& token : reward.tokens())
            if (token.tokentypeid() == tokenTypeId) return token.count();
    }
    return 0;
}

std::shared_ptr<const SvConfigGame::Reward> LevelResult::VictoryBonus(const Configs::ProtobuffConfigContainer& balance,
                                                                      std::uint32_t activityId) {
    const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
    auto activity = events ? events->GetActivity(activityId) : nullptr;
    if (!activity || !activity->levels().has_victorybonus()) return nullptr;
    // The returned pointer shares ownership of the whole activity, so the bonus inside it stays
    // alive as long as the caller holds it.
    return {activity, &activity->levels().victorybonus()};
}

std::uint32_t LevelResult::GetTokenVictoryBonus(const Configs::ProtobuffConfigContainer& balance,
                                                std::uint32_t activityId, std::string_view tokenTypeId) {
    const auto bonus = VictoryBonus(balance, activityId);
    // An activity without a victory bonus gives 0.
    return bonus ? GetTokensCount(*bonus, tokenTypeId) : 0;
}

std::pair<bool, std::string> LevelResult::CheckAdditionalConditions(
    const google::protobuf::RepeatedField<int>* failedConditions,
    const google::protobuf::RepeatedField<int>& levelConditions) {
    std::pair<bool, std::string> result{true, {}};
    // Null means that no failures were given, and the check passes.
    if (!failedConditions) return result;
    // This fixed order sets the order of the reasons, whatever the order of the two lists.
    for (const int condition :
         {SvConfigCommon::AdditionalDefeatConditionMissedCustomer, SvConfigCommon::AdditionalDefeatConditionMissedSmile,
          SvConfigCommon::AdditionalDefeatConditionBurntFood, SvConfigCommon::AdditionalDefeatConditionThrownFood}) {
        // A failure counts only if the level also sets that condition. Burnt and thrown food on a
        // level that forbids only burning gives false and the burning reason alone.
        if (!Contains(*failedConditions, condition) || !Contains(levelConditions, condition)) continue;
        result.first = false;
        result.second += ReasonOf(condition);
        result.second += ';';
    }
    return result;
}

void LevelResult::SumResults(LevelStats& stats) {
    const std::vector<std::uint32_t> ids = stats.CharacterIds();
    for (const Field field : CharacterWallet::Fields) {
        // The total is taken before any wallet is overwritten. With 30 and 20 both wallets become
        // 50; a second run would make them 100, so the stats may be summed only once.
        const std::uint32_t total = stats.GetTotal(field);
        for (const std::uint32_t id : ids)
            if (CharacterWallet* wallet = stats.GetWallet(id)) wallet->Set(field, total);
    }
}

void LevelResult::OverrideCheque(std::uint32_t cheque) {
    // Only the final wallet changes. The goal count, stars and states keep what the constructor
    // worked out, and OriginalStats keeps the old amount.
    if (CharacterWallet* wallet = FinalStats.GetWallet(PlayerCharacterId)) wallet->Set(Field::Cheque, cheque);
}

std::uint32_t LevelResult::BoosterBonusMoney() const {
    return GetRewardTokenCount(SvConfigCommon::RewardGroupTypeArenaPassiveBoosters, GoldTokenId);
}

std::uint32_t LevelResult::SeasonPassMoney() const {
    return GetRewardTokenCount(SvConfigCommon::RewardGroupTypeArenaSeasonPass, GoldTokenId);
}

std::uint32_t LevelResult::UserReceivedMoney() const {
    // A reward group that is missing or holds no gold adds 0. VictoryBonusMoney is a separate
    // field and not part of this sum.
    return GetRewardTokenCount(SvConfigCommon::RewardGroupTypeArenaGeneral, GoldTokenId) + BoosterBonusMoney() +
           SeasonPassMoney();
}

std::uint32_t LevelResult::Gems() const {
    return GetRewardTokenCount(SvConfigCommon::RewardGroupTypeArenaGeneral, GemsTokenId);
}

std::uint32_t LevelResult::Exp() const {
    return GetRewardTokenCount(SvConfigCommon::RewardGroupTypeArenaGeneral, ExpTokenId);
}

void LevelResult::SendLeaveAnalytic(ILevelResultAnalytics& analytics) const {
    // Leaving reports the level and the boosters used, but no earned currency.
    analytics.FinishLevel(*this, mateId, finishTime);
    analytics.ActiveBoostersUsed(*this);
}

void LevelResult::SendFinishAnalytic(ILevelResultAnalytics& analytics) const {
    // Finishing includes the leave reports, so calling both methods for one result would send
    // those twice.
    SendLeaveAnalytic(analytics);
    // A credited amount, when set, replaces the whole gold sum from the rewards, even if it is 0.
    const std::pair<std::string_view, std::uint32_t> earned[] = {
        {GoldTokenId, creditedMoney.value_or(UserReceivedMoney())}, {GemsTokenId, Gems()}, {ExpTokenId, Exp()}};
    for (const auto& [currency, amount] : earned) {
        // Currencies of which nothing was earned are not reported.
        if (amount == 0) continue;
        CurrencyReport report;
        report.currency = std::string(currency);
        report.category = "level_result";
        report.amount = amount;
        report.balance = analytics.CurrencyBalance(currency);
        report.eventId = EventId;
        report.activityId = ActivityId;
        report.levelId = LevelId;
        analytics.EarnVirtualCurrency(report);
    }
}

}  // namespace Zestory
