#pragma once
// A bar picture whose ends keep their shape while it fills: the sprite is always drawn
// nine-sliced and the nine slices are cut along `fillDirection` at the fill amount, so a rounded
// bar 30 % full shows its whole left cap, a stretched middle and a cut, never a squeezed sprite.
// Everything else (sprites, colour, material, preferred size, the alpha hit test) is the image's.
//
//     SlicedFilledImage: {sprite: ui/Art/BarFill, fillDirection: Right, fillAmount: 0.3}
//
// `SliderFilledImage` pairs one with a slider to make an on/off switch.

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

namespace Zestory {

class SlicedFilledImage : public UI::Image {
public:
    enum class FillDirection { Right, Left, Up, Down };

    FillDirection fillDirection = FillDirection::Right;

    void Describe(Fields& fields) override;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    // One slice, cut along the fill direction to its own share `fill` of it.
    void AddFilledQuad(UiMesh& mesh, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, float fill) const;
};

class SliderFilledImage : public Component {
public:
    void Set(bool isOn);

    void Describe(Fields& fields) override;

private:
    Ref<Slider> slider;
    Ref<SlicedFilledImage> filledImage;
};

}  // namespace Zestory
