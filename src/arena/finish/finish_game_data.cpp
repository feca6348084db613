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
    return current >= threshold ? 0 : threshold - current;
}

ProgressPointsInfo FinishGameData::GetProgressPoints(const Configs::ProtobuffConfigContainer& balance) const {
    ProgressPointsInfo points;
    const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
    const auto activity = events ? events->GetActivity(levelResult.ActivityId) : nullptr;
    if (!activity) return points;
    const std::uint32_t remaining = RemainingGold();
    const std::uint32_t customerMoney = levelResult.CustomerMoney();
    for (const SvConfigGame::Task& task : activity->tasks()) {
        const SvConfigGame::TaskData& data = task.data();
        switch (task.id()) {
            case SvConfigCommon::EventTaskVictory:
                if (levelResult.MyState == LevelResultState::Win) points.VictoryBonusPoints += data.progress();
                break;
            case SvConfigCommon::EventTaskEarnCoins: {
                // A unit of 0 coins cannot be scored.
                const std::uint32_t coins = data.has_params() ? data.params().coins() : 1;
                if (coins == 0) break;
                const std::uint32_t counted =
                    remaining < customerMoney ? remaining : customerMoney + levelResult.VictoryBonusMoney;
                points.CoinsBonusPoints += counted / coins * data.progress();
                points.CoinsBonusPoints += levelResult.BoosterBonusMoney() / coins * data.progress();
                break;
            }
            case SvConfigCommon::EventTaskServeCustomers: {
                const std::uint32_t customers = data.has_params() ? data.params().customers() : 0;
                if (customers == 0) break;
                points.CustomersBonusPoints += levelResult.ServedCustomers() / customers * data.progress();
                break;
            }
            default: break;
        }
    }
    return points;
}

}  // namespace Zestory
