/*
 * Pins the wire format of the game's config messages, so that a renumbered field, a changed type
 * or a lost server rule fails a test. Sample messages come from raw bytes, from text format or
 * from setters, and their serialized form is compared as spaced hex with literal bytes. A further
 * test reads the validation rules stored as options on field descriptors and compares their text.
 * The tests share no state, since each builds its own messages and tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/game_config/config_achievement_types.pb.h"
#include "config/game_config/config_avatars.pb.h"
#include "config/game_config/config_events.pb.h"
#include "config/game_config/config_events_activities_schedule.pb.h"
#include "config/game_config/config_exp_road.pb.h"
#include "config/game_config/config_game.pb.h"
#include "config/game_config/config_game_settings.pb.h"
#include "config/game_config/config_mission_types.pb.h"
#include "config/game_config/config_seasons.pb.h"
#include "config/game_config/config_skills.pb.h"
#include "config/game_config/config_skins.pb.h"
#include "schema/config_namespaces.h"
#include "schema/server_rules.h"
#include "schema/wire_bytes.h"

namespace Zestory {
namespace {

using Testing::FromText;
using Testing::RoundTrip;
using Testing::RuleOf;
using Testing::WireBytes;
using Testing::WireHex;

// Input equals output byte for byte here only because each unknown field already stands after the
// known fields of its record. Protobuf writes unknown fields last, so one placed earlier would
// move.
TEST(LiveOpsConfig, EventsKeepUnknownFieldsAndUnlistedEnumNumbers) {
    // One event {ID 1, Phases {one activity {ID 7, unknown field 20 = 5}}, Visual {EventVisualType 9}}.
    const std::string bytes = WireBytes("0A 0F 08 01 1A 07 0A 05 08 07 A0 01 05 2A 02 10 09");
    SvConfigGame::Events events;
    ASSERT_TRUE(events.ParseFromString(bytes));
    // Fatal on purpose: the next line takes a reference to entry 0, which must exist.
    ASSERT_EQ(events.events_size(), 1);
    const auto& event = events.events(0);
    EXPECT_EQ(event.Configuration_case(), SvConfigGame::Events::Event::kPhases);
    EXPECT_EQ(event.phases().activities(0).id(), 7u);
    EXPECT_EQ(event.visual().eventvisualtype(), 9);
    // The enum is open, so 9 is stored and read back as a plain number although the schema
    // declares no such value.
    EXPECT_FALSE(SvConfigCommon::EventVisualType_IsValid(event.visual().eventvisualtype()));
    EXPECT_EQ(WireHex(events.SerializeAsString()), WireHex(bytes));

    // A skin of an unlisted id in a tier of an unlisted rarity, with an unknown field 12 in the skin.
    const std::string skins = WireBytes("0A 09 12 05 08 63 62 01 78 20 4D");
    // The tier takes 9 bytes: a 5-byte skin with id 99 (08 63) and field 12 holding one byte (62
    // 01 78), then rarity 77 (20 4D).
    EXPECT_EQ(WireHex(RoundTrip<SvConfigGame::Skins>(skins)), WireHex(skins));
}

struct Golden {
    const char* what;
    // Owned by the entry, because the bytes are produced at run time; the other two members point
    // to string literals.
    std::string bytes;
    const char* hex;
};

// A tag is the field number times 8 plus the wire type. In the far numbers case C0 02 decodes to
// 320, field 40 as a varint, and DC 0B to 92 + 11 * 128 = 1500.
TEST(LiveOpsConfig, FieldsTravelUnderTheirNumbers) {
    const std::vector<Golden> cases = {
        {"schedule item",
         FromText<SvConfigGame::EventsActivitiesSchedule::ScheduleItem>(
             R"(ActivityID: 3 SubActivityID: 2 CronRangeSpec {} BoardID: "b")"),
         "08 03 10 02 1A 00 22 01 62"},
        {"activity ladder: the oneof keeps the last one set",
         [] {
             // Both ladders belong to one oneof, so creating the second clears the first. Only
             // field 10 (52 00) is left, and the kitchen id goes before it because fields are
             // written by number, not in the order they were set.
             SvConfigGame::Activity activity;
             activity.mutable_fakeladder();
             activity.mutable_ladder();
             activity.set_kitchenid(2);
             return activity.SerializeAsString();
         }(),
         "28 02 52 00"},
        {"activity levels", FromText<SvConfigGame::Activity>(R"(
            Levels { Levels: [4, 5] LevelsChainOrder: LevelsChainOrderConsequent GoldCapSettings { DurationMs: 9 } })"),
         "1A 0A 0A 02 04 05 10 01 1A 02 10 09"},
        {"task", FromText<SvConfigGame::Task>("ID: EventTaskEarnCoins Data { Progress: 3 Params { Coins: 50 } }"),
         "08 02 12 06 08 03 12 02 08 32"},
        {"game settings far numbers",
         FromText<SvConfigGame::ConfigGameSettings>(
             "character_linear_speed: 4 CustomerSeatLockedTimeMs: 1500 HintAfterLose { ShowsMaxCount: 2 }"),
         "30 04 C0 02 DC 0B CA 02 02 08 02"},
        {"global matchmaking", FromText<SvConfigGame::ConfigGlobal>("MatchmakeSettings { ReenterAttempts: 2 }"),
         "3A 02 18 02"},
        {"skin tier",
         FromText<SvConfigGame::Skins>(
             "Tiers { Skins { SkinID: SkinIDGirlSmart AvatarID: 3 } RarityTypeID: Legendary }"),
         "0A 08 12 04 08 0F 18 03 20 04"},
        {"telekinesis keeps the oneof's case", FromText<SvConfigGame::SkinSkill>("Telekinesis {}"), "2A 00"},
        {"perk", FromText<SvConfigGame::SkinPerk>("PowerBoostByServedCustomer { CoeffToMs: 1 }"),
         "1A 05 0D 00 00 80 3F"},
        {"an empty level step is still a level step",
         FromText<SvConfigGame::ConfigExpRoad>("ExpRoad { ID: 1 NewAccountLevel {} }"), "0A 04 08 01 1A 00"},
        {"avatars", FromText<SvConfigGame::ConfigAvatars>(R"(FakeSocialAvatars { ID: 9 View: "v" })"),
         "12 05 08 09 12 01 76"},
        {"season tier", FromText<SvConfigGame::SeasonTier>("Threshold: 10 Rewards { Extra {} }"), "10 0A 1A 02 12 00"},
        {"mission map", FromText<SvConfigGame::ConfigMissionTypes>(R"(MissionTypes { key: 5 value { Name: "m" } })"),
         "0A 07 08 05 12 03 0A 01 6D"},
        {"achievement sub-type is signed", FromText<SvConfigGame::AchievementType>("SubTypeID: -1"),
         "20 FF FF FF FF FF FF FF FF FF 01"},
    };
    // Non-fatal, so one wrong entry does not hide the others, and the label tells which one
    // failed.
    for (const auto& c : cases) EXPECT_EQ(WireHex(c.bytes), c.hex) << c.what;
}

// Only the presence and text of the rules are checked. No message is validated here, and parsing
// does not apply such options.
TEST(LiveOpsConfig, ServerRulesAreCarriedAsFieldOptions) {
    struct Rule {
        const google::protobuf::Descriptor* message;
        const char* field;
        const char* rule;
    };
    // The integer bounds are exclusive: int_gt 59999 admits 60000 and up, int_lt 101 admits at
    // most 100.
    const std::vector<Rule> rules = {
        {SvConfigGame::Activity::descriptor(), "KitchenID", "int_gt: 0"},
        {SvConfigGame::Activity::descriptor(), "Ladder", "msg_exists: true"},
        {SvConfigGame::Activity::FakeLadderConfig::descriptor(), "Rewards",
         "repeated_count_min: 1 repeated_count_max: 1"},
        {SvConfigGame::EventsActivitiesSchedule::ScheduleItem::descriptor(), "BoardID", "length_eq: 36"},
        {SvConfigGame::ConfigGameSettings::descriptor(), "character_angular_speed", "float_gt: 0 float_lt: 10000"},
        {SvConfigGame::ConfigGameSettings::descriptor(), "max_books_slots", "int_gt: 0 int_lt: 20"},
        {SvConfigGame::PeriodicFreeBonus::descriptor(), "RefreshPeriodMs", "int_gt: 59999"},
        {SvConfigGame::AvatarCfg::descriptor(), "Cards", "length_lt: 32"},
        {SvConfigGame::ConfigSeasons::descriptor(), "ExtraRewardPercentage", "int_lt: 101"},
        {SvConfigGame::AchievementType::descriptor(), "FuncName", "string_not_empty: true"},
        {SvConfigGame::Activity::descriptor(), "Tasks", ""},
    };
    for (const auto& r : rules) EXPECT_EQ(RuleOf(r.message, r.field), r.rule) << r.message->name() << "." << r.field;
}

}  // namespace
}  // namespace Zestory
