#include "meta/video/video_controller.h"

#include <gtest/gtest.h>

#include "meta_screens.h"
#include "support/log_guard.h"
#include "ui/screens/settings/settings_window.h"
#include "ui/widgets/loading_spinner.h"

namespace Zestory {
namespace {

// A clip's end is told where it stopped, also with no interface to close a window in.
TEST(Video, AnEndedClipIsToldWhereItStoppedEvenWithoutAnInterface) {
    VideoController video;
    std::vector<float> heard;
    Trackable owner;
    video.OnEnd.Add(owner, [&](const VideoEndData& data) { heard.push_back(data.NormalizedFinishTime); });
    video.OnVideoEnd(VideoEndData{.NormalizedFinishTime = 0.5f});
    EXPECT_EQ(heard, std::vector<float>{0.5f});
}

struct Spinner : Testing::MetaScreens {};

// The busy spinner closes itself only: hidden while another window is on top of it, it says so
// and leaves that window open.
TEST_F(Spinner, HidingClosesTheSpinnerOnlyWhenItIsOnTop) {
    Start("");
    Frames(30);
    meta.ShowLoadingSpinner(true, nullptr);
    Frames(2);
    ASSERT_TRUE(ui->IsFocusedWindow<LoadingSpinnerPopup>());
    meta.HideLoadingSpinner();
    Frames(30);
    EXPECT_FALSE(ui->IsOpenedWindow<LoadingSpinnerPopup>());

    meta.ShowLoadingSpinner(true, nullptr);
    ui->ShowWindow<SettingsWindow>();
    Frames(30);
    {
        Testing::ExpectLogError notOnTop("trying to hide loading spinner when it's not on focus");
        meta.HideLoadingSpinner();
        EXPECT_EQ(notOnTop.Count(), 1);
    }
    Frames(30);
    EXPECT_TRUE(ui->IsFocusedWindow<SettingsWindow>());
}

}  // namespace
}  // namespace Zestory
