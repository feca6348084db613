/*
 * Turns a family list or a single character into an open font face, then shapes text and draws
 * glyphs with that face. Face and FaceFor pick a face: both ask Match for a Fontconfig query, and
 * Match hands the file it finds to Open, which loads it once into FreeType for pictures and
 * HarfBuzz for shaping. The library owns the opened faces until it is destroyed, so the raw
 * pointers it hands out and keeps in its lookup maps stay good until then. Failed lookups are
 * remembered as null too, so a missing font costs one search. Shape gives positions in em, while
 * Rasterise works in pixels and overwrites the face's single FreeType glyph slot on each call.
 */
#include "engine/text/font_library.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include <strings.h>
#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "engine/text/glyph_atlas.h"

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps a part of its parsed configuration that it never frees, and on an X display
// the video driver opens the desktop bus, whose library keeps a buffer for the life of the
// process; the leak checker should not count them against the program. (One list for the
// whole program: there can be only one such function.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
#endif

namespace Zestory {
namespace {

const Logger& TextLog() {
    static const Logger log("Text");
    return log;
}

// Looked up as an exact family: when it is not installed there is no emoji face, and emoji go
// through the same fallback as other characters.
constexpr const char* EmojiFamily = "Noto Color Emoji";

// Writes the coverage into all four channels, which is white in premultiplied form: coverage 128
// becomes 128, 128, 128, 128, and a vertex colour can then tint it. An empty bitmap, such as a
// space, leaves zero sizes and no pixels, which Rasterise reports as false.
void FromCoverage(const FT_Bitmap& bitmap, GlyphBitmap& out) {
    out.width = int(bitmap.width);
    out.height = int(bitmap.rows);
    out.rgba.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Rows are stepped by pitch, not width, because FreeType may pad the end of a row.
            const std::uint8_t c = bitmap.buffer[y * bitmap.pitch + x];
            std::uint8_t* q = &out.rgba[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4];
            q[0] = q[1] = q[2] = q[3] = c;
        }
}

}  // namespace

// The library objects behind one face. Either pointer may still be null when Open gives up
// halfway, so the destructor tests both.
struct FontFace::Handles {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    float unitsPerEm = 1000;
    int strike = 0;  // pixels per em of a bitmap face's picture size
    ~Handles() {
        if (hb) hb_font_destroy(hb);
        if (ft) FT_Done_Face(ft);
    }
};

// Must outlive the faces: FT_Done_FreeType also frees the FreeType faces still open, and a later
// FT_Done_Face on one of them would free it twice.
struct FontLibrary::State {
    FT_Library ft = nullptr;
    FcConfig* config = nullptr;
    ~State() {
        if (ft) FT_Done_FreeType(ft);
    }
};

FontFace::~FontFace() = default;

// Glyph index 0 is the font's "missing glyph", so it counts as not having the character.
bool FontFace::HasGlyph(char32_t codepoint) const { return FT_Get_Char_Index(handles->ft, FT_ULong(codepoint)) != 0; }

// Appends to `out` without clearing it, so several runs, each with its own face, can collect in
// one list.
void FontFace::Shape(const std::u32string& text, std::size_t first, std::size_t last,
                     std::vector<ShapedGlyph>& out) const {
    if (first >= last) return;
    hb_buffer_t* buffer = hb_buffer_create();
    // HarfBuzz gets the whole text with the run marked inside it, so letters can join according to
    // their neighbours outside the run. It also makes clusters count from the start of the text: a
    // run starting at 4 has clusters from 4 up, not from 0.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), int(text.size()), unsigned(first),
                        int(last - first));
    hb_buffer_guess_segment_properties(buffer);
    // The guess above supplies script and language; the direction is fixed here, so the glyphs
    // come out in left-to-right pen order whatever the script.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_shape(handles->hb, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    // Open set the HarfBuzz scale to the units per em, so positions arrive in font units. With
    // 1000 units to the em, an advance of 600 becomes 0.6 em, which is 12 pixels at a size of 20.
    const float em = 1.0f / handles->unitsPerEm;
    for (unsigned i = 0; i < count; ++i)
        out.push_back(ShapedGlyph{info[i].codepoint, info[i].cluster, float(pos[i].x_advance) * em,
                                  float(pos[i].x_offset) * em, float(pos[i].y_offset) * em});
    hb_buffer_destroy(buffer);
}

// Colour faces scale a ready-made picture and ignore `outline`; other faces are drawn from their
// outlines at the exact size. `out` is reset first, so a failure does not leave an older glyph's
// picture in it.
bool FontFace::Rasterise(std::uint32_t glyph, int pixelSize, float outline, GlyphBitmap& out) const {
    FT_Face ft = handles->ft;
    out = GlyphBitmap{};
    if (color) {
        // No size is set here: Open has already selected the face's picture size, and the result
        // is scaled below.
        if (FT_Load_Glyph(ft, glyph, FT_LOAD_COLOR) != 0 || FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return false;
        const FT_Bitmap& b = ft->glyph->bitmap;
        if (b.pixel_mode != FT_PIXEL_MODE_BGRA || b.width == 0) return false;
        std::vector<std::uint8_t> rgba(std::size_t(b.width) * b.rows * 4);
        for (unsigned y = 0; y < b.rows; ++y)
            for (unsigned x = 0; x < b.width; ++x) {
                const std::uint8_t* p = &b.buffer[int(y) * b.pitch + int(x) * 4];
                std::uint8_t* q = &rgba[(std::size_t(y) * b.width + x) * 4];
                // FreeType stores colour as blue, green, red, alpha, already premultiplied, so
                // only red and blue change places.
                q[0] = p[2];
                q[1] = p[1];
                q[2] = p[0];
                q[3] = p[3];
            }
        // Picture and bearings shrink by the same factor, so the glyph keeps its place on the
        // baseline. For a strike of 128 and a pixel size of 32 the factor is 0.25, and a picture
        // 136 wide becomes 34. Sizes are held to at least 1 so that a tiny glyph does not vanish.
        const float scale = float(pixelSize) / float(std::max(1, handles->strike));
        out.width = std::max(1, int(std::lround(float(b.width) * scale)));
        out.height = std::max(1, int(std::lround(float(b.rows) * scale)));
        out.left = int(std::lround(float(ft->glyph->bitmap_left) * scale));
        out.top = int(std::lround(float(ft->glyph->bitmap_top) * scale));
        ResamplePicture(rgba, int(b.width), int(b.rows), out.rgba, out.width, out.height);
        return true;
    }
    if (FT_Set_Pixel_Sizes(ft, 0, FT_UInt(std::max(1, pixelSize))) != 0) return false;
    // Embedded bitmaps are skipped so that there is an outline to stroke, and hinting is off so
    // that shapes keep the proportions of the size-independent advances from Shape.
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return false;
    if (outline > 0 && ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Glyph g = nullptr;
        if (FT_Get_Glyph(ft->glyph, &g) != 0) return false;
        FT_Stroker stroker = nullptr;
        FT_Stroker_New(ft->glyph->library, &stroker);
        // The stroker's radius is in 64ths of a pixel, so an outline of 2.5 is passed as 160.
        FT_Stroker_Set(stroker, FT_Fixed(outline * 64), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // Takes the outer border only, then draws it. Each call, on success, frees the glyph it
        // was given and puts its replacement in `g`; on failure `g` still holds the previous one.
        // The single FT_Done_Glyph below is therefore right in both cases.
        const bool stroked = FT_Glyph_StrokeBorder(&g, stroker, 0, 1) == 0 &&
                             FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0;
        FT_Stroker_Done(stroker);
        if (stroked) {
            auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(g);
            FromCoverage(bitmap->bitmap, out);
            out.left = bitmap->left;
            out.top = bitmap->top;
        }
        FT_Done_Glyph(g);
        return stroked && out.width > 0;
    }
    if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    FromCoverage(ft->glyph->bitmap, out);
    out.left = ft->glyph->bitmap_left;
    out.top = ft->glyph->bitmap_top;
    return out.width > 0 && out.height > 0;
}

// ---- FontLibrary ----

FontLibrary& FontLibrary::Shared() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() : state(std::make_unique<State>()) {
    // A failure is only logged: with no FreeType library, Open returns null for each file and
    // callers get no face.
    if (FT_Init_FreeType(&state->ft) != 0) TextLog().Error("FreeType did not start; text is not drawn");
    if (!FcInit()) TextLog().Error("Fontconfig did not start; no fonts are found");
}

FontLibrary::~FontLibrary() {
    faces.clear();  // before FreeType goes
}

// Null when FreeType is not running or cannot read the file. Failures are not recorded here; the
// callers' maps and the emoji flag remember them.
FontFace* FontLibrary::Open(const std::string& file, int index, const std::string& family) {
    for (auto& f : faces)
        if (f->file == file) return f.get();
    if (!state->ft) return nullptr;
    auto handles = std::make_unique<FontFace::Handles>();
    if (FT_New_Face(state->ft, file.c_str(), index, &handles->ft) != 0) {
        TextLog().WithField("file", file).Warn("cannot open font");
        return nullptr;
    }
    FT_Face ft = handles->ft;
    std::unique_ptr<FontFace> face(new FontFace());
    face->family = family;
    face->file = file;
    // Only faces made purely of pictures count as colour. A scalable face with colour glyphs is
    // treated as an ordinary one and drawn as coverage.
    face->color = FT_HAS_COLOR(ft) && !FT_IS_SCALABLE(ft);
    if (face->color && ft->num_fixed_sizes > 0) {
        FT_Select_Size(ft, 0);
        // The strike's size is in 64ths of a pixel. Rasterise divides by it to find its scale.
        handles->strike = int(ft->available_sizes[0].y_ppem / 64);
    }
    hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
    hb_face_t* hbFace = hb_face_create(blob, unsigned(index));
    // Drops only this function's reference; the HarfBuzz face keeps its own on the blob, as the
    // font does on the face destroyed below.
    hb_blob_destroy(blob);
    // At least 1, since metrics and advances are divided by it.
    handles->unitsPerEm = float(std::max(1u, hb_face_get_upem(hbFace)));
    handles->hb = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    const int upem = int(handles->unitsPerEm);
    hb_font_set_scale(handles->hb, upem, upem);
    hb_font_extents_t extents{};
    if (hb_font_get_h_extents(handles->hb, &extents)) {
        face->ascender = float(extents.ascender) / handles->unitsPerEm;
        face->descender = float(extents.descender) / handles->unitsPerEm;
        // The descender is negative, so subtracting it adds its depth: 800, -200 and a gap of 200
        // in 1000 units give 1.2. Without horizontal extents the defaults in the class stay.
        face->lineHeight = float(extents.ascender - extents.descender + extents.line_gap) / handles->unitsPerEm;
    }
    face->handles = std::move(handles);
    // Faces are held by pointer, so growing the vector does not move a face that callers already
    // hold.
    faces.push_back(std::move(face));
    return faces.back().get();
}

// Fontconfig answers with the nearest font it has, even a poor one, so the answer is checked
// before it is opened. An empty family leaves the name open, a zero codepoint asks for no
// character, and `exactFamily` refuses substitutes. Null means nothing suitable was found or the
// file did not open.
FontFace* FontLibrary::Match(std::string_view family, bool bold, bool exactFamily, char32_t codepoint, bool wantColor) {
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    if (wantColor) FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    FcCharSet* chars = nullptr;
    if (codepoint) {
        chars = FcCharSetCreate();
        FcCharSetAddChar(chars, FcChar32(codepoint));
        FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    }
    // Both substitutions have to run before FcFontMatch: they apply the user's configuration and
    // fill in what the pattern leaves unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FontFace* face = nullptr;
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* matched = nullptr;
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetString(match, FC_FAMILY, 0, &matched);
        FcCharSet* has = nullptr;
        const bool hasChar = !codepoint || (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                                            FcCharSetHasChar(has, FcChar32(codepoint)));
        // Compared without regard to case, so "dosis" accepts "Dosis".
        const bool familyOk = !exactFamily || (matched && strcasecmp(reinterpret_cast<const char*>(matched),
                                                                     std::string(family).c_str()) == 0);
        // The file and family strings belong to `match`, so Open has to copy them before the
        // pattern is destroyed below.
        if (hasChar && familyOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            face =
                Open(reinterpret_cast<const char*>(file), index, matched ? reinterpret_cast<const char*>(matched) : "");
        FcPatternDestroy(match);
    }
    if (chars) FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    return face;
}

// Tries each name exactly and in order, and accepts a substitute only after all have failed. The
// result is stored under the list as written plus the weight, null included, so the warnings
// appear once per request.
FontFace* FontLibrary::Face(std::string_view families, bool bold) {
    const std::string key = std::string(families) + (bold ? "|b" : "|r");
    if (auto it = byRequest.find(key); it != byRequest.end()) return it->second;
    FontFace* found = nullptr;
    std::string_view rest = families;
    std::string_view first;
    while (!found && !rest.empty()) {
        const std::size_t comma = rest.find(',');
        // For "Quicksand, Dosis" the first pass takes "Quicksand" and leaves " Dosis", whose space
        // is trimmed on the next pass. Empty names, as in "A,,B", are skipped.
        std::string_view name = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (name.empty()) continue;
        if (first.empty()) first = name;
        found = Match(name, bold, true, 0, false);
    }
    if (!found) {
        // The substitute is chosen by the first name in the list, the one most wanted.
        found = Match(first, bold, false, 0, false);
        if (found)
            TextLog()
                .WithField("family", std::string(families))
                .WithField("using", found->Family())
                .Warn("font family is not installed");
    }
    if (!found) TextLog().Error("no font is installed; text is not drawn");
    byRequest[key] = found;
    return found;
}

FontFace* FontLibrary::EmojiFace() {
    // A separate flag, because a null `emoji` may also mean that the search was made and failed.
    if (!emojiLooked) {
        emojiLooked = true;
        emoji = Match(EmojiFamily, false, true, 0, false);
    }
    return emoji;
}

// Emoji try the emoji face first, even when `preferred` has a plain glyph for them. Other
// characters keep `preferred` if it can draw them, and only then is an installed face searched
// for.
FontFace* FontLibrary::FaceFor(char32_t codepoint, FontFace* preferred, bool bold) {
    if (IsEmoji(codepoint))
        if (FontFace* e = EmojiFace(); e && e->HasGlyph(codepoint)) return e;
    if (preferred && preferred->HasGlyph(codepoint)) return preferred;
    // The weight takes the lowest bit: U+0041 gives 0x82 for regular and 0x83 for bold.
    const std::uint64_t key = (std::uint64_t(codepoint) << 1) | (bold ? 1u : 0u);
    // A stored null means that no face has the character. The caller's own `preferred` is returned
    // then, as it can differ from call to call.
    if (auto it = byCodepoint.find(key); it != byCodepoint.end()) return it->second ? it->second : preferred;
    FontFace* found = Match("", bold, false, codepoint, false);
    // Match relied on Fontconfig's character list; this asks the opened face itself.
    if (found && !found->HasGlyph(codepoint)) found = nullptr;
    byCodepoint[key] = found;
    return found ? found : preferred;
}

// The ranges are broad and include both ends. A symbol in them that the emoji face lacks still
// falls back to the preferred face in FaceFor.
bool FontLibrary::IsEmoji(char32_t c) {
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
           (c >= 0x1F1E6 && c <= 0x1F1FF) || c == 0x2B50 || c == 0x23F0 || c == 0x231A || c == 0x231B;
}

// Overlaps IsEmoji: 0x1F3FB, for example, is true for both, so the two tests do not exclude each
// other.
bool FontLibrary::IsEmojiJoiner(char32_t c) {
    return c == 0x200D || c == 0xFE0F || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F);
}

}  // namespace Zestory
