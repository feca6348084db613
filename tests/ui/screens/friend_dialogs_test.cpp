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

// A player's card (from a ladder row, say) and the removal question open and close without the
// friends service too, and the card shows the player it was given.
TEST_F(FriendDialogs, WithoutTheFriendsServiceACardAndTheRemovalQuestionOpenAndClose) {
    auto* card = ui->GetWindow<PlayerInfoWindow>();
    ASSERT_NE(card, nullptr);
    card->Init("Ann|1", ::friends::FriendStateBlocked, "ann");
    ui->ShowWindow<PlayerInfoWindow>();
    Frames(30);
    EXPECT_TRUE(ui->IsOpenedWindow<PlayerInfoWindow>());
    EXPECT_EQ(card->PlayerName().GetText(), "Ann|1");
    EXPECT_TRUE(card->IsAddShown());
    ui->ShowWindow<RemoveFriendWindow>();
    Frames(30);
    EXPECT_TRUE(ui->IsOpenedWindow<RemoveFriendWindow>());
    ui->CloseAllWindows();
    Frames(30);
    EXPECT_FALSE(ui->IsOpenedWindow<PlayerInfoWindow>() || ui->IsOpenedWindow<RemoveFriendWindow>());
}

}  // namespace
}  // namespace Zestory
