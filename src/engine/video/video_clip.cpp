/*
 * Registers the loader for .ogv assets during static initialisation, and builds clips by opening a
 * decoder once to check and measure the bytes.
 */
#include "engine/video/video_clip.h"

namespace Zestory {
namespace {

const bool registered = [] {
    AssetKinds::Register<VideoClip>({".ogv"}, [](const AssetSource& source, Resources&) -> std::shared_ptr<Asset> {
        return VideoClip::FromOgv(source.bytes, source.fileName);
    });
    return true;
}();

}  // namespace

std::shared_ptr<VideoClip> VideoClip::FromOgv(std::vector<std::uint8_t> fileBytes, const std::string& fileName) {
    std::shared_ptr<VideoClip> clip(new VideoClip());
    // The decoder reads through a span, so the bytes move into the clip before one is opened on
    // them.
    clip->bytes = std::move(fileBytes);
    std::string error;
    auto decoder = VideoDecoder::Open(clip->bytes, &error);
    if (decoder && decoder->Info().frameCount == 0) error = "it has no frames";
    if (!decoder || !error.empty())
        throw ContentError(SourcePlace{std::make_shared<const std::string>(fileName), 0}, error);
    clip->info = decoder->Info();
    return clip;
}

}  // namespace Zestory
