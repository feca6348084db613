/*
 * Checks small base helpers against fixed inputs and exact results: cron-like dates, numeric
 * socket addresses, a reusing pool, text and key look-ups, and a relative vector comparison. The
 * tests share no state and can run in any order. Date cases go through one table and one loop,
 * while the pool's answers depend on what was taken and returned before.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <memory>

#include "base/cron_time.h"
#include "base/global_constants.h"
#include "base/small_utils.h"
#include "base/socket_address.h"

namespace Zestory {
namespace {

TEST(CronTime, TakesTheFirstSixNumbersSkippingStars) {
    struct Case {
        const char* text;
        bool ok;
        std::int64_t millis;
    };
    // The six numbers are second, minute, hour, day, month and year, so the first row is 12:30 UTC
    // on 25 December 2021. Hour 24 or month 13 is refused, not carried over. The odd values would
    // fall into range if cut to eight bits: 257 and -255 become 1, -244 becomes 12.
    const Case cases[] = {
        {"0 30 12 25 12 * 2021", true, 1640435400000},
        {"0 30 12 25 12 5 2021", true, -61978390200000},  // 5 is taken as the year
        {"* * * * *", false, 0},
        {"0 30 12 25 12", false, 0},
        {"0  0 0 1 1  1970 extra 9", true, 0},
        {"0 0 0 31 4 2021", false, 0},
        {"0 0 24 1 1 2021", false, 0},
        {"0 60 0 1 1 2021", false, 0},
        {"60 0 0 1 1 2021", false, 0},
        {"0 0 0 1 13 2021", false, 0},
        {"0 0 0 1 1 0", false, 0},
        {"0 0 0 1 1 1", true, -62135596800000},  // the first and the last years of the calendar
        {"59 59 23 31 12 9999", true, 253402300799000},
        {"0 0 0 1 1 10000", false, 0},
        {"0 0 0 1 0 2021", false, 0},
        {"0 0 0 0 1 2021", false, 0},
        {"0 0 0 257 1 2021", false, 0},  // not read as the 1st
        {"0 0 0 -255 1 2021", false, 0},
        {"0 0 0 1 -244 2021", false, 0},
        {"0 0 0 29 2 2021", false, 0},
        {"0 0 0 29 2 2020", true, 1582934400000},
        {"59 59 23 31 12 2021", true, 1640995199000},
        {"a 0 0 0 1 1 2000", true, 946684800000},
    };
    for (auto& c : cases) {
        // No row expects -1, so the second check shows that TryParse writes its output on failure
        // too: a refused text gives 0.
        std::int64_t millis = -1;
        EXPECT_EQ(CronTime::TryParse(c.text, millis), c.ok) << c.text;
        EXPECT_EQ(millis, c.millis) << c.text;
    }
}

// Numeric addresses of either family become the system's form with the port in network order;
// a host name or a broken address is none.
TEST(SocketAddressTest, ReadsBothFamiliesInNumbersOnly) {
    const auto v4 = SocketAddress::Parse("127.0.0.1", 4433);
    ASSERT_TRUE(v4);
    EXPECT_EQ(v4->Family(), AF_INET);
    EXPECT_EQ(v4->length, sizeof(sockaddr_in));
    // The bytes are read as the structure of the checked family; ntohs and ntohl undo the network
    // order.
    const auto& in4 = *reinterpret_cast<const sockaddr_in*>(v4->Get());
    EXPECT_EQ(ntohs(in4.sin_port), 4433);
    EXPECT_EQ(ntohl(in4.sin_addr.s_addr), 0x7F000001u);

    const auto v6 = SocketAddress::Parse("::1", 80);
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->Family(), AF_INET6);
    EXPECT_EQ(v6->length, sizeof(sockaddr_in6));
    const auto& in6 = *reinterpret_cast<const sockaddr_in6*>(v6->Get());
    EXPECT_EQ(ntohs(in6.sin6_port), 80);
    EXPECT_TRUE(IN6_IS_ADDR_LOOPBACK(&in6.sin6_addr));

    // The last text is refused because the port is a separate argument, and 1.2.3 because all four
    // parts are needed.
    for (const char* refused : {"localhost", "", "1.2.3", "::1::2", "127.0.0.1:80"})
        EXPECT_FALSE(SocketAddress::Parse(refused, 1)) << refused;
}

TEST(SimplePool, HandsOutLastReturnedFirstAndMakesMoreWhenEmpty) {
    int made = 0;
    // Filling the pool makes 1 and 2, so 2 comes out first; the third Get finds it empty and makes
    // 3.
    SimplePool<std::shared_ptr<int>> pool([&] { return std::make_shared<int>(++made); }, 2);
    EXPECT_EQ(pool.Count(), 2);
    auto a = pool.Get(), b = pool.Get(), c = pool.Get();
    EXPECT_EQ(*a, 2);
    EXPECT_EQ(*b, 1);
    EXPECT_EQ(*c, 3);
    pool.Return(a);
    pool.Return(b);
    pool.Return(c);
    // Counts the waiting objects, which may outgrow the starting size of 2.
    EXPECT_EQ(pool.Count(), 3);
    EXPECT_EQ(pool.Get(), c);
}

TEST(SmallUtils, TextHelpers) {
    EXPECT_EQ(Extensions::SplitCamelCase("SplitCamelCase"), "Split Camel Case");
    EXPECT_EQ(Extensions::SplitCamelCase("XMLParser"), "XML Parser");
    EXPECT_EQ(Extensions::SplitCamelCase("openURL"), "open URL") << "a run of capitals splits once, before it";
    EXPECT_EQ(Extensions::SplitCamelCase("stepAToZ"), "step A To Z") << "the first and the last capitals";
    EXPECT_EQ(Extensions::SplitCamelCase("already split"), "already split");
    EXPECT_EQ(Extensions::SplitCamelCase("QuizTime"), "Quiz Time") << "after a z too";
    EXPECT_EQ(Extensions::SplitCamelCase("aB"), "a B") << "a capital second";
    EXPECT_EQ(Extensions::SplitCamelCase("ABc"), "A Bc") << "a word of two letters after a capital";
    // A view of part of a text: what follows its end is not the next letter.
    EXPECT_EQ(Extensions::SplitCamelCase(std::string_view("XMLd", 3)), "XML");
    // Looking back at the a would put a space before the S.
    const std::string_view afterSmall = std::string_view("aSplit").substr(1);  // nor what comes before its start
    EXPECT_EQ(Extensions::SplitCamelCase(afterSmall), "Split");
    EXPECT_EQ(Extensions::EventTypeLocalizationKey(4), "event_type_chef_duel");
    // A number without its own key gives the text default here, but an empty text from GetKey
    // below.
    EXPECT_EQ(Extensions::EventTypeLocalizationKey(5), "default");
    EXPECT_EQ(Extensions::QualityLocalizationKey(1), "medium_quality");
    EXPECT_EQ(Extensions::QualityLocalizationKey(-1), "default");
    EXPECT_EQ(Extensions::QualityLocalizationKey(0), "low_quality");
    EXPECT_EQ(Extensions::EventTypeLocalizationKey(0), "event_type_reserved");
    // A refusal is the zero character. Letters and digits outside ASCII are refused along with
    // punctuation.
    for (char32_t refused : {U'_', U' ', U'é', U'٣'}) EXPECT_EQ(TextValidator::Alphanumeric(U"", 0, refused), U'\0');
    for (char32_t kept : {U'a', U'Z', U'0', U'9'}) EXPECT_EQ(TextValidator::Alphanumeric(U"", 0, kept), kept);
    EXPECT_EQ(GlobalConstants::Events::GetKey(4), "map_window_event_chef_duel");
    EXPECT_EQ(GlobalConstants::Events::GetKey(0), "cooking_academy");
    EXPECT_EQ(GlobalConstants::Events::GetKey(5), "");
    EXPECT_EQ(GlobalConstants::Tutorial::tutorial_burger_5_1, "tutorial_burger_5.1");
}

TEST(Vector3Util, ComparesEachComponentRelatively) {
    struct V {
        float x, y, z;
    };
    // The gap of 0.5 is 5e-7 of a million and passes; the smaller gap of 0.001 is a thousandth of
    // 1 and fails.
    EXPECT_TRUE(Vector3Util::IsApproximatelySame(V{1e6f, 0, 1}, V{1e6f + 0.5f, 0, 1}));
    EXPECT_FALSE(Vector3Util::IsApproximatelySame(V{1, 0, 1}, V{1.001f, 0, 1}));
    // Equal zeros must pass although they give no size to scale a tolerance by.
    EXPECT_TRUE(Vector3Util::IsApproximatelySame(V{0, 0, 0}, V{0, 0, 0}));
}

}  // namespace
}  // namespace Zestory
