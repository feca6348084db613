#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include "config/game_config/config_boosters.pb.h"
#include "config/game_config/config_devices.pb.h"
#include "config/game_config/config_luck_sequences.pb.h"
#include "config/game_config/config_reward.pb.h"
#include "config/game_config/config_simple_token_types.pb.h"
#include "schema/reward_amounts.h"
#include "schema/wire_bytes.h"

namespace Zestory {
namespace {

using Testing::RoundTrip;
using Testing::WireBytes;
using Testing::WireHex;

SvConfigGame::Reward RewardFromText(const std::string& text) {
    SvConfigGame::Reward reward;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &reward)) << text;
    return reward;
}

TEST(RewardAmounts, FirstTokenOfAnIdWinsAndIdsCompareExactly) {
    const auto reward = RewardFromText(R"(
        Tokens { TokenTypeID: "gold" Count: 5 }
        Tokens { TokenTypeID: "gold" Count: 7 }
        Tokens { TokenTypeID: "Gems" Count: 9 }
        Tokens { TokenTypeID: "exp" Count: 40 }
        Tokens { TokenTypeID: "" Count: 3 }
    )");
    EXPECT_EQ(GoldAmount(reward), 5u);
    EXPECT_EQ(GemsAmount(reward), 0u);
    EXPECT_EQ(ExpAmount(reward), 40u);
    EXPECT_EQ(GetTokensCount(reward, "Gems"), 9u);
    EXPECT_EQ(GetTokensCount(reward, ""), 3u);
    EXPECT_EQ(GoldAmount(SvConfigGame::Reward{}), 0u);
}

TEST(RewardAmounts, FirstBoosterEntryWinsWhateverItsGradeRank) {
    const auto reward = RewardFromText(R"(
        PassiveBoosters { BoosterID: 3 Count: 2 GradeRank: 1 }
        PassiveBoosters { BoosterID: 3 Count: 4 GradeRank: 2 }
        ActiveBoosters { BoosterID: 1 Count: 6 }
    )");
    EXPECT_EQ(GetPassiveBoostersCount(reward, 3), 2u);
    EXPECT_EQ(GetPassiveBoostersCount(reward, 1), 0u);
    EXPECT_EQ(GetActiveBoostersCount(reward, 1), 6u);
    EXPECT_EQ(GetActiveBoostersCount(reward, 3), 0u);
}

TEST(EconomyWire, TokensPricesAndRewardsEncodeAsTheServerExpects) {
    SvConfigGame::Token gold;
    EXPECT_EQ(gold.SerializeAsString(), "");
    gold.set_tokentypeid("gold");
    gold.set_count(1);
    EXPECT_EQ(WireHex(gold.SerializeAsString()), "0A 04 67 6F 6C 64 10 01");

    // The expected price and reward of exchanging 3 gems for 250 gold.
    SvConfigGame::Price price;
    auto* gems = price.add_tokens();
    gems->set_tokentypeid("gems");
    gems->set_count(3);
    EXPECT_EQ(WireHex(price.SerializeAsString()), "0A 08 0A 04 67 65 6D 73 10 03");
    SvConfigGame::Reward reward;
    auto* coins = reward.add_tokens();
    coins->set_tokentypeid("gold");
    coins->set_count(250);
    EXPECT_EQ(WireHex(reward.SerializeAsString()), "12 09 0A 04 67 6F 6C 64 10 FA 01");

    // A present but empty sub-message is written; an ID of 0 is not.
    SvConfigGame::Reward noAds;
    noAds.mutable_ads()->set_noads(false);
    EXPECT_EQ(WireHex(noAds.SerializeAsString()), "3A 00");
}

TEST(EconomyWire, LuckSequenceMultipliersArePacked) {
    SvConfigGame::LuckSequenceCfg sequence;
    for (uint32_t multiplier : {1u, 2u, 300u}) sequence.add_multipliers(multiplier);
    EXPECT_EQ(WireHex(sequence.SerializeAsString()), "12 04 01 02 AC 02");
    // Read back from the unpacked form too.
    SvConfigGame::LuckSequenceCfg unpacked;
    ASSERT_TRUE(unpacked.ParseFromString(WireBytes("10 01 10 02 10 AC 02")));
    EXPECT_EQ(unpacked.multipliers_size(), 3);
    EXPECT_EQ(unpacked.multipliers(2), 300u);
}

TEST(EconomyWire, UnknownFieldsAndUnlistedNumbersSurvive) {
    // Reward with an unused number 3 between fields 2 and 26: written back after the known fields.
    SvConfigGame::Reward reward;
    ASSERT_TRUE(reward.ParseFromString(WireBytes("18 07 D0 01 05")));
    EXPECT_EQ(reward.id(), 5);
    EXPECT_EQ(WireHex(reward.SerializeAsString()), "D0 01 05 18 07");
    SvConfigGame::Reward other;
    other.set_id(5);
    EXPECT_NE(other.SerializeAsString(), reward.SerializeAsString());

    // A device kind of 999, and the unused field number 4 of DeviceConfig.
    const std::string device = WireBytes("10 E7 07 20 01");
    SvConfigGame::DeviceConfig config;
    ASSERT_TRUE(config.ParseFromString(device));
    EXPECT_EQ(config.devicetypeid(), 999);
    EXPECT_EQ(WireHex(config.SerializeAsString()), WireHex(device));

    // A booster grade's alternative, map entries and an unknown field inside a map value.
    const std::string grade = WireBytes("08 02 32 00");
    EXPECT_EQ(WireHex(RoundTrip<SvConfigGame::ActiveBoosters::Grade>(grade)), WireHex(grade));
    const std::string tokens = WireBytes("0A 09 0A 01 61 12 04 08 03 28 01");
    EXPECT_EQ(WireHex(RoundTrip<SvConfigGame::ConfigSimpleTokenTypes>(tokens)), WireHex(tokens));
}

}  // namespace
}  // namespace Zestory
