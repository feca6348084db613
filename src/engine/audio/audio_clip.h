#pragma once
// A sound in memory: a .wav file of integer PCM (8 or 16 bits, mono or stereo, any rate).
//
// A clip's name is the last segment of its resource path ("Audio/chop_01" is "chop_01"). Its
// length is known without an audio device, so sources play, end and loop by the game's clock
// whether or not anything is heard.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/resources.h"

namespace Zestory {

class AudioClip : public Asset {
public:
    // Throws ContentError naming `fileName` when the bytes are not a WAVE file we can play.
    static std::shared_ptr<AudioClip> FromWav(std::vector<std::uint8_t> bytes, const std::string& fileName);
    ~AudioClip() override;

    int Frequency() const { return frequency; }
    int Channels() const { return channels; }
    // Sample frames (one sample per channel).
    std::int64_t Samples() const { return samples; }
    // Seconds.
    double Length() const { return frequency > 0 ? double(samples) / frequency : 0; }

    // The whole file, as the mixer reads it.
    std::span<const std::uint8_t> FileBytes() const { return bytes; }

private:
    AudioClip() = default;

    std::vector<std::uint8_t> bytes;
    int frequency = 0;
    int channels = 0;
    std::int64_t samples = 0;
};

}  // namespace Zestory
