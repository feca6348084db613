/*
 * Tracks the playback of one clip by clock arithmetic and sends matching commands to the audio
 * device. Play and ApplicationPause set startedAt and pausedAt, from which Elapsed, IsPlaying and
 * Time work out their answers without asking the device. Play copies clip and loop, so a change to
 * either field takes effect at the next Play.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "base/loop.h"
#include "engine/scene/fields.h"

namespace Zestory {

ZESTORY_COMPONENT(AudioSource);

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    AudioDevice::SetVolume(voice, volume);
}

void AudioSource::Play() {
    // Comes before the check, so a call that cannot start anything still ends the old clip.
    Stop();
    if (!clip || !IsActiveAndEnabled()) return;
    playingClip = clip;
    looping = loop;
    playing = true;
    startedAt = GetLoop().Time().realTime;
    pausedAt = -1;
    voice = AudioDevice::Play(*playingClip, loop, volume);
}

void AudioSource::Stop() {
    AudioDevice::Stop(voice);
    voice = {};
    playing = false;
    playingClip.reset();
}

double AudioSource::Elapsed() const {
    const double now = pausedAt >= 0 ? pausedAt : GetLoop().Time().realTime;
    return now - startedAt;
}

bool AudioSource::IsPlaying() const {
    if (!playing) return false;
    // A looped clip plays until stopped; a clip once, until its length has passed.
    return looping || Elapsed() < playingClip->Length();
}

double AudioSource::Time() const {
    if (!IsPlaying()) return 0;
    const double length = playingClip->Length();
    return looping && length > 0 ? std::fmod(Elapsed(), length) : Elapsed();
}

void AudioSource::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("clip", clip);
    fields.Value("loop", loop);
    fields.Value("volume", volume);
}

void AudioSource::Disabled() { Stop(); }

void AudioSource::ApplicationPause(bool paused) {
    if (!playing || paused == (pausedAt >= 0)) return;
    const double now = GetLoop().Time().realTime;
    if (paused) {
        pausedAt = now;
    } else {
        // With a start at 10, a pause at 12 and a resume at 20, the start becomes 18 and Elapsed
        // goes on from 2.
        startedAt += now - pausedAt;
        pausedAt = -1;
    }
    AudioDevice::SetPaused(voice, paused);
}

}  // namespace Zestory
