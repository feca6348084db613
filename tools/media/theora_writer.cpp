/*
 * Turns pictures drawn by a callback into a complete Ogg Theora stream held in memory.
 * EncodeTheora sets up the codec, sends its headers out first, then for each frame has the
 * callback fill one shared RGBA buffer, which Planes converts to padded Y'CbCr for the codec.
 * Packets from the codec go into the Ogg stream, and Encoder appends the resulting pages to its
 * byte vector. Headers must come before frames, and packets are drained after each frame.
 */
#include "media/theora_writer.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace Zestory::Media {
namespace {

constexpr int Block = 16;

// Rounds up to a multiple of 16: 100 becomes 115 / 16 * 16 = 112, while 96 stays 96.
int PadToBlock(int size) { return (size + Block - 1) / Block * Block; }

std::uint8_t Clamp8(double value) { return std::uint8_t(std::clamp(std::lround(value), 0L, 255L)); }

// Studio-range Y'CbCr (BT.601), the codec's default colour space.
struct Planes {
    int width, height;  // of the luma plane, padded
    std::vector<std::uint8_t> y, cb, cr;

    // 16 and 128 are black in studio range. Fill writes only the picture's area, so the padding
    // keeps these values for the whole clip.
    Planes(int w, int h) : width(w), height(h), y(w * h, 16), cb(w * h / 4, 128), cr(w * h / 4, 128) {}

    void Fill(const std::vector<std::uint8_t>& rgba, int pictureWidth, int pictureHeight) {
        auto channel = [&](int x, int yy, int c) { return rgba[(std::size_t(yy) * pictureWidth + x) * 4 + c] / 255.0; };
        // The weights map 0..1 onto 16..235: white gives 16 + 65.481 + 128.553 + 24.966 = 235.
        for (int row = 0; row < pictureHeight; ++row)
            for (int x = 0; x < pictureWidth; ++x)
                y[row * width + x] = Clamp8(16 + 65.481 * channel(x, row, 0) + 128.553 * channel(x, row, 1) +
                                            24.966 * channel(x, row, 2));
        // Each chroma sample is the mean of a 2 x 2 block of the picture.
        for (int row = 0; row < (pictureHeight + 1) / 2; ++row)
            for (int x = 0; x < (pictureWidth + 1) / 2; ++x) {
                double r = 0, g = 0, b = 0;
                int n = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const int px = 2 * x + dx, py = 2 * row + dy;
                        // With an odd width or height the last block hangs over the edge, and only
                        // pixels inside count. A picture 5 wide has a third chroma column fed by x
                        // = 4 alone. The block's first pixel is always inside, so n is never 0.
                        if (px >= pictureWidth || py >= pictureHeight) continue;
                        r += channel(px, py, 0);
                        g += channel(px, py, 1);
                        b += channel(px, py, 2);
                        ++n;
                    }
                r /= n, g /= n, b /= n;
                cb[row * width / 2 + x] = Clamp8(128 - 37.797 * r - 74.203 * g + 112.0 * b);
                cr[row * width / 2 + x] = Clamp8(128 + 112.0 * r - 93.786 * g - 18.214 * b);
            }
    }

    // The buffer borrows pointers into the vectors, so it is good only while this object lives and
    // its planes aren't resized.
    void Describe(th_ycbcr_buffer buffer) {
        buffer[0] = {width, height, width, y.data()};
        buffer[1] = {width / 2, height / 2, width / 2, cb.data()};
        buffer[2] = {width / 2, height / 2, width / 2, cr.data()};
    }
};

// Owns the codec and stream state, so a throw partway through encoding still releases both.
struct Encoder {
    th_enc_ctx* context = nullptr;
    ogg_stream_state stream{};
    th_comment comment{};
    std::vector<std::uint8_t> out;

    ~Encoder() {
        if (context) th_encode_free(context);
        ogg_stream_clear(&stream);
        th_comment_clear(&comment);
    }

    void Write(const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
    // Every finished page; with `flush`, also the packets that fill no page yet.
    void WritePages(bool flush) {
        // The page points into memory owned by the stream, so Write copies its bytes before the
        // next page is asked for.
        ogg_page page;
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) Write(page);
    }
};

}  // namespace

std::vector<std::uint8_t> EncodeTheora(const ClipFormat& format, const DrawFrame& draw) {
    if (format.width <= 0 || format.height <= 0 || format.framesPerSecond <= 0 || format.frameCount <= 0)
        throw std::runtime_error("a clip needs a size, a frame rate and at least one frame");
    th_info info;
    th_info_init(&info);
    // The codec's frame is the padded size; the pic_ fields tell players which part to show, here
    // the corner at 0, 0 where Fill puts the picture.
    info.frame_width = PadToBlock(format.width);
    info.frame_height = PadToBlock(format.height);
    info.pic_width = format.width;
    info.pic_height = format.height;
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = format.framesPerSecond;
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    // A bitrate of 0 leaves the quality setting in charge.
    info.target_bitrate = 0;
    info.quality = std::clamp(format.quality, 0, 63);

    Encoder encoder;
    encoder.context = th_encode_alloc(&info);
    th_info_clear(&info);
    ogg_stream_init(&encoder.stream, 1);
    th_comment_init(&encoder.comment);
    // Tested only after the stream and comment are initialised, so the destructor that this throw
    // runs clears valid state.
    if (!encoder.context) throw std::runtime_error("the video codec refused the clip's format");

    // The first header has a page of its own; the other two share the next.
    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(encoder.context, &encoder.comment, &packet) > 0) {
        ogg_stream_packetin(&encoder.stream, &packet);
        if (first) encoder.WritePages(true);
        first = false;
    }
    // Flushing here makes the first frame's data start on a fresh page.
    encoder.WritePages(true);

    Planes planes(PadToBlock(format.width), PadToBlock(format.height));
    // The buffer is reused, so a callback sees the previous frame's pixels and must leave at least
    // width * height * 4 bytes, which Fill reads unchecked.
    std::vector<std::uint8_t> rgba(std::size_t(format.width) * format.height * 4, 0);
    for (int frame = 0; frame < format.frameCount; ++frame) {
        draw(frame, rgba);
        planes.Fill(rgba, format.width, format.height);
        th_ycbcr_buffer buffer;
        planes.Describe(buffer);
        if (th_encode_ycbcr_in(encoder.context, buffer) != 0)
            throw std::runtime_error("the video codec refused a frame");
        // Set for the final frame only, index 59 of 60, so the codec can mark its last packet as
        // the end of the stream.
        const int last = frame + 1 == format.frameCount ? 1 : 0;
        while (th_encode_packetout(encoder.context, last, &packet) > 0) ogg_stream_packetin(&encoder.stream, &packet);
        encoder.WritePages(false);
    }
    encoder.WritePages(true);
    // The explicit move is needed because a member isn't moved on return by itself; without it the
    // whole clip would be copied.
    return std::move(encoder.out);
}

}  // namespace Zestory::Media
