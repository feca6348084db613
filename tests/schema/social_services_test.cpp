/*
 * Checks the friends, groups, invites, referrals, relations and topics messages at the byte level.
 * One test parses hand-written bytes and expects the same bytes back, which shows that numbers and
 * fields outside the schema are not dropped. Another goes the opposite way, from the text form
 * through FromText to expected hex, and the last reads validation rules from the message
 * descriptors without building a message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/server_rules.h"
#include "schema/social_namespaces.h"
#include "schema/wire_bytes.h"
#include "srv/friends/friends.pb.h"
#include "srv/groups/groups.pb.h"
#include "srv/invites/invites.pb.h"
#include "srv/referrals/referrals.pb.h"
#include "srv/relations/relations.pb.h"
#include "srv/topics/topics.pb.h"

namespace Zestory {
namespace {

using Testing::FromText;
using Testing::RoundTrip;
using Testing::RuleOf;
using Testing::WireBytes;
using Testing::WireHex;

TEST(SocialServices, UnknownFieldsAndUnlistedNumbersSurviveARoundTrip) {
    // A status push {UserID "u", Status 7, SubStatus busy} with a field 15 that the schema does not know.
    const std::string status = WireBytes("0A 01 75 10 07 18 01 78 05");
    SvTopics::StatusInfo info;
    ASSERT_TRUE(info.ParseFromString(status));
    EXPECT_EQ(info.status(), 7);
    EXPECT_FALSE(SvTopics::UserStatus_IsValid(info.status()));
    // Equal bytes can be expected because the known fields arrive in number order and field 15
    // comes last, where unknown fields are written.
    EXPECT_EQ(WireHex(info.SerializeAsString()), WireHex(status));

    // A friend whose state is beyond FriendState: a plain number, kept as it came.
    const std::string friendEntry = WireBytes("10 04 1A 02 78 01");
    SvFriends::Friend relation;
    ASSERT_TRUE(relation.ParseFromString(friendEntry));
    // The int_lt: 4 rule on State does not stop this value: the rule is an option on the field,
    // and parsing does not apply it.
    EXPECT_EQ(relation.state(), 4u);
    EXPECT_EQ(WireHex(relation.SerializeAsString()), WireHex(friendEntry));

    // A group member of an unlisted standing, and a field-less response holding a field.
    const std::string member = WireBytes("10 09");
    EXPECT_EQ(WireHex(RoundTrip<SvGroups::User>(member)), "10 09");
    EXPECT_EQ(WireHex(RoundTrip<SvGroups::UpdateUserStateResponse>(WireBytes("08 01"))), "08 01");
}

// Pairs bytes serialized while the table is built with the hex expected of them. The unnamed
// namespace keeps this type apart from the Golden in the utility tests, whose members differ.
struct Golden {
    const char* what;
    std::string bytes;
    const char* hex;
};

TEST(SocialServices, FieldsTravelUnderTheirNumbers) {
    // The text form sets fields by name, so the hex is what pins their numbers: JoinType is field
    // 3 (18) in Group but field 2 (10) in GroupUpdateRequest. Version 4294967301 is 2^32 + 5, and
    // its varint 85 80 80 80 10 holds 5 in the lowest seven bits and 16 * 2^28 in the highest
    // group. An empty message such as Self {} counts as present, hence 1A 00 instead of nothing.
    const std::vector<Golden> cases = {
        {"friends list request", FromText<SvFriends::FriendsListRequest>("InDetails: true"), "08 01"},
        {"add by invite code", FromText<SvFriends::FriendsAddByInviteCodesRequest>(R"(InviteCodes: "AB12CD")"),
         "0A 06 41 42 31 32 43 44"},
        {"friend details", FromText<SvFriends::Friend>(R"(Details { Region: "de" ExtendedInfo: "x" })"),
         "1A 07 22 02 64 65 5A 01 78"},
        {"recents", FromText<SvFriends::TestRecentsAddRequest>(R"(UserIDs: ["a", "b"])"), "0A 01 61 0A 01 62"},
        {"code lookup uses field 2", FromText<SvInvites::GetUserIDByInviteCodeRequest>(R"(InviteCode: "AB12CD")"),
         "12 06 41 42 31 32 43 44"},
        {"an empty document entry is still written", FromText<SvInvites::GetProfileResponse>("ProfileEntry {}"),
         "0A 00"},
        {"referral reward entry", FromText<SvInvites::GetReferralRewardResponse>("ProfileEntry {}"), "12 00"},
        {"document version beyond 32 bits", FromText<SvInvites::ProfileEntry>("Version: 4294967301"),
         "10 85 80 80 80 10"},
        {"join a room", FromText<SvTopics::TopicsJoinRequest>(R"(Topics { Name: "r" Type: TTRoom })"),
         "0A 05 1A 01 72 20 01"},
        {"topic list entry", FromText<SvTopics::TopicsListResponse>(R"(Topics { Self {} Name: "n" })"),
         "0A 05 1A 00 2A 01 6E"},
        {"message list users map",
         FromText<SvTopics::TopicMessagesListResponse>(R"(Users { key: "k" value { UserID: "u" } })"),
         "12 08 0A 01 6B 12 03 0A 01 75"},
        {"topic message type and text", FromText<SvTopics::TopicMessage>(R"(Type: TMTGroupKick Data: "d")"),
         "50 04 5A 01 64"},
        {"group record", FromText<SvGroups::Group>(R"(
            JoinType: GroupJoinTypePrivate Profiles { key: 1 value { Version: 2 } } ExtendedInfo {})"),
         "18 01 72 06 08 01 12 02 10 02 7A 00"},
        {"group update numbers its fields anew",
         FromText<SvGroups::GroupUpdateRequest>(R"(GroupID: "g" JoinType: GroupJoinTypePrivate Lang: "en")"),
         "0A 01 67 10 01 32 02 65 6E"},
        {"test group", FromText<SvGroups::TestGroupCreateRequest>("Group { GroupType: 3 ExtendedInfo {} }"),
         "12 04 30 03 3A 00"},
        {"member state", FromText<SvGroups::UpdateUserStateRequest>("State: MemberTypeInvite"), "18 05"},
        {"campaign's last field", FromText<SvReferrals::Campaign>("IsAway: true ReferralsCount: 1"), "78 01 80 01 01"},
        {"attribution event", FromText<SvReferrals::OnAppsflyerEventRequest>(R"(Label: "l")"), "3A 01 6C"},
        {"offer", FromText<SvRelations::ApplyOfferRequest>(R"(LotName: "l" IsExternal: true)"), "0A 01 6C 10 01"},
    };
    // The loop goes on after a mismatch, and the label tells which row failed.
    for (const auto& c : cases) EXPECT_EQ(WireHex(c.bytes), c.hex) << c.what;
}

TEST(SocialServices, ServerRulesAreCarriedAsFieldOptions) {
    struct Rule {
        // Descriptors of generated messages live as long as the program, so the table can hold
        // plain pointers.
        const google::protobuf::Descriptor* message;
        // Has to be the exact schema name, capitals included. RuleOf answers a name it cannot find
        // with "no field" and that name, which then fails the comparison.
        const char* field;
        // Compared as exact text, so a rule with two options has to list them in the order the
        // text printer writes them, as in min before max.
        const char* rule;
    };
    const std::vector<Rule> rules = {
        {SvFriends::Friend::descriptor(), "State", "int_lt: 4"},
        {SvFriends::Friend::ExtraInfo::descriptor(), "Name", "length_gt: 3 length_lt: 70"},
        {SvFriends::RecentsRemoveRequest::descriptor(), "RecentIDs", "repeated_count_min: 1 repeated_count_max: 200"},
        {SvTopics::TopicsJoinRequest::Entry::descriptor(), "GroupID", "length_lt: 37"},
        {SvTopics::TopicMessagesListRequest::descriptor(), "Limit", "int_gt: 0 int_lt: 1001"},
        {SvGroups::ProfileEntry::descriptor(), "Payload", "length_lt: 131073"},
        {SvGroups::TestGroupCreateRequest::Entry::descriptor(), "GroupType", "int_gt: 0"},
        {SvInvites::ActivateInviteCodeRequest::descriptor(), "InviteCode", "length_eq: 6"},
        {SvReferrals::OnAdjustEventRequest::descriptor(), "ActivityKind", "string_not_empty: true"},
        {SvRelations::ApplyOfferRequest::descriptor(), "LotName", "length_gt: 0 length_lt: 512"},
    };
    for (const auto& r : rules) EXPECT_EQ(RuleOf(r.message, r.field), r.rule) << r.message->name() << "." << r.field;
}

}  // namespace
}  // namespace Zestory
