/*
 * Checks that stored player documents, current and legacy, keep their bytes when written and read.
 * The bulk is a table of messages with their exact hex; other tests parse raw input to show what
 * happens to unknown, undeclared, unpacked or malformed data. Descriptor checks tie the sections
 * of a document to their numbers. The last tests cover the text used in logs: a message as JSON
 * and a oneof case by its name.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdata/invites/pdata_invites.pb.h"
#include "pdata/profiles/pdata_shared.pb.h"
#include "pdata/tavo/pdata_game_base.pb.h"
#include "pdatalegacy/tavo/battle_results.pb.h"
#include "pdatalegacy/tavo/lobby.pb.h"
#include "pdatalegacy/tavo/luck_sequences.pb.h"
#include "pdatalegacy/tavo/quests.pb.h"
#include "pdatalegacy/tavo/season.pb.h"
#include "schema/match_messages.h"
#include "schema/message_text.h"
#include "schema/pdata_namespaces.h"
#include "validator.pb.h"
#include "wire_bytes.h"

namespace Zestory {
namespace {

using Testing::ExpectWireCases;
using Testing::ParseWireHex;
using Testing::SameValue;
using Testing::Wire;
using Testing::WireBytes;
using Testing::WireHexOf;

// Each message writes exactly these bytes, and the bytes parse back to an equal message.
TEST(PlayerData, MessagesWriteTheirWireBytesAndReadThemBack) {
    // Lengths in the hex count the bytes nested inside. In the sold recipe case the map entry is
    // 13 bytes (0D), a tag and ten bytes for the key -1 plus two for the value, and each level
    // around it adds 2: 0F, then 11.
    const std::vector<Testing::WireCase> cases = {
        Wire<SvPData::LevelsChain>(
            "one completed level",
            [](auto& m) {
                // The reference points to the element inside the chain, so filling it afterwards
                // changes the message.
                auto& level = *m.add_levels();
                level.set_levelid(12);
                level.set_iscompleted(true);
            },
            "0A 04 08 0C 20 01"),
        Wire<SvPData::RewardDesc>(
            "social link reward",
            [](auto& m) {
                m.set_rewardid(5);
                // The source has the number 9 and is written as a varint like any other enum,
                // which is why the undeclared 12 in the next case is written just as well.
                m.set_source(config_common::RewardSourceSocialNetworkLink);
                m.set_groupid(2);
            },
            "08 05 10 09 18 02"),
        Wire<SvPData::RewardDesc>(
            "undeclared source", [](auto& m) { m.set_source(static_cast<config_common::RewardSource>(12)); }, "10 0C"),
        Wire<SvPData::PeriodicRewardsInfo>(
            "bonus time", [](auto& m) { m.set_nextfreebonusavailableatms(300); }, "08 AC 02"),
        Wire<SvPData::Events::ActivityInfo>(
            "run -1 as ten bytes",
            [](auto& m) {
                m.set_id(7);
                // A negative run costs ten bytes, because the value is sign-extended to 64 bits
                // rather than zigzag coded.
                m.set_subactivityid(-1);
            },
            "08 07 10 FF FF FF FF FF FF FF FF FF 01"),
        Wire<SvPData::Events::Event>(
            "present empty activity",
            [](auto& m) {
                m.set_id(3);
                // Without this call field 2 would be missing; with it the empty activity is
                // written as 12 00 and reads back as present.
                m.mutable_activity();
            },
            "08 03 12 00"),
        Wire<SvPData::Events::Statistic>(
            "streak of losses",
            [](auto& m) {
                m.set_wins(10);
                // Only the losses are set, so the streaks hold 10 02 alone: a number left at 0 is
                // not written.
                m.mutable_streaks()->set_loses(2);
            },
            "08 0A 12 02 10 02"),
        Wire<SvPData::ArenaStats>(
            "sold recipe with a negative key",
            [](auto& m) { (*m.mutable_lastarenainfo()->mutable_matchstats()->mutable_soldrecipes())[-1] = 4; },
            "0A 11 1A 0F 22 0D 08 FF FF FF FF FF FF FF FF FF 01 10 04"),
        Wire<SvPData::Emoji>(
            "five emoji despite the server's limit of four",
            [](auto& m) {
                // Serialization does not enforce the limit, so a fifth entry is neither dropped
                // nor refused.
                for (uint32_t id : {1, 2, 3, 4, 5}) m.add_selected(id);
            },
            "0A 05 01 02 03 04 05"),
        Wire<SvPDataLegacy::LuckSequence>(
            "multipliers packed",
            [](auto& m) {
                // The packed length counts bytes, not elements: 300 takes two (AC 02), so three
                // numbers have length 4.
                for (uint32_t x : {1, 2, 300}) m.add_multipliers(x);
            },
            "12 04 01 02 AC 02"),
        Wire<SvPDataLegacy::Season>(
            "finish time", [](auto& m) { m.set_finishms(1); }, "20 01"),
        Wire<SvPDataLegacy::Season>(
            "sealed", [](auto& m) { m.set_issealed(true); }, "48 01"),
        Wire<SvPDataLegacy::SeasonTierReward>(
            "undeclared reward type with empty reward",
            [](auto& m) {
                // The cast stores a number the enum does not name; it is written as 08 02 and must
                // parse back to the same value.
                m.set_type(static_cast<SvPDataLegacy::SeasonTierRewardType>(2));
                m.mutable_reward();
            },
            "08 02 22 00"),
        Wire<SvPDataLegacy::Lobby>(
            "present empty tiers", [](auto& m) { m.mutable_tiersmechanics(); }, "0A 00"),
        Wire<SvPDataLegacy::ChestEntry>(
            "drop variations packed",
            [](auto& m) {
                m.add_dropvariationsseq(1);
                m.add_dropvariationsseq(2);
            },
            "22 02 01 02"),
        Wire<SvPDataLegacy::SlotEntity>(
            "slot id", [](auto& m) { m.set_slotid(3); }, "08 03"),
        Wire<SvPDataLegacy::BattleResult>(
            "present empty reward", [](auto& m) { m.mutable_reward(); }, "12 00"),
        Wire<SvPDataLegacy::Quests>(
            "two slots with one id stay apart",
            [](auto& m) {
                m.add_slots()->set_slotid(1);
                // A repeated field is no map: entries with equal ids are neither merged nor
                // replaced, so any uniqueness of slots has to come from the code that fills them.
                m.add_slots()->set_slotid(1);
            },
            "0A 02 08 01 0A 02 08 01"),
        Wire<SvPData::Settings>(
            "every section present and empty",
            [](auto& m) {
                // The eight sections have the numbers 1 to 8, so their tags rise in steps of 8,
                // from 0A to 42, each followed by a zero length.
                m.mutable_sentratingtostore();
                m.mutable_regiondata();
                m.mutable_namedata();
                m.mutable_languagedata();
                m.mutable_linkstosocialnetworksdata();
                m.mutable_deviceinfo();
                m.mutable_commoninfo();
                m.mutable_gdprdata();
            },
            "0A 00 12 00 1A 00 22 00 2A 00 32 00 3A 00 42 00"),
        Wire<SvPData::PDataInvites>(
            "invite code", [](auto& m) { m.mutable_invites()->set_invitecode("AB12CD"); },
            "12 08 0A 06 41 42 31 32 43 44"),
    };
    ExpectWireCases(cases);
}

// Fields at their defaults take no space, so a new document is zero bytes long. In turn an empty
// input is a valid document and not an error.
TEST(PlayerData, NewDocumentsWriteNothingAndNothingParsesToANewDocument) {
    const std::vector<const google::protobuf::Message*> roots = {
        &SvPData::PDataGameBase::default_instance(), &SvPData::PDataShared::default_instance(),
        &SvPData::PDataInvites::default_instance(), &SvPDataLegacy::Season::default_instance()};
    for (const auto* root : roots) {
        EXPECT_EQ(root->ByteSizeLong(), 0u) << root->GetTypeName();
        // The first argument serves as the prototype: it decides which type is parsed, which lets
        // one loop handle unrelated documents.
        auto parsed = ParseWireHex(*root, "");
        // Failure to parse is reported as null, so this has to stop the test before the
        // dereference below.
        ASSERT_NE(parsed, nullptr);
        EXPECT_TRUE(SameValue(*parsed, *root)) << root->GetTypeName();
    }
}

TEST(PlayerData, UndeclaredDeviceTypeSurvivesARoundTrip) {
    SvPData::KitchenDevice device;
    ASSERT_TRUE(device.ParseFromString(WireBytes("08 E7 07")));
    // E7 07 is 103 + 7 * 128 = 999. The accessor ends in an underscore because typeid is a C++
    // keyword.
    EXPECT_EQ(static_cast<int>(device.typeid_()), 999);
    EXPECT_EQ(WireHexOf(device), "08 E7 07");
}

TEST(PlayerData, UnknownFieldsAreKeptAfterTheKnownOnesAndCountInEquality) {
    // Field 9 (varint 1) is not declared; it comes first on the wire and is written last.
    SvPData::KitchenDevice device;
    ASSERT_TRUE(device.ParseFromString(WireBytes("48 01 08 02")));
    EXPECT_EQ(WireHexOf(device), "08 02 48 01");

    SvPData::KitchenDevice plain;
    // Sets the same known field as the parsed device, so the kept field 9 is the only difference
    // the comparison can find.
    plain.set_typeid_(static_cast<config_common::DeviceTypeID>(2));
    EXPECT_FALSE(SameValue(device, plain));

    // A declared number with the wrong wire type leaves the field alone and is kept unknown.
    SvPData::KitchenGrade grade;
    // Field 1 is an enum and expects wire type 0, but 0A announces a length-delimited value. The
    // parser skips it by its length and goes on, so the level after it is still read.
    ASSERT_TRUE(grade.ParseFromString(WireBytes("0A 01 05 10 02")));
    EXPECT_EQ(grade.gradetype(), config_common::GradeTypeUnknown);
    EXPECT_EQ(grade.gradelevel(), 2u);
    EXPECT_EQ(WireHexOf(grade), "10 02 0A 01 05");

    // The resource lock does not declare field 1 of its resource record.
    SvPData::ResourceLock::Resource resource;
    ASSERT_TRUE(resource.ParseFromString(WireBytes("08 07 12 00")));
    EXPECT_TRUE(resource.has_boosters());
    // The undeclared 08 07 came first and now follows the boosters, yet it is not lost when the
    // lock is saved again.
    EXPECT_EQ(WireHexOf(resource), "12 00 08 07");
}

TEST(PlayerData, RepeatedNumbersReadPackedOrNotAndAreWrittenPacked) {
    struct Case {
        std::string input;
        std::vector<uint32_t> numbers;
    };
    // The same list packed, one by one, and mixed. In the third input a packed block is followed
    // by a single element, and both are appended in order of arrival.
    const std::vector<Case> cases = {
        {"0A 02 03 0A", {3, 10}},
        {"08 03 08 0A", {3, 10}},
        {"0A 02 03 0A 08 0C", {3, 10, 12}},
    };
    for (const auto& c : cases) {
        SvPData::ChangedFields changed;
        ASSERT_TRUE(changed.ParseFromString(WireBytes(c.input))) << c.input;
        EXPECT_EQ(std::vector<uint32_t>(changed.changedfields().begin(), changed.changedfields().end()), c.numbers);
        SvPData::ChangedFields expected;
        for (auto n : c.numbers) expected.add_changedfields(n);
        // Compared with a message built through setters, so the three spellings must all end in
        // the form a fresh document would have.
        EXPECT_EQ(WireHexOf(changed), WireHexOf(expected));
        // 0A is field 1 with wire type 2; unpacked output would start with 08.
        EXPECT_EQ(WireHexOf(changed).substr(0, 2), "0A") << "written packed";
    }
    SvPDataLegacy::LuckSequence luck;
    ASSERT_TRUE(luck.ParseFromString(WireBytes("10 01 10 02 10 AC 02")));
    // Seven input bytes with three tags become one tag, the length 4 and the same numbers.
    EXPECT_EQ(WireHexOf(luck), "12 04 01 02 AC 02");
}

// An empty section is information of its own, so saving and comparing must not treat it as
// missing. 52 is field 10 with wire type 2, the kitchens.
TEST(PlayerData, PresentEmptySectionDiffersFromAbsentOne) {
    SvPData::PDataGameBase document;
    ASSERT_TRUE(document.ParseFromString(WireBytes("52 00")));
    EXPECT_TRUE(document.has_kitchens());
    EXPECT_FALSE(SameValue(document, SvPData::PDataGameBase::default_instance()));
    EXPECT_EQ(WireHexOf(document), "52 00");
}

TEST(PlayerData, MalformedInputDoesNotParse) {
    // In order: a length of 5 with one byte left, a tag without its value, a varint longer than
    // the ten bytes allowed, the field number 0, and wire type 7, which does not exist.
    for (const char* hex : {"0A 05 08", "08", "08 FF FF FF FF FF FF FF FF FF FF 01", "00 01", "0F"}) {
        EXPECT_EQ(ParseWireHex(SvPData::PDataGameBase::default_instance(), hex), nullptr) << hex;
    }
}

TEST(PlayerData, CopiesShareNothing) {
    SvPData::PDataGameBase source;
    // The chain creates one kitchen, one device and one grade, so the copy is tested at the
    // deepest level and not only at the top.
    auto& grade = *source.mutable_kitchens()->add_kitchens()->add_devices()->add_grades();
    grade.set_gradetype(config_common::GradeTypeQuality);
    grade.set_gradelevel(1);

    SvPData::PDataGameBase copy = source;
    EXPECT_TRUE(SameValue(copy, source));
    // Were any of the nested lists shared, this write would also show up in the source.
    copy.mutable_kitchens()->mutable_kitchens(0)->mutable_devices(0)->mutable_grades(0)->set_gradelevel(2);
    EXPECT_EQ(source.kitchens().kitchens(0).devices(0).grades(0).gradelevel(), 1u);
    EXPECT_FALSE(SameValue(copy, source));
}

// Diffs replace a document's sections by field number.
TEST(PlayerData, DocumentSectionsAreFoundByNumber) {
    const std::vector<std::string> gameSections = {
        "ChangedFields", "Version",     "Stats",    "Tokens",   "SimpleTokens",      "Skins",
        "Avatars",       "Emoji",       "Tutorial", "Kitchens", "RewardsCollection", "Events",
        "Boosters",      "ResourceLock"};
    const auto* game = SvPData::PDataGameBase::descriptor();
    for (size_t i = 0; i < gameSections.size(); ++i) {
        // Field numbers start at 1 while the list starts at 0, so the order of names above is the
        // order of numbers: Kitchens, the tenth, is field 10.
        const auto* field = game->FindFieldByNumber(static_cast<int>(i + 1));
        ASSERT_NE(field, nullptr) << i + 1;
        EXPECT_EQ(field->name(), gameSections[i]);
        // Each section's message bears the same name as its field, within the pdata package.
        EXPECT_EQ(field->message_type()->full_name(), "pdata." + gameSections[i]);
    }
    // Shows that the list is complete up to its end; a section added under 15 has to be entered
    // above as well.
    EXPECT_EQ(game->FindFieldByNumber(15), nullptr);

    const std::vector<std::string> sharedSections = {"ChangedFields", "Version", "Settings", "ClientSettings"};
    const auto* shared = SvPData::PDataShared::descriptor();
    for (size_t i = 0; i < sharedSections.size(); ++i) {
        EXPECT_EQ(shared->FindFieldByNumber(static_cast<int>(i + 1))->name(), sharedSections[i]);
    }
    EXPECT_EQ(shared->FindFieldByNumber(5), nullptr);
}

// The text form of log entries: JSON under the schema's own field names.
TEST(PlayerData, TextFormIsJsonUnderTheSchemaNames) {
    SvPDataLegacy::SlotEntity slot;
    slot.set_slotid(3);
    SvPData::Events::ActivityInfo activity;
    activity.set_id(7);
    // JSON output quotes 64-bit integers, since many readers hold numbers as doubles. So -1
    // appears as a string, while the 32-bit ids stay bare numbers.
    activity.set_subactivityid(-1);
    SvPData::KitchenDevice named, undeclared;
    named.set_typeid_(config_common::Cooker);
    // With no name to print, the enum falls back to its number, so log readers must accept both a
    // string and a number here.
    undeclared.set_typeid_(config_common::DeviceTypeID(999));
    SvPData::PDataGameBase emptySection;
    // Presence shows in the text too: the touched section prints as an empty object, whereas an
    // untouched document prints as {}.
    emptySection.mutable_kitchens();
    validator::FieldValidator snakeCase;  // the fields keep their own names, not JSON's camel case
    snakeCase.set_int_gt(2);
    const std::vector<std::pair<const google::protobuf::Message*, std::string>> cases = {
        {&slot, R"({"slotID":3})"},
        {&activity, R"({"ID":7,"SubActivityID":"-1"})"},
        {&named, R"({"TypeID":"Cooker"})"},
        {&undeclared, R"({"TypeID":999})"},
        {&emptySection, R"({"Kitchens":{}})"},
        {&snakeCase, R"({"int_gt":"2"})"},
        {&SvPData::PDataGameBase::default_instance(), "{}"},
    };
    for (const auto& [message, text] : cases) EXPECT_EQ(MessageText(*message), text) << text;
}

// A oneof's set member by its schema name, as a log names a match message by its payload.
TEST(PlayerData, ACaseIsNamedByItsMemberAndNothingSetIsNone) {
    SvMessages::GameMessage message;
    const auto& type = *SvMessages::GameMessage::descriptor();
    EXPECT_EQ(CaseName(type, message.Data_case()), "None");
    message.mutable_gamestart();
    EXPECT_EQ(CaseName(type, message.Data_case()), "GameStart");
    // Setting a second member clears the first, so the name follows the latest payload.
    message.mutable_syncpositions();
    EXPECT_EQ(CaseName(type, message.Data_case()), "SyncPositions");
}

}  // namespace
}  // namespace Zestory
