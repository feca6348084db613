#include "media/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace Zestory::Media {
namespace {

constexpr double Pi = 3.14159265358979323846;

int SamplesIn(double seconds) { return int(std::lround(seconds * SampleRate)); }

double MidiToHertz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// White noise from a fixed seed, so every build makes the same files.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state;
};

// A one-pole low-pass filter; its complement is the high-pass.
class LowPass {
public:
    void SetCutoff(double hertz) { weight = float(1.0 - std::exp(-2.0 * Pi * hertz / SampleRate)); }
    float Low(float in) { return held += weight * (in - held); }
    float High(float in) { return in - Low(in); }

private:
    float weight = 1;
    float held = 0;
};

enum class Wave { Sine, Triangle, Reed };

double Oscillator(Wave wave, double phase) {
    const double s = std::sin(phase);
    switch (wave) {
        case Wave::Sine: return s;
        case Wave::Triangle: return 2.0 / Pi * std::asin(s);
        // Odd harmonics that fall off fast: a soft square, like a toy organ.
        case Wave::Reed: return s + std::sin(3 * phase) / 4 + std::sin(5 * phase) / 12;
    }
    return s;
}

// A tone whose pitch and loudness follow functions of the time in seconds.
Samples Tone(double seconds, Wave wave, const std::function<double(double)>& hertz,
             const std::function<double(double)>& level) {
    Samples out(SamplesIn(seconds));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / SampleRate;
        out[i] = float(Oscillator(wave, phase) * level(t));
        phase += 2 * Pi * hertz(t) / SampleRate;
    }
    return out;
}

// Rises over `attack` seconds, then dies away with time constant `decay`.
double Pluck(double t, double attack, double decay) {
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// A plucked note of a MIDI pitch with a little vibrato.
Samples Note(int midi, double seconds, Wave wave, double decay, double vibrato = 0) {
    const double base = MidiToHertz(midi);
    return Tone(
        seconds, wave, [=](double t) { return base * (1 + vibrato * std::sin(2 * Pi * 5.5 * t)); },
        [=](double t) {
            // A short fade at the end so that a cut note never clicks.
            const double tail = std::clamp((seconds - t) / 0.01, 0.0, 1.0);
            return Pluck(t, 0.004, decay) * tail;
        });
}

// Adds `sound` at `at` seconds, growing `into` as needed.
void Mix(Samples& into, const Samples& sound, double at, float gain) {
    const std::size_t start = SamplesIn(at);
    if (into.size() < start + sound.size()) into.resize(start + sound.size());
    for (std::size_t i = 0; i < sound.size(); ++i) into[start + i] += sound[i] * gain;
}

// Adds `sound` at `at` seconds into a loop, the part past its end going round to its start.
void MixLooped(Samples& loop, const Samples& sound, double at, float gain) {
    const std::size_t start = SamplesIn(at);
    for (std::size_t i = 0; i < sound.size(); ++i) loop[(start + i) % loop.size()] += sound[i] * gain;
}

void NormaliseTo(Samples& samples, float peak) {
    float highest = 0;
    for (float s : samples) highest = std::max(highest, std::abs(s));
    if (highest <= 0) return;
    for (float& s : samples) s *= peak / highest;
}

// The last `fade` seconds of `samples` are blended into its start and dropped, so that the end
// runs on into the start without a seam.
void CloseLoop(Samples& samples, double fade) {
    const std::size_t n = SamplesIn(fade);
    if (samples.size() <= 2 * n) return;
    const std::size_t length = samples.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        const float in = float(i) / float(n);
        samples[i] = samples[i] * in + samples[length + i] * (1 - in);
    }
    samples.resize(length);
}

Samples Tap() {
    Noise noise(11);
    Samples out = Tone(
        0.045, Wave::Sine, [](double) { return 1500.0; }, [](double t) { return Pluck(t, 0.001, 0.008); });
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] += 0.3f * noise.Next() * float(std::exp(-double(i) / SampleRate / 0.002));
    NormaliseTo(out, 0.5f);
    return out;
}

// A knife on a board: a low knock and a short burst of bright noise. `variant` 0..2.
Samples Chop(int variant) {
    const double thumpHertz = 170 + 25 * variant;
    Samples out = Tone(
        0.11, Wave::Sine, [=](double t) { return 90 + (thumpHertz - 90) * std::exp(-t / 0.02); },
        [](double t) { return Pluck(t, 0.001, 0.025); });
    Noise noise(21 + variant);
    LowPass filter;
    filter.SetCutoff(1500 + 500 * variant);
    const double decay = 0.012 + 0.004 * variant;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / SampleRate;
        out[i] = 0.7f * out[i] + 0.5f * filter.High(noise.Next()) * float(std::exp(-t / decay));
    }
    NormaliseTo(out, 0.8f);
    return out;
}

// Frying: hissing noise with crackles, made to loop.
Samples Sizzle() {
    Noise noise(31);
    Noise crackleChance(32);
    LowPass high, low;
    high.SetCutoff(3000);
    low.SetCutoff(9000);
    Samples out(SamplesIn(1.6));
    double crackleLeft = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / SampleRate;
        const float hiss = low.Low(high.High(noise.Next()));
        if (crackleLeft <= 0 && crackleChance.Next() > 0.997f) crackleLeft = 0.004;
        const float crackle = crackleLeft > 0 ? noise.Next() * float(crackleLeft / 0.004) : 0.0f;
        crackleLeft -= 1.0 / SampleRate;
        out[i] = hiss * float(0.25 * (0.8 + 0.2 * std::sin(2 * Pi * 3.1 * t))) + 0.6f * crackle;
    }
    CloseLoop(out, 0.1);
    NormaliseTo(out, 0.45f);
    return out;
}

// Two bright notes, the second ringing on.
Samples Coin() {
    Samples out;
    Mix(out, Note(83, 0.08, Wave::Reed, 0.05), 0, 0.6f);  // B5
    Mix(out, Note(88, 0.35, Wave::Reed, 0.12), 0.07, 1);  // E6
    NormaliseTo(out, 0.7f);
    return out;
}

Samples Pop() {
    Samples out = Tone(
        0.12, Wave::Sine, [](double t) { return 250 + 650 * std::exp(-t / 0.03); },
        [](double t) { return Pluck(t, 0.002, 0.035); });
    NormaliseTo(out, 0.7f);
    return out;
}

// Air rushing past: noise under a filter that opens and closes again.
Samples Whoosh() {
    Noise noise(41);
    LowPass filter;
    const double seconds = 0.5;
    Samples out(SamplesIn(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / SampleRate;
        const double bell = std::sin(Pi * t / seconds);
        filter.SetCutoff(400 + 3600 * bell * bell);
        out[i] = filter.Low(noise.Next()) * float(bell * bell);
    }
    NormaliseTo(out, 0.6f);
    return out;
}

// A rising major arpeggio ending on a held chord.
Samples Win() {
    Samples out;
    const std::array<int, 3> climb{72, 76, 79};  // C5 E5 G5
    for (std::size_t i = 0; i < climb.size(); ++i) Mix(out, Note(climb[i], 0.3, Wave::Triangle, 0.15), 0.12 * i, 0.6f);
    for (int note : {76, 79, 84}) Mix(out, Note(note, 1.0, Wave::Triangle, 0.45, 0.004), 0.36, 0.5f);
    NormaliseTo(out, 0.75f);
    return out;
}

// Three falling steps and a sagging last note, a sad horn.
Samples Lose() {
    Samples out;
    const std::array<int, 3> fall{67, 66, 65};  // G4 F#4 F4
    for (std::size_t i = 0; i < fall.size(); ++i) Mix(out, Note(fall[i], 0.3, Wave::Reed, 0.25), 0.3 * i, 0.6f);
    Samples last = Tone(
        0.9, Wave::Reed,
        [](double t) { return MidiToHertz(64) * (1 - 0.03 * t) * (1 + 0.012 * std::sin(2 * Pi * 5 * t)); },
        [](double t) { return Pluck(t, 0.01, 0.5) * std::clamp((0.9 - t) / 0.05, 0.0, 1.0); });
    Mix(out, last, 0.9, 0.6f);
    LowPass soften;
    soften.SetCutoff(2500);
    for (float& s : out) s = soften.Low(s);
    NormaliseTo(out, 0.7f);
    return out;
}

// The level music: eight bars of a bouncy tune in C at 120 beats a minute, over bass, chord
// stabs and a toy drum kit. 16 seconds, and the last bar leads back into the first.
Samples ArenaMusic() {
    constexpr double Beat = 0.5;
    constexpr double Eighth = Beat / 2;
    constexpr int Bars = 8;
    constexpr int Rest = -1;
    struct Bar {
        std::array<int, 3> chord;
        int bass;
        std::array<int, 8> tune;  // one note an eighth
    };
    static const std::array<Bar, Bars> song{{
        {{60, 64, 67}, 48, {72, Rest, 76, 79, Rest, 76, 74, 72}},  // C
        {{57, 60, 64}, 45, {69, Rest, 72, 76, Rest, 72, 69, 67}},  // Am
        {{53, 57, 60}, 41, {65, 69, 72, Rest, 74, 72, 69, Rest}},  // F
        {{55, 59, 62}, 43, {67, Rest, 71, 74, 79, Rest, 77, 74}},  // G
        {{60, 64, 67}, 48, {76, Rest, 79, 84, Rest, 79, 76, 72}},  // C
        {{57, 60, 64}, 45, {72, 76, Rest, 81, 79, 76, 72, Rest}},  // Am
        {{53, 57, 60}, 41, {77, Rest, 76, 74, 72, Rest, 69, 72}},  // F
        {{55, 59, 62}, 43, {74, Rest, 71, 67, 74, 71, 67, Rest}},  // G
    }};

    Samples loop(SamplesIn(Bars * 4 * Beat));
    Noise noise(51);
    auto drum = [&noise](double seconds, double cutoff, double decay) {
        LowPass filter;
        filter.SetCutoff(cutoff);
        Samples hit(SamplesIn(seconds));
        for (std::size_t i = 0; i < hit.size(); ++i)
            hit[i] = filter.High(noise.Next()) * float(std::exp(-double(i) / SampleRate / decay));
        return hit;
    };
    const Samples kick = Tone(
        0.15, Wave::Sine, [](double t) { return 45 + 65 * std::exp(-t / 0.03); },
        [](double t) { return Pluck(t, 0.002, 0.05); });

    for (int bar = 0; bar < Bars; ++bar) {
        const Bar& b = song[bar];
        const double barStart = bar * 4 * Beat;
        for (int eighth = 0; eighth < 8; ++eighth) {
            const double at = barStart + eighth * Eighth;
            // Bass: root, root, fifth, root on every eighth, an octave apart on the beats.
            const int bassNote = b.bass + (eighth % 4 == 2 ? 7 : 0) + (eighth % 2 == 0 ? 0 : 12);
            MixLooped(loop, Note(bassNote, Eighth, Wave::Triangle, 0.12), at, 0.32f);
            if (b.tune[eighth] != Rest) MixLooped(loop, Note(b.tune[eighth], 0.4, Wave::Reed, 0.18, 0.003), at, 0.2f);
            if (eighth % 2 == 1) {
                for (int note : b.chord) MixLooped(loop, Note(note, 0.18, Wave::Sine, 0.08), at, 0.1f);
                MixLooped(loop, drum(0.03, 7000, 0.008), at, 0.08f);
            }
            if (eighth == 0 || eighth == 4) MixLooped(loop, kick, at, 0.5f);
            if (eighth == 2 || eighth == 6) MixLooped(loop, drum(0.09, 1200, 0.03), at, 0.18f);
        }
    }
    // A gentle limiter, then a level that leaves room for the sounds on top.
    for (float& s : loop) s = std::tanh(s * 1.2f);
    NormaliseTo(loop, 0.6f);
    return loop;
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

}  // namespace

std::vector<NamedSound> GameSounds() {
    std::vector<NamedSound> sounds;
    sounds.push_back({"tap", Tap()});
    for (int i = 0; i < 3; ++i) sounds.push_back({"chop_0" + std::to_string(i + 1), Chop(i)});
    sounds.push_back({"sizzle", Sizzle()});
    sounds.push_back({"coin", Coin()});
    sounds.push_back({"pop", Pop()});
    sounds.push_back({"whoosh", Whoosh()});
    sounds.push_back({"win", Win()});
    sounds.push_back({"lose", Lose()});
    sounds.push_back({"ArenaMusic", ArenaMusic()});
    return sounds;
}

std::vector<std::uint8_t> EncodeWav(const Samples& samples, int sampleRate) {
    constexpr int Channels = 1;
    constexpr int BytesPerSample = 2;
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * BytesPerSample);
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    PutLittleEndian(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);  // integer PCM
    PutLittleEndian(out, Channels, 2);
    PutLittleEndian(out, std::uint32_t(sampleRate), 4);
    PutLittleEndian(out, std::uint32_t(sampleRate * Channels * BytesPerSample), 4);
    PutLittleEndian(out, Channels * BytesPerSample, 2);
    PutLittleEndian(out, 8 * BytesPerSample, 2);
    PutTag(out, "data");
    PutLittleEndian(out, dataBytes, 4);
    for (float s : samples) {
        const auto value = std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        PutLittleEndian(out, std::uint16_t(value), 2);
    }
    return out;
}

}  // namespace Zestory::Media
