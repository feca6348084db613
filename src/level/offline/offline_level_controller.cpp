/*
 * Decides on each tick whether an offline level has ended, and then produces its result.
 * `InitCharacters` supplies the cook ids that the race check in `IsOver` walks, so a race goal
 * cannot be met before it has run. `Update` latches the finish, and `GetLevelResult` builds the
 * result from the level's shared stats, holding it back for the presenter's answer after a won
 * tutorial. `Release` is final, since nothing here clears `released` again.
 */
#include "level/offline/offline_level_controller.h"

#include "actors/characters/character_controller.h"
#include "actors/customers/customer_controller.h"
#include "configs/config_container.h"
#include "level/countdown/timer_controller.h"
#include "level/game_level.h"
#include "level/level_presenter.h"
#include "level/result/level_result.h"
#include "level/result/level_utils.h"
#include "schema/reward_amounts.h"

namespace Zestory {

// Either controller may be null: without a timer `IsOver` stays false, while without customers
// only the queue check is skipped. The wallet field and both goals are worked out once, here.
OfflineLevelController::OfflineLevelController(GameLevel& level, ITimerController* timerController,
                                               ICustomerController* customerController,
                                               const SvConfigGame::LevelConfig& levelConfig,
                                               std::shared_ptr<const SvConfigGame::Tutorial::Item> tutorialLevelConfig)
    : level(level),
      timerController(timerController),
      customerController(customerController),
      walletField(LevelUtils::GetWalletField(levelConfig.goaltype())),
      tutorialLevelConfig(std::move(tutorialLevelConfig)),
      goalProgressMaxValue(LevelUtils::GetGoalProgressMaxValue(levelConfig)),
      goalValue(LevelUtils::GetLevelGoal(levelConfig)) {}

void OfflineLevelController::InitCharacters(const ICharacterController& characterController) {
    characterIds.clear();
    for (const auto& [id, character] : characterController.Characters()) characterIds.push_back(id);
}

void OfflineLevelController::Update() {
    if (isLevelFinished || released) return;
    // The wallets are refreshed before the check, so the HUD gets the amounts that ended the
    // level; later ticks return early.
    if (level.stats) level.Context().presenter.UpdateWallets(*level.stats);
    if (IsOver()) isLevelFinished = true;
}

bool OfflineLevelController::IsOver() const {
    if (!timerController || !timerController->IsRunning()) return false;
    if (timerController->TimeLeft() <= 0) return true;
    if (customerController && customerController->QueueIsOver()) return true;
    const LevelStats* stats = level.stats.get();
    if (!stats) return false;
    // Zero means there is no such goal; without that test a total of 0 would end the level at
    // once. With a goal of 500, 499 plays on and 500 ends it.
    if (goalValue != 0 && stats->GetTotal(walletField) >= goalValue) return true;
    if (goalProgressMaxValue == 0) return false;
    // One cook must get there alone: with 300 to reach, wallets of 200 and 250 do not end the
    // level.
    for (std::uint32_t id : characterIds)
        if (stats->GetWalletValue(id, walletField) >= goalProgressMaxValue) return true;
    return false;
}

void OfflineLevelController::GetLevelResult(std::uint32_t playerCharacterId,
                                            std::function<void(const LevelResult&)> callback) {
    if (released) return;
    ILevelPresenter& presenter = level.Context().presenter;
    LevelResultSource source;
    source.stats = level.stats;
    source.playerCharacterId = playerCharacterId;
    source.mateId = level.GetMateId();
    source.activityId = level.ActivityId();
    source.levelId = level.LevelId();
    source.finishTime = float(presenter.SecondsSinceLoadingStart());
    source.coop = level.IsCoop();
    levelResult = std::make_shared<LevelResult>(level.Context().balance, std::move(source));
    if (!tutorialLevelConfig || levelResult->MyState != LevelResultState::Win) {
        callback(*levelResult);
        return;
    }
    // Tied to this controller: a level left before the answer comes hears nothing of it.
    presenter.CompleteTutorial(
        tutorialLevelConfig->id(),
        Callback<const std::string*>(*this, [this, callback = std::move(callback)](const std::string* rewards) {
            if (released || !levelResult) return;
            // This copy keeps the result alive through the callback, even if the callback calls
            // `Release`, which resets the member.
            const std::shared_ptr<LevelResult> result = levelResult;
            OverrideLevelResult(*result, rewards);
            callback(*result);
        }));
}

void OfflineLevelController::OverrideLevelResult(LevelResult& result, const std::string* rewards) {
    SvConfigGame::RewardList list;
    // Null or unparsable rewards leave the result as it was built, and `GetLevelResult` still
    // hands it on.
    if (!rewards || !list.ParseFromString(*rewards)) return;
    // The wallet gets the lesson's own reward and not the customers' money: the finish screen
    // shows that reward as the victory bonus, so that the gold it counts is the gold received.
    std::uint32_t credited = 0;
    for (const SvConfigGame::Reward& reward : list.rewards())
        for (const SvConfigGame::Token& token : reward.tokens())
            if (token.tokentypeid() == GoldTokenId) credited += token.count();
    if (!list.rewards().empty())
        list.mutable_rewards(0)->set_rewardgrouptypeid(SvConfigCommon::RewardGroupTypeArenaGeneral);
    // Gold is summed over all rewards, so 50 in the first and 20 in the second credit 70, although
    // only the first is regrouped.
    result.OverrideVictoryMoneyBonus(credited);
    result.OverrideCreditedMoney(credited);
    result.OverrideRewards(std::move(list));
}

void OfflineLevelController::Release() {
    released = true;
    isLevelFinished = false;
    characterIds.clear();
    goalProgressMaxValue = 0;
    goalValue = 0;
    levelResult.reset();
}

}  // namespace Zestory
