#include "ui/screens/video/video_window.h"

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/video/video_player.h"

namespace Zestory {

ZESTORY_COMPONENT(VideoWindowItem);
ZESTORY_COMPONENT(VideoWindow);

// ---- the clip item ----

void VideoWindowItem::Describe(Fields& fields) { fields.Required("videoPlayer", videoPlayer); }

void VideoWindowItem::Init() {
    ended = false;
    videoPlayer->PrepareCompleted.Remove(*this, &VideoWindowItem::OnPrepared);
    videoPlayer->PrepareCompleted.Add(*this, &VideoWindowItem::OnPrepared);
    videoPlayer->LoopPointReached.Remove(*this, &VideoWindowItem::OnEndReached);
    videoPlayer->LoopPointReached.Add(*this, &VideoWindowItem::OnEndReached);
    videoPlayer->Prepare();
}

void VideoWindowItem::OnPrepared(VideoPlayer& player) { player.Play(); }

void VideoWindowItem::OnEndReached(VideoPlayer&) { ReportEnd(); }

void VideoWindowItem::SkipVideo() {
    videoPlayer->Pause();
    ReportEnd();
}

void VideoWindowItem::ReportEnd() {
    if (ended) return;
    ended = true;
    // 1 at the last frame, else the share shown; 0 when nothing was shown or there are no frames.
    OnEnd.Raise(VideoEndData{videoPlayer->NormalizedEndTime()});
}

// ---- the window ----

void VideoWindow::Describe(Fields& fields) {
    BaseDataWindow<VideoWindowData>::Describe(fields);
    fields.Required("content", content);
    fields.Operation("SkipVideo", &VideoWindow::SkipVideo);
}

void VideoWindow::SetData(VideoWindowData data) {
    ReleaseItem();
    missingClip = false;
    auto itemTemplate = GetScene().GetResources().LoadTemplate(data.Path);
    SceneObject* made = itemTemplate && itemTemplate->GetComponent<VideoWindowItem>()
                            ? GetScene().Instantiate(*itemTemplate, &content->Object())
                            : nullptr;
    VideoWindowItem* item = made ? made->GetComponent<VideoWindowItem>() : nullptr;
    if (!item) {
        log.WithField("path", data.Path).Error("Can not load video item");
        missingClip = true;
        return;
    }
    currentItem = Ref<VideoWindowItem>(*item);
}

void VideoWindow::OnOpen() {
    if (VideoWindowItem* item = currentItem.Get()) {
        item->Init();
        item->OnEnd.Remove(*this, &VideoWindow::OnItemEnd);
        item->OnEnd.Add(*this, &VideoWindow::OnItemEnd);
    }
    BaseDataWindow<VideoWindowData>::OnOpen();
    // Without a clip nothing would ever end: the step that waits for it goes on at once.
    if (missingClip) OnItemEnd(VideoEndData{0});
}

void VideoWindow::SkipVideo() {
    if (VideoWindowItem* item = currentItem.Get()) {
        item->SkipVideo();
    } else {
        OnItemEnd(VideoEndData{0});
    }
}

void VideoWindow::OnItemEnd(const VideoEndData& data) {
    missingClip = false;
    if (videoActions) videoActions->OnVideoEnd(data);
}

void VideoWindow::Close(bool withAnimation) {
    ReleaseItem();
    BaseDataWindow<VideoWindowData>::Close(withAnimation);
}

// Destroyed, the item is disabled at once (its player pauses) and its listeners and Ref go with it.
void VideoWindow::ReleaseItem() {
    if (VideoWindowItem* item = currentItem.Get()) item->Object().Destroy();
}

}  // namespace Zestory
