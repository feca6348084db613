/*
 * Feeds small balances, written as protobuf text, to the configuration entities and checks what
 * their look-ups answer. EntityFrom parses each text into the entity's own message type and hands
 * it to UpdateConfig, so a test works on entities built just for it. Several texts repeat an id on
 * purpose, to pin down which of the entries wins, and most tests also ask for something that is
 * not there, to pin down the answer for a miss. Where a miss is expected to log, an ExpectLogError
 * object is declared before the look-up that causes it. Two tests call UpdateConfig a second time
 * on the same entity, which must replace everything the first message brought.
 */
#include <gtest/gtest.h>

#include "config_text.h"
#include "configs/booster_configs.h"
#include "configs/bot_configs.h"
#include "configs/economy_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using namespace Configs;
using Testing::EntityFrom;
using Testing::ExpectLogError;

TEST(ExchangeRatesConfig, TheFirstRateOfATypeCountsAndAMissingOneIsMinusOne) {
    // The same type stands twice with different values, so the answer tells which entry wins: 40
    // means the first, 60 would mean the last.
    const auto rates = EntityFrom<ExchangeRatesConfigEntity>(R"(
        ExchangeRates { ExchangeType: ExchangeTypeGemToGold Value: 40 }
        ExchangeRates { ExchangeType: ExchangeTypeGemToGold Value: 60 }
    )");
    EXPECT_EQ(rates->GetRateValue(SvConfigCommon::ExchangeTypeGemToGold), 40.0);
    // Declared ahead of the look-up that fails. That miss answers -1 and not 0, so a caller has to
    // test for the negative value before multiplying by the rate.
    ExpectLogError missing("Can't find exhange type");
    EXPECT_EQ(EntityFrom<ExchangeRatesConfigEntity>("")->GetRateValue(SvConfigCommon::ExchangeTypeGemToGold), -1.0);
}

// A balance read again (the server's after the one built in) answers from the new message only: no
// index keeps an entry of the old one.
TEST(ConfigEntities, AnEntityUpdatedAgainAnswersFromTheNewMessageOnly) {
    using Testing::MessageFor;
    // Both messages use tier 1 but name different skins. A list that was added to and not rebuilt
    // would hold two skins after the second update, with avatar 10 still in front.
    const auto skins = EntityFrom<SkinsConfigEntity>("Tiers { ID: 1 Skins { SkinID: SkinIDGirlGinger AvatarID: 10 } }");
    skins->UpdateConfig(MessageFor(*skins, "Tiers { ID: 1 Skins { SkinID: SkinIDBoyHipster AvatarID: 13 } }"));
    // The size is asserted, not just expected, because the next line reads element 0 and must not
    // run on an empty list.
    ASSERT_EQ(skins->AllSkins().size(), 1u);
    EXPECT_EQ(skins->AllSkins()[0]->avatarid(), 13u);

    // Area 3 is in both messages and grows from one zone to two, while area 4 is only in the
    // first. This checks both that a repeated id shows its new content and that a dropped id stops
    // being found.
    const auto areas = EntityFrom<BotAreasConfigEntity>("Areas { AreaID: 3 Zones { } } Areas { AreaID: 4 }");
    areas->UpdateConfig(MessageFor(*areas, "Areas { AreaID: 3 Zones { } Zones { } }"));
    ASSERT_NE(areas->GetArea(3), nullptr);
    EXPECT_EQ(areas->GetArea(3)->zones_size(), 2);
    EXPECT_EQ(areas->GetArea(4), nullptr);

    // The skin is deliberately the same in both lots. The skin index keeps the first lot it meets,
    // so an entry left from the first message would win over the second one and the answer would
    // stay "old". The boosters differ instead, 5 and 6 before and 7 after, to show that ids
    // missing from the new message are forgotten.
    const auto shop = EntityFrom<ShopConfigEntity>(R"(InternalLotTypes { LotTypeID: "old" Reward {
        Skins { SkinID: SkinIDGirlGinger } ActiveBoosters { BoosterID: 5 Count: 3 } PassiveBoosters { BoosterID: 6 Count: 1 } } })");
    shop->UpdateConfig(MessageFor(*shop, R"(InternalLotTypes { LotTypeID: "new" Reward {
        Skins { SkinID: SkinIDGirlGinger } PassiveBoosters { BoosterID: 7 Count: 2 } } })"));
    ASSERT_NE(shop->GetSkinLotType(SvConfigCommon::SkinIDGirlGinger), nullptr);
    EXPECT_EQ(shop->GetSkinLotType(SvConfigCommon::SkinIDGirlGinger)->lottypeid(), "new");
    // The second argument picks the kind of booster: true for active, false for passive. Each old
    // booster is asked for under the kind it had, as a look-up under the other kind would miss
    // even with a stale index.
    EXPECT_EQ(shop->GetBoosterLot(5, true), nullptr);
    EXPECT_EQ(shop->GetBoosterLot(6, false), nullptr);
    EXPECT_EQ(shop->GetBoosterCount(7, false), 2u);
    EXPECT_FALSE(Testing::LogContains("Lot contains more than one skin")) << "each lot holds one skin";

    // Environment 2 and cell (1, 0) stay the same and only the device changes. As the first entry
    // of an id wins within one message, a table that was not cleared would go on answering Cooker.
    const auto environments = EntityFrom<EnvironmentConfigEntity>(
        "Environments { EnvironmentID: 2 Devices { DeviceTypeID: Cooker Position { x: 1 y: 0 } } }");
    environments->UpdateConfig(MessageFor(
        *environments, "Environments { EnvironmentID: 2 Devices { DeviceTypeID: Grill Position { x: 1 y: 0 } } }"));
    ASSERT_NE(environments->GetDeviceInfo(2, 1, 0), nullptr);
    EXPECT_EQ(environments->GetDeviceInfo(2, 1, 0)->devicetypeid(), SvConfigCommon::Grill);
}

// Skins and boosters settle duplicates in opposite ways, and a change to how the index is built
// must keep both: a skin stays with the first lot that has it, a booster moves on to the latest
// one.
TEST(ShopConfig, IndexesSkinsByTheirFirstItemAndBoostersByTheirLast) {
    // The lot "skins" holds two skins and "two grades" holds two device grades, so these two test
    // rewards with more than one item of a kind. The other lots hold a single item each and serve
    // as duplicates or as plain hits.
    const auto shop = EntityFrom<ShopConfigEntity>(R"(
        InternalLotTypes { LotTypeID: "skins" Reward { Skins { SkinID: SkinIDGirlGinger } Skins { SkinID: SkinIDBoyHelper } } }
        InternalLotTypes { LotTypeID: "ginger again" Reward { Skins { SkinID: SkinIDGirlGinger } } }
        InternalLotTypes { LotTypeID: "boost 1" Reward { ActiveBoosters { BoosterID: 5 Count: 3 } } }
        InternalLotTypes { LotTypeID: "boost 2" Reward { ActiveBoosters { BoosterID: 5 Count: 4 } } }
        InternalLotTypes { LotTypeID: "passive" Reward { PassiveBoosters { BoosterID: 5 Count: 2 } } }
        InternalLotTypes { LotTypeID: "two grades" Reward {
            KitchenDeviceGrades { KitchenID: 2 DeviceTypeID: Cooker GradeType: GradeTypeQuality GradeLevel: 1 }
            KitchenDeviceGrades { KitchenID: 2 DeviceTypeID: Grill GradeType: GradeTypeQuality GradeLevel: 1 } } }
        InternalLotTypes { LotTypeID: "cooker 1" Reward {
            KitchenDeviceGrades { KitchenID: 2 DeviceTypeID: Cooker GradeType: GradeTypeQuality GradeLevel: 1 } } }
        InternalLotTypes { LotTypeID: "meat 2" Reward {
            KitchenProductGrades { KitchenID: 2 ProductTypeID: Meat GradeType: GradeTypeQuality GradeLevel: 2 } } }
    )");
    // The error comes from building the index inside EntityFrom, before any look-up, so the log is
    // searched afterwards.
    EXPECT_TRUE(Testing::LogContains("Lot contains more than one skin"));
    // "ginger again" comes later with the same skin and does not take over. The second skin of the
    // lot "skins" is not indexed at all, hence the null on the next line.
    EXPECT_EQ(shop->GetSkinLotType(SvConfigCommon::SkinIDGirlGinger)->lottypeid(), "skins");
    EXPECT_EQ(shop->GetSkinLotType(SvConfigCommon::SkinIDBoyHelper), nullptr);
    // "boost 2" replaces "boost 1" for active booster 5, and the count moves with it from 3 to 4,
    // so lot and count always come from the same entry here.
    EXPECT_EQ(shop->GetBoosterLot(5, true)->lottypeid(), "boost 2");
    EXPECT_EQ(shop->GetBoosterCount(5, true), 4u);
    // Active and passive boosters have separate id spaces: id 5 exists as both, and the passive
    // one answers with its own lot.
    EXPECT_EQ(shop->GetBoosterLot(5, false)->lottypeid(), "passive");
    EXPECT_EQ(shop->GetBoosterCount(6, false), 0u);

    using SvConfigCommon::GradeTypeQuality;
    // "two grades" names the same Cooker grade earlier, yet the lot with that single grade is the
    // answer. Grill appears only in the lot with two grades and so has no lot of its own.
    EXPECT_EQ(shop->GetDeviceGradeLotType(2, SvConfigCommon::Cooker, GradeTypeQuality, 1)->lottypeid(), "cooker 1");
    EXPECT_EQ(shop->GetDeviceGradeLotType(2, SvConfigCommon::Grill, GradeTypeQuality, 1), nullptr);
    EXPECT_EQ(shop->GetProductGradeLotType(2, SvConfigCommon::Meat, GradeTypeQuality, 2)->lottypeid(), "meat 2");
    // Everything but the kitchen matches "meat 2", which shows that the kitchen is part of the
    // key.
    EXPECT_EQ(shop->GetProductGradeLotType(3, SvConfigCommon::Meat, GradeTypeQuality, 2), nullptr);

    // A new balance replaces the lots: none of the old ones stays findable.
    shop->UpdateConfig(Testing::MessageFor(*shop, R"(InternalLotTypes { LotTypeID: "cooker 1" })"));
    // The new message reuses the title "cooker 1" but gives it no reward. Lots are found by what
    // they reward, so even the Cooker grade that this title used to stand for is gone.
    EXPECT_EQ(shop->GetSkinLotType(SvConfigCommon::SkinIDGirlGinger), nullptr);
    EXPECT_EQ(shop->GetBoosterLot(5, true), nullptr);
    EXPECT_EQ(shop->GetBoosterLot(5, false), nullptr);
    EXPECT_EQ(shop->GetDeviceGradeLotType(2, SvConfigCommon::Cooker, GradeTypeQuality, 1), nullptr);
}

TEST(EconomyConfig, ChestsAndOfferVisualsAreFoundByKey) {
    const auto chests = EntityFrom<ChestConfigEntity>("ChestTypes { ChestType: ChestTypeSmall ChestVariations: 4 }");
    EXPECT_EQ(chests->FindChest(SvConfigCommon::ChestTypeSmall)->chestvariations(0), 4u);
    EXPECT_EQ(chests->FindChest(SvConfigCommon::ChestTypeBig), nullptr);
    // Called on the class, so the key for a chest's name can be made without a loaded balance.
    EXPECT_EQ(ChestConfigEntity::GetNameKey(7), "chest_7");

    const auto visuals =
        EntityFrom<OffersVisualConfigEntity>(R"(OffersVisual { OfferTitle: "starter" Template: "Offers/Starter" })");
    EXPECT_EQ(visuals->GetTemplateName("starter"), "Offers/Starter");
    // Titles are compared with their case, so "Starter" does not find "starter".
    EXPECT_EQ(visuals->GetTemplateName("Starter"), "");
}

TEST(BoostersConfig, GradesAreFoundByIdAndRank) {
    // The grades of one booster are spread over several Items entries with the same ID, so a
    // look-up that stopped at the first entry with a matching ID would miss the later ranks.
    // Passive booster 2 also lists its ranks as 0, 2, 1, which makes a rank something to match by
    // value and not a position.
    const auto boosters = EntityFrom<BoostersConfigEntity>(R"(
        Active { CooldownDurationMs: 30000 Items { ID: 1 Grades { Rank: 0 } }
                 Items { ID: 1 Grades { Rank: 1 ActionDurationMs: 5 } } }
        Passive { Items { ID: 1 Grades { Rank: 0 CoinsBonus { Percent: 15 } } }
                  Items { ID: 1 Grades { Rank: 1 CustomerGreenZoneTimeIncrease { DurationMs: 4000 } } }
                  Items { ID: 2 Grades { Rank: 0 CustomerGreenZoneTimeIncrease { DurationMs: 2999 } } }
                  Items { ID: 2 Grades { Rank: 2 CustomerGreenZoneTimeIncrease { DurationMs: 3000 } } }
                  Items { ID: 2 Grades { Rank: 1 CoinsBonus { Percent: 9 } } }
                  Items { ID: 3 Grades { Rank: 0 CoinsBonus { Percent: 15 } } } }
    )");
    EXPECT_EQ(boosters->GetCooldownDurationMs(), 30000);
    EXPECT_EQ(boosters->GetActiveBooster(1, 1)->actiondurationms(), 5);
    // Booster 2 exists among the passive ones only, and the active look-up does not fall back to
    // them.
    EXPECT_EQ(boosters->GetActiveBooster(2, 0), nullptr);
    EXPECT_EQ(boosters->GetPassiveBoosterDescriptionParam(1, 0), "15");
    // The duration is divided by 1000 and the rest is dropped, not rounded: 2999 ms gives 2 and
    // 3000 ms gives 3.
    EXPECT_EQ(boosters->GetPassiveBoosterDescriptionParam(2, 0), "2") << "whole seconds, cut down";
    EXPECT_EQ(boosters->GetPassiveBoosterDescriptionParam(2, 2), "3") << "exactly three seconds";
    // Booster 3 carries the same 15 percent as booster 1 but does not answer "15": the id decides
    // which bonus is shown, not the bonus found in the grade.
    EXPECT_EQ(boosters->GetPassiveBoosterDescriptionParam(3, 0), "");
    EXPECT_EQ(boosters->GetPassiveBoosterDescriptionParam(1, 7), "");
    // Each booster shows only its own kind of bonus.
    EXPECT_EQ(boosters->GetPassiveBoosterDescriptionParam(1, 1), "");
    // Booster 2 shows its time increase, and its rank 1 holds only a coins bonus, so the 9 percent
    // must not appear.
    EXPECT_EQ(boosters->GetPassiveBoosterDescriptionParam(2, 1), "");
}

TEST(ProgressionConfig, TutorialItemsAnswerForTheirActivityAndLevel) {
    // Item 1 has no level at all and must not match anything. Items 3 and 4 share level 302 but
    // disagree about the lock, so the answers show that the first one counts.
    const auto tutorial = EntityFrom<TutorialConfigEntity>(R"(
        Items { ID: 1 }
        Items { ID: 2 Level { ActivityID: 3 LevelID: 301 } }
        Items { ID: 3 Level { ActivityID: 3 LevelID: 302 ChefPosition { x: 1 } IsLockVisible: false } }
        Items { ID: 4 Level { ActivityID: 3 LevelID: 302 IsLockVisible: true } }
    )");
    EXPECT_TRUE(tutorial->IsTutorialLevel(3, 301));
    EXPECT_FALSE(tutorial->IsChefExistOnLevel(3, 301));
    EXPECT_TRUE(tutorial->IsChefExistOnLevel(3, 302));
    EXPECT_FALSE(tutorial->IsLockVisible(3, 302));
    EXPECT_EQ(tutorial->GetTutorialConfigForLevel(3, 302)->id(), 3u);
    EXPECT_FALSE(tutorial->IsTutorialLevel(1, 301));
    // Without a tutorial item for the level the lock is visible by default, whereas the two
    // neighbouring questions answer false. Activity 1 with level 301 also shows that a level id
    // alone is not enough to match.
    EXPECT_TRUE(tutorial->IsLockVisible(1, 301));
    EXPECT_FALSE(tutorial->IsChefExistOnLevel(1, 301));

    const auto boards =
        EntityFrom<RatingBoardsConfigEntity>("WaitingRatingsToBeCollectedMs: 60 WaitingResultsCalculationMs: 30");
    // The two waiting times are added, 60 + 30, as both must pass before the board is settled.
    EXPECT_EQ(boards->LadderBoardCalculationTime(), 90);

    const auto tokens = EntityFrom<SimpleTokenTypesConfigEntity>(
        R"(SimpleTokenTypes { key: "lobby_open" value { IntTokenTypeID: 62 } })");
    EXPECT_EQ(tokens->GetSimpleTokenType("lobby_open")->inttokentypeid(), 62u);
    EXPECT_FALSE(tokens->IsContainsSimpleToken("Lobby_open"));
}

TEST(ProgressionConfig, TheAccountLevelCountsTheRoadUpToTheExperience) {
    const auto road = EntityFrom<ExpRoadConfigEntity>(R"(
        ExpRoad { Threshold: 0 NewAccountLevel { } }
        ExpRoad { Threshold: 100 }
        ExpRoad { Threshold: 200 NewAccountLevel { } }
    )");
    // Pairs of experience and expected level. A threshold is reached when the experience equals
    // it, so 200 already gives level 2. The entry at 100 has no NewAccountLevel, so 150 stays at
    // level 1.
    const std::vector<std::pair<uint32_t, uint32_t>> levels{{0, 1}, {99, 1}, {150, 1}, {200, 2}, {5000, 2}};
    for (const auto& [experience, level] : levels) EXPECT_EQ(road->GetAccountLevel(experience), level) << experience;
    EXPECT_EQ(road->GetLevelUpExpThresholds(), (std::vector<uint32_t>{0, 200}));

    // The walk stops at the first entry beyond the experience.
    const auto unsorted = EntityFrom<ExpRoadConfigEntity>(R"(
        ExpRoad { Threshold: 0 NewAccountLevel { } } ExpRoad { Threshold: 300 NewAccountLevel { } }
        ExpRoad { Threshold: 200 NewAccountLevel { } }
    )");
    // With 250 the walk counts the entry at 0, stops at 300 and never sees the 200 behind it, so
    // the level is 1 although two thresholds are below 250. The list of thresholds is not cut this
    // way and keeps the order of the message.
    EXPECT_EQ(unsorted->GetAccountLevel(250), 1u);
    EXPECT_EQ(unsorted->GetLevelUpExpThresholds(), (std::vector<uint32_t>{0, 300, 200}));
    // Below the first threshold the level is 0, so a caller cannot count on at least 1.
    EXPECT_EQ(EntityFrom<ExpRoadConfigEntity>("ExpRoad { Threshold: 10 NewAccountLevel { } }")->GetAccountLevel(9), 0u);
}

TEST(ProgressionConfig, OnlyTheRewardedSocialNetworkHasALinkReward) {
    // The group with ID 1 stands second, so the right answer shows that it is picked by its id and
    // not by its place.
    const auto settings = EntityFrom<GameSettingConfigEntity>(R"(
        SocialNetworkLinkRewardGroups { GroupID: 2 Description: "other" }
        SocialNetworkLinkRewardGroups { GroupID: 1 Description: "link" }
    )");
    EXPECT_EQ(settings->GetSocialReward("facebook")->description(), "link");
    EXPECT_EQ(settings->GetSocialReward("Facebook"), nullptr);
    EXPECT_EQ(settings->GetSocialReward("google"), nullptr);

    const auto achievements = EntityFrom<AchievementTypeConfigEntity>("AchievementTypes { BaseAchievementID: 0 }");
    // Zero is a valid achievement id here, so a miss has to be told by the null pointer and not by
    // the id.
    EXPECT_NE(achievements->GetAchievementTypeConfig(0), nullptr);
    EXPECT_EQ(achievements->GetAchievementTypeConfig(-1), nullptr);
    // The entity is a temporary that is destroyed at the end of the statement, so the pointer is
    // compared at once and not kept.
    EXPECT_NE(EntityFrom<QuestConfigEntity>("QuestTypes { QuestID: 4 }")->FindQuest(4), nullptr);
    EXPECT_EQ(EntityFrom<QuestSlotTypeConfigEntity>("SlotTypes { SlotNumber: 1 }")->FindSlot(2), nullptr);

    // Both seasons give the same skin, season 3 as a Default reward and season 4 as an Extra one.
    // The answer is 4, not the earlier season.
    const auto seasons = EntityFrom<SeasonsConfigEntity>(R"(
        Seasons { SeasonID: 3 Tiers { Rewards { Default { Skins { SkinID: SkinIDGirlRebel } } } } }
        Seasons { SeasonID: 4 Tiers { Rewards { Extra { Skins { SkinID: SkinIDGirlRebel } } } } }
    )");
    EXPECT_EQ(seasons->GetSeasonId(SvConfigCommon::SkinIDGirlRebel), 4u);
    EXPECT_EQ(seasons->GetSeasonId(SvConfigCommon::SkinIDGirlSmart), 0u);
}

TEST(CosmeticsConfig, HiddenSkinsAreLeftOutOfTheWardrobeOnly) {
    // One skin stands in both tiers with different avatars, and the other is hidden. The first
    // covers the rule for duplicates, the second shows which look-ups still know a hidden skin.
    const auto skins = EntityFrom<SkinsConfigEntity>(R"(
        Tiers { ID: 1 RarityTypeID: Common CardExchangeRate { Tokens { TokenTypeID: "gems" Count: 1 } }
                Skins { SkinID: SkinIDGirlGinger AvatarID: 10 LocKey: "skin_ginger" Cards: 5 }
                Skins { SkinID: SkinIDBoyHipster AvatarID: 13 LocKey: "skin_hipster" Hidden: true } }
        Tiers { ID: 2 RarityTypeID: Rare CardExchangeRate { Tokens { TokenTypeID: "gems" Count: 3 } }
                Skins { SkinID: SkinIDGirlGinger AvatarID: 20 } }
    )");
    // Of the two entries of this skin the one in tier 1 answers, here and for the rarity, the
    // exchange rate and the card count below.
    EXPECT_EQ(skins->GetSkinCfg(SvConfigCommon::SkinIDGirlGinger)->avatarid(), 10u);
    EXPECT_EQ(skins->GetAvatarId(SvConfigCommon::SkinIDBoyHipster), 13u);
    EXPECT_EQ(skins->GetSkinLocKey(SvConfigCommon::SkinIDBoyHipster), "skin_hipster");
    EXPECT_EQ(skins->GetSkinLocKey(SvConfigCommon::SkinIDGirlSmart), "");
    EXPECT_EQ(skins->GetRarityTypeId(SvConfigCommon::SkinIDGirlGinger), SvConfigCommon::Common);
    EXPECT_EQ(skins->GetChangeRate(SvConfigCommon::SkinIDGirlGinger)->tokens(0).count(), 1u);
    // Avatars are indexed apart from skins: avatar 20 belongs to the second entry, which the
    // look-ups by skin pass over, and still leads back to the skin.
    EXPECT_EQ(skins->GetSkinId(20), SvConfigCommon::SkinIDGirlGinger);
    EXPECT_FALSE(skins->ContainsAvatarID(99));
    EXPECT_EQ(skins->GetRarityTypeIdForAvatar(99), SvConfigCommon::NoRarity);
    EXPECT_EQ(skins->GetRarityTypeIdForAvatar(10), SvConfigCommon::Common) << "its skin's tier's rarity";
    EXPECT_EQ(skins->GetMaxSkinCount(SvConfigCommon::SkinIDGirlGinger), 5u);
    EXPECT_EQ(skins->GetMaxSkinCount(SvConfigCommon::SkinID(999)), 0u) << "no such skin";
    EXPECT_EQ(skins->GetTier(SvConfigCommon::SkinIDBoyHipster), 1u);
    // The wardrobe's list: every skin that is not hidden, tier by tier.
    ASSERT_EQ(skins->AllSkins().size(), 2u);
    // Both elements are the same skin, so the list has one element for each visible entry and not
    // one for each id.
    EXPECT_EQ(skins->AllSkins()[0]->avatarid(), 10u);
    EXPECT_EQ(skins->AllSkins()[1]->avatarid(), 20u);
    // GetSkinCfg treats a hidden skin as not found and logs it, unlike the avatar, key and tier
    // look-ups above.
    ExpectLogError hidden("config for skinId was not found");
    EXPECT_EQ(skins->GetSkinCfg(SvConfigCommon::SkinIDBoyHipster), nullptr);
    EXPECT_EQ(hidden.Count(), 1);

    // Id 1 is in both lists and answers "chef", so the real avatars go before the fake social
    // ones. Id 7 is only among the fake ones and is still found.
    const auto avatars = EntityFrom<AvatarsConfigEntity>(R"(
        Avatars { ID: 1 View: "chef" } FakeSocialAvatars { ID: 1 View: "fake_chef" } FakeSocialAvatars { ID: 7 View: "fox" }
    )");
    EXPECT_EQ(avatars->GetAvatarView(1), "chef");
    EXPECT_EQ(avatars->GetAvatarView(7), "fox");
    EXPECT_EQ(avatars->GetAvatarView(8), "");
    const auto emoji = EntityFrom<EmojiConfigEntity>(
        R"(Emoji { ID: 2 CardExchangeRate { Tokens { TokenTypeID: "gems" Count: 4 } } })");
    EXPECT_EQ(emoji->GetChangeRate(2), 4u);
    // An emoji that is not configured has a rate of 1, not 0.
    EXPECT_EQ(emoji->GetChangeRate(3), 1u);
}

}  // namespace
}  // namespace Zestory
