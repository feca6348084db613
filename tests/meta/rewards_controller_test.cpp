/*
 * Plays the rewards controller through a test world whose back end records each request, so a test
 * answers it by its index when it chooses. A take shows the reveal and sends a request; the answer
 * supplies the rewards, and OnRewardAnimationFinished() either asks for the next queued one or
 * ends the reveal and raises TakeRewardsFinishEvent. Other tests check how a reward list becomes
 * models, and which log errors and analytics events come out of it. Request indexes run on within
 * a test, so an added take shifts the later ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/camera.h"
#include "meta_screens.h"
#include "meta_world.h"
#include "pdatalegacy/tavo/season.pb.h"
#include "support/log_guard.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"
#include "telemetry/analytics/game_analytics.h"
#include "telemetry/reported_events.h"
#include "ui/core/ui_manager.h"
#include "ui/core/ui_pool_manager.h"
#include "view/camera/game_camera_manager.h"

namespace Zestory {
namespace {

using Testing::MetaWorld;

// The world is set up in two steps: Put() stores a config, then Start() brings the meta game up.
// The rate stored here is what turns a duplicate boy-helper skin into 10 gems, the number that the
// conversion and earn tests count on.
struct RewardsWorld : MetaWorld {
    RewardsWorld() {
        Put(SvConfigCommon::ConfigDataTypeSkins,
            "Tiers { ID: 1 Skins { SkinID: SkinIDBoyHelper } CardExchangeRate { Tokens { TokenTypeID: 'gems' Count: 10 "
            "} } }");
        Start("");
    }
    RewardsController& Rewards() { return meta.GetRewardsController(); }
    // Returns the models by value, so a test may keep them after the conversion result is gone.
    // The conversion also reports earnings, which is why one test calls this and ignores what it
    // returns.
    std::vector<RewardModel> Convert(const std::string& rewardList) {
        return Rewards()
            .ConvertRewards(Testing::Parse<config_game::RewardList>(rewardList), false, RewardBoxType::Blue)
            ->Rewards;
    }
};

// Writes one word per model, each followed by a space, so expected strings end in a space too. The
// result counts models, not the things inside them: a model with several fields set is named by
// the first match alone.
std::string Kinds(const std::vector<RewardModel>& models) {
    std::string kinds;
    for (const auto& m : models) {
        // ConvertedFrom has to be asked first: a converted model also carries the token it became,
        // and would otherwise read as that token's id.
        kinds += m.ConvertedFrom          ? "converted "
                 : m.SkinReward           ? "skin "
                 : m.TokenReward          ? m.TokenReward->tokentypeid() + " "
                 : m.AvatarReward         ? "avatar "
                 : m.PassiveBoosterReward ? "passive "
                 : m.IsEmpty()            ? "empty "
                                          : "other ";
    }
    return kinds;
}

// Three rewards are asked for one at a time: the second request goes out when the first animation
// ends, and the finish event waits for the third animation.
TEST(Rewards, QueuedRewardsAreTakenOneRevealAfterAnother) {
    RewardsWorld world;
    int finished = 0;
    Trackable owner;
    world.Rewards().TakeRewardsFinishEvent.Add(owner, [&] { ++finished; });
    std::vector<TakeRewardData> three;
    for (int id : {1, 2, 3}) three.push_back({.RewardId = id, .Source = RewardSource::ExpRoad});
    world.Rewards().TakeRewards(three);
    const std::string gold = "Rewards { Tokens { TokenTypeID: 'gold' Count: 5 } }";
    for (std::size_t i = 0; i < 3; ++i) {
        // At step i exactly i + 1 requests exist, so the next one was not sent early. It is an
        // ASSERT because the answer below indexes the list.
        ASSERT_EQ(world.tavo.takeReward.size(), i + 1);
        world.tavo.AnswerTakeReward(i, 200, &gold);
        ASSERT_TRUE(world.Rewards().ShownRewards().has_value());
        // Holds in the last round too: the third answer alone does not finish the queue, its
        // animation must end first.
        EXPECT_EQ(finished, 0);
        world.Rewards().OnRewardAnimationFinished();
    }
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(world.Rewards().IsRevealShown());

    world.Rewards().TakeRewards({});
    EXPECT_EQ(finished, 2);  // nothing to take: over at once
}

TEST(Rewards, ATakeDropsWhatWasQueuedAndABadOrEmptyAnswerEndsTheReveal) {
    RewardsWorld world;
    int finished = 0;
    Trackable owner;
    world.Rewards().TakeRewardsFinishEvent.Add(owner, [&] { ++finished; });
    std::vector<TakeRewardData> two = {{.RewardId = 1, .Source = RewardSource::ExpRoad},
                                       {.RewardId = 2, .Source = RewardSource::ExpRoad}};
    // Sends request 0 for reward 1 and leaves reward 2 queued. The single take that follows sends
    // request 1 and empties that queue.
    world.Rewards().TakeRewards(two);
    world.Rewards().TakeReward(9, RewardSource::OneTimeFreeReward, 0, false, RewardBoxType::Blue, {});
    EXPECT_EQ(world.Rewards().QueuedCount(), 0u);

    // Only converted rewards: nothing to play, so the reveal is over.
    const std::string converted =
        "Rewards { RewardGroupTypeID: RewardGroupTypeConverted Tokens { TokenTypeID: 'gold' Count: 1 } }";
    // Index 1 is reward 9. Request 0 belongs to the queue that was dropped and stays unanswered.
    world.tavo.AnswerTakeReward(1, 200, &converted);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(world.Rewards().IsRevealShown());

    world.Rewards().TakeRewards(two);
    Testing::ExpectLogError guard("open reward response problem");
    // A 200 with no body counts as a failure just as a bad status would. This is request 2, the
    // first of the second queue.
    world.tavo.AnswerTakeReward(2, 200, nullptr);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(world.Rewards().QueuedCount(), 0u);  // the second is not asked for
    // One request from the first queue, one for reward 9 and one from the second queue: reward 2
    // was not requested in either round.
    EXPECT_EQ(world.tavo.takeReward.size(), 3u);
}

// The collector's caller hears once that its rewards were taken, and never after the collector was
// let go of; nothing to collect is over at once.
TEST(Rewards, ACollectionEndsOnceForItsCallerAndNotAfterTheCollectorIsReleased) {
    RewardsWorld world;
    auto& collector = world.meta.GetCollectRewardsController();
    int collected = 0;
    collector.OpenCollectRewardsWindow(
        {}, [&] { ++collected; }, false, RewardBoxType::Blue);
    // The callback has already run when the open call returns; no answer or animation is awaited.
    EXPECT_EQ(collected, 1);

    const std::string gold = "Rewards { Tokens { TokenTypeID: 'gold' Count: 5 } }";
    // The releasing round comes last, so no later round needs a collector that was let go.
    for (const bool release : {false, true}) {
        collected = 0;
        collector.OpenCollectRewardsWindow(
            {{.RewardId = 4, .Source = RewardSource::ExpRoad}}, [&] { ++collected; }, false, RewardBoxType::Blue);
        // Opening the window with something to collect does not take it; the request follows from
        // TakeRewards() below.
        EXPECT_EQ(collected, 0);
        collector.TakeRewards();
        // Released between the request and its answer, while the collector still has a callback
        // waiting.
        if (release) collector.Release();
        // The list keeps the earlier round's request, so the newest is addressed from the end.
        world.tavo.AnswerTakeReward(world.tavo.takeReward.size() - 1, 200, &gold);
        world.Rewards().OnRewardAnimationFinished();
        EXPECT_EQ(collected, release ? 0 : 1) << release;
        // An empty take raises the finish event at once. A collector still listening after its own
        // reveal would count a second time here.
        world.Rewards().TakeRewards({});  // a later reveal of someone else's
        EXPECT_EQ(collected, release ? 0 : 1) << release;
    }
}

// The order of the result differs from the order of the input: the skin of the first group moves
// behind the gold and exp of later groups, and the gems it became come last of all.
TEST(Rewards, ConversionShowsPlainRewardsThenSkinsThenWhatADuplicateSkinBecame) {
    RewardsWorld world;
    const auto models = world.Convert(R"(
        Rewards { RewardGroupTypeID: RewardGroupTypeConvertible Skins { SkinID: SkinIDBoyHelper } Avatars { ID: 4 } }
        Rewards { Tokens { TokenTypeID: 'gold' Count: 100 } Avatars { ID: 5 } }
        Rewards { Skins { SkinID: SkinIDBoyHelper } }
        Rewards { SeasonPass {} PassiveBoosters { BoosterID: 1 Count: 1 } Tokens { TokenTypeID: 'exp' Count: 1 } })");
    // The same skin outside a convertible group is given as it is.
    EXPECT_EQ(Kinds(models), "avatar gold exp skin skin converted ");
    // The last model is the duplicate skin: it holds the 10 gems of the configured rate and, in
    // ConvertedFrom, the skin it came from.
    ASSERT_TRUE(models.back().TokenReward.has_value());
    EXPECT_EQ(models.back().TokenReward->count(), 10u);
    EXPECT_TRUE(models.back().ConvertedFrom->SkinReward.has_value());

    // A reward kind that the conversion does not handle is logged and still leaves an empty model
    // in the list, rather than being dropped.
    Testing::ExpectLogError guard("reward not converted");
    EXPECT_EQ(Kinds(world.Convert("Rewards { SimpleTokens { SimpleTokenTypeID: 'tutorial_done' } }")), "empty ");
    // The reward is logged in its JSON text form.
    const auto logs = Testing::CapturedLogs();
    // Searches the named copy, not the call's result: std::ranges::find on a temporary container
    // gives no usable iterator. The first error found must be the one expected above.
    const auto logged = std::ranges::find(logs, LogLevel::Error, &LogRecord::level);
    ASSERT_NE(logged, logs.end());
    const auto field = std::ranges::find(logged->fields, std::string("reward"), &LogField::name);
    ASSERT_NE(field, logged->fields.end());
    EXPECT_EQ(LogValueText(field->value), R"({"SimpleTokens":[{"SimpleTokenTypeID":"tutorial_done"}]})");
}

TEST(Rewards, ASeasonTierAnswerWithNothingToShowClosesTheRevealAndOnlyAFailedOneWithholdsDone) {
    RewardsWorld world;
    int done = 0;
    world.Rewards().GetSeasonReward(
        pdatalegacy::SeasonTierReward{}, [&](int) { ++done; }, false, RewardBoxType::Blue);
    ASSERT_EQ(world.tavo.seasonTierReward.size(), 1u);
    EXPECT_TRUE(world.Rewards().IsRevealShown());
    Testing::ExpectLogError guard("get season response problem");
    // The stored handler is called directly. A failure closes the reveal without calling done, so
    // the caller cannot take it for a grant.
    world.tavo.seasonTierReward[0](500, nullptr);
    EXPECT_FALSE(world.Rewards().IsRevealShown());
    EXPECT_EQ(done, 0);

    // An answer with nothing to show closes the reveal it opened, and reports done.
    world.Rewards().GetSeasonReward(
        pdatalegacy::SeasonTierReward{}, [&](int code) { done += code; }, false, RewardBoxType::Blue);
    ASSERT_EQ(world.tavo.seasonTierReward.size(), 2u);
    EXPECT_TRUE(world.Rewards().IsRevealShown());
    const std::string converted =
        "Rewards { RewardGroupTypeID: RewardGroupTypeConverted Tokens { TokenTypeID: 'gold' Count: 1 } }";
    ::tavo::GetSeasonTierRewardResponse response;
    // The response carries its reward list as serialized bytes, so the text is parsed into a
    // message and serialized again.
    response.set_rewards(Testing::Parse<config_game::RewardList>(converted).SerializeAsString());
    world.tavo.seasonTierReward[1](200, &response);
    EXPECT_FALSE(world.Rewards().IsRevealShown());
    // The handler adds the code to a count that stood at 0, so 200 proves both the code and a
    // single call; two calls would give 400.
    EXPECT_EQ(done, 200);
}

// While the back-end client is being rebuilt nobody can grant a reward: each way of taking one says
// so, ends the reveal it opened and tells its caller the end, where it has one.
TEST(Rewards, WithoutABackEndEveryRewardEndsAtOnceAndSaysSo) {
    RewardsWorld world;
    // One way of taking a reward and the endings it must give. They differ: a purchase calls its
    // callback but raises no finish event, a season tier does the reverse, and a plain take has no
    // callback to call.
    struct Case {
        const char* name;
        const char* error;
        std::function<void(RewardsController&, int&)> take;
        bool tellsDone, tellsFinished;
    };
    const Case cases[] = {
        {"a reward", "open reward response problem",
         [](RewardsController& rewards, int&) {
             rewards.TakeRewards({{.RewardId = 1, .Source = RewardSource::ExpRoad}});
         },
         false, true},
        {"a purchase", "Get internal reward result not contains any expected rewards",
         [](RewardsController& rewards, int& done) {
             rewards.GetInternalReward(SvConfigGame::LotType{}, "bank", true, [&done](int) { ++done; }, false,
                                       RewardBoxType::Blue, {});
         },
         true, false},
        {"a season tier", "get season response problem",
         [](RewardsController& rewards, int& done) {
             rewards.GetSeasonReward(
                 pdatalegacy::SeasonTierReward{}, [&done](int) { ++done; }, false, RewardBoxType::Blue);
         },
         false, true},
    };
    // The client is kept to be put back at the end. The checks in between are EXPECTs, since a
    // failed ASSERT would return from the test before the client is restored.
    const auto client = Game::ReleaseVexo();
    for (const Case& c : cases) {
        int done = 0, finished = 0;
        // Made anew for each case, because the handler refers to this round's finished and must
        // not outlive it.
        Trackable owner;
        world.Rewards().TakeRewardsFinishEvent.Add(owner, [&] { ++finished; });
        Testing::ExpectLogError none(c.error);
        c.take(world.Rewards(), done);
        // Despite its name, this guard must have seen exactly one matching error.
        EXPECT_EQ(none.Count(), 1) << c.name;
        EXPECT_FALSE(world.Rewards().IsRevealShown()) << c.name;
        EXPECT_EQ(done, c.tellsDone ? 1 : 0) << c.name;
        EXPECT_EQ(finished, c.tellsFinished ? 1 : 0) << c.name;
    }
    Game::SetVexo(client);
}

// The camera goes off when the first reward is asked for, before an answer arrives, and stays off
// between queued rewards so that the scene does not flash up.
TEST(Rewards, TheMainCameraIsOffWhileARevealShowsAndOnAfterIt) {
    RewardsWorld world;
    SceneObject& main = world.scene.CreateObject("Main Camera", nullptr, true);
    SceneObject& cameras = world.scene.CreateObject("Cameras", nullptr, true);
    // The reveal is given no camera by the test; it can reach this one through the camera
    // manager's mainCamera.
    cameras.AddComponent<GameCameraManager>().mainCamera = Ref<Camera>(&main.AddComponent<Camera>());
    const std::string gold = "Rewards { Tokens { TokenTypeID: 'gold' Count: 5 } }";
    world.Rewards().TakeRewards(
        {{.RewardId = 1, .Source = RewardSource::ExpRoad}, {.RewardId = 2, .Source = RewardSource::ExpRoad}});
    EXPECT_FALSE(main.ActiveSelf());
    world.tavo.AnswerTakeReward(0, 200, &gold);
    world.Rewards().OnRewardAnimationFinished();
    EXPECT_FALSE(main.ActiveSelf()) << "between two rewards of a queue";
    world.tavo.AnswerTakeReward(1, 200, &gold);
    world.Rewards().OnRewardAnimationFinished();
    EXPECT_FALSE(world.Rewards().IsRevealShown());
    EXPECT_TRUE(main.ActiveSelf());

    // A camera that was off already stays off after the reveal.
    main.SetActive(false);
    world.Rewards().TakeRewards({{.RewardId = 3, .Source = RewardSource::ExpRoad}});
    // Index 2, after the two requests of the queue above. The reveal has to restore the state it
    // found, not simply switch the camera on.
    world.tavo.AnswerTakeReward(2, 200, &gold);
    world.Rewards().OnRewardAnimationFinished();
    EXPECT_FALSE(world.Rewards().IsRevealShown());
    EXPECT_FALSE(main.ActiveSelf());
}

// Released in the middle of a reveal, the meta game hands the reward it shows back to the interface's
// pool rather than destroying it with its stage.
struct RewardsScreen : Testing::MetaScreens {};
TEST_F(RewardsScreen, ReleasedMidRevealTheRewardShownGoesBackToThePool) {
    Start("");
    const std::string gold = "Rewards { Tokens { TokenTypeID: 'gold' Count: 5 } }";
    meta.GetRewardsController().TakeReward(1, RewardSource::ExpRoad, 0, false, RewardBoxType::Blue, {});
    tavo.AnswerTakeReward(0, 200, &gold);
    // Gives the reveal time to bring its reward view on screen. The free count is read after this,
    // with the view out of the pool, so one more afterwards means the view came back.
    Frames(120);
    UiPoolManager& pool = *ui->UIPool();
    const std::size_t free = pool.FreeCount("TokenRewardSpriteView");
    meta.GetRewardsController().Release();
    EXPECT_EQ(pool.FreeCount("TokenRewardSpriteView"), free + 1);
}

// What the earn analytics said: currency, amount and the balance after it, in order.
struct EarnRecorder final : IAppMetricsSdk {
    std::vector<std::string> earned;
    // Builds a line such as "gold 100 of 250" whatever the order of the parameters: the currency
    // is inserted at the front, the amount appended, and the balance held back until the loop
    // ends. A balance of -1 marks an event that sent none. A value of an unexpected type makes
    // std::get throw.
    void ReportEvent(std::string_view name, const SdkParams& params) override {
        if (name != "earn_virtual_currency") return;
        std::string line;
        std::int64_t balance = -1;
        for (const auto& [key, value] : params) {
            if (key == "currency_name") line.insert(0, std::get<std::string>(value));
            if (key == "amount") line += " " + std::to_string(std::get<std::int64_t>(value));
            if (key == "balance") balance = std::get<std::int64_t>(value);
        }
        earned.push_back(line + " of " + std::to_string(balance));
    }
    void ReportUserProfile(const TextPairs&) override {}
    void SendEventsBuffer() override {}
    void RequestDeviceId(std::function<void(std::optional<std::string>, std::string)>) override {}
};

TEST(Rewards, EarnAnalyticsCountWhatADuplicateSkinBecameInAFixedCurrencyOrder) {
    RewardsWorld world;
    EarnRecorder recorder;
    // Declared after the recorder it points to, so it is destroyed first.
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{&recorder, nullptr, nullptr, nullptr}, nullptr};
    Analytic::AnalyticManager::GetTracker<Analytic::ProfileMetricsAnalyticTracker>()->Initialize(&recorder);
    // A currency's balance is the wallet's; a booster's is the profile's count of it at grade rank 0.
    world.PushGame(
        "Boosters { Active { Boosters { ID: 1 Count: 4 GradeRank: 1 } Boosters { ID: 1 Count: 9 } "
        "Boosters { ID: 2 Count: 3 } } Passive { Boosters { ID: 3 Count: 6 } Boosters { ID: 3 Count: 2 GradeRank: 2 } "
        "Boosters { ID: 1 Count: 4 } Boosters { ID: 2 Count: 5 } } }",
        {std::uint32_t(pdata::PDataGameBase::kBoostersFieldNumber)});
    auto& analytics = Game::Analytics();
    // Replaces the balance lookup of the shared analytics with fixed numbers; the old one is put
    // back at the end of the test. The lambda captures nothing, so it holds no reference into this
    // test.
    const auto balances = std::exchange(analytics.balances, [](std::string_view currency) -> std::int64_t {
        return currency == "gold" ? 250 : currency == "gems" ? 40 : 0;
    });
    world.Convert(R"(
        Rewards { RewardGroupTypeID: RewardGroupTypeConvertible Skins { SkinID: SkinIDBoyHelper } }
        Rewards { PassiveBoosters { BoosterID: 2 Count: 3 } PassiveBoosters { BoosterID: 1 Count: 2 }
                  PassiveBoosters { BoosterID: 3 Count: 1 } ActiveBoosters { BoosterID: 2 Count: 7 }
                  ActiveBoosters { BoosterID: 1 Count: 2 }
                  Tokens { TokenTypeID: 'gems' Count: 5 } Tokens { TokenTypeID: 'gold' Count: 100 }
                  Tokens { TokenTypeID: 'kitchen_token' Count: 7 } })");
    // Gems are 10 from the duplicate skin plus 5 given, in one line of 15. Active booster 1 shows
    // balance 9, not the 4 held at grade rank 1. Boosters come in a fixed order, not as listed:
    // active 1 and 2, then passive 3, 1 and 2. The kitchen_token reward produces no line.
    EXPECT_EQ(recorder.earned, (std::vector<std::string>{"gold 100 of 250", "gems 15 of 40", "chefs_complement 2 of 9",
                                                         "speed_cooking 7 of 3", "nonstick_surface 1 of 6",
                                                         "extra_money 2 of 4", "patient_customers 3 of 5"}));
    analytics.balances = balances;
}

// A reward whose source is unknown is reported as an error, and still asked for.
TEST(Rewards, ARewardOfAnUnknownSourceIsReportedAndStillAskedFor) {
    RewardsWorld world;
    {
        // The inner block limits the guard to this one call.
        Testing::ExpectLogError unknown("Trying to get reward from unknown source!");
        world.Rewards().TakeReward(7, RewardSource::Unknown, 3, false, RewardBoxType::Blue, {});
    }
    ASSERT_EQ(world.tavo.takeReward.size(), 1u);
    EXPECT_EQ(world.tavo.takeReward[0].rewardId, 7);
}

// Several sources share a category. A source without one, and a number that the table's named
// sources do not cover, such as 42, give an empty string rather than a failure.
TEST(Rewards, TheAnalyticsCategoryFollowsTheSource) {
    const std::pair<RewardSource, const char*> rows[] = {
        {RewardSource::ExpRoad, "exp_road"},
        {RewardSource::StageActivityProgress, "event_progress"},
        {RewardSource::PhaseActivityProgress, "event_progress"},
        {RewardSource::FakeActivityLadder, "ladder"},
        {RewardSource::PhaseActivityLadder, "ladder"},
        {RewardSource::PeriodicFreeBonus, "bank"},
        {RewardSource::KitchenUpgradeProgress, "max_kitchen_upgrade"},
        {RewardSource::SocialNetworkLink, "facebook_first_login"},
        {RewardSource::OneTimeFreeReward, ""},
        {RewardSource(42), ""},
    };
    for (const auto& [source, category] : rows)
        EXPECT_EQ(RewardsController::AnalyticsCategory(source), category) << int(source);
}

// The currency events of the analytics, one line each: "spend bank gold 30 -", "earn bank gems 20
// gems_small" (event, category, currency, amount and the first detail, "-" when none).
std::vector<std::string> CurrencyLines(const Testing::ReportedEvents& reported) {
    std::vector<std::string> lines;
    // Names and parameters are parallel lists: entry i of one belongs to entry i of the other.
    for (std::size_t i = 0; i < reported.events.size(); ++i) {
        const std::string& name = reported.events[i];
        if (name != "earn_virtual_currency" && name != "spend_virtual_currency") continue;
        std::string category, currency, amount, detail = "-";
        for (const auto& [key, value] : reported.params[i]) {
            // Amounts arrive as integers and names as strings, so both are turned into text;
            // another type shows as "?" and fails the comparison visibly instead of throwing.
            const std::string text = std::holds_alternative<std::string>(value) ? std::get<std::string>(value)
                                     : std::holds_alternative<std::int64_t>(value)
                                         ? std::to_string(std::get<std::int64_t>(value))
                                         : std::string("?");
            if (key == "category") category = text;
            if (key == "currency_name") currency = text;
            if (key == "amount") amount = text;
            if (key == "detail_1") detail = text;
        }
        // Keeps the event's name up to its first underscore: "spend_virtual_currency" becomes
        // "spend".
        lines.push_back(name.substr(0, name.find('_')) + " " + category + " " + currency + " " + amount + " " + detail);
    }
    return lines;
}

// A purchase spends its price and earns its reward under the purchase's own category, whatever
// reward was taken before it, and names its shop item.
TEST(Rewards, APurchaseReportsItsPriceAndRewardUnderItsOwnCategory) {
    RewardsWorld world;
    Testing::ReportedEventsRecorder recorder;
    // A reward taken before, under the category of its source.
    world.Rewards().TakeReward(1, RewardSource::ExpRoad, 0, false, RewardBoxType::Blue, {});
    const std::string gold = "Rewards { Tokens { TokenTypeID: 'gold' Count: 5 } }";
    world.tavo.AnswerTakeReward(0, 200, &gold);
    world.Rewards().OnRewardAnimationFinished();
    // Sets the state that the purchase must not inherit: the last category used is now exp_road.
    ASSERT_EQ(CurrencyLines(recorder.reported), std::vector<std::string>{"earn exp_road gold 5 0"});

    config_game::LotType lot;
    lot.set_lottypeid("gems_small");
    auto* price = lot.mutable_price()->add_tokens();
    price->set_tokentypeid("gold");
    price->set_count(30);
    std::optional<int> code;
    world.Rewards().GetInternalReward(lot, "bank", true, [&](int c) { code = c; }, false, RewardBoxType::Blue, {});
    ASSERT_EQ(world.tavo.purchases.size(), 1u);
    EXPECT_EQ(world.tavo.purchases[0].lotTypeId, "gems_small");
    // Purchases are recorded apart from takes, so this is index 0 although a reward was requested
    // earlier.
    world.tavo.AnswerPurchase(0, 200, "Tokens { TokenTypeID: 'gems' Count: 20 }");
    EXPECT_EQ(code, std::optional<int>(200));
    // The spend line comes from the lot's price, 30 gold, and the earn line from the answer, 20
    // gems. Both say bank, and the lot's id appears as the detail of what was earned.
    EXPECT_EQ(
        CurrencyLines(recorder.reported),
        (std::vector<std::string>{"earn exp_road gold 5 0", "spend bank gold 30 -", "earn bank gems 20 gems_small"}));
}

// Without the back-end client a purchase ends at once as failed, with code 0, and says so.
TEST(Rewards, APurchaseWithoutTheBackEndEndsAtOnceAsFailed) {
    RewardsWorld world;
    Game::SetVexo(nullptr);
    Testing::ExpectLogError error("Get internal reward result not contains any expected rewards");
    // Optional, so that a callback that did not run (empty) can be told from one that ran with
    // code 0.
    std::optional<int> code;
    config_game::LotType lot;
    lot.set_lottypeid("gems_small");
    world.Rewards().GetInternalReward(lot, "bank", true, [&](int c) { code = c; }, false, RewardBoxType::Blue, {});
    EXPECT_EQ(code, std::optional<int>(0));
    EXPECT_EQ(error.Count(), 1);
    const auto logs = Testing::CapturedLogs();
    const auto logged = std::ranges::find(logs, LogLevel::Error, &LogRecord::level);
    ASSERT_NE(logged, logs.end());
    const auto field = std::ranges::find(logged->fields, std::string("code"), &LogField::name);
    ASSERT_NE(field, logged->fields.end());
    // The logged code is the same 0 that the caller received.
    EXPECT_EQ(LogValueText(field->value), "0");
}

}  // namespace
}  // namespace Zestory
