#pragma once
// Reads the frames of an Ogg Theora video one after another, as pictures.
//
// Only the first Theora stream of the file is read; sound and other streams are skipped. A frame
// that the stream marks as a repeat shows the picture before it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/render/image.h"

namespace Zestory {

struct VideoInfo {
    int width = 0;  // of the picture, in pixels
    int height = 0;
    double framesPerSecond = 0;
    std::int64_t frameCount = 0;
};

class VideoDecoder {
public:
    // Null, with the reason in `error`, for bytes that hold no Theora video. Reads the whole
    // stream once to count its frames. `bytes` must outlive the decoder.
    static std::unique_ptr<VideoDecoder> Open(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;

    const VideoInfo& Info() const { return info; }

    // Decodes the next frame; false after the last.
    bool Next();
    // The index of the frame decoded last; -1 before the first.
    std::int64_t Frame() const { return frame; }
    // The frame decoded last into `rgba` (width * height * 4 bytes): opaque, bottom row first.
    // Black before the first.
    void Picture(std::span<std::uint8_t> rgba) const;
    Image Picture() const;
    // Back before the first frame.
    void Rewind();

private:
    struct Stream;
    VideoDecoder() = default;

    VideoInfo info;
    std::unique_ptr<Stream> stream;
    std::int64_t frame = -1;
};

}  // namespace Zestory
