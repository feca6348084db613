#pragma once
// Ogg Theora clips from pictures drawn in code: the intro clip at build time, and clips of known
// frames for the decoder's tests.

#include <cstdint>
#include <functional>
#include <vector>

namespace Zestory::Media {

struct ClipFormat {
    int width = 0;  // pixels; any size, padded to the codec's 16-pixel blocks inside the stream
    int height = 0;
    int framesPerSecond = 15;
    int frameCount = 0;
    int quality = 48;  // 0..63
};

// Fills `rgba` (width * height * 4 bytes, top row first, alpha ignored) with frame `index`.
using DrawFrame = std::function<void(int index, std::vector<std::uint8_t>& rgba)>;

// The whole clip as the bytes of an .ogv file. Throws std::runtime_error if the codec refuses the
// format.
std::vector<std::uint8_t> EncodeTheora(const ClipFormat& format, const DrawFrame& draw);

}  // namespace Zestory::Media
