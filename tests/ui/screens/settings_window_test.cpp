// The settings window over the real interface: what the account's links show.

#include <gtest/gtest.h>

#include <utility>

#include "ui/kit_fixture.h"
#include "ui/screens/profile/enter_name_window.h"
#include "ui/screens/settings/settings_window.h"

namespace Zestory {
namespace {

struct SettingsScreen : Testing::KitFixture {
    void SetUp() override { StartInterface(); }
};

// Each social type's answer to "is this account linked" changes its own button only.
TEST_F(SettingsScreen, ALinkStatusShowsOnItsOwnButtonOnly) {
    auto* settings = ui->GetWindow<SettingsWindow>();
    ASSERT_NE(settings, nullptr);
    // Each type and the place of its button in the window.
    const std::pair<const char*, const char*> types[] = {{SocialTypes::SocialNetwork, "Content/Links/SocialNetwork"},
                                                         {SocialTypes::GamesPlatform, "Content/Links/GamesPlatform"},
                                                         {SocialTypes::GameCenter, "Content/Links/GameCenter"},
                                                         {SocialTypes::AppleSignIn, "Content/Links/Apple"}};
    for (const auto& [linked, unused] : types) {
        for (const auto& [type, place] : types) settings->UpdateSocialButtonState(type, false);
        settings->UpdateSocialButtonState(linked, true);
        for (const auto& [type, place] : types) {
            SCOPED_TRACE(testing::Message() << linked << " linked, " << type);
            const SceneObject& button = *settings->Object().Find(place);
            EXPECT_EQ(&settings->LinkButton(type).Object(), &button);
            EXPECT_EQ(settings->LinkButton(type).IsLinkedLook(), type == linked);
            // Linked: it says so; not linked: it offers the link, which a tap makes.
            EXPECT_EQ(button.Find("Linked")->ActiveSelf(), type == linked);
            EXPECT_EQ(button.Find("Link")->ActiveSelf(), type != linked);
            EXPECT_EQ(button.Find("Link")->GetComponent<Button>()->IsInteractable(), type != linked);
        }
    }
}

// Cancelled, the name window closes when the settings opened it, and stays when the account's
// link did, which must end with a name.
TEST_F(SettingsScreen, CancellingTheNameWindowClosesItOnlyFromTheSettings) {
    for (const auto& [state, closes] :
         {std::pair{EnterNamePopupState::Social, false}, std::pair{EnterNamePopupState::Settings, true}}) {
        auto* window = ui->ShowWindow<EnterNameWindow>(EnterNameWindowData{.PlayerName = "Ann", .State = state});
        ASSERT_NE(window, nullptr);
        Frames(30);
        EXPECT_EQ(window->Input().GetText(), "Ann") << "it opens on the name it is given";
        window->CancelEnterName();
        Frames(30);
        EXPECT_EQ(ui->IsOpenedWindow<EnterNameWindow>(), !closes) << int(state);
        ui->CloseAllWindows();
        Frames(30);
    }
}

// The name window offers its close button only where it may be left without a name.
TEST_F(SettingsScreen, TheNameWindowShowsItsCloseButtonOnlyWhereItMayBeLeft) {
    for (const bool closable : {false, true, false}) {
        auto* window =
            ui->ShowWindow<EnterNameWindow>(EnterNameWindowData{.PlayerName = "Ann", .IsExitButtonEnabled = closable});
        ASSERT_NE(window, nullptr);
        Frames(30);
        EXPECT_EQ(window->Object().Find("Content/Close")->ActiveSelf(), closable);
        ui->CloseAllWindows();
        Frames(30);
    }
}

// A name keeps its words one space apart, with no space before or after them.
TEST(TypedName, SpacesAroundAreTrimmedAndEachRunBetweenWordsBecomesOne) {
    const std::pair<const char*, const char*> names[] = {
        {"Chef", "Chef"}, {"Big Chef", "Big Chef"}, {"  Big   Chef  ", "Big Chef"}, {"a b  c", "a b c"}, {"   ", ""},
        {"", ""},
    };
    for (const auto& [typed, clean] : names) EXPECT_EQ(EnterNameWindow::CleanTypedName(typed), clean) << typed;
}

}  // namespace
}  // namespace Zestory
