#include "engine/audio/audio_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "base/log.h"
#include "engine/audio/audio_clip.h"

namespace Zestory {
namespace {

constexpr int OutputFrequency = 44'100;
constexpr int OutputChannels = 2;
constexpr int BufferFrames = 1024;

const Logger& AudioLog() {
    static const Logger log("Audio");
    return log;
}

struct Mixer {
    bool open = false;
    std::unordered_map<const AudioClip*, Mix_Chunk*> chunks;
    std::array<std::uint64_t, AudioDevice::ChannelCount> serials{};
    std::uint64_t lastSerial = 0;

    Mix_Chunk* ChunkOf(const AudioClip& clip) {
        if (auto it = chunks.find(&clip); it != chunks.end()) return it->second;
        const auto bytes = clip.FileBytes();
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if (!chunk)
            AudioLog().WithField("clip", clip.Name()).Warn(std::string("the mixer cannot read it: ") + Mix_GetError());
        // A clip the mixer cannot read stays silent, and is not tried again.
        chunks.emplace(&clip, chunk);
        return chunk;
    }

    bool Current(AudioDevice::Voice voice) const {
        return open && voice.channel >= 0 && voice.channel < AudioDevice::ChannelCount &&
               serials[voice.channel] == voice.serial;
    }
};

// Never destroyed: clips may be freed late in the process's exit.
Mixer& State() {
    static Mixer* mixer = new Mixer;
    return *mixer;
}

int MixerVolume(float volume) { return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

bool AudioDevice::Open(std::string* error, const std::string& driver) {
    Mixer& mixer = State();
    if (mixer.open) return true;
    const auto fail = [error](const std::string& why) {
        if (error) *error = why;
        AudioLog().Info("no sound: " + why);
        return false;
    };
    if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("no audio device: ") + SDL_GetError());
    if (Mix_OpenAudio(OutputFrequency, MIX_DEFAULT_FORMAT, OutputChannels, BufferFrames) != 0) {
        const std::string why = std::string("the mixer cannot open the output: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    Mix_AllocateChannels(ChannelCount);
    mixer.open = true;
    return true;
}

void AudioDevice::Close() {
    Mixer& mixer = State();
    if (!mixer.open) return;
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : mixer.chunks)
        if (chunk) Mix_FreeChunk(chunk);
    mixer.chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixer.open = false;
    // Voices of the closed device must not match channels of a later one.
    mixer.serials.fill(0);
}

bool AudioDevice::IsOpen() { return State().open; }

AudioDevice::Voice AudioDevice::Play(const AudioClip& clip, bool loop, float volume) {
    Mixer& mixer = State();
    if (!mixer.open) return {};
    Mix_Chunk* chunk = mixer.ChunkOf(clip);
    if (!chunk) return {};
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= ChannelCount) return {};
    Mix_Volume(channel, MixerVolume(volume));
    mixer.serials[channel] = ++mixer.lastSerial;
    return Voice{channel, mixer.serials[channel]};
}

void AudioDevice::Stop(Voice voice) {
    Mixer& mixer = State();
    if (!mixer.Current(voice)) return;
    Mix_HaltChannel(voice.channel);
    mixer.serials[voice.channel] = 0;
}

void AudioDevice::SetVolume(Voice voice, float volume) {
    if (State().Current(voice)) Mix_Volume(voice.channel, MixerVolume(volume));
}

void AudioDevice::SetPaused(Voice voice, bool paused) {
    if (!State().Current(voice)) return;
    if (paused)
        Mix_Pause(voice.channel);
    else
        Mix_Resume(voice.channel);
}

bool AudioDevice::IsSounding(Voice voice) { return State().Current(voice) && Mix_Playing(voice.channel) != 0; }

void AudioDevice::Forget(const AudioClip& clip) {
    Mixer& mixer = State();
    auto it = mixer.chunks.find(&clip);
    if (it == mixer.chunks.end()) return;
    if (it->second) {
        // Its channels stop first: the mixer must not read a freed chunk.
        for (int channel = 0; channel < ChannelCount; ++channel)
            if (Mix_GetChunk(channel) == it->second) {
                Mix_HaltChannel(channel);
                mixer.serials[channel] = 0;
            }
        Mix_FreeChunk(it->second);
    }
    mixer.chunks.erase(it);
}

}  // namespace Zestory
