#include "engine/audio/audio_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <unordered_map>

#include "base/log.h"
#include "engine/audio/audio_clip.h"
#include "engine/platform/code_pages.h"

namespace Zestory {
namespace {

constexpr int OutputFrequency = 44'100;
constexpr int OutputChannels = 2;
constexpr int BufferFrames = 1024;

const Logger& AudioLog() {
    static const Logger log("Audio");
    return log;
}

// The mixer's library is loaded when the output first opens, not with the program: with its
// decoders' libraries it is 18 of the program's shared libraries, which every launch would map
// and bind before its first line runs (and the GL driver's own loading would search), while
// the script driver and the benchmarks never open the output. Kept once loaded.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_GetChunk) GetChunk = nullptr;
    bool loaded = false;

    // True once every function is found; else false with the reason in `why`.
    bool Load(std::string& why) {
        if (loaded) return true;
        void* library = OpenLibrary("libSDL2_mixer-2.0.so.0", why);
        if (!library) {
            why = "the mixer's library cannot be loaded: " + why;
            return false;
        }
        const auto bind = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            if (!function && why.empty()) why = std::string("the mixer's library has no ") + name;
        };
        why.clear();
        bind(OpenAudio, "Mix_OpenAudio");
        bind(CloseAudio, "Mix_CloseAudio");
        bind(AllocateChannels, "Mix_AllocateChannels");
        bind(LoadWAV_RW, "Mix_LoadWAV_RW");
        bind(FreeChunk, "Mix_FreeChunk");
        bind(PlayChannel, "Mix_PlayChannel");
        bind(HaltChannel, "Mix_HaltChannel");
        bind(Volume, "Mix_Volume");
        bind(Pause, "Mix_Pause");
        bind(Resume, "Mix_Resume");
        bind(Playing, "Mix_Playing");
        bind(GetChunk, "Mix_GetChunk");
        if (!why.empty()) {
            // Not one function of a library that lacks one is called.
            dlclose(library);
            return false;
        }
        loaded = true;
        return true;
    }
};

struct Mixer {
    MixerLibrary mix;
    bool open = false;
    std::unordered_map<const AudioClip*, Mix_Chunk*> chunks;
    std::array<std::uint64_t, AudioDevice::ChannelCount> serials{};
    std::uint64_t lastSerial = 0;

    Mix_Chunk* ChunkOf(const AudioClip& clip) {
        if (auto it = chunks.find(&clip); it != chunks.end()) return it->second;
        const auto bytes = clip.FileBytes();
        Mix_Chunk* chunk = mix.LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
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
    if (std::string why; !mixer.mix.Load(why)) return fail(why);
    if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("no audio device: ") + SDL_GetError());
    if (mixer.mix.OpenAudio(OutputFrequency, MIX_DEFAULT_FORMAT, OutputChannels, BufferFrames) != 0) {
        const std::string why = std::string("the mixer cannot open the output: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    mixer.mix.AllocateChannels(ChannelCount);
    mixer.open = true;
    return true;
}

void AudioDevice::Close() {
    Mixer& mixer = State();
    if (!mixer.open) return;
    mixer.mix.HaltChannel(-1);
    for (auto& [clip, chunk] : mixer.chunks)
        if (chunk) mixer.mix.FreeChunk(chunk);
    mixer.chunks.clear();
    mixer.mix.CloseAudio();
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
    const int channel = mixer.mix.PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= ChannelCount) return {};
    mixer.mix.Volume(channel, MixerVolume(volume));
    mixer.serials[channel] = ++mixer.lastSerial;
    return Voice{channel, mixer.serials[channel]};
}

void AudioDevice::Stop(Voice voice) {
    Mixer& mixer = State();
    if (!mixer.Current(voice)) return;
    mixer.mix.HaltChannel(voice.channel);
    mixer.serials[voice.channel] = 0;
}

void AudioDevice::SetVolume(Voice voice, float volume) {
    Mixer& mixer = State();
    if (mixer.Current(voice)) mixer.mix.Volume(voice.channel, MixerVolume(volume));
}

void AudioDevice::SetPaused(Voice voice, bool paused) {
    Mixer& mixer = State();
    if (!mixer.Current(voice)) return;
    if (paused)
        mixer.mix.Pause(voice.channel);
    else
        mixer.mix.Resume(voice.channel);
}

bool AudioDevice::IsSounding(Voice voice) {
    Mixer& mixer = State();
    return mixer.Current(voice) && mixer.mix.Playing(voice.channel) != 0;
}

void AudioDevice::Forget(const AudioClip& clip) {
    Mixer& mixer = State();
    auto it = mixer.chunks.find(&clip);
    if (it == mixer.chunks.end()) return;
    if (it->second) {
        // Its channels stop first: the mixer must not read a freed chunk.
        for (int channel = 0; channel < ChannelCount; ++channel)
            if (mixer.mix.GetChunk(channel) == it->second) {
                mixer.mix.HaltChannel(channel);
                mixer.serials[channel] = 0;
            }
        mixer.mix.FreeChunk(it->second);
    }
    mixer.chunks.erase(it);
}

}  // namespace Zestory
