/*
 * Checks the messages of the smaller services, such as ratings, invoices, notifications and logs,
 * at the byte level. Hand-written bytes are parsed and written again to show that unknown fields
 * and unlisted enum numbers are kept at the level where they arrived. A table then turns text-form
 * messages into bytes and compares them with fixed hex, which ties each field name used there to
 * its number. The last test compares the validation options on selected fields with their expected
 * text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/server_rules.h"
#include "schema/utility_namespaces.h"
#include "schema/wire_bytes.h"
#include "srv/ads/ads.pb.h"
#include "srv/gdpr/gdpr.pb.h"
#include "srv/geoip/geoip.pb.h"
#include "srv/i18n/internationalization.pb.h"
#include "srv/invoices/invoices.pb.h"
#include "srv/logs/logs.pb.h"
#include "srv/notifications/notifications.pb.h"
#include "srv/ratings/ratings.pb.h"
#include "srv/surveys/surveys.pb.h"
#include "srv/violations/violations.pb.h"

namespace Zestory {
namespace {

using Testing::FromText;
using Testing::RoundTrip;
using Testing::RuleOf;
using Testing::WireBytes;
using Testing::WireHex;

TEST(UtilityServices, UnknownFieldsAndPlainEnumNumbersSurviveARoundTrip) {
    // A notifications push: one notification {Content {Description "{}"}, Code 7, unknown field 20},
    // then an unknown field 9 of the list itself.
    const std::string push = WireBytes("0A 0B 1A 04 2A 02 7B 7D 20 07 A0 01 01 48 03");
    SvNotifications::NotificationsResponse response;
    ASSERT_TRUE(response.ParseFromString(push));
    // Has to hold before notifications(0) is read, so a mismatch ends the test here.
    ASSERT_EQ(response.notifications_size(), 1);
    EXPECT_EQ(response.notifications(0).code(), SvNotifications::NotificationsTypeFriendSuggestMatch);
    EXPECT_EQ(response.notifications(0).content().description(), "{}");
    // Both unknown fields come after the known ones of their own message, the place where they are
    // written again, so the bytes can match exactly.
    EXPECT_EQ(WireHex(response.SerializeAsString()), WireHex(push));

    // Numbers that their enums do not list, held in plain number fields.
    SvInvoices::Invoice invoice;
    // 58 is field 11 as a varint, and 2A is 42.
    ASSERT_TRUE(invoice.ParseFromString(WireBytes("58 2A")));
    EXPECT_EQ(invoice.operationtype(), 42u);
    EXPECT_EQ(WireHex(RoundTrip<SvAds::OnWatchingEndedRequest>(WireBytes("18 0F"))), "18 0F");
    // The 9 sits one level down, in an entry under field 1, so this also covers nested messages.
    EXPECT_EQ(WireHex(RoundTrip<SvViolations::GetUserBannedActionsResponse>(WireBytes("0A 02 08 09"))), "0A 02 08 09");
    // A field 1 in a message that numbers its only field 2 is kept apart from it.
    SvGdpr::SendUserInfoResponse info;
    ASSERT_TRUE(info.ParseFromString(WireBytes("0A 01 61")));
    // ReportURL is field 2, so the one-letter text under field 1 does not reach it.
    EXPECT_EQ(info.reporturl(), "");
    EXPECT_EQ(WireHex(info.SerializeAsString()), "0A 01 61");
}

struct Golden {
    const char* what;
    std::string bytes;
    // A string that owns its text, because the board overview row joins its hex at run time and a
    // pointer into that temporary would dangle.
    std::string hex;
};

// Messages with like names number their fields separately, so a row for one says nothing about
// another. StartedAt is field 4 (20) in GetRoomRecordsRequest, field 2 (10) in the rooms request
// entry and field 3 (18) in the rooms answer. IsCSV likewise moves from field 1 to 2 to 3 across
// the three internationalization messages.
TEST(UtilityServices, FieldsTravelUnderTheirNumbers) {
    // 36 characters, which gives the length byte 24 in the board overview row.
    const std::string board = "0123456789abcdef0123456789abcdef0123";
    // A signed -1 is written as a ten-byte varint, nine FF and a closing 01, so the record holding
    // it in the test values row is 11 bytes (0B) and its entry 13 (0D). Numbers in a repeated
    // field share one length, as in 0A 02 01 02, while repeated strings carry a tag each. Latitude
    // is a four-byte float, tag 3D for field 7, with 1.0 stored low byte first as 00 00 80 3F.
    const std::vector<Golden> cases = {
        {"last boards as the client asks", FromText<SvRatings::GetUserLastBoardsRequest>("Limit: 10"), "08 0A"},
        {"board overview as the client asks",
         FromText<SvRatings::GetBoardOverviewRequest>(R"(BoardID: ")" + board + R"(" Limit: 100)"),
         "0A 24 " + WireHex(board) + " 10 64"},
        {"board record with an empty group", FromText<SvRatings::GetBoardOverviewResponse::Record>("Group {}"),
         "4A 00"},
        {"board overview",
         FromText<SvRatings::GetBoardOverviewResponse>("Me { Place: 3 } EndTime: 5 IsCalculated: true"),
         "12 02 40 03 18 05 20 01"},
        {"last board", FromText<SvRatings::GetUserLastBoardsResponse>("Boards { Rating: 6 Place: 2 }"),
         "0A 04 20 06 28 02"},
        {"rating types are packed", FromText<SvRatings::TestBuildRatingRequest>("RatingTypes: [1, 2]"), "0A 02 01 02"},
        {"room request skips 2 and 3", FromText<SvRatings::GetRoomRecordsRequest>("Room: 1 StartedAt: 2"),
         "08 01 20 02"},
        {"rooms request entry", FromText<SvRatings::GetRoomsRecordsRequest::Entry>("Room: 1 StartedAt: 2"),
         "08 01 10 02"},
        {"rooms answer room", FromText<SvRatings::GetRoomsRecordsResponse::Room>("Room: 1 StartedAt: 2"),
         "10 01 18 02"},
        {"rating record numbering", FromText<SvRatings::GetRecordsResponse::Entry>("Division: 3 Group {}"),
         "20 03 62 00"},
        {"social ids are not packed", FromText<SvRatings::GetFriendsRatingRecordsRequest>(R"(SocialIDs: ["a", "b"])"),
         "22 01 61 22 01 62"},
        {"distribution is signed", FromText<SvRatings::GetRatingDistributionResponse::Entry>("From: -1 Count: 1"),
         "10 FF FF FF FF FF FF FF FF FF 01 20 01"},
        {"test values", FromText<SvRatings::TestUpdateBoardRatingRequest>("Entries { Records { Value: -1 } }"),
         "0A 0D 12 0B 10 FF FF FF FF FF FF FF FF FF 01"},
        {"notification", FromText<SvNotifications::Notification>("FinishedAt: 100 Condition {} ConfirmsCount: 1"),
         "40 64 52 00 78 01"},
        {"push token", FromText<SvNotifications::SetPushTokenRequest>(R"(PushToken: "t")"), "12 01 74"},
        {"invoice content differs from field 7 on",
         FromText<SvInvoices::Content>(R"(SendFrom: "s" ExtendedInfo: "e" ActionTitle: "t")"),
         "3A 01 73 42 01 65 4A 01 74"},
        {"invoice", FromText<SvInvoices::Invoice>(R"(Reward: "r" IsGlobal: true Condition {})"),
         "42 01 72 48 01 52 00"},
        {"confirm invoice", FromText<SvInvoices::ConfirmInvoiceRequest>("IsGlobal: true"), "10 01"},
        {"metadata as the client asks", FromText<SvInternationalization::GetMetadataRequest>("IsCSV: true"), "08 01"},
        {"translations request", FromText<SvInternationalization::GetTranslationsRequest>(R"(
            LocaleCrc32 { key: "en" value: 5 } IsCSV: true)"),
         "0A 06 0A 02 65 6E 10 05 10 01"},
        {"metadata",
         FromText<SvInternationalization::GetMetadataResponse>(R"(CRCs { key: "en" value: 5 } IsCSV: true)"),
         "12 06 0A 02 65 6E 10 05 18 01"},
        {"watching ended", FromText<SvAds::OnWatchingEndedRequest>(R"(AdsUniqueID: "u" ShowTime: 1)"),
         "12 01 75 20 01"},
        {"network confirmation", FromText<SvAds::OnApplovinWatchingConfirmedRequest>(R"(event_key: "k" ts: "t")"),
         "22 01 6B 4A 01 74"},
        {"geo data", FromText<SvGeoip::GetGeoDataByIPResponse>(R"(Latitude: 1 MetroCode: 1 RegionName: "r")"),
         "3D 00 00 80 3F 48 01 5A 01 72"},
        {"financial amount is signed", FromText<SvLogs::FinLogEntry>("ValueAmount: -1 Time: 1"),
         "38 FF FF FF FF FF FF FF FF FF 01 48 01"},
        {"an empty entry still counts", FromText<SvLogs::SaveFinLogRequest>("Events {}"), "0A 00"},
        {"ban", FromText<SvViolations::GetUserBannedActionsResponse::BannedAction>("ExpiresAt: 2"), "10 02"},
        {"report address", FromText<SvGdpr::SendUserInfoResponse>(R"(ReportURL: "r")"), "12 01 72"},
        {"survey field properties",
         FromText<SvSurveys::OnTypeformRequest::Field>(R"(properties { key: "a" value: "b" })"),
         "2A 06 0A 01 61 12 01 62"},
        {"survey answer", FromText<SvSurveys::OnTypeformRequest::Answer>("boolean: true field {}"), "48 01 62 00"},
        {"survey response", FromText<SvSurveys::OnTypeformRequest>("form_response { calculated { Score: 2 } }"),
         "1A 04 42 02 08 02"},
    };
    // Both sides are hex text, so a failure prints readable bytes next to the label of its row.
    for (const auto& c : cases) EXPECT_EQ(WireHex(c.bytes), c.hex) << c.what;
}

TEST(UtilityServices, ServerRulesAreCarriedAsFieldOptions) {
    struct Rule {
        const google::protobuf::Descriptor* message;
        const char* field;
        const char* rule;
    };
    // The same field name can carry different bounds in different messages: Limit has 9 and 101
    // for a board overview but 1 and 11 for the last boards. The limits 100 and 10 in the byte
    // table lie inside these bounds, though serializing does not check them.
    const std::vector<Rule> rules = {
        {SvRatings::GetBoardOverviewRequest::descriptor(), "Limit", "int_gt: 9 int_lt: 101"},
        {SvRatings::GetUserLastBoardsRequest::descriptor(), "Limit", "int_gt: 1 int_lt: 11"},
        {SvRatings::GetFriendsRatingRecordsRequest::descriptor(), "SocialIDs",
         "repeated_count_min: 1 repeated_count_max: 100"},
        {SvRatings::GroupInfo::descriptor(), "GroupID", "length_eq: 36"},
        {SvInvoices::Invoice::descriptor(), "Content", "msg_exists: true"},
        {SvNotifications::SetPushTokenRequest::descriptor(), "DeviceID", "length_gt: 8 length_lt: 64"},
        {SvAds::OnWatchingEndedRequest::descriptor(), "TransactionID", "length_gt: 10"},
        {SvGdpr::SendUserInfoRequest::descriptor(), "EmailTo", "length_lt: 255"},
        {SvLogs::SaveFinLogRequest::descriptor(), "Events", "repeated_count_min: 1"},
        {SvGeoip::GetGeoDataByIPResponse::descriptor(), "IP", ""},
    };
    // Message and field names are printed because the rule text alone would not tell which row
    // failed.
    for (const auto& r : rules) EXPECT_EQ(RuleOf(r.message, r.field), r.rule) << r.message->name() << "." << r.field;
}

}  // namespace
}  // namespace Zestory
