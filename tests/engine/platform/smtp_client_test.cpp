#include "engine/platform/smtp_client.h"

#include <gtest/gtest.h>

namespace Zestory {
namespace {

TEST(MailHeaders, NonAsciiSubjectsAreEncodedWords) {
    EXPECT_EQ(EncodeHeaderWord("[LOG] (Ann:Pixel)"), "[LOG] (Ann:Pixel)");
    EXPECT_EQ(EncodeHeaderWord("Zoë"), "=?UTF-8?B?Wm/Dqw==?=");
    EXPECT_EQ(EncodeHeaderWord("a\r\nBcc: x"), "=?UTF-8?B?YQ0KQmNjOiB4?=");
}

}  // namespace
}  // namespace Zestory
