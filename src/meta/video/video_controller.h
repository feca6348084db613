#pragma once
// Plays a video of the resources in the video window and reports its end (the intro video of the
// tutorial).

#include <string>

#include "base/event.h"
#include "base/lifetime.h"
#include "meta/video/video_actions.h"

namespace Zestory {

class VideoController : public IVideoActions, public Trackable {
public:
    static constexpr const char* ResourcesPath = "UI/Video/";

    Event<const VideoEndData&> OnEnd;

    void Init();
    // The name is appended to ResourcesPath as it is.
    void OpenVideoWindow(const std::string& videoName);
    void OnVideoEnd(const VideoEndData& data) override;
    static VideoWindowData WindowDataFor(const std::string& videoName) { return {ResourcesPath + videoName}; }
};

}  // namespace Zestory
