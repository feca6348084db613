// The catalogue's events: each one's keys, kinds and values in their order, as the trackers
// receive them.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "common/game_config/config_initial_data.pb.h"
#include "config/game_config/config_reward.pb.h"
#include "configs/config_text.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "core/game.h"
#include "engine/platform/dns_resolver.h"
#include "level/boosters/passive_boosters.h"
#include "level/grid/grid.h"
#include "level/starter_world.h"
#include "pdata/tavo/boosters.pb.h"
#include "pdata/tavo/kitchen.pb.h"
#include "pdata/tavo/reward.pb.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "support/log_guard.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/arena_start_analytic.h"
#include "telemetry/analytics/attribution_trackers.h"
#include "telemetry/analytics/game_analytics.h"

namespace Zestory::Analytic {
namespace {

using Params = std::vector<std::string>;

// "key:kind=value" for each parameter, in order.
Params Described(const AnalyticParams& parameters) {
    // The kind is part of the text, so a value sent with the right digits but the wrong type still
    // fails a comparison. An absent value keeps its place and reads like "message:none=(null)".
    Params described;
    for (const auto& [key, value] : parameters)
        described.push_back(key + ":" + std::string(ValueKindName(value)) + "=" + ValueText(value));
    return described;
}

// Hears every event as the fan-out hands it to a tracker.
struct HeardEvents final : AttributionAbstractAnalyticTracker {
    // Points at the fixture's list and does not own it: the tracker itself is handed over to the
    // manager, so the events have to be kept where the test can still read them.
    std::vector<std::pair<std::string, Params>>* heard;
    explicit HeardEvents(std::vector<std::pair<std::string, Params>>& into) : heard(&into) {}
    void LogEvent(std::string_view eventType, const AnalyticParams* parameters) override {
        // An event sent with no parameter list is recorded with an empty one, so the two look
        // alike to a test; "gdpr_following" is compared with {} on that ground.
        heard->emplace_back(std::string(eventType), parameters ? Described(*parameters) : Params{});
    }
};

// Records what reaches the trackers. `events` is declared before `manager` because the tracker
// inside the manager holds its address: members are built in order and destroyed in reverse, so
// the list outlives the tracker. Tests that send through the game's own analytics, not through the
// member here, read the same list.
struct Heard : ::testing::Test {
    std::vector<std::pair<std::string, Params>> events;
    AnalyticManager manager{AnalyticSdks{}, std::make_unique<HeardEvents>(events)};
    GameAnalytics analytics;

    // Checks that exactly one event was sent, under this name, and hands back its parameters. With
    // any other count it returns an empty list instead of indexing, so the caller's comparison
    // goes on to fail without a crash. It does not empty `events`, so a test that loops has to
    // clear them before the next send.
    Params Only(std::string_view name) {
        EXPECT_EQ(events.size(), 1u) << name;
        if (events.size() != 1) return {};
        EXPECT_EQ(events[0].first, name);
        return events[0].second;
    }
};

// --- the level's result ---

using Field = CharacterWalletField;
constexpr std::uint32_t Me = 1, Them = 2;

// A money duel (level 13, activity 5 of event 4) whose counters all differ, so that a figure taken
// from the wrong counter or the wrong cook shows.
struct Finished : Heard {
    // The results built below are given this balance, so it is a member of the fixture and stays
    // alive for as long as the test uses them.
    Configs::ProtobuffConfigContainer balance;
    Finished() {
        Testing::Apply<Configs::LevelsConfigEntity>(balance, SvConfigCommon::ConfigDataTypeLevels,
                                                    "Levels { LevelID: 13 GoalType: GoalTypeEarnMoney "
                                                    "GoalsSteps: [10] }");
        // The result's source names activity 5 and level 13 but no event. Event 4, which Result()
        // checks, can therefore only be found by looking up the activity here.
        Testing::Apply<Configs::EventsConfigEntity>(
            balance, SvConfigCommon::ConfigDataTypeEvents,
            "Events { ID: 4 Visual {} Phases { Activities { ID: 5 KitchenID: 2 Levels { Levels: [13] } } } }");
    }
    // Builds a won duel in two layers: the counters gathered during play go into `stats`, and the
    // corrected figures are then written to the result's FinalStats. The first event of
    // FinishLevel is checked against the counted layer and the second mostly against the click and
    // ping samples of the corrected one, so the layers must not agree by chance.
    LevelResult Result(bool playerLeft = false, bool opponentLeft = false) {
        auto stats = std::make_shared<LevelStats>();
        stats->AddCharacter(Me);
        stats->AddCharacter(Them);
        // In a pair the player's figure comes first and the opponent's second. Unhappy customers
        // have no counter of their own: they are the served less the happy ones, 10 - 7 = 3 for
        // the player and 9 - 5 = 4 for the opponent. The opponent's 4 also differs from its 2
        // customers who left, so mixing up those two figures shows.
        const std::pair<Field, std::pair<std::uint32_t, std::uint32_t>> counts[] = {
            {Field::Cheque, {40, 33}},
            {Field::HappyCustomers, {7, 5}},
            {Field::ServedCustomers, {10, 9}},
            {Field::CustomersLeft, {3, 2}},
            {Field::FoodThrown, {11, 0}},
            {Field::WrongProduct, {12, 0}},
            {Field::WrongOrder, {13, 0}},
            {Field::WrongPan, {14, 0}},
            {Field::WrongAction, {15, 0}},
            {Field::SpeedIncreasingCount, {21, 23}},
            {Field::SpeedDecreasingCount, {22, 24}}};
        for (const auto& [field, values] : counts) {
            stats->AddWalletValue(Me, field, values.first);
            stats->AddWalletValue(Them, field, values.second);
        }
        for (int i = 0; i < 17; ++i) stats->AddArenaInput();  // clicks, in a second not yet sampled
        stats->MaxChain = 4;
        stats->FoodBurned = 6;
        stats->CompetitiveValue = 8;
        stats->QueueClearingCount = 9;
        LevelResultSource source;
        source.stats = stats;
        source.playerCharacterId = Me;
        source.levelId = 13;
        source.activityId = 5;
        source.matchId = "m-77";
        LevelResult result(balance, std::move(source));
        EXPECT_EQ(result.EventId, 4u);
        // The player's 40 of money beats the opponent's 33 and passes the level's goal of 10.
        EXPECT_EQ(result.MyState, LevelResultState::Win);
        // The corrected figures differ from the counted ones.
        result.FinalStats.PlayerLeft = playerLeft;
        result.FinalStats.OpponentLeft = opponentLeft;
        // SaveClicksPerTime closes a batch of clicks into one sample, which leaves 2, 5 and 1. The
        // expected figures follow from these three alone: least 1, most 5, average 8 / 3 = 2.67,
        // and median 5, the middle one as stored and not as sorted. The 17 clicks counted above
        // must not leak into them.
        for (std::int32_t clicks : {2, 5, 1}) {
            for (int i = 0; i < clicks; ++i) result.FinalStats.AddArenaInput();
            result.FinalStats.SaveClicksPerTime();
        }
        // Stored out of order on purpose: the average is 60 / 3 = 20, while the middle sample as
        // stored is 10, so average and median cannot be taken for each other.
        for (std::int32_t ping : {30, 10, 20}) result.FinalStats.AddPing(ping);
        return result;
    }
};

TEST_F(Finished, FinishLevelReportsTheCountedFiguresOfBothCooks) {
    analytics.FinishLevel(Result(), "", 12.25f);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, "finish_level");
    EXPECT_EQ(events[0].second, (Params{"event_id:uint32=4",
                                        "activity_id:uint32=5",
                                        "level_id:uint32=13",
                                        "arena_id:text=m-77",
                                        "opponent_id:text=",
                                        "result:text=win",
                                        "result_value:uint32=40",
                                        "opponent_result_value:uint32=33",
                                        "competitive_value:uint32=8",
                                        "is_somebody_left:text=",
                                        "customers_happy:uint32=7",
                                        "customers_unhappy:uint32=3",
                                        "customers_left:uint32=3",
                                        "opponent_customers_happy:uint32=5",
                                        "opponent_customers_unhappy:uint32=4",
                                        "opponent_customers_left:uint32=2",
                                        "clicks:uint32=17",
                                        "used_action_chain:uint32=4",
                                        "food_burned:uint32=6",
                                        "food_throwed:uint32=11",
                                        "wrong_product:uint32=12",
                                        "wrong_order:uint32=13",
                                        "wrong_pan_ban:uint32=14",
                                        "wrong_action:uint32=15",
                                        "time:double=12.2"}));
}

// The samples are taken as stored: the median of 30, 10, 20 is 10.
TEST_F(Finished, FinishLevelAdditionalReportsTheCorrectedSamplesAndSpeeds) {
    // The average of the clicks is a text with two decimals, while that of the pings is a whole
    // number. The four speed counters run from 21 to 24 with the player's pair first, so swapping
    // the cooks or the directions changes the result.
    analytics.FinishLevel(Result(), "u-9", 0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].first, "finish_level_additional");
    EXPECT_EQ(events[1].second,
              (Params{"event_id:uint32=4", "activity_id:uint32=5", "level_id:uint32=13", "arena_id:text=m-77",
                      "opponent_id:text=u-9", "queue_clearing_count:uint32=9", "clicks_per_time_min:int32=1",
                      "clicks_per_time_max:int32=5", "clicks_per_time_avg:text=2.67", "clicks_per_time_med:int32=5",
                      "ping_min:int32=10", "ping_max:int32=30", "ping_avg:int32=20", "ping_med:int32=10",
                      "my_speed_inc:uint32=21", "my_speed_dec:uint32=22", "opponent_speed_inc:uint32=23",
                      "opponent_speed_dec:uint32=24"}));
}

TEST_F(Finished, ALevelWithoutSamplesOrOpponentReportsZeros) {
    // With a single cook there is no wallet to read the opponent's figures from, and that logs an
    // error. The announcement must stand before FinishLevel is called, or the log sink fails the
    // test even though the zeros are right.
    Testing::ExpectLogError noWallet("cannot find character wallet");  // the opponent's figures
    auto stats = std::make_shared<LevelStats>();
    stats->AddCharacter(Me);
    LevelResultSource source;
    source.stats = stats;
    source.playerCharacterId = Me;
    source.levelId = 13;
    LevelResult result(balance, std::move(source));
    // An even number of samples: the average is 25 / 2, cut to 12, and the median is the mean of
    // the two middle samples, cut the same way. No clicks are sampled, so the click figures have
    // to come out as zero without dividing by the count.
    result.FinalStats.AddPing(10);
    result.FinalStats.AddPing(15);
    analytics.FinishLevel(result, "", 0);
    ASSERT_EQ(events.size(), 2u);
    // A reference into `events`, as is `additional` below, so nothing may clear or extend that
    // list while they are in use. The indexes are the places in the full lists that the two tests
    // above spell out.
    const Params& finish = events[0].second;
    EXPECT_EQ(finish[5], "result:text=lose");
    EXPECT_EQ(finish[7], "opponent_result_value:uint32=0");
    const Params& additional = events[1].second;
    EXPECT_EQ(additional[8], "clicks_per_time_avg:text=0.00");
    EXPECT_EQ(additional[9], "clicks_per_time_med:int32=0");
    EXPECT_EQ(additional[12], "ping_avg:int32=12");
    EXPECT_EQ(additional[13], "ping_med:int32=12");
}

// The two flags are set on FinalStats, so this text comes from the corrected figures although it
// travels in the first event, next to the counted ones.
TEST_F(Finished, SomebodyLeftNamesWhoLeft) {
    const struct {
        bool player, opponent;
        const char* text;
    } cases[] = {{true, true, "both"}, {true, false, "player"}, {false, true, "opponent"}, {false, false, ""}};
    for (const auto& c : cases) {
        // A FinishLevel adds two events, so without the clear index 0 would keep showing the first
        // case.
        events.clear();
        analytics.FinishLevel(Result(c.player, c.opponent), "", 0);
        // Stops before the indexing below, which would read past the end if nothing had been sent.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0].second[9], std::string("is_somebody_left:text=") + c.text) << c.player << c.opponent;
    }
}

TEST_F(Finished, ActiveBoostersUsedCountsEachCooksBoostersAndIsSkippedWithoutAny) {
    // Kept through the whole test: first it has no booster counted, and at the end it receives the
    // four counts. The loop in between works on fresh results, so its single counts do not pile up
    // here.
    LevelResult result = Result();
    analytics.ActiveBoostersUsed(result);
    EXPECT_TRUE(events.empty()) << "no booster was used";
    // The order matches the order of the event's last four parameters: the player's two boosters,
    // then the opponent's two.
    const struct {
        std::uint32_t cook;
        Field field;
    } each[] = {{Me, Field::SpeedCookingBooster},
                {Me, Field::ChefsComplementBooster},
                {Them, Field::SpeedCookingBooster},
                {Them, Field::ChefsComplementBooster}};
    // Each counter alone is enough to send the event.
    for (std::size_t i = 0; i < std::size(each); ++i) {
        events.clear();
        LevelResult one = Result();
        // Only FinalStats is changed, and after the result was made, so the event has to read the
        // corrected figures. The count i + 1 is never 0, which would be the same as no booster
        // used.
        one.FinalStats.SetWalletValue(each[i].cook, each[i].field, std::uint32_t(i + 1));
        analytics.ActiveBoostersUsed(one);
        ASSERT_EQ(events.size(), 1u) << i;
    }
    events.clear();
    // With the counts 1, 2, 3 and 4 set at once, a booster credited to the wrong cook or reported
    // under the wrong key changes the list.
    for (std::size_t i = 0; i < std::size(each); ++i)
        result.FinalStats.SetWalletValue(each[i].cook, each[i].field, std::uint32_t(i + 1));
    analytics.ActiveBoostersUsed(result);
    EXPECT_EQ(Only("active_boosters_used"),
              (Params{"event_id:uint32=4", "activity_id:uint32=5", "level_id:uint32=13", "arena_id:text=m-77",
                      "speed_cooking_use_count:uint32=1", "chefs_complement_use_count:uint32=2",
                      "speed_cooking_opponent_use_count:uint32=3", "chefs_complement_opponent_use_count:uint32=4"}));
}

// --- the level's start ---

// An offline level of the starter balance, not started, with the player's cook and the bot.
struct StarterLevel {
    // The world that builds the level is declared first, so it is still there when the members
    // after it go.
    Testing::StarterWorld world{0};
    // Borrowed pointers that nothing here deletes. They stay null until the constructor has got
    // that far, and `player` doubles as the sign of success: the tests assert it before they use
    // the level.
    GameLevel* level = nullptr;
    BaseCharacter* player = nullptr;
    BaseCharacter* partner = nullptr;

    // The player's cook stands on column `x` of row 4 and holds these passive boosters.
    StarterLevel(int x, std::initializer_list<std::uint32_t> passive) {
        // A constructor cannot use the ASSERT macros, as they return a value-like expression from
        // the function. Failures are therefore added by hand, followed by a plain return, and the
        // test finds `player` null.
        const auto levels = world.Levels(true);
        if (levels.empty()) {
            ADD_FAILURE() << "the starter balance has no level";
            return;
        }
        level = world.Build(levels[0].first, levels[0].second, 1);
        if (!level) {
            ADD_FAILURE() << "the first starter level did not build";
            return;
        }
        player = level->GetCharacterController()->GetPlayer();
        partner = level->GetCharacterController()->GetPartner();
        if (!player || !partner) {
            ADD_FAILURE() << "the level lacks a cook";
            // The tests check only `player`, so it is cleared even when it is just the partner
            // that is missing.
            player = nullptr;
            return;
        }
        // A figure to recognise: it has to come back as "bot_complexity:int32=3" when the opponent
        // is the bot, and must not appear when there is no opponent.
        partner->ComplexityId = 3;
        // The cook is put on the cell directly, without walking there. The column is what the
        // player's side is read from in the tests below; the check after it catches a column where
        // the grid has no cell.
        player->GetPathFollower().SetCell(level->GetGrid().GetCell(Coord{x, 4}));
        EXPECT_NE(player->GetPathFollower().GetCell(), nullptr) << x;
        for (const std::uint32_t id : passive) {
            // The boosters are created in the order given, under the player's id and with a count
            // of 1. The order matters, since the event numbers them booster_1, booster_2 and so on
            // in that order, and an id may be given twice.
            SvMessages::PassiveBoosterInfo info;
            info.set_id(id);
            info.set_count(1);
            EXPECT_NE(level->GetPassiveBoostersController()->CreatePassiveBooster(info, player->Id()), nullptr) << id;
        }
    }
};

TEST_F(Heard, StartLevelReportsTheLevelTheSidesAndTheBot) {
    // Column 4 lies on the right side. The passive boosters 2 and 3 are patient_customers and
    // nonstick_surface, and they are named in the order in which they were created.
    StarterLevel kitchen(4, {2, 3});
    ASSERT_TRUE(kitchen.player);
    const GameLevel& level = *kitchen.level;
    analytics.StartLevel(*kitchen.level, 6, "m-1", "bot", 5, 7, 3.25f);
    // The activity and level ids come from the level itself, because the starter balance decides
    // which level is first. The kitchen upgrades 5 and 7 are the player's and the opponent's, in
    // the order they were passed, and 3.25 is reported as 3.2.
    const Params expected = {"event_id:uint32=6",
                             "activity_id:uint32=" + std::to_string(level.ActivityId()),
                             "level_id:uint32=" + std::to_string(level.LevelId()),
                             "arena_id:text=m-1",
                             "opponent_id:text=bot",
                             "kicthen_upgrades:uint32=5",
                             "opponent_kicthen_upgrades:uint32=7",
                             "bot_complexity:int32=3",
                             "player_side:text=right",
                             "time:double=3.2",
                             "booster_1:text=patient_customers",
                             "booster_2:text=nonstick_surface"};
    EXPECT_EQ(Only("start_level"), expected);
    // Guards the comparison above: if the two ids were equal, an event with activity and level
    // swapped would pass unnoticed.
    EXPECT_NE(level.ActivityId(), level.LevelId());
}

TEST_F(Heard, StartLevelWithoutAMateHasNoBotAndNamesAtMostThreeBoosters) {
    // The columns 2 and 3 are the two sides of the border between left and right. The second case
    // creates four boosters, 3, 1, 2 and 1, and expects names for the first three only. Without an
    // opponent the complexity is -1, although the partner in the level has complexity 3.
    const struct {
        int x;
        std::initializer_list<std::uint32_t> boosters;
        Params tail;  // from "bot_complexity" on
    } cases[] = {
        {2, {}, {"bot_complexity:int32=-1", "player_side:text=left", "time:double=0"}},
        {3,
         {3, 1, 2, 1},
         {"bot_complexity:int32=-1", "player_side:text=right", "time:double=0", "booster_1:text=nonstick_surface",
          "booster_2:text=extra_money", "booster_3:text=patient_customers"}},
    };
    for (const auto& c : cases) {
        StarterLevel kitchen(c.x, c.boosters);
        ASSERT_TRUE(kitchen.player);
        events.clear();
        analytics.StartLevel(*kitchen.level, 6, "", "", 0, 0, 0);
        const Params start = Only("start_level");
        // The tail is cut from index 7, where "bot_complexity" stands; with fewer than 7
        // parameters that iterator would lie beyond the end.
        ASSERT_GE(start.size(), 7u);
        EXPECT_EQ(start[4], "opponent_id:text=");
        EXPECT_EQ(Params(start.begin() + 7, start.end()), c.tail) << c.x;
    }
    // With no cook of the player's the start names no side of its and no booster.
    StarterLevel watched(3, {3, 1});
    ASSERT_TRUE(watched.player);
    // The cook still stands on column 3, which gave "right" above, and still holds two boosters.
    // Once it is no longer the player's, "left" is what is reported when there is no player, and
    // the boosters drop out because they belong to nobody the event asks about.
    watched.player->SetIsPlayer(false);
    events.clear();
    analytics.StartLevel(*watched.level, 6, "", "", 0, 0, 0);
    const Params start = Only("start_level");
    ASSERT_GE(start.size(), 7u);
    EXPECT_EQ(Params(start.begin() + 7, start.end()),
              (Params{"bot_complexity:int32=-1", "player_side:text=left", "time:double=0"}));
}

// --- the match and the network ---

TEST_F(Heard, MatchAndNetworkEventsCarryTheirKeysKindsAndOrder) {
    // A row holds an event's name, the call that sends it and its full parameter list. The times
    // show the rounding to one decimal: 1.25 gives 1.2 and 7.75 gives 7.8, as an exact half goes
    // to the even digit, while 4.35 gives 4.3 because the nearest float lies just below the half.
    // A whole number loses its decimals, so 9.04 gives 9. The "rtt" row has no heartbeat behind it
    // and expects -1.
    const struct {
        const char* event;
        std::function<void(GameAnalytics&)> send;
        Params expected;
    } cases[] = {
        {"tech_room_runner",
         [](GameAnalytics& a) { a.TechRoomRunner("exit_level", 4.35f); },
         {"action:text=exit_level", "time:double=4.3"}},
        {"matchmaking_error",
         [](GameAnalytics& a) { a.MatchmakingError(3, "no room", 1.25f); },
         {"code:int32=3", "extra_info:text=no room", "time:double=1.2"}},
        {"arena_error",
         [](GameAnalytics& a) { a.ArenaError(-2, "lost", 7.75f); },
         {"code:int32=-2", "extra_info:text=lost", "time:double=7.8"}},
        {"arena_message",
         [](GameAnalytics& a) { a.TrackArenaMessage("GameFinish", 9.04f); },
         {"arena_message_type:text=GameFinish", "time:double=9"}},
        {"rtt", [](GameAnalytics& a) { a.TrackRTT(2.46f); }, {"arena_hearbeat_rtt:int64=-1", "time:double=2.5"}},
        {"dns_resolver_result",
         [](GameAnalytics& a) {
             // IPv6 addresses come first and are numbered apart from the IPv4 ones, both from 0.
             // Here a time of 0 and an empty error text are left out altogether, unlike in
             // "start_level", which sends "time:double=0".
             a.TrackDNSResolveResult("web_socket", DnsResult{{"::1", "fe80::2"}, {"127.0.0.1"}, ""}, 0);
         },
         {"context:text=web_socket", "ipv6_0:text=::1", "ipv6_1:text=fe80::2", "ipv4_0:text=127.0.0.1"}},
        {"dns_resolver_result",
         [](GameAnalytics& a) {
             // The opposite case: no IPv6 address, so no key for one, and a time and an error that
             // are both present, with the error last.
             a.TrackDNSResolveResult("udp_socket", DnsResult{{}, {"10.0.0.1"}, "timed out"}, 0.36f);
         },
         {"context:text=udp_socket", "ipv4_0:text=10.0.0.1", "time:double=0.4", "error_message:text=timed out"}},
    };
    for (const auto& c : cases) {
        // Only() insists on a single event, so what the previous row sent has to go first.
        events.clear();
        c.send(analytics);
        EXPECT_EQ(Only(c.event), c.expected) << c.event;
    }
}

// Event 4 holds activity 5 in kitchen 2; the player has played kitchens 1 and 2.
struct Matchmade : Heard {
    // Both members are handed to the analytics by address, the balance once in the constructor and
    // the kitchens with a call, so they belong to the fixture and not to a local scope.
    Configs::ProtobuffConfigContainer balance;
    pdata::Kitchens kitchens;
    Matchmade() {
        Testing::Apply<Configs::EventsConfigEntity>(
            balance, SvConfigCommon::ConfigDataTypeEvents,
            "Events { ID: 4 Visual {} Phases { Activities { ID: 5 KitchenID: 2 Levels { Levels: [13] } } } }");
        analytics.SetupConfigs(&balance);
        // Just two of these rows should be reported. Kitchen 1's good matches (50) and kitchen 2's
        // bad ones (90) are decoys for a lookup by the wrong kitchen or rank. Kitchen 2 has two
        // normal counters, 4 and then 8, and the expected count is 8, so they are neither added up
        // to 12 nor settled by the first.
        const std::tuple<std::uint32_t, SvConfigCommon::MatchmakingRank, std::int32_t> counters[] = {
            {1, SvConfigCommon::MatchmakingRankGood, 50},  {2, SvConfigCommon::MatchmakingRankBad, 90},
            {2, SvConfigCommon::MatchmakingRankGood, 6},   {2, SvConfigCommon::MatchmakingRankNormal, 4},
            {2, SvConfigCommon::MatchmakingRankNormal, 8},
        };
        for (const auto& [kitchen, rank, value] : counters) {
            // Starts a new kitchen when the id differs from the last one added. The rows must
            // therefore stay grouped by kitchen, or an id would get a second entry. The test for
            // emptiness comes first because there is no last element to look at before the first
            // row.
            if (kitchens.kitchens().empty() || kitchens.kitchens().rbegin()->id() != kitchen)
                kitchens.add_kitchens()->set_id(kitchen);
            auto* counter = kitchens.mutable_kitchens()->rbegin()->mutable_matchmakinginfo()->add_counters();
            counter->set_rank(rank);
            counter->set_value(value);
        }
    }
};

TEST_F(Matchmade, MatchmakingCountsTheMatchesOfTheActivitysKitchenAndAddsOnlyARealError) {
    // Only a positive code counts as an error: 0 and -1 leave the parameter out, while 1 and 4
    // append it at the very end, after the match counts.
    const struct {
        std::int32_t arenaError;
        std::optional<std::string> last;
    } cases[] = {{0, std::nullopt}, {-1, std::nullopt}, {1, "arena_error:int32=1"}, {4, "arena_error:int32=4"}};
    for (const auto& c : cases) {
        events.clear();
        analytics.Matchmaking("connected_to_server", 4, 5, 13, "m-3", "u-2", 2.25f, true, c.arenaError, &kitchens);
        // The kitchen is not passed in. Activity 5 leads to kitchen 2 through the balance, and
        // that kitchen's counters give 6 good and 8 normal matches.
        Params expected = {"action:text=connected_to_server",
                           "event_id:uint32=4",
                           "activity_id:uint32=5",
                           "level_id:uint32=13",
                           "match_id:text=m-3",
                           "opponent_id:text=u-2",
                           "is_app_reloaded:text=True",
                           "time:double=2.2",
                           "good_matches_count:int32=6",
                           "normal_matches_count:int32=8"};
        if (c.last) expected.push_back(*c.last);
        EXPECT_EQ(Only("matchmaking"), expected) << c.arenaError;
    }
    events.clear();
    // The balance has no activity 9, so there is no kitchen to count in, even though event 4 and
    // level 13 are the same as before.
    analytics.Matchmaking("start", 4, 9, 13, "", "", 0, false, 0, &kitchens);
    const Params other = Only("matchmaking");
    // Exactly ten also shows that no error parameter was added for the code 0; the same check
    // makes the indexes below valid.
    ASSERT_EQ(other.size(), 10u);
    EXPECT_EQ(other[6], "is_app_reloaded:text=False");
    EXPECT_EQ(other[8], "good_matches_count:int32=0") << "an activity of no kitchen counts none";
    EXPECT_EQ(other[9], "normal_matches_count:int32=0");
    // Without the events' balance no activity has a kitchen, not even the first one played.
    Configs::ProtobuffConfigContainer none;
    // Takes the place of the fixture's balance for the rest of the test. It is a local, so it has
    // to be declared outside any inner block and last through the final call.
    analytics.SetupConfigs(&none);
    // Looking for the events in an empty container logs this error. The announcement covers the
    // call below, which must still send its event, with zero matches.
    Testing::ExpectLogError missing("Can't find config by type");
    events.clear();
    analytics.Matchmaking("start", 4, 5, 13, "", "", 0, false, 0, &kitchens);
    const Params unknown = Only("matchmaking");
    ASSERT_EQ(unknown.size(), 10u);
    EXPECT_EQ(unknown[8], "good_matches_count:int32=0");
}

// The match-start funnel counts the player's own matches, from the profile's kitchens.
TEST_F(Matchmade, TheFunnelCountsThePlayersOwnMatches) {
    // The game's profile and analytics are shared by the whole process, so the test starts from a
    // fresh game and resets it again at the end, to leave nothing for the tests after it.
    Game::Reset();
    Profile::ProfileFacade& profile = Game::Profile();
    profile.Kitchens().SetValue(std::make_shared<pdata::Kitchens>(kitchens));
    // An ArenaStartAnalytic is given no analytics object, so it is the game's own that has to know
    // the balance and the profile; setting up the fixture's would not reach it.
    Game::Analytics().SetupConfigs(&balance);
    Game::Analytics().SetupProfile(profile);
    // Replaces the clock with one that stands at 0, so that times do not depend on how fast the
    // test runs. The hook is static and therefore outlives this test unless it is put back.
    ArenaStartAnalytic::realSeconds = [] { return 0.0f; };
    ArenaStartAnalytic attempt(std::string(ArenaStartAnalytic::RandomMatchmaking), 4, 5, 13, std::nullopt);
    // Drops whatever the setup may have sent, since Only() below accepts a single event.
    events.clear();
    attempt.ConnectedToServer();
    // Put back before the assertions: a failing ASSERT leaves the test at once and would otherwise
    // hand the frozen clock to the next one.
    ArenaStartAnalytic::realSeconds = nullptr;
    const Params sent = Only("matchmaking");
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(sent[8], "good_matches_count:int32=6");
    EXPECT_EQ(sent[9], "normal_matches_count:int32=8");
    Game::Reset();
}

// --- the application, the tutorial and the economy ---

// A bought lot of boosters reports each booster in it, the active ones first, with its amount.
TEST_F(Heard, ABoughtLotReportsEachOfItsBoosters) {
    // The two kinds of booster have separate ids: the active booster 2 is speed_cooking, while the
    // passive booster 2 is patient_customers. An id alone does not name a booster, so the list it
    // came from has to be taken into account.
    config_game::Reward lot;
    auto* active = lot.add_activeboosters();
    active->set_boosterid(2);
    active->set_count(3);
    auto* passive = lot.add_passiveboosters();
    passive->set_boosterid(1);
    passive->set_count(5);
    analytics.BoostersBuyed(&lot);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, "booster_buyed");
    EXPECT_EQ(events[0].second, (Params{"booster_id:text=speed_cooking", "amount:uint32=3"}));
    EXPECT_EQ(events[1].first, "booster_buyed");
    EXPECT_EQ(events[1].second.back(), "amount:uint32=5");
    // A missing lot is accepted and sends nothing, so the count stays at the two events from
    // before.
    analytics.BoostersBuyed(nullptr);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(Heard, EventsOfPlainFiguresCarryTheirKeysKindsAndOrder) {
    // Eight different figures, so a value reported under a neighbouring key changes the text.
    // Passing them in this way keeps the profile out of the test; the overload without arguments
    // has its own test further down.
    InitGameFigures figures;
    figures.gold = 1;
    figures.gems = 2;
    figures.exp = 3;
    figures.nonstickSurface = 4;
    figures.extraMoney = 5;
    figures.patientCustomers = 6;
    figures.speedCooking = 7;
    figures.chefsComplement = 8;
    // The integer kinds are part of what is checked: event, activity and kitchen ids are uint32,
    // reward and subactivity ids int64, and a place or a device int32. An absent message or
    // booster id is sent as "none" with "(null)" instead of being left out. The duration of
    // "social_auth" goes in as 1250 milliseconds and comes out in seconds, 1.25 rounded to 1.2.
    const struct {
        const char* event;
        std::function<void(GameAnalytics&)> send;
        Params expected;
    } cases[] = {
        {"init_game",
         [&](GameAnalytics& a) { a.GameInit(figures); },
         {"gold:uint32=1", "gems:uint32=2", "exp:uint32=3", "nonstick_surface:uint32=4", "extra_money:uint32=5",
          "patient_customers:uint32=6", "speed_cooking:uint32=7", "chefs_complement:uint32=8"}},
        {"social_auth",
         [](GameAnalytics& a) { a.SocialAuth(false, std::nullopt, 1250, "facebook"); },
         {"is_success:text=False", "message:none=(null)", "duration:double=1.2", "social_type:text=facebook"}},
        {"social_auth",
         [](GameAnalytics& a) { a.SocialAuth(true, "ok", 0, "google"); },
         {"is_success:text=True", "message:text=ok", "duration:double=0", "social_type:text=google"}},
        {"network_info", [](GameAnalytics& a) { a.NetworkInfo("wifi"); }, {"type:text=wifi"}},
        {"sound_changed", [](GameAnalytics& a) { a.SoundChanged("disabled"); }, {"current_state:text=disabled"}},
        {"finish_tutorial_step",
         [](GameAnalytics& a) { a.CompleteTutorialStep("trashbox_start"); },
         {"tutorial_step:text=trashbox_start"}},
        {"finish_tutorial_video", [](GameAnalytics& a) { a.FinishTutorialVideo(0.5f); }, {"exit_time_norm:float=0.5"}},
        {"fps_info",
         [](GameAnalytics& a) { a.FpsInfo(20, 45, 60, "Lobby"); },
         {"min_fps:int32=20", "average_fps:int32=45", "max_fps:int32=60", "game_state:text=Lobby"}},
        {"gdpr_following", [](GameAnalytics& a) { a.GDPRFollowing(); }, {}},
        {"levelup_reward_earned",
         [](GameAnalytics& a) { a.LevelUpRewardEarned(3, 77); },
         {"level_id:uint32=3", "reward_id:int64=77"}},
        {"event_progress_reward_earned",
         [](GameAnalytics& a) { a.EventProgressRewardEarned(1, 2, 3, 4, 5); },
         {"event_id:uint32=1", "activity_id:uint32=2", "subactivity_id:int64=3", "threshold:uint32=4",
          "reward_id:int64=5"}},
        {"ladder_reward_earned",
         [](GameAnalytics& a) { a.LadderRewardEarned(1, 2, 3, 5); },
         {"event_id:uint32=1", "activity_id:uint32=2", "subactivity_id:int64=3", "reward_id:int64=5"}},
        {"max_upgrade_kitchen_earned",
         [](GameAnalytics& a) { a.MaxUpgradeKitchenEarned(2, 9); },
         {"kitchen_id:uint32=2", "reward_id:int64=9"}},
        {"daily_bonus_earned", [](GameAnalytics& a) { a.DailyBonusEarned(11); }, {"reward_id:int64=11"}},
        {"facebook_reward_earned", [](GameAnalytics& a) { a.SocialNetworkRewardEarned(12); }, {"reward_id:int64=12"}},
        {"max_upgrade_kitchen_obtained",
         [](GameAnalytics& a) { a.MaxUpgradeKitchenObtained(4, 13); },
         {"kitchen_id:uint32=4", "reward_id:int64=13"}},
        {"upgrade_acquired", [](GameAnalytics& a) { a.UpgradeAcquired("lot_3"); }, {"lot_id:text=lot_3"}},
        {"upgrade_unboxed",
         [](GameAnalytics& a) { a.UpgradeUnboxed(2, 14); },
         {"kitchen_id:uint32=2", "device_id:int32=14"}},
        {"booster_buyed",
         [](GameAnalytics& a) { a.BoosterBuyed(std::nullopt, 3); },
         {"booster_id:none=(null)", "amount:uint32=3"}},
        {"ladder_place",
         [](GameAnalytics& a) { a.LadderPlace(1, 2, 3, -4); },
         {"event_id:uint32=1", "activity_id:uint32=2", "subactivity_id:int64=3", "place:int32=-4"}},
        {"event_changed",
         [](GameAnalytics& a) { a.EventChanged(6, 9); },
         {"event_id:uint32=6", "activity_id:uint32=9"}},
    };
    for (const auto& c : cases) {
        events.clear();
        c.send(analytics);
        EXPECT_EQ(Only(c.event), c.expected) << c.event;
    }
}

// Every category names its own details; one the tables do not name adds none.
TEST_F(Heard, CurrencyFlowsAddTheDetailsOfTheirCategory) {
    // Fills in the details with values that all differ, whatever the category needs. A detail
    // taken from the wrong field then shows, and so does one that a category should not have
    // added.
    CurrencySourceAnalyticInfo info;
    info.RewardId = 71;
    info.EventId = 72;
    info.ActivityId = 73;
    info.AccountLevel = 74;
    info.LotTypeId = "lot_75";
    info.KitchenId = 76;
    info.LevelId = 77;
    info.Place = 78;
    info.PassiveBoosterName = "extra_money";
    info.SkinName = "chef_red";
    // The three parameters that do not depend on the category. The category itself belongs between
    // the first and the second of them, which is why the expected list is put together piece by
    // piece below.
    const Params base = {"currency_name:text=gold", "amount:uint32=5", "balance:uint32=9"};
    // The direction matters as much as the category. Earning by "booster_acquired" gives the lot,
    // spending by it gives the booster's name; spending on a "level" gives event, activity and
    // level, while earning by it gives nothing; "ladder" has details only when earned. Details are
    // numbered from 1 without gaps and keep the kind of their field, such as int32 for the place
    // 78 and int64 for the reward 71.
    const struct {
        bool earn;
        const char* category;
        Params details;
    } cases[] = {
        {true, "ladder", {"detail_1:uint32=72", "detail_2:uint32=73", "detail_3:int32=78"}},
        {true, "level_result", {"detail_1:uint32=72", "detail_2:uint32=73", "detail_3:uint32=77"}},
        {true, "event_progress", {"detail_1:uint32=72", "detail_2:uint32=73", "detail_3:int64=71"}},
        {true, "exp_road", {"detail_1:uint32=74", "detail_2:int64=71"}},
        {true, "max_kitchen_upgrade", {"detail_1:uint32=76", "detail_2:int64=71"}},
        {true, "bank", {"detail_1:text=lot_75"}},
        {true, "booster_acquired", {"detail_1:text=lot_75"}},
        {true, "sale_offer", {"detail_1:text=lot_75"}},
        {true, "upgrade_acquired", {"detail_1:text=lot_75"}},
        {true, "level", {}},
        {false, "level", {"detail_1:uint32=72", "detail_2:uint32=73", "detail_3:uint32=77"}},
        {false, "upgrade_acquired", {"detail_1:text=lot_75"}},
        {false, "character_acquired", {"detail_1:text=chef_red"}},
        {false, "booster_acquired", {"detail_1:text=extra_money"}},
        {false, "ladder", {}},
    };
    for (const auto& c : cases) {
        events.clear();
        if (c.earn)
            analytics.EarnVirtualCurrency("gold", std::string(c.category), 5, 9, info);
        else
            analytics.SpendVirtualCurrency("gold", std::string(c.category), 5, 9, info);
        Params expected = {base[0], std::string("category:text=") + c.category, base[1], base[2]};
        // A category without details adds nothing here, so the expected event ends after the
        // balance.
        expected.insert(expected.end(), c.details.begin(), c.details.end());
        EXPECT_EQ(Only(c.earn ? "earn_virtual_currency" : "spend_virtual_currency"), expected)
            << (c.earn ? "earn " : "spend ") << c.category;
    }

    // A level's report carries its own place into the same details.
    CurrencyReport report{"gold", "level_result", 5, 9, 72, 73, 77};
    // The report carries its own event, activity and level, 72, 73 and 77. They equal the figures
    // used above, so the same category has to give the same three details by either way in.
    events.clear();
    analytics.EarnVirtualCurrency(report);
    EXPECT_EQ(Only("earn_virtual_currency"),
              (Params{base[0], "category:text=level_result", base[1], base[2], "detail_1:uint32=72",
                      "detail_2:uint32=73", "detail_3:uint32=77"}));
    // The same report is sent again as spending. Only the category changes, to one that has
    // details in this direction.
    report.category = "level";
    events.clear();
    analytics.SpendVirtualCurrency(report);
    EXPECT_EQ(Only("spend_virtual_currency"),
              (Params{base[0], "category:text=level", base[1], base[2], "detail_1:uint32=72", "detail_2:uint32=73",
                      "detail_3:uint32=77"}));
}

TEST_F(Heard, InitGameReadsThePlayersBalancesAndItsBoostersOfRankZero) {
    Game::Reset();
    Profile::ProfileFacade& profile = Game::Profile();
    // The profile is connected before it holds any of the figures below, so GameInit has to report
    // the values as they stand when it is called, not those found at setup.
    analytics.SetupProfile(profile);
    profile.Gold().SetValue(11);
    profile.Gems().SetValue(12);
    profile.Exp().SetValue(13);
    auto boosters = std::make_shared<pdata::Boosters>();
    // A row is: active or passive, id, count, grade rank. The passive booster 2 is owned twice, 22
    // of rank 0 and 99 of rank 1, and the event must say 22, neither 99 nor the sum of 121. Ids 1
    // and 2 occur in both kinds with different counts, so a lookup in the wrong list shows.
    const std::tuple<bool, std::uint32_t, std::uint32_t, std::uint32_t> owned[] = {
        {false, 1, 21, 0}, {false, 2, 22, 0}, {false, 3, 23, 0}, {false, 2, 99, 1}, {true, 1, 31, 0}, {true, 2, 32, 0}};
    for (const auto& [active, id, count, rank] : owned) {
        // Only the chosen branch runs, so one booster is added, to one list. Binding it by
        // reference matters: the lines below have to fill in the stored entry and not a copy of
        // it.
        auto& booster =
            active ? *boosters->mutable_active()->add_boosters() : *boosters->mutable_passive()->add_boosters();
        booster.set_id(id);
        booster.set_count(count);
        booster.set_graderank(rank);
    }
    profile.Boosters().SetValue(boosters);
    // The values set above are not what is tested; only what GameInit sends from here on should be
    // counted.
    events.clear();
    analytics.GameInit();
    EXPECT_EQ(Only("init_game"),
              (Params{"gold:uint32=11", "gems:uint32=12", "exp:uint32=13", "nonstick_surface:uint32=23",
                      "extra_money:uint32=21", "patient_customers:uint32=22", "speed_cooking:uint32=32",
                      "chefs_complement:uint32=31"}));
    Game::Reset();
}

// --- rewards ---

// A newly taken reward is looked up by its source in the balance and reported once; one that was
// taken before, or that the balance does not hold there, sends nothing.
TEST_F(Heard, ANewlyTakenRewardIsReportedByItsSource) {
    Configs::ProtobuffConfigContainer balance;
    // The level reported for a reward is the new account level of its step, not the step's own id.
    // Reward 12 sits in step 2 and gives level 3; reward 11 sits in step 3, which brings no new
    // level, and gives 0.
    Testing::Apply<Configs::ExpRoadConfigEntity>(
        balance, SvConfigCommon::ConfigDataTypeExpRoad,
        "ExpRoad { ID: 1 Threshold: 0 } "
        "ExpRoad { ID: 2 Threshold: 50 NewAccountLevel { ID: 3 } ProgressReward { Manual { ID: 12 } } } "
        "ExpRoad { ID: 3 Threshold: 90 ProgressReward { Manual { ID: 11 } } }");
    // Event 2 keeps its activity in a phase and has a real ladder, event 4 keeps its activity in a
    // stage and has a fake one. The reward ids do not overlap, so it can be told from an id which
    // of the four places it was found in. Activity 3 has several thresholds, so that the right one
    // has to be picked: reward 21 belongs to 100.
    Testing::Apply<Configs::EventsConfigEntity>(
        balance, SvConfigCommon::ConfigDataTypeEvents,
        "Events { ID: 2 Visual {} Phases { Activities { ID: 3 KitchenID: 1 Levels { Levels: [1] } "
        "  Progress { Rewards { Threshold: 50 Manual { ID: 20 } } Rewards { Threshold: 100 Manual { ID: 21 } } "
        "    Rewards { Threshold: 150 Manual { ID: 23 } } } "
        "  Ladder { Rewards { Reward { ID: 30 } } Rewards { Reward { ID: 31 } } } } } } "
        "Events { ID: 4 Visual {} Stages { Activities { ID: 5 KitchenID: 1 Levels { Levels: [2] } "
        "  Progress { Rewards { Threshold: 30 Manual { ID: 22 } } } FakeLadder { Rewards { Reward { ID: 32 } } } } } "
        "}");
    Testing::Apply<Configs::KitchenConfigEntity>(balance, SvConfigCommon::ConfigDataTypeKitchens,
                                                 "Kitchens { ID: 7 MaxUpgradeReward { ID: 50 } } "
                                                 "Kitchens { ID: 8 MaxUpgradeReward { ID: 51 } }");
    analytics.SetupConfigs(&balance);
    using S = SvConfigCommon::RewardSource;
    // The source decides where the reward is looked for: 22 is reported as a stage's reward but
    // not as a phase's, and 31 as the real ladder's but not as the fake one's. The group of the
    // taken reward becomes the "subactivity_id". The daily and the social reward are reported
    // although the balance above does not list them, and a row with a null event expects silence.
    const struct {
        S source;
        std::int64_t id;
        std::uint32_t group;
        const char* event;
        Params expected;
    } cases[] = {
        {SvConfigCommon::RewardSourceExpRoad,
         12,
         0,
         "levelup_reward_earned",
         {"level_id:uint32=3", "reward_id:int64=12"}},
        {SvConfigCommon::RewardSourceExpRoad,
         11,
         0,
         "levelup_reward_earned",
         {"level_id:uint32=0", "reward_id:int64=11"}},
        {SvConfigCommon::RewardSourceExpRoad, 99, 0, nullptr, {}},
        {SvConfigCommon::RewardSourcePhaseActivityProgress,
         21,
         6,
         "event_progress_reward_earned",
         {"event_id:uint32=2", "activity_id:uint32=3", "subactivity_id:int64=6", "threshold:uint32=100",
          "reward_id:int64=21"}},
        {SvConfigCommon::RewardSourceStageActivityProgress,
         22,
         0,
         "event_progress_reward_earned",
         {"event_id:uint32=4", "activity_id:uint32=5", "subactivity_id:int64=0", "threshold:uint32=30",
          "reward_id:int64=22"}},
        {SvConfigCommon::RewardSourcePhaseActivityProgress, 22, 0, nullptr, {}},
        {SvConfigCommon::RewardSourceStageActivityProgress, 23, 0, nullptr, {}},  // a phase's, not a stage's
        {SvConfigCommon::RewardSourcePhaseActivityLadder,
         31,
         7,
         "ladder_reward_earned",
         {"event_id:uint32=2", "activity_id:uint32=3", "subactivity_id:int64=7", "reward_id:int64=31"}},
        {SvConfigCommon::RewardSourceFakeActivityLadder,
         32,
         0,
         "ladder_reward_earned",
         {"event_id:uint32=4", "activity_id:uint32=5", "subactivity_id:int64=0", "reward_id:int64=32"}},
        {SvConfigCommon::RewardSourcePhaseActivityLadder, 39, 0, nullptr, {}},
        {SvConfigCommon::RewardSourceFakeActivityLadder, 31, 0, nullptr, {}},
        {SvConfigCommon::RewardSourceKitchenUpgradeProgress,
         51,
         0,
         "max_upgrade_kitchen_earned",
         {"kitchen_id:uint32=8", "reward_id:int64=51"}},
        {SvConfigCommon::RewardSourcePeriodicFreeBonus, 61, 0, "daily_bonus_earned", {"reward_id:int64=61"}},
        {SvConfigCommon::RewardSourceSocialNetworkLink, 62, 0, "facebook_reward_earned", {"reward_id:int64=62"}},
        {SvConfigCommon::RewardSourceOneTimeFreeReward, 63, 0, nullptr, {}},
    };
    // What had been taken before the current row. It grows by one reward per row, so the later
    // rows also show that the older rewards are not reported again.
    pdata::RewardsCollection all;
    for (const auto& c : cases) {
        // The new state is the old one plus a single reward. The handler receives both, new first,
        // and has to find the difference itself.
        pdata::RewardsCollection taken = all;
        auto& reward = *taken.add_rewards();
        reward.set_rewardid(c.id);
        reward.set_source(S(c.source));
        reward.set_groupid(c.group);
        events.clear();
        analytics.OnRewardsCollectionChangedHandler(taken, all);
        if (c.event)
            EXPECT_EQ(Only(c.event), c.expected) << c.id;
        else
            EXPECT_TRUE(events.empty()) << c.id;
        // Carried on even when nothing was sent, because the reward now counts as taken.
        all = taken;
    }
    events.clear();
    // The same collection on both sides: there is no difference, so even the rewards reported
    // above stay silent.
    analytics.OnRewardsCollectionChangedHandler(all, all);
    EXPECT_TRUE(events.empty()) << "nothing new was taken";
}

// A kitchen brought to its last grade is reported with its kitchen's reward (0 for none); a grade
// short of it, or a kitchen the balance does not hold, sends nothing.
TEST_F(Heard, AKitchenAtItsLastGradeIsReportedOnce) {
    Configs::ProtobuffConfigContainer balance;
    // One device with two grades, shared by both kitchens, so a kitchen is complete at a progress
    // of 2.
    const std::string grades =
        "Grades { Devices { DeviceTypeID: EmptyTable Grades { GradeType: GradeTypeAmount GradeLevel: 1 } "
        "Grades { GradeType: GradeTypeAmount GradeLevel: 2 } } }";
    Testing::Apply<Configs::KitchenConfigEntity>(
        balance, SvConfigCommon::ConfigDataTypeKitchens,
        "Kitchens { ID: 7 MaxUpgradeReward { ID: 50 } " + grades + " } Kitchens { ID: 8 " + grades + " }");
    analytics.SetupConfigs(&balance);
    // Progress 1 is one short of the last grade. Kitchen 8 has no reward for completion and is
    // still reported, with reward 0. Kitchen 9 is not in the balance; its progress of 0 is the
    // telling figure, because a kitchen with no known grades must not pass for one that has
    // reached 0 of 0.
    const struct {
        std::uint32_t kitchen, progress;
        Params expected;  // none: nothing sent
    } cases[] = {
        {7, 1, {}},
        {7, 2, {"kitchen_id:uint32=7", "reward_id:int64=50"}},
        {8, 2, {"kitchen_id:uint32=8", "reward_id:int64=0"}},
        {9, 0, {}},
    };
    for (const auto& c : cases) {
        events.clear();
        analytics.OnKitchenUpgradedHandler(c.kitchen, c.progress);
        if (c.expected.empty())
            EXPECT_TRUE(events.empty()) << c.kitchen << " " << c.progress;
        else
            EXPECT_EQ(Only("max_upgrade_kitchen_obtained"), c.expected) << c.kitchen;
    }
}

// --- the match-start funnel ---

// Each step of an attempt, for a random matchmaking, the player's own request to friends and an
// accepted invitation: the "matchmaking" actions sent, with "friends" for each retired friends
// report (which only logs).
TEST_F(Heard, TheMatchStartFunnelReportsEachStepByTheKindOfAttempt) {
    ArenaStartAnalytic::realSeconds = [] { return 0.0f; };
    using Step = std::function<void(ArenaStartAnalytic&)>;
    // The three texts are what one step should leave behind for a random match, the player's own
    // request and an accepted invitation, in that order; an empty text means nothing at all.
    // "found" shows the difference best: it is silent for a random match, which already sent
    // "start_match" at the start, and sends it for the other two. Of the arena errors, 2 and 5
    // have actions of their own and 6 sends none.
    const struct {
        const char* name;
        Step step;
        const char *random, *mine, *invited;
    } cases[] = {
        {"start", [](auto& a) { a.StartMatchmaking(); }, "start_match", "friends", ""},
        {"found", [](auto& a) { a.MatchmakingHappened({}); }, "", "friends start_match", "start_match"},
        {"left", [](auto& a) { a.LeaveMatchmakingByUI(); }, "end_cancel_ui", "friends", ""},
        {"timed out", [](auto& a) { a.LeaveMatchmakingByTimeout(); }, "end_cancel_timeout", "friends", ""},
        {"friend late", [](auto& a) { a.MyRequestToFriendTimeout(); }, "", "friends", "friends"},
        {"friend declined", [](auto& a) { a.MyRequestToFriendDeclined(); }, "", "friends", "friends"},
        {"no response", [](auto& a) { a.MatchmakeResponseIsNull(); }, "response_is_null", "response_is_null",
         "response_is_null"},
        {"connecting", [](auto& a) { a.ConnectingToServer(); }, "connecting_to_server", "connecting_to_server",
         "connecting_to_server"},
        {"loading", [](auto& a) { a.ResourcesLoading(); }, "start_loading_resources", "start_loading_resources",
         "start_loading_resources"},
        {"waiting", [](auto& a) { a.WaitingForGameStart(); }, "waiting_for_game_start", "waiting_for_game_start",
         "waiting_for_game_start"},
        {"error 2", [](auto& a) { a.StartArenaError(2); }, "end_opponent_timeout", "end_opponent_timeout",
         "end_opponent_timeout"},
        {"error 5", [](auto& a) { a.StartArenaError(5); }, "end_my_timeout", "end_my_timeout", "end_my_timeout"},
        {"error 6", [](auto& a) { a.StartArenaError(6); }, "", "", ""},
    };
    for (const auto& c : cases) {
        // Kind 0 is the random match, 1 the player's own request and 2 the invitation. Kinds 1 and
        // 2 are built alike and differ only in IsMyRequest. A new attempt is made for each step,
        // so no step sees what an earlier one left behind.
        for (const int kind : {0, 1, 2}) {
            ArenaStartAnalytic attempt(kind == 0 ? std::optional<std::string>(ArenaStartAnalytic::RandomMatchmaking)
                                                 : std::optional<std::string>("friends"),
                                       4, 5, 13, std::nullopt);
            attempt.IsMyRequest = kind == 1;
            events.clear();
            // Many of the steps do not log this, so the announcement must be allowed to go unmet;
            // it is here to be counted. It lives for one pass of the loop, which makes the count
            // start from 0 again for the next kind.
            Testing::ExpectLogError friends("FriendsMatchmaking is obsolete", Testing::ExpectLogError::MayNotCome);
            c.step(attempt);
            std::string seen;
            // The friends reports are taken from the log and the actions from the events, so the
            // order between the two is not seen. "friends" comes first in `seen` by construction,
            // and the table has to be written that way.
            for (int i = 0; i < friends.Count(); ++i) seen += " friends";
            for (const auto& [name, parameters] : events) {
                EXPECT_EQ(name, "matchmaking");
                // The action is the first parameter of the event; cutting off its key and kind
                // leaves the bare name to compare with the table.
                if (!parameters.empty()) seen += " " + parameters[0].substr(std::string("action:text=").size());
            }
            const char* expected = kind == 0 ? c.random : kind == 1 ? c.mine : c.invited;
            // Each item in `seen` starts with a space, so the expected text gets one in front too,
            // unless it is empty and nothing was seen.
            EXPECT_EQ(seen, expected[0] ? std::string(" ") + expected : "") << c.name << ", kind " << kind;
        }
    }
    ArenaStartAnalytic::realSeconds = nullptr;
}

// The game's start ends a rejoin: the steps after it are no longer reported as reloaded.
TEST_F(Heard, AGameStartEndsTheRejoin) {
    ArenaStartAnalytic::realSeconds = [] { return 0.0f; };
    // Both ways to start a game must end the rejoin. The first element is wrapped in std::function
    // explicitly because two lambdas have different types, and the list needs one common type to
    // be deduced.
    for (const auto& start : {std::function<void(ArenaStartAnalytic&)>([](auto& a) { a.GameStartInitial(); }),
                              std::function<void(ArenaStartAnalytic&)>([](auto& a) { a.GameStartReconnect(); })}) {
        ArenaStartAnalytic attempt(std::string(ArenaStartAnalytic::RandomMatchmaking), 4, 5, 13, std::nullopt);
        // Set anew on a fresh attempt, since the start below uses the mark up and the second way
        // would otherwise have nothing to end.
        attempt.IsAppReloadedDuringMatch = true;
        events.clear();
        start(attempt);
        attempt.ConnectedToServer();
        // One event from the start and one from the connection. The start itself still says "True"
        // and only the step after it "False", so the mark has to be cleared after the start was
        // reported and not before.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].second[6], "is_app_reloaded:text=True");
        EXPECT_EQ(events[1].second[6], "is_app_reloaded:text=False");
    }
    ArenaStartAnalytic::realSeconds = nullptr;
}

}  // namespace
}  // namespace Zestory::Analytic
