/*
 * Follows toasts from the pool to the screen and back, checking that each one is returned and that
 * the manager is left without a current message. Most tests go through MessageManager and compare
 * the pool's free count before and after; one takes a flying text straight from the pool and has
 * to release it itself. Time passes in Frames of 16 ms.
 */
#include <gtest/gtest.h>

#include "support/log_guard.h"
#include "ui/kit_fixture.h"
#include "ui/ui_fixture.h"
#include "ui/widgets/message_manager.h"
#include "ui/widgets/system_popups.h"

namespace Zestory {
namespace {

struct Toasts : Testing::KitFixture {
    MessageManager* toasts = nullptr;
    // The manager is fetched after the interface has started, so the pointer is null until then.
    void SetUp() override {
        StartInterface();
        toasts = MessageManager::Instance();
    }
    std::size_t Free() { return ui->UIPool()->FreeCount("FlyingTextDefault"); }
    std::vector<FlyingText*> Flying() { return root->GetComponentsInChildren<FlyingText>(); }
};

TEST_F(Toasts, TwoInOneFrameShowOnlyTheSecond) {
    // Taken before the first toast, as the baseline: had the first one not been returned, two
    // would be missing at the end.
    const std::size_t free = Free();
    toasts->ShowMessageUnique("first");
    toasts->ShowMessageUnique("second");
    Frames(1);
    ASSERT_EQ(Flying().size(), 1u);
    EXPECT_EQ(Flying()[0]->Object().GetComponent<Text>()->GetText(), "second");
    // The first one went back to the pool, the second is out.
    EXPECT_EQ(Free() + 1, free);
}

TEST_F(Toasts, AToastThatEndsGoesBackAndLeavesTheManagerIdle) {
    const std::size_t free = Free();
    const std::size_t objects = Testing::UiFixture::CountBelow(*root);
    // Three rounds of 200 frames, 3.2 s each, make a leak add up. The object count at the end also
    // catches toasts that were created anew instead of reused.
    for (int i = 0; i < 3; ++i) {
        toasts->ShowMessageUnique("Saved!");
        Frames(200);
        EXPECT_EQ(toasts->Current(), nullptr);
        EXPECT_EQ(Free(), free);
    }
    EXPECT_EQ(Testing::UiFixture::CountBelow(*root), objects);
}

TEST_F(Toasts, OpeningAWindowRemovesTheToast) {
    toasts->ShowMessageUnique("Hello", MessageManager::BigWhitePreset);
    // Makes sure a toast was up, so that its absence after the window opens means something. No
    // frame passes in between: the removal is immediate.
    ASSERT_NE(toasts->Current(), nullptr);
    ui->ShowWindow<ConfirmWindow>(ConfirmWindow::Data{});
    EXPECT_EQ(toasts->Current(), nullptr);
    EXPECT_TRUE(Flying().empty());
}

TEST_F(Toasts, APresetThePoolDoesNotKnowShowsNothing) {
    // Must be in place before the call that logs the error.
    Testing::ExpectLogError missing("Can't find FlyingTextNone to pool manager");
    toasts->ShowMessageUnique("Hello", "FlyingTextNone");
    EXPECT_EQ(toasts->Current(), nullptr);
    EXPECT_EQ(missing.Count(), 1);
}

TEST_F(Toasts, AFlyingTextRisesGrowsAndFadesOnRealTime) {
    auto* text = ui->UIPool()->GetElement<FlyingText>("FlyingTextDefault", root->Find("OverAll"));
    const auto& settings = text->Settings();
    int finished = 0;
    // Game time is stopped, so any movement below comes from real time.
    loop.SetTimeScale(0);
    text->Fly({100, 100, 0}, "Hi", [&] { ++finished; });
    auto& label = *text->Object().GetComponent<Text>();
    EXPECT_EQ(label.GetColor().a, 0);
    EXPECT_EQ(text->GetTransform().LocalScale(), Vec3(1, 1, 1) * settings.startScale) << "as small on each axis";
    // The division is cut to whole frames and two are added to be surely past the growth. A
    // scaling time of 0.5 s would give 31 + 2 = 33 frames, or 0.528 s.
    Frames(int(settings.scalingTime / 0.016f) + 2);
    EXPECT_NEAR(label.GetColor().a, 1, 1e-3f);
    EXPECT_EQ(text->GetTransform().LocalScale(), Vec3(1, 1, 1));
    EXPECT_GT(text->GetTransform().Position().y, 100);
    Frames(int((settings.flyingTime + settings.disapearTime) / 0.016f) + 4);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(label.GetColor().a, 0, 1e-3f);

    // Stopped while it rises, it never calls back.
    text->Fly({0, 0, 0}, "Bye", [&] { ++finished; });
    Frames(5);
    text->StopFly();
    Frames(200);
    // The count is still the 1 of the first flight, although 3.2 s have passed since the stop.
    EXPECT_EQ(finished, 1);
    ui->UIPool()->ReleaseElement(*text);
}

TEST_F(Toasts, AFadeInOutToastPlaysItsClipInPlaceAndGoesBackAtItsEnd) {
    const std::size_t free = ui->UIPool()->FreeCount("FlyingTextFadeInOut");
    toasts->ShowMessageUnique("Time's up!", "FlyingTextFadeInOut");
    Frames(2);
    auto shown = root->GetComponentsInChildren<FlyingTextFadeInOut>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->Object().GetComponent<Text>()->GetText(), "Time's up!");
    // It stands exactly where the manager is, so this kind of toast does not rise.
    EXPECT_EQ(shown[0]->GetTransform().Position(), toasts->GetTransform().Position());
    // With the two frames before, this is about 1 s into the clip.
    Frames(60);
    EXPECT_GT(shown[0]->Object().GetComponent<CanvasGroup>()->Alpha(), 0.9f) << "held while it is read";
    EXPECT_EQ(ui->UIPool()->FreeCount("FlyingTextFadeInOut") + 1, free);
    // The clip is 2.6 s long; its end event hands the toast back.
    Frames(120);
    EXPECT_EQ(toasts->Current(), nullptr);
    EXPECT_EQ(ui->UIPool()->FreeCount("FlyingTextFadeInOut"), free);
}

}  // namespace
}  // namespace Zestory
