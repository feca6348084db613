#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "ui/screens/lobby_fixture.h"

namespace Zestory {
namespace {

struct FakeScreen : LobbyScreen {
    int finishedOpen = 0, screenOpened = 0;
    void OnFinishOpen() override { ++finishedOpen; }
    void OnLobbyScreenWindowOpen() override { ++screenOpened; }
};

struct Shell : Testing::LobbyFixture {
    FakeScreen* bank = nullptr;
    FakeScreen* wardrobe = nullptr;
    FakeScreen* map = nullptr;

    FakeScreen* Screen(const std::string& name) {
        SceneObject& object = scene.CreateObject(name, root, false);
        object.AddComponent<RectTransform>();
        object.AddComponent<Canvas>();
        return &object.AddComponent<FakeScreen>();
    }
    void OpenWithScreens() {
        OpenLobby();
        bank = Screen("Bank");
        wardrobe = Screen("Wardrobe");
        map = Screen("Map");
        shell->Init(actions, nullptr, bank, wardrobe, play, map, panel);
        shell->ShowLobbyWindow();
        Frames(2);
        actions.calls.clear();
    }
    LobbyButton& Button(int index) { return *shell->Item(index).Button; }
    static bool Drawn(const Component& screen) { return screen.Object().GetComponent<Canvas>()->IsEnabled(); }
    void Settle() { Frames(40); }
};

// A bottom button shows the side arrows that its selection asks for and its name while selected,
// and none of them once unselected.
struct BottomButton : Testing::SceneFixture {};

TEST_F(BottomButton, ShowsTheArrowsItsSelectionAsksForAndNothingOnceUnselected) {
    files.Write("Button.yaml",
                "RectTransform: {}\n"
                "LobbyButton: {rectTransform: ., imageRectTransform: Icon, leftObject: Left, rightObject: Right,\n"
                "              nameObject: Name, selectedSize: [200, 120], unselectedSize: [150, 100],\n"
                "              imageSelectedAnchoredPosition: [0, 20], imageUnselectedAnchoredPosition: [0, 4],\n"
                "              imageSelectedRotate: [0, 0, 10], imageSelectedScale: [1.2, 1.2, 1],\n"
                "              imageUnselectedScale: [0.8, 0.8, 1], easingDuration: 0.2}\n"
                "Icon: {RectTransform: {}}\nLeft: {RectTransform: {}}\nRight: {RectTransform: {}}\n"
                "Name: {RectTransform: {}}\n");
    SceneObject& object = *scene.Instantiate("Button");
    LobbyButton& button = *object.GetComponent<LobbyButton>();
    const auto shown = [&] {
        return std::vector<bool>{object.Find("Left")->ActiveSelf(), object.Find("Right")->ActiveSelf(),
                                 object.Find("Name")->ActiveSelf()};
    };
    const struct { bool left, right; } selections[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& s : selections) {
        button.Select(s.left, s.right, false);
        EXPECT_EQ(shown(), (std::vector<bool>{s.left, s.right, true})) << s.left << s.right;
        EXPECT_TRUE(button.IsSelectedLook());
        button.Unselect(false);
        EXPECT_EQ(shown(), (std::vector<bool>{false, false, false})) << s.left << s.right;
        EXPECT_FALSE(button.IsSelectedLook());
    }
    // The icon takes the selection's scale, place and tilt, at once or by the end of the easing, and
    // stands upright again once unselected.
    const RectTransform& icon = *object.Find("Icon")->GetRectTransform();
    const auto expectIcon = [&](Vec3 scale, Vec2 at, float tilt, const char* what) {
        EXPECT_NEAR(glm::distance(icon.LocalScale(), scale), 0, 1e-4f) << what;
        EXPECT_NEAR(glm::distance(icon.AnchoredPosition(), at), 0, 1e-3f) << what;
        EXPECT_NEAR(EulerAngles(icon.LocalRotation()).z, tilt, 1e-3f) << what;
    };
    for (const bool animated : {false, true}) {
        button.Select(false, false, animated);
        if (animated) Frames(30);
        expectIcon({1.2f, 1.2f, 1}, {0, 20}, 10, animated ? "selected, eased" : "selected");
        button.Unselect(animated);
        if (animated) Frames(30);
        expectIcon({0.8f, 0.8f, 1}, {0, 4}, 0, animated ? "unselected, eased" : "unselected");
    }
}

TEST_F(Shell, TheSelectedButtonDoesNothing) {
    OpenWithScreens();
    Button(LobbyWindowV2::LobbyWindowIndex).Click();
    Button(LobbyWindowV2::LobbyWindowIndex).Click();
    EXPECT_TRUE(actions.calls.empty());
    EXPECT_FALSE(shell->IsScrolling());
    EXPECT_EQ(shell->SelectedIndex(), LobbyWindowV2::LobbyWindowIndex);
    // On another screen, its own button asks for nothing either, not even the rewards due.
    Button(LobbyWindowV2::BankWindowIndex).Click();
    Settle();
    ASSERT_EQ(shell->SelectedIndex(), LobbyWindowV2::BankWindowIndex);
    actions.calls.clear();
    Button(LobbyWindowV2::BankWindowIndex).Click();
    Settle();
    EXPECT_TRUE(actions.calls.empty());
    EXPECT_EQ(bank->screenOpened, 1);
}

// Only the selected screen's button is drawn wide, its icon at full size; every other one is drawn
// narrow with a smaller icon, also those that no selection has touched since the shell opened.
// Closed, the shell forgets its selection: shown again on any screen, that screen opens and takes
// the focus, the bank included.
TEST_F(Shell, ClosedAndShownAgainItOpensTheScreenAskedFor) {
    OpenWithScreens();
    shell->Close(false);
    Frames(30);
    EXPECT_EQ(shell->SelectedIndex(), -1);
    EXPECT_FALSE(play->IsFocused());
    ui->ShowWindow<LobbyWindowV2>();
    shell->ShowBankWindow();
    Frames(2);
    EXPECT_EQ(shell->SelectedIndex(), LobbyWindowV2::BankWindowIndex);
    EXPECT_TRUE(bank->IsFocused());
    EXPECT_EQ(bank->screenOpened, 1);
    EXPECT_TRUE(Drawn(*bank));
    EXPECT_TRUE(Button(LobbyWindowV2::BankWindowIndex).IsSelectedLook());
}

TEST_F(Shell, OnlyTheSelectedButtonIsDrawnWide) {
    OpenWithScreens();
    for (const int selected : {LobbyWindowV2::LobbyWindowIndex, LobbyWindowV2::MapWindowIndex,
                               LobbyWindowV2::BankWindowIndex, LobbyWindowV2::LobbyWindowIndex}) {
        Button(selected).Click();
        Settle();
        ASSERT_EQ(shell->SelectedIndex(), selected);
        for (int i = LobbyWindowV2::BankWindowIndex; i <= LobbyWindowV2::MapWindowIndex; ++i) {
            EXPECT_EQ(Button(i).IsSelectedLook(), i == selected) << "button " << i << " with " << selected;
            const Vec3 icon = Button(i).Object().Find("Icon")->GetTransform().LocalScale();
            EXPECT_NEAR(icon.x, i == selected ? 1.0f : 0.78f, 1e-4f) << "button " << i << " with " << selected;
        }
    }
}

TEST_F(Shell, TheMapCollectsFinishedRewardsFirstThenScrollsBehindABlocker) {
    OpenWithScreens();
    actions.holdCollect = true;
    Button(LobbyWindowV2::MapWindowIndex).Click();
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"TryCollect"}));
    EXPECT_EQ(shell->SelectedIndex(), LobbyWindowV2::LobbyWindowIndex);
    actions.pendingCollect();
    EXPECT_EQ(shell->SelectedIndex(), LobbyWindowV2::MapWindowIndex);
    EXPECT_TRUE(map->IsFocused());
    EXPECT_FALSE(play->IsFocused());
    EXPECT_EQ(actions.calls.back(), "FocusMapWindow");
    EXPECT_TRUE(shell->Object().Find("Blocker")->ActiveSelf());
    EXPECT_TRUE(Drawn(*play));
    Settle();
    EXPECT_EQ(map->finishedOpen, 1);
    EXPECT_FALSE(shell->Object().Find("Blocker")->ActiveSelf());
    EXPECT_FALSE(Drawn(*play));
    EXPECT_TRUE(Drawn(*map));
    EXPECT_FLOAT_EQ(shell->ScrollContent().AnchoredPosition().x, -3 * root->GetRectTransform()->Size().x);
}

TEST_F(Shell, FromTheBankToTheMapTheScreensBetweenDrawOnlyWhileScrolling) {
    OpenWithScreens();
    shell->ShowBankWindow();
    // Shown at once: the play screen lets go of its focus, its drawing and its button's look.
    EXPECT_TRUE(bank->IsFocused());
    EXPECT_FALSE(play->IsFocused());
    EXPECT_TRUE(Drawn(*bank));
    EXPECT_FALSE(Drawn(*play));
    EXPECT_TRUE(Button(LobbyWindowV2::BankWindowIndex).IsSelectedLook());
    EXPECT_FALSE(Button(LobbyWindowV2::LobbyWindowIndex).IsSelectedLook());
    EXPECT_EQ(shell->ScrollContent().AnchoredPosition().x, 0);
    EXPECT_EQ(bank->finishedOpen, 0);
    Button(LobbyWindowV2::MapWindowIndex).Click();
    EXPECT_TRUE(Drawn(*wardrobe));
    EXPECT_TRUE(Drawn(*play));
    Settle();
    EXPECT_FALSE(Drawn(*bank) || Drawn(*wardrobe) || Drawn(*play));
    EXPECT_TRUE(Drawn(*map));
}

TEST_F(Shell, ANewSelectionCutsTheScrollShort) {
    OpenWithScreens();
    Button(LobbyWindowV2::MapWindowIndex).Click();
    Frames(3);
    Button(LobbyWindowV2::BankWindowIndex).Click();
    Settle();
    EXPECT_EQ(map->finishedOpen, 0);
    EXPECT_EQ(bank->finishedOpen, 1);
    EXPECT_FALSE(map->IsFocused());
    EXPECT_TRUE(bank->IsFocused());
    EXPECT_FALSE(Drawn(*map));
}

// A window resized, even in the middle of a scroll, lays the screens out one new width apart and
// ends with the selected one filling the view.
TEST_F(Shell, AResizeMidScrollLaysTheScreensOutAgainAndEndsOnTheSelectedOne) {
    OpenWithScreens();
    const float before = root->GetRectTransform()->Size().x;
    Button(LobbyWindowV2::MapWindowIndex).Click();
    Frames(3);
    graphics.SetScreenSize(768, 1024);
    Settle();
    const float width = root->GetRectTransform()->Size().x;
    ASSERT_GT(std::abs(width - before), 100.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(shell->Item(i).WindowRectTransform->AnchoredPosition().x, float(i) * width) << i;
        EXPECT_FLOAT_EQ(shell->Item(i).WindowRectTransform->SizeDelta().x, width) << i;
    }
    EXPECT_FLOAT_EQ(shell->ScrollContent().AnchoredPosition().x, -3 * width);
    EXPECT_EQ(map->finishedOpen, 1);
    EXPECT_FALSE(shell->Object().Find("Blocker")->ActiveSelf());
}

TEST_F(Shell, ClosingTheMapGoesBackToThePlayScreenButOnlyWhileItIsFocused) {
    OpenWithScreens();
    wardrobe->Close();
    EXPECT_EQ(shell->SelectedIndex(), LobbyWindowV2::LobbyWindowIndex);
    Button(LobbyWindowV2::MapWindowIndex).Click();
    Settle();
    map->Close();
    Settle();
    EXPECT_EQ(shell->SelectedIndex(), LobbyWindowV2::LobbyWindowIndex);
    EXPECT_TRUE(play->IsFocused());
    EXPECT_EQ(actions.calls.back(), "UnfocusMapWindow");
}

// A window over the shell takes the focus from the selected screen and gives it back, with the
// screen's own focus call; a wardrobe closed while it is the one shown leads back to the play screen.
TEST_F(Shell, AWindowAboveTakesTheSelectedScreensFocusAndGivesItBack) {
    OpenWithScreens();
    shell->ShowBankWindow();
    ASSERT_TRUE(bank->IsFocused());
    actions.calls.clear();
    shell->Unfocus();
    EXPECT_FALSE(bank->IsFocused());
    EXPECT_FALSE(play->IsFocused());
    EXPECT_TRUE(Drawn(*bank)) << "still shown under the window";
    shell->Focus();
    EXPECT_TRUE(bank->IsFocused());
    EXPECT_FALSE(play->IsFocused());
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"FocusBankWindow"}));

    shell->SelectWardrobeWindow();
    Settle();
    ASSERT_EQ(shell->SelectedIndex(), LobbyWindowV2::WardrobeWindowIndex);
    EXPECT_TRUE(wardrobe->IsFocused());
    EXPECT_FALSE(bank->IsFocused());
    wardrobe->Close();
    Settle();
    EXPECT_EQ(shell->SelectedIndex(), LobbyWindowV2::LobbyWindowIndex);
    EXPECT_TRUE(play->IsFocused());
    EXPECT_FALSE(wardrobe->IsFocused());
    EXPECT_FALSE(Drawn(*wardrobe));
}

// The progress gained since the play screen last looked is taken from its source on each focus
// and adds up until the resource panel has flown it to the activity widget.
TEST_F(Shell, FocusingThePlayScreenHandsItsProgressToThePanel) {
    OpenWithScreens();
    std::vector<std::uint32_t> gains = {7, 3};
    shell->SetEventProgressSource([&gains] {
        if (gains.empty()) return 0u;
        const std::uint32_t gain = gains.front();
        gains.erase(gains.begin());
        return gain;
    });
    const auto visitBank = [&] {
        Button(LobbyWindowV2::BankWindowIndex).Click();
        Settle();
        Button(LobbyWindowV2::LobbyWindowIndex).Click();
        Settle();
    };
    visitBank();
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"TryCollect", "FocusBankWindow"}));
    EXPECT_TRUE(play->IsFocused());
    EXPECT_EQ(shell->PendingEventProgress(), 7u);
    visitBank();
    EXPECT_EQ(shell->PendingEventProgress(), 10u) << "not flown yet: the gains add up";
    panel->UpdateResources(false);
    for (int frame = 0; frame < 600 && shell->PendingEventProgress() != 0; ++frame) Frames(1);
    EXPECT_EQ(shell->PendingEventProgress(), 0u) << "once flown, the shell's share is cleared";
    visitBank();
    EXPECT_EQ(shell->PendingEventProgress(), 0u) << "nothing new was gained";
}

}  // namespace
}  // namespace Zestory
