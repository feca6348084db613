/*
 * Implements the small interface helpers. LayoutAdjuster and WorldUICanvas look up components of
 * their own object on first use and keep references to them, while the pointer query, the blocker
 * and the button settings pass straight through to the scene or the fields.
 */
#include "ui/core/ui_infrastructure.h"

#include "engine/scene/scene.h"
#include "ui/core/function_type_names.h"

namespace Zestory {

ZESTORY_COMPONENT(LayoutAdjuster);
ZESTORY_COMPONENT(WorldUICanvas);

void LayoutAdjuster::TryInit() {
    if (isInited) return;
    isInited = true;
    contentSizeFitter = Object().GetComponent<ContentSizeFitter>();
    verticalLayoutGroup = Object().GetComponentExact<VerticalLayoutGroup>();
    horizontalLayoutGroup = Object().GetComponentExact<HorizontalLayoutGroup>();
}

// References that TryInit has not filled, or found no component for, are skipped.
void LayoutAdjuster::SetEnabled(bool isEnabled) {
    if (auto* c = contentSizeFitter.Get()) c->SetEnabled(isEnabled);
    if (auto* v = verticalLayoutGroup.Get()) v->SetEnabled(isEnabled);
    if (auto* h = horizontalLayoutGroup.Get()) h->SetEnabled(isEnabled);
}

// The rebuild runs between switching on and switching off; calling TryInit first covers an owner
// that has not done so.
void LayoutAdjuster::Refresh() {
    TryInit();
    SetEnabled(true);
    if (RectTransform* rect = Object().GetRectTransform()) LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    SetEnabled(false);
}

const PointerEventData* CustomInputModule::GetPointerEventData(const Scene& scene, int id) {
    const EventSystem* input = EventSystem::Of(scene);
    return input ? input->LastEvent(id) : nullptr;
}

Canvas* WorldUICanvas::GetCanvas() {
    if (!canvas) canvas = Object().GetComponent<Canvas>();
    return canvas.Get();
}

void BaseBlocker::SetIsActive(bool value) {
    isActive = value;
    Object().SetActive(value);
}

void ButtonPointer::Describe(Fields& fields) {
    fields.Enum("FunctionType", functionType, FunctionTypeNames);
    fields.Value("EffectTime", EffectTime);
    fields.Value("EndScale", EndScale);
}

}  // namespace Zestory
