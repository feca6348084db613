/*
 * Builds the mesh of a partly filled sprite and ties such an image to a slider. Mesh building has
 * three paths: a plain rectangle without a sprite, one cut quad for a sprite without borders, and
 * up to nine cut quads for a bordered one. In the last path the overall fill amount is converted
 * into a separate share for each slice, and the quad helper does the cutting.
 */
#include "ui/widgets/sliced_filled_image.h"

#include "engine/scene/fields.h"

namespace Zestory {

ZESTORY_COMPONENT(SlicedFilledImage);
ZESTORY_COMPONENT(SliderFilledImage);

namespace {

// The numbers must match the order of the enumerators in `FillDirection`.
constexpr EnumName FillDirectionNames[] = {{"Right", 0}, {"Left", 1}, {"Up", 2}, {"Down", 3}};
// Below this share nothing is drawn.
constexpr float MinFill = 0.001f;

}  // namespace

void SlicedFilledImage::Describe(Fields& fields) {
    UI::Image::Describe(fields);
    fields.Enum("fillDirection", fillDirection, FillDirectionNames);
}

// Position and texture coordinates are cut by the same share, so the picture is cropped and not
// squeezed. From x = 0 to 100 with fill 0.3, Right keeps 0 to 30 and Left keeps 70 to 100. A fill
// of 1 or more leaves the quad whole.
void SlicedFilledImage::AddFilledQuad(UiMesh& mesh, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, float fill) const {
    if (fill < 1) switch (fillDirection) {
            case FillDirection::Right:
                max.x = min.x + (max.x - min.x) * fill;
                uvMax.x = uvMin.x + (uvMax.x - uvMin.x) * fill;
                break;
            case FillDirection::Left:
                min.x = max.x - (max.x - min.x) * fill;
                uvMin.x = uvMax.x - (uvMax.x - uvMin.x) * fill;
                break;
            case FillDirection::Up:
                max.y = min.y + (max.y - min.y) * fill;
                uvMax.y = uvMin.y + (uvMax.y - uvMin.y) * fill;
                break;
            case FillDirection::Down:
                min.y = max.y - (max.y - min.y) * fill;
                uvMin.y = uvMax.y - (uvMax.y - uvMin.y) * fill;
                break;
        }
    mesh.AddQuad(min, max, uvMin, uvMax, color);
}

void SlicedFilledImage::OnPopulateMesh(UiMesh& mesh) {
    const RectTransform::Rect rect = Rect().GetRect();
    const Sprite* s = ActiveSprite();
    if (!s) {
        // A plain rect of the colour, whatever the fill.
        UI::SpriteMesh::Simple(mesh, rect, {0, 0, 1, 1}, color);
        return;
    }
    const float amount = FillAmount();
    if (amount < MinFill) return;
    const Vec4 uv = s->UvRect();
    if (!s->HasBorder()) {
        AddFilledQuad(mesh, rect.min, rect.Max(), {uv.x, uv.y}, {uv.z, uv.w}, amount);
        return;
    }
    const Vec2 texture = s->texture ? s->texture->Size() : s->rectSize;
    // Texture borders are pixels divided by the texture size, while the borders on screen are
    // scaled and adjusted to the rectangle separately below. The two sets of lines pair up by
    // index.
    const Vec4 inner{uv.x + s->border.x / texture.x, uv.y + s->border.y / texture.y, uv.z - s->border.z / texture.x,
                     uv.w - s->border.w / texture.y};
    const Vec4 border = UI::SpriteMesh::AdjustedBorders(s->border / PixelsPerUnit(), rect.size);
    const Vec2 max = rect.Max();
    const Vec2 lines[4] = {rect.min, rect.min + Vec2(border.x, border.y), max - Vec2(border.z, border.w), max};
    const Vec2 uvs[4] = {{uv.x, uv.y}, {inner.x, inner.y}, {inner.z, inner.w}, {uv.z, uv.w}};

    const bool alongX = fillDirection == FillDirection::Right || fillDirection == FillDirection::Left;
    const bool reversed = fillDirection == FillDirection::Left || fillDirection == FillDirection::Down;
    const int axis = alongX ? 0 : 1;
    const float start = lines[0][axis];
    const float total = lines[3][axis] - start;
    // A rectangle with no length along the fill axis would divide by zero; with 1 all its slices
    // start at 0.
    const float k = total > 0 ? 1 / total : 1;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!fillCenter && x == 1 && y == 1) continue;
            const int i = alongX ? x : y;
            float sliceStart = (lines[i][axis] - start) * k;
            float sliceEnd = (lines[i + 1][axis] - start) * k;
            // Measures the slice from the opposite end, so the rest of the loop needs no
            // direction: a slice from 0.9 to 1 becomes one from 0 to 0.1.
            if (reversed) {
                const float from = 1 - sliceEnd;
                sliceEnd = 1 - sliceStart;
                sliceStart = from;
            }
            // For a bar 100 long with caps of 10 and amount 0.3, the first cap gets 0.3 / 0.1 = 3
            // and is drawn whole, the middle gets 0.2 / 0.8 = 0.25, and the last cap starts at 0.9
            // and is skipped.
            if (sliceStart >= amount) continue;
            // A slice of no length (a zero border) is emitted whole.
            const float fill = sliceEnd > sliceStart ? (amount - sliceStart) / (sliceEnd - sliceStart) : 1.0f;
            AddFilledQuad(mesh, {lines[x].x, lines[y].y}, {lines[x + 1].x, lines[y + 1].y}, {uvs[x].x, uvs[y].y},
                          {uvs[x + 1].x, uvs[y + 1].y}, fill);
        }
}

void SliderFilledImage::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("slider", slider);
    fields.Required("filledImage", filledImage);
}

// Both parts are written here, so the switch shows the same state on each.
void SliderFilledImage::Set(bool isOn) {
    const float value = isOn ? 1.0f : 0.0f;
    slider->SetValue(value);
    filledImage->SetFillAmount(value);
}

}  // namespace Zestory
