/*
 * Decides whether a reward claim may be taken now and records it once it is. DueReward turns away
 * claims already in the collection, then hands the rest to one check per reward source; each finds
 * the reward in the balance and compares its condition with the profile, the clock or a ladder
 * board. Those checks change nothing. RecordTakenReward writes the row that makes DueReward refuse
 * the same claim afterwards, so it belongs after a successful DueReward, in the same change of the
 * profile.
 */
#include "server/economy/rewards_due.h"

#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "server/economy/player_progress.h"
#include "server/economy/wallet.h"

namespace Zestory::Server {
namespace {

using config_common::RewardSource;

// A configured reward with id 0 counts as absent, so it matches no claim, not even one for id 0.
std::optional<config_game::Reward> IfMatches(const config_game::Reward& reward, std::int64_t rewardId) {
    if (reward.id() == 0 || reward.id() != rewardId) return std::nullopt;
    return reward;
}

// The first road entry with the claimed id settles the answer. With a threshold of 500, 499
// experience gives none and 500 gives the reward. The road has no runs or groups, hence the demand
// for group 0.
std::optional<config_game::Reward> ExpRoadReward(const pdata::PDataGameBase& game, const RewardClaim& claim,
                                                 const Configs::ProtobuffConfigContainer& balance) {
    const auto* road = balance.GetConfig<Configs::ExpRoadConfigEntity>();
    if (!road || !road->Config() || claim.groupId != 0) return std::nullopt;
    const std::uint32_t exp = TokenCount(game.tokens(), TokenIds::Exp);
    for (const auto& entry : road->Config()->exproad())
        if (auto reward = IfMatches(entry.progressreward().manual(), claim.rewardId))
            return exp >= entry.threshold() ? reward : std::nullopt;
    return std::nullopt;
}

// An event progress reward: the source tells the event's look, the group the activity's run.
std::optional<config_game::Reward> ActivityProgressReward(const pdata::PDataGameBase& game, const RewardClaim& claim,
                                                          const Configs::ProtobuffConfigContainer& balance) {
    const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
    if (!events || !events->Config()) return std::nullopt;
    for (const auto& event : events->Config()->events()) {
        const bool kitchenLook = event.visual().eventvisualtype() == config_common::EventVisualTypeKitchen;
        const RewardSource source = kitchenLook ? config_common::RewardSourceStageActivityProgress
                                                : config_common::RewardSourcePhaseActivityProgress;
        for (const auto& activity : Configs::EventsConfigEntity::Activities(event)) {
            for (const auto& threshold : activity.progress().rewards()) {
                auto reward = IfMatches(threshold.manual(), claim.rewardId);
                // A match under the other source is passed over and the search goes on, since
                // another event may carry the same reward id with the right look.
                if (!reward || claim.source != std::uint32_t(source)) continue;
                // Progress is read for the claimed run alone, so points earned in one run do not
                // open the rewards of another. An unmet threshold does not end the search either,
                // unlike on the experience road.
                if (ActivityProgress(game, activity.id(), claim.groupId) >= threshold.threshold()) return reward;
            }
        }
    }
    return std::nullopt;
}

// The offline ladder: the player's place among the activity's made-up players, by progress.
std::optional<config_game::Reward> FakeLadderReward(const pdata::PDataGameBase& game, const RewardClaim& claim,
                                                    const Configs::ProtobuffConfigContainer& balance) {
    const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
    if (!events || !events->Config() || claim.groupId != 0) return std::nullopt;
    for (const auto& event : events->Config()->events()) {
        for (const auto& activity : Configs::EventsConfigEntity::Activities(event)) {
            if (!activity.has_fakeladder()) continue;
            const std::uint32_t progress = BestActivityProgress(game, activity.id());
            // Places start at 1 and a made-up player stands ahead only with a strictly higher
            // score, so the player wins ties: against scores 90, 70 and 50, a progress of 70 is
            // place 2. A player without an entry is ranked with progress 0.
            std::uint32_t place = 1;
            for (const auto& player : activity.fakeladder().players())
                if (player.score() > progress) ++place;
            const auto reward = events->GetLadderReward(activity.id(), place);
            // The place picks the reward and the claim must name that very one, so a reward for a
            // better or worse place is refused.
            if (reward && reward->id() == claim.rewardId && reward->id() != 0) return *reward;
        }
    }
    return std::nullopt;
}

// A live ladder's reward: the group is the run; its board is closed once the run's window is over.
std::optional<config_game::Reward> LadderReward(const RewardClaim& claim,
                                                const Configs::ProtobuffConfigContainer& balance, std::int64_t nowMs,
                                                const LadderPlaceOf& placeOf) {
    const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
    const auto* schedule = balance.GetConfig<Configs::EventsActivitiesScheduleConfigEntity>();
    // DueReward's default for placeOf is an empty function, and calling one throws
    // std::bad_function_call; without a lookup no live ladder reward is due.
    if (!events || !events->Config() || !schedule || !placeOf) return std::nullopt;
    for (const auto& event : events->Config()->events()) {
        if (!event.has_phases()) continue;
        for (const auto& activity : event.phases().activities()) {
            if (!activity.has_ladder()) continue;
            const auto run = schedule->TryGetActivityTimeRangeById(activity.id(), claim.groupId);
            const auto board = schedule->GetBoardId(activity.id(), claim.groupId);
            // The finish time itself still belongs to the run: with a finish at 1000, a claim at
            // 1000 is refused and one at 1001 may pass. Checking this first also means that
            // placeOf is asked just for boards of ended runs.
            if (!run || !board || board->empty() || nowMs <= run->FinishTime) continue;
            const auto place = placeOf(*board);
            // A player without a row on the board has no place, which leaves the reward null and
            // moves the search to the next activity.
            const auto reward = place ? events->GetLadderReward(activity.id(), *place) : nullptr;
            if (reward && reward->id() != 0 && reward->id() == claim.rewardId) return *reward;
        }
    }
    return std::nullopt;
}

std::optional<config_game::Reward> PeriodicBonus(const pdata::PDataGameBase& game, const RewardClaim& claim,
                                                 const Configs::ProtobuffConfigContainer& balance, std::int64_t nowMs) {
    const auto* settings = balance.GetConfig<Configs::GameSettingConfigEntity>();
    if (!settings || !settings->Config()) return std::nullopt;
    const auto& bonus = settings->Config()->periodicfreebonus();
    const std::int64_t dueAt = game.rewardscollection().periodicrewardsinfo().nextfreebonusavailableatms();
    // The group must repeat the due time stored in the profile, so a claim names one occurrence of
    // the bonus. Once RecordTakenReward has moved that time, a repeated claim with the old value
    // no longer fits. A profile that has not stored a time holds 0 and expects group 0.
    if (claim.groupId != dueAt || nowMs < dueAt) return std::nullopt;
    return IfMatches(bonus.reward(), claim.rewardId);
}

std::optional<config_game::Reward> KitchenUpgradeReward(const pdata::PDataGameBase& game, const RewardClaim& claim,
                                                        const Configs::ProtobuffConfigContainer& balance) {
    const auto* kitchens = balance.GetConfig<Configs::KitchenConfigEntity>();
    if (!kitchens || !kitchens->Config() || claim.groupId != 0) return std::nullopt;
    for (const auto& kitchen : kitchens->Config()->kitchens()) {
        auto reward = IfMatches(kitchen.maxupgradereward(), claim.rewardId);
        if (!reward) continue;
        // The progress is the balance of the kitchen's upgrade token, which the wallet raises by
        // one for each grade level gained. The first kitchen whose reward has the claimed id
        // settles the answer.
        const std::uint32_t progress = TokenCount(game.tokens(), kitchen.upgradetokentypeid());
        return progress >= kitchens->GetKitchenMaxProgress(kitchen.id()) ? reward : std::nullopt;
    }
    return std::nullopt;
}

// One reward of a one-time group, once: any reward taken from the group closes it.
std::optional<config_game::Reward> OneTimeReward(const pdata::PDataGameBase& game, const RewardClaim& claim,
                                                 const Configs::ProtobuffConfigContainer& balance) {
    const auto* settings = balance.GetConfig<Configs::GameSettingConfigEntity>();
    if (!settings || !settings->Config()) return std::nullopt;
    // Compares source and group but not the reward id, which IsRewardTaken does not do: after
    // reward 11 of group 2 is taken, reward 12 of group 2 is refused too.
    for (const auto& taken : game.rewardscollection().rewards())
        if (taken.source() == config_common::RewardSourceOneTimeFreeReward && taken.groupid() == claim.groupId)
            return std::nullopt;
    for (const auto& group : settings->Config()->onetimefreerewardgroups()) {
        if (group.groupid() != claim.groupId) continue;
        for (const auto& reward : group.rewardsselection())
            if (auto due = IfMatches(reward, claim.rewardId)) return due;
    }
    return std::nullopt;
}

}  // namespace

// The three values count together. The same reward id under another group, such as a later run of
// an activity, is a separate claim and may still be open.
bool IsRewardTaken(const pdata::PDataGameBase& game, const RewardClaim& claim) {
    for (const auto& taken : game.rewardscollection().rewards())
        if (taken.rewardid() == claim.rewardId && std::uint32_t(taken.source()) == claim.source &&
            taken.groupid() == claim.groupId)
            return true;
    return false;
}

// The taken check stands here once for the sources below, so a new source needs just its own
// condition and a case in the switch. Ids of 0 or less are refused before the profile is read, and
// source numbers without a case give none.
std::optional<config_game::Reward> DueReward(const pdata::PDataGameBase& game, const RewardClaim& claim,
                                             const Configs::ProtobuffConfigContainer& balance, std::int64_t nowMs,
                                             const LadderPlaceOf& placeOf) {
    if (claim.rewardId <= 0 || IsRewardTaken(game, claim)) return std::nullopt;
    switch (claim.source) {
        case config_common::RewardSourceExpRoad: return ExpRoadReward(game, claim, balance);
        case config_common::RewardSourceStageActivityProgress:
        case config_common::RewardSourcePhaseActivityProgress: return ActivityProgressReward(game, claim, balance);
        case config_common::RewardSourceFakeActivityLadder: return FakeLadderReward(game, claim, balance);
        case config_common::RewardSourcePeriodicFreeBonus: return PeriodicBonus(game, claim, balance, nowMs);
        case config_common::RewardSourceKitchenUpgradeProgress: return KitchenUpgradeReward(game, claim, balance);
        case config_common::RewardSourceOneTimeFreeReward: return OneTimeReward(game, claim, balance);
        case config_common::RewardSourcePhaseActivityLadder: return LadderReward(claim, balance, nowMs, placeOf);
        // No social account can be linked on this machine, so its bonus is never due.
        case config_common::RewardSourceSocialNetworkLink:
        default: return std::nullopt;
    }
}

// Adds a row without looking for an earlier one or testing whether the reward is due, so calling
// it twice for one claim leaves two rows.
void RecordTakenReward(pdata::PDataGameBase& game, const RewardClaim& claim,
                       const Configs::ProtobuffConfigContainer& balance, std::int64_t nowMs) {
    auto& collection = *game.mutable_rewardscollection();
    auto* taken = collection.add_rewards();
    taken->set_rewardid(claim.rewardId);
    taken->set_source(config_common::RewardSource(claim.source));
    taken->set_groupid(claim.groupId);
    if (claim.source != config_common::RewardSourcePeriodicFreeBonus) return;
    const auto* settings = balance.GetConfig<Configs::GameSettingConfigEntity>();
    const std::int64_t period =
        settings && settings->Config() ? settings->Config()->periodicfreebonus().refreshperiodms() : 0;
    // Counted from the moment of taking, not from the old due time: with a period of 500, a bonus
    // due at 1000 and taken at 1200 is next due at 1700, and missed periods do not pile up.
    // Without settings the period is 0.
    collection.mutable_periodicrewardsinfo()->set_nextfreebonusavailableatms(nowMs + period);
}

}  // namespace Zestory::Server
