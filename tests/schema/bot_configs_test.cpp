#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/game_config/config_arenas_settings.pb.h"
#include "config/game_config/config_bot_areas.pb.h"
#include "config/game_config/config_bot_grades.pb.h"
#include "config/game_config/config_bot_levels.pb.h"
#include "config/game_config/config_bot_names.pb.h"
#include "config/game_config/config_bot_restrictions.pb.h"
#include "config/game_config/config_events_matchmake.pb.h"
#include "config/game_config/config_group_types.pb.h"
#include "config/game_config/config_ladder_divisions.pb.h"
#include "config/game_config/config_match_types.pb.h"
#include "config/game_config/config_rating_boards.pb.h"
#include "schema/config_namespaces.h"
#include "schema/wire_bytes.h"

namespace Zestory {
namespace {

using Testing::ExpectWireCases;
using Testing::RoundTripHex;
using Testing::Wire;

TEST(BotConfigs, KeepTheirPlaceInTheFile) {
    const auto* file = SvConfigGame::ConfigBotLevels::descriptor()->file();
    const std::vector<std::string> messages = {"ConfigBotLevels",
                                               "Rules",
                                               "CreateCustomerMoneyTasksRule",
                                               "CreateCustomerRecipesTasksRule",
                                               "CreateSimpleDevicesInteractionTasksRule",
                                               "CommonRulesParams",
                                               "CreateRecipesTasksRule",
                                               "RecipeContainer",
                                               "SampleContainer",
                                               "CreateIdleTasksRule",
                                               "RulesGroup",
                                               "BotArenaLevelConfig",
                                               "BotLevelMatchmake",
                                               "BotComplexity"};
    ASSERT_EQ(file->message_type_count(), static_cast<int>(messages.size()));
    for (int i = 0; i < file->message_type_count(); ++i) EXPECT_EQ(file->message_type(i)->name(), messages[i]);

    const std::vector<std::pair<const google::protobuf::Descriptor*, std::vector<std::string>>> nested = {
        {SvConfigGame::BotLevelMatchmake::descriptor(),
         {"Configuration", "BotOnlySpec", "CommonSpec", "BotOnlySwitchableSpec", "CommonDynamicKitchenGradesSpec",
          "ComplexitySpec"}},
        {SvConfigGame::BotComplexity::descriptor(), {"Item", "SwitchingGroup"}},
        {SvConfigGame::ConfigBotGrades::descriptor(), {"BotGrade", "DeviceGrade", "ProductGrade"}},
        {SvConfigGame::ConfigBotRestrictions::descriptor(),
         {"MixVertex", "MixRestriction", "DeviceProcessRestriction"}},
        {SvConfigGame::ArenasSettings::descriptor(), {"Room", "Character", "Message"}},
        {SvConfigGame::EventsMatchmake::descriptor(),
         {"GroupsSettings", "Settings", "LevelSettings", "EventSettings"}}};
    for (const auto& [parent, names] : nested) {
        ASSERT_EQ(parent->nested_type_count(), static_cast<int>(names.size())) << parent->name();
        for (int i = 0; i < parent->nested_type_count(); ++i) EXPECT_EQ(parent->nested_type(i)->name(), names[i]);
    }
}

// Each message writes exactly these bytes, and the bytes parse back to an equal message.
TEST(BotConfigs, WriteTheirWireBytesAndReadThemBack) {
    ExpectWireCases({
        Wire<SvConfigGame::BotLevelMatchmake::ComplexitySpec>(
            "bots variety packed",
            [](auto& m) {
                m.set_complexityid(3);
                m.add_botsvariety(5);
                m.add_botsvariety(7);
            },
            "08 03 12 02 05 07"),
        Wire<SvConfigGame::BotComplexity::SwitchingGroup>(
            "all defaults", [](auto& m) { m.set_rulescondition(SvConfigGame::BotComplexity::SwitchingGroup::Debug); },
            ""),
        Wire<SvConfigGame::BotLevelMatchmake::Configuration>(
            "empty common spec", [](auto& m) { m.mutable_common(); }, "12 00"),
        Wire<SvConfigGame::RulesGroup>(
            "empty rules",
            [](auto& m) {
                m.set_groupid(2);
                m.mutable_rules();
            },
            "08 02 12 00"),
        Wire<SvConfigGame::CreateCustomerRecipesTasksRule>(
            "two-byte tags",
            [](auto& m) {
                m.set_removesharedcustomertasksweight(5);
                m.set_preventbottouseplayersrequiredingredientsfromsharedtables(true);
            },
            "80 01 05 88 01 01"),
        Wire<SvConfigGame::CreateSimpleDevicesInteractionTasksRule>(
            "last fields",
            [](auto& m) {
                m.set_takeproductfromgeneratordeviceweight(3);
                m.set_setproducttosharedemptytabletaskweight(4);
            },
            "88 01 03 A0 01 04"),
        Wire<SvConfigGame::ArenasSettings>(
            "settings sections",
            [](auto& m) {
                m.mutable_characters()->set_inputqueuesizelimit(20);
                m.mutable_rooms()->set_refreshplayers(false);
                m.set_leavematchattempts(3);
            },
            "0A 00 12 02 08 14 38 03"),
        Wire<SvConfigGame::MatchType>(
            "switch types packed",
            [](auto& m) {
                m.add_onkickswitchtomatchtypes(1);
                m.add_onkickswitchtomatchtypes(2);
                m.set_developmode(true);
            },
            "22 02 01 02 30 01"),
        Wire<SvConfigGame::LadderEntry>(
            "rating types packed, present empty reward",
            [](auto& m) {
                m.add_ratingstypes(1);
                m.add_ratingstypes(2);
                m.add_divisions()->mutable_reward();
            },
            "0A 02 01 02 12 02 22 00"),
        Wire<SvConfigGame::RatingBoard>(
            "negative seconds", [](auto& m) { m.set_expirationsec(-1); }, "10 FF FF FF FF FF FF FF FF FF 01"),
        Wire<SvConfigGame::GroupCompetition>(
            "negative division change packed", [](auto& m) { m.add_divisionchangesbyplaces(-1); },
            "2A 0A FF FF FF FF FF FF FF FF FF 01"),
        Wire<SvConfigGame::ConfigGroupTypes>(
            "negative map key", [](auto& m) { (*m.mutable_grouptypes())[-1].set_maxgroupsize(3); },
            "0A 0F 08 FF FF FF FF FF FF FF FF FF 01 12 02 08 03"),
        Wire<SvConfigGame::ConfigBotGrades::DeviceGrade>(
            "device grade",
            [](auto& m) {
                m.set_devicetypeid(SvConfigCommon::Stand);
                m.set_gradetype(SvConfigCommon::GradeTypeAmount);
                m.set_gradelevel(1);
            },
            "08 0D 10 02 18 01"),
    });
}

TEST(BotConfigs, ReadWhatOtherWritersMayProduce) {
    // Unpacked lists are read and written back packed.
    EXPECT_EQ(RoundTripHex<SvConfigGame::BotLevelMatchmake::ComplexitySpec>("08 03 10 05 10 07"), "08 03 12 02 05 07");
    EXPECT_EQ(RoundTripHex<SvConfigGame::MatchType>("20 01 20 02"), "22 02 01 02");
    EXPECT_EQ(RoundTripHex<SvConfigGame::LadderEntry>("08 01 08 02"), "0A 02 01 02");
    EXPECT_EQ(RoundTripHex<SvConfigGame::ConfigBotRestrictions::MixVertex>("10 04 10 05"), "12 02 04 05");

    // Of two members of the Spec oneof, the one read last holds.
    SvConfigGame::BotLevelMatchmake::Configuration config;
    EXPECT_EQ(RoundTripHex("0A 00 12 00", &config), "12 00");
    EXPECT_EQ(config.Spec_case(), SvConfigGame::BotLevelMatchmake::Configuration::kCommon);
    EXPECT_EQ(RoundTripHex("12 00 0A 00", &config), "0A 00");
    EXPECT_EQ(config.Spec_case(), SvConfigGame::BotLevelMatchmake::Configuration::kBotOnly);

    // Of two map entries with one key, the later holds.
    SvConfigGame::ConfigMatchTypes types;
    EXPECT_EQ(RoundTripHex("0A 04 08 01 12 00 0A 06 08 01 12 02 08 02", &types), "0A 06 08 01 12 02 08 02");
    EXPECT_EQ(types.matchtypes().at(1).playerscount(), 2);
}

TEST(BotConfigs, KeepUnknownFieldsAndUnlistedEnumNumbers) {
    SvConfigGame::BotComplexity complexity;
    EXPECT_EQ(RoundTripHex("10 04 48 01", &complexity), "10 04 48 01");
    EXPECT_EQ(complexity.replacementcomplexityid(), 4u);

    // Field 2 of the level settings is not in the schema: kept, and written after the known fields.
    EXPECT_EQ(RoundTripHex<SvConfigGame::EventsMatchmake::LevelSettings>("10 05 1A 02 08 1E"), "1A 02 08 1E 10 05");

    SvConfigGame::BotComplexity::SwitchingGroup group;
    EXPECT_EQ(RoundTripHex("08 04 10 09", &group), "08 04 10 09");
    EXPECT_EQ(group.rulescondition(), 9);
    EXPECT_EQ(RoundTripHex<SvConfigGame::BotNames::Name>("10 05 18 02"), "10 05 18 02");
    EXPECT_EQ(RoundTripHex<SvConfigGame::Area>("08 01 12 02 0A 00 20 06"), "08 01 12 02 0A 00 20 06");
}

}  // namespace
}  // namespace Zestory
