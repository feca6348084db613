#pragma once
// The game's sounds and its music loop, made from oscillators, noise and envelopes at build
// time, so that nothing but source text is kept in the repository.
//
// Every sound is mono, 16-bit, at `SampleRate`, and the same on every build: the noise comes
// from a fixed-seed generator.

#include <cstdint>
#include <string>
#include <vector>

namespace Zestory::Media {

inline constexpr int SampleRate = 22050;

// Samples in -1..1.
using Samples = std::vector<float>;

struct NamedSound {
    std::string name;  // the clip's name, and its file name without ".wav"
    Samples samples;
};

// tap, chop_01..03, sizzle, coin, pop, whoosh, win, lose, and the music "ArenaMusic", whose
// end runs seamlessly into its start.
std::vector<NamedSound> GameSounds();

// A RIFF WAVE file of 16-bit mono PCM at `sampleRate`; samples outside -1..1 are clipped.
std::vector<std::uint8_t> EncodeWav(const Samples& samples, int sampleRate = SampleRate);

}  // namespace Zestory::Media
