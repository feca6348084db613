#pragma once
// Masks: what lies outside a rect or a shape is neither drawn nor hit.
//
// `Mask` masks by the shape of the graphic on its object (a rounded panel, a circle): it uses
// the stencil buffer, so masks nest. `RectMask2D` clips to its rect, which costs nothing to
// draw but must not be rotated. Both also stop taps outside them.

#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/ui/graphic.h"

namespace Zestory {

class Canvas;

class Mask : public Component, public ICanvasRaycastFilter {
public:
    // Off: the mask's graphic only masks and is not itself shown.
    bool showMaskGraphic = true;

    bool IsRaycastLocationValid(const Vec2& screen, Canvas& canvas) override;
    void Describe(Fields& fields) override;

protected:
    void Enabled() override { Changed(); }
    void Disabled() override { Changed(); }

private:
    void Changed();
};

class RectMask2D : public Component, public ICanvasRaycastFilter {
public:
    // The rect in the canvas's space: min x, min y, max x, max y.
    Vec4 CanvasRect(Canvas& canvas) const;

    bool IsRaycastLocationValid(const Vec2& screen, Canvas& canvas) override;
    void Describe(Fields& fields) override;

protected:
    void Enabled() override { Changed(); }
    void Disabled() override { Changed(); }

private:
    void Changed();
};

}  // namespace Zestory
