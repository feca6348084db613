// The level presenter opens the co-op teleport popup on the level's clock and closes only its own,
// and hands a finished lesson to the back end, giving the level the server's answer.

#include <gtest/gtest.h>

#include "arena/room/arena_level_presenter.h"
#include "core/game.h"
#include "kitchen/mix/mix_controller.h"
#include "support/fake_game_services.h"
#include "support/log_guard.h"
#include "support/stub_vexo.h"
#include "ui/kit_fixture.h"
#include "ui/widgets/loading_spinner.h"
#include "ui/widgets/teleport_popup.h"
#include "view/level/game_level_view.h"
#include "view/pools/pool_manager.h"

namespace Zestory {
namespace {

struct TeleportPresenter : Testing::KitFixture {
    std::int64_t now = 0;
    std::unique_ptr<ArenaLevelPresenter> presenter;

    void SetUp() override {
        resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
        StartInterface();
        presenter = std::make_unique<ArenaLevelPresenter>(loop);
        presenter->levelTime = [this] { return now; };
    }
    void TearDown() override { presenter.reset(); }
    const std::string& SecondsShown() {
        return ui->GetWindow<TeleportPopup>()->Object().FindDeep("Seconds")->GetComponent<Text>()->GetText();
    }
};

TEST_F(TeleportPresenter, ThePopupCountsDownOnTheLevelClockAndClosesAtTheEnd) {
    presenter->ShowTeleportPopup(5000);
    auto* popup = ui->GetWindow<TeleportPopup>();
    EXPECT_EQ(ui->TopWindow(), popup);
    EXPECT_TRUE(popup->IsCountingDown());
    now = 2100;
    Frames(50);
    EXPECT_EQ(SecondsShown(), "2") << "counts towards the moment less the popup's delay";

    presenter->StartTeleportPopup();
    presenter->CloseTeleportPopup();
    EXPECT_FALSE(ui->IsOpenedWindow<TeleportPopup>());
    EXPECT_EQ(ui->TopWindow(), nullptr);
    presenter->CloseTeleportPopup();  // closed twice: nothing else closes
}

TEST_F(TeleportPresenter, AWindowOpenedOverThePopupIsNotClosedByTheTeleportEnd) {
    presenter->ShowTeleportPopup(5000);
    auto* other = ui->ShowWindow<LoadingSpinnerPopup>();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(ui->TopWindow(), static_cast<BaseWindow*>(other));
    presenter->CloseTeleportPopup();
    EXPECT_EQ(ui->TopWindow(), static_cast<BaseWindow*>(other));
}

// A level run without the interface (a driver's script, a bot's match) teleports without the popup.
TEST_F(TeleportPresenter, WithoutTheInterfaceTheTeleportGoesWithoutItsPopup) {
    UIManager* shown = Game::uiManager;
    Game::uiManager = nullptr;
    presenter->ShowTeleportPopup(5000);
    presenter->StartTeleportPopup();
    presenter->CloseTeleportPopup();
    Game::uiManager = shown;
    EXPECT_FALSE(ui->IsOpenedWindow<TeleportPopup>());
    EXPECT_FALSE(ui->GetWindow<TeleportPopup>()->IsCountingDown());
}

// A level view without its kitchen room is refused, logged, and the level goes on unseen.
TEST_F(TeleportPresenter, ALevelViewWithoutItsKitchenIsRefusedAndTheLevelGoesOnUnseen) {
    GameLevelViewV2& view = scene.CreateObject("Level").AddComponent<GameLevelViewV2>();
    MixController mix;
    Testing::ExpectLogError refused("the level view has no kitchen room or no customers' queue");
    presenter->AttachViews(view, *PoolManager::Instance(), mix, 0);
    EXPECT_EQ(refused.Count(), 1);
    EXPECT_EQ(presenter->KitchenViews(), nullptr);
    EXPECT_EQ(presenter->ActorsViews(), nullptr);
    PoolManager::DestroyIfHasInstance();
}

// A back-end client that knows only the lesson service.
struct LessonsOnly final : Testing::StubVexo {
    Testing::FakeTavoService& tavo;
    explicit LessonsOnly(Testing::FakeTavoService& tavo) : tavo(tavo) {}
    ITavoService& TavoService() override { return tavo; }
};

TEST_F(TeleportPresenter, AFinishedLessonIsStoredOnTheBackEndAndItsAnswerReachesTheLevel) {
    Testing::FakeTavoService tavo;
    Game::SetVexo(std::make_shared<LessonsOnly>(tavo));
    std::vector<std::optional<std::string>> answers;
    const Callback<const std::string*> answered(
        [&](const std::string* rewards) { answers.push_back(rewards ? std::optional(*rewards) : std::nullopt); });
    presenter->CompleteTutorial(1599, answered);
    presenter->CompleteTutorial(1600, answered);
    ASSERT_EQ(tavo.completeTutorial.size(), 2u);
    EXPECT_EQ(tavo.completeTutorial[0].first, 1599u);
    EXPECT_TRUE(answers.empty()) << "the level waits for the server";
    ::tavo::CompleteTutorialResponse response;
    response.set_rewards("gold 40");
    tavo.completeTutorial[0].second(0, &response);
    tavo.completeTutorial[1].second(-3, nullptr);
    // A refusal lets the level finish too, without rewards.
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"gold 40", std::nullopt}));
    // Without a back-end client the lesson is not stored, and that is told; the level still goes on.
    Game::SetVexo(nullptr);
    presenter->CompleteTutorial(1601, answered);
    EXPECT_TRUE(Testing::LogContains("no back-end client: the tutorial stays open"));
    Frames(2);
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_EQ(tavo.completeTutorial.size(), 2u);
}

}  // namespace
}  // namespace Zestory
