#include "ui/screens/video/video_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/video/video_player.h"
#include "support/log_guard.h"
#include "ui/kit_fixture.h"
#include "ui/widgets/system_popups.h"

namespace Zestory {
namespace {

struct Heard : IVideoActions {
    std::vector<float> ends;
    void OnVideoEnd(const VideoEndData& data) override { ends.push_back(data.NormalizedFinishTime); }
};

// The tutorial's intro clip in the game's own video window.
struct Video : Testing::KitFixture {
    static constexpr const char* Intro = "UI/Video/IntroVideoTutorial";
    Heard heard;
    VideoWindow* window = nullptr;

    void SetUp() override {
        StartInterface();
        window = ui->GetWindow<VideoWindow>();
        ASSERT_NE(window, nullptr);
        window->Init(heard);
    }
    const SceneObject& Content() const { return *window->Object().FindDeep("Content"); }
    const VideoPlayer& Player() const { return *window->CurrentItem()->Player(); }
    // Frames of 16 ms past the clip's end.
    int PastTheEnd() const { return int(Player().Length() / 0.016) + 10; }
};

// The clip plays on its own to the end, which is told once, as the whole clip; the window stays
// until its controller closes it, and closing takes the clip away.
TEST_F(Video, APlayedClipIsToldOnceAsWholeAndClosingTakesItAway) {
    ui->ShowWindow<VideoWindow>(VideoWindowData{Intro});
    ASSERT_NE(window->CurrentItem(), nullptr);
    EXPECT_EQ(Content().ChildCount(), 1u);
    Frames(10);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_GT(Player().Frame(), 0);
    EXPECT_TRUE(heard.ends.empty());
    ASSERT_GT(Player().Length(), 1.0);
    Frames(PastTheEnd());
    EXPECT_EQ(heard.ends, std::vector<float>{1.0f});
    EXPECT_TRUE(ui->IsOpenedWindow<VideoWindow>());

    window->Close(false);
    Frames(2);
    EXPECT_EQ(window->CurrentItem(), nullptr);
    EXPECT_EQ(Content().ChildCount(), 0u);
    EXPECT_EQ(heard.ends.size(), 1u);
}

// A skip stops the picture where it stands and tells how much was shown; a second skip tells
// nothing more, nor does the clip's end that is never reached.
TEST_F(Video, ASkipTellsTheShareShownOnce) {
    ui->ShowWindow<VideoWindow>(VideoWindowData{Intro});
    Frames(60);  // about a second
    const std::int64_t shown = Player().Frame();
    ASSERT_GT(shown, 5);
    ASSERT_LT(shown + 1, Player().FrameCount());
    window->SkipVideo();
    ASSERT_EQ(heard.ends.size(), 1u);
    EXPECT_FLOAT_EQ(heard.ends[0], float(shown) / float(Player().FrameCount()));
    EXPECT_FALSE(Player().IsPlaying());
    window->SkipVideo();
    Frames(PastTheEnd());
    EXPECT_EQ(heard.ends.size(), 1u);
    EXPECT_EQ(Player().Frame(), shown);
}

// Shown again with a clip, also while it is open under another window, the window holds only
// the new clip, and its end is told afresh. Opened again without one, it plays its clip on and
// tells that end once more, and once only.
TEST_F(Video, ShownAgainItPlaysItsOneClipAfresh) {
    ui->ShowWindow<VideoWindow>(VideoWindowData{Intro});
    Frames(20);
    window->SkipVideo();
    window->Close(false);
    Frames(30);
    ui->ShowWindow<VideoWindow>(VideoWindowData{Intro});
    Frames(2);
    EXPECT_EQ(Content().ChildCount(), 1u);
    window->SkipVideo();
    EXPECT_EQ(heard.ends.size(), 2u);

    ui->ShowWindow<ErrorPopup>();
    ui->ShowWindow<VideoWindow>(VideoWindowData{Intro});
    Frames(20);
    EXPECT_EQ(Content().ChildCount(), 1u);
    window->SkipVideo();
    ASSERT_EQ(heard.ends.size(), 3u);
    ui->ShowWindow<ErrorPopup>();
    ui->ShowWindow<VideoWindow>();
    Frames(2);
    EXPECT_TRUE(Player().IsPlaying());
    Frames(PastTheEnd());
    ASSERT_EQ(heard.ends.size(), 4u);
    EXPECT_EQ(heard.ends[3], 1.0f);
}

// Closed a moment before its end, the clip tells nothing afterwards.
TEST_F(Video, AClipClosedBeforeItsEndTellsNothing) {
    ui->ShowWindow<VideoWindow>(VideoWindowData{Intro});
    const int toTheEnd = PastTheEnd();
    Frames(toTheEnd - 12);
    ASSERT_TRUE(heard.ends.empty());
    window->Close(false);
    Frames(toTheEnd);
    EXPECT_TRUE(heard.ends.empty());
}

// A clip that is not there fails loudly, and the step waiting for it goes on at once: the end is
// told as nothing shown when the window opens, once, and a skip then tells it again. A clip given
// after a missing one plays as any other.
TEST_F(Video, AMissingClipEndsAtOnceAsNothingShown) {
    {
        Testing::ExpectLogError missing("Can not load video item");
        window->SetData(VideoWindowData{"UI/Video/NoSuchClip"});
        EXPECT_EQ(missing.Count(), 1);
    }
    ui->ShowWindow<VideoWindow>(VideoWindowData{Intro});
    Frames(2);
    EXPECT_TRUE(heard.ends.empty());
    window->Close(false);
    Frames(30);

    {
        Testing::ExpectLogError missing("Can not load video item");
        ui->ShowWindow<VideoWindow>(VideoWindowData{"UI/Video/NoSuchClip"});
    }
    EXPECT_EQ(window->CurrentItem(), nullptr);
    EXPECT_EQ(Content().ChildCount(), 0u);
    EXPECT_EQ(heard.ends, std::vector<float>{0.0f});
    ui->ShowWindow<ErrorPopup>();
    ui->ShowWindow<VideoWindow>();  // opened again from under another: already told
    EXPECT_EQ(heard.ends, std::vector<float>{0.0f});
    window->SkipVideo();
    EXPECT_EQ(heard.ends, (std::vector<float>{0.0f, 0.0f}));
}

}  // namespace
}  // namespace Zestory
