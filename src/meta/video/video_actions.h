#pragma once
// What the video window tells its controller, and what it is shown with.

#include <string>

namespace Zestory {

struct VideoEndData {
    float NormalizedFinishTime = 0.0f;  // where playback ended, as a share of the clip's length
};

struct VideoWindowData {
    std::string Path;  // a resource path
};

class IVideoActions {
public:
    virtual ~IVideoActions() = default;
    // The video ended or was skipped.
    virtual void OnVideoEnd(const VideoEndData& data) = 0;
};

}  // namespace Zestory
