#pragma once
// Textures and sprites: pictures the GPU samples.
//
// A `Texture` keeps its pixels in memory (premultiplied RGBA, or one coverage channel for
// glyph atlases) and is copied to the GPU when first drawn, and again after `Apply`. Without a
// GPU nothing is copied, so content loads and runs the same headless. A picture loaded from a
// file keeps no pixels between uses: they are drawn again from the file's bytes when the GPU
// or a caller asks for them, and let go once copied. Files under content/ load as textures and
// as sprites:
//   .png     a picture
//   .svg     drawn at its natural size; the root's `data-border` gives nine-slice borders
//   .emoji   a text file holding one emoji ("🍔"), drawn from the colour emoji font
// A `Sprite` is a rectangle of a texture with a pivot and nine-slice borders, in pixels.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/render/image.h"

namespace Zestory {

// The GPU copy of something the device draws, made on first use. Freed with its owner; when
// the device has gone first, there is nothing left to free.
class GpuResource {
public:
    virtual ~GpuResource() = default;
    std::uint64_t version = 0;  // the owner's version it was last copied from
};

enum class TextureFormat { Rgba8, R8 };
enum class TextureFilter { Point, Bilinear, Trilinear };
enum class TextureWrap { Clamp, Repeat };

class Texture : public Asset {
public:
    Texture() = default;
    Texture(int width, int height, TextureFormat format = TextureFormat::Rgba8);
    explicit Texture(Image image, bool mipmaps = true);
    ~Texture() override;
    // A picture of that size whose pixels are drawn from `source` when first asked for.
    static std::shared_ptr<Texture> Released(int width, int height, std::function<Image()> source);

    int Width() const { return width; }
    int Height() const { return height; }
    Vec2 Size() const { return {float(width), float(height)}; }
    TextureFormat Format() const { return format; }

    // Bottom row first; 4 bytes a pixel (premultiplied RGBA) or 1 (coverage). A released
    // picture is drawn again from its source; the span holds until the next `ReleasePixels`.
    std::span<const std::uint8_t> Pixels() const;
    // The pixels become the texture's own: its source is forgotten.
    std::span<std::uint8_t> MutablePixels();
    void SetPixels(Image image);
    void Resize(int width, int height);

    // Where released pixels come from again: the same picture, at the same size.
    using PixelSource = std::function<Image()>;
    void SetPixelSource(PixelSource source);
    bool HasPixelSource() const { return bool(pixelSource); }
    bool HoldsPixels() const { return !pixels.empty(); }
    // Lets go of the pixels of a texture with a source (the GPU keeps its copy); else nothing.
    void ReleasePixels() const;
    // 0..255 at a pixel (bottom row first), for hit tests: kept when the pixels are released.
    std::uint8_t AlphaAt(int x, int y) const;
    // Whether every pixel of this version is wholly opaque, as seen while its pixels were held;
    // false while that is not known (a released picture not yet drawn) and for render targets.
    bool IsOpaque() const;
    // Sends changed pixels to the GPU at the next draw: all of them, or only rows `first` to
    // `first + count` (bottom row first); the GPU's copy keeps the other rows.
    void Apply();
    void ApplyRows(int first, int count);
    std::uint64_t Version() const { return version; }
    // For the GPU: the rows [first, end) that hold every change made since the copy of version
    // `since`, or none when the whole picture is to be sent; then that the copy is up to date.
    std::optional<std::pair<int, int>> RowsChangedSince(std::uint64_t since) const;
    void MarkCopied() const;

    bool mipmaps = true;
    TextureFilter filter = TextureFilter::Trilinear;
    TextureWrap wrap = TextureWrap::Clamp;

    // Shared 1 x 1 textures for unset texture properties.
    static const std::shared_ptr<const Texture>& White();
    static const std::shared_ptr<const Texture>& Black();

    // A render target's pixels live only on the GPU.
    virtual bool IsRenderTarget() const { return false; }

    mutable std::unique_ptr<GpuResource> gpu;

protected:
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::Rgba8;
    mutable std::vector<std::uint8_t> pixels;
    std::uint64_t version = 1;
    // Rows changed since version `rowsSince`, when only rows changed since then.
    mutable std::uint64_t rowsSince = 1;
    mutable int rowsBegin = 0, rowsEnd = 0;

private:
    void RestorePixels() const;
    void NoteOpacity() const;

    PixelSource pixelSource;
    mutable std::vector<std::uint8_t> alpha;   // one byte a pixel, made at the first hit test
    mutable std::uint64_t opacityVersion = 0;  // the version `opaque` was seen at; 0: none
    mutable bool opaque = false;
};

// What a camera draws into, and then a texture like any other (a 3D preview on a UI image).
class RenderTexture : public Texture {
public:
    // `depthBits` 0, 16 or 24; `samples` above 1 anti-aliases, resolved before sampling.
    RenderTexture(int width, int height, int depthBits = 24, int samples = 1);
    bool IsRenderTarget() const override { return true; }
    int DepthBits() const { return depthBits; }
    int Samples() const { return samples; }
    void SetSize(int width, int height);

private:
    int depthBits;
    int samples;
};

class Sprite : public Asset {
public:
    Sprite() = default;
    // The whole texture, pivot in the middle.
    explicit Sprite(std::shared_ptr<const Texture> texture, float pixelsPerUnit = 100);

    std::shared_ptr<const Texture> texture;
    // In texture pixels, from the bottom left.
    Vec2 rectMin{0, 0};
    Vec2 rectSize{0, 0};
    Vec2 pivot{0.5f, 0.5f};
    // Nine-slice borders in pixels: left, bottom, right, top.
    Vec4 border{0, 0, 0, 0};
    float pixelsPerUnit = 100;

    // The rectangle in texture coordinates (0..1): min, max.
    Vec4 UvRect() const;
    bool HasBorder() const { return border != Vec4(0, 0, 0, 0); }
};

// A named set of sprites: `asset: SpriteAtlas` with `sprites: [UI/Avatars/avatar_1, ...]`. A
// sprite's name is the last segment of its path.
class SpriteAtlas : public DataAsset {
public:
    void Describe(Fields& fields) override;
    // Null when the atlas has no sprite of that name.
    std::shared_ptr<const Sprite> Find(std::string_view name) const;
    int Count() const { return int(sprites.size()); }
    const std::vector<std::shared_ptr<const Sprite>>& Sprites() const { return sprites; }

private:
    std::vector<std::shared_ptr<const Sprite>> sprites;
};

// Loads a picture file (.png, .svg, .emoji) as an image; throws ContentError on a mistake.
Image LoadPicture(const AssetSource& source);

}  // namespace Zestory
