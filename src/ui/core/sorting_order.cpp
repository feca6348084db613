/*
 * Each setter adds its own `offset` to the order it is handed and writes the sum to its target.
 * The sum starts from the incoming order every time, so repeated calls do not accumulate. A
 * missing target makes the call do nothing.
 */
#include "ui/core/sorting_order.h"

#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(NestedCanvasSortingOrderSetter);
ZESTORY_COMPONENT(ParticlesSortingOrderSetter);
ZESTORY_COMPONENT(SortingGroupSortingOrderSetter);
ZESTORY_COMPONENT(RichTextSortingOrderSetter);

void AbstractSortingOrderElement::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("offset", offset);
}

void NestedCanvasSortingOrderSetter::Describe(Fields& fields) {
    AbstractSortingOrderElement::Describe(fields);
    fields.Required("canvas", canvas);
}

void NestedCanvasSortingOrderSetter::SetSortingOrder(int sortingOrder) {
    if (auto* target = canvas.Get()) target->sortingOrder = sortingOrder + offset;
}

void ParticlesSortingOrderSetter::Describe(Fields& fields) {
    AbstractSortingOrderElement::Describe(fields);
    fields.Required("particles", particles);
}

void ParticlesSortingOrderSetter::SetSortingOrder(int sortingOrder) {
    // The lookup is repeated while no renderer is held, so one that appears after the first call
    // is still found.
    if (!particlesRenderer)
        if (auto* system = particles.Get()) particlesRenderer = system->GetComponent<ParticleRenderer>();
    if (auto* renderer = particlesRenderer.Get()) renderer->sortingOrder = sortingOrder + offset;
}

void SortingGroupSortingOrderSetter::Describe(Fields& fields) {
    AbstractSortingOrderElement::Describe(fields);
    fields.Required("group", group);
}

void SortingGroupSortingOrderSetter::SetSortingOrder(int sortingOrder) {
    if (auto* target = group.Get()) target->SetSortingOrder(sortingOrder + offset);
}

void RichTextSortingOrderSetter::Describe(Fields& fields) {
    AbstractSortingOrderElement::Describe(fields);
    fields.Required("text", text);
}

void RichTextSortingOrderSetter::SetSortingOrder(int sortingOrder) {
    // The canvas is asked for at each call, so a label moved to another canvas orders the new one.
    // Labels that share a canvas overwrite each other's order, and the last call wins.
    if (auto* label = text.Get())
        if (Canvas* canvas = label->GetCanvas()) canvas->sortingOrder = sortingOrder + offset;
}

}  // namespace Zestory
