// The friends' code box over the real interface: which signs it lets in.

#include <gtest/gtest.h>

#include "ui/kit_fixture.h"
#include "ui/screens/social/friend_dialogs.h"
#include "ui/screens/social/social_window.h"

namespace Zestory {
namespace {

struct FriendDialogs : Testing::KitFixture {
    void SetUp() override { StartInterface(); }
};

// A code is Latin letters and digits: the ends of each range are let in, the signs just past them
// and every other sign are not.
TEST_F(FriendDialogs, TheCodeBoxLetsInOnlyLatinLettersAndDigits) {
    auto* add = ui->ShowWindow<AddFriendWindow>();
    ASSERT_NE(add, nullptr);
    const auto& validate = add->Input().onValidateInput;
    ASSERT_TRUE(validate);
    for (const char32_t c : {U'a', U'z', U'A', U'Z', U'0', U'9', U'm'}) EXPECT_EQ(validate("", 0, c), c) << char(c);
    for (const char32_t c : {U'`', U'{', U'@', U'[', U'/', U':', U' ', U'-', U'\u00e9', U'\u0416'})
        EXPECT_EQ(validate("", 0, c), char32_t(0)) << std::uint32_t(c);
}

// Without the friends service (before the back end is up, or while it is rebuilt) the friends
// window opens on its friends tab, with nobody listed and nobody online.
TEST_F(FriendDialogs, WithoutTheFriendsServiceTheWindowOpensOnAnEmptyFriendsTab) {
    auto* window = ui->ShowWindow<SocialWindowV2>();
    ASSERT_NE(window, nullptr);
    Frames(30);
    EXPECT_EQ(window->Tabs().ActiveTab(), static_cast<IUiTab*>(window->Tabs().Get<UiFriendsTabV2>()));
    const SceneObject& page = *window->Object().Find("Content/FriendsPage");
    EXPECT_TRUE(page.ActiveInHierarchy());
    EXPECT_EQ(page.Find("Online")->GetComponent<Text>()->GetText(), "Online: 0");
}

}  // namespace
}  // namespace Zestory
