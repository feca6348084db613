#pragma once
// Plays a video clip into a texture, frame by frame on the game's unscaled clock, drawn or not.
//
//     Player:
//       VideoPlayer: {clip: Video/IntroVideoTutorial}
//       RawImage: {}      # shows the player's texture
//
// `Prepare` reads the clip's first frame and raises `PrepareCompleted` in a later frame, never
// inside the call. `Play` plays on from the frame shown, preparing first when needed. When the
// last frame has been shown for its time, `LoopPointReached` is raised: a looping player starts
// again, another stops there, still showing its last frame. A RawImage on the same object shows
// the frames. Time does not pass for it while the application is paused.

#include <cstdint>
#include <memory>

#include "base/event.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/video/video_clip.h"

namespace Zestory {

class VideoPlayer : public Component {
public:
    std::shared_ptr<const VideoClip> clip;
    bool isLooping = false;

    void Prepare();
    void Play();
    void Pause();
    // Stops and goes back to the start; the next Play prepares again.
    void Stop();

    bool IsPrepared() const { return decoder != nullptr; }
    bool IsPlaying() const { return playing; }
    // The frame shown, from 0; -1 before the clip is prepared.
    std::int64_t Frame() const;
    std::int64_t FrameCount() const { return clip ? clip->FrameCount() : 0; }
    // Seconds into the clip.
    double Time() const;
    double Length() const { return clip ? clip->Length() : 0; }
    // How much of the clip has been shown, for a report at its end or when it is left: 1 once
    // the last frame is shown, else the frame shown over the frame count; 0 before the first.
    float NormalizedEndTime() const;

    // The picture of the frame shown, sized as the clip; made when the player is prepared.
    const std::shared_ptr<Texture>& GetTexture() const { return texture; }

    Event<VideoPlayer&> PrepareCompleted;
    Event<VideoPlayer&> LoopPointReached;

    void Describe(Fields& fields) override;

protected:
    void Update() override;
    void Disabled() override { Pause(); }
    void ApplicationPause(bool paused) override;

private:
    bool PrepareNow();
    // Decodes up to `target` (at most the last frame) and shows it.
    void ShowFrame(std::int64_t target);
    double Now() const;

    std::shared_ptr<const VideoClip> preparedClip;
    std::unique_ptr<VideoDecoder> decoder;
    std::shared_ptr<Texture> texture;
    Image picture;
    bool playing = false;
    bool applicationPaused = false;
    double position = 0;   // seconds into the clip when play (re)started
    double startedAt = 0;  // the loop's real time then
};

}  // namespace Zestory
