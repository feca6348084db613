#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "profile/profile_fields.h"

namespace Zestory {
namespace {

template <class T>
std::shared_ptr<const T> Parse(const std::string& text) {
    auto message = std::make_shared<T>();
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, message.get())) << text;
    return message;
}

// A field whose document part is `text`.
template <class Field, class T>
void Bind(Field& field, const std::string& text) {
    field.Initialize(1, [part = Parse<T>(text)] { return part; });
}

// One event record of an activity run with its level chain, and the activity's completion.
std::string Chain(std::uint32_t activity, std::int64_t run, const std::string& levels, bool completed = false) {
    return "Events { Activity { ID: " + std::to_string(activity) + " SubActivityID: " + std::to_string(run) +
           " Levels { " + levels + " } }" +
           (completed ? " CompletedProgresses { ActivityID: " + std::to_string(activity) + " }" : "") + " }";
}

// Activity 5 is a chain of five levels (51 to 55) with the first two completed; activity 6 lists
// level 61 as not completed in its first record and as completed in a later one; activity 7 was
// completed with level 71 no longer in its chain.
const std::string Played =
    Chain(5, 3,
          "Levels { LevelID: 51 IsCompleted: true PlayedCounter: 2 } Levels { LevelID: 52 IsCompleted: true }"
          " Levels { LevelID: 53 } Levels { LevelID: 54 } Levels { LevelID: 55 }") +
    Chain(6, 0, "Levels { LevelID: 61 }") + " Events { CompletedProgresses { ActivityID: 6 } }" +
    Chain(7, 0, "Levels { LevelID: 72 }") + " Events { CompletedProgresses { ActivityID: 7 } }" +
    Chain(5, 6, "Levels { LevelID: 51 PlayedCounter: 1 }") +
    " Events { Activity { ID: 8 GoldCap { LastResetAt: 1700 CurValue: 40 } } }";

TEST(EventsField, LevelLookUpsFollowTheFirstRecordOfTheActivity) {
    Profile::EventsSynchedField events;
    Bind<Profile::EventsSynchedField, pdata::Events>(events, Played);

    EXPECT_EQ(events.GetCurrentLevelNumber(5), 3u);
    EXPECT_EQ(events.GetLevelNumber(5, 52), 2u);
    EXPECT_EQ(events.GetLevelNumber(5, 54), 3u);
    EXPECT_EQ(events.GetLastPlayedLevel(5), 52u);
    EXPECT_EQ(events.GetLastSubActivity(5), 3) << "the run of the first record";
    EXPECT_EQ(events.GetLastSubActivity(9), 0) << "no record";
    EXPECT_TRUE(events.IsPlayedAnyLevel(5, 3));
    EXPECT_FALSE(events.IsPlayedAnyLevel(5, 4));
    EXPECT_TRUE(events.IsPlayedAnyLevel(5, 6)) << "played once";
    EXPECT_FALSE(events.IsPlayedAnyLevel(6, 3)) << "activity 5's run 3 is no run of activity 6";
    EXPECT_FALSE(events.IsActivityCompleted(5));

    // The first record's answer wins over a later completion of the activity.
    EXPECT_FALSE(events.IsLevelCompleted(6, 61));
    EXPECT_FALSE(events.IsLevelCompleted(8, 51)) << "another activity's level";
    EXPECT_TRUE(events.IsActivityCompleted(6));
    // A completed activity counts every level as completed, also one no longer in its chain.
    EXPECT_TRUE(events.IsLevelCompleted(7, 71));

    // An activity without a record: level numbers start at 1, nothing is completed or capped.
    EXPECT_EQ(events.GetCurrentLevelNumber(9), 1u);
    EXPECT_EQ(events.GetLevelNumber(9, 91), 1u);
    EXPECT_FALSE(events.IsLevelCompleted(9, 91));
    EXPECT_EQ(events.GetGoldCapData(5), std::make_pair(0u, std::int64_t(0)));
    EXPECT_EQ(events.GetGoldCapData(8), std::make_pair(40u, std::int64_t(1700)));
    EXPECT_EQ(events.GetGoldCapData(99), std::make_pair(0u, std::int64_t(0))) << "no such activity";
    EXPECT_EQ(events.GetPreviousBestResult(9, 0), 0) << "no record, no best result";
    EXPECT_EQ(events.GetActivityProgress(9, 0), 0u);
    EXPECT_EQ(events.GetLastPlayedLevel(9), 0u) << "no level played";

    // Before the document has any events, nothing is played and nothing has progress.
    Profile::EventsSynchedField none;
    EXPECT_EQ(none.GetActivityProgress(5, 0), 0u);
    EXPECT_EQ(none.GetPreviousBestResult(5, 0), 0);
    EXPECT_EQ(none.GetLastPlayedLevel(5), 0u);
    EXPECT_EQ(none.GetCurrentLevelNumber(5), 1u);
}

// Progress and best result belong to one run of one activity: a record of another activity, or of
// another run, before it tells nothing.
TEST(EventsField, ProgressAndBestResultAreThoseOfTheRunAskedFor) {
    Profile::EventsSynchedField events;
    const auto run = [](int activity, int sub, int progress, int best) {
        return "Events { Activity { ID: " + std::to_string(activity) + " SubActivityID: " + std::to_string(sub) +
               " Progress { Value: " + std::to_string(progress) + " } BestCoinsResult: " + std::to_string(best) +
               " } }";
    };
    Bind<Profile::EventsSynchedField, pdata::Events>(
        events, " Events { ID: 1 }" + run(5, 3, 10, 100) + run(6, 4, 20, 200) + run(5, 4, 30, 300));
    struct Case {
        std::uint32_t activity;
        std::int64_t sub;
        std::uint32_t progress;
        std::int64_t best;
    };
    for (const Case& c : {Case{5, 3, 10, 100}, Case{6, 4, 20, 200}, Case{5, 4, 30, 300}, Case{6, 3, 0, 0}}) {
        EXPECT_EQ(events.GetActivityProgress(c.activity, c.sub), c.progress) << c.activity << "/" << c.sub;
        EXPECT_EQ(events.GetPreviousBestResult(c.activity, c.sub), c.best) << c.activity << "/" << c.sub;
    }
}

// The player's name is shown without the number that makes it unique, from binding on, before any
// change of the document.
TEST(SharedSettingsField, ThePlayersNameIsCleanFromTheStart) {
    Profile::SharedSettingsSynchedField settings;
    Bind<Profile::SharedSettingsSynchedField, pdata::Settings>(settings, "NameData { Name: 'Ann|0042' }");
    EXPECT_EQ(settings.PlayerName(), "Ann");
    EXPECT_EQ(settings.FullName(), "Ann|0042");
}

TEST(EventsField, ACompletedActivityIsAtItsLastLevel) {
    Profile::EventsSynchedField events;
    Bind<Profile::EventsSynchedField, pdata::Events>(
        events, Chain(5, 3,
                      "Levels { LevelID: 51 IsCompleted: true } Levels { LevelID: 52 IsCompleted: true }"
                      " Levels { LevelID: 53 IsCompleted: true } Levels { LevelID: 54 IsCompleted: true }"
                      " Levels { LevelID: 55 IsCompleted: true }",
                      true));

    EXPECT_EQ(events.GetCurrentLevelNumber(5), 5u);
    EXPECT_EQ(events.GetLastPlayedLevel(5), 55u);
    // Completed with its chain gone, it has no last level.
    Bind<Profile::EventsSynchedField, pdata::Events>(events, Chain(5, 3, "", true));
    EXPECT_EQ(events.GetLastPlayedLevel(5), 0u);
}

TEST(KitchensField, ChangedDevicesAreThoseWhoseQualityOrAmountDiffer) {
    const auto kitchen = [](const std::string& devices) {
        return Parse<pdata::Kitchens>("Kitchens { ID: 2 " + devices + " }");
    };
    const std::string grill = "Devices { TypeID: 3 Grades { GradeType: 1 GradeLevel: 1 } }";
    const std::string pan = "Devices { TypeID: 4 Grades { GradeType: 2 GradeLevel: 1 } }";
    const std::string betterPan = "Devices { TypeID: 4 Grades { GradeType: 2 GradeLevel: 2 } }";
    const auto types = [](const std::vector<pdata::KitchenDevice>& devices) {
        std::vector<int> found;
        found.reserve(devices.size());
        for (const auto& device : devices) found.push_back(int(device.typeid_()));
        return found;
    };
    using K = Profile::KitchensSynchedField;

    EXPECT_EQ(types(K::GetChangedDevices(kitchen(grill + pan).get(), kitchen(grill).get(), 2)), std::vector{4});
    EXPECT_EQ(types(K::GetChangedDevices(kitchen(grill + betterPan).get(), kitchen(grill + pan).get(), 2)),
              std::vector{4});
    EXPECT_TRUE(K::GetChangedDevices(kitchen(grill + pan).get(), kitchen(grill + pan).get(), 2).empty());
    // A kitchen new in the document reports every device; one gone from it reports none.
    EXPECT_EQ(types(K::GetChangedDevices(kitchen(grill + pan).get(), nullptr, 2)), (std::vector{3, 4}));
    EXPECT_TRUE(K::GetChangedDevices(nullptr, kitchen(grill).get(), 2).empty());
}

// A kitchen's matches of a rank are its counter's value; no counter, or no such kitchen, none.
TEST(KitchensField, MatchesOfARankAreItsCountersOrNone) {
    Profile::KitchensSynchedField kitchens;
    Bind<Profile::KitchensSynchedField, pdata::Kitchens>(
        kitchens, "Kitchens { ID: 2 MatchmakingInfo { Counters { Rank: MatchmakingRankGood Value: 4 } } }");
    EXPECT_EQ(kitchens.GetMatchesCountWithRank(2, config_common::MatchmakingRankGood), 4);
    EXPECT_EQ(kitchens.GetMatchesCountWithRank(2, config_common::MatchmakingRankBad), 0);
    EXPECT_EQ(kitchens.GetMatchesCountWithRank(3, config_common::MatchmakingRankGood), 0);
}

// A kitchen's device or product of a type is found in that kitchen only.
TEST(KitchensField, FindsADeviceOrAProductOfAKitchenByType) {
    Profile::KitchensSynchedField kitchens;
    Bind<Profile::KitchensSynchedField, pdata::Kitchens>(
        kitchens,
        "Kitchens { ID: 2 Devices { TypeID: 3 Grades { GradeType: 1 GradeLevel: 2 } }"
        " Products { TypeID: Meat Grades { GradeType: 1 GradeLevel: 3 } } }");
    const auto* device = kitchens.GetDevice(2, config_common::DeviceTypeID(3));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->grades(0).gradelevel(), 2u);
    const auto* product = kitchens.GetProduct(2, config_common::Meat);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->grades(0).gradelevel(), 3u);
    EXPECT_EQ(kitchens.GetDevice(2, config_common::DeviceTypeID(4)), nullptr);
    EXPECT_EQ(kitchens.GetProduct(3, config_common::Meat), nullptr) << "another kitchen";
}

TEST(ChestsField, FindsTheChestOfASourceAndClearsTheAnswerOtherwise) {
    Profile::ChestsSynchedField chests;
    Bind<Profile::ChestsSynchedField, pdatalegacy::Chests>(
        chests,
        "ChestEntries { ChestType: 2 ChestSources { ChestSourceID: 3 Count: 5 } }"
        " ChestEntries { ChestType: 4 ChestSources { ChestSourceID: 1 Count: 1 } }");
    Profile::ChestData data;
    ASSERT_TRUE(chests.GetChestData(config_common::ChestSourceID(3), data));
    EXPECT_EQ(std::tuple(int(data.ChestType), int(data.ChestSourceId), data.Count), std::tuple(2, 3, 5u));
    EXPECT_FALSE(chests.GetChestData(config_common::ChestSourceID(7), data));
    EXPECT_EQ(data.Count, 0u);
    // The lobby's chest is the one of source 3, the tutorial's of source 1.
    ASSERT_TRUE(chests.GetLobbyChest(data));
    EXPECT_EQ(data.Count, 5u);
    EXPECT_EQ(chests.GetLobbyChestsCount(), 5u);
    EXPECT_EQ(int(chests.GetLobbyChestType()), 2);
    ASSERT_TRUE(chests.GetTutorialChest(data));
    EXPECT_EQ(int(data.ChestType), 4);

    // An event's chest is that of its event type's source: 5, 6 and 7 for types 1, 2 and 4.
    Bind<Profile::ChestsSynchedField, pdatalegacy::Chests>(
        chests,
        "ChestEntries { ChestType: 5 ChestSources { ChestSourceID: 5 Count: 1 } }"
        " ChestEntries { ChestType: 6 ChestSources { ChestSourceID: 6 Count: 1 } }"
        " ChestEntries { ChestType: 7 ChestSources { ChestSourceID: 7 Count: 1 } }"
        " ChestEntries { ChestType: 8 ChestSources { ChestSourceID: 0 Count: 1 } }");
    for (const auto& [type, chest] : {std::pair{1, 5}, std::pair{2, 6}, std::pair{4, 7}, std::pair{3, 8}}) {
        ASSERT_TRUE(chests.GetEventChest(config_common::EventType(type), data)) << type;
        EXPECT_EQ(int(data.ChestType), chest) << type;
    }
    EXPECT_FALSE(chests.GetLobbyChest(data));
    EXPECT_EQ(chests.GetLobbyChestsCount(), 0u) << "no chest of the lobby's source, none to show";
}

// Each avatar is as available as its own entry says; one the collection lacks, or any before the
// document, is not.
TEST(AvatarsField, EachAvatarIsAsAvailableAsItsOwnEntry) {
    Profile::AvatarsSynchedField avatars;
    EXPECT_FALSE(avatars.IsAvailable(5));
    Bind<Profile::AvatarsSynchedField, pdata::Avatars>(
        avatars, "Collection { ID: 5 Available: false } Collection { ID: 6 Available: true }");
    EXPECT_FALSE(avatars.IsAvailable(5));
    EXPECT_TRUE(avatars.IsAvailable(6));
    EXPECT_FALSE(avatars.IsAvailable(7));
}

// The emoji on offer are the ones the player selected, in their order; none before the document.
TEST(EmojiField, OffersTheSelectedEmojiInOrder) {
    Profile::EmojiSynchedField emoji;
    EXPECT_TRUE(emoji.GetAvailableEmojies().empty());
    Bind<Profile::EmojiSynchedField, pdata::Emoji>(emoji, "Selected: 5 Selected: 2 Selected: 9");
    EXPECT_EQ(emoji.GetAvailableEmojies(), (std::vector<std::int32_t>{5, 2, 9}));
}

// A skin may be worn only once unlocked: collected cards alone do not make it available, and one
// that is not collected at all is not.
TEST(SkinsField, OnlyAnUnlockedSkinIsAvailable) {
    Profile::SkinsSynchedField skins;
    Bind<Profile::SkinsSynchedField, pdata::Skins>(skins,
                                                   "Collection { SkinID: SkinIDGirlPrincess Cards: 3 Available: false }"
                                                   " Collection { SkinID: SkinIDGirlGinger Cards: 1 Available: true }");
    EXPECT_FALSE(skins.IsAvailable(config_common::SkinIDGirlPrincess));
    EXPECT_TRUE(skins.IsAvailable(config_common::SkinIDGirlGinger));
    EXPECT_FALSE(skins.IsAvailable(config_common::SkinID(7))) << "not in the collection";
    EXPECT_EQ(skins.GetSkinCount(config_common::SkinIDGirlPrincess), 3u);
    EXPECT_EQ(Profile::SkinsSynchedField().SelectedSkin(), config_common::SkinID(0)) << "none without a document";
}

TEST(BoostersField, CountsAndSelectionsMatchIdAndGradeRankTogether) {
    Profile::BoostersSynchedField boosters;
    Bind<Profile::BoostersSynchedField, pdata::Boosters>(
        boosters,
        "Active { Boosters { ID: 1 Count: 4 GradeRank: 1 } Boosters { ID: 1 Count: 9 GradeRank: 0 } }"
        " Passive { Boosters { ID: 2 Count: 3 GradeRank: 0 } SelectionBoosterGrades { BoosterID: 2 GradeRank: 1 } }");

    EXPECT_EQ(boosters.GetActiveBoosterCount(1, 0), 9u);
    EXPECT_EQ(boosters.GetActiveBoosterCount(1, 2), 0u);
    EXPECT_EQ(Profile::BoostersSynchedField().GetActiveBoosterCount(1, 0), 0u) << "no document holds none";
    EXPECT_EQ(Profile::BoostersSynchedField().GetPassiveBoosterCount(2, 0), 0u);
    EXPECT_FALSE(Profile::BoostersSynchedField().IsBoosterSelected(2, 1));
    EXPECT_EQ(boosters.GetPassiveBoosterCount(2, 0), 3u);
    EXPECT_EQ(boosters.GetPassiveBoosterCount(1, 0), 0u);
    EXPECT_TRUE(boosters.IsBoosterSelected(2, 1));
    EXPECT_FALSE(boosters.IsBoosterSelected(2, 0));

    Profile::RewardsCollectionSynchedField rewards;
    Bind<Profile::RewardsCollectionSynchedField, pdata::RewardsCollection>(
        rewards, "Rewards { RewardID: 11 Source: RewardSourceExpRoad GroupID: 3 }");
    EXPECT_TRUE(rewards.IsRewardAlreadyReceived(11, 3, config_common::RewardSourceExpRoad));
    EXPECT_FALSE(rewards.IsRewardAlreadyReceived(11, 3, config_common::RewardSourceKitchenUpgradeProgress));
    EXPECT_FALSE(rewards.IsRewardAlreadyReceived(11, 4, config_common::RewardSourceExpRoad));
}

}  // namespace
}  // namespace Zestory
