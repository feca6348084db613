/*
 * Pins the byte layout of service requests, event envelopes and profile diffs, so that a changed
 * field number shows up as different bytes. The first test hands a table of builders to
 * ExpectWireCases, which compares the written bytes with the hex and then parses that hex back
 * into an equal message. The later tests unpack payloads by hand, since a payload is itself a
 * serialized message that needs its own parse, or check what parsing keeps of numbers and fields
 * outside the schema.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/core/gateway.pb.h"
#include "common/core/service_config.pb.h"
#include "config/game_config/config_reward.pb.h"
#include "events/core/base_events.pb.h"
#include "pdata/tavo/pdata_game_base.pb.h"
#include "schema/config_namespaces.h"
#include "schema/pdata_namespaces.h"
#include "schema/service_namespaces.h"
#include "srv/auth/auth.pb.h"
#include "srv/config/config.pb.h"
#include "srv/profiles/profiles.pb.h"
#include "srv/tavo/tavo.pb.h"
#include "wire_bytes.h"

namespace Zestory {
namespace {

using Testing::ExpectWireCases;
using Testing::ParseWireHex;
using Testing::SameValue;
using Testing::Wire;
using Testing::WireBytes;
using Testing::WireHexOf;

SvConfigGame::Token MakeToken(const std::string& type, uint32_t count) {
    SvConfigGame::Token token;
    token.set_tokentypeid(type);
    token.set_count(count);
    return token;
}

// A tag is the field number times 8 plus the wire type: 08 is field 1 as a varint, and 12 is field
// 2 with a length. The negative offset takes ten bytes, because -180 is sign-extended to 64 bits
// before encoding, while 180 fits in B4 01.
TEST(ServiceProtocol, RequestsWriteTheirWireBytesAndReadThemBack) {
    const std::vector<Testing::WireCase> cases = {
        Wire<SvTavo::TakeRewardRequest>(
            "reward 5 from the experience road",
            [](auto& m) {
                m.set_rewardid(5);
                m.set_source(1);
            },
            "08 05 10 01"),
        Wire<SvTavo::TakeRewardRequest>(
            "skin no group offers", [](auto& m) { m.set_source(8); }, "10 08"),
        Wire<SvTavo::MakeExchangeRequest>(
            "3 gems for 250 gold",
            [](auto& m) {
                // The price and the reward are serialized first and carried as bytes, so their
                // lengths 0A and 0B appear in the outer message. Price keeps its tokens under
                // field 1 (0A 08) and Reward under field 2 (12 09); 250 becomes FA 01.
                SvConfigGame::Price price;
                *price.add_tokens() = MakeToken("gems", 3);
                SvConfigGame::Reward reward;
                *reward.add_tokens() = MakeToken("gold", 250);
                m.set_exchangetype(config_common::ExchangeTypeGemToGold);
                m.set_expectedprice(price.SerializeAsString());
                m.set_expectedreward(reward.SerializeAsString());
            },
            "08 01 12 0A 0A 08 0A 04 67 65 6D 73 10 03 1A 0B 12 09 0A 04 67 6F 6C 64 10 FA 01"),
        Wire<SvTavo::SelectPassiveBoostersRequest>(
            "booster 7 at rank 0", [](auto& m) { m.add_boosters()->set_id(7); }, "0A 02 08 07"),
        Wire<SvTavo::SelectEmojiRequest>(
            "emoji packed",
            [](auto& m) {
                m.add_emojiids(3);
                m.add_emojiids(5);
            },
            "0A 02 03 05"),
        Wire<SvTavo::SelectAvatarRequest>(
            "built-in avatar", [](auto& m) { m.set_avatarid(4); }, "08 04"),
        Wire<SvTavo::DeclineInviteRequest>(
            "declined by the player", [](auto& m) { m.set_notificationid("n"); }, "0A 01 6E"),
        Wire<SvProfiles::ChangeNameRequest>(
            "unique name",
            [](auto& m) {
                m.set_name("Chef|1234");
                m.set_makeunique(true);
            },
            "0A 09 43 68 65 66 7C 31 32 33 34 10 01"),
        Wire<SvProfiles::ChangeUTCOffsetRequest>(
            "west of UTC", [](auto& m) { m.set_utcoffsetmin(-180); }, "08 CC FE FF FF FF FF FF FF FF 01"),
        Wire<SvProfiles::ChangeUTCOffsetRequest>(
            "east of UTC", [](auto& m) { m.set_utcoffsetmin(180); }, "08 B4 01"),
        Wire<SvProfiles::GetUsersSettingsResponse::Entry>(
            "two-byte tags",
            [](auto& m) {
                // Field 16 gives 16 * 8 = 128, which no longer fits in one varint byte and becomes
                // 80 01; field 17 with a length gives 138, or 8A 01.
                m.set_createdat(1);
                // Touching the submessage is enough to make it present, so it is written with
                // length 0.
                m.mutable_group();
            },
            "80 01 01 8A 01 00"),
        Wire<SvAuth::LinkSocialRequest>(
            "forced link",
            [](auto& m) {
                m.set_socialtype("google");
                m.set_forcelink(true);
            },
            "12 06 67 6F 6F 67 6C 65 28 01"),
        Wire<ConfigCommon::QueryParameters>(
            "items 3 and 7",
            [](auto& m) {
                // Indexing creates the map entry. A single key keeps the expected bytes stable, as
                // the order in which map entries are written is not guaranteed.
                auto& items = (*m.mutable_parameters())["items"];
                items.add_values("3");
                items.add_values("7");
            },
            "0A 0F 0A 05 69 74 65 6D 73 12 06 12 01 33 12 01 37"),
        Wire<SvEvents::Event>(
            "empty envelope", [](auto&) {}, ""),
        Wire<SvEvents::MatchmakeLeaveConfirmation>(
            "no fields", [](auto&) {}, ""),
    };
    ExpectWireCases(cases);
}

// A game profile diff at version 42 that replaces the kitchens with an empty section.
TEST(ServiceProtocol, ProfileDiffCarriesAVersionedPartialDocument) {
    SvPData::PDataGameBase partial;
    // 10 is the number of the kitchens field itself: the list is written as 0A 01 0A, and the
    // empty section follows as tag 52, which is 10 * 8 + 2, with length 0.
    partial.mutable_changedfields()->add_changedfields(10);
    partial.mutable_kitchens();
    SvEvents::PDataDiff diff;
    auto& entry = (*diff.mutable_diffs())[3];
    entry.set_version(42);
    entry.set_payload(partial.SerializeAsString());
    EXPECT_EQ(WireHexOf(diff), "0A 0F 08 03 12 0B 10 2A 1A 07 0A 03 0A 01 0A 52 00");

    SvEvents::PDataDiff parsed;
    ASSERT_TRUE(parsed.ParseFromString(diff.SerializeAsString()));
    // Stops the test if key 3 is missing, before at(3) is called below.
    ASSERT_EQ(parsed.diffs().count(3), 1u);
    SvPData::PDataGameBase document;
    ASSERT_TRUE(document.ParseFromString(parsed.diffs().at(3).payload()));
    EXPECT_TRUE(SameValue(document, partial));
    EXPECT_TRUE(document.has_kitchens());
}

TEST(ServiceProtocol, RequestEnvelopeSurvivesARoundTrip) {
    SvEvents::Event request;
    request.set_type(SvEvents::ETRequest);
    request.set_path("tavo/TakeReward");
    request.set_requestid("0f8fad5b-d9cb-469f-a165-70867728950e");
    request.set_payload(WireBytes("08 05 10 01"));
    (*request.mutable_headers())["Authorization"] = "token";
    (*request.mutable_headers())["X-Timeout"] = "5000";

    SvEvents::Event parsed;
    ASSERT_TRUE(parsed.ParseFromString(request.SerializeAsString()));
    // Compares values instead of bytes, since the two headers may be written in either order.
    EXPECT_TRUE(SameValue(parsed, request));
    SvTavo::TakeRewardRequest take;
    ASSERT_TRUE(take.ParseFromString(parsed.payload()));
    EXPECT_EQ(take.rewardid(), 5);
}

TEST(ServiceProtocol, UnlistedEnumNumbersAndUnknownFieldsSurvive) {
    struct Case {
        const google::protobuf::Message* type;
        std::string in;
        std::string out;
    };
    // Each prototype only supplies the type to create. Hex 63 is 99, kept as a number. Known
    // fields are written in number order and unknown ones after them, which is why two of the
    // outputs are ordered differently from their inputs.
    const std::vector<Case> cases = {
        {&SvEvents::Event::default_instance(), "10 63", "10 63"},
        {&SvEvents::ArenaError::default_instance(), "10 63", "10 63"},
        {&SvEvents::MatchmakeKickNotification::default_instance(), "08 09", "08 09"},
        {&SvTavo::DeclineInviteRequest::default_instance(), "10 07", "10 07"},
        // A string under field 1, which StringValues does not declare, stays unknown.
        {&ConfigCommon::StringValues::default_instance(), "0A 01 78 12 01 79", "12 01 79 0A 01 78"},
        {&SvConfig::Item::default_instance(), "18 05 08 2E", "08 2E 18 05"},
    };
    for (const auto& c : cases) {
        auto parsed = ParseWireHex(*c.type, c.in);
        ASSERT_NE(parsed, nullptr) << c.type->GetTypeName();
        EXPECT_EQ(WireHexOf(*parsed), c.out) << c.type->GetTypeName();
    }
    SvEvents::ArenaError error;
    ASSERT_TRUE(error.ParseFromString(WireBytes("10 63")));
    EXPECT_EQ(static_cast<int>(error.code()), 99);
}

// Reading one response with the numbering of another swaps its two fields.
TEST(ServiceProtocol, TutorialAnswerNumbersItsFieldsTheOtherWay) {
    // Both fields are length-delimited in both messages, so the parse succeeds with the values
    // under the other names instead of failing.
    SvTavo::CompleteTutorialResponse tutorial;
    tutorial.set_pdatadiff("diff");
    tutorial.set_rewards("rewards");
    SvTavo::TakeRewardResponse asReward;
    ASSERT_TRUE(asReward.ParseFromString(tutorial.SerializeAsString()));
    EXPECT_EQ(asReward.rewards(), "diff");
    EXPECT_EQ(asReward.pdatadiff(), "rewards");
}

}  // namespace
}  // namespace Zestory
