// The level presenter opens the co-op teleport popup on the level's clock and closes only its own.

#include <gtest/gtest.h>

#include "arena/room/arena_level_presenter.h"
#include "ui/kit_fixture.h"
#include "ui/widgets/loading_spinner.h"
#include "ui/widgets/teleport_popup.h"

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

}  // namespace
}  // namespace Zestory
