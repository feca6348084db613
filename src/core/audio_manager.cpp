/*
 * Starts and stops clips looked up by name, each operation asking the sound switch first. Playing
 * finds the clip in the music or the sound list, then hands it to a source with the loop flag. The
 * sources themselves are the only record of what is running: a free one is found by asking whether
 * it plays.
 */
#include "core/audio_manager.h"

#include "core/game.h"
#include "engine/scene/fields.h"
#include "profile/profile_facade.h"
#include "profile/profile_manager.h"

namespace Zestory {
namespace {

// Names compare exactly, case included.
std::shared_ptr<const AudioClip> FindClip(const std::vector<std::shared_ptr<const AudioClip>>& clips,
                                          const std::string& name) {
    for (const auto& clip : clips)
        if (clip && clip->Name() == name) return clip;
    return nullptr;
}

}  // namespace

ZESTORY_COMPONENT(AudioManager);

void AudioManager::PlayMusic(const std::string& clipName, bool loop) {
    if (!SoundOn()) return;
    auto clip = FindClip(music, clipName);
    AudioSource* source = musicSource.Get();
    // Tested before the source is touched, so an unknown name leaves the current music running.
    if (!clip || !source) return;
    source->clip = std::move(clip);
    source->loop = loop;
    source->Play();
}

void AudioManager::StopMusic() {
    if (!SoundOn()) return;
    if (AudioSource* source = musicSource.Get()) source->Stop();
}

void AudioManager::PlaySound(const std::string& clipName, bool loop) {
    if (!SoundOn()) return;
    auto clip = FindClip(sound, clipName);
    if (!clip) return;
    for (const auto& ref : soundSource) {
        AudioSource* source = ref.Get();
        // An empty reference is passed over like a busy source, so a gap in the list does not end
        // the search.
        if (!source || source->IsPlaying()) continue;
        source->clip = std::move(clip);
        source->loop = loop;
        source->Play();
        return;
    }
}

void AudioManager::StopSound(const std::string& clipName) {
    if (!SoundOn()) return;
    for (const auto& ref : soundSource) {
        AudioSource* source = ref.Get();
        // Nothing here clears a source's clip, so the name alone could match a sound that has
        // already ended.
        if (source && source->IsPlaying() && source->clip && source->clip->Name() == clipName) {
            source->Stop();
            return;
        }
    }
}

bool AudioManager::SoundOn() const {
    if (soundOn) return soundOn();
    // The order matters: Game::Profile() is not reached while there is no profile manager.
    return !ProfileManager::HasInstance() || Game::Profile().Device().SoundOn();
}

void AudioManager::StopAllSound() {
    if (!SoundOn()) return;
    for (const auto& ref : soundSource)
        if (AudioSource* source = ref.Get()) source->Stop();
}

void AudioManager::Describe(Fields& fields) {
    SceneSingleton::Describe(fields);
    fields.Required("musicSource", musicSource);
    fields.Value("soundSource", soundSource);
    fields.Value("music", music);
    fields.Value("sound", sound);
}

}  // namespace Zestory
