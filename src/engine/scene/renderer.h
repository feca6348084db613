#pragma once
// A component that draws. The render module defines `RenderContext` and, in the scene's draw
// phase, calls `Draw` on renderers that are active and enabled, in its own order.

#include "engine/scene/component.h"

namespace Zestory {

class RenderContext;

class Renderer : public Component {
public:
    // Within one layer, lower orders draw first.
    int sortingOrder = 0;

    virtual void Draw(RenderContext& context) = 0;
};

}  // namespace Zestory
