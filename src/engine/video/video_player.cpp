/*
 * Maps elapsed real time to a frame index and decodes up to it. While playing, the time in the
 * clip is position plus the time since startedAt; otherwise position alone holds it. Play, Pause,
 * looping and application pauses keep that pair consistent, and ShowFrame moves the decoder and
 * refreshes the texture.
 */
#include "engine/video/video_player.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "base/loop.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"

namespace Zestory {

ZESTORY_COMPONENT(VideoPlayer);

double VideoPlayer::Now() const { return GetLoop().Time().realTime; }

void VideoPlayer::Prepare() {
    if (!PrepareNow()) return;
    GetLoop().Post(Callback<>(*this, [this] {
        // Stop may have dropped the decoder between the post and this call.
        if (IsPrepared()) PrepareCompleted.Raise(*this);
    }));
}

bool VideoPlayer::PrepareNow() {
    if (!clip) return false;
    // Preparing the same clip again keeps the current frame and position.
    if (decoder && preparedClip == clip) return true;
    preparedClip = clip;
    decoder = clip->OpenDecoder();
    if (!decoder) {
        // A loaded clip was read through once already; this is no mistake of content.
        static const Logger log("VideoPlayer");
        log.WithField("clip", clip->ResourcePath()).Error("the clip cannot be read again");
        preparedClip.reset();
        return false;
    }
    const VideoInfo& info = decoder->Info();
    if (!texture || texture->Width() != info.width || texture->Height() != info.height) {
        texture = std::make_shared<Texture>(info.width, info.height);
        texture->mipmaps = false;
        texture->filter = TextureFilter::Bilinear;
    }
    if (UI::RawImage* image = GetComponent<UI::RawImage>()) image->SetTexture(texture);
    playing = false;
    position = 0;
    ShowFrame(0);
    return true;
}

void VideoPlayer::Play() {
    if (!PrepareNow() || playing) return;
    // Playing again after the end starts from the first frame.
    if (position >= Length()) {
        position = 0;
        ShowFrame(0);
    }
    playing = true;
    startedAt = Now();
}

void VideoPlayer::Pause() {
    if (!playing) return;
    // Has to be read while playing is still set, since Time returns the old position otherwise.
    position = Time();
    playing = false;
}

void VideoPlayer::Stop() {
    playing = false;
    position = 0;
    decoder.reset();
    preparedClip.reset();
}

std::int64_t VideoPlayer::Frame() const { return decoder ? decoder->Frame() : -1; }

double VideoPlayer::Time() const {
    if (!playing || applicationPaused) return position;
    const double time = position + (Now() - startedAt);
    return isLooping ? time : std::min(time, Length());
}

float VideoPlayer::NormalizedEndTime() const {
    const std::int64_t count = FrameCount();
    const std::int64_t frame = Frame();
    if (count <= 0 || frame < 0) return 0;
    if (frame + 1 >= count) return 1;
    // Frame 49 of 100 gives 0.49.
    return float(frame) / float(count);
}

void VideoPlayer::ShowFrame(std::int64_t target) {
    target = std::clamp<std::int64_t>(target, 0, std::max<std::int64_t>(0, FrameCount() - 1));
    if (decoder->Frame() == target) return;
    // The decoder cannot step back: going from frame 90 to 10 rewinds and decodes 11 frames, 0 to
    // 10.
    if (decoder->Frame() > target) decoder->Rewind();
    while (decoder->Frame() < target && decoder->Next()) {
    }
    decoder->Picture(texture->MutablePixels());
    texture->Apply();
}

void VideoPlayer::Update() {
    if (!playing || applicationPaused || !decoder) return;
    const double fps = decoder->Info().framesPerSecond;
    const double time = position + (Now() - startedAt);
    if (time < Length()) {
        ShowFrame(std::int64_t(std::floor(time * fps)));
        return;
    }
    // The last frame has had its time.
    if (isLooping) {
        // Keeps the overshoot, so loops do not drift: a clip of 10 seconds at time 10.25 goes on
        // from 0.25, which is frame 7 at 30 frames per second.
        position = Length() > 0 ? std::fmod(time, Length()) : 0;
        startedAt = Now();
        ShowFrame(std::int64_t(std::floor(position * fps)));
    } else {
        ShowFrame(FrameCount() - 1);
        position = Length();
        playing = false;
    }
    // Raised last, so a handler finds the state settled and can call Play or Stop.
    LoopPointReached.Raise(*this);
}

void VideoPlayer::ApplicationPause(bool paused) {
    if (paused == applicationPaused) return;
    // Saved before the flag changes, because Time stops adding elapsed time once it is set.
    if (paused) position = Time();
    applicationPaused = paused;
    if (!paused) startedAt = Now();
}

void VideoPlayer::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("clip", clip);
    fields.Value("isLooping", isLooping);
}

}  // namespace Zestory
