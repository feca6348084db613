/*
 * Holds pictures as premultiplied pixels that can be dropped and drawn again, and registers how
 * picture files become textures and sprites. Loading a file sets a size and a pixel source;
 * RestorePixels runs that source when pixels are asked for, and ReleasePixels lets them go.
 * Version numbers tie this together: Apply and ApplyRows raise the version, RowsChangedSince
 * compares a copy's version with it, and an opacity seen at one version is not used for another.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <filesystem>

#include "base/log.h"
#include "engine/scene/fields.h"

namespace Zestory {
namespace {

const Logger& TextureLog() {
    static const Logger log("Texture");
    return log;
}

std::string Extension(const AssetSource& source) { return source.file.extension().string(); }

std::string TrimmedText(std::span<const std::uint8_t> bytes) {
    std::string text(bytes.begin(), bytes.end());
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

[[noreturn]] void Fail(const AssetSource& source, int line, const std::string& message) {
    throw ContentError(SourcePlace{std::make_shared<const std::string>(source.fileName), line}, message);
}

// The initialiser runs for its side effect, registering both loaders at program start; the bool
// only gives it something to initialise.
const bool registered = [] {
    static const std::vector<std::string> pictures = {".png", ".svg", ".emoji"};
    AssetKinds::Register<Texture>(pictures, [](const AssetSource& source, Resources&) -> std::shared_ptr<Asset> {
        // Most pictures are not shown before they are drawn for the GPU, so none keeps its
        // pixels meanwhile. An SVG document says its own size, and an emoji's size is read off
        // the font: each is checked and measured here and drawn only when its pixels are asked
        // for. Other pictures are drawn once to check the file and learn their size.
        std::shared_ptr<Texture> texture;
        if (Extension(source) == ".svg") {
            const SvgCheck check = InspectSvg(source.bytes);
            if (!check.info) Fail(source, check.line, check.error);
            // Must agree with the size LoadPicture rasterises later, because RestorePixels turns
            // down a picture of any other size.
            const auto [width, height] = SvgPixelSize(*check.info);
            texture = Texture::Released(width, height, [source] { return LoadPicture(source); });
        } else if (Extension(source) == ".emoji") {
            const std::string text = TrimmedText(source.bytes);
            if (text.empty()) Fail(source, 1, "an .emoji file holds one emoji");
            std::string error;
            const auto size = EmojiPixelSize(text, &error);
            if (!size) Fail(source, 0, error);
            texture = Texture::Released(size->first, size->second, [source] { return LoadPicture(source); });
        } else {
            texture = std::make_shared<Texture>(LoadPicture(source));
            // The source is set after construction, since SetPixels clears it, and before the
            // release, which does nothing without one. Releasing also notes the opacity, so these
            // pictures know it before their first draw.
            texture->SetPixelSource([source] { return LoadPicture(source); });
            texture->ReleasePixels();
        }
        return texture;
    });
    AssetKinds::Register<Sprite>(pictures, [](const AssetSource& source, Resources& resources) {
        auto texture = resources.Load<Texture>(source.resourcePath);
        if (!texture) Fail(source, 0, "the picture could not be loaded");
        auto sprite = std::make_shared<Sprite>(texture);
        if (Extension(source) == ".svg") {
            const SvgCheck check = InspectSvg(source.bytes);
            if (check.info && check.info->width > 0) {
                // Borders are declared in the document's own units and the sprite wants pixels: a
                // document 64 wide drawn 128 wide has scale 2, so a border of 8 becomes 16.
                const float scale = float(texture->Width()) / check.info->width;
                sprite->border = check.info->border * scale;
            }
        }
        return std::shared_ptr<Asset>(sprite);
    });
    return true;
}();

}  // namespace

Image LoadPicture(const AssetSource& source) {
    const std::string extension = Extension(source);
    std::string error;
    Image image;
    if (extension == ".svg") {
        // Checked before rasterising because the check can name the line of the mistake.
        const SvgCheck check = InspectSvg(source.bytes);
        if (!check.info) Fail(source, check.line, check.error);
        image = RasteriseSvg(source.bytes, 0, 0, &error);
    } else if (extension == ".emoji") {
        const std::string text = TrimmedText(source.bytes);
        if (text.empty()) Fail(source, 1, "an .emoji file holds one emoji");
        image = RenderEmoji(text, &error);
    } else {
        image = DecodeImage(source.bytes, &error);
    }
    if (image.Empty()) Fail(source, 0, error.empty() ? "the picture is empty" : error);
    return image;
}

// The sides are widened before multiplying, so a large picture's byte count does not overflow int.
Texture::Texture(int w, int h, TextureFormat f) : width(w), height(h), format(f) {
    pixels.assign(std::size_t(w) * std::size_t(h) * (f == TextureFormat::Rgba8 ? 4 : 1), 0);
}

Texture::Texture(Image image, bool mips) : mipmaps(mips) { SetPixels(std::move(image)); }

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::Released(int w, int h, PixelSource source) {
    auto texture = std::make_shared<Texture>();
    texture->width = w;
    texture->height = h;
    texture->pixelSource = std::move(source);
    return texture;
}

// Takes straight alpha and premultiplies it here, so an image that is already premultiplied would
// come out too dark. The old source goes too, or a later release and restore would bring back the
// previous picture.
void Texture::SetPixels(Image image) {
    image.Premultiply();
    width = image.width;
    height = image.height;
    format = TextureFormat::Rgba8;
    pixels = std::move(image.pixels);
    pixelSource = {};
    alpha.clear();
    Apply();
}

// The old picture is not kept or scaled: all pixels become zero.
void Texture::Resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(std::size_t(w) * std::size_t(h) * (format == TextureFormat::Rgba8 ? 4 : 1), 0);
    pixelSource = {};
    alpha.clear();
    Apply();
}

std::span<const std::uint8_t> Texture::Pixels() const {
    RestorePixels();
    return pixels;
}

std::span<std::uint8_t> Texture::MutablePixels() {
    // Restored before the source is dropped; the other way round a released picture would be lost.
    // Versions start at 1, so an opacity version of 0 matches none and forces a new look.
    RestorePixels();
    pixelSource = {};
    alpha.clear();
    opacityVersion = 0;
    return pixels;
}

void Texture::Apply() {
    ++version;
    // Moving the start of row tracking up to the new version makes every earlier copy too old for
    // a partial update, so the whole picture is sent.
    rowsSince = version;
    rowsBegin = rowsEnd = 0;
}

void Texture::ApplyRows(int first, int count) {
    first = std::clamp(first, 0, height);
    const int end = std::clamp(first + count, first, height);
    if (first == end) return;
    if (rowsBegin == rowsEnd) {
        rowsBegin = first;
        rowsEnd = end;
    } else {
        // One range covers all changes: rows 2 to 4 and then 8 to 10 become 2 to 10, with the
        // untouched rows between sent as well.
        rowsBegin = std::min(rowsBegin, first);
        rowsEnd = std::max(rowsEnd, end);
    }
    ++version;
}

std::optional<std::pair<int, int>> Texture::RowsChangedSince(std::uint64_t since) const {
    // A copy made at version 3, followed by ApplyRows(2, 2), gets rows 2 to 4 for `since` 3 but
    // none for 2. None also comes back when the copy is current, so compare versions first.
    if (since < rowsSince || since >= version || rowsBegin == rowsEnd) return std::nullopt;
    return std::pair{rowsBegin, rowsEnd};
}

void Texture::MarkCopied() const {
    rowsSince = version;
    rowsBegin = rowsEnd = 0;
}

void Texture::SetPixelSource(PixelSource source) { pixelSource = std::move(source); }

bool Texture::IsOpaque() const {
    if (IsRenderTarget() || format != TextureFormat::Rgba8) return false;
    if (opacityVersion != version) NoteOpacity();
    // NoteOpacity records nothing while the pixels are released, so the versions still differ and
    // the answer is false.
    return opacityVersion == version && opaque;
}

void Texture::NoteOpacity() const {
    if (pixels.empty() || pixels.size() != std::size_t(width) * std::size_t(height) * 4) return;
    opaque = true;
    for (std::size_t i = 3; i < pixels.size() && opaque; i += 4) opaque = pixels[i] == 255;
    opacityVersion = version;
}

void Texture::ReleasePixels() const {
    // Without a source the pixels could not be had again, so they stay.
    if (!pixelSource) return;
    // Seen once while held, so that a draw can tell afterwards what the picture hides.
    if (opacityVersion != version && format == TextureFormat::Rgba8) NoteOpacity();
    pixels.clear();
    // Clearing alone would keep the vector's memory.
    pixels.shrink_to_fit();
}

// Brings back the same picture, so the version stays as it is and a GPU copy remains current. A
// source that throws or returns another size is logged and gives transparent pixels of the
// expected size, so callers still get a full span.
void Texture::RestorePixels() const {
    if (!pixels.empty() || !pixelSource || width <= 0 || height <= 0) return;
    const std::size_t size = std::size_t(width) * std::size_t(height) * 4;
    try {
        Image image = pixelSource();
        image.Premultiply();
        if (image.width == width && image.height == height && image.pixels.size() == size) {
            pixels = std::move(image.pixels);
            return;
        }
        TextureLog().WithField("texture", ResourcePath()).Error("the picture came back at another size");
    } catch (const std::exception& e) {
        TextureLog().WithField("texture", ResourcePath()).Error("the picture could not be drawn again", e);
    }
    pixels.assign(size, 0);
}

std::uint8_t Texture::AlphaAt(int x, int y) const {
    // Points outside the picture count as opaque.
    if (x < 0 || y < 0 || x >= width || y >= height) return 255;
    const std::size_t at = std::size_t(y) * std::size_t(width) + std::size_t(x);
    if (format != TextureFormat::Rgba8) {
        const auto coverage = Pixels();
        return at < coverage.size() ? coverage[at] : 255;
    }
    if (alpha.empty()) {
        // Pixels restored just for this are released again, while those already held stay. The
        // alpha bytes are kept, so later hit tests need no redraw.
        const bool held = !pixels.empty();
        const auto rgba = Pixels();
        alpha.resize(rgba.size() / 4);
        for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = rgba[i * 4 + 3];
        if (!held) ReleasePixels();
    }
    return at < alpha.size() ? alpha[at] : 255;
}

const std::shared_ptr<const Texture>& Texture::White() {
    static const std::shared_ptr<const Texture> white = [] {
        auto t = std::make_shared<Texture>(Image(1, 1, {255, 255, 255, 255}), false);
        t->filter = TextureFilter::Point;
        return t;
    }();
    return white;
}

const std::shared_ptr<const Texture>& Texture::Black() {
    static const std::shared_ptr<const Texture> black = [] {
        auto t = std::make_shared<Texture>(Image(1, 1, {0, 0, 0, 255}), false);
        t->filter = TextureFilter::Point;
        return t;
    }();
    return black;
}

// No pixel memory is set aside here, and a sample count below 1 becomes 1.
RenderTexture::RenderTexture(int w, int h, int depth, int s) : depthBits(depth), samples(std::max(1, s)) {
    width = w;
    height = h;
    mipmaps = false;
    filter = TextureFilter::Bilinear;
}

void RenderTexture::SetSize(int w, int h) {
    // Asking for the same size again leaves the version alone, so this can be called every frame.
    if (w == width && h == height) return;
    width = w;
    height = h;
    Apply();
}

Sprite::Sprite(std::shared_ptr<const Texture> t, float ppu) : texture(std::move(t)), pixelsPerUnit(ppu) {
    if (texture) rectSize = texture->Size();
}

Vec4 Sprite::UvRect() const {
    // A missing or empty texture gives the full range instead of a division by zero. Otherwise a
    // 100 x 50 rectangle at (50, 25) of a 200 x 100 texture gives 0.25, 0.25, 0.75, 0.75.
    if (!texture || texture->Width() == 0 || texture->Height() == 0) return {0, 0, 1, 1};
    const Vec2 size = texture->Size();
    const Vec2 min = rectMin / size, max = (rectMin + rectSize) / size;
    return {min.x, min.y, max.x, max.y};
}

void SpriteAtlas::Describe(Fields& fields) {
    DataAsset::Describe(fields);
    fields.Value("sprites", sprites);
}

std::shared_ptr<const Sprite> SpriteAtlas::Find(std::string_view name) const {
    // Searched in listed order: empty entries are skipped and the first of two equal names wins.
    for (const auto& sprite : sprites)
        if (sprite && sprite->Name() == name) return sprite;
    return nullptr;
}

ZESTORY_DATA_ASSET(SpriteAtlas);

}  // namespace Zestory
