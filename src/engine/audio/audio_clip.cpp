/*
 * Checks a WAVE image chunk by chunk and turns it into a clip that keeps the whole image for the
 * mixer. A static initialiser registers the loader for ".wav", which passes the bytes to FromWav;
 * there WavReader does the bounded look-ups and throws on the first mistake.
 */
#include "engine/audio/audio_clip.h"

#include <cstring>

#include "engine/audio/audio_device.h"

namespace Zestory {
namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatExtensible = 0xFFFE;
constexpr int MaxFrequency = 192'000;

// Looks into bytes and a name owned by the caller, so it must not outlive them.
class WavReader {
public:
    WavReader(std::span<const std::uint8_t> b, const std::string& name) : bytes(b), fileName(name) {}

    [[noreturn]] void Fail(const std::string& why) const {
        throw ContentError(SourcePlace{std::make_shared<const std::string>(fileName), 0}, why);
    }
    // Subtracting after the first test keeps a huge `count` from wrapping round, as `at + count`
    // could.
    bool Has(std::size_t at, std::size_t count) const { return at <= bytes.size() && count <= bytes.size() - at; }
    bool Tag(std::size_t at, const char* tag) const { return Has(at, 4) && std::memcmp(&bytes[at], tag, 4) == 0; }
    // Little-endian and without a bounds check: callers test the range with Has first. Bytes 44 AC
    // 00 00 read by U32 give 44 100.
    std::uint32_t U16(std::size_t at) const { return bytes[at] | bytes[at + 1] << 8; }
    std::uint32_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }

    std::span<const std::uint8_t> bytes;
    const std::string& fileName;
};

const bool registered = [] {
    AssetKinds::Register<AudioClip>({".wav"}, [](const AssetSource& source, Resources&) -> std::shared_ptr<Asset> {
        return AudioClip::FromWav(source.bytes, source.fileName);
    });
    return true;
}();

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::vector<std::uint8_t> fileBytes, const std::string& fileName) {
    const WavReader wav(fileBytes, fileName);
    if (!wav.Tag(0, "RIFF") || !wav.Tag(8, "WAVE")) wav.Fail("not a WAVE file");
    std::shared_ptr<AudioClip> clip(new AudioClip());
    // Zero means that no format chunk has been read; an accepted one gives 1 to 4.
    int blockAlign = 0;
    bool haveData = false;
    // Chunks follow the 12-byte header, each with an 8-byte head and padded to an even size.
    for (std::size_t at = 12; wav.Has(at, 8);) {
        const std::uint32_t size = wav.U32(at + 4);
        const std::size_t body = at + 8;
        if (wav.Tag(at, "fmt ")) {
            if (size < 16 || !wav.Has(body, 16)) wav.Fail("its format chunk is cut short");
            const std::uint32_t format = wav.U16(body);
            const std::uint32_t bits = wav.U16(body + 14);
            clip->channels = int(wav.U16(body + 2));
            clip->frequency = int(wav.U32(body + 4));
            blockAlign = int(wav.U16(body + 12));
            if (format != FormatPcm && format != FormatExtensible) wav.Fail("only integer PCM sound is played");
            if (clip->channels < 1 || clip->channels > 2) wav.Fail("a sound has one or two channels");
            if (bits != 8 && bits != 16) wav.Fail("a sound has 8 or 16 bits a sample");
            if (clip->frequency <= 0 || clip->frequency > MaxFrequency) wav.Fail("its sample rate is out of range");
            // Stereo at 16 bits needs 2 * 16 / 8 = 4 bytes a frame.
            if (blockAlign != clip->channels * int(bits) / 8) wav.Fail("its block size does not match its format");
        } else if (wav.Tag(at, "data")) {
            if (blockAlign == 0) wav.Fail("its data comes before its format");
            if (!wav.Has(body, size)) wav.Fail("its data is cut short");
            // 176 400 bytes at 4 a frame are 44 100 frames, one second at 44 100 Hz.
            clip->samples = size / blockAlign;
            haveData = true;
        }
        // Unknown chunks are stepped over as well. A 16-byte chunk at 12 leads to 36; an odd size
        // adds one padding byte.
        at = body + std::size_t(size) + (size & 1);
    }
    if (blockAlign == 0) wav.Fail("it has no format chunk");
    if (!haveData) wav.Fail("it has no data chunk");
    // Moved only once `wav`, which looks into these bytes, has finished reading.
    clip->bytes = std::move(fileBytes);
    return clip;
}

// Runs while `bytes` still exists, since the mixer's chunk was loaded from that memory. It also
// removes the entry keyed by this address, which a later clip could otherwise match.
AudioClip::~AudioClip() { AudioDevice::Forget(*this); }

}  // namespace Zestory
