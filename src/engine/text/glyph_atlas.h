#pragma once
// One picture that holds every glyph and inline sprite drawn so far, at the pixel sizes they
// were drawn at, so all text of a canvas draws from one texture.
//
// Pixels are premultiplied RGBA, bottom row first. Glyphs are white (their coverage in every
// channel), so the vertex colour tints them; colour emoji and sprites keep their colours. It
// starts small; when the picture is full it grows, up to `MaxSize`, and after that it is emptied;
// either way `Reshaped` is raised and every label draws itself again. Between those, only the
// rows that new entries took are sent to the GPU again.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/event.h"
#include "engine/scene/math.h"

namespace Zestory {

class Texture;

// Scales a premultiplied RGBA picture (rows in either order, kept) to `dw` x `dh`, averaging
// the source area under each target pixel.
void ResamplePicture(const std::vector<std::uint8_t>& src, int sw, int sh, std::vector<std::uint8_t>& dst, int dw,
                     int dh);

struct AtlasGlyph {
    int x = 0;  // place in the picture, pixels from the bottom left
    int y = 0;
    Vec2 uvMin{0, 0};
    Vec2 uvMax{0, 0};
    int width = 0;
    int height = 0;
    int left = 0;  // bearing from the pen position, pixels
    int top = 0;
};

class GlyphAtlas {
public:
    static constexpr int StartSize = 512;
    static constexpr int MaxSize = 2048;
    // Empty pixels around each entry, so filtering never reads a neighbour.
    static constexpr int Padding = 1;

    // The one atlas that all text draws from; another, empty one is for tests of packing.
    static GlyphAtlas& Shared();
    GlyphAtlas();

    // An entry's key: what it is (a font face and glyph, or a sprite) and how it was drawn.
    struct Key {
        const void* source = nullptr;
        std::uint32_t id = 0;
        std::uint32_t pixelSize = 0;
        std::uint32_t outline = 0;  // quarter pixels
        bool operator==(const Key&) const = default;
    };

    const AtlasGlyph* Find(const Key& key) const;
    // Copies a picture (top row first, premultiplied RGBA) in. Null when it does not fit even
    // an empty atlas of the largest size.
    const AtlasGlyph* Add(const Key& key, int width, int height, int left, int top,
                          std::span<const std::uint8_t> rgbaTopDown);

    int Width() const { return width; }
    int Height() const { return height; }
    std::span<const std::uint8_t> Pixels() const;
    // Changes with every added entry.
    std::uint64_t Version() const { return version; }
    // Changes when the atlas is emptied; entries found before are then gone.
    std::uint64_t Generation() const { return generation; }
    // The texture that canvases draw from (the pixels are its own), and sending the changed rows
    // (or all, after growing or emptying) to the GPU at the next draw.
    const Texture* GetTexture() const { return texture.get(); }
    void SyncTexture();

    Event<> Reshaped;

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };

    bool Place(int w, int h, int& x, int& y);
    void Grow();
    void Clear();

    int width = StartSize;
    int height = StartSize;
    std::unordered_map<Key, AtlasGlyph, KeyHash> entries;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    std::uint64_t version = 1;
    std::uint64_t generation = 1;
    std::uint64_t syncedVersion = 0;
    // What changed since the last sync: the whole picture, or these rows.
    bool wholeChanged = true;
    int changedBegin = 0, changedEnd = 0;
    std::shared_ptr<Texture> texture;
};

}  // namespace Zestory
