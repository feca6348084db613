#pragma once
// A component that draws. The render module (engine/render/graphics.h) defines `RenderContext`
// and, in the scene's draw phase, calls `Draw` on renderers that are active and enabled: once
// for each camera whose culling mask holds the object's layer, or, for a renderer drawn over
// the screen, once in the overlay pass after every camera. See engine/render/render_context.h
// for the order of a pass. Drawing changes no game state.

#include "engine/scene/component.h"

namespace Zestory {

class RenderContext;

class Renderer : public Component {
public:
    // Among transparent requests, and among opaque ones of one queue: lower orders draw first.
    int sortingOrder = 0;

    virtual void Draw(RenderContext& context) = 0;
    // Drawn once after every camera, in screen pixels from the bottom left (a canvas that
    // overlays the screen), instead of by the cameras that see its layer.
    virtual bool ScreenOverlay() const { return false; }
};

}  // namespace Zestory
