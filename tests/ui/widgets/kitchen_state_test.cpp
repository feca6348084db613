/*
 * Checks which picture a kitchen widget shows for its state, and when its closed picture wobbles
 * as a hint. The wobble depends on two things: the state given to SetState and a notify flag in
 * the local profile, which ShowTooltip clears for the closed state. The fixture therefore gives
 * the profile a data directory before it makes the widget, and each test reads the flag and the
 * animators on the closed picture.
 */
#include "ui/widgets/kitchen_state.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "profile/local_profile.h"
#include "profile/profile_manager.h"
#include "support/log_guard.h"
#include "ui/widgets/decorative_animators.h"

namespace Zestory {
namespace {

using State = KitchenState::StateType;

struct KitchenStates : Testing::SceneFixture {
    // Beside the content directory, not inside it. `files` comes from the base, so it is ready
    // when this initializer runs.
    std::filesystem::path data = files.Content().parent_path() / "data";
    KitchenState* widget = nullptr;

    KitchenStates() {
        scene.MakeActive();
        // Set before the widget is made and initialised. The path is static and would outlive the
        // test, so the destructor clears it.
        ProfileManager::persistentDataPath = data;
        files.Write("State.yaml",
                    "RectTransform: {}\n"
                    "KitchenState: {states: [{state: Play, go: Play}, {state: Closed, go: Closed}]}\n"
                    "Play: {RectTransform: {}}\nClosed: {RectTransform: {}}\n");
        widget = scene.Instantiate("State")->GetComponent<KitchenState>();
        widget->Init(SvConfigCommon::KitchenTypeID(1));
    }
    ~KitchenStates() override { ProfileManager::persistentDataPath.clear(); }
    SceneObject& Part(const char* name) const { return *widget->Object().Find(name); }
    // A count, not a yes or no, so that a second animator added to the same picture shows up as 2.
    std::size_t Wobbles() const { return Part("Closed").GetComponents<RotationWaveAnimator>().size(); }
    static bool Notify() { return ProfileManager::Instance()->GetLocalProfile()->UseKitchenNotify(); }
};

TEST_F(KitchenStates, AClosedKitchenWobblesOnceUntilItsTooltipIsSeenThenNeverAgain) {
    ASSERT_TRUE(Notify());
    widget->SetState(State::Closed);
    // The repeat must not stack another wobble on the first.
    widget->SetState(State::Closed);
    EXPECT_TRUE(Part("Closed").ActiveSelf());
    EXPECT_FALSE(Part("Play").ActiveSelf());
    EXPECT_EQ(Wobbles(), 1u);

    widget->ShowTooltip(State::Closed);
    // The count is read a frame later, so the animator need not be gone by the time the call
    // returns.
    Frames(1);
    EXPECT_EQ(Wobbles(), 0u);
    EXPECT_FALSE(Notify());
    widget->SetState(State::Closed);
    Frames(1);
    EXPECT_EQ(Wobbles(), 0u);
}

// A wobbling kitchen whose hint was seen elsewhere (another kitchen's tooltip) stops wobbling when
// it is shown closed again.
TEST_F(KitchenStates, AWobbleStopsOnceTheHintWasSeenElsewhere) {
    widget->SetState(State::Closed);
    ASSERT_EQ(Wobbles(), 1u);
    // Only the profile changes here and the widget is not told. The next SetState has to read the
    // flag again, even though the state stays Closed.
    ProfileManager::Instance()->GetLocalProfile()->SetUseKitchenNotify(false);
    widget->SetState(State::Closed);
    Frames(1);
    EXPECT_EQ(Wobbles(), 0u);
}

TEST_F(KitchenStates, OneStateIsShownAndAnUnknownStatesTooltipIsAnError) {
    widget->SetState(State::Play);
    EXPECT_TRUE(Part("Play").ActiveSelf());
    EXPECT_FALSE(Part("Closed").ActiveSelf());
    widget->SetState(State::None);  // no entry: nothing shown
    EXPECT_EQ(widget->CurrentState(), nullptr);
    EXPECT_FALSE(Part("Play").ActiveSelf());

    // The guard has to exist before the call that logs. A tooltip that fails this way must also
    // leave the notify flag set, as checked below.
    Testing::ExpectLogError error{"cannot find state data for stateType"};
    widget->ShowTooltip(State::None);
    EXPECT_TRUE(Notify());
    EXPECT_TRUE(widget->SetProgress(SvConfigCommon::KitchenTypeID(1)));
}

// A widget whose closed state has no picture, or that lists no closed state, closes without a wobble.
TEST_F(KitchenStates, AClosedStateWithoutItsPictureShowsNothingAndWobblesNothing) {
    files.Write("Bare.yaml",
                "RectTransform: {}\nKitchenState: {states: [{state: Play, go: Play}, {state: Closed}]}\n"
                "Play: {RectTransform: {}}\n");
    files.Write("PlayOnly.yaml",
                "RectTransform: {}\nKitchenState: {states: [{state: Play, go: Play}]}\nPlay: {RectTransform: {}}\n");
    // Bare has a closed entry with no object, PlayOnly has no closed entry at all. In both,
    // closing still has to hide Play, and the whole widget is searched for animators since there
    // is no closed picture to look on.
    for (const char* name : {"Bare", "PlayOnly"}) {
        SCOPED_TRACE(name);
        auto& bare = *scene.Instantiate(name)->GetComponent<KitchenState>();
        bare.Init(SvConfigCommon::KitchenTypeID(1));
        bare.SetState(State::Closed);
        EXPECT_FALSE(bare.Object().Find("Play")->ActiveSelf());
        EXPECT_TRUE(bare.Object().GetComponentsInChildren<RotationWaveAnimator>(true).empty());
    }
}

}  // namespace
}  // namespace Zestory
