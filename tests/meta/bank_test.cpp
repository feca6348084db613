/*
 * Checks the bank's bonuses, shop and purchases on two levels. The BankBonuses tests drive the
 * controller alone in a MetaWorld, while the BankScreen fixture runs the lobby with the bank
 * window in it and taps its buttons. Both put config texts in place, start a profile from text,
 * and then push profile changes or move the clock as a server and time would. Results are read
 * from the controller's content, from the cells, and from the requests recorded in tavo, which the
 * tests answer by hand. A config changed after the start reaches the content through
 * UpdateWindow(true), so that call stands between such a change and its checks.
 */
#include <gtest/gtest.h>

#include "engine/ui/selectable.h"
#include "meta/bank/bank_controller.h"
#include "meta/meta_services.h"
#include "meta/timers/timer_manager.h"
#include "meta_screens.h"
#include "meta_world.h"
#include "support/log_guard.h"
#include "ui/core/tooltip_manager.h"
#include "ui/core/ui_configs.h"
#include "ui/screens/bank/bank_window.h"
#include "ui/screens/bank/currency_conversion_windows.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/rewards/rewards_window.h"
#include "ui/widgets/tooltips.h"
#include "view/catalogues/asset_configs.h"

namespace Zestory {
namespace {

using Meta::Bank::LotCellData;
using Testing::MetaScreens;
using Testing::MetaWorld;

// The wait between two daily bonuses: 14400000 / 3600000 = 4 hours, which the waiting cell shows
// as "4h 0m". The Settings text repeats the number as its RefreshPeriodMs, so change both
// together.
constexpr std::int64_t Period = 14400000;
// The ids and counts here come back in the checks: the daily bonus is reward 301 with 50 gold, the
// link bonus is reward 321 of group 1. A test that takes a bonus compares the recorded request
// with these numbers.
constexpr const char* Settings =
    "PeriodicFreeBonus { RefreshPeriodMs: 14400000 Reward { ID: 301 Tokens { TokenTypeID: 'gold' Count: 50 } } } "
    "SocialNetworkLinkRewardGroups { GroupID: 1 Reward { ID: 321 Tokens { TokenTypeID: 'gems' Count: 20 } } }";
// One item of two kinds: gems_small grants nothing but gems and lands among the simple items,
// chef_kit adds boosters to its gold and becomes a bundle. With 2 + 3 active and 1 passive
// boosters the bundle has three counts to tell apart. ARebuildShowsTheShopAsItNowStands cuts this
// text just before chef_kit, so the order of the items and the spelling of that line matter.
constexpr const char* Shop =
    "ExternalLotTypes { LotTypeID: 'gems_small' Price { Tokens { TokenTypeID: 'gold' Count: 600 } } "
    "  Reward { Tokens { TokenTypeID: 'gems' Count: 20 } } Content { Title: 'lot_gems_small' } } "
    "ExternalLotTypes { LotTypeID: 'chef_kit' Price { Tokens { TokenTypeID: 'gems' Count: 50 } } "
    "  Reward { Tokens { TokenTypeID: 'gold' Count: 1000 } ActiveBoosters { BoosterID: 1 Count: 2 } "
    "    ActiveBoosters { BoosterID: 2 Count: 3 } PassiveBoosters { BoosterID: 1 Count: 1 } } }";

// Gives a fragment of profile text, not a whole profile. It ends in a space so that it can be
// joined with NextBonusAt in either order.
std::string Wallet(int gold, int gems) {
    return "Tokens { ActualTokens { TokenTypeID: 'gold' Count: " + std::to_string(gold) +
           " } ActualTokens { TokenTypeID: 'gems' Count: " + std::to_string(gems) + " } } ";
}
// The text in taken goes inside the same RewardsCollection block as the periodic record, so that
// one profile push carries both the reward just taken and the moment of the next one. The moment
// is absolute server time in milliseconds, not a delay.
std::string NextBonusAt(std::int64_t at, const std::string& taken = "") {
    return "RewardsCollection { " + taken + " PeriodicRewardsInfo { NextFreeBonusAvailableAtMs: " + std::to_string(at) +
           " } } ";
}

TEST(BankBonuses, TheDailyBonusIsDueUnlessItsMomentLiesAhead) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> offset;  // none: the profile has no periodic record
        bool available;
    };
    // Offsets count from the world's present moment. The cases "zero" and "now" share the offset 0
    // and are told apart by name: "zero" writes the moment 0 itself, "now" writes the present
    // moment. The edge belongs to the due side, so a moment equal to now is already available.
    const Case cases[] = {
        {"no record", std::nullopt, true},
        {"zero", 0, true},
        {"past", -1, true},
        {"now", 0, true},
        {"ahead", 1000, false},
    };
    for (const auto& c : cases) {
        MetaWorld world;
        world.Put(SvConfigCommon::ConfigDataTypeGameSettings, Settings);
        const std::int64_t now = world.Now();
        // The case without a record still has a reward collection, holding an unrelated reward. It
        // thus tests a missing periodic record rather than a missing collection.
        std::string game = "RewardsCollection { Rewards { RewardID: 1 Source: RewardSourceExpRoad } }";
        if (c.offset) game = NextBonusAt(std::string_view(c.name) == "zero" ? 0 : now + *c.offset);
        world.Start(game);
        auto& bank = world.meta.GetBankController();
        EXPECT_EQ(bank.IsDailyBonusAvailable(), c.available) << c.name;
        // The timer is the other half of the state: it exists exactly while the bonus waits. With
        // the moment 1000 ms ahead there is a timer and no bonus; in the other cases there is a
        // bonus and no timer.
        const auto* timer = world.meta.GetTimerManager().GetTimer(Meta::Timers::TimerType::BankDailyBonusUpdate, 0);
        EXPECT_EQ(timer != nullptr, !c.available) << c.name;
    }
}

// A daily bonus taken starts the wait for the next and tells the badges; a released bank hears the
// collection no more, nor the end of its timer.
TEST(BankBonuses, ATakenDailyBonusIsHeardUntilTheBankIsReleased) {
    MetaWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeGameSettings, Settings);
    world.Start("");
    auto& bank = world.meta.GetBankController();
    int updates = 0;
    Trackable listener;
    bank.NotificationUpdatedEvent.Add(listener, [&] { ++updates; });
    // Plays the server's part after a bonus was taken: the push replaces the collection with one
    // that holds reward 301 and the next moment, and names the collection as the changed field.
    const auto taken = [&](std::int64_t next) {
        world.PushGame(NextBonusAt(next, "Rewards { RewardID: 301 Source: RewardSourcePeriodicFreeBonus }"),
                       {std::uint32_t(pdata::PDataGameBase::kRewardsCollectionFieldNumber)});
    };
    // The profile started empty, so the bonus was due. This push moves the next one 1000 ms ahead,
    // which ends the availability and raises the first update.
    taken(world.Now() + 1000);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(bank.IsDailyBonusAvailable());
    // Moving the clock does not run the timers by itself; the Update that follows lets the bank's
    // timer see that its time is up. Without it the second notification would not come.
    world.clock.AdvanceMillis(1000);
    world.meta.Update();
    EXPECT_EQ(updates, 2) << "the next bonus is due";
    EXPECT_TRUE(bank.IsDailyBonusAvailable());

    taken(world.Now() + Period);
    // An assertion, since the last check compares with this very count: it can show silence after
    // the release only if the count was 3 before it.
    ASSERT_EQ(updates, 3);
    // Released while the timer set by the last push still runs. Afterwards both sources of a
    // notification are tried: a new push of the collection, and a clock moved by one Period, just
    // to the end of that earlier timer.
    bank.Release();
    taken(world.Now() + 2 * Period);
    world.clock.AdvanceMillis(Period);
    world.meta.Update();
    EXPECT_EQ(updates, 3);
}

// A daily bonus is taken in the group of the moment it became due: the record's moment, or 0 for
// a profile that holds no reward record at all.
TEST(BankBonuses, TheDailyBonusIsTakenInTheGroupOfItsMoment) {
    for (const bool recorded : {false, true}) {
        MetaWorld world;
        world.Put(SvConfigCommon::ConfigDataTypeGameSettings, Settings);
        // One second in the past, so the bonus is due in both rounds and the moment differs from
        // the present one. A request that carried the current time as its group would fail the
        // check.
        const std::int64_t due = world.Now() - 1000;
        world.Start(recorded ? NextBonusAt(due) : "");
        auto& bank = world.meta.GetBankController();
        ASSERT_TRUE(bank.IsDailyBonusAvailable()) << recorded;
        bank.TakeDailyReward();
        ASSERT_EQ(world.tavo.takeReward.size(), 1u) << recorded;
        // The group id is the record's own moment. With a recorded moment of T the request carries
        // T, and with an empty profile it carries 0.
        EXPECT_EQ(world.tavo.takeReward[0].groupId, recorded ? due : 0) << recorded;
    }
}

TEST(BankBonuses, TheLinkBonusIsTakenOnlyOnceLinkedAndNotAgain) {
    MetaWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeGameSettings, Settings);
    world.Start("");
    auto& bank = world.meta.GetBankController();
    // Available means that the reward was not taken yet, not that it can be taken now. The call
    // below therefore passes this test and still sends no request, because the profile holds no
    // link.
    EXPECT_TRUE(bank.IsSocialNetworkBonusAvailable());
    bank.TakeSocialNetworkReward();
    EXPECT_TRUE(world.tavo.takeReward.empty());  // not linked yet

    // The link lives in the shared profile, not in the game profile, so it is pushed through
    // profiles with the settings named as changed. A Facebook id is enough for the bonus to count
    // as connected.
    pdata::PDataShared shared;
    shared.mutable_settings()->mutable_linkstosocialnetworksdata()->set_facebookid("fb-1");
    world.profiles.Push(shared, {std::uint32_t(pdata::PDataShared::kSettingsFieldNumber)});
    EXPECT_TRUE(bank.Content().SocialNetworkBonus.IsConnected);
    bank.TakeSocialNetworkReward();
    ASSERT_EQ(world.tavo.takeReward.size(), 1u);
    EXPECT_EQ(world.tavo.takeReward[0].rewardId, 321);
    EXPECT_EQ(world.tavo.takeReward[0].source, 9u);
    EXPECT_EQ(world.tavo.takeReward[0].groupId, 1);

    // The request alone is not the record of the taking. The server's entry for reward 321 in
    // group 1, with the social link as its source, is what ends the bonus here, both in the
    // controller's answer and in the cell's data.
    world.PushGame("RewardsCollection { Rewards { RewardID: 321 Source: RewardSourceSocialNetworkLink GroupID: 1 } }",
                   {11});
    EXPECT_FALSE(bank.IsSocialNetworkBonusAvailable());
    EXPECT_FALSE(bank.Content().SocialNetworkBonus.IsAvailable);
}

// The link bonus's cell follows the collection's link entries. A rebuild that finds the bonus
// available again without one (the server forgot it) tells the badges, once.
TEST(BankBonuses, ARebuildThatFindsTheLinkBonusBackTellsTheBadgesOnce) {
    MetaWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeGameSettings, Settings);
    // Keeps the daily bonus a full Period away in each profile of this test, so that it adds
    // nothing to the badge. The badge then counts the link bonus alone: 0 when taken, 1 when back.
    const std::string waiting =
        " PeriodicRewardsInfo { NextFreeBonusAvailableAtMs: " + std::to_string(world.Now() + Period) + " }";
    world.Start("RewardsCollection { Rewards { RewardID: 321 Source: RewardSourceSocialNetworkLink GroupID: 1 }" +
                waiting + " }");
    auto& bank = world.meta.GetBankController();
    auto& badges = world.meta.GetNotificationBadges();
    const auto type = Meta::Notification::NotificationBadgeType::Bank;
    Trackable listener;
    int changes = 0;
    bank.ContentChangedEvent.Add(listener, [&] { ++changes; });
    EXPECT_EQ(badges.Get(type), 0u) << "the daily bonus waits and the link bonus was taken";

    // The new collection drops the link entry and holds an unrelated reward instead. The push
    // leaves the cell's data as it was, and the difference is found by the rebuild below.
    world.PushGame("RewardsCollection { Rewards { RewardID: 1 Source: RewardSourceExpRoad }" + waiting + " }", {11});
    EXPECT_FALSE(bank.Content().SocialNetworkBonus.IsAvailable) << "no link entry: the cell is not refilled";
    EXPECT_EQ(changes, 0);
    bank.UpdateWindow(true);
    EXPECT_TRUE(bank.Content().SocialNetworkBonus.IsAvailable);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(badges.Get(type), 1u);
    // A second rebuild over the same profile. The event reports a change between two rebuilds and
    // not the rebuild itself, so the count stays at 1.
    bank.UpdateWindow(true);
    EXPECT_EQ(changes, 1) << "nothing changed since";

    // Taken again: the cell follows at once, the badge when the player looks at the bank.
    world.PushGame("RewardsCollection { Rewards { RewardID: 321 Source: RewardSourceSocialNetworkLink GroupID: 1 }" +
                       waiting + " }",
                   {11});
    EXPECT_FALSE(bank.Content().SocialNetworkBonus.IsAvailable);
    // The push above has already turned the cell off; the focus brings the badge down to 0 as
    // well. The order matters, as the badge is read after both.
    bank.FocusBankWindow();
    EXPECT_EQ(badges.Get(type), 0u);
}

// A shop item's condition is read against the bank's named values: the season flags, a purchase
// time that lies ever after, no purchase on the same day, 0 for any other name and the empty text.
// The season flags are 1 while the profile's season runs and while its star pass is unlocked.
TEST(BankBonuses, AShopItemIsOfferedWhenItsConditionHoldsOverTheBanksValues) {
    // The three states give the flags these values: no season 0 and 0, a running season 1 and 0, a
    // running season with its pass 1 and 1.
    enum SeasonNow { NoSeason, Running, RunningWithPass };
    struct Case {
        const char* condition;
        bool available;
        SeasonNow season = NoSeason;
    };
    // Worked through: SeasonPassUnlockedFlag Less 1 holds without a season and with one that has
    // no pass, as 0 < 1, and Equal 1 needs the pass. PurchaseTime exceeds 9000000000000000000,
    // close to the largest 64-bit value of about 9.22e18, so a real timestamp could not pass. An
    // unknown name reads as 0 and a text as '', which equals '' and differs from 'x'. Contains
    // with an empty value is expected not to hold, unlike an ordinary substring search.
    const Case cases[] = {
        {"", true},
        {"IntCondition { Name: 'SeasonActiveFlag' Value: 0 OpType: Equal }", true},
        {"IntCondition { Name: 'SeasonActiveFlag' Value: 1 OpType: Equal }", false},
        {"IntCondition { Name: 'SeasonActiveFlag' Value: 1 OpType: Equal }", true, Running},
        {"IntCondition { Name: 'SeasonActiveFlag' Value: 0 OpType: Equal }", false, RunningWithPass},
        {"IntCondition { Name: 'SeasonPassUnlockedFlag' Value: 1 OpType: Less }", true},
        {"IntCondition { Name: 'SeasonPassUnlockedFlag' Value: 1 OpType: Less }", true, Running},
        {"IntCondition { Name: 'SeasonPassUnlockedFlag' Value: 1 OpType: Equal }", true, RunningWithPass},
        {"IntCondition { Name: 'SeasonFinishPurchaseAllowedFlag' Value: 0 OpType: Greater }", false},
        {"IntCondition { Name: 'PurchaseTime' Value: 9000000000000000000 OpType: Greater }", true},
        {"IntCondition { Name: 'SameDayFlag' Value: 0 OpType: Equal }", true},
        {"IntCondition { Name: 'Unknown' Value: 0 OpType: Equal }", true},
        {"StringCondition { Name: 'Anything' Value: '' OpType: Equal }", true},
        {"StringCondition { Name: 'Anything' Value: 'x' OpType: NotEqual }", true},
        {"StringCondition { Name: 'Anything' Value: '' OpType: Contains }", false},
    };
    for (const auto& c : cases) {
        MetaWorld world;
        world.Put(SvConfigCommon::ConfigDataTypeGameSettings, Settings);
        // The Condition block is spliced in only when the case has one; *c.condition looks at the
        // first character, so the empty text yields an item with no condition at all, which is
        // offered.
        world.Put(SvConfigCommon::ConfigDataTypeShop,
                  std::string("ExternalLotTypes { LotTypeID: 'gems_small' Price { Tokens { TokenTypeID: 'gold' "
                              "Count: 600 } } Reward { Tokens { TokenTypeID: 'gems' Count: 20 } } ") +
                      (*c.condition ? std::string("Condition { ") + c.condition + " } " : "") + "}");
        if (c.season != NoSeason)
            world.Put(SvConfigCommon::ConfigDataTypeSeasons, "Seasons { SeasonID: 7 Tiers { ID: 1 Threshold: 100 } }");
        world.Start("");
        // The season is set on the profile after the start and has the id 7 of the config above.
        // The rebuild has to come after it, since the condition is weighed against the values of
        // that moment.
        if (c.season != NoSeason)
            Game::Profile().Season().SetValue(
                std::make_shared<const pdatalegacy::Season>(Testing::Parse<pdatalegacy::Season>(
                    std::string("ID: 7 Progress: 0 FinishMs: 1900000000000 Active: true IsPassUnlocked: ") +
                    (c.season == RunningWithPass ? "true" : "false"))));
        auto& bank = world.meta.GetBankController();
        bank.UpdateWindow(true);
        // The item stays listed even when its condition fails, so there is one cell to read in
        // each case. A gem pack is marked unavailable rather than dropped.
        ASSERT_EQ(bank.Content().SimpleShopItems.size(), 1u) << c.condition;
        EXPECT_EQ(bank.Content().SimpleShopItems[0].IsAvailable, c.available) << c.condition << " season " << c.season;
    }
}

// Without a season: a gem pack shows when its condition holds; a bundle is listed only when its
// condition holds and, like the season pass, shows only while a season runs.
TEST(BankBonuses, EachShopItemIsListedAndShownByItsKind) {
    struct Case {
        const char* name;
        const char* reward;
        bool holds;
        bool listed, visible;
        const char* title = nullptr;  // none: the bundles' common title
    };
    // Asks for a running season in a test that has none: the flag is 0, 0 == 1 fails, and the
    // item's condition does not hold.
    const char* never = "Condition { IntCondition { Name: 'SeasonActiveFlag' Value: 1 OpType: Equal } } ";
    for (const Case& c : {Case{"gems", "Tokens { TokenTypeID: 'gems' Count: 20 }", true, true, true, "bank_gems_small"},
                          Case{"gems, not yet", "Tokens { TokenTypeID: 'gems' Count: 20 }", false, true, false},
                          Case{"bundle", "ActiveBoosters { BoosterID: 1 Count: 2 }", true, true, false},
                          Case{"bundle, not yet", "ActiveBoosters { BoosterID: 1 Count: 2 }", false, false, false},
                          Case{"season pass", "SeasonPass { }", true, true, false}}) {
        MetaWorld world;
        world.Put(SvConfigCommon::ConfigDataTypeGameSettings, Settings);
        world.Put(SvConfigCommon::ConfigDataTypeShop,
                  std::string("ExternalLotTypes { LotTypeID: 'lot' Price { Tokens { TokenTypeID: 'gold' Count: 600 } } "
                              "Reward { ") +
                      c.reward + " } " + (c.holds ? "" : never) +
                      (c.title ? std::string("Content { Title: '") + c.title + "' } " : std::string()) + "}");
        world.Start("");
        auto& bank = world.meta.GetBankController();
        bank.UpdateWindow(true);
        const auto& content = bank.Content();
        // Gathers the cells of all three kinds, so the size check covers two things at once: the
        // item is listed when it should be, and it is not listed under a second kind as well. The
        // pointers reach into the controller's content and are read before any further rebuild.
        std::vector<const LotCellData*> cells;
        for (const auto& cell : content.SimpleShopItems) cells.push_back(&cell);
        for (const auto& cell : content.Bundles) cells.push_back(&cell);
        if (content.SeasonPass) cells.push_back(&*content.SeasonPass);
        ASSERT_EQ(cells.size(), c.listed ? 1u : 0u) << c.name;
        // An unlisted item has no cell, and reading cells[0] below would run past the empty
        // vector.
        if (!c.listed) continue;
        EXPECT_EQ(cells[0]->IsAvailable, c.holds) << c.name;
        EXPECT_EQ(cells[0]->IsVisible, c.visible) << c.name;
        // The text of the expected title is looked up by its key. An item without a Content title
        // gets the bundles' common title whatever its kind, as the gem pack "gems, not yet" shows.
        EXPECT_EQ(cells[0]->Title, MetaServices::Text(c.title ? c.title : Meta::Bank::BankController::BundleTitleKey))
            << c.name;
    }
}

// A price names each token by its sign (gems, gold) or else by its id, then its count, two spaces
// apart, in the price's order; a shop item that costs nothing is free.
TEST(BankBonuses, AShopItemsPriceNamesEachOfItsTokensWithItsCount) {
    struct Case {
        const char* tokens;
        const char* shows;
    };
    // The count is grouped in thousands with a space, so 1500 reads as "1 500". The sign or id and
    // its count are one space apart, and the tokens two, as in "💎 5  🪙 70  key 1". A token without
    // a sign, such as key, falls back to its id.
    const Case cases[] = {
        {"Tokens { TokenTypeID: 'gold' Count: 600 }", "🪙 600"},
        {"Tokens { TokenTypeID: 'gems' Count: 1500 }", "💎 1 500"},
        {"Tokens { TokenTypeID: 'season_token' Count: 5 }", "season_token 5"},
        {"Tokens { TokenTypeID: 'gems' Count: 5 } Tokens { TokenTypeID: 'gold' Count: 70 } "
         "Tokens { TokenTypeID: 'key' Count: 1 }",
         "💎 5  🪙 70  key 1"},
        {"", "bank_free"},  // the text of that key
    };
    for (const auto& c : cases) {
        MetaWorld world;
        world.Put(SvConfigCommon::ConfigDataTypeShop, std::string("ExternalLotTypes { LotTypeID: 'lot' Price { ") +
                                                          c.tokens +
                                                          " } Reward { Tokens { TokenTypeID: 'gems' "
                                                          "Count: 20 } } }");
        world.Start("");
        auto& bank = world.meta.GetBankController();
        bank.UpdateWindow(true);
        ASSERT_EQ(bank.Content().SimpleShopItems.size(), 1u) << c.tokens;
        EXPECT_EQ(bank.Content().SimpleShopItems[0].Price, c.shows) << c.tokens;
    }
}

// Every rebuild starts the shop's cells afresh: a season pass bought since shows bought, and an item
// that the shop no longer holds is gone, of every kind. Of two season-pass items the first is offered.
TEST(BankBonuses, ARebuildShowsTheShopAsItNowStands) {
    MetaWorld world;
    // The first pass can be bought while the unlocked flag is 0; the second has no condition and
    // stays open to purchase. That tells "the first in the shop" from "the first that can be
    // bought": once the pass is unlocked, the bought first item must still be the one shown.
    const std::string pass =
        "ExternalLotTypes { LotTypeID: 'pass' Price { Tokens { TokenTypeID: 'gems' Count: 90 } } "
        "  Reward { SeasonPass { } } Condition { IntCondition { Name: 'SeasonPassUnlockedFlag' Value: 0 OpType: Equal "
        "} } } "
        "ExternalLotTypes { LotTypeID: 'other_pass' Price { Tokens { TokenTypeID: 'gems' Count: 10 } } "
        "  Reward { SeasonPass { } } } ";
    // Keeps the part of Shop before chef_kit, which is gems_small alone. If the searched text were
    // not found, find would give npos and substr would keep the whole shop, so the bundle check
    // below would fail.
    const std::string gems = std::string(Shop).substr(0, std::string(Shop).find("ExternalLotTypes { LotTypeID: 'chef"));
    world.Put(SvConfigCommon::ConfigDataTypeShop, pass + Shop);
    world.Put(SvConfigCommon::ConfigDataTypeSeasons, "Seasons { SeasonID: 7 Tiers { ID: 1 Threshold: 100 } }");
    world.Start("");
    const auto season = [](bool passUnlocked) {
        Game::Profile().Season().SetValue(std::make_shared<const pdatalegacy::Season>(
            Testing::Parse<pdatalegacy::Season>(std::string("ID: 7 Progress: 0 FinishMs: 1900000000000 Active: true "
                                                            "IsPassUnlocked: ") +
                                                (passUnlocked ? "true" : "false"))));
    };
    auto& bank = world.meta.GetBankController();
    // Taken once and read after each rebuild. The checks rely on Content() giving the same object
    // each time, so that the reference shows the new cells.
    const auto& content = bank.Content();
    season(false);
    bank.UpdateWindow(true);
    ASSERT_TRUE(content.SeasonPass);
    EXPECT_EQ(content.SeasonPass->LotTypeId, "pass");
    EXPECT_TRUE(content.SeasonPass->IsAvailable);
    EXPECT_EQ(content.Bundles.size(), 1u);
    EXPECT_EQ(content.SimpleShopItems.size(), 1u);

    // Unlocking turns the flag from 0 to 1, so the condition 1 == 0 fails. The cell stays, since
    // the item is still in the shop, and turns unavailable.
    season(true);
    bank.UpdateWindow(true);
    ASSERT_TRUE(content.SeasonPass);
    EXPECT_EQ(content.SeasonPass->LotTypeId, "pass");
    EXPECT_FALSE(content.SeasonPass->IsAvailable) << "bought";
    EXPECT_EQ(content.Bundles.size(), 1u);
    EXPECT_EQ(content.SimpleShopItems.size(), 1u);

    // The shop loses both passes and the bundle at once. A rebuild that merely refilled the cells
    // it found items for would leave the old season pass and bundle standing.
    world.Put(SvConfigCommon::ConfigDataTypeShop, gems);
    bank.UpdateWindow(true);
    EXPECT_FALSE(content.SeasonPass);
    EXPECT_TRUE(content.Bundles.empty());
    ASSERT_EQ(content.SimpleShopItems.size(), 1u);
    EXPECT_EQ(content.SimpleShopItems[0].LotTypeId, "gems_small");

    world.Put(SvConfigCommon::ConfigDataTypeShop, "");
    bank.UpdateWindow(true);
    EXPECT_TRUE(content.SimpleShopItems.empty());
}

// The fixture for tests that need the window itself. Its constructor puts the common settings and
// shop in place, and a test may replace either with its own Put before it calls Open. Open has to
// come before shell and bank are used.
struct BankScreen : MetaScreens {
    BankScreen() {
        Put(SvConfigCommon::ConfigDataTypeGameSettings, Settings);
        Put(SvConfigCommon::ConfigDataTypeShop, Shop);
    }
    // Starts the profile and goes to the bank as a player does, by the button on the lobby's bar,
    // then runs 30 frames before it checks the selected window. A failed ASSERT here leaves this
    // method but not the calling test, as GoogleTest's fatal checks return from the function they
    // stand in.
    void Open(const std::string& game) {
        Start(game);
        shell = ui->GetWindow<LobbyWindowV2>();
        bank = ui->GetWindow<BankWindow>();
        ASSERT_NE(bank, nullptr);
        Tap(*shell->Object().Find("Safe/Bar/Buttons/Bank")->GetComponent<Button>());
        Frames(30);
        ASSERT_EQ(shell->SelectedIndex(), LobbyWindowV2::BankWindowIndex);
    }
    Meta::Bank::BankController& Controller() { return meta.GetBankController(); }
    // Finds the button by the name of its child object. Nothing is checked on the way, so the cell
    // must have a child called Buy that holds a Button.
    Button& Buy(BankCell& cell) { return *cell.Object().Find("Buy")->GetComponent<Button>(); }
    // Searches the gem cells, then the bundles, and gives null when no shown cell holds the item.
    // The ActiveSelf test matters: a hidden cell keeps the id of the item it held last, and would
    // otherwise be found for an item that is no longer on show.
    BankCell* CellOf(const std::string& lotTypeId) const {
        for (const auto* cells : {&bank->GemCells(), &bank->BundleCells()})
            for (const auto& cell : *cells)
                if (cell->Object().ActiveSelf() && cell->LotTypeId() == lotTypeId) return cell.Get();
        return nullptr;
    }

    // Both are null until Open fills them in, and the purchase test uses that to open the screen
    // just once.
    LobbyWindowV2* shell = nullptr;
    BankWindow* bank = nullptr;
};

// A shop emptied and filled again shows every cell again: the cells hidden when the list shrank
// come back when it grows.
TEST_F(BankScreen, CellsHiddenByAShorterShopShowAgainWhenItGrows) {
    Open("");
    // Counts the active cells of both lists. Hidden cells remain in their lists, so the size of a
    // list would not tell what the player sees.
    const auto shown = [&] {
        std::size_t count = 0;
        for (const auto* cells : {&bank->GemCells(), &bank->BundleCells()})
            for (const auto& cell : *cells) count += cell && cell->Object().ActiveSelf();
        return count;
    };
    const std::size_t full = shown();
    // At least the gem pack and the bundle must show at first, or the later comparison with full
    // could hold with nothing on the screen.
    ASSERT_GE(full, 2u);
    Put(SvConfigCommon::ConfigDataTypeShop, "");
    Controller().UpdateWindow(true);
    Frames(2);
    EXPECT_EQ(shown(), 0u);
    Put(SvConfigCommon::ConfigDataTypeShop, Shop);
    Controller().UpdateWindow(true);
    Frames(2);
    EXPECT_EQ(shown(), full);
}

// A shop item with a chest shows what the chest holds when its tooltip is asked for; one without
// shows none.
TEST_F(BankScreen, AnItemWithAChestShowsWhatTheChestHolds) {
    // The chest holds 6 cards, all Common, and 30 points of season progress. No season runs in
    // this test, so the tooltip has two entries, the total and the Common cards; the points would
    // have made a third.
    Put(SvConfigCommon::ConfigDataTypeChestTypes,
        "ChestTypes { ChestType: ChestTypeTutorial EntityInfo { ChestInfo { TotalCards: 6 SeasonProgressValue: 30 "
        "  Cards { RarityType: Common Count: 6 } } } }");
    Put(SvConfigCommon::ConfigDataTypeShop,
        std::string(Shop) +
            " ExternalLotTypes { LotTypeID: 'chest_box' Price { Tokens { TokenTypeID: 'gems' Count: 5 } } "
            "  Reward { Chests { ChestType: ChestTypeTutorial Count: 1 } } }");
    Open(Wallet(100, 10));
    RectTransform& anchor = *bank->Object().GetRectTransform();
    // The cast gives null both when no tooltip is open and when the open one is of another type. A
    // null therefore means "no chest contents shown", which is what gems_small is expected to
    // give.
    const auto lootbox = [] { return dynamic_cast<LootboxTooltip*>(TooltipManager::Instance()->Current()); };
    Controller().ShowTooltip("gems_small", anchor);
    EXPECT_EQ(lootbox(), nullptr);
    // The chest's cell asks for its own item's tooltip.
    BankCell* chest = CellOf("chest_box");
    ASSERT_NE(chest, nullptr);
    chest->OnTooltipButton();
    ASSERT_NE(lootbox(), nullptr);
    EXPECT_EQ(lootbox()->Cards().size(), 2u) << "the cards in all, then by rarity: no season points";
}

TEST_F(BankScreen, TheDailyBonusAsksForItsMomentThenWaitsUntilItComesAgain) {
    // Five milliseconds in the past: due at once, and a distinct number that can be recognised as
    // the group id of the request.
    const std::int64_t due = TimeData::ServerUnixTimeNowMs() - 5;
    Open(NextBonusAt(due) + Wallet(100, 10));
    int updates = 0;
    Controller().NotificationUpdatedEvent.Add(Controller(), [&] { ++updates; });
    BankCellDailyBonus& cell = bank->DailyBonusCell();
    ASSERT_TRUE(cell.IsAvailableShown());
    EXPECT_EQ(cell.CountText().GetText(), "50");
    Shoot("bank_window");

    Tap(cell.RewardButton());
    ASSERT_EQ(tavo.takeReward.size(), 1u);
    EXPECT_EQ(tavo.takeReward[0].rewardId, 301);
    EXPECT_EQ(tavo.takeReward[0].source, 6u);
    EXPECT_EQ(tavo.takeReward[0].groupId, due);
    // The button is locked as soon as the request is sent, so a second tap cannot ask for the same
    // bonus while the answer is on its way.
    EXPECT_FALSE(cell.RewardButton().Interactable());

    // The server's answer, played by hand: the reward is entered under the group it was asked for,
    // the next moment is a Period ahead, and the wallet grows from 100 to 150 gold by the bonus of
    // 50. Both changed fields travel in one push, which counts as one update.
    const std::int64_t next = TimeData::ServerUnixTimeNowMs() + Period;
    PushGame(NextBonusAt(next, "Rewards { RewardID: 301 Source: RewardSourcePeriodicFreeBonus GroupID: " +
                                   std::to_string(due) + " }") +
                 Wallet(150, 10),
             {4, 11});
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(Controller().IsDailyBonusAvailable());
    // Lets the meta side tick once so that the cell gets its waiting text. The clock has not moved
    // since the push, so the whole Period remains and the label reads "4h 0m".
    meta.Update();
    EXPECT_FALSE(cell.IsAvailableShown());
    EXPECT_EQ(cell.TimerText().GetText(), "4h 0m");

    // Goes right to the end of the wait. The Update below ends the timer, which brings the second
    // notification and turns the cell back to its available face, with no new push.
    clock.Advance(std::chrono::milliseconds(Period));
    meta.Update();
    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(Controller().IsDailyBonusAvailable());
    EXPECT_TRUE(cell.IsAvailableShown());
}

// A daily-bonus cell set up again hears only its new timer, and a released one none.
TEST_F(BankScreen, TheDailyBonusCellHearsOnlyTheTimerItWasLastGiven) {
    Open(Wallet(100, 10));
    BankCellDailyBonus& cell = bank->DailyBonusCell();
    // Two free-standing timers whose events the test raises itself, so no clock is involved. The
    // second Setup has to drop the cell's hold on the first timer, or both would write to the same
    // label.
    Meta::Timers::Timer first, second;
    Meta::Bank::DailyBonusLotCellData data;
    data.Timer = &first;
    cell.Setup(data);
    data.Timer = &second;
    cell.Setup(data);
    // Two hours left by the second timer. The first one then reports one minute and its end; had
    // the cell still listened, the label would change and the cell would turn available.
    second.UpdateTimeEvent.Raise(2 * 3600 * 1000);
    const std::string shown = cell.TimerText().GetText();
    first.UpdateTimeEvent.Raise(60 * 1000);
    first.EndTimeEvent.Raise();
    EXPECT_EQ(cell.TimerText().GetText(), shown);
    EXPECT_FALSE(cell.IsAvailableShown());
    second.EndTimeEvent.Raise();
    EXPECT_TRUE(cell.IsAvailableShown());
    // After the release even the current timer goes unheard: it reports one minute, and the label
    // keeps the text from the two-hour report.
    cell.Release();
    second.UpdateTimeEvent.Raise(60 * 1000);
    EXPECT_EQ(cell.TimerText().GetText(), shown);
}

TEST_F(BankScreen, LinkingTheAccountTurnsTheLinkCellsButtonIntoTake) {
    Open("");
    BankCellSocialNetworkBonus& cell = bank->SocialNetworkBonusCell();
    EXPECT_TRUE(cell.IsConnectShown());
    EXPECT_FALSE(cell.IsTakeShown());
    // Connect asks the social network for the link (which the desktop answers at once).
    ASSERT_FALSE(Testing::LogContains("link finished"));
    Tap(*cell.Object().Find("Connect")->GetComponent<Button>());
    EXPECT_TRUE(Testing::LogContains("link finished"));
    // What turns the button is the Facebook id in the shared profile, pushed here by hand. The
    // frames after it give the cell time to follow.
    pdata::PDataShared shared;
    shared.mutable_settings()->mutable_linkstosocialnetworksdata()->set_facebookid("fb-1");
    profiles.Push(shared, {std::uint32_t(pdata::PDataShared::kSettingsFieldNumber)});
    Frames(2);
    EXPECT_FALSE(cell.IsConnectShown());
    EXPECT_TRUE(cell.IsTakeShown());
    // Take asks for the link's reward once.
    ASSERT_TRUE(tavo.takeReward.empty());
    Tap(*cell.Object().Find("Take")->GetComponent<Button>());
    ASSERT_EQ(tavo.takeReward.size(), 1u);
    EXPECT_EQ(tavo.takeReward[0].rewardId, 321);
    EXPECT_EQ(tavo.takeReward[0].source, 9u);  // the social network link
    EXPECT_EQ(tavo.takeReward[0].groupId, 1);
}

TEST_F(BankScreen, APurchaseChargesAtMostOnceAndLeavesTheScreenUsable) {
    struct Case {
        const char* name;
        int code;
        bool logsError;
    };
    // Bought is answered with 200, refused with 400, and lost with 0, which stands for no answer.
    // All three run on one open screen, so each later round also shows that the outcome before it
    // left the bank in working order.
    for (const Case& c : {Case{"bought", 200, false}, Case{"refused", 400, true}, Case{"lost", 0, true}}) {
        // Emptied for each round, because the answers below go to purchases by index: 0 for the
        // first tap's, 1 for the repeated one.
        tavo.purchases.clear();
        // Opens in the first round alone. The 1000 gold cover the price of 600, while the 10 gems
        // fall short of chef_kit's 50, so a tap on the kit would open the gems window if the
        // running purchase did not hold it back.
        if (!shell) Open(Wallet(1000, 10));
        meta.GetLobbyController().OpenBankWindow("gems");
        Frames(2);
        BankCell& gems = *bank->GemCells().at(0);
        ASSERT_EQ(gems.LotTypeId(), "gems_small");
        EXPECT_EQ(gems.PriceLabel().GetText(), "🪙 600");
        Tap(Buy(gems));
        Tap(Buy(gems));  // a second tap before the answer
        // Nor does another item start while this one is on its way: no window asks for the gems it lacks.
        BankCell* kit = CellOf("chef_kit");
        ASSERT_NE(kit, nullptr);
        Tap(Buy(*kit));
        EXPECT_FALSE(ui->IsOpenedWindow<NotEnoughGemsWindow>()) << c.name;
        ASSERT_EQ(tavo.purchases.size(), 1u) << c.name;
        EXPECT_EQ(tavo.purchases[0].lotTypeId, "gems_small");
        EXPECT_TRUE(Controller().IsPurchaseInProcess());
        {
            // The guard that expects the logged error lives in this block alone, around the answer
            // it belongs to. It is created just for the two failing codes, so a successful
            // purchase runs without an expected error.
            std::optional<Testing::ExpectLogError> expected;
            if (c.logsError) expected.emplace("Get internal reward result not contains any expected rewards");
            tavo.AnswerPurchase(0, c.code, "Tokens { TokenTypeID: 'gems' Count: 20 }");
        }
        EXPECT_FALSE(Controller().IsPurchaseInProcess()) << c.name;
        // A successful purchase opens the rewards window, which has to go before the bank is
        // tapped again. The failed rounds open none, hence the check.
        if (ui->IsOpenedWindow<RewardsWindow>()) ui->GetWindow<RewardsWindow>()->Close(false);
        Frames(30);
        // OpenBankWindow("gems") had scrolled the content away from its top, so a y above 0 shows
        // that the scroll was restored and not reset to the start.
        EXPECT_GT(bank->Content().AnchoredPosition().y, 0) << c.name;  // back where the purchase began
        Tap(Buy(gems));
        EXPECT_EQ(tavo.purchases.size(), 2u) << c.name;  // the next tap buys again
        // Answered with success in each round, so that no purchase is left in process to block the
        // taps of the next one.
        tavo.AnswerPurchase(1, 200, "Tokens { TokenTypeID: 'gems' Count: 20 }");
        if (ui->IsOpenedWindow<RewardsWindow>()) ui->GetWindow<RewardsWindow>()->Close(false);
        Frames(30);
    }
}

TEST_F(BankScreen, AShortWalletOffersTheExchangeBeforeAnyPurchase) {
    // The pack costs 600 gold and the wallet has 500, so 100 are missing. The controller offers to
    // exchange gems for them, and the purchase does not count as started while that offer is open.
    Open(Wallet(500, 10));
    meta.GetLobbyController().OpenBankWindow("gems");
    Frames(2);
    Tap(Buy(*bank->GemCells().at(0)));
    EXPECT_TRUE(tavo.purchases.empty());
    EXPECT_TRUE(ui->IsOpenedWindow<CurrencyConversionWindow>());
    EXPECT_FALSE(Controller().IsPurchaseInProcess());
}

// Confirmed, the exchange closes its window when its answer comes and buys the item it was offered
// for; an answer that never came leaves the window open for another try.
TEST_F(BankScreen, AConfirmedExchangeClosesItsWindowOnTheAnswerAndBuysTheItem) {
    // Again 100 gold short, but the 10 gems suffice for the exchange: confirming sends a request,
    // unlike in the test with no gems at all.
    Open(Wallet(500, 10));
    meta.GetLobbyController().OpenBankWindow("gems");
    Frames(2);
    Tap(Buy(*bank->GemCells().at(0)));
    ASSERT_TRUE(ui->IsOpenedWindow<CurrencyConversionWindow>());
    auto& conversion = meta.GetCurrencyConversionController();
    conversion.ConfirmConversion();
    ASSERT_EQ(tavo.exchanges.size(), 1u);
    // A negative code with no message stands for an answer that never came. The window stays and
    // no purchase follows, so the confirmation below can send a second request.
    tavo.exchanges[0].callback(-3, nullptr);
    Frames(2);
    EXPECT_TRUE(ui->IsOpenedWindow<CurrencyConversionWindow>()) << "no answer";
    EXPECT_TRUE(tavo.purchases.empty());

    conversion.ConfirmConversion();
    ASSERT_EQ(tavo.exchanges.size(), 2u);
    ::tavo::MakeExchangeResponse answer;
    // Success with an empty answer is enough. The test pushes no new wallet, so the purchase
    // follows from the exchange's answer and not from a profile change.
    tavo.exchanges[1].callback(200, &answer);
    Frames(30);
    EXPECT_FALSE(ui->IsOpenedWindow<CurrencyConversionWindow>());
    EXPECT_FALSE(ui->IsOpenedWindow<NotEnoughGemsWindow>());
    ASSERT_EQ(tavo.purchases.size(), 1u);
    EXPECT_EQ(tavo.purchases[0].lotTypeId, "gems_small");
}

// An item whose own gems the wallet lacks offers no exchange: the window that sends the player to
// the gems opens at once, and nothing is bought.
TEST_F(BankScreen, AnItemShortOfItsOwnGemsSendsThePlayerToTheGemsAtOnce) {
    // The kit costs 50 gems against the wallet's 10. The 5000 gold make it plain that a wealth of
    // gold does not lead to an exchange when the missing currency is gems.
    Open(Wallet(5000, 10));
    BankCell* kit = CellOf("chef_kit");
    ASSERT_NE(kit, nullptr);
    Tap(Buy(*kit));
    Frames(2);
    EXPECT_TRUE(ui->IsOpenedWindow<NotEnoughGemsWindow>());
    EXPECT_FALSE(ui->IsOpenedWindow<CurrencyConversionWindow>());
    EXPECT_TRUE(tavo.purchases.empty());
    EXPECT_TRUE(tavo.exchanges.empty());
    EXPECT_FALSE(Controller().IsPurchaseInProcess());
}

// Short of gems for the exchange too: the exchange gives way to the window that sends the player
// to the gems, which closes as the bank's gems open.
TEST_F(BankScreen, AWalletShortOfGemsForTheExchangeSendsThePlayerToTheGems) {
    // With 500 gold the pack is 100 short, and with 0 gems the exchange cannot be paid either. The
    // offer still opens first; the lack of gems comes to light when it is confirmed, before any
    // request is sent.
    Open(Wallet(500, 0));
    meta.GetLobbyController().OpenBankWindow("gems");
    Frames(2);
    Tap(Buy(*bank->GemCells().at(0)));
    ASSERT_TRUE(ui->IsOpenedWindow<CurrencyConversionWindow>());
    meta.GetCurrencyConversionController().ConfirmConversion();
    Frames(2);
    EXPECT_TRUE(tavo.exchanges.empty());
    EXPECT_FALSE(ui->IsOpenedWindow<CurrencyConversionWindow>());
    ASSERT_TRUE(ui->IsOpenedWindow<NotEnoughGemsWindow>());
    ui->GetWindow<NotEnoughGemsWindow>()->OpenBankClick();
    Frames(30);
    EXPECT_FALSE(ui->IsOpenedWindow<NotEnoughGemsWindow>());
    EXPECT_EQ(shell->SelectedIndex(), LobbyWindowV2::BankWindowIndex);
}

TEST_F(BankScreen, ABundleShowsItsGoldAndItsActiveBoostersFirst) {
    Open(Wallet(100, 100));
    ASSERT_EQ(bank->BundleCells().size(), 1u);
    // The cast is to a reference, so a cell of another type would throw std::bad_cast and fail the
    // test instead of going on with a null.
    auto& bundle = dynamic_cast<BankCellBundle&>(*bank->BundleCells()[0]);
    EXPECT_EQ(bundle.PriceLabel().GetText(), "💎 50");
    ASSERT_EQ(bundle.Boosters().size(), 3u);
    std::vector<std::string> counts;
    for (const auto& item : bundle.Boosters()) counts.push_back(item->Count().GetText());
    // The active boosters, 2 and 3, come before the passive one, 1. The three counts differ, so a
    // changed order would show in the comparison.
    EXPECT_EQ(counts, (std::vector<std::string>{"x2", "x3", "x1"}));
    ExpectLabelsFit(bank->Object());
}

// What a shop item cell shows after a refill: never another shop item than the entry's.
TEST_F(BankScreen, ACellShowsOnlyTheShopItemItWasGiven) {
    Open(Wallet(100, 100));
    // Makes an entry whose price names its id, with one active booster. In a bundle that gives
    // exactly one booster item, which the checks below count.
    const auto entry = [](const char* id, bool available, bool visible) {
        LotCellData data;
        data.LotTypeId = id;
        data.Price = std::string("🪙 ") + id;
        data.IsAvailable = available;
        data.IsVisible = visible;
        data.Reward.add_activeboosters()->set_count(2);
        return data;
    };
    struct Case {
        const char* name;
        LotCellData before, after;
        bool shown;
        const char* shows;
    };
    const Case cases[] = {
        {"another item, unavailable", entry("a", true, true), entry("b", false, true), false, "a"},
        {"the same item, unavailable", entry("a", true, true), entry("a", false, true), true, "a"},
        {"unavailable but not visible", entry("a", true, true), entry("b", false, false), true, "b"},
    };
    for (const auto& c : cases) {
        // The same cell is filled twice, first with an entry on offer and then with the one under
        // test. The first filling also wipes out what the round before left behind.
        bank->SetupSimpleShopItems({c.before}, false);
        bank->SetupSimpleShopItems({c.after}, false);
        BankCell& cell = *bank->GemCells()[0];
        EXPECT_EQ(cell.Object().ActiveSelf(), c.shown) << c.name;
        EXPECT_EQ(cell.LotTypeId(), c.shows) << c.name;

        bank->SetupBundles({c.before});
        auto& bundle = dynamic_cast<BankCellBundle&>(*bank->BundleCells()[0]);
        ASSERT_EQ(bundle.Boosters().size(), 1u);
        bank->SetupBundles({c.after});
        // Bundles follow a simpler rule than gem cells: the item's id plays no part. In the second
        // case, the same item now unavailable but visible, the gem cell stays on show while the
        // bundle hides and drops its booster items.
        const bool bundleShown = c.after.IsAvailable || !c.after.IsVisible;
        EXPECT_EQ(bundle.Object().ActiveSelf(), bundleShown) << c.name;
        EXPECT_EQ(bundle.Boosters().size(), bundleShown ? 1u : 0u) << c.name;
    }
    // Three entries, then one: the spare cells are hidden but kept, so the list still has entries
    // 1 and 2 to look at.
    bank->SetupSimpleShopItems({entry("a", true, true), entry("b", true, true), entry("c", true, true)}, false);
    ASSERT_EQ(bank->GemCells().size(), 3u);
    bank->SetupSimpleShopItems({entry("d", true, true)}, false);
    EXPECT_TRUE(bank->GemCells()[0]->Object().ActiveSelf());
    EXPECT_FALSE(bank->GemCells()[1]->Object().ActiveSelf());
    EXPECT_FALSE(bank->GemCells()[2]->Object().ActiveSelf());
}

// A shop item's picture is the big icon of the token it grants most of (gems on a tie); a booster's
// is its visual's icon of its kind; the season bonus reads as a percentage.
TEST_F(BankScreen, EachPictureTheBankGivesIsThatOfItsItem) {
    // The added item grants 30 gold and 30 gems, with gold written first. Gems winning therefore
    // shows the rule for a tie and not the order in the text.
    std::string shop = Shop;
    shop +=
        " ExternalLotTypes { LotTypeID: 'tie' Price { Tokens { TokenTypeID: 'gold' Count: 1 } } Reward { Tokens { "
        "TokenTypeID: 'gold' Count: 30 } Tokens { TokenTypeID: 'gems' Count: 30 } } }";
    Put(SvConfigCommon::ConfigDataTypeShop, shop);
    Put(SvConfigCommon::ConfigDataTypeSeasons, "ExtraRewardPercentage: 25");
    Open(Wallet(100, 100));
    // Hides the fixture's member of the same name: within this test, bank is the controller and
    // not the window.
    auto& bank = Controller();
    const auto tokens = UiConfigs::RewardSprites(scene.GetResources());
    ASSERT_TRUE(tokens);
    const auto icon = [&](const char* token) { return tokens->GetTokenVisual(token)->iconBig; };
    // The two icons must exist and differ, or the comparisons below would hold whichever token was
    // chosen.
    ASSERT_TRUE(icon("gems") && icon("gold") && icon("gems") != icon("gold"));
    // gems_small grants 20 gems and nothing else. chef_kit grants 1000 gold, and its boosters do
    // not count towards the picture. An id that the shop does not hold gives null.
    EXPECT_EQ(bank.GetLotSprite("gems_small"), icon("gems"));
    EXPECT_EQ(bank.GetLotSprite("chef_kit"), icon("gold"));
    EXPECT_EQ(bank.GetLotSprite("tie"), icon("gems"));
    EXPECT_EQ(bank.GetLotSprite("none"), nullptr);

    const auto* boosters = MetaServices::BoosterVisuals();
    ASSERT_NE(boosters, nullptr);
    using Type = Configs::BoostersConfig::BoosterType;
    // Booster 1 is asked for in both kinds, as the same id has an active and a passive picture;
    // the check after the loop makes sure that the two differ.
    for (const auto& [id, active] : {std::pair{1u, true}, std::pair{1u, false}, std::pair{3u, false}}) {
        const auto* visual = boosters->GetVisual(id, active ? Type::Active : Type::Passive);
        ASSERT_NE(visual, nullptr) << id << active;
        EXPECT_EQ(bank.GetBoosterSprite(id, active), visual->BoosterIcon) << id << active;
    }
    EXPECT_NE(bank.GetBoosterSprite(1, true), bank.GetBoosterSprite(1, false));
    EXPECT_EQ(bank.GetBoosterSprite(99, true), nullptr);
    EXPECT_EQ(bank.GetRewardBonus(), "+25%");
}

TEST_F(BankScreen, TheScrollBringsACurrencyToTheTopAndReturnsToWhereAPurchaseBegan) {
    std::string shop = Shop;
    // Seven more gem packs lengthen the content, so that bringing a group to the top takes a real
    // scroll.
    for (int i = 0; i < 7; ++i)
        shop += " ExternalLotTypes { LotTypeID: 'gems_" + std::to_string(i) +
                "' Price { Tokens { TokenTypeID: 'gold' Count: 100 } } Reward { Tokens { TokenTypeID: 'gems' Count: 5 "
                "} } }";
    Put(SvConfigCommon::ConfigDataTypeShop, shop);
    Open(Wallet(100, 100));
    // The y of corner 1 serves as an object's upper edge in world space, which makes a group
    // inside the content comparable with the viewport around it.
    const auto topOf = [](const SceneObject& object) { return object.GetRectTransform()->WorldCorners()[1].y; };
    const float viewportTop = topOf(bank->Scroll().Viewport()->Object());
    for (const char* currency : {"gems", "gold"}) {
        meta.GetLobbyController().OpenBankWindow(currency);
        Frames(2);
        // Asking for gold leads to the bundles, since chef_kit is the item that grants gold; gems
        // have a group of their own.
        const char* group = std::string_view(currency) == "gems" ? "Gems" : "Bundles";
        EXPECT_NEAR(topOf(*bank->Content().Object().Find(group)), viewportTop, 1.0f) << currency;
        if (std::string_view(currency) == "gems") Shoot("bank_window_gems");
    }
    const Vec2 atGold = bank->Content().AnchoredPosition();
    // A currency with no group in the bank leaves the scroll where it was, here at the bundles.
    bank->ScrollTo("season_token");
    EXPECT_EQ(bank->Content().AnchoredPosition().y, atGold.y);

    // A normalized position of 1 is the top of the list. The place 0.25 is saved, the list is
    // moved to the top, and the first UpdateScrollView brings 0.25 back. The saved place serves
    // once: the second call finds none and goes to the top.
    bank->Scroll().SetVerticalNormalizedPosition(0.25f);
    bank->SaveContentPosition();
    bank->Scroll().SetVerticalNormalizedPosition(1);
    bank->UpdateScrollView();
    EXPECT_NEAR(bank->Scroll().VerticalNormalizedPosition(), 0.25f, 0.01f);
    bank->UpdateScrollView();
    EXPECT_NEAR(bank->Scroll().VerticalNormalizedPosition(), 1.0f, 0.01f);
}

TEST_F(BankScreen, AHiddenBankIsNotRebuiltUnlessForced) {
    Open(Wallet(100, 100));
    // Leaves the bank for another lobby window, so that the unforced update below meets a hidden
    // bank and keeps the one old item although the shop is empty by then. The forced one rebuilds
    // the content and hides the cells.
    meta.GetLobbyController().OpenWardrobe();
    Frames(30);
    Put(SvConfigCommon::ConfigDataTypeShop, "");
    Controller().UpdateWindow(false);
    EXPECT_EQ(Controller().Content().SimpleShopItems.size(), 1u);
    Controller().UpdateWindow(true);
    EXPECT_TRUE(Controller().Content().SimpleShopItems.empty());
    EXPECT_FALSE(bank->GemCells()[0]->Object().ActiveSelf());
}

TEST_F(BankScreen, AnEmptyShopShowsTheDailyBonusAlone) {
    // Both texts replace the constructor's before Open starts the game. These settings have no
    // reward group for the social link, so the link bonus is not offered and the daily bonus
    // stands alone; its moment of 0 makes it due.
    Put(SvConfigCommon::ConfigDataTypeShop, "");
    Put(SvConfigCommon::ConfigDataTypeGameSettings,
        "PeriodicFreeBonus { RefreshPeriodMs: 14400000 Reward { ID: 301 Tokens { TokenTypeID: 'gold' Count: 50 } } }");
    Open(NextBonusAt(0) + Wallet(100, 10));
    EXPECT_TRUE(bank->DailyBonusCell().IsAvailableShown());
    for (const auto* cells : {&bank->GemCells(), &bank->BundleCells()})
        for (const auto& cell : *cells) EXPECT_FALSE(cell->Object().ActiveSelf());
    // No heading over nothing.
    for (const char* group : {"Gems", "Bundles"})
        EXPECT_FALSE(bank->Object().Find(std::string("Safe/Scroll/Viewport/Content/") + group)->ActiveSelf()) << group;
    ShootAll("bank_window_empty");
    ExpectLabelsFit(bank->Object());
}

// Each special cell shows one of its two faces by its state: the season pass its buy button or its
// bought mark, the daily bonus its take button or its wait, the link bonus its take or its link
// button; a cell that is not offered is hidden.
TEST_F(BankScreen, EachSpecialCellShowsTheFaceOfItsStateOnly) {
    Open(NextBonusAt(TimeData::ServerUnixTimeNowMs() - 5));
    struct Face {
        bool available, visible;
    };
    // In the third case the cell itself is hidden, yet its Buy child is still expected to be
    // active: ActiveSelf tells an object's own switch and not whether its parent is shown.
    for (const Face f : {Face{true, true}, Face{false, true}, Face{true, false}}) {
        LotCellData data;
        data.LotTypeId = "season_pass";
        data.IsAvailable = f.available;
        data.IsVisible = f.visible;
        bank->SetupSeasonPass(data);
        const SceneObject& cell = bank->SeasonPassCell().Object();
        const std::string what = std::string(f.available ? "can be bought" : "bought") + (f.visible ? "" : ", hidden");
        EXPECT_EQ(cell.Find("Buy")->ActiveSelf(), f.available) << what;
        EXPECT_EQ(cell.Find("Bought")->ActiveSelf(), !f.available) << what;
        EXPECT_EQ(cell.ActiveSelf(), f.visible) << what;
    }

    BankCellDailyBonus& daily = bank->DailyBonusCell();
    // The last round returns to due after waiting, so the take button has to come back and the
    // waiting face has to go, not just the reverse.
    for (const bool due : {true, false, true}) {
        Meta::Bank::DailyBonusLotCellData data;
        data.Controller = due ? &Controller() : nullptr;  // without a controller nothing is due
        daily.Setup(data);
        EXPECT_EQ(daily.Object().Find("Available")->ActiveSelf(), due) << "due " << due;
        EXPECT_EQ(daily.Object().Find("Waiting")->ActiveSelf(), !due) << "due " << due;
    }

    BankCellSocialNetworkBonus& link = bank->SocialNetworkBonusCell();
    struct Link {
        bool available, connected;
    };
    // The faces are compared for an offered bonus alone. The third case is not offered, and there
    // the hidden cell is all that is checked.
    for (const Link l : {Link{true, false}, Link{true, true}, Link{false, false}}) {
        Meta::Bank::SocialNetworkBonusLotCellData data;
        data.IsAvailable = l.available;
        data.IsConnected = l.connected;
        bank->SetupSocialNetworkBonus(data);
        const std::string what = std::string(l.available ? "offered" : "not offered") + (l.connected ? ", linked" : "");
        EXPECT_EQ(link.Object().ActiveSelf(), l.available) << what;
        if (!l.available) continue;
        EXPECT_EQ(link.IsTakeShown(), l.connected) << what;
        EXPECT_EQ(link.IsConnectShown(), !l.connected) << what;
    }
}

}  // namespace
}  // namespace Zestory
