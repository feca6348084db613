// The friends' code box over the real interface: which signs it lets in.

#include <gtest/gtest.h>

#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "ui/kit_fixture.h"
#include "ui/screens/social/friend_dialogs.h"
#include "ui/screens/social/friend_entries.h"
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

// A card shows no cups yet, its kitchens dimmed, and only the buttons of its relation; a card given
// to another player first drops what the last one showed.
TEST_F(FriendDialogs, ACardShowsTheButtonsOfItsRelationAndNoCupsYet) {
    auto* card = ui->GetWindow<PlayerInfoWindow>();
    ASSERT_NE(card, nullptr);
    const auto shown = [&](const char* path) { return card->Object().Find(path)->ActiveSelf(); };
    const auto text = [&](const char* path) { return card->Object().Find(path)->GetComponent<Text>()->GetText(); };
    struct Case {
        ::friends::FriendState state;
        bool add, remove, sent, received;
    };
    const Case cases[] = {
        {::friends::FriendStateBlocked, true, false, false, false},
        {::friends::FriendStateFriend, false, true, false, false},
        {::friends::FriendStateInvited, false, false, true, false},
        {::friends::FriendStateInvite, false, false, false, true},
    };
    for (const Case& c : cases) {
        for (const char* count : {"Total", "Burger", "HotDog"})
            card->Object()
                .Find(std::string("Content/Body/Cups/") + count + "/Count")
                ->GetComponent<Text>()
                ->SetText("7");
        card->Init("Ann|1", c.state, "ann");
        EXPECT_EQ(shown("Content/Body/Actions/Add"), c.add) << c.state;
        EXPECT_EQ(shown("Content/Body/Actions/Remove"), c.remove) << c.state;
        EXPECT_EQ(shown("Content/Body/Actions/Sent"), c.sent) << c.state;
        EXPECT_EQ(shown("Content/Body/Actions/Received"), c.received) << c.state;
        EXPECT_EQ(text("Content/Body/Cups/Total/Count"), "0") << c.state;
        EXPECT_EQ(text("Content/Body/Cups/Burger/Count"), "0") << c.state;
        EXPECT_EQ(text("Content/Body/Cups/HotDog/Count"), "0") << c.state;
        for (const char* icon : {"Content/Body/Cups/Burger/Icon", "Content/Body/Cups/HotDog/Icon"})
            EXPECT_FLOAT_EQ(card->Object().Find(icon)->GetComponent<UI::Image>()->GetColor().a, 0.5f) << icon;
    }
    // The player's own card offers no friendship.
    card->Init("Me", ::friends::FriendStateBlocked, FriendEntries::OwnUserId());
    EXPECT_FALSE(shown("Content/Body/Actions/Add"));
}

}  // namespace
}  // namespace Zestory
