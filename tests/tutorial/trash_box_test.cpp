#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "profile/local_profile.h"
#include "profile/profile_facade.h"
#include "profile/profile_manager.h"
#include "support/fake_game_services.h"
#include "tutorial/lesson_fixture.h"
#include "tutorial/tutorial_helpers.h"

namespace Zestory {
namespace {

using namespace Tutorial;
using D = SvConfigCommon::DeviceTypeID;

// The second burger lesson, whose data binds the trash-box hint to its watcher; the hint's
// showings are counted in the device's local profile.
struct TrashBoxWatch : ::testing::Test {
    TrashBoxWatch() {
        scene.MakeActive();
        ProfileManager::persistentDataPath = data.root;
        Game::Profile().Initialize(tavo, profiles);
        TutorialHeader hint;
        hint.IsHelper = true;
        hint.RequiredLevelIds = {10302};
        TutorialLevelAction action;
        action.TriggerType = TutorialTriggerType::TrashBoxAction;
        action.ExecuteStepAction.ExecuteStep = TutorialIDType::TrashBox;
        hint.TutorialActions = {action};
        world.settings->TutorialHeaders = {hint};
        world.manager->Init({});
        ArenaData lesson;
        lesson.LevelId = 10302;
        Game::Profile().Session().Arena = lesson;
    }
    void SetShown(int count) {
        Game::Profile().Local().AddCounter(Profile::CounterType::TrashBoxHelperShow, 1, count, false);
    }
    Testing::TempContent data;
    SteppedClock sceneClock;
    Loop sceneLoop{sceneClock, 1};
    Resources resources{data.Content(), sceneLoop};
    Scene scene{sceneLoop, resources};
    Testing::FakeTavoService tavo;
    Testing::FakeProfileService profiles;
    Testing::LessonWorld world{3, 10302};
};

TEST_F(TrashBoxWatch, ARawPattyWithAFreeTableIsNoReasonForTheTrash) {
    ASSERT_TRUE(world.Use(D::MeatBox));
    world.manager->OnGameLevelStarted(*world.level);
    ASSERT_NE(world.manager->TrashBoxWatcher(), nullptr) << "the hint is pending in this lesson";
    EXPECT_FALSE(world.manager->TrashBoxWatcher()->CanExecuteTutorialStep());
    EXPECT_EQ(world.manager->CurrentTutorialStep(), nullptr);
    world.manager->OnExitLevel();
    EXPECT_EQ(world.manager->TrashBoxWatcher(), nullptr) << "leaving the level releases the watcher";
}

// The showing that brings the count to five completes the hint when the player moves on; after
// more than five the watcher completes it by itself at its first look and lets go.
TEST_F(TrashBoxWatch, TheFifthShowingCompletesTheHintAndASixthIsNeverAskedFor) {
    SetShown(3);
    ASSERT_TRUE(world.Use(D::MeatBox));
    ASSERT_TRUE(world.manager->TryExecuteStep(TutorialIDType::TrashBox, {}));
    ASSERT_TRUE(world.Use(D::TrashBox));
    EXPECT_FALSE(world.manager->IsStepCompleted(TutorialIDType::TrashBox)) << "the fourth showing only ends";
    ASSERT_TRUE(world.Use(D::MeatBox));
    ASSERT_TRUE(world.manager->TryExecuteStep(TutorialIDType::TrashBox, {}));
    ASSERT_TRUE(world.Use(D::TrashBox));
    EXPECT_TRUE(world.manager->IsStepCompleted(TutorialIDType::TrashBox));
    EXPECT_EQ(world.manager->CurrentTutorialStep(), nullptr);
}

TEST_F(TrashBoxWatch, MoreThanFiveShowingsCompleteTheHintAtTheWatchersFirstLook) {
    SetShown(6);
    ASSERT_TRUE(world.Use(D::MeatBox));
    world.manager->OnGameLevelStarted(*world.level);
    EXPECT_TRUE(world.manager->IsStepCompleted(TutorialIDType::TrashBox));
    EXPECT_EQ(world.manager->TrashBoxWatcher(), nullptr);
    EXPECT_EQ(world.manager->CurrentTutorialStep(), nullptr) << "the hint is not shown again";
}

}  // namespace
}  // namespace Zestory
