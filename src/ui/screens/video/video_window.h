#pragma once
// Plays one full-screen clip, such as the tutorial's intro, and reports how much of it was shown
// when it ends or is skipped. The video controller opens it with the resource path of a clip item
// and hears the end through `IVideoActions`.
//
// A clip item is a template whose root carries a `VideoWindowItem` beside the platform's
// `VideoPlayer` and a `RawImage` that shows it (content/UI/Video/).

#include <memory>

#include "base/event.h"
#include "base/log.h"
#include "engine/scene/component.h"
#include "meta/video/video_actions.h"
#include "ui/core/base_window.h"

namespace Zestory {

class VideoPlayer;

class VideoWindowItem : public Component {
public:
    Event<const VideoEndData&> OnEnd;

    void Init();
    void SkipVideo();
    const VideoPlayer* Player() const { return videoPlayer.Get(); }

    void Describe(Fields& fields) override;

private:
    void OnPrepared(VideoPlayer& player);
    void OnEndReached(VideoPlayer& player);
    void ReportEnd();

    Ref<VideoPlayer> videoPlayer;
    bool ended = false;
};

class VideoWindow : public BaseDataWindow<VideoWindowData> {
public:
    void Init(IVideoActions& actions) { videoActions = &actions; }
    void SetData(VideoWindowData data) override;
    void OnOpen() override;
    void OnClose() override {}
    void Close(bool withAnimation = false) override;
    // The skip control.
    void SkipVideo();
    VideoWindowItem* CurrentItem() const { return currentItem.Get(); }

    void Describe(Fields& fields) override;

private:
    void ReleaseItem();
    void OnItemEnd(const VideoEndData& data);

    Logger log{"VideoWindow"};
    Ref<RectTransform> content;
    IVideoActions* videoActions = nullptr;
    Ref<VideoWindowItem> currentItem;
    // The clip's resource was missing: the end is reported as soon as the window opens.
    bool missingClip = false;
};

}  // namespace Zestory
