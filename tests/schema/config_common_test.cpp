#include <google/protobuf/util/json_util.h>
#include <gtest/gtest.h>

#include "common/core/conditions.pb.h"
#include "common/game_config/config_enums.pb.h"
#include "config/game_config/config_common_data_structs.pb.h"
#include "schema/config_namespaces.h"
#include "schema/wire_bytes.h"
#include "validator.pb.h"

namespace Zestory {
namespace {

using Testing::RoundTrip;
using Testing::WireBytes;
using Testing::WireHex;

TEST(ConfigSchema, UnlistedEnumNumberSurvivesARoundTrip) {
    // DeviceInfo {DeviceTypeID 25, ExtraOrder 1}: 25 is a gap of DeviceTypeID.
    const std::string bytes = WireBytes("08 19 28 01");
    SvConfigGame::DeviceInfo device;
    ASSERT_TRUE(device.ParseFromString(bytes));
    EXPECT_EQ(device.devicetypeid(), 25);
    EXPECT_FALSE(SvConfigCommon::DeviceTypeID_IsValid(device.devicetypeid()));
    EXPECT_EQ(WireHex(device.SerializeAsString()), WireHex(bytes));
}

TEST(ConfigSchema, UnknownFieldSurvivesARoundTrip) {
    // Position {x 3, y 4} with a field 15 that the schema does not know, and a nested unknown
    // inside a condition's operand.
    const std::string position = WireBytes("08 03 10 04 78 2A");
    EXPECT_EQ(WireHex(RoundTrip<SvConfigGame::Position>(position)), WireHex(position));
    const std::string condition = WireBytes("0A 06 0A 01 61 F8 06 07");
    EXPECT_EQ(WireHex(RoundTrip<ConfigCommon::Condition>(condition)), WireHex(condition));
}

TEST(ConfigSchema, RepeatedEnumsAreWrittenPackedAndReadEitherWay) {
    // LevelConfig.GoalsSteps 100, 200 and AdditionalDefeatConditions 1, 9 (9 is unlisted),
    // given unpacked; written back packed.
    SvConfigGame::LevelConfig level;
    ASSERT_TRUE(level.ParseFromString(WireBytes("20 64 20 C8 01 30 01 30 09")));
    ASSERT_EQ(level.goalssteps_size(), 2);
    EXPECT_EQ(level.goalssteps(1), 200u);
    ASSERT_EQ(level.additionaldefeatconditions_size(), 2);
    EXPECT_EQ(level.additionaldefeatconditions(1), 9);
    EXPECT_EQ(WireHex(level.SerializeAsString()), "22 03 64 C8 01 32 02 01 09");
}

TEST(ConfigSchema, JsonFormUsesTheSchemaNames) {
    SvConfigGame::LevelConfig level;
    level.set_goaltype(SvConfigCommon::GoalTypeEarnMoney);
    level.set_timerms(int64_t{1} << 33);  // beyond 32 bits: JSON writes int64 as a string
    std::string json;
    ASSERT_TRUE(google::protobuf::util::MessageToJsonString(level, &json).ok());
    EXPECT_EQ(json, R"({"TimerMs":"8589934592","GoalType":"GoalTypeEarnMoney"})");
}

TEST(ConfigSchema, ServerRulesAreCarriedAsFieldOptions) {
    const auto* rotation = SvConfigGame::DeviceInfo::descriptor()->FindFieldByName("Rotation");
    ASSERT_NE(rotation, nullptr);
    const auto& rule = rotation->options().GetExtension(validator::field);
    EXPECT_EQ(rule.int_gt(), -1);
    EXPECT_EQ(rule.int_lt(), 4);
}

}  // namespace
}  // namespace Zestory
