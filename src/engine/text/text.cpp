/*
 * Draws a label as textured quads from a shared glyph atlas and reports the sizes it would like.
 * EnsureShaped parses and shapes the text, Layout places the glyphs in the rect, and
 * OnPopulateMesh turns them into quads, adding to the atlas what it lacks. The first two stages
 * are cached behind shapedDirty and layoutDirty, and fresh shaping makes the layout stale in turn.
 * The preferred sizes use a temporary layout, so measuring leaves the current one alone. Pictures
 * of inline sprites come through one replaceable lookup shared by the labels.
 */
#include "engine/text/text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets/resources.h"
#include "engine/render/texture.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/text/font_library.h"
#include "engine/text/glyph_atlas.h"

namespace Zestory {

ZESTORY_COMPONENT(Text);

namespace {

// A sprite of the label's sprite asset (or the tag's), by name or index; or a sprite by path.
std::optional<InlineSpritePicture> FromResources(const Text& label, const InlineItem& item) {
    Scene* scene = label.Object().GetScene();
    if (!scene) return std::nullopt;
    Resources& resources = scene->GetResources();
    const std::string& atlasPath = item.asset.empty() ? label.spriteAsset : item.asset;
    std::shared_ptr<const Sprite> sprite;
    if (!atlasPath.empty())
        if (auto atlas = resources.Load<SpriteAtlas>(atlasPath)) {
            // An index wins over a name. If the atlas yields no sprite, a name containing a slash
            // is tried below as a resource path.
            if (item.index >= 0)
                sprite = item.index < atlas->Count() ? atlas->Sprites()[std::size_t(item.index)] : nullptr;
            else
                sprite = atlas->Find(item.name);
        }
    if (!sprite && !item.name.empty() && item.name.find('/') != std::string::npos)
        sprite = resources.Load<Sprite>(item.name);
    // The reader below copies four bytes per pixel, hence Rgba8 only; the bounds test that follows
    // keeps its rows inside the texture.
    if (!sprite || !sprite->texture || sprite->texture->Format() != TextureFormat::Rgba8) return std::nullopt;
    const Texture& texture = *sprite->texture;
    const int x0 = int(sprite->rectMin.x), y0 = int(sprite->rectMin.y);
    const int w = int(sprite->rectSize.x), h = int(sprite->rectSize.y);
    if (w <= 0 || h <= 0 || x0 < 0 || y0 < 0 || x0 + w > texture.Width() || y0 + h > texture.Height())
        return std::nullopt;
    // The sprite's rectangle, its rows turned top down; the texture lets its pixels go again.
    auto read = [sprite, x0, y0, w, h](std::vector<std::uint8_t>& out) {
        const Texture& source = *sprite->texture;
        const auto pixels = source.Pixels();
        const std::size_t row = std::size_t(w) * 4;
        out.resize(row * std::size_t(h));
        for (int y = 0; y < h; ++y) {
            // With y0 = 10 and h = 4, output row 0 comes from texture row 13 and output row 3 from
            // row 10.
            const std::size_t from = (std::size_t(y0 + h - 1 - y) * std::size_t(source.Width()) + std::size_t(x0)) * 4;
            std::copy_n(pixels.begin() + std::ptrdiff_t(from), row, out.begin() + std::ptrdiff_t(std::size_t(y) * row));
        }
        source.ReleasePixels();
    };
    // The sprite's address is the key, and the reader's shared pointer keeps the sprite alive for
    // as long as the reader exists.
    return InlineSpritePicture{sprite.get(), w, h, std::move(read)};
}

Text::SpriteLookup& Lookup() {
    static Text::SpriteLookup lookup = FromResources;
    return lookup;
}

// Outlines are kept in quarter pixels in the atlas key.
constexpr float OutlineSteps = 4;

// Item marks are not white, so an inline sprite or gap counts as one character in CharacterCount
// and towards maxVisibleCharacters.
bool IsWhite(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == 0xA0 || c == 0x3000; }

}  // namespace

// An empty lookup is allowed: Settings then takes sprites as square, and AddGlyphQuads skips them.
Text::SpriteLookup Text::SetSpriteLookup(SpriteLookup lookup) { return std::exchange(Lookup(), std::move(lookup)); }

void Text::SetText(std::string_view value) {
    if (text == value) return;
    text = std::string(value);
    shapedDirty = true;
    SetSettingsDirty();
}

void Text::SetSettingsDirty() {
    layoutDirty = true;
    SetAllDirty();
}

void Text::SetMaxVisibleCharacters(int count) {
    if (count == maxVisibleCharacters) return;
    maxVisibleCharacters = count;
    // The layout is left alone. AddGlyphQuads merely leaves out glyphs past the count, so those
    // already shown stay in place as more appear.
    SetVerticesDirty();
}

void Text::EnsureShaped() {
    if (!shapedDirty) return;
    shapedDirty = false;
    // Laid glyphs refer to shaped glyphs and index the parsed characters, so a layout made from
    // the previous shaping must not be used with the new one.
    layoutDirty = true;
    shaped.Shape(ParseRichText(text, richText), font, bold);
}

// Parses afresh instead of reading `shaped`, which a const method could not bring up to date.
std::string Text::ParsedText() const { return ParseRichText(text, richText).PlainText(); }

int Text::CharacterCount() {
    EnsureShaped();
    int count = 0;
    for (char32_t c : shaped.parsed.chars)
        if (!IsWhite(c)) ++count;
    return count;
}

TextLayoutSettings Text::Settings() const {
    TextLayoutSettings s;
    s.fontSize = fontSize;
    s.alignment = alignment;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    s.autoSize = autoSize;
    s.minSize = minSize;
    s.maxSize = maxSize;
    if (RectTransform* rect = Object().GetRectTransform()) {
        const RectTransform::Rect r = rect->GetRect();
        s.rectMin = r.min;
        s.rectSize = r.size;
    }
    // Width over height, so a 32 by 16 picture gives 2; a missing one counts as square. The lambda
    // holds this label's address, so the settings must not outlive the label.
    s.spriteAspect = [this](const InlineItem& item) {
        if (!Lookup()) return 1.0f;
        auto picture = Lookup()(*this, item);
        return picture && picture->height > 0 ? float(picture->width) / float(picture->height) : 1.0f;
    };
    return s;
}

const TextLayout& Text::Layout() {
    EnsureShaped();
    const RectTransform* rect = Object().GetRectTransform();
    const Vec2 size = rect ? rect->GetRect().size : Vec2{0, 0};
    if (layoutDirty || size != layoutSize) {
        layoutDirty = false;
        layoutSize = size;
        LayoutText(shaped, Settings(), layout);
    }
    return layout;
}

float Text::PreferredWidth() {
    EnsureShaped();
    TextLayout unwrapped;
    TextLayoutSettings s = Settings();
    // Width 0 means no wrapping. An auto-sized label is measured at maxSize, so it asks for the
    // room its largest size needs.
    LayoutTextAt(shaped, s, autoSize ? maxSize : fontSize, 0, unwrapped);
    return unwrapped.width;
}

float Text::PreferredHeightAt(float width) {
    EnsureShaped();
    TextLayout wrapped;
    LayoutTextAt(shaped, Settings(), autoSize ? maxSize : fontSize, wrap ? width : 0, wrapped);
    return wrapped.height;
}

float Text::PreferredHeight() {
    const RectTransform* rect = Object().GetRectTransform();
    return PreferredHeightAt(rect ? rect->GetRect().size.x : 0);
}

// Sprites are copied into the atlas as well, so one texture serves the whole mesh.
const Texture* Text::MainTexture() const { return GlyphAtlas::Shared().GetTexture(); }

void Text::RectChanged() {
    // Layout compares only the rect's size, so a rect whose minimum moved at the same size relies
    // on this flag to be laid out again.
    layoutDirty = true;
    Graphic::RectChanged();
}

void Text::OnPopulateMesh(UiMesh& mesh) {
    Layout();
    const float pixelScale = PixelScale();
    // Outlines go in ahead of the fills; in a single pass, one glyph's outline could cover its
    // neighbour's fill. Layout must come before both passes, as they read its result.
    if (outlineWidth > 0) AddGlyphQuads(mesh, pixelScale, true);
    AddGlyphQuads(mesh, pixelScale, false);
}

void Text::AddGlyphQuads(UiMesh& mesh, float pixelScale, bool outlinePass) {
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    // Qualified because inside the class ParsedText names the method.
    const ::Zestory::ParsedText& parsed = shaped.parsed;
    std::vector<int> visibleOrdinal;
    if (maxVisibleCharacters >= 0) {
        visibleOrdinal.resize(parsed.chars.size());
        int n = 0;
        for (std::size_t i = 0; i < parsed.chars.size(); ++i) {
            // Holds the number of non-white characters before this one. For "Hi you" the ordinals
            // are 0, 1, 2, 2, 3, 4, so a limit of 3 draws H, i and y.
            visibleOrdinal[i] = n;
            if (!IsWhite(parsed.chars[i])) ++n;
        }
    }
    GlyphBitmap bitmap;
    std::vector<std::uint8_t> scratch;
    // Key 0 stands for no outline, so the outline pass uses at least 1. A width of 4 at scale 1.1
    // gives 17.6, rounded to 18, and is rasterised at 18 / 4 = 4.5 pixels, so equal keys mean
    // equal bitmaps.
    const std::uint32_t outlineKey =
        outlinePass ? std::max<std::uint32_t>(1, std::uint32_t(std::lround(outlineWidth * pixelScale * OutlineSteps)))
                    : 0;
    for (const LaidGlyph& laid : layout.glyphs) {
        if (maxVisibleCharacters >= 0 && visibleOrdinal[laid.charIndex] >= maxVisibleCharacters) continue;
        const ShapedText::Glyph& g = *laid.glyph;
        const TextStyle& style = parsed.styles[parsed.style[laid.charIndex]];
        // A style's colour is faded by the label's alpha, the label's own colour only once.
        Color tint = style.color.value_or(Color{color.r, color.g, color.b, 1});
        tint.a *= color.a;
        const AtlasGlyph* entry = nullptr;
        if (g.item >= 0) {
            const InlineItem& item = parsed.items[std::size_t(g.item)];
            // A gap has nothing to draw, and sprites get no outline.
            if (item.kind != InlineItem::Kind::Sprite || outlinePass || !Lookup()) continue;
            auto picture = Lookup()(*this, item);
            if (!picture || picture->width <= 0 || picture->height <= 0) continue;
            const float heightUnits =
                (shaped.primary ? shaped.primary->Ascender() - shaped.primary->Descender() : 1.0f) * laid.size;
            const int heightPx = std::max(1, int(std::lround(heightUnits * pixelScale)));
            const int widthPx =
                std::max(1, int(std::lround(float(heightPx) * float(picture->width) / float(picture->height))));
            // The width is not in the key because it follows from the height and the picture's
            // proportions.
            const GlyphAtlas::Key key{picture->key, 0, std::uint32_t(heightPx), 0};
            entry = atlas.Find(key);
            if (!entry) {
                std::vector<std::uint8_t> source;
                if (picture->read) picture->read(source);
                // A missing reader or a short read ends here, before ResamplePicture is given a
                // buffer that does not match the stated size.
                if (source.size() != std::size_t(picture->width) * std::size_t(picture->height) * 4) continue;
                ResamplePicture(source, picture->width, picture->height, scratch, widthPx, heightPx);
                const int descentPx =
                    int(std::lround((shaped.primary ? -shaped.primary->Descender() : 0.2f) * laid.size * pixelScale));
                // The picture spans the face's ascent and descent. With 0.95 and -0.25 at size 20
                // and scale 2, it is 48 pixels high with a descent of 10, so its top lies 38 above
                // the baseline.
                entry = atlas.Add(key, widthPx, heightPx, 0, heightPx - descentPx, scratch);
            }
            if (!entry) continue;
            // `tint` takes precedence over `color`; with neither, white keeps the picture's own
            // colours and applies the label's alpha.
            tint = item.tint ? tint : item.color.value_or(Color{1, 1, 1, color.a});
        } else {
            if (!g.face) continue;
            if (outlinePass && g.face->IsColor()) continue;
            const int pixelSize = std::max(1, int(std::lround(laid.size * pixelScale)));
            const GlyphAtlas::Key key{g.face, g.glyph, std::uint32_t(pixelSize), outlineKey};
            entry = atlas.Find(key);
            if (!entry) {
                if (!g.face->Rasterise(g.glyph, pixelSize, float(outlineKey) / OutlineSteps, bitmap)) continue;
                entry = atlas.Add(key, bitmap.width, bitmap.height, bitmap.left, bitmap.top, bitmap.rgba);
                if (!entry) continue;
            }
            if (g.face->IsColor()) tint = Color{1, 1, 1, color.a};
            if (outlinePass) tint = Color{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * color.a};
        }
        // The pen snaps to whole pixels, so glyphs land on the pixel grid.
        const Vec2 pen{std::round(laid.pen.x * pixelScale) / pixelScale,
                       std::round(laid.pen.y * pixelScale) / pixelScale};
        // Dividing by pixelScale turns bitmap pixels into canvas units, so an atlas pixel covers
        // one pixel on screen. `top` is measured up from the baseline, which makes top - height
        // the lower edge.
        const Vec2 min{pen.x + float(entry->left) / pixelScale, pen.y + float(entry->top - entry->height) / pixelScale};
        const Vec2 max{min.x + float(entry->width) / pixelScale, min.y + float(entry->height) / pixelScale};
        mesh.AddQuad(min, max, entry->uvMin, entry->uvMax, tint);
    }
}

void Text::Enabled() {
    // The mesh holds atlas coordinates, so it has to be rebuilt when the atlas is reshaped.
    // Disabled removes this same handler, and the two must stay paired.
    GlyphAtlas::Shared().Reshaped.Add(*this, &Text::AtlasReshaped);
    Graphic::Enabled();
}

void Text::Disabled() {
    GlyphAtlas::Shared().Reshaped.Remove(*this, &Text::AtlasReshaped);
    Graphic::Disabled();
}

void Text::Cloned(const Component& original, const CloneMap& map) {
    Graphic::Cloned(original, map);
    // Both stages run again for the clone, so its layout refers to its own shaped glyphs and not
    // to the original's.
    shapedDirty = true;
    layoutDirty = true;
}

// These strings are the keys under which a label's settings are written, as in the header's
// example, so renaming one breaks existing data.
void Text::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields.Value("text", text);
    fields.Value("font", font);
    fields.Value("bold", bold);
    fields.Value("fontSize", fontSize);
    fields.Enum("alignment", alignment, TextAnchorNames);
    fields.Value("wrap", wrap);
    fields.Value("lineSpacing", lineSpacing);
    fields.Value("autoSize", autoSize);
    fields.Value("minSize", minSize);
    fields.Value("maxSize", maxSize);
    fields.Value("outlineWidth", outlineWidth);
    fields.Value("outlineColor", outlineColor);
    fields.Value("richText", richText);
    fields.Value("maxVisibleCharacters", maxVisibleCharacters);
    fields.Value("spriteAsset", spriteAsset);
}

}  // namespace Zestory
