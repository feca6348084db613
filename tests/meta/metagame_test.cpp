/*
 * Checks the meta game as a whole: a MetaWorld starts a profile from text, the test moves the
 * profile, the clock or a controller, and then reads what the meta game reports. Lost or doubled
 * subscriptions show up by comparing listener counts taken around set-up and release. The tests on
 * gains read a counter that starts over with each reading, so the order of readings matters in
 * them.
 */
#include <gtest/gtest.h>

#include "configs/booster_configs.h"
#include "core/avatars_controller.h"
#include "meta/meta_services.h"
#include "pdatalegacy/tavo/season.pb.h"
#include "profile/profile_facade.h"

#include "arena/arena_controller.h"
#include "arena/room/room.h"
#include "meta_world.h"

namespace Zestory {
namespace {

using Testing::MetaWorld;

// How many listen to each of the profile's fields and to each of its other events.
std::vector<std::size_t> ProfileListeners() {
    auto& p = Game::Profile();
    // The order is fixed, so two snapshots compare event by event: a listener lost on one event
    // and gained on another still makes them differ, where a sum would not.
    return {p.Gold().ValueChangedEvent.Count(),
            p.HistoryGold().ValueChangedEvent.Count(),
            p.Gems().ValueChangedEvent.Count(),
            p.Exp().ValueChangedEvent.Count(),
            p.Level().ValueChangedEvent.Count(),
            p.SimpleTokens().ValueChangedEvent.Count(),
            p.Kitchens().ValueChangedEvent.Count(),
            p.Kitchens().KitchenUpgradedEvent.Count(),
            p.Stats().ValueChangedEvent.Count(),
            p.Quests().ValueChangedEvent.Count(),
            p.Events().ValueChangedEvent.Count(),
            p.Achievements().ValueChangedEvent.Count(),
            p.Chests().ValueChangedEvent.Count(),
            p.Skins().ValueChangedEvent.Count(),
            p.Skins().UnlockedEvent.Count(),
            p.Avatars().ValueChangedEvent.Count(),
            p.Avatars().PreferredAvatarChangedEvent.Count(),
            p.Emoji().ValueChangedEvent.Count(),
            p.Season().ValueChangedEvent.Count(),
            p.Tutorial().ValueChangedEvent.Count(),
            p.RewardsCollection().ValueChangedEvent.Count(),
            p.Boosters().ValueChangedEvent.Count(),
            p.SharedSettings().ValueChangedEvent.Count(),
            p.ClientSettings().ValueChangedEvent.Count(),
            p.ProfileDataUpdateEvent.Count()};
}

TEST(Metagame, ResumingBeforeInitializeTouchesNothingAndReleaseUnhooksTheLevelFlow) {
    MetaWorld world;
    world.StartProfile("");
    // StartProfile gives a profile without initialising the meta game, which Start would do at
    // once, so this snapshot is the state that Release has to bring back.
    const auto listeners = ProfileListeners();
    world.meta.ApplicationUnpauseHandler(std::chrono::minutes(20));
    EXPECT_TRUE(world.meta.GetMapController().ExistingEvents().empty());
    EXPECT_EQ(Game::Profile().Local().CurrentActivityId(), 0u);

    world.meta.Initialize();
    EXPECT_TRUE(Game::Arena().makeFinishGameController);
    EXPECT_TRUE(Game::GetRoom().openLobby);
    // Without this the comparison after Release would also hold for a meta game that never
    // listened to anything.
    EXPECT_NE(ProfileListeners(), listeners);
    world.meta.Release();
    EXPECT_FALSE(world.meta.IsInitialized());
    EXPECT_FALSE(Game::Arena().makeFinishGameController);
    EXPECT_FALSE(Game::GetRoom().openLobby);
    // Released, no part of the meta game hears the profile any more.
    EXPECT_EQ(ProfileListeners(), listeners);
}

// Each part set up again over the same profile hears it as often as the first time.
TEST(Metagame, EachPartSetUpAgainHearsTheProfileAsOftenAsBefore) {
    MetaWorld world;
    world.Start("");
    Metagame& m = world.meta;
    // Each entry repeats one part's Init on controllers that Start has already set up, so a part
    // that adds its listeners without dropping the earlier ones raises a count.
    const std::vector<std::pair<const char*, std::function<void()>>> parts = {
        {"bank",
         [&] {
             m.GetBankController().Init(m.GetRewardsController(), m.GetTimerManager(), &m.GetSocialServicesController(),
                                        &m.GetCurrencyConversionController());
         }},
        {"wardrobe",
         [&] { m.GetWardrobeController().Init(m.GetCurrencyConversionController(), m.GetRewardsController()); }},
        {"kitchen preview", [&] { m.GetKitchenPreviewController().Init(m.GetLobbyController()); }},
        {"player", [&] { m.GetPlayerController().Init(m.GetRewardsController()); }},
        {"offline ladder", [&] { m.GetOfflineLadderController().Init(m.GetRewardsController()); }},
        {"previous ladders",
         [&] { m.GetPreviousLadderController().Init(m.GetRewardsController(), m.GetTimerManager()); }},
        {"live ladder",
         [&] { m.GetLadderController().Init(m.GetRewardsController(), m.GetTimerManager(), m.GetMapController()); }},
        {"kitchens",
         [&] {
             m.GetKitchenController().Init(m.GetMapController(), m.GetRewardsController(),
                                           m.GetCurrencyConversionController());
         }},
        {"offers", [&] { m.GetOffersController().Init(m.GetBankController()); }},
        {"social links",
         [&] { m.GetSocialServicesController().Init(m.GetRewardsController(), *m.GetSocialLinkService()); }},
        {"level start",
         [&] {
             m.GetStartLevelController().Init(m.GetLobbyController(), &m.GetKitchenController(),
                                              &m.GetBoosterBuyController());
         }},
        {"badges",
         [&] {
             m.GetNotificationBadges().Init(m.GetBankController(), &m.GetPlayerController(), m.GetLadderController(),
                                            m.GetMapController(), m.GetTutorialManager(), m.GetKitchenController());
         }},
    };
    const auto once = ProfileListeners();
    for (const auto& [name, setUp] : parts) {
        setUp();
        // The snapshot is not renewed between parts, so an extra listener left by one part fails
        // the parts after it too; the first name reported is the one to look at.
        EXPECT_EQ(ProfileListeners(), once) << name;
    }
}

// Season tokens count what the season's progress rose by since the last look; a record that goes
// away brings none.
// Without a scene nothing has a picture: an avatar known by its key asks for none rather than
// reaching into visuals that were never loaded.
TEST(Metagame, WithoutASceneAnAvatarHasNoPicture) {
    MetaWorld world;
    world.Start("");
    AvatarsController avatars{nullptr, nullptr};
    // Puts the former controller back when the test ends, also when the ASSERT below returns
    // early. Being declared after avatars it is destroyed first, so the global lets go of the
    // local controller before that one is gone.
    const struct Restore {
        AvatarsController* before;
        ~Restore() { Game::avatarsController = before; }
    } restore{std::exchange(Game::avatarsController, &avatars)};
    avatars.Initialize(*MetaServices::Config<Configs::AvatarsConfigEntity>());
    // Avatar 1 must be known by its key here, otherwise the null picture below could simply mean
    // an unknown avatar.
    ASSERT_TRUE(avatars.GetAvatarBuiltinKey(1, false).has_value());
    EXPECT_EQ(MetaServices::AvatarSprite(1), nullptr);
    EXPECT_EQ(MetaServices::EmojiSprite(1), nullptr);
}

TEST(Metagame, SeasonTokensCountOnlyTheProgressGained) {
    MetaWorld world;
    world.Start("");
    auto& season = MetaServices::Profile().Season();
    const auto set = [&](const std::string& record) {
        season.SetValue(std::make_shared<const pdatalegacy::Season>(Testing::Parse<pdatalegacy::Season>(record)));
    };
    const auto gained = [&] { return world.meta.GetRewardingResources(RewardingResources::Type::SeasonToken, true); };
    set("Progress: 2");
    EXPECT_EQ(gained(), 2u);
    set("Progress: 5");
    set("Progress: 4");
    // From 2 to 5 the gain is 3, and the fall to 4 takes nothing off it: the result is 3, not the
    // 2 that comparing 4 with 2 would give. The 2 read before is not counted again.
    EXPECT_EQ(gained(), 3u) << "a fall adds nothing";
    set("");
    season.SetValue(nullptr);
    EXPECT_EQ(gained(), 0u);
}

// The lobby's event bar runs up by what the activity chosen on the map gained, never by another
// activity's progress.
TEST(Metagame, EventProgressCountsOnlyWhatTheChosenActivityGained) {
    MetaWorld world;
    const auto events = [](int first, int second) {
        return "Events { " + MetaWorld::Run(1, 11, 0, first) + " " + MetaWorld::Run(2, 21, 5, second) + " }";
    };
    world.Start(events(5, 3));
    world.meta.GetMapController().SetActivity(2, 21, 5);
    const auto gained = [&] { return world.meta.GetRewardingResources(RewardingResources::Type::EventProgress, true); };
    // Throws away whatever starting and choosing the activity counted, so the next reading covers
    // the push alone.
    gained();
    world.PushGame(events(9, 5), {pdata::PDataGameBase::kEventsFieldNumber});
    // The chosen activity 21 goes from 3 to 5, which gives 2; the 4 that activity 11 gains from 5
    // to 9 is left out.
    EXPECT_EQ(gained(), 2u);
    world.PushGame(events(12, 5), {pdata::PDataGameBase::kEventsFieldNumber});
    EXPECT_EQ(gained(), 0u) << "only the other activity gained";
}

TEST(Metagame, TheBaseEventIsAvailableWithADefaultEventAndNoBeginnersOne) {
    struct Case {
        const char* tokens;
        std::int64_t lastBeginnerRun;
        bool available;
    };
    // The first case lacks the online key. With the key the base event stays closed while 5, the
    // run of the beginners' activity, is stored as the last one available, and opens when 4 is.
    const Case cases[] = {{"", 0, false}, {"online", 5, false}, {"online", 4, true}};
    for (const auto& c : cases) {
        MetaWorld world;
        // The tokens text is just a switch: anything not empty brings in OnlineOpen, and the word
        // itself labels a failure.
        world.Start(std::string(c.tokens).empty() ? "" : MetaWorld::OnlineOpen());
        Game::Profile().Local().SetLastAvailableBeginnerSubActivityId(c.lastBeginnerRun);
        world.meta.GetMapController().UpdateEvents();
        EXPECT_EQ(world.meta.IsBaseEventAvailable(), c.available) << c.tokens << c.lastBeginnerRun;
    }
}

TEST(Metagame, AnActivityTimerEndingDuringALevelFiresAtTheFirstLobbyFrame) {
    MetaWorld world;
    world.Start("");
    world.meta.GetMapController().SetActivity(2, 21, 5);
    auto* timer = world.meta.GetCurrentActivityTimer();
    ASSERT_NE(timer, nullptr);
    int ends = 0;
    Trackable owner;
    timer->EndTimeEvent.Add(owner, [&] { ++ends; });
    world.clock.AdvanceMillis(std::int64_t{13} * 3'600'000);  // a long level: the meta game was not ticked
    EXPECT_EQ(ends, 0);
    // Moving the clock raises nothing by itself; the timer notices in Update that its end has
    // passed, and then fires once although that is hours late.
    world.meta.Update();
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace Zestory
