#include "meta/video/video_controller.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace Zestory
