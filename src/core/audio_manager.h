#pragma once
// Plays the game's music and sound effects by clip name: the music on one source, each sound on
// the first of its sound sources that is free. Its sources and clip lists come from its template,
// "Singleton/AudioManager".
//
//     AudioManager::Instance()->PlaySound("chop_02", false);
//
// Music and sounds share one switch, the device's sound setting. While it is off every operation
// does nothing, stops included: to silence the game, stop the music and the sounds first, then
// turn the switch off.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/audio/audio_source.h"

namespace Zestory {

class AudioManager : public SceneSingleton<AudioManager> {
public:
    // The first music clip of that name, on the music source, replacing what it played.
    void PlayMusic(const std::string& clipName, bool loop);
    void StopMusic();
    // The first sound clip of that name, on the first sound source that is not playing; dropped
    // when every source is busy.
    void PlaySound(const std::string& clipName, bool loop);
    // Stops the first sound source that is playing a clip of that name; others playing it go on.
    void StopSound(const std::string& clipName);
    void StopAllSound();

    // Whether sound is on; unset, the device profile says, read before every operation (on
    // until the profile files exist).
    std::function<bool()> soundOn;

    void Describe(Fields& fields) override;

private:
    bool SoundOn() const;

    Ref<AudioSource> musicSource;
    std::vector<Ref<AudioSource>> soundSource;
    std::vector<std::shared_ptr<const AudioClip>> music;
    std::vector<std::shared_ptr<const AudioClip>> sound;
};

}  // namespace Zestory
