// What the account-collision window shows of each player, read from the back end's entries.
#include <gtest/gtest.h>

#include "app/loading/link_collision_resolver.h"
#include "app_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Core::Loading::SocialServiceLinkCollisionResolver;

TEST(LinkCollision, EachSideShowsItsCleanNameLevelCoinsAndGemsAndBrokenInfoReadsAsEmpty) {
    ::profiles::ExtendedInfo info;
    (*info.mutable_intvalues())["AccountLevel"] = 7;
    (*info.mutable_intvalues())["gold"] = 1500;
    (*info.mutable_intvalues())["gems"] = 3000000000LL;
    ::profiles::GetUsersSettingsResponse::Entry entry;
    // Only the last "|" part is cut from the name: "Chef|Ada|1234" becomes "Chef|Ada", so a "|"
    // inside the player's own name survives.
    entry.set_name("Chef|Ada|1234");
    entry.set_extendedinfo(info.SerializeAsString());
    auto shown = SocialServiceLinkCollisionResolver::ReadProfile(entry);
    EXPECT_EQ(shown.Name, "Chef|Ada");
    EXPECT_EQ(shown.Level, 7u);
    EXPECT_EQ(shown.Gold, 1500u);
    // 3000000000 is above the signed 32-bit maximum of 2147483647, so a signed count would come
    // out negative here.
    EXPECT_EQ(shown.Gems, 3000000000u) << "counts are unsigned 32-bit";
    // The entry was given no avatar, so this is the fallback name.
    EXPECT_EQ(shown.Avatar, "avatar_back");

    entry.set_extendedinfo("");
    shown = SocialServiceLinkCollisionResolver::ReadProfile(entry);
    EXPECT_EQ(shown.Level + shown.Gold + shown.Gems, 0u) << "no values: zeros";

    entry.set_extendedinfo("\x0a\xff\xff");
    shown = SocialServiceLinkCollisionResolver::ReadProfile(entry);
    EXPECT_EQ(shown.Level + shown.Gold + shown.Gems, 0u) << "bytes that do not parse: an empty record";
    // The name is read from the entry itself, not from the extended info, so it outlives the
    // failed parse.
    EXPECT_EQ(shown.Name, "Chef|Ada");
    EXPECT_TRUE(Testing::LogContains("extended info does not parse"));
}

struct LinkCollisionWindow : Testing::AppFixture {};

TEST_F(LinkCollisionWindow, AForcedLinkShowsThisAccountBesideTheOther) {
    ASSERT_TRUE(LaunchToEntry());
    ::profiles::GetUsersSettingsResponse::Entry current, other;
    // Neither entry gets extended info, so both levels read as 0, which is where the header's
    // "level 0 chef" below comes from.
    current.set_name("Ada|1111");
    other.set_name("Bob|2222");
    SocialServiceLinkCollisionResolver resolver;
    // The callback ignores its argument: the test checks what the window shows, not the player's
    // choice.
    resolver.OnForceLinkToThisAccount("google", current, other, [](auto) {});
    ASSERT_TRUE(WaitFor("SocialServiceLinkCollisionWindow"));
    EXPECT_TRUE(Run("expect-text Ada"));
    EXPECT_TRUE(Run("expect-text Bob"));
    // The header names the network the link was asked for.
    EXPECT_TRUE(Run("expect-text This the games platform account belongs to a level 0 chef"));
}

}  // namespace
}  // namespace Zestory
