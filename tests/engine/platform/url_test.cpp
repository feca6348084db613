#include "engine/platform/url.h"

#include <gtest/gtest.h>

namespace Zestory {
namespace {

// Each scheme's own port unless the URL names one; the host without an account or brackets; the
// target without its fragment, "/" at least.
TEST(Urls, SplitIntoSchemeHostPortAndTarget) {
    const struct {
        const char* url;
        UrlParts parts;
    } cases[] = {
        {"http://kitchen.test/menu", {"http", "kitchen.test", 80, "/menu"}},
        {"HTTPS://Kitchen.test:8443/menu?day=1#top", {"https", "Kitchen.test", 8443, "/menu?day=1"}},
        {"ws://kitchen.test", {"ws", "kitchen.test", 80, "/"}},
        {"wss://kitchen.test?live", {"wss", "kitchen.test", 443, "/?live"}},
        {"https://kitchen.test", {"https", "kitchen.test", 443, "/"}},
        {"smtp://mail.kitchen.test", {"smtp", "mail.kitchen.test", 587, "/"}},
        {"http://chef:secret@kitchen.test:1/", {"http", "kitchen.test", 1, "/"}},
        {"http://[::1]:65535/p", {"http", "::1", 65535, "/p"}},
        {"wss://[::1]/p", {"wss", "::1", 443, "/p"}},
    };
    for (const auto& c : cases) {
        const auto parts = ParseUrl(c.url);
        ASSERT_TRUE(parts) << c.url;
        EXPECT_EQ(parts->scheme, c.parts.scheme) << c.url;
        EXPECT_EQ(parts->host, c.parts.host) << c.url;
        EXPECT_EQ(parts->port, c.parts.port) << c.url;
        EXPECT_EQ(parts->target, c.parts.target) << c.url;
    }
}

TEST(Urls, OtherSchemesNoHostBadPortsAndBlanksAreRefused) {
    for (const char* url : {"ftp://kitchen.test/", "kitchen.test/menu", "http://", "http:///menu", "http://:80/",
                            "http://kitchen.test:0/", "http://kitchen.test:65536/", "http://kitchen.test:8x/",
                            "http://kitchen.test:-1/", "http://[::1/", "http://[::1]8/", "http://[]/",
                            "http://kitchen.test/a b", "http://kitchen.test/\x7f", "http://kitchen.test/\t"})
        EXPECT_FALSE(ParseUrl(url)) << url;
}

}  // namespace
}  // namespace Zestory
