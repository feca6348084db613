#include <gtest/gtest.h>

#include "profile/local_profile.h"
#include "profile/profile_facade.h"
#include "tutorial/lesson_fixture.h"
#include "tutorial/tutorial_helpers.h"

namespace Zestory {
namespace {

using namespace Tutorial;
using D = SvConfigCommon::DeviceTypeID;

// The second burger lesson, whose data binds the trash-box hint to its watcher.
struct TrashBoxWatch : ::testing::Test {
    TrashBoxWatch() {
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

}  // namespace
}  // namespace Zestory
