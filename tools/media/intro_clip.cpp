/*
 * Draws the frames of a four-second clip in which a burger stacks itself, as RGBA bytes in the
 * caller's buffer. DrawIntroFrame works out the time from the frame index and keeps nothing
 * between calls, so frames can be drawn in any order. Later shapes paint over earlier ones, which
 * makes the order of the drawing calls the depth order.
 */
#include "media/intro_clip.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Zestory::Media {
namespace {

struct Rgb {
    float r, g, b;
};

Rgb Hex(std::uint32_t rgb) {
    return {float((rgb >> 16) & 0xFF) / 255, float((rgb >> 8) & 0xFF) / 255, float(rgb & 0xFF) / 255};
}

// A picture with the top row first, drawn with soft edges.
class Canvas {
public:
    // Keeps a reference and never resizes it, so the buffer must already hold w * h * 4 bytes and
    // outlive the canvas.
    Canvas(std::vector<std::uint8_t>& rgba, int w, int h) : pixels(rgba), width(w), height(h) {}

    void Clear(Rgb c) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) Blend(x, y, c, 1);
    }

    // A rectangle centred at (cx, cy) with rounded corners; the floor check draws squares.
    void RoundedRect(float cx, float cy, float halfWidth, float halfHeight, float radius, Rgb c) {
        Shape(cx, cy, halfWidth + 1, halfHeight + 1, c, [=](float dx, float dy) {
            // Signed distance to the outline. With half sides of 10 and radius 4, the offset (12,
            // 0) gives qx = 6 and qy = -6, so 6 + 0 - 4 = 2 pixels outside; the centre gives 0 - 6
            // - 4 = -10.
            const float qx = std::abs(dx) - halfWidth + radius;
            const float qy = std::abs(dy) - halfHeight + radius;
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            return outside + std::min(std::max(qx, qy), 0.0f) - radius;
        });
    }

    void Ellipse(float cx, float cy, float rx, float ry, Rgb c) {
        Shape(cx, cy, rx + 1, ry + 1, c, [=](float dx, float dy) {
            // k is 1 on the outline. Scaling by the shorter radius gives the true distance for a
            // circle and an estimate for other ellipses; neither radius may be zero.
            const float k = std::hypot(dx / rx, dy / ry);
            return (k - 1) * std::min(rx, ry);
        });
    }

private:
    // Fills where `distance` (negative inside, in pixels) says, with a one-pixel soft edge.
    template <class Distance>
    void Shape(float cx, float cy, float reachX, float reachY, Rgb c, Distance distance) {
        // Clipping to the canvas keeps Blend inside the buffer; a layer still above the picture
        // gets an empty range of rows.
        const int x0 = std::max(0, int(cx - reachX)), x1 = std::min(width - 1, int(cx + reachX) + 1);
        const int y0 = std::max(0, int(cy - reachY)), y1 = std::min(height - 1, int(cy + reachY) + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Measured at the pixel's centre: full cover from half a pixel inside, half on the
                // outline, none from half a pixel outside.
                const float cover = std::clamp(0.5f - distance(x + 0.5f - cx, y + 0.5f - cy), 0.0f, 1.0f);
                if (cover > 0) Blend(x, y, c, cover);
            }
    }

    void Blend(int x, int y, Rgb c, float cover) {
        std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
        const float in[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) p[i] = std::uint8_t(std::lround(p[i] * (1 - cover) + in[i] * 255 * cover));
        p[3] = 255;
    }

    std::vector<std::uint8_t>& pixels;
    int width, height;
};

// 0 to 1 over the drop, overshooting the floor in three shrinking bounces.
float Bounce(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float n = 7.5625f, d = 2.75f;
    auto arc = [&](float middle, float floor) { return n * (t - middle) * (t - middle) + floor; };
    // Since n equals d * d, the first fall reaches 1 at t = 1 / d. The arcs also meet at 1,
    // dipping to 0.75, 0.9375 and 0.984375 in between, so the motion has no jumps.
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return arc(1.5f / d, 0.75f);
    if (t < 2.5f / d) return arc(2.25f / d, 0.9375f);
    return arc(2.625f / d, 0.984375f);
}

struct Layer {
    float startSecond;
    float halfWidth, halfHeight, radius;
    float restY;  // from the top
    Rgb color;
};

}  // namespace

ClipFormat IntroClipFormat() {
    ClipFormat format;
    format.width = 288;
    format.height = 512;
    format.framesPerSecond = 15;
    format.frameCount = 60;
    return format;
}

void DrawIntroFrame(int index, std::vector<std::uint8_t>& rgba) {
    const ClipFormat format = IntroClipFormat();
    const float t = float(index) / float(format.framesPerSecond);
    Canvas canvas(rgba, format.width, format.height);
    canvas.Clear(Hex(0xFFF4DC));

    // A chequered floor under a teal counter.
    const float floorTop = 360;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column) {
            const Rgb tile = (row + column) % 2 ? Hex(0xF7D9A8) : Hex(0xFFFFFF);
            canvas.RoundedRect(18 + 36 * column, floorTop + 18 + 40 * row, 18, 20, 0, tile);
        }
    canvas.RoundedRect(144, floorTop - 10, 130, 22, 12, Hex(0x2BB3A3));

    // The burger stacks itself, one layer after another, each dropping in with a bounce.
    const std::array<Layer, 5> layers{{
        {0.0f, 86, 20, 18, 312, Hex(0xE59A3B)},  // bottom bun
        {0.6f, 92, 16, 14, 288, Hex(0x7A3E1D)},  // patty
        {1.1f, 98, 7, 7, 268, Hex(0x5DBB45)},    // lettuce
        {1.5f, 90, 6, 4, 256, Hex(0xFFC93C)},    // cheese
        {1.9f, 86, 34, 32, 220, Hex(0xF0A545)},  // top bun
    }};
    constexpr float DropSeconds = 0.6f;
    for (const Layer& layer : layers) {
        if (t < layer.startSecond) continue;
        const float fall = 1 - Bounce((t - layer.startSecond) / DropSeconds);
        // At fall = 1 the layer is centred at -60, out of sight above the picture; at 0 it is at
        // restY. The bottom bun at fall = 0.25 is at 312 - 93 = 219.
        const float y = layer.restY - fall * (layer.restY + 60);
        canvas.RoundedRect(144, y, layer.halfWidth, layer.halfHeight, layer.radius, layer.color);
    }
    // The seeds have fixed places, so they wait until the top bun has landed at 2.5 seconds.
    if (t >= 1.9f + DropSeconds) {
        for (int seed = 0; seed < 5; ++seed)
            canvas.Ellipse(104 + 20 * seed, 205 + (seed % 2) * 6, 3, 2, Hex(0xFFF1C9));  // sesame
    }

    // Coins pop up around it at the end.
    for (int coin = 0; coin < 4; ++coin) {
        const float start = 2.7f + 0.2f * coin;
        if (t < start) continue;
        const float rise = std::min(1.0f, (t - start) / 0.4f);
        // Even coins stand on the left at 50 and 70, odd ones on the right at 228 and 208.
        const float x = coin % 2 ? 238 - 10 * coin : 50 + 10 * coin;
        const float y = 260 - 120 * rise + 8 * coin;
        canvas.Ellipse(x, y, 17, 17, Hex(0xE8A21B));
        canvas.Ellipse(x, y, 12, 12, Hex(0xFFD54A));
    }
}

}  // namespace Zestory::Media
