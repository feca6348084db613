#include "meta/video/video_controller.h"

namespace Zestory {

void VideoController::Init() {
    // PENDING(ui/screens/video): VideoWindow.videoActions = this.
}

void VideoController::OpenVideoWindow(const std::string& videoName) {
    // PENDING(ui/screens/video): ShowWindow<VideoWindow>(WindowDataFor(videoName)).
    (void)videoName;
}

void VideoController::OnVideoEnd(const VideoEndData& data) {
    // PENDING(ui/screens/video): close the VideoWindow first.
    OnEnd.Raise(data);
}

}  // namespace Zestory
