#pragma once
// A video in memory: an Ogg Theora (.ogv) file, checked and measured when it is loaded.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/video/video_decoder.h"

namespace Zestory {

class VideoClip : public Asset {
public:
    // Throws ContentError naming `fileName` when the bytes hold no video with frames.
    static std::shared_ptr<VideoClip> FromOgv(std::vector<std::uint8_t> bytes, const std::string& fileName);

    const VideoInfo& Info() const { return info; }
    std::int64_t FrameCount() const { return info.frameCount; }
    double FramesPerSecond() const { return info.framesPerSecond; }
    // Seconds.
    double Length() const { return double(info.frameCount) / info.framesPerSecond; }

    // A decoder at the clip's start.
    std::unique_ptr<VideoDecoder> OpenDecoder() const { return VideoDecoder::Open(bytes); }

private:
    VideoClip() = default;

    std::vector<std::uint8_t> bytes;
    VideoInfo info;
};

}  // namespace Zestory
