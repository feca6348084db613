// What the back end pays at each threshold of the game's balance, and how a tie ranks.

#include "server/economy/rewards_due.h"

#include <gtest/gtest.h>

#include <functional>

#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "server/balance.h"
#include "server/economy/player_progress.h"
#include "server/economy/wallet.h"
#include "support/log_guard.h"
#include "support/source_tree.h"

namespace Zestory::Server {
namespace {

using config_common::RewardSource;

// A rule of the balance: the claim it pays, and a game that holds `value` of what it counts.
struct Rule {
    const char* name;
    RewardClaim claim;
    std::int64_t threshold;
    std::function<void(pdata::PDataGameBase&, std::int64_t value)> earn;
    bool clockIsTheValue = false;  // the periodic bonus counts time, not points
};

TEST(RewardsDue, EachRewardIsRefusedJustShortOfItsThresholdAndPaidAtAndAboveIt) {
    const Balance balance(Testing::SourceContent() / "balance");
    const auto& configs = balance.Configs();
    std::vector<Rule> rules;

    // The first road entry with a reward of its own.
    for (const auto& entry : configs.GetConfig<Configs::ExpRoadConfigEntity>()->Config()->exproad()) {
        if (entry.progressreward().manual().id() == 0 || entry.threshold() == 0) continue;
        rules.push_back({"road",
                         {entry.progressreward().manual().id(), RewardSource::RewardSourceExpRoad, 0},
                         entry.threshold(),
                         [](pdata::PDataGameBase& game, std::int64_t value) {
                             AddTokens(*game.mutable_tokens(), TokenIds::Exp, std::uint64_t(value));
                         }});
        break;
    }

    // The first progress reward of each kind of event: a run's points against its thresholds.
    const auto& events = *configs.GetConfig<Configs::EventsConfigEntity>();
    bool stage = false, phase = false;
    for (const auto& event : events.Config()->events()) {
        const bool kitchenLook = event.visual().eventvisualtype() == config_common::EventVisualTypeKitchen;
        bool& seen = kitchenLook ? stage : phase;
        for (const auto& activity : Configs::EventsConfigEntity::Activities(event)) {
            if (seen || activity.progress().rewards().empty()) continue;
            seen = true;
            const auto& first = activity.progress().rewards(0);
            const std::int64_t run = kitchenLook ? 0 : 1;
            const std::uint32_t eventId = event.id(), activityId = activity.id();
            rules.push_back({kitchenLook ? "stage progress" : "phase progress",
                             {first.manual().id(),
                              std::uint32_t(kitchenLook ? RewardSource::RewardSourceStageActivityProgress
                                                        : RewardSource::RewardSourcePhaseActivityProgress),
                              run},
                             first.threshold(),
                             [=](pdata::PDataGameBase& game, std::int64_t value) {
                                 ActivityEntry(game, eventId, activityId, run)
                                     .mutable_activity()
                                     ->mutable_progress()
                                     ->set_value(std::uint32_t(value));
                             }});
        }
    }

    // The offline ladder's first place: the player ties the best made-up score and ranks above it.
    for (const auto& event : events.Config()->events())
        for (const auto& activity : Configs::EventsConfigEntity::Activities(event)) {
            if (!activity.has_fakeladder() || activity.fakeladder().players().empty()) continue;
            const auto first = events.GetLadderReward(activity.id(), 1);
            const auto second = events.GetLadderReward(activity.id(), 2);
            ASSERT_NE(first, nullptr);
            ASSERT_TRUE(!second || second->id() != first->id()) << "the first place pays alone";
            std::int64_t best = 0;
            for (const auto& player : activity.fakeladder().players())
                best = std::max<std::int64_t>(best, player.score());
            const std::uint32_t eventId = event.id(), activityId = activity.id();
            rules.push_back({"fake ladder",
                             {first->id(), RewardSource::RewardSourceFakeActivityLadder, 0},
                             best,
                             [=](pdata::PDataGameBase& game, std::int64_t value) {
                                 ActivityEntry(game, eventId, activityId, 0)
                                     .mutable_activity()
                                     ->mutable_progress()
                                     ->set_value(std::uint32_t(value));
                             }});
        }

    // A kitchen's reward for its full upgrade.
    const auto& kitchens = *configs.GetConfig<Configs::KitchenConfigEntity>();
    for (const auto& kitchen : kitchens.Config()->kitchens()) {
        if (kitchen.maxupgradereward().id() == 0) continue;
        const std::string token = kitchen.upgradetokentypeid();
        rules.push_back({"kitchen upgrade",
                         {kitchen.maxupgradereward().id(), RewardSource::RewardSourceKitchenUpgradeProgress, 0},
                         kitchens.GetKitchenMaxProgress(kitchen.id()),
                         [token](pdata::PDataGameBase& game, std::int64_t value) {
                             AddTokens(*game.mutable_tokens(), token, std::uint64_t(value));
                         }});
        break;
    }

    // The periodic free bonus, due from the time the last one set.
    const auto& bonus = configs.GetConfig<Configs::GameSettingConfigEntity>()->Config()->periodicfreebonus();
    constexpr std::int64_t dueAt = 5'000'000;
    Rule periodic{
        "periodic bonus",
        {bonus.reward().id(), RewardSource::RewardSourcePeriodicFreeBonus, dueAt},
        dueAt,
        [](pdata::PDataGameBase& game, std::int64_t) {
            game.mutable_rewardscollection()->mutable_periodicrewardsinfo()->set_nextfreebonusavailableatms(dueAt);
        }};
    periodic.clockIsTheValue = true;
    rules.push_back(periodic);

    ASSERT_EQ(rules.size(), 6u) << "every rule found in the balance";
    for (const Rule& rule : rules) {
        ASSERT_GT(rule.claim.rewardId, 0) << rule.name;
        for (const std::int64_t delta : {-1, 0, 1}) {
            pdata::PDataGameBase game;
            const std::int64_t value = rule.threshold + delta;
            rule.earn(game, value);
            const auto due = DueReward(game, rule.claim, configs, rule.clockIsTheValue ? value : 0);
            EXPECT_EQ(due.has_value(), delta >= 0) << rule.name << " at " << value << " of " << rule.threshold;
            if (due) {
                EXPECT_EQ(due->id(), rule.claim.rewardId) << rule.name;
            }
            if (delta != 0) continue;
            if (rule.claim.source == RewardSource::RewardSourceFakeActivityLadder) {
                RewardClaim grouped = rule.claim;
                grouped.groupId = 1;
                EXPECT_FALSE(DueReward(game, grouped, configs, value)) << "the offline ladder has no groups";
            }
            // Taken once, never again; nor from another source or group.
            RecordTakenReward(game, rule.claim, configs, value);
            EXPECT_FALSE(DueReward(game, rule.claim, configs, value)) << rule.name << " taken";
        }
    }
}

// A one-time group pays one of its rewards once: a reward taken from the group closes it, while one
// taken from another one-time group, or from another source under the same group number, does not.
TEST(RewardsDue, AOneTimeGroupClosesOnlyOnARewardTakenFromItself) {
    const Balance balance(Testing::SourceContent() / "balance");
    const auto none = [](const std::string&) -> std::optional<std::uint32_t> { return std::nullopt; };
    constexpr std::int64_t Starter = 311;  // group 1's first outfit
    const struct {
        const char* what;
        std::uint32_t source;
        std::int64_t group;
        bool due;
    } cases[] = {
        {"nothing taken", 0, 0, true},
        {"another outfit of the group", RewardSource::RewardSourceOneTimeFreeReward, 1, false},
        {"a reward of another one-time group", RewardSource::RewardSourceOneTimeFreeReward, 2, true},
        {"another source's group 1", RewardSource::RewardSourceSocialNetworkLink, 1, true},
    };
    for (const auto& c : cases) {
        pdata::PDataGameBase game;
        if (c.source != 0) {
            auto& taken = *game.mutable_rewardscollection()->add_rewards();
            taken.set_rewardid(312);
            taken.set_source(config_common::RewardSource(c.source));
            taken.set_groupid(c.group);
        }
        const RewardClaim claim{Starter, RewardSource::RewardSourceOneTimeFreeReward, 1};
        const auto due = DueReward(game, claim, balance.Configs(), 1000, none);
        EXPECT_EQ(due ? due->id() : -1, c.due ? Starter : -1) << c.what;
    }
}

// A reward counts as taken only by the record of its own id, source and group together.
TEST(RewardsDue, ARewardIsTakenOnlyByARecordOfItsIdSourceAndGroup) {
    pdata::PDataGameBase game;
    auto& taken = *game.mutable_rewardscollection()->add_rewards();
    taken.set_rewardid(7);
    taken.set_source(RewardSource::RewardSourceExpRoad);
    taken.set_groupid(3);
    const struct {
        RewardClaim claim;
        bool taken;
    } cases[] = {
        {{7, RewardSource::RewardSourceExpRoad, 3}, true},
        {{8, RewardSource::RewardSourceExpRoad, 3}, false},
        {{7, RewardSource::RewardSourcePeriodicFreeBonus, 3}, false},
        {{7, RewardSource::RewardSourceExpRoad, 4}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRewardTaken(game, c.claim), c.taken)
            << c.claim.rewardId << " " << c.claim.source << " " << c.claim.groupId;
}

// A balance without the kinds that a source reads pays nothing from that source: an empty one
// nothing at all, one of the events alone nothing from the sources that read other kinds (a live
// ladder reads the schedule too), and one of the schedule alone no live ladder's place.
TEST(RewardsDue, NothingIsDueFromAKindTheBalanceLacks) {
    const Balance balance(Testing::SourceContent() / "balance");
    Configs::ProtobuffConfigContainer empty, eventsOnly, scheduleOnly;
    for (const auto& [kind, blob] : balance.Blobs()) {
        if (dynamic_cast<const Configs::EventsConfigEntity*>(balance.Configs().Entity(kind)))
            eventsOnly.UpdateConfig(kind, blob.bytes);
        if (dynamic_cast<const Configs::EventsActivitiesScheduleConfigEntity*>(balance.Configs().Entity(kind)))
            scheduleOnly.UpdateConfig(kind, blob.bytes);
    }
    // Far on, with every run over, every token plenty and the ladder's first place held.
    pdata::PDataGameBase game;
    for (const char* token : {"exp", "gold", "gems"}) AddTokens(*game.mutable_tokens(), token, 1'000'000);
    const auto first = [](const std::string&) -> std::optional<std::uint32_t> { return 1; };
    Testing::ExpectLogError missing("Can't find config by type");
    const struct {
        const Configs::ProtobuffConfigContainer& balance;
        std::vector<std::uint32_t> sources;
    } cases[] = {
        {empty, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {eventsOnly,
         {RewardSource::RewardSourceExpRoad, RewardSource::RewardSourcePhaseActivityLadder,
          RewardSource::RewardSourcePeriodicFreeBonus, RewardSource::RewardSourceKitchenUpgradeProgress,
          RewardSource::RewardSourceOneTimeFreeReward, RewardSource::RewardSourceSocialNetworkLink}},
        {scheduleOnly, {RewardSource::RewardSourcePhaseActivityLadder}},
    };
    for (const auto& c : cases)
        for (const std::uint32_t source : c.sources)
            for (const std::int64_t rewardId : {1, 2, 301, 731, 732, 761, 1001})
                for (const std::int64_t group : {0, 1})
                    EXPECT_FALSE(DueReward(game, {rewardId, source, group}, c.balance, 1LL << 50, first))
                        << source << " " << rewardId << " " << group;
}

// A live ladder pays, once its run is over, the reward of the place held when the claim names its
// id; a place whose reward has no id pays nothing, not even to a claim that names none.
TEST(RewardsDue, ALiveLaddersPlaceIsPaidByItsRewardsIdAndNeverWithoutOne) {
    constexpr std::uint32_t Activity = 21;  // the beginners' co-op event, run 1
    const Balance balance(Testing::SourceContent() / "balance");
    Configs::ProtobuffConfigContainer configs;  // the balance, with places 2 to 10 paying reward 1, 11 on none
    for (const auto& [kind, blob] : balance.Blobs()) {
        if (!dynamic_cast<const Configs::EventsConfigEntity*>(balance.Configs().Entity(kind))) {
            configs.UpdateConfig(kind, blob.bytes);
            continue;
        }
        config_game::Events events;
        ASSERT_TRUE(events.ParseFromString(blob.bytes));
        int renumbered = 0;
        for (auto& event : *events.mutable_events())
            for (auto& activity : *event.mutable_phases()->mutable_activities()) {
                if (activity.id() != Activity) continue;
                auto& rewards = *activity.mutable_ladder()->mutable_rewards();
                ASSERT_EQ(rewards.size(), 3);
                rewards[1].mutable_reward()->set_id(1);
                rewards[2].mutable_reward()->clear_id();
                ++renumbered;
            }
        ASSERT_EQ(renumbered, 1);
        configs.UpdateConfig(kind, events.SerializeAsString());
    }
    const auto* schedule = configs.GetConfig<Configs::EventsActivitiesScheduleConfigEntity>();
    const auto run = schedule->TryGetActivityTimeRangeById(Activity, 1);
    ASSERT_TRUE(run);
    const pdata::PDataGameBase game;
    const struct {
        std::uint32_t place;
        std::int64_t rewardId;
        bool due;
    } cases[] = {{2, 1, true}, {2, 0, false}, {11, 0, false}, {11, 1, false}, {1, 731, true}};
    for (const auto& c : cases) {
        const auto placeOf = [&](const std::string&) -> std::optional<std::uint32_t> { return c.place; };
        const RewardClaim claim{c.rewardId, RewardSource::RewardSourcePhaseActivityLadder, 1};
        const auto due = DueReward(game, claim, configs, run->FinishTime + 1, placeOf);
        EXPECT_EQ(due ? due->id() : -1, c.due ? c.rewardId : -1) << "place " << c.place << ", reward " << c.rewardId;
    }
    // Only once the run is over: at its very end the board may still change.
    const auto second = [](const std::string&) -> std::optional<std::uint32_t> { return 2; };
    const RewardClaim claim{1, RewardSource::RewardSourcePhaseActivityLadder, 1};
    EXPECT_FALSE(DueReward(game, claim, configs, run->FinishTime, second));
    EXPECT_TRUE(DueReward(game, claim, configs, run->FinishTime + 1, second));
}

}  // namespace
}  // namespace Zestory::Server
