#pragma once
// A label: UTF-8 text with markup (engine/text/rich_text.h), wrapped and aligned in its rect,
// drawn in a bold rounded face with fallback faces for what it lacks and colour emoji.
//
// Glyphs are drawn at the size in pixels they show at, so the label is sharp at any window size.
// A label with `richText` off shows its text literally: use it for anything a player or the
// server wrote, such as names. Sizes (preferred width and height, the text's height) are
// valid right after `SetText`.
//
//     Text: {text: "<#FFB347>Gold</color> x3", fontSize: 48, alignment: MiddleLeft, outlineWidth: 4}

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/localized_text.h"
#include "engine/text/text_layout.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace Zestory {

// The picture of an inline sprite: its size, and how to read it (premultiplied RGBA, top row
// first), which is asked for only when the glyph atlas lacks it at the size drawn.
struct InlineSpritePicture {
    const void* key = nullptr;  // the same picture gives the same key
    int width = 0;
    int height = 0;
    std::function<void(std::vector<std::uint8_t>& rgbaTopDown)> read;
};

class Text : public Graphic, public ILayoutElement, public ITextLabel {
public:
    using SpriteLookup = std::function<std::optional<InlineSpritePicture>(const Text& label, const InlineItem& item)>;
    // Finds the pictures of <sprite> tags. By default: in the label's (or the tag's) sprite
    // asset, by name or index, or a sprite by its resource path. Gives back the lookup replaced.
    static SpriteLookup SetSpriteLookup(SpriteLookup lookup);

    const std::string& GetText() const { return text; }
    void SetText(std::string_view value) override;

    // Families in order of preference, as Fontconfig names them.
    std::string font = "Quicksand,Dosis";
    bool bold = true;
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1;
    // Shrink-to-fit: the largest size in [minSize, maxSize] at which the text fits its rect.
    bool autoSize = false;
    float minSize = 12;
    float maxSize = 72;
    // Canvas units; 0 draws no outline.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};
    // Off: markup shows as written.
    bool richText = true;
    // Characters past this count are not drawn (a typing effect); negative draws all.
    int maxVisibleCharacters = -1;
    // Sprites of <sprite name=..> without an asset of their own come from this sprite asset.
    std::string spriteAsset;

    // After changing a setting above in code.
    void SetSettingsDirty();
    void SetMaxVisibleCharacters(int count);

    // The shown characters without markup, and how many are not white space.
    std::string ParsedText() const;
    int CharacterCount();
    // The layout at the current rect, and the size the text takes in it.
    const TextLayout& Layout();
    float FontSizeInEffect() { return Layout().fontSize; }
    Vec2 TextSize() { return {Layout().width, Layout().height}; }

    float PreferredWidth() override;
    float PreferredHeight() override;
    float MinWidth() override { return 0; }
    float MinHeight() override { return 0; }
    // Preferred height when laid out at this width.
    float PreferredHeightAt(float width);

    const Texture* MainTexture() const override;
    void Describe(Fields& fields) override;

protected:
    void Enabled() override;
    void Disabled() override;
    void Cloned(const Component& original, const CloneMap& map) override;
    void OnPopulateMesh(UiMesh& mesh) override;
    void RectChanged() override;

private:
    void EnsureShaped();
    TextLayoutSettings Settings() const;
    void AtlasReshaped() { SetVerticesDirty(); }
    void AddGlyphQuads(UiMesh& mesh, float pixelScale, bool outlinePass);

    std::string text;
    ShapedText shaped;
    TextLayout layout;
    bool shapedDirty = true;
    bool layoutDirty = true;
    Vec2 layoutSize{-1, -1};
};

}  // namespace Zestory
