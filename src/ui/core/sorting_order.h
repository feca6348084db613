#pragma once
// Draw order inside a window. A window's canvas takes its sorting order from its depth in the
// window stack; children that draw apart from that canvas (nested canvases, particles, sorting
// groups, world-space labels) carry a sorting-order element, which places its target at the
// window's order plus a fixed offset. The window collects them when it is initialised and hands
// them every new order.
//
//     Sparks: {ParticlesSortingOrderSetter: {particles: ., offset: 5}}   # window at 4000: 4005

#include "engine/particles/particle_system.h"
#include "engine/render/particle_renderer.h"
#include "engine/scene/component.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sorting_group.h"

namespace Zestory {

class ISortingOrderElement {
public:
    virtual ~ISortingOrderElement() = default;
    virtual void SetSortingOrder(int sortingOrder) = 0;
};

class AbstractSortingOrderElement : public Component, public ISortingOrderElement {
public:
    int offset = 0;
    void Describe(Fields& fields) override;
};

class NestedCanvasSortingOrderSetter : public AbstractSortingOrderElement {
public:
    Ref<Canvas> canvas;
    void SetSortingOrder(int sortingOrder) override;
    void Describe(Fields& fields) override;
};

class ParticlesSortingOrderSetter : public AbstractSortingOrderElement {
public:
    Ref<ParticleSystem> particles;
    void SetSortingOrder(int sortingOrder) override;
    void Describe(Fields& fields) override;

private:
    // Looked up on the particle system's object at the first call.
    Ref<ParticleRenderer> particlesRenderer;
};

class SortingGroupSortingOrderSetter : public AbstractSortingOrderElement {
public:
    Ref<SortingGroup> group;
    void SetSortingOrder(int sortingOrder) override;
    void Describe(Fields& fields) override;
};

// A label on a world-space canvas: the order goes to the canvas that draws it.
class RichTextSortingOrderSetter : public AbstractSortingOrderElement {
public:
    Ref<Text> text;
    void SetSortingOrder(int sortingOrder) override;
    void Describe(Fields& fields) override;
};

}  // namespace Zestory
