/*
 * Keeps a season model in step with the player's season record and carries out what the season
 * screens ask for. A change of the record rebuilds the model, rearms the countdown and then
 * redraws the registered window or marks it for forced closing. A collect request passes a chain
 * of checks against the model before it goes to the rewards controller. Init comes first, since it
 * subscribes to the record and supplies what collecting and token counts use; Release ends the
 * subscription.
 */
#include "meta/season/season_controller.h"

#include "configs/progression_configs.h"
#include "core/game.h"
#include "meta/badges/notification_badges.h"
#include "meta/bank/bank_controller.h"
#include "meta/meta_services.h"
#include "meta/metagame.h"
#include "meta/rewarding_resources.h"
#include "meta/rewards/rewards_controller.h"
#include "profile/profile_facade.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/season/season_rewards_window.h"
#include "ui/widgets/message_manager.h"
#include "view/catalogues/visual_catalogues.h"

namespace Zestory::Meta::Season {

void SeasonController::Init(RewardsController& rewards, RewardingResources& resources) {
    rewardsController = &rewards;
    rewardingResources = &resources;
    auto& season = MetaServices::Profile().Season();
    // Dropping an earlier subscription first keeps a repeated Init from handling each change
    // twice.
    season.ValueChangedEvent.RemoveAll(*this);
    season.ValueChangedEvent.Add(*this, [this](const auto& now, const auto& before) { SeasonChanged(now, before); });
    UpdateModel();
}

void SeasonController::Release() { MetaServices::Profile().Season().ValueChangedEvent.RemoveAll(*this); }

int SeasonController::BadgesCount() const {
    return Game::meta ? int(Game::meta->GetNotificationBadges().Get(Notification::NotificationBadgeType::Season)) : 0;
}

void SeasonController::UpdateModel() {
    const auto& record = MetaServices::Profile().Season().GetValue();
    const auto* seasons = MetaServices::Config<Configs::SeasonsConfigEntity>();
    // Without a record or a configuration the model and the countdown stay as they were.
    if (!record || !seasons || !seasons->Config()) return;
    if (const SeasonTierModel* passed = seasonModel.Update(record, *seasons->Config()))
        Analytic::ZsAnalytic::SeasonThresholdPassed(seasonModel.ID(), passed->Id());
    // Armed after the update, because the finish time is read from the record the model has just
    // taken.
    timer.Init(seasonModel.FinishTimeMs());
}

void SeasonController::SeasonChanged(const std::shared_ptr<const pdatalegacy::Season>& now,
                                     const std::shared_ptr<const pdatalegacy::Season>& before) {
    UpdateModel();
    if (!window) return;
    // The season is recognised by its finish time, not its id. A different time, or a missing
    // record on either side, leads to closing instead of a redraw.
    const bool sameSeason = now && before && now->finishms() == before->finishms();
    if (seasonModel.Record() && !seasonModel.IsSealed() && sameSeason) {
        window->UpdateWindow();
    } else {
        window->ForcedClosing = true;
    }
}

void SeasonController::RegisterWindow(SeasonRewardsWindow* value) {
    window = value ? Ref<SeasonRewardsWindow>(*value) : Ref<SeasonRewardsWindow>();
    if (!value || !Game::uiManager) return;
    // Remove before add leaves one close listener however often a window registers.
    Game::uiManager->RemoveCloseListener<SeasonRewardsWindow>(*this, &SeasonController::SeasonRewardsWindowClosed);
    Game::uiManager->AddCloseListener<SeasonRewardsWindow>(*this, &SeasonController::SeasonRewardsWindowClosed);
}

void SeasonController::SeasonRewardsWindowClosed() {
    if (window && window->ForcedClosing) ShowMessage("season_rewards_collected");
    window = {};
    if (Game::uiManager)
        Game::uiManager->RemoveCloseListener<SeasonRewardsWindow>(*this, &SeasonController::SeasonRewardsWindowClosed);
}

std::uint32_t SeasonController::GetNewSeasonTokens() {
    return rewardingResources ? rewardingResources->Get(RewardingResources::Type::SeasonToken, true) : 0;
}

void SeasonController::ShowMessage(const char* key) {
    if (MessageManager* messages = MessageManager::Instance())
        messages->ShowMessageUnique(MetaServices::Text(key), MessageManager::DefaultPreset);
}

// Walks the tiers upwards until it meets the asked reward or a tier that blocks it. With an
// available reward left in the first tier, a request for the third stops at the first step and
// returns false. Within one tier the extra reward goes first: its id is checked before anything
// else, while the default reward waits as long as the extra one can be taken.
bool SeasonController::IsCollectAllowed(const pdatalegacy::SeasonTierReward& tierReward, RectTransform* tooltipAnchor) {
    const auto& tiers = seasonModel.Tiers();
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        const SeasonTierModel& tier = tiers[i];
        if (tier.ExtraReward && tier.ExtraReward->id() == tierReward.id()) return true;
        if (tier.DefaultReward && tier.DefaultReward->id() == tierReward.id()) return !tier.ExtraRewardAvailable();
        // An earlier tier still has something to take: that comes first.
        if (tier.DefaultRewardAvailable() || tier.ExtraRewardAvailable()) {
            if (i + 1 < tiers.size()) ShowTooltip(tierReward, tooltipAnchor);
            return false;
        }
    }
    return true;
}

void SeasonController::CollectReward(const pdatalegacy::SeasonTierReward& tierReward, RectTransform* tooltipAnchor) {
    if (tierReward.iscollected()) return;
    const bool extra = tierReward.type() == pdatalegacy::SeasonTierRewardTypeExtra;
    // A locked extra reward is answered before the availability check, so the player is pointed to
    // the season pass and not told to unlock the tier.
    if (extra && !tierReward.isunlocked()) {
        ShowTooltip(tierReward, tooltipAnchor);
        if (window) window->PlayCallToActionOnSeasonPass();
        return;
    }
    if (!tierReward.isavailable()) {
        ShowMessage("season_unlock_tier");
        ShowTooltip(tierReward, tooltipAnchor);
        return;
    }
    if (!IsCollectAllowed(tierReward, tooltipAnchor)) {
        ShowMessage("season_collect_earlier_rewards");
        return;
    }
    if (!rewardsController) return;
    // Copied into the callback because the model may hold a newer record by the time the answer
    // comes.
    const std::uint32_t seasonId = seasonModel.ID();
    const std::int64_t finish = seasonModel.FinishTimeMs();
    const std::uint32_t tierId = tierReward.tierid();
    rewardsController->GetSeasonReward(
        tierReward,
        [seasonId, finish, tierId, extra](int code) {
            if (code == 200) Analytic::ZsAnalytic::SeasonRewardGot(seasonId, tierId, extra, finish);
        },
        false, RewardBoxType::Blue);
}

void SeasonController::ShowTooltip(const pdatalegacy::SeasonTierReward& tierReward, RectTransform* anchor) {
    // Rewards without a chest get no tooltip; with several chests the first one is shown.
    if (tierReward.reward().chests().empty() || !anchor) return;
    Bank::BankController::ShowChestTooltip(tierReward.reward().chests(0).chesttype(), *anchor);
}

// The id is ignored and the model's season decides. An active season without the pass opens the
// popup; an owned pass gets its own message even after the season has ended.
void SeasonController::UnlockSeasonPass(std::uint32_t) {
    if (seasonModel.Active() && !seasonModel.StarPassUnlocked()) {
        if (Game::meta) Game::meta->GetBankController().OpenSeasonPassPopup();
        return;
    }
    ShowMessage(seasonModel.StarPassUnlocked() ? "season_pass_you_already_have_star_pass"
                                               : "season_pass_you_cannot_get_season_pass_for_finished_season");
}

std::shared_ptr<const Sprite> SeasonController::GetAvatarSprite(std::uint32_t avatarId) {
    return MetaServices::AvatarSprite(avatarId);
}

std::shared_ptr<const Sprite> SeasonController::GetEmojiSprite(std::uint32_t emojiId) {
    return MetaServices::EmojiSprite(emojiId);
}

std::shared_ptr<const Sprite> SeasonController::GetSkinSprite(SvConfigCommon::SkinID skinId) {
    return MetaServices::SkinSprite(skinId);
}

}  // namespace Zestory::Meta::Season
