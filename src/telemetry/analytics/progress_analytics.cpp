// The facade's economy, reward and progression events, and the match-start funnel.

#include <fmt/format.h>

#include "base/log_manager.h"
#include "config/game_config/config_events.pb.h"
#include "config/game_config/config_exp_road.pb.h"
#include "config/game_config/config_kitchens.pb.h"
#include "config/game_config/config_reward.pb.h"
#include "config/game_config/config_skins.pb.h"
#include "configs/booster_configs.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "core/game.h"
#include "pdata/tavo/avatars.pb.h"
#include "pdata/tavo/events.pb.h"
#include "pdata/tavo/reward.pb.h"
#include "pdata/tavo/skins.pb.h"
#include "profile/profile_fields.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/game_analytics.h"

namespace Zestory::Analytic {

namespace {

// Folds two possible gaps into one: a missing container gives null just as a lookup that finds
// nothing may, so each handler tests a single pointer before it reads configuration.
template <class T>
const T* Entity(const Configs::ProtobuffConfigContainer* balance) {
    return balance ? balance->GetConfig<T>() : nullptr;
}

// Calls `visit(event, activity)` for each activity of the events that run phases or stages.
template <class F>
void ForEachActivity(const SvConfigGame::Events& events, bool phases, F&& visit) {
    // The flag picks one branch per event, so an event that has both phases and stages contributes
    // only the requested kind. A return inside the visitor ends the turn of that one activity; the
    // walk itself cannot be stopped early and goes on through the remaining events.
    for (const auto& event : events.events()) {
        if (phases && event.has_phases())
            for (const auto& activity : event.phases().activities()) visit(event, activity);
        if (!phases && event.has_stages())
            for (const auto& activity : event.stages().activities()) visit(event, activity);
    }
}

}  // namespace

// Compares two snapshots of the player's events. Each activity whose progress rose is reported as
// a gain, and the configured thresholds are then checked against the same old and new values.
// Going from 40 to 120, for instance, sends an amount of 80 with a balance of 120.
void GameAnalytics::OnEventsChangedHandler(const pdata::Events& newValue, const pdata::Events& oldValue) {
    const auto* events = Entity<Configs::EventsConfigEntity>(balance);
    for (const auto& event : newValue.events()) {
        const auto& activity = event.activity();
        const std::uint32_t newProgress = activity.progress().value();
        // Stays 0 when the old snapshot has no entry with the same event, activity and
        // subactivity, so the whole progress of a newly started activity counts as gained.
        std::uint32_t oldProgress = 0;
        for (const auto& old : oldValue.events())
            if (old.id() == event.id() && old.activity().id() == activity.id() &&
                old.activity().subactivityid() == activity.subactivityid()) {
                oldProgress = old.activity().progress().value();
                break;
            }
        // A decrease (a new run that starts again) is no tokens acquired.
        if (newProgress <= oldProgress) continue;

        // The check above guarantees that newProgress is the larger value, so this unsigned
        // subtraction cannot wrap around.
        Send("event_progress_tokens_acquired", {{"event_id", event.id()},
                                                {"activity_id", activity.id()},
                                                {"subactivity_id", activity.subactivityid()},
                                                {"amount", newProgress - oldProgress},
                                                {"balance", newProgress}});
        auto config = events ? events->GetActivity(activity.id()) : nullptr;
        if (!config) continue;  // without its configuration there are no thresholds to walk
        for (const auto& reward : config->progress().rewards()) {
            // The range excludes the old value and includes the new one, so a threshold is not
            // reported again by later gains. With a threshold of 50, a step from 49 to 50 matches,
            // while the next step from 50 to 60 does not.
            if (oldProgress < reward.threshold() && reward.threshold() <= newProgress) {
                Send("event_progress_threshold_passed", {{"event_id", event.id()},
                                                         {"activity_id", activity.id()},
                                                         {"subactivity_id", activity.subactivityid()},
                                                         {"threshold", reward.threshold()}});
                break;
            }
        }
    }
}

// A jump over several levels is reported level by level: going from 3 to 6 sends 4, 5 and 6. When
// the value is equal or lower the loop does not run, but the property is still updated.
void GameAnalytics::OnLevelChangedHandler(std::uint32_t newValue, std::uint32_t oldValue) {
    // The counter is 64 bits wide so that adding one to the largest 32-bit level does not wrap to
    // 0, and so that the loop can end when newValue is that largest level.
    for (std::uint64_t level = std::uint64_t(oldValue) + 1; level <= newValue; ++level)
        Send("levelup", {{"new_level", std::uint32_t(level)}});
    AnalyticManager::SetProperty("xp_level", std::to_string(newValue));
}

// Finds the rewards that are in the new collection but not in the old one, then uses the source of
// each to decide which configuration to search. The stored entry holds only ids, so the level,
// activity, threshold or kitchen that goes into the event has to be recovered by finding the
// configured reward with the same id.
void GameAnalytics::OnRewardsCollectionChangedHandler(const pdata::RewardsCollection& newValue,
                                                      const pdata::RewardsCollection& oldValue) {
    const auto* eventsEntity = Entity<Configs::EventsConfigEntity>(balance);
    const auto* expRoad = Entity<Configs::ExpRoadConfigEntity>(balance);
    const auto* kitchens = Entity<Configs::KitchenConfigEntity>(balance);
    const auto events = eventsEntity ? eventsEntity->Config() : nullptr;

    for (const auto& taken : newValue.rewards()) {
        bool known = false;
        // Identity is the triple of reward id, group id and source. The same reward id taken in
        // another group is therefore new and gets its own event.
        for (const auto& old : oldValue.rewards())
            if (old.rewardid() == taken.rewardid() && old.groupid() == taken.groupid() &&
                old.source() == taken.source()) {
                known = true;
                break;
            }
        if (known) continue;
        const std::int64_t id = taken.rewardid();

        switch (taken.source()) {
            case SvConfigCommon::RewardSourceExpRoad: {
                const auto road = expRoad ? expRoad->Config() : nullptr;
                // This break leaves the switch, not the outer loop: without the configuration this
                // one reward is skipped and the next taken reward is still handled.
                if (!road) break;
                for (const auto& entry : road->exproad())
                    if (entry.has_progressreward() && entry.progressreward().has_manual() &&
                        entry.progressreward().manual().id() == id) {
                        // A road entry that carries the reward but no new account level is
                        // reported with level 0.
                        LevelUpRewardEarned(entry.has_newaccountlevel() ? entry.newaccountlevel().id() : 0, id);
                        // Leaves only the search through the road; the break after the loop is the
                        // one that ends the case.
                        break;
                    }
                break;
            }
            // Stage and phase progress rewards share one body, because they differ only in which
            // half of the event configuration is walked.
            case SvConfigCommon::RewardSourceStageActivityProgress:
            case SvConfigCommon::RewardSourcePhaseActivityProgress: {
                if (!events) break;
                const bool phases = taken.source() == SvConfigCommon::RewardSourcePhaseActivityProgress;
                ForEachActivity(*events, phases, [&](const auto& event, const auto& activity) {
                    // Works like a continue: an activity without progress is passed over and the
                    // walk moves on to the next one.
                    if (!activity.has_progress()) return;
                    for (const auto& reward : activity.progress().rewards())
                        if (reward.has_manual() && reward.manual().id() == id) {
                            // The group id of the taken reward is sent as the subactivity id,
                            // since the configuration knows only the event and the activity.
                            EventProgressRewardEarned(event.id(), activity.id(), taken.groupid(), reward.threshold(),
                                                      id);
                            // Ends the search within this activity only. Other activities are
                            // still visited, so an id configured in several of them sends one
                            // event for each.
                            break;
                        }
                });
                break;
            }
            // The flag makes two choices here that must agree: phases are walked for the real
            // ladder, stages for the fake one, and the reward list is read from the matching
            // field.
            case SvConfigCommon::RewardSourceFakeActivityLadder:
            case SvConfigCommon::RewardSourcePhaseActivityLadder: {
                if (!events) break;
                const bool phases = taken.source() == SvConfigCommon::RewardSourcePhaseActivityLadder;
                ForEachActivity(*events, phases, [&](const auto& event, const auto& activity) {
                    const bool has = phases ? activity.has_ladder() : activity.has_fakeladder();
                    if (!has) return;
                    // Both lists need a common type for this conditional; the reference then binds
                    // to the chosen list without copying it.
                    const auto& rewards = phases ? activity.ladder().rewards() : activity.fakeladder().rewards();
                    for (const auto& reward : rewards)
                        if (reward.has_reward() && reward.reward().id() == id) {
                            LadderRewardEarned(event.id(), activity.id(), taken.groupid(), id);
                            break;
                        }
                });
                break;
            }
            // Needs no configuration, because the reward id is the whole content of the event. The
            // social network case below works the same way.
            case SvConfigCommon::RewardSourcePeriodicFreeBonus: DailyBonusEarned(id); break;
            case SvConfigCommon::RewardSourceKitchenUpgradeProgress: {
                const auto config = kitchens ? kitchens->Config() : nullptr;
                if (!config) break;
                for (const auto& kitchen : config->kitchens())
                    if (kitchen.has_maxupgradereward() && kitchen.maxupgradereward().id() == id) {
                        // Sent when the reward is taken. Reaching the maximum is a separate
                        // moment, reported from OnKitchenUpgradedHandler through
                        // MaxUpgradeKitchenObtained.
                        MaxUpgradeKitchenEarned(kitchen.id(), id);
                        break;
                    }
                break;
            }
            case SvConfigCommon::RewardSourceSocialNetworkLink: SocialNetworkRewardEarned(id); break;
            // Rewards from other sources send nothing from this handler. A new source needs its
            // own case to be reported.
            default: break;
        }
    }
}

// Ownership and selection are compared separately, so one update that adds a skin and also selects
// it sends both events, the acquisition first.
void GameAnalytics::OnSkinsChangedHandler(const pdata::Skins& newValue, const pdata::Skins& oldValue) {
    const auto* skins = Entity<Configs::SkinsConfigEntity>(balance);
    // Events carry the configured view name instead of the numeric id. A skin without
    // configuration yields no value, and both callers then send nothing.
    auto view = [&](SvConfigCommon::SkinID id) -> std::optional<std::string> {
        auto config = skins ? skins->GetSkinCfg(id) : nullptr;
        if (!config) return std::nullopt;
        return config->view();
    };
    for (const auto& skin : newValue.collection()) {
        bool had = false;
        for (const auto& old : oldValue.collection()) had = had || old.skinid() == skin.skinid();
        if (had) continue;
        if (auto name = view(skin.skinid())) Send("skin_acquired", {{"skin_id", *name}});
    }
    if (newValue.selected() != oldValue.selected()) {
        if (auto name = view(newValue.selected())) {
            Send("skin_changed", {{"new_skin_id", *name}});
            // Set only together with the event, so the property keeps its former value when the
            // newly selected skin has no configuration.
            AnalyticManager::SetProperty("character", *name);
        }
    }
}

// Unlike a skin, an avatar without a known view is still reported: the missing name goes through
// TextOrNone and the change event is sent either way.
void GameAnalytics::OnAvatarsChangedHandler(const pdata::Avatars& newValue, const pdata::Avatars& oldValue) {
    if (newValue.selected() == oldValue.selected()) return;
    const auto* avatars = Entity<Configs::AvatarsConfigEntity>(balance);
    std::optional<std::string> view;
    if (avatars) {
        std::string name = avatars->GetAvatarView(newValue.selected());
        // An empty name counts as no name, which leaves the optional unset just as a missing
        // configuration does.
        if (!name.empty()) view = std::move(name);
    }
    Send("avatar_changed", {{"avatar_id", TextOrNone(view)}});
}

// Reports only the step that lands exactly on the maximum: with a maximum of 5, progress 4 sends
// nothing and progress 5 sends the event.
void GameAnalytics::OnKitchenUpgradedHandler(std::uint32_t kitchenId, std::uint32_t progress) {
    const auto* kitchens = Entity<Configs::KitchenConfigEntity>(balance);
    auto config = kitchens ? kitchens->GetKitchenConfig(kitchenId) : nullptr;
    // The order of the tests matters. A non-null config implies that kitchens is non-null, so the
    // right-hand side can dereference it.
    if (!config || progress != kitchens->GetKitchenMaxProgress(kitchenId)) return;
    // A kitchen without a reward for the full upgrade is still reported, with reward id 0.
    MaxUpgradeKitchenObtained(kitchenId, config->has_maxupgradereward() ? config->maxupgradereward().id() : 0);
}

void GameAnalytics::LevelUpRewardEarned(std::uint32_t levelId, std::int64_t rewardId) {
    Send("levelup_reward_earned", {{"level_id", levelId}, {"reward_id", rewardId}});
}

void GameAnalytics::EventProgressRewardEarned(std::uint32_t eventId, std::uint32_t activityId,
                                              std::int64_t subactivityId, std::uint32_t threshold,
                                              std::int64_t rewardId) {
    Send("event_progress_reward_earned", {{"event_id", eventId},
                                          {"activity_id", activityId},
                                          {"subactivity_id", subactivityId},
                                          {"threshold", threshold},
                                          {"reward_id", rewardId}});
}

void GameAnalytics::LadderRewardEarned(std::uint32_t eventId, std::uint32_t activityId, std::int64_t subactivityId,
                                       std::int64_t rewardId) {
    Send("ladder_reward_earned", {{"event_id", eventId},
                                  {"activity_id", activityId},
                                  {"subactivity_id", subactivityId},
                                  {"reward_id", rewardId}});
}

void GameAnalytics::MaxUpgradeKitchenEarned(std::uint32_t kitchenId, std::int64_t rewardId) {
    Send("max_upgrade_kitchen_earned", {{"kitchen_id", kitchenId}, {"reward_id", rewardId}});
}

void GameAnalytics::DailyBonusEarned(std::int64_t rewardId) { Send("daily_bonus_earned", {{"reward_id", rewardId}}); }

void GameAnalytics::SocialNetworkRewardEarned(std::int64_t rewardId) {
    // The event name is narrower than the method name. The string is what gets sent, so renaming
    // the method should leave it alone.
    Send("facebook_reward_earned", {{"reward_id", rewardId}});
}

void GameAnalytics::MaxUpgradeKitchenObtained(std::uint32_t kitchenId, std::int64_t rewardId) {
    Send("max_upgrade_kitchen_obtained", {{"kitchen_id", kitchenId}, {"reward_id", rewardId}});
}

// The parameter balance hides the member of the same name that gives the handlers their
// configuration; here it is an amount of currency. The overloads below call it balanceValue.
AnalyticParams GameAnalytics::BuildVirtualCurrencyBaseParams(const std::optional<std::string>& currency,
                                                             const std::optional<std::string>& category,
                                                             std::uint32_t amount, std::uint32_t balance) {
    return {{"currency_name", TextOrNone(currency)},
            {"category", TextOrNone(category)},
            {"amount", amount},
            {"balance", balance}};
}

// The meaning of detail_1 to detail_3 depends on the category: for "ladder" they are event,
// activity and place, for "exp_road" account level and reward, with no third. A category not
// listed here is still sent, with the base parameters only.
void GameAnalytics::EarnVirtualCurrency(const std::optional<std::string>& currency,
                                        const std::optional<std::string>& category, std::uint32_t amount,
                                        std::uint32_t balanceValue, const CurrencySourceAnalyticInfo& info) {
    AnalyticParams p = BuildVirtualCurrencyBaseParams(currency, category, amount, balanceValue);
    // The empty fallback merely makes the comparisons possible. Each branch also tests category
    // itself, so a missing one matches none of them.
    const std::string c = category.value_or("");
    if (category && c == "ladder") {
        p.Set("detail_1", info.EventId);
        p.Set("detail_2", info.ActivityId);
        p.Set("detail_3", info.Place);
    } else if (category && c == "level_result") {
        p.Set("detail_1", info.EventId);
        p.Set("detail_2", info.ActivityId);
        p.Set("detail_3", info.LevelId);
    } else if (category && c == "event_progress") {
        p.Set("detail_1", info.EventId);
        p.Set("detail_2", info.ActivityId);
        p.Set("detail_3", info.RewardId);
    } else if (category && c == "exp_road") {
        p.Set("detail_1", info.AccountLevel);
        p.Set("detail_2", info.RewardId);
    } else if (category && c == "max_kitchen_upgrade") {
        p.Set("detail_1", info.KitchenId);
        p.Set("detail_2", info.RewardId);
    } else if (category && c == "bank") {
        // A daily bonus has priority over the lot: when the flag is set, the fixed text is sent
        // and LotTypeId is ignored.
        p.Set("detail_1", info.IsItDailyBonus ? AnalyticValue(std::string("daily_bonus")) : TextOrNone(info.LotTypeId));
    } else if (category && (c == "booster_acquired" || c == "sale_offer" || c == "upgrade_acquired")) {
        p.Set("detail_1", TextOrNone(info.LotTypeId));
    }
    Send("earn_virtual_currency", p);
}

// Has its own category list, which is not a mirror of the earning one. "booster_acquired" puts the
// passive booster's name in detail_1 here but the lot type when earning, and level details hang on
// "level" instead of "level_result".
void GameAnalytics::SpendVirtualCurrency(const std::optional<std::string>& currency,
                                         const std::optional<std::string>& category, std::uint32_t amount,
                                         std::uint32_t balanceValue, const CurrencySourceAnalyticInfo& info) {
    AnalyticParams p = BuildVirtualCurrencyBaseParams(currency, category, amount, balanceValue);
    const std::string c = category.value_or("");
    if (category && c == "level") {
        p.Set("detail_1", info.EventId);
        p.Set("detail_2", info.ActivityId);
        p.Set("detail_3", info.LevelId);
    } else if (category && c == "upgrade_acquired") {
        p.Set("detail_1", TextOrNone(info.LotTypeId));
    } else if (category && c == "character_acquired") {
        p.Set("detail_1", TextOrNone(info.SkinName));
    } else if (category && c == "booster_acquired") {
        p.Set("detail_1", TextOrNone(info.PassiveBoosterName));
    }
    Send("spend_virtual_currency", p);
}

// Splits a price into one event per accepted token entry, so a price in two currencies sends two
// events that share the category and the details. A null price sends nothing.
void GameAnalytics::SpendVirtualCurrency(const config_game::Price* price, const std::optional<std::string>& category,
                                         const CurrencySourceAnalyticInfo& info) {
    if (!price) return;
    for (const auto& token : price->tokens()) {
        const std::string& type = token.tokentypeid();
        // Entries whose type is not a recognised token type are skipped without ending the loop.
        if (!Profile::TokenTypeID::IsTokenTypeID(type)) continue;
        // The balance is read at the moment of this call and not taken from the price, so the
        // reported figure depends on whether the caller has already applied the payment.
        SpendVirtualCurrency(type, category, token.count(), std::uint32_t(CurrencyBalance(type)), info);
    }
}

void GameAnalytics::UpgradeAcquired(std::string_view lotId) {
    Send("upgrade_acquired", {{"lot_id", std::string(lotId)}});
}

void GameAnalytics::UpgradeUnboxed(std::uint32_t kitchenId, std::int32_t deviceTypeId) {
    Send("upgrade_unboxed", {{"kitchen_id", kitchenId}, {"device_id", deviceTypeId}});
}

void GameAnalytics::EventChanged(std::uint32_t eventId, std::uint32_t activityId) {
    Send("event_changed", {{"event_id", eventId}, {"activity_id", activityId}});
    // Only the activity becomes a property; the event id travels in the event alone.
    AnalyticManager::SetProperty("activity_id", std::to_string(activityId));
}

void GameAnalytics::BoosterBuyed(const std::optional<std::string>& boosterId, std::uint32_t amount) {
    Send("booster_buyed", {{"booster_id", TextOrNone(boosterId)}, {"amount", amount}});
}

// Unpacks a reward into one event per booster entry, active ones first. The two kinds have
// separate name lookups, so an id must go to the lookup of its own list.
void GameAnalytics::BoostersBuyed(const config_game::Reward* reward) {
    if (!reward) return;
    for (const auto& entry : reward->activeboosters())
        BoosterBuyed(GetActiveBoosterAnalyticName(entry.boosterid()), entry.count());
    for (const auto& entry : reward->passiveboosters())
        BoosterBuyed(GetPassiveBoosterAnalyticName(entry.boosterid()), entry.count());
}

void GameAnalytics::LadderPlace(std::uint32_t eventId, std::uint32_t activityId, std::int64_t subActivityId,
                                std::int32_t place) {
    Send("ladder_place",
         {{"event_id", eventId}, {"activity_id", activityId}, {"subactivity_id", subActivityId}, {"place", place}});
}

// With no balance callback set the result is 0, and spending events built from a price then carry
// a balance of 0.
std::int64_t GameAnalytics::CurrencyBalance(std::string_view currency) const {
    return balances ? balances(currency) : 0;
}

namespace {
// Copies just the three ids a report is read for here; the other fields keep their defaults. That
// fills the details of "level_result" and "level", while categories that use a place, reward, lot
// or name get default values for those.
CurrencySourceAnalyticInfo InfoOf(const CurrencyReport& report) {
    CurrencySourceAnalyticInfo info;
    info.EventId = report.eventId;
    info.ActivityId = report.activityId;
    info.LevelId = report.levelId;
    return info;
}
}  // namespace

// Adapts a report to the overload that takes separate values, where the category rules live. The
// balance is narrowed to 32 bits on the way.
void GameAnalytics::EarnVirtualCurrency(const CurrencyReport& report) {
    EarnVirtualCurrency(report.currency, report.category, report.amount, std::uint32_t(report.balance), InfoOf(report));
}

void GameAnalytics::SpendVirtualCurrency(const CurrencyReport& report) {
    SpendVirtualCurrency(report.currency, report.category, report.amount, std::uint32_t(report.balance),
                         InfoOf(report));
}

// --- season events and the retired friends operations ---

void ZsAnalytic::SeasonThresholdPassed(std::uint32_t seasonId, std::uint32_t thresholdId) {
    // The season events call the manager directly and do not pass through the Send used by
    // GameAnalytics.
    AnalyticManager::LogEvent("season_threshold_passed",
                              AnalyticParams{{"threshold_id", thresholdId}, {"season_id", seasonId}});
}

void ZsAnalytic::SeasonRewardGot(std::uint32_t seasonId, std::uint32_t thresholdId, bool isExtraReward,
                                 std::int64_t seasonEndTime) {
    // The extra reward is reported as "paid" and the ordinary one as "free". The conditional
    // yields a plain character pointer, so the std::string makes the parameter text explicitly.
    AnalyticManager::LogEvent("season_reward_got",
                              AnalyticParams{{"threshold_id", thresholdId},
                                             {"season_id", seasonId},
                                             {"reward_type", std::string(isExtraReward ? "paid" : "free")},
                                             {"season_end_time", seasonEndTime}});
}

namespace {
// Created on the first call, which keeps the logger out of static initialisation across source
// files; the language makes that first construction thread-safe.
const Logger& ZsLog() {
    static const Logger log("ZsAnalytic");
    return log;
}
}  // namespace

// Retired operation: the arguments are ignored, an error is logged so that a remaining caller
// shows up, and no analytics event is sent.
void ZsAnalytic::FriendsActivity(std::string_view, std::string_view) { ZsLog().Error("FriendsActivity is obsolete"); }

void ZsAnalytic::FriendsMatchmaking(std::string_view, std::uint32_t, std::uint32_t, std::string_view) {
    ZsLog().Error("FriendsMatchmaking is obsolete");
}

// Differs from the overload above only in taking a list as its last argument; both end in the same
// log message.
void ZsAnalytic::FriendsMatchmaking(std::string_view, std::uint32_t, std::uint32_t, std::span<const std::string>) {
    ZsLog().Error("FriendsMatchmaking is obsolete");
}

}  // namespace Zestory::Analytic
