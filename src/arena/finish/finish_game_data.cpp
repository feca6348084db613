/*
 * Turns a finished level into one record and works out the activity's progress points from it. The
 * own player is found by user id and his gold cap gives the gold still allowed. That amount joins
 * the result's figures in the points calculation, which the constructor runs.
 */
#include "arena/finish/finish_game_data.h"

#include "configs/config_container.h"
#include "configs/event_configs.h"

namespace Zestory {

FinishGameData::FinishGameData(LevelResult levelResult, std::vector<SvMessages::GamePlayer> gamePlayers,
                               ArenaElementsState arenaElementsState, const Configs::ProtobuffConfigContainer& balance,
                               std::string ownUserId)
    : levelResult(std::move(levelResult)),
      GamePlayers(std::move(gamePlayers)),
      arenaElementsState(arenaElementsState),
      ownUserId(std::move(ownUserId)) {
    // Runs in the body because it reads levelResult, GamePlayers and ownUserId; ownUserId is
    // declared after ProgressPoints, so it would still be unset while ProgressPoints was being
    // initialized.
    ProgressPoints = GetProgressPoints(balance);
}

const SvMessages::GamePlayer* FinishGameData::GetMyPlayer() const {
    const SvMessages::GamePlayer* mine = nullptr;
    for (const SvMessages::GamePlayer& player : GamePlayers)
        if (player.userid() == ownUserId) mine = &player;
    return mine;
}

std::pair<std::uint32_t, std::uint32_t> FinishGameData::GetMyPlayerGoldThreshold() const {
    const SvMessages::GamePlayer* mine = GetMyPlayer();
    if (!mine || !mine->has_goldcap()) return {0, 0};
    return {mine->goldcap().curvalue(), mine->goldcap().threshold()};
}

std::uint32_t FinishGameData::RemainingGold() const {
    const auto [current, threshold] = GetMyPlayerGoldThreshold();
    // The values are unsigned: 120 of 100 gives 0 instead of wrapping round, 40 of 100 gives 60.
    return current >= threshold ? 0 : threshold - current;
}

ProgressPointsInfo FinishGameData::GetProgressPoints(const Configs::ProtobuffConfigContainer& balance) const {
    const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
    const auto activity = events ? events->GetActivity(levelResult.ActivityId) : nullptr;
    // Without the events config or the activity the points keep their defaults.
    if (!activity) return {};
    MatchProgressInput match;
    match.won = levelResult.MyState == LevelResultState::Win;
    match.customerMoney = levelResult.CustomerMoney();
    match.victoryBonusMoney = levelResult.VictoryBonusMoney;
    match.boosterBonusMoney = levelResult.BoosterBonusMoney();
    match.servedCustomers = levelResult.ServedCustomers();
    match.remainingGold = RemainingGold();
    return ActivityProgressPoints(*activity, match);
}

}  // namespace Zestory
