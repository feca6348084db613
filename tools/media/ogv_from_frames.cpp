// zestory-frames-to-ogv OUT.ogv FPS FRAME.png...: the frames, in order, as one Ogg Theora clip.
// tools/media/record_intro.sh feeds it the game's own screenshots.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "media/theora_writer.h"

namespace {

// The picture as RGBA rows, top row first; empty when it cannot be read.
std::vector<std::uint8_t> ReadRgba(const std::string& path, int& width, int& height) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return {};
    // ABGR8888 names the channels from the highest bits of a 32-bit value down, so on a
    // little-endian machine the bytes lie in memory as R, G, B, A, the order the encoder reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {};
    width = rgba->w;
    height = rgba->h;
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    // Rows are copied one at a time because a surface's pitch may be larger than width * 4; the
    // result is tightly packed.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + std::size_t(y) * std::size_t(width) * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
                    std::size_t(width) * 4);
    SDL_FreeSurface(rgba);
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: zestory-frames-to-ogv OUT.ogv FPS FRAME.png...\n");
        return 2;
    }
    const std::string out = argv[1];
    // Text that doesn't start with a number gives 0 here, so the check below turns it away along
    // with zero and negative rates.
    const int fps = std::atoi(argv[2]);
    if (fps <= 0) {
        std::fprintf(stderr, "zestory-frames-to-ogv: the frame rate must be a positive number\n");
        return 2;
    }
    // Every frame is held uncompressed until the clip is encoded: 100 frames of 480 x 800 take 480
    // * 800 * 4 * 100 bytes, about 154 MB.
    std::vector<std::vector<std::uint8_t>> frames;
    int width = 0, height = 0;
    for (int i = 3; i < argc; ++i) {
        int w = 0, h = 0;
        auto pixels = ReadRgba(argv[i], w, h);
        // The first picture sets the clip's size and later ones must match it exactly, since
        // nothing here scales. An unreadable file comes back empty and stops the run before any
        // output is opened.
        if (pixels.empty() || (!frames.empty() && (w != width || h != height))) {
            std::fprintf(stderr, "zestory-frames-to-ogv: %s is no picture of the clip's size\n", argv[i]);
            return 1;
        }
        width = w;
        height = h;
        frames.push_back(std::move(pixels));
    }
    try {
        Zestory::Media::ClipFormat format;
        format.width = width;
        format.height = height;
        format.framesPerSecond = fps;
        format.frameCount = int(frames.size());
        format.quality = 40;
        // Capturing by reference works because the encoder calls this only while it runs. The
        // index stays in range because frameCount is the size of frames.
        const auto bytes = Zestory::Media::EncodeTheora(
            format, [&](int index, std::vector<std::uint8_t>& rgba) { rgba = frames[std::size_t(index)]; });
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file) throw std::runtime_error("cannot write " + out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zestory-frames-to-ogv: %s\n", e.what());
        return 1;
    }
    return 0;
}
