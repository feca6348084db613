#pragma once
// The speakers: SDL's mixer, opened once by the application at start-up and closed at its end.
//
// Until it is open, and wherever no output can be opened, the game runs silent: audio sources
// still play, end and loop by the game's clock, so the game behaves the same heard or not. Tests
// and the script driver never open it. Main thread only.

#include <cstdint>
#include <string>

namespace Zestory {

class AudioClip;

class AudioDevice {
public:
    // One clip sounding on one of the mixer's channels.
    struct Voice {
        int channel = -1;
        std::uint64_t serial = 0;  // tells this sound from a later one on the same channel
        explicit operator bool() const { return channel >= 0; }
    };

    // Opens the system's default output, or SDL's audio driver of that name ("dummy" plays to
    // nowhere, for tests). False, with the reason in `error`, when there is none.
    static bool Open(std::string* error = nullptr, const std::string& driver = {});
    static void Close();
    static bool IsOpen();

    // Starts the clip at `volume` (0..1); an empty voice when silent or every channel is busy.
    static Voice Play(const AudioClip& clip, bool loop, float volume);
    // These do nothing for a voice whose sound has ended or been replaced.
    static void Stop(Voice voice);
    static void SetVolume(Voice voice, float volume);
    static void SetPaused(Voice voice, bool paused);
    // Whether the mixer is still sounding it.
    static bool IsSounding(Voice voice);

    // Drops the mixer's copy of a clip that is going away.
    static void Forget(const AudioClip& clip);

    static constexpr int ChannelCount = 32;
};

}  // namespace Zestory
