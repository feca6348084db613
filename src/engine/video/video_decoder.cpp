/*
 * Pulls Theora packets out of an Ogg file held in memory and turns decoded frames into RGBA
 * pictures. Stream does the one-way reading: bytes become pages, pages become packets, and Start
 * takes the headers off the front before frames can follow. Open runs through all the packets to
 * count them, then rewinds. After that Next advances the codec by one packet, and Picture converts
 * what the codec currently holds.
 */
#include "engine/video/video_decoder.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace Zestory {
namespace {

constexpr std::size_t FeedBytes = 4096;

std::uint8_t Clamp8(int value) { return std::uint8_t(std::clamp(value, 0, 255)); }

}  // namespace

// One pass through the file: the Ogg pages, the Theora stream's packets and the codec's state.
struct VideoDecoder::Stream {
    // Borrowed, not copied: the caller's buffer has to stay alive and unchanged while frames are
    // read.
    std::span<const std::uint8_t> bytes;
    std::size_t fed = 0;
    ogg_sync_state sync{};
    ogg_stream_state video{};
    bool haveVideo = false;
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    // Both this and setup stay null until the headers are read, so the destructor can clean up
    // after a Start that failed at any step.
    th_dec_ctx* codec = nullptr;
    // The first frame's packet, read while looking for the end of the headers.
    std::optional<ogg_packet> firstFrame;
    bool havePicture = false;

    explicit Stream(std::span<const std::uint8_t> b) : bytes(b) {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~Stream() {
        if (codec) th_decode_free(codec);
        if (setup) th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (haveVideo) ogg_stream_clear(&video);
        ogg_sync_clear(&sync);
    }

    bool NextPage(ogg_page& page) {
        while (ogg_sync_pageout(&sync, &page) != 1) {
            if (fed == bytes.size()) return false;
            // The last piece may be shorter: a file of 10000 bytes goes in as 4096, 4096 and 1808.
            const std::size_t count = std::min(FeedBytes, bytes.size() - fed);
            char* buffer = ogg_sync_buffer(&sync, long(count));
            std::memcpy(buffer, bytes.data() + fed, count);
            ogg_sync_wrote(&sync, long(count));
            fed += count;
        }
        return true;
    }

    // A stream that starts with a Theora header becomes the video; the others are skipped.
    void TryStream(ogg_page& page) {
        ogg_stream_state candidate;
        ogg_stream_init(&candidate, ogg_page_serialno(&page));
        ogg_stream_pagein(&candidate, &page);
        ogg_packet packet;
        // A successful check also consumes the stream's first header, so Start goes on with the
        // header after it.
        if (ogg_stream_packetout(&candidate, &packet) == 1 &&
            th_decode_headerin(&info, &comment, &setup, &packet) > 0) {
            // The plain struct copy hands libogg's buffers over to video. The candidate must not
            // be cleared on this path, or both would refer to freed memory.
            video = candidate;
            haveVideo = true;
            return;
        }
        ogg_stream_clear(&candidate);
    }

    // The next packet of the video stream, false at the end of the file.
    bool NextPacket(ogg_packet& packet) {
        // Packets already waiting in the stream are drained before another page is read, which
        // keeps them in file order.
        for (;;) {
            if (haveVideo) {
                const int got = ogg_stream_packetout(&video, &packet);
                if (got == 1) return true;
                if (got < 0) continue;  // a gap in the stream: go on with what follows
            }
            ogg_page page;
            if (!NextPage(page)) return false;
            if (!haveVideo) {
                // Streams announce themselves on a beginning-of-stream page, so other pages are
                // passed over until the video is found. From then on pages are matched by serial
                // number.
                if (ogg_page_bos(&page)) TryStream(page);
            } else if (ogg_page_serialno(&page) == video.serialno) {
                ogg_stream_pagein(&video, &page);
            }
        }
    }

    // Reads up to the first frame and makes the codec; false with `error` when it cannot.
    bool Start(std::string& error) {
        ogg_packet packet;
        while (NextPacket(packet)) {
            if (!haveVideo) break;
            const int header = th_decode_headerin(&info, &comment, &setup, &packet);
            if (header < 0) {
                error = "its video headers are broken";
                return false;
            }
            // Zero means the headers are complete and this packet is already picture data. It has
            // left the stream, so it is kept for NextFrame; otherwise the first frame would be
            // lost.
            if (header == 0) {
                firstFrame = packet;
                break;
            }
        }
        if (!haveVideo) {
            error = "it holds no Theora video";
            return false;
        }
        // The setup tables come with the last header, so a file that ends earlier leaves this
        // null.
        if (!setup) {
            error = "its video headers are cut short";
            return false;
        }
        codec = th_decode_alloc(&info, setup);
        if (!codec) {
            error = "its video headers are broken";
            return false;
        }
        return true;
    }

    // The kept packet points into libogg's buffer, so it has to be handed out before any further
    // page is read.
    bool NextFrame(ogg_packet& packet) {
        if (firstFrame) {
            packet = *firstFrame;
            firstFrame.reset();
            return true;
        }
        return NextPacket(packet);
    }
};

std::unique_ptr<VideoDecoder> VideoDecoder::Open(std::span<const std::uint8_t> bytes, std::string* error) {
    std::string why;
    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder());
    decoder->stream = std::make_unique<Stream>(bytes);
    if (!decoder->stream->Start(why)) {
        if (error) *error = why;
        return nullptr;
    }
    const th_info& info = decoder->stream->info;
    decoder->info.width = int(info.pic_width);
    decoder->info.height = int(info.pic_height);
    // A rate of 30000 over 1001 gives about 29.97. A zero denominator gives 0, which is refused
    // below, so a decoder that opens has a positive rate to divide by.
    decoder->info.framesPerSecond =
        info.fps_denominator > 0 ? double(info.fps_numerator) / double(info.fps_denominator) : 0;
    if (decoder->info.width <= 0 || decoder->info.height <= 0 || decoder->info.framesPerSecond <= 0) {
        if (error) *error = "its picture size or frame rate is zero";
        return nullptr;
    }
    // Counts packets without decoding them, so repeated frames count too. This uses up the stream,
    // hence the Rewind before the decoder is returned.
    ogg_packet packet;
    while (decoder->stream->NextFrame(packet)) ++decoder->info.frameCount;
    decoder->Rewind();
    return decoder;
}

VideoDecoder::~VideoDecoder() = default;

// Reading goes forward only, so going back means a new Stream that parses the headers again. The
// old codec goes with it, and Picture is black until Next has decoded something.
void VideoDecoder::Rewind() {
    const auto bytes = stream->bytes;
    stream = std::make_unique<Stream>(bytes);
    std::string unused;
    stream->Start(unused);  // it started before, on the same bytes
    frame = -1;
}

bool VideoDecoder::Next() {
    ogg_packet packet;
    if (!stream->NextFrame(packet)) return false;
    // A repeated frame (or one the codec refuses) leaves the picture as it was.
    if (th_decode_packetin(stream->codec, &packet, nullptr) == 0) stream->havePicture = true;
    // Counts packets rather than new pictures, which keeps the index in step with frameCount.
    ++frame;
    return true;
}

Image VideoDecoder::Picture() const {
    Image image(info.width, info.height);
    Picture(image.pixels);
    return image;
}

void VideoDecoder::Picture(std::span<std::uint8_t> rgba) const {
    // A buffer of the wrong size is left untouched.
    if (rgba.size() != std::size_t(info.width) * info.height * 4) return;
    th_ycbcr_buffer planes;
    if (!stream->havePicture || th_decode_ycbcr_out(stream->codec, planes) != 0) {
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            std::fill_n(&rgba[i], 3, std::uint8_t(0));
            rgba[i + 3] = 255;
        }
        return;
    }
    const th_info& format = stream->info;
    // Chroma planes are halved across for 4:2:0 and 4:2:2, and down for 4:2:0.
    const int chromaShiftX = format.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int chromaShiftY = format.pixel_fmt == TH_PF_420 ? 1 : 0;
    // Theora codes whole 16-pixel blocks, so the visible picture can be a crop of the planes: 1080
    // rows are coded as 1088.
    const int left = int(format.pic_x), top = int(format.pic_y);
    for (int row = 0; row < info.height; ++row) {
        const int y = top + row;  // rows from the top in the planes
        // The stride is signed and can differ from the width, so rows are found by stride and
        // never by picture width.
        const std::uint8_t* luma = planes[0].data + std::ptrdiff_t(y) * planes[0].stride;
        const std::uint8_t* cb = planes[1].data + std::ptrdiff_t(y >> chromaShiftY) * planes[1].stride;
        const std::uint8_t* cr = planes[2].data + std::ptrdiff_t(y >> chromaShiftY) * planes[2].stride;
        // Turns the picture over: with a height of 4, row 0 from the top is written to output row
        // 3.
        std::uint8_t* out = &rgba[std::size_t(info.height - 1 - row) * info.width * 4];
        for (int column = 0; column < info.width; ++column, out += 4) {
            const int x = left + column;
            // Studio-range BT.601 to RGB, in fixed point (8 fraction bits).
            const int c = 298 * (luma[x] - 16) + 128;
            const int d = cb[x >> chromaShiftX] - 128;
            const int e = cr[x >> chromaShiftX] - 128;
            // With neutral chroma, luma 16 gives 128 >> 8 = 0 and luma 235 gives 65390 >> 8 = 255.
            // Values outside that range, or strong chroma, can leave 0 to 255 and are clamped.
            out[0] = Clamp8((c + 409 * e) >> 8);
            out[1] = Clamp8((c - 100 * d - 208 * e) >> 8);
            out[2] = Clamp8((c + 516 * d) >> 8);
            out[3] = 255;
        }
    }
}

}  // namespace Zestory
