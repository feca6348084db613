/*
 * Packs glyph pictures into one growing texture and tracks which rows must be sent to the GPU. Add
 * looks for an existing entry, has Place find room on a shelf, and copies the pixels in; when
 * there is no room it calls Grow, or Clear once the largest size is reached. Each added entry
 * raises the version, which SyncTexture compares with the last one it sent. Entry positions count
 * from the bottom left and survive growth, but texture coordinates do not, so users must fetch
 * them again after Reshaped.
 */
#include "engine/text/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/texture.h"

namespace Zestory {

// Scales a premultiplied RGBA picture by averaging the source area under each target pixel.
void ResamplePicture(const std::vector<std::uint8_t>& src, int sw, int sh, std::vector<std::uint8_t>& dst, int dw,
                     int dh) {
    // `dst` is overwritten before `src` is read, so the two must be different vectors.
    dst.assign(std::size_t(dw) * std::size_t(dh) * 4, 0);
    const float sx = float(sw) / float(dw), sy = float(sh) / float(dh);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            // The source area under the target pixel. Going from 3 pixels to 2, each target covers
            // 1.5: the first takes all of source pixel 0 and half of pixel 1.
            const float x0 = float(x) * sx, x1 = x0 + sx, y0 = float(y) * sy, y1 = y0 + sy;
            float sum[4] = {0, 0, 0, 0};
            float area = 0;
            // The upper bound is cut to the source size because rounding can carry y1 just past
            // the last row.
            for (int yy = int(y0); yy < std::min(sh, int(std::ceil(y1))); ++yy) {
                const float wy = std::min(y1, float(yy + 1)) - std::max(y0, float(yy));
                for (int xx = int(x0); xx < std::min(sw, int(std::ceil(x1))); ++xx) {
                    const float w = wy * (std::min(x1, float(xx + 1)) - std::max(x0, float(xx)));
                    const std::uint8_t* p = &src[(std::size_t(yy) * std::size_t(sw) + std::size_t(xx)) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += w * float(p[c]);
                    area += w;
                }
            }
            std::uint8_t* q = &dst[(std::size_t(y) * std::size_t(dw) + std::size_t(x)) * 4];
            // Divides by the area actually summed, so pixels cut off at the edge do not darken.
            for (int c = 0; c < 4; ++c) q[c] = std::uint8_t(std::lround(area > 0 ? sum[c] / area : 0));
        }
}

// Mixes in each field that equality compares. Multiplying between fields makes their order count,
// so swapping an id and a size normally gives another hash.
std::size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.source);
    h = h * 1000003u ^ k.id;
    h = h * 1000003u ^ k.pixelSize;
    h = h * 1000003u ^ k.outline;
    return h;
}

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

// Relies on `width` and `height` being declared before `texture`, since members are initialised in
// that order.
GlyphAtlas::GlyphAtlas() : texture(std::make_shared<Texture>(width, height)) {
    // Glyphs are drawn at their own size: no mip-maps, which would bleed between entries.
    texture->mipmaps = false;
    texture->filter = TextureFilter::Bilinear;
}

std::span<const std::uint8_t> GlyphAtlas::Pixels() const { return texture->Pixels(); }

void GlyphAtlas::SyncTexture() {
    // The synced version starts at 0 and the version at 1, so the first call sends the whole
    // texture.
    if (syncedVersion == version) return;
    syncedVersion = version;
    if (wholeChanged)
        texture->Apply();
    else
        texture->ApplyRows(changedBegin, changedEnd - changedBegin);
    wholeChanged = false;
    changedBegin = changedEnd = 0;
}

const AtlasGlyph* GlyphAtlas::Find(const Key& key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

// Fills shelves from left to right and stacks them upwards, each as tall as its tallest entry.
// With a width of 512 and the shelf at 500, an entry 20 wide starts a new shelf. `x` and `y` are
// written only on success.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w > width || h > height) return false;
    if (shelfX + w > width) {
        shelfY += shelfHeight;
        shelfX = 0;
        shelfHeight = 0;
    }
    if (shelfY + h > height) return false;
    x = shelfX;
    y = shelfY;
    shelfX += w;
    shelfHeight = std::max(shelfHeight, h);
    return true;
}

void GlyphAtlas::Grow() {
    const int oldWidth = width;
    const auto current = texture->Pixels();
    // A real copy is needed: the span only views the texture's pixels, which Resize is about to
    // change, and the rows must be laid out again at the new width.
    const std::vector<std::uint8_t> old(current.begin(), current.end());
    const int oldHeight = height;
    width *= 2;
    height *= 2;
    texture->Resize(width, height);
    const std::span<std::uint8_t> pixels = texture->MutablePixels();
    for (int row = 0; row < oldHeight; ++row)
        std::memcpy(&pixels[std::size_t(row) * std::size_t(width) * 4],
                    &old[std::size_t(row) * std::size_t(oldWidth) * 4], std::size_t(oldWidth) * 4);
    // Shelves continue above the old picture, across the new width.
    shelfY = oldHeight;
    shelfX = 0;
    shelfHeight = 0;
    wholeChanged = true;
    for (auto& [key, e] : entries) {
        // Positions stay, but their share of the picture halves: x = 256 was 0.5 of 512 and is
        // 0.25 of 1024.
        e.uvMin = {float(e.x) / float(width), float(e.y) / float(height)};
        e.uvMax = {float(e.x + e.width) / float(width), float(e.y + e.height) / float(height)};
    }
}

// Keeps the current size. The pixels must be zeroed because Add does not write the padding, where
// remains of old glyphs would show through filtering.
void GlyphAtlas::Clear() {
    entries.clear();
    const std::span<std::uint8_t> pixels = texture->MutablePixels();
    std::fill(pixels.begin(), pixels.end(), 0);
    shelfX = shelfY = shelfHeight = 0;
    wholeChanged = true;
    ++generation;
    ++version;
}

// The returned pointer survives later additions, as the map does not move its elements, but not a
// Clear. Sizes that are not positive, or too few bytes, give null.
const AtlasGlyph* GlyphAtlas::Add(const Key& key, int w, int h, int left, int top,
                                  std::span<const std::uint8_t> rgbaTopDown) {
    if (auto* found = Find(key)) return found;
    if (w <= 0 || h <= 0 || rgbaTopDown.size() < std::size_t(w) * std::size_t(h) * 4) return nullptr;
    const int pw = w + 2 * Padding, ph = h + 2 * Padding;
    int x = 0, y = 0;
    bool reshaped = false;
    // Each pass enlarges the atlas, empties it or gives up, so the loop ends. An entry 600 wide
    // needs 602 with padding: it fails at 512, and fits after one doubling to 1024.
    while (!Place(pw, ph, x, y)) {
        if (width < MaxSize) {
            Grow();
        } else {
            if (entries.empty()) return nullptr;
            Clear();
        }
        reshaped = true;
    }
    x += Padding;
    y += Padding;
    const std::span<std::uint8_t> pixels = texture->MutablePixels();
    for (int row = 0; row < h; ++row) {
        // Top-down source rows land bottom-up.
        const std::size_t to = (std::size_t(y + h - 1 - row) * std::size_t(width) + std::size_t(x)) * 4;
        std::memcpy(&pixels[to], &rgbaTopDown[std::size_t(row) * std::size_t(w) * 4], std::size_t(w) * 4);
    }
    // Equal bounds mean that no rows are waiting. Without this case the minimum would keep the 0,
    // and an entry in rows 300 to 320 would send rows 0 to 320.
    if (changedBegin == changedEnd) {
        changedBegin = y;
        changedEnd = y + h;
    } else {
        changedBegin = std::min(changedBegin, y);
        changedEnd = std::max(changedEnd, y + h);
    }
    AtlasGlyph e;
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    e.left = left;
    e.top = top;
    e.uvMin = {float(x) / float(width), float(y) / float(height)};
    e.uvMax = {float(x + w) / float(width), float(y + h) / float(height)};
    ++version;
    const AtlasGlyph* added = &entries.emplace(key, e).first->second;
    // Raised only once the new entry is complete, so handlers can already find it.
    if (reshaped) Reshaped.Raise();
    // A handler may add glyphs itself and so empty the atlas again, which would leave `added`
    // dangling. Looking the key up again gives a live entry or null.
    return reshaped ? Find(key) : added;
}

}  // namespace Zestory
