#include <gtest/gtest.h>

#include "meta_screens.h"
#include "meta_world.h"
#include "ui/core/tooltip_manager.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/lobby/resource_panel.h"
#include "ui/screens/player/player_window.h"
#include "ui/screens/rewards/progress_road_widget.h"
#include "ui/screens/rewards/rewards_window.h"
#include "ui/screens/tutorial/tutorial_panel.h"

namespace Zestory {
namespace {

constexpr int ExpRoadSource = 1;

std::string Road(int entries) {
    std::string text = "ExpRoad { ID: 1 Threshold: 0 NewAccountLevel { ID: 1 } }";
    for (int i = 1; i <= entries; ++i) {
        const std::string id = std::to_string(i + 1);
        const std::string token = i % 2 ? "gold" : "gems";
        // The third level gives a chef of its own.
        const std::string reward =
            i == 4 ? "Skins { SkinID: SkinIDBoyHipster Cards: 10 }"
                   : "Tokens { TokenTypeID: '" + token + "' Count: " + std::to_string(50 * i) + " }";
        text.append(" ExpRoad { ID: ").append(id).append(" Threshold: ").append(std::to_string(100 * i));
        if (i % 2 == 0) text.append(" NewAccountLevel { ID: ").append(std::to_string(i / 2 + 1)).append(" }");
        text.append(" ProgressReward { Manual { ID: ").append(id).append(" ").append(reward).append(" } } }");
    }
    return text;
}

std::string Game(int exp, const std::string& taken = "") {
    return "Tokens { ActualTokens { TokenTypeID: 'exp' Count: " + std::to_string(exp) +
           " } ActualTokens { TokenTypeID: 'gold' Count: 300 } ActualTokens { TokenTypeID: 'gems' Count: 12 } }" +
           (taken.empty() ? "" : " RewardsCollection { " + taken + " }");
}

struct PlayerScreen : Testing::MetaScreens {
    PlayerWindow* window = nullptr;
    TutorialPanel* tutorial = nullptr;

    void Open(int entries, const std::string& game) {
        Put(SvConfigCommon::ConfigDataTypeExpRoad, Road(entries));
        Start(game);
        window = ui->GetWindow<PlayerWindow>();
        tutorial = ui->GetPanel<TutorialPanel>();
        ASSERT_TRUE(window && tutorial);
        // The player's level in the wallets bar opens the road.
        Tap(*ui->GetPanel<ResourcePanel>()->Object().Find("Safe/Bar/Level")->GetComponent<RectTransform>());
        ASSERT_TRUE(ui->IsOpenedWindow<PlayerWindow>());
        Frames(60);
    }
};

// The wallets and tooltips are set up again with the meta game (a reload): the tooltips still stand
// at the same depth over the player's window.
TEST_F(PlayerScreen, SetUpAgainTheTooltipsStandAtTheSameDepthOverAWindow) {
    Open(3, "");
    const Transform& tooltips = ui->GetPanel<TooltipManager>()->GetTransform();
    const float depth = tooltips.LocalPosition().z;
    window->Close(false);
    Frames(30);
    ASSERT_FALSE(ui->IsOpenedWindow<PlayerWindow>());
    meta.GetPanelController().Init(meta.GetPlayerController(), meta.GetLobbyController());
    meta.GetPlayerController().OpenPlayerWindow();
    ASSERT_TRUE(ui->IsOpenedWindow<PlayerWindow>());
    Frames(60);
    EXPECT_EQ(tooltips.LocalPosition().z, depth);
}

// The wallets bar's automatic updates follow the meta game's switch at once, and a bar set up again
// takes the switch as it was left.
TEST_F(PlayerScreen, TheWalletsBarKeepsTheAutomaticUpdatesSwitchAcrossASetUp) {
    Open(3, "");
    ResourcePanel& wallets = *ui->GetPanel<ResourcePanel>();
    PanelController& panels = meta.GetPanelController();
    ASSERT_TRUE(wallets.AutoUpdateEnabled);
    panels.SetResourcePanelAutoUpdate(false);
    EXPECT_FALSE(wallets.AutoUpdateEnabled);
    wallets.AutoUpdateEnabled = true;
    panels.Init(meta.GetPlayerController(), meta.GetLobbyController());
    EXPECT_FALSE(wallets.AutoUpdateEnabled);
    panels.SetResourcePanelAutoUpdate(true);
    EXPECT_TRUE(wallets.AutoUpdateEnabled);
}

// Released, the meta game no longer hears the wallets bar count up or update.
TEST_F(PlayerScreen, ReleasedTheMetaGameHearsTheWalletsBarNoMore) {
    Open(3, "");
    const ResourcePanel& wallets = *ui->GetPanel<ResourcePanel>();
    const std::size_t counted = wallets.ExpCountingAnimationFinishEvent.Count();
    const std::size_t updated = wallets.ResourcePanelUpdateEvent.Count();
    ASSERT_GT(counted, 0u);
    meta.Release();
    EXPECT_EQ(wallets.ExpCountingAnimationFinishEvent.Count(), counted - 1);
    EXPECT_EQ(wallets.ResourcePanelUpdateEvent.Count(), updated - 1);
}

TEST_F(PlayerScreen, ANewPlayerIsShownTheHandOnTheFirstReachedRewardAndATapTakesIt) {
    Open(8, Game(250));
    EXPECT_TRUE(meta.GetPlayerController().IsPlayerWindowOpened());
    ASSERT_EQ(window->Road().Points().size(), 8u);
    EXPECT_FALSE(window->EmptyText().ActiveInHierarchy());
    EXPECT_TRUE(window->IsHintPending());
    EXPECT_FALSE(tutorial->IsHandShown());
    Frames(120);  // 2.5 s after the update that came with opening
    EXPECT_TRUE(tutorial->IsHandShown());
    ExpectLabelsFit(window->Object());
    ShootAll("player_window");

    Tap(*window->Road().Points()[0]);
    EXPECT_FALSE(tutorial->IsHandShown());
    ASSERT_EQ(tavo.takeReward.size(), 1u);
    EXPECT_EQ(tavo.takeReward[0].rewardId, 2);
    EXPECT_EQ(tavo.takeReward[0].source, std::uint32_t(ExpRoadSource));

    // The reveal of what it gave ends with the tap on its last reward.
    const std::string gold = "Rewards { Tokens { TokenTypeID: 'gold' Count: 5 } }";
    tavo.AnswerTakeReward(0, 200, &gold);
    Frames(40);
    ASSERT_TRUE(meta.GetRewardsController().IsRevealShown());
    ui->GetWindow<RewardsWindow>()->Tap();
    Frames(40);
    EXPECT_FALSE(meta.GetRewardsController().IsRevealShown());
}

// A road longer than the screen grows its scrolled content to the road's length: the level cards
// keep their spacing, never overlapping, and the last one stands on the content to be scrolled to.
TEST_F(PlayerScreen, ALongRoadGrowsSoThatItsCardsStandApartAndAllOnIt) {
    Open(8, Game(250));
    const auto& points = window->Road().Points();
    ASSERT_EQ(points.size(), 8u);
    const auto content = window->Object().Find("Safe/Scroll/Viewport/Content")->GetRectTransform()->WorldCorners();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto card = points[i]->Object().GetRectTransform()->WorldCorners();
        if (i > 0) {
            const auto below = points[i - 1]->Object().GetRectTransform()->WorldCorners();
            EXPECT_GT(card[0].y, below[2].y) << i << " overlaps the card below";
        }
        EXPECT_LE(points[i]->GetTransform().Position().y, content[2].y + 0.5f) << i;
    }
}

// Each level card shows the experience it needs, its reward's icon and count (or the chef of a
// skin), and the level it opens in the star, blank where it opens none.
TEST_F(PlayerScreen, EachLevelCardShowsItsExperienceRewardAndTheLevelItOpens) {
    Open(8, Game(250));
    const auto& points = window->Road().Points();
    ASSERT_EQ(points.size(), 8u);
    struct Card {
        const char *exp, *count, *level;
        bool skin;
    };
    const Card cards[] = {{"100", "50", nullptr, false},
                          {"200", "100", "2", false},
                          {"300", "150", nullptr, false},
                          {"400", nullptr, "3", true},
                          {"500", "250", nullptr, false}};
    const Sprite* firstIcon = nullptr;
    for (std::size_t i = 0; i < std::size(cards); ++i) {
        SCOPED_TRACE(i);
        const Card& c = cards[i];
        const SceneObject& card = points[i]->Object();
        const auto text = [&](const char* path) { return card.Find(path)->GetComponent<Text>()->GetText(); };
        EXPECT_EQ(text("Card/Exp/Value"), c.exp);
        EXPECT_EQ(card.Find("Level/Value")->ActiveSelf(), c.level != nullptr);
        if (c.level) {
            EXPECT_EQ(text("Level/Value"), c.level);
        }
        EXPECT_EQ(card.Find("Card/Skin")->ActiveSelf(), c.skin);
        EXPECT_EQ(card.Find("Card/Count")->ActiveSelf(), !c.skin);
        EXPECT_EQ(card.Find("Card/Icon")->ActiveSelf(), !c.skin);
        if (c.skin) {
            EXPECT_EQ(card.Find("Card/Skin/Stand/Facing")->ChildCount(), 1u);
            continue;
        }
        EXPECT_EQ(text("Card/Count/Value"), c.count);
        const Sprite* icon = card.Find("Card/Icon")->GetComponent<UI::Image>()->GetSprite().get();
        ASSERT_NE(icon, nullptr);
        EXPECT_NE(card.Find("Card/Count/Icon")->GetComponent<UI::Image>()->GetSprite(), nullptr);
        // Gold and gems take turns.
        if (i == 0) firstIcon = icon;
        EXPECT_EQ(icon == firstIcon, i % 2 == 0);
    }
}

TEST_F(PlayerScreen, OnceAnyLevelRewardIsTakenNoHandComesBack) {
    Open(8, Game(450, Testing::MetaWorld::Taken(2, ExpRoadSource, 0)));
    EXPECT_FALSE(window->IsHintPending());
    PushGame(Game(520, Testing::MetaWorld::Taken(2, ExpRoadSource, 0)),
             {std::uint32_t(pdata::PDataGameBase::kTokensFieldNumber)});
    Frames(200);
    EXPECT_FALSE(tutorial->IsHandShown());
    EXPECT_EQ(window->Road().Points()[4]->State, ProgressRoadItemState::Available);
    EXPECT_EQ(window->Road().Points()[0]->State, ProgressRoadItemState::AlreadyUsed);

    // The close button closes it, and the controller forgets it.
    Tap(*window->Object().Find("Safe/Header/Back")->GetComponent<RectTransform>());
    Frames(60);
    EXPECT_FALSE(ui->IsOpenedWindow<PlayerWindow>());
    EXPECT_FALSE(meta.GetPlayerController().IsPlayerWindowOpened());
}

// Under another window the road is no longer the focused screen, and its hand waits hidden.
TEST_F(PlayerScreen, UnderAnotherWindowTheRoadLosesTheFocusAndItsHand) {
    Open(8, Game(250));
    Frames(120);
    ASSERT_TRUE(tutorial->IsHandShown());
    ASSERT_TRUE(window->IsFocused());
    meta.GetLobbyController().OpenSettingWindow();
    Frames(10);
    EXPECT_FALSE(window->IsFocused());
    EXPECT_FALSE(tutorial->IsHandShown());
    ui->CloseTopWindow();
    Frames(10);
    EXPECT_TRUE(window->IsFocused());
}

TEST_F(PlayerScreen, WithNothingReachedTheWaitEndsWithoutAHandAndAnEmptyRoadStillOpens) {
    Open(8, Game(20));
    Frames(200);
    EXPECT_FALSE(tutorial->IsHandShown());
    ShootAll("player_window_start");
}

TEST_F(PlayerScreen, AnEmptyRoadOpensWithNoPoints) {
    Open(0, Game(0));
    EXPECT_TRUE(window->Road().Points().empty());
    EXPECT_TRUE(window->EmptyText().ActiveInHierarchy());
    Frames(200);
    EXPECT_FALSE(tutorial->IsHandShown());
    ShootAll("player_window_empty");
}

TEST_F(PlayerScreen, ALevelUpOpensTheWindowOnlyOverTheLobbyAndOutsideALesson) {
    Put(SvConfigCommon::ConfigDataTypeExpRoad, Road(8));
    Start(Game(50));
    auto& player = meta.GetPlayerController();
    PushGame(Game(250), {std::uint32_t(pdata::PDataGameBase::kTokensFieldNumber)});
    ASSERT_TRUE(player.HasLevelsToShow());
    // Another window over the lobby: the candidate waits.
    meta.GetLobbyController().OpenSettingWindow();
    Frames(10);
    player.SetPlayerWindowToAutoOpen(true);
    EXPECT_FALSE(ui->IsOpenedWindow<PlayerWindow>());
    EXPECT_TRUE(ui->HasAutoOpeningCandidate(typeid(PlayerWindow)));
    ui->CloseTopWindow();
    Frames(30);
    player.SetPlayerWindowToAutoOpen(true);
    EXPECT_TRUE(ui->IsOpenedWindow<PlayerWindow>());
    Frames(30);
    EXPECT_FALSE(player.HasLevelsToShow());
}

}  // namespace
}  // namespace Zestory
