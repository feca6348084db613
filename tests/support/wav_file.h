/*
 * Builds WAVE files as bytes in memory: WavFile writes a format chunk and a silent data chunk and
 * has Riff wrap them, while a test can call the smaller helpers to assemble other chunks.
 */
#pragma once
// WAVE files made in a test: silence of a given length and format, and the chunks to break one.

#include <cstdint>
#include <string>
#include <vector>

namespace Zestory::Testing {

struct WavFormat {
    int frequency = 8000;
    int channels = 1;
    int bits = 16;
    int formatTag = 1;  // integer PCM
};

// Low byte first: 8000 (0x1F40) in 2 bytes gives 40 1F. `bytes` may be at most 4, as a wider shift
// of a 32-bit value is undefined.
inline void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

inline void PutChunk(std::vector<std::uint8_t>& out, const std::string& tag, const std::vector<std::uint8_t>& body) {
    out.insert(out.end(), tag.begin(), tag.end());
    PutLittleEndian(out, std::uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    // Chunks are padded to an even length, but the size field leaves the pad out: a 3-byte body
    // stores 3 and takes 4.
    if (body.size() % 2) out.push_back(0);
}

inline std::vector<std::uint8_t> FormatChunk(const WavFormat& f) {
    std::vector<std::uint8_t> body;
    // Bytes per frame across the channels: 1 * 16 / 8 = 2 by default, so the byte rate below is
    // 16000.
    const int block = f.channels * f.bits / 8;
    PutLittleEndian(body, std::uint32_t(f.formatTag), 2);
    PutLittleEndian(body, std::uint32_t(f.channels), 2);
    PutLittleEndian(body, std::uint32_t(f.frequency), 4);
    PutLittleEndian(body, std::uint32_t(f.frequency * block), 4);
    PutLittleEndian(body, std::uint32_t(block), 2);
    PutLittleEndian(body, std::uint32_t(f.bits), 2);
    return body;
}

// RIFF WAVE around the given chunks (each already tagged and sized).
inline std::vector<std::uint8_t> Riff(const std::vector<std::uint8_t>& chunks) {
    std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
    PutLittleEndian(out, std::uint32_t(4 + chunks.size()), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

// `seconds` of silence.
inline std::vector<std::uint8_t> WavFile(double seconds, const WavFormat& f = {}) {
    std::vector<std::uint8_t> chunks;
    PutChunk(chunks, "fmt ", FormatChunk(f));
    const auto frames = std::size_t(seconds * f.frequency);
    // 8-bit samples are unsigned with their midpoint at 128; wider PCM is signed, so its silence
    // is 0.
    PutChunk(chunks, "data", std::vector<std::uint8_t>(frames * f.channels * f.bits / 8, f.bits == 8 ? 128 : 0));
    return Riff(chunks);
}

}  // namespace Zestory::Testing
