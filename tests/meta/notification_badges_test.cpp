/*
 * Covers the counts behind the badges, from the bare counter to the icon on the lobby's shop
 * button. The counts come from the controllers and the profile: a change there raises an event,
 * the badges recount the kinds it concerns and raise ChangedEvent, and the widget redraws. The
 * tests with MetaWorld do this without an interface, pushing profile texts as the server would and
 * reading the counts; the last test opens the real lobby. Locking hides the counts without losing
 * them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "meta/badges/notification_badges.h"
#include "meta/bank/bank_controller.h"
#include "meta_screens.h"
#include "meta_world.h"
#include "profile/local_profile.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/profile/choose_avatar_window.h"
#include "ui/widgets/notification_badge.h"

namespace Zestory {
namespace {

using Meta::Notification::NotificationBadges;
using Type = Meta::Notification::NotificationBadgeType;

// Four hours in milliseconds, the same value as RefreshPeriodMs in the settings text below; change
// the two together.
constexpr std::int64_t Period = 14400000;
// One free bonus and one link reward: while both wait they make the bank badge 2, the count the
// bank checks start from.
constexpr const char* Settings =
    "PeriodicFreeBonus { RefreshPeriodMs: 14400000 Reward { ID: 301 Tokens { TokenTypeID: 'gold' Count: 50 } } } "
    "SocialNetworkLinkRewardGroups { GroupID: 1 Reward { ID: 321 Tokens { TokenTypeID: 'gems' Count: 20 } } }";

std::string NextBonusAt(std::int64_t at, const std::string& taken = "") {
    // The taken text goes in front of PeriodicRewardsInfo within the same collection, so it has to
    // be whole Rewards entries. The trailing space lets a caller append further profile fields, as
    // the player's badge test does with Tokens.
    return "RewardsCollection { " + taken + " PeriodicRewardsInfo { NextFreeBonusAvailableAtMs: " + std::to_string(at) +
           " } } ";
}

TEST(NotificationBadges, CountsNeverFallBelowZeroAndReadZeroWhileLocked) {
    NotificationBadges badges;
    int changes = 0;
    badges.ChangedEvent.Add(badges, [&] { ++changes; });
    badges.Remove(Type::Season);  // never counted: stays 0, still tells
    EXPECT_EQ(badges.Get(Type::Season), 0u);
    EXPECT_EQ(changes, 1);
    badges.ClearBadges(Type::Ladder, true);  // never counted: nothing, not even the event
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(badges.GetBadgesCount(Type::Ladder));

    // The last argument says whether ChangedEvent is raised. The silent Add and the loud one bring
    // the count to 2 and Remove takes it to 1, while the events go from 1 to 3: one for the loud
    // Add, one for Remove.
    badges.Add(Type::Wardrobe, false);
    badges.Add(Type::Wardrobe, true);
    badges.Remove(Type::Wardrobe);
    EXPECT_EQ(badges.Get(Type::Wardrobe), 1u);
    EXPECT_EQ(changes, 3);
    badges.ChangeBadgesCount(Type::Player, 5, false);
    EXPECT_EQ(changes, 3);

    badges.LockBadges(true);
    EXPECT_EQ(badges.Get(Type::Player), 0u);
    // Locking changes what Get answers, not the stored count, so the 5 is there again after
    // unlocking without a recount.
    EXPECT_EQ(badges.GetBadgesCount(Type::Player)->Count, 5u);
    badges.LockBadges(false);
    EXPECT_EQ(badges.Get(Type::Player), 5u);
    EXPECT_EQ(changes, 5);  // each change of the lock redraws
}

TEST(NotificationBadges, TheBankBadgeDropsWhileTheDailyBonusWaitsAndComesBackWhenItIsDue) {
    Testing::MetaWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeGameSettings, Settings);
    const std::int64_t due = world.Now() - 5;
    world.Start(NextBonusAt(due));
    auto& badges = world.meta.GetNotificationBadges();
    EXPECT_EQ(badges.Get(Type::Bank), 2u);  // the daily bonus and the link bonus

    world.meta.GetBankController().TakeDailyReward();
    ASSERT_EQ(world.tavo.takeReward.size(), 1u);
    EXPECT_EQ(world.tavo.takeReward[0].source, 6u);
    // The due time doubles as the group of the reward, which tells one free bonus from the next;
    // the pushed record below carries the same value.
    EXPECT_EQ(world.tavo.takeReward[0].groupId, due);
    // Plays the server's answer: reward 301 is taken for that due time and the next bonus lies one
    // Period ahead. The count falls to 1, the link bonus alone.
    world.PushGame(
        NextBonusAt(world.Now() + Period, "Rewards { RewardID: 301 Source: RewardSourcePeriodicFreeBonus GroupID: " +
                                              std::to_string(due) + " }"),
        {11});
    EXPECT_EQ(badges.Get(Type::Bank), 1u);

    world.clock.Advance(std::chrono::milliseconds(Period));
    // The clock now stands at the pushed due time, but it is Update that lets the wait end and
    // brings the badge up to date.
    world.meta.Update();
    EXPECT_EQ(badges.Get(Type::Bank), 2u);
}

TEST(NotificationBadges, AvatarsCountUntilTheAvatarWindowIsViewed) {
    Testing::MetaWorld world;
    world.Start(
        "Avatars { Selected: 1 Collection { ID: 1 Available: true } Collection { ID: 2 Available: true } "
        "Collection { ID: 3 Available: true } }");
    // Marked before the push, so the recount that the push brings finds avatar 3 already looked
    // at. Avatar 4 comes without Available and counts all the same.
    Game::Profile().Local().AddSingletime(Profile::SingleTimeType::AvatarLookedUp, 3u, 0, false);
    world.PushGame(
        "Avatars { Selected: 1 Collection { ID: 1 Available: true } Collection { ID: 2 Available: true } "
        "Collection { ID: 3 Available: true } Collection { ID: 4 } }",
        {pdata::PDataGameBase::kAvatarsFieldNumber});
    auto& badges = world.meta.GetNotificationBadges();
    EXPECT_EQ(badges.Get(Type::AvatarButton), 2u);  // 2 and 4: not selected, not looked at
    badges.ClearBadges(Type::AvatarButton, true);
    EXPECT_EQ(badges.Get(Type::AvatarButton), 0u);
    // Selecting 2 leaves 1 unselected. Clearing the badge did not mark 1, as it was the selected
    // avatar then and not part of the count, so it now counts as new.
    world.PushGame("Avatars { Selected: 2 Collection { ID: 1 Available: true } Collection { ID: 2 Available: true } }",
                   {pdata::PDataGameBase::kAvatarsFieldNumber});
    EXPECT_EQ(badges.Get(Type::AvatarButton), 1u);  // 1 was never marked
}

// The badges listen to each of their sources once however often they are set up, and let go of
// every one of them when released.
TEST(NotificationBadges, EachSourceIsHeardOnceAndLetGoOfOnRelease) {
    Testing::MetaWorld world;
    world.Start("");
    Metagame& meta = world.meta;
    auto& profile = MetaServices::Profile();
    // Functions rather than numbers, since the same counts are read three times: after the first
    // set-up, after the second and after release.
    const std::vector<std::pair<const char*, std::function<std::size_t()>>> sources = {
        {"avatars", [&] { return profile.Avatars().ValueChangedEvent.Count(); }},
        {"skins", [&] { return profile.Skins().ValueChangedEvent.Count(); }},
        {"season", [&] { return profile.Season().ValueChangedEvent.Count(); }},
        {"gold", [&] { return profile.Gold().ValueChangedEvent.Count(); }},
        {"gems", [&] { return profile.Gems().ValueChangedEvent.Count(); }},
        {"bank content", [&] { return meta.GetBankController().ContentChangedEvent.Count(); }},
        {"bank viewed", [&] { return meta.GetBankController().NotificationViewedEvent.Count(); }},
        {"bank updated", [&] { return meta.GetBankController().NotificationUpdatedEvent.Count(); }},
        {"player rewards", [&] { return meta.GetPlayerController().OnAvailableRewardsCountChanged.Count(); }},
        {"ladder", [&] { return meta.GetLadderController().LadderChangedEvent.Count(); }},
        {"map event", [&] { return meta.GetMapController().EventChangedEvent.Count(); }},
        {"map events", [&] { return meta.GetMapController().EventsUpdated.Count(); }},
        {"map event id", [&] { return meta.GetMapController().EventIdChangedEvent.Count(); }},
        {"kitchen", [&] { return meta.GetKitchenController().OnBuyUpgrade.Count(); }},
    };
    std::vector<std::size_t> heard;
    for (const auto& [name, count] : sources) heard.push_back(count());

    auto& badges = meta.GetNotificationBadges();
    badges.Init(meta.GetBankController(), &meta.GetPlayerController(), meta.GetLadderController(),
                meta.GetMapController(), meta.GetTutorialManager(), meta.GetKitchenController());
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(sources[i].second(), heard[i]) << sources[i].first << ": set up again";
    badges.Release();
    // Less, not zero: other parts of the meta game may listen to the same events and keep doing
    // so.
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_LT(sources[i].second(), heard[i]) << sources[i].first << ": released";
}

// Set up without the player's screen, the badges count no player rewards and hear nothing of them;
// the other kinds count as before.
// The player's badge starts at the road rewards waiting, and only with the player's screen to take
// them on.
TEST(NotificationBadges, ThePlayersBadgeStartsAtTheRewardsWaitingOnlyWithThePlayersScreen) {
    for (const bool withPlayer : {false, true}) {
        SCOPED_TRACE(withPlayer ? "with the player's screen" : "without");
        Testing::MetaWorld world;
        world.Put(SvConfigCommon::ConfigDataTypeGameSettings, Settings);
        // Replaces the one-level road of the test balance; this has to come before Start, which
        // initialises the meta game over the configs. With 150 experience the threshold of 100 is
        // passed, so one manual reward is waiting.
        world.Put(SvConfigCommon::ConfigDataTypeExpRoad,
                  "ExpRoad { ID: 1 Threshold: 0 NewAccountLevel { ID: 1 } } ExpRoad { ID: 2 Threshold: 100 "
                  "ProgressReward { Manual { ID: 2 Tokens { TokenTypeID: 'gold' Count: 50 } } } }");
        world.Start(NextBonusAt(0) + "Tokens { ActualTokens { TokenTypeID: 'exp' Count: 150 } }");
        Metagame& meta = world.meta;
        auto& player = meta.GetPlayerController();
        ASSERT_EQ(player.GetAvailableRewardsCount(), 1u);
        const std::size_t heard = player.OnAvailableRewardsCountChanged.Count();
        // A second set of badges beside the meta game's own, which already listens to the player;
        // that is why the count is compared with heard plus 1 rather than with 1.
        NotificationBadges badges;
        badges.Init(meta.GetBankController(), withPlayer ? &player : nullptr, meta.GetLadderController(),
                    meta.GetMapController(), meta.GetTutorialManager(), meta.GetKitchenController());
        EXPECT_EQ(player.OnAvailableRewardsCountChanged.Count(), heard + (withPlayer ? 1 : 0));
        EXPECT_EQ(badges.GetBadgesCount(Type::Player) ? badges.GetBadgesCount(Type::Player)->Count : 0u,
                  withPlayer ? 1u : 0u);
        EXPECT_EQ(badges.Get(Type::Bank), 2u) << "the daily and the link bonus";
        badges.Release();
    }
}

// Each change of a source recounts its badge and redraws the badges, once per count it makes,
// whatever the counts: a change of the ladder, of the bank's content or marks, of the kitchen's
// upgrades, of the events' list (which recounts the events and the kitchen), of the event chosen,
// of a wallet and of the avatars, skins and season in the profile.
TEST(NotificationBadges, EachSourcesChangeRedrawsTheBadges) {
    Testing::MetaWorld world;
    world.Start("");
    auto& badges = world.meta.GetNotificationBadges();
    auto& meta = world.meta;
    auto& profile = MetaServices::Profile();
    Trackable listener;
    int redraws = 0;
    badges.ChangedEvent.Add(listener, [&] { ++redraws; });
    // The last field is the number of redraws expected from one change. The wallets are moved by 5
    // so that the value really differs, and the profile records are replaced by new empty ones.
    const std::vector<std::tuple<const char*, std::function<void()>, int>> sources = {
        {"ladder", [&] { meta.GetLadderController().LadderChangedEvent.Raise(); }, 1},
        {"bank content", [&] { meta.GetBankController().ContentChangedEvent.Raise(); }, 1},
        {"bank viewed", [&] { meta.GetBankController().NotificationViewedEvent.Raise(); }, 1},
        {"bank updated", [&] { meta.GetBankController().NotificationUpdatedEvent.Raise(); }, 1},
        {"kitchen bought", [&] { meta.GetKitchenController().OnBuyUpgrade.Raise(); }, 1},
        {"events listed", [&] { meta.GetMapController().EventsUpdated.Raise(); }, 2},
        {"event chosen", [&] { meta.GetMapController().EventIdChangedEvent.Raise(); }, 2},  // and the ladder's
        {"gold", [&] { profile.Gold().SetValue(profile.Gold().GetValue() + 5); }, 1},
        {"gems", [&] { profile.Gems().SetValue(profile.Gems().GetValue() + 5); }, 1},
        {"avatars", [&] { profile.Avatars().SetValue(std::make_shared<const pdata::Avatars>(pdata::Avatars{})); }, 1},
        {"skins", [&] { profile.Skins().SetValue(std::make_shared<const pdata::Skins>(pdata::Skins{})); }, 1},
        {"season",
         [&] { profile.Season().SetValue(std::make_shared<const pdatalegacy::Season>(pdatalegacy::Season{})); }, 1},
    };
    for (const auto& [name, change, times] : sources) {
        redraws = 0;
        change();
        EXPECT_EQ(redraws, times) << name;
    }
    // The ladder event was raised and yet the count is 0: an event makes the badges count again,
    // it does not add one by itself.
    EXPECT_EQ(badges.Get(Type::Ladder), 0u);
}

// The map's badge counts the events that are new to the player, not the one chosen: choosing an
// event marks it seen on this device, and a seen event counts no more.
TEST(NotificationBadges, TheMapsBadgeCountsNewEventsOtherThanTheOneChosen) {
    Testing::MetaWorld world;
    world.Start("");
    auto& badges = world.meta.GetNotificationBadges();
    const auto seen = [](std::uint32_t activity, std::int64_t sub) {
        return Game::Profile().Local().IsSingletimeHappened(Profile::SingleTimeType::EventChoose, activity, sub);
    };
    EXPECT_EQ(badges.Get(Type::Event), 1u) << "the beginners' event; the kitchen is the one chosen";
    EXPECT_TRUE(seen(11, 0));
    EXPECT_FALSE(seen(21, 5));
    // The player opens the map and picks the beginners' event.
    world.meta.GetMapController().FocusMapWindow();
    world.meta.GetMapController().SetActivity(2, 21, 5);
    EXPECT_TRUE(seen(21, 5));
    // Activity 11 is no longer the chosen one, so it would count as 1 if its choice at the start
    // had not marked it seen.
    EXPECT_EQ(badges.Get(Type::Event), 0u) << "the kitchen was seen before";
}

struct BadgeScreens : Testing::MetaScreens {};

TEST_F(BadgeScreens, TheShopButtonCarriesTheBankCountAndHidesItWhileALessonRuns) {
    Put(SvConfigCommon::ConfigDataTypeGameSettings, Settings);
    Start(NextBonusAt(TimeData::ServerUnixTimeNowMs() - 5));
    meta.GetNotificationBadges().LockBadges(false);  // whatever lesson the empty profile began
    auto* shell = ui->GetWindow<LobbyWindowV2>();
    // Found by its path in the lobby's object tree, so renaming an object on that path breaks the
    // test.
    auto* badge = shell->Object().Find("Safe/Bar/Buttons/Bank")->GetComponent<NotificationBadge>();
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(badge->Icon(), nullptr);
    EXPECT_EQ(badge->Icon()->CountText().GetText(), "2");
    Shoot("lobby_bank_badge");
    meta.GetNotificationBadges().LockBadges(true);
    // No frame passes between the lock and this check, so the widget has to answer the change
    // within the call. While locked it has no icon at all, which is why Icon() is asked again
    // after unlocking rather than kept.
    EXPECT_EQ(badge->Icon(), nullptr);
    meta.GetNotificationBadges().LockBadges(false);
    ASSERT_NE(badge->Icon(), nullptr);
    EXPECT_EQ(badge->Icon()->CountText().GetText(), "2");
}

}  // namespace
}  // namespace Zestory
