/*
 * Holds the layout and the bytes of the match parameters, the boosters and perks inside them, and
 * the answer to a matchmaking state request. Two fill functions build one booster of each kind,
 * used both alone and nested in a larger message, so the same hex strings serve for both. The
 * remaining tests read raw bytes to show what survives: empty members, unknown fields, unpacked
 * lists and unlisted states.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "schema/match_params.h"
#include "schema/wire_bytes.h"

namespace Zestory {
namespace {

using Testing::ExpectWireCases;
using Testing::RoundTripHex;
using Testing::Wire;
using Testing::WireHexOf;

// The position in each list is the expected index, and the sizes must match exactly. A message
// added at the end therefore fails as well, until the list is extended.
TEST(MatchParams, KeepTheirPlaceInTheFile) {
    const auto* file = Matchdata::Params::descriptor()->file();
    const std::vector<std::string> messages = {"Params",
                                               "CharacterPerk",
                                               "CharacterBoosters",
                                               "CharacterActiveBoosters",
                                               "CharacterActiveBooster",
                                               "CharacterPassiveBooster"};
    ASSERT_EQ(file->message_type_count(), static_cast<int>(messages.size()));
    for (int i = 0; i < file->message_type_count(); ++i) EXPECT_EQ(file->message_type(i)->name(), messages[i]);
    const std::vector<std::string> nested = {
        "ContextInfo",        "UserInfo",        "LevelsInfo",   "ExtraRewardInfo",   "SkinPerksConfig",
        "BotConfiguration",   "BotReplacement",  "DeviceConfig", "DeviceGradeConfig", "ProductConfig",
        "ProductGradeConfig", "ActivityGoldCap", "ActivityInfo", "AvatarInfo"};
    const auto* params = Matchdata::Params::descriptor();
    ASSERT_EQ(params->nested_type_count(), static_cast<int>(nested.size()));
    for (int i = 0; i < params->nested_type_count(); ++i) EXPECT_EQ(params->nested_type(i)->name(), nested[i]);
}

// Writes 14 bytes. 1500 becomes DC 0B inside the override message, and 10000 becomes 90 4E, which
// is 16 + 78 * 128.
void FillActive(Matchdata::CharacterActiveBooster& m) {
    m.set_id(2);
    m.set_count(3);
    m.mutable_cookingtimeroverride()->set_durationms(1500);
    m.set_actiondurationms(10000);
    m.set_graderank(1);
}

// Writes 9 bytes; 5000 becomes 88 27, which is 8 + 39 * 128.
void FillPassive(Matchdata::CharacterPassiveBooster& m) {
    m.set_id(2);
    m.mutable_customergreenzonetimeincrease()->set_durationms(5000);
    m.set_graderank(3);
}

// Each message writes exactly these bytes, and the bytes parse back to an equal message.
TEST(MatchParams, WriteBoostersAndPerksAsTheServerDoes) {
    // A change in FillActive must be matched here and in the length bytes of the nested case: 0E
    // is the size of this booster and 14 the size of the block around it, 2 + 14 + 4 = 20.
    const std::string activeHex = "08 02 10 03 22 03 08 DC 0B 30 90 4E 38 01";
    const std::string passiveHex = "08 02 1A 03 08 88 27 38 03";
    ExpectWireCases({
        Wire<Matchdata::CharacterActiveBooster>("cooking timer override", FillActive, activeHex),
        Wire<Matchdata::CharacterPassiveBooster>("green zone time increase", FillPassive, passiveHex),
        Wire<Matchdata::CharacterBoosters>(
            "both kinds, 33 bytes",
            [](auto& m) {
                FillActive(*m.mutable_active()->add_boosters());
                // 20000 takes three bytes, A0 9C 01. It follows the booster on the wire because of
                // its higher field number.
                m.mutable_active()->set_cooldowndurationms(20000);
                // The passive block adds a tag, a length and 9 bytes, 11 in all, to the 22 of the
                // active one, which makes 33.
                FillPassive(*m.add_passive());
            },
            "0A 14 0A 0E " + activeHex + " 10 A0 9C 01 12 09 " + passiveHex),
        Wire<Matchdata::CharacterActiveBooster>(
            "telekinesis, a member without fields", [](auto& m) { m.mutable_telekinesis(); }, "2A 00"),
        Wire<Matchdata::CharacterActiveBooster>(
            "negative duration in ten bytes", [](auto& m) { m.set_actiondurationms(-1); },
            "30 FF FF FF FF FF FF FF FF FF 01"),
        Wire<Matchdata::CharacterPerk>(
            "float coefficient", [](auto& m) { m.mutable_powerboostbyservedcustomer()->set_coefftoms(1.5f); },
            "1A 05 0D 00 00 C0 3F"),
        Wire<Matchdata::CharacterPerk>(
            "coefficient 0", [](auto& m) { m.mutable_powerboostbyservedcustomer(); }, "1A 00"),
        Wire<Matchdata::Params>(
            "present empty activity", [](auto& m) { m.mutable_activity(); }, "42 00"),
    });
}

// A oneof member or submessage records presence apart from its content. A reader can thus tell a
// chosen booster without settings from no choice at all, even though its length is 0.
TEST(MatchParams, ReadBackMembersThatCarryOnlyDefaults) {
    Matchdata::CharacterActiveBooster telekinesis;
    EXPECT_EQ(RoundTripHex("2A 00", &telekinesis), "2A 00");
    EXPECT_EQ(telekinesis.Configuration_case(), Matchdata::CharacterActiveBooster::kTelekinesis);

    Matchdata::CharacterPerk perk;
    EXPECT_EQ(RoundTripHex("1A 00", &perk), "1A 00");
    EXPECT_EQ(perk.Configuration_case(), Matchdata::CharacterPerk::kPowerBoostByServedCustomer);

    Matchdata::Params params;
    EXPECT_EQ(RoundTripHex("42 00", &params), "42 00");
    EXPECT_TRUE(params.has_activity());
    // The id reads 0 whether or not the activity is there, so only the has check above tells the
    // two apart.
    EXPECT_EQ(params.activity().activityid(), 0u);
}

TEST(MatchParams, KeepUnknownFieldsAndReadUnpackedLists) {
    Matchdata::CharacterPassiveBooster passive;
    // Field 8 (40 07) is undeclared here and moves behind field 7.
    EXPECT_EQ(RoundTripHex("08 02 40 07 38 03", &passive), "08 02 38 03 40 07");
    // An unknown field cannot select a oneof member, so a booster of a kind this schema lacks
    // reads as not set while its bytes are kept.
    EXPECT_EQ(passive.Configuration_case(), Matchdata::CharacterPassiveBooster::CONFIGURATION_NOT_SET);

    // Fields 5 and 6 are both lists; even the single 5 comes out packed, as 32 01 05.
    EXPECT_EQ(RoundTripHex<Matchdata::Params::UserInfo>("28 01 28 02 30 05"), "2A 02 01 02 32 01 05");
    EXPECT_EQ(RoundTripHex<Matchdata::Params::LevelsInfo>("10 04 10 05"), "12 02 04 05");
}

TEST(MatchParams, ReadTheMatchmakingStateAndKeepUnlistedStates) {
    EXPECT_EQ(SvMatchmake::CheckStateRequest().ByteSizeLong(), 0u);
    SvMatchmake::CheckStateResponse answer;
    // Zero bytes are a valid message with each field at its default, which is why the state reads
    // as StateNone.
    ASSERT_TRUE(answer.ParseFromString(""));
    EXPECT_EQ(answer.state(), SvMatchmake::StateNone);
    EXPECT_FALSE(answer.has_inmatchdata());
    EXPECT_FALSE(answer.has_matchmakingdata());

    // A state that no value names, and a match whose parameters hold a field unknown here.
    EXPECT_EQ(RoundTripHex("08 07 1A 06 32 04 42 00 78 01", &answer), "08 07 1A 06 32 04 42 00 78 01");
    EXPECT_EQ(answer.state(), 7);
    Matchdata::Params params;
    // The user parameters are a bytes field holding a serialized message of its own, so they need
    // a second parse. Until then field 15 inside them (78 01) is just part of the string.
    ASSERT_TRUE(params.ParseFromString(answer.inmatchdata().userparams()));
    EXPECT_TRUE(params.has_activity());
    EXPECT_EQ(WireHexOf(params), "42 00 78 01");
}

}  // namespace
}  // namespace Zestory
