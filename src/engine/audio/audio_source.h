#pragma once
// Plays one clip at a time, once or looped, at a volume: the music, or one voice for sounds.
//
//     AudioSource: {clip: Audio/sizzle, loop: true, volume: 0.6}
//
// Playing, ending and looping follow the game's unscaled clock, heard or not (see
// engine/audio/audio_device.h), so the same script gives the same game with or without sound.
// Time does not pass for it while the application is paused. Disabling it stops it.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/scene/component.h"

namespace Zestory {

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;

    float Volume() const { return volume; }
    // 0..1.
    void SetVolume(float value);

    // Plays `clip` from its start, replacing what this source played. Nothing without a clip or
    // while the source is not active and enabled.
    void Play();
    void Stop();
    // Playing, and not past the end of a clip played once.
    bool IsPlaying() const;
    // Seconds into the clip.
    double Time() const;

    void Describe(Fields& fields) override;

protected:
    void Disabled() override;
    void ApplicationPause(bool paused) override;

private:
    double Elapsed() const;

    float volume = 1;
    bool playing = false;
    bool looping = false;  // as `loop` was when it started
    double startedAt = 0;  // the loop's real time at which the clip's start was
    double pausedAt = -1;  // the real time of the pause, while paused
    std::shared_ptr<const AudioClip> playingClip;
    AudioDevice::Voice voice;
};

}  // namespace Zestory
