#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/scene_object.h"
#include "ui/screens/lobby_fixture.h"
#include "ui/widgets/level_progress_animator.h"

namespace Zestory {
namespace {

using Testing::GameDocument;

struct Panel : Testing::LobbyFixture {
    std::uint32_t Shown(const std::string& token) {
        return std::uint32_t(panel->TokenWalletView(token)->Counter().CurrentValue());
    }
    std::string Label(const std::string& token) { return panel->TokenWalletView(token)->Counter().Label()->GetText(); }
    void Seconds(double s) { Frames(int(std::lround(s / 0.016))); }
};

TEST_F(Panel, AGoldGainFliesTenIconsThenTheWalletCountsUp) {
    OpenLobby();
    EXPECT_EQ(Label("gold"), "100");
    Push(GameDocument(160, 20, 30));
    EXPECT_EQ(panel->Flights().Icons().size(), 10u);
    for (const auto& icon : panel->Flights().Icons()) EXPECT_EQ(icon->Key(), "FlyingGold");
    Seconds(1.2);
    // Still flying: the wallet waits for the icons.
    EXPECT_EQ(Shown("gold"), 100u);
    Seconds(2);
    EXPECT_EQ(Label("gold"), "160");
    EXPECT_TRUE(panel->Flights().IsEmpty());
    // Landed, the gain is not counted again by a later settling.
    panel->OnUnfocus();
    Seconds(1);
    EXPECT_EQ(Label("gold"), "160");
}

// A wallet whose icons have landed counts on when the panel loses the focus mid-count: there is
// nothing left to settle, so the count is neither cut short nor counted again.
TEST_F(Panel, AWalletCountingUpKeepsCountingWhenThePanelLosesFocus) {
    OpenLobby();
    Push(GameDocument(160, 20, 30));
    Seconds(1.6);
    ASSERT_GT(Shown("gold"), 100u);
    ASSERT_LT(Shown("gold"), 150u);
    const std::uint32_t midway = Shown("gold");
    panel->OnUnfocus();
    Seconds(0.05);
    EXPECT_GE(Shown("gold"), midway);
    EXPECT_LT(Shown("gold"), 160u);
    Seconds(1);
    EXPECT_EQ(Label("gold"), "160");
}

TEST_F(Panel, AFallCountsDownAtOnceWithoutIcons) {
    OpenLobby();
    Push(GameDocument(100, 5, 30));
    EXPECT_TRUE(panel->Flights().IsEmpty());
    Seconds(1);
    EXPECT_EQ(Label("gems"), "5");
}

TEST_F(Panel, ExperienceAndEventProgressShareOneRow) {
    OpenLobby();
    struct Case {
        std::uint32_t exp, progress, expIcons, progressIcons;
    };
    for (const Case c : {Case{8, 3, 7, 3}, Case{3, 8, 3, 7}, Case{20, 30, 5, 5}, Case{2, 1, 2, 1}, Case{0, 3, 0, 3},
                         Case{4, 0, 4, 0}}) {
        panel->UpdateResourcesImmediately();
        panel->LevelWidget().CurrentExp = 30;
        panel->SetEventProgress(c.progress, {});
        const std::uint32_t exp = 30 + c.exp;
        tavo.SetSilently(Document(GameDocument(100, 20, exp)));
        Game::Profile().SubscribeToDocuments(tavo, profiles);
        panel->UpdateResources(false);
        std::uint32_t expIcons = 0, progressIcons = 0;
        for (const auto& icon : panel->Flights().Icons()) {
            expIcons += icon->Key() == "FlyingExp";
            progressIcons += icon->Key() == "FlyingEventProgress";
        }
        EXPECT_EQ(expIcons, c.expIcons) << c.exp << "+" << c.progress;
        EXPECT_EQ(progressIcons, c.progressIcons) << c.exp << "+" << c.progress;
        Seconds(3);
        EXPECT_EQ(panel->LevelWidget().CurrentExp, exp);
        // Landed, the gain is not counted again by a later settling, nor flown again.
        panel->OnUnfocus();
        EXPECT_EQ(panel->LevelWidget().CurrentExp, exp) << c.exp << "+" << c.progress;
        panel->OnFocus();
        panel->UpdateResources(false);
        EXPECT_TRUE(panel->Flights().IsEmpty()) << c.exp << "+" << c.progress;
    }
}

TEST_F(Panel, LosingFocusMidFlightSettlesEveryWalletAtOnce) {
    OpenLobby();
    Push(GameDocument(160, 20, 30));
    Seconds(0.3);
    panel->OnUnfocus();
    EXPECT_EQ(Label("gold"), "160");
    EXPECT_TRUE(panel->Flights().IsEmpty());
    // Out of focus, a later gain flies nothing.
    Push(GameDocument(220, 20, 30));
    Seconds(0.1);
    EXPECT_TRUE(panel->Flights().IsEmpty());
}

TEST_F(Panel, ACutFlightLeavesNothingToAddOnceTheWalletShowsTheProfile) {
    OpenLobby();
    Push(GameDocument(160, 20, 30));
    Seconds(0.3);
    // A purchase cuts the flight off; the wallet counts to the profile's count.
    Push(GameDocument(90, 20, 30));
    Seconds(1);
    EXPECT_EQ(Label("gold"), "90");
    // A later settling adds nothing of the flight that never landed.
    panel->OnUnfocus();
    panel->OnFocus();
    Seconds(3);
    EXPECT_EQ(Label("gold"), "90");
}

// Experience taken back mid-flight (the account's progress reset) leaves the bar where it stood:
// the flight that never landed is not flown again.
TEST_F(Panel, ExperienceTakenBackMidFlightLeavesNothingToFly) {
    OpenLobby();
    ASSERT_EQ(panel->LevelWidget().CurrentExp, 30u);
    Push(GameDocument(100, 20, 60));
    Seconds(0.3);
    Push(GameDocument(100, 20, 30));
    EXPECT_TRUE(panel->Flights().IsEmpty());
    Seconds(3);
    EXPECT_EQ(panel->LevelWidget().CurrentExp, 30u);
}

TEST_F(Panel, ConversionScreensShowNewValuesAtOnce) {
    OpenLobby();
    panel->ApplyPanelSettings({0, true});
    Push(GameDocument(400, 20, 30));
    EXPECT_TRUE(panel->Flights().IsEmpty());
    EXPECT_EQ(Label("gold"), "400");
    // Experience too: the bar counts it at once, with nothing left to fly.
    Push(GameDocument(400, 20, 45));
    EXPECT_TRUE(panel->Flights().IsEmpty());
    EXPECT_EQ(panel->LevelWidget().CurrentExp, 45u);
    EXPECT_EQ(panel->LevelWidget().ExpCounter().Label()->GetText(), "45");
    // A gain still flying when a conversion screen shows the next one at once is not added again
    // when the wallets settle.
    panel->ApplyPanelSettings({0, false});
    Push(GameDocument(400, 20, 60));
    EXPECT_FALSE(panel->Flights().IsEmpty());
    panel->ApplyPanelSettings({0, true});
    Push(GameDocument(400, 20, 70));
    EXPECT_EQ(panel->LevelWidget().CurrentExp, 70u);
    panel->OnUnfocus();
    Seconds(3);
    EXPECT_EQ(panel->LevelWidget().CurrentExp, 70u);

    // Gold too: a flight cut by showing the wallets at once adds nothing when they settle.
    panel->OnFocus();
    panel->ApplyPanelSettings({0, false});
    Push(GameDocument(460, 20, 70));
    ASSERT_FALSE(panel->Flights().IsEmpty());
    tavo.SetSilently(Document(GameDocument(460, 20, 70)));
    panel->UpdateResourcesImmediately();
    EXPECT_EQ(Label("gold"), "460");
    panel->OnUnfocus();
    Seconds(1);
    EXPECT_EQ(Label("gold"), "460");
}

// Shown at once, a change that brings no more experience leaves a count of the bar under way alone.
TEST_F(Panel, AChangeShownAtOnceLeavesAnExperienceCountUnderWayAlone) {
    OpenLobby();
    PlayerLevelWidget& level = panel->LevelWidget();
    level.UpdatePlayerProgress(45, 15);
    Seconds(0.2);
    const std::string midway = level.ExpCounter().Label()->GetText();
    ASSERT_NE(midway, "45");
    panel->ApplyPanelSettings({0, true});
    Push(GameDocument(150, 20, 45));
    EXPECT_EQ(Label("gold"), "150");
    EXPECT_EQ(level.ExpCounter().Label()->GetText(), midway);
    Seconds(3);
    EXPECT_EQ(level.ExpCounter().Label()->GetText(), "45");
}

// A frozen bar shows no change, except once, at once, what the start-up compensation brings.
TEST_F(Panel, AFrozenBarShowsTheCompensationAtOnceAndNothingAfter) {
    OpenLobby();
    panel->AutoUpdateEnabled = false;
    Push(GameDocument(160, 20, 30));
    Seconds(3);
    EXPECT_EQ(Label("gold"), "100") << "frozen";
    panel->IgnoreNextReceivedResourcesAnimation = true;
    Push(GameDocument(300, 25, 40));
    EXPECT_TRUE(panel->Flights().IsEmpty());
    EXPECT_EQ(Label("gold"), "300");
    EXPECT_EQ(Label("gems"), "25");
    EXPECT_EQ(panel->LevelWidget().ExpCounter().Label()->GetText(), "40");
    EXPECT_FLOAT_EQ(panel->LevelWidget().Bar().Value(), 40.0f / 50.0f);
    EXPECT_FALSE(panel->IgnoreNextReceivedResourcesAnimation);
    Push(GameDocument(350, 25, 40));
    Seconds(3);
    EXPECT_EQ(Label("gold"), "300") << "once only";
}

TEST_F(Panel, TheLevelWidgetReadsTheRoadsThresholds) {
    OpenLobby();
    PlayerLevelWidget& level = panel->LevelWidget();
    EXPECT_EQ(level.LevelText().GetText(), "1");
    EXPECT_FLOAT_EQ(level.Bar().Value(), 30.0f / 50.0f);
    level.CurrentExp = 450;
    level.SetPlayerProgress();
    EXPECT_EQ(level.LevelText().GetText(), "5");
    EXPECT_EQ(level.ExpCounter().Label()->GetText(), "MAX");
    EXPECT_FLOAT_EQ(level.Bar().Value(), 1.0f);
    int finished = 0;
    level.OnExpCountingAnimationFinish.Add(*root, [&] { ++finished; });
    level.UpdatePlayerProgress(460, 10);
    Seconds(1);
    EXPECT_EQ(finished, 0);
    // A gain below the top counts up from the old total across the threshold it passes, and ends
    // once, on the new level.
    level.UpdatePlayerProgress(60, 20);
    EXPECT_EQ(level.LevelText().GetText(), "1");
    EXPECT_FLOAT_EQ(level.Bar().Value(), 40.0f / 50.0f);
    Seconds(3);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(level.LevelText().GetText(), "2");
    EXPECT_FLOAT_EQ(level.Bar().Value(), 10.0f / 50.0f);
    Seconds(2);
    EXPECT_EQ(finished, 1) << "once";
    // A count stopped half-way shows the new total at once and never reports an end.
    level.UpdatePlayerProgress(70, 10);
    level.Stop();
    EXPECT_FLOAT_EQ(level.Bar().Value(), 20.0f / 50.0f);
    Seconds(3);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(level.Bar().Value(), 20.0f / 50.0f);
}

// A screen that hides the level widget leaves it drawn at the current total, a count under way
// included; one that shows it lets a count under way go on.
TEST_F(Panel, TheLevelWidgetIsRedrawnAtOnceOnlyWhenAScreenHidesIt) {
    OpenLobby();
    PlayerLevelWidget& level = panel->LevelWidget();
    level.UpdatePlayerProgress(60, 20);
    panel->SetActiveResources({"gold", "gems", "exp"});
    EXPECT_TRUE(level.Object().ActiveSelf());
    EXPECT_EQ(level.LevelText().GetText(), "1") << "the count from 40 goes on";
    EXPECT_FLOAT_EQ(level.Bar().Value(), 40.0f / 50.0f);
    panel->SetActiveResources({"gold", "gems"});
    EXPECT_FALSE(level.Object().ActiveSelf());
    EXPECT_EQ(level.LevelText().GetText(), "2");
    EXPECT_FLOAT_EQ(level.Bar().Value(), 10.0f / 50.0f);
}

// The road's thresholds are 0, 50, 100, 200 and 400: a level begins at its threshold exactly,
// both in the widget and in the count that animates a gain.
TEST_F(Panel, ALevelBeginsAtItsExactThreshold) {
    OpenLobby();
    PlayerLevelWidget& level = panel->LevelWidget();
    struct Case {
        std::uint32_t exp;
        const char* level;
        float bar;
    };
    for (const Case c :
         {Case{0, "1", 0}, Case{49, "1", 49.0f / 50}, Case{50, "2", 0}, Case{51, "2", 1.0f / 50}, Case{100, "3", 0},
          Case{199, "3", 99.0f / 100}, Case{200, "4", 0}, Case{399, "4", 199.0f / 200}, Case{400, "5", 1}}) {
        level.CurrentExp = c.exp;
        level.SetPlayerProgress();
        EXPECT_EQ(level.LevelText().GetText(), c.level) << c.exp;
        EXPECT_FLOAT_EQ(level.Bar().Value(), c.bar) << c.exp;
    }
    struct Count {
        std::uint32_t total, inLevel, inLevelMax, levelMax;
    };
    LevelProgressAnimator count({0, 50, 100, 200, 400}, FunctionType::linear);
    for (const Count c :
         {Count{49, 49, 50, 50}, Count{50, 0, 50, 100}, Count{100, 0, 100, 200}, Count{150, 50, 100, 200}}) {
        count.Run(c.total, c.total, 0.0f, 1.0f);
        EXPECT_EQ(count.InLevelProgress, c.inLevel) << c.total;
        EXPECT_EQ(count.InLevelMaxProgress, c.inLevelMax) << c.total;
        EXPECT_EQ(count.LevelMaxProgress, c.levelMax) << c.total;
    }
}

TEST_F(Panel, AnInactivePanelsButtonsDoNothing) {
    OpenLobby();
    panel->OpenBankWindowOnGold();
    panel->SetActivePanel(false);
    panel->OpenBankWindowOnGems();
    panel->OpenPlayerWindow();
    EXPECT_EQ(panelActions.calls, (std::vector<std::string>{"bank gold"}));
}

}  // namespace
}  // namespace Zestory
