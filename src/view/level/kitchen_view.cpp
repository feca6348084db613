/*
 * Switches a kitchen room between its forms and, within a form, between the lobby's board and the
 * level's. KitchenView picks the form by its id and activates that object, while the form view
 * looks after its own boards, light, fog and editor drawing. A new KitchenView starts in form 1
 * with the lobby's board until SetForm is called again.
 */
#include "view/level/kitchen_view.h"

#include "engine/render/material.h"
#include "engine/scene/fields.h"
#include "engine/scene/transform.h"
#include "level/grid/grid.h"

namespace Zestory {

void KitchenFormView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("kitchenFormId", kitchenFormId);
    fields.Required("sizeView", sizeView);
    fields.Required("gridArena", gridArena);
    fields.Optional("gridMeta", gridMeta);
    fields.Optional("gridDrawer", gridDrawer);
    fields.Optional("fogEffect", fogEffect);
    fields.Optional("lightEffect", lightEffect);
    fields.Optional("playButtonAnchor", playButtonAnchor);
    fields.Optional("centerAnchor", centerAnchor);
}

void KitchenFormView::Created() { LazyInitialize(); }

Transform& KitchenFormView::Center() const { return centerAnchor ? *centerAnchor : GetTransform(); }

Transform& KitchenFormView::PlayButtonAnchor() const { return playButtonAnchor ? *playButtonAnchor : GetTransform(); }

// Reached from Created, SetForm and SetActive, whichever comes first; the flag lets the drawing be
// built once. A later change of kitchenFormId therefore doesn't resize it.
void KitchenFormView::LazyInitialize() {
    if (isInitialized) return;
    isInitialized = true;
    if (gridDrawer) gridDrawer->Init(GridSize(kitchenFormId));
}

void KitchenFormView::SetGridType(GridType type) {
    if (gridArena) gridArena->Object().SetActive(type == GridType::Arena);
    if (gridMeta) gridMeta->SetActive(type == GridType::Metagame);
}

// Swaps light for fog and leaves the scene object's own active flag alone; KitchenView::SetForm
// sets that.
void KitchenFormView::SetActive(bool active) {
    LazyInitialize();
    SetLight(active);
    SetFog(!active);
}

void KitchenFormView::SetLight(bool active) {
    if (lightEffect) lightEffect->SetActive(active);
}

void KitchenFormView::SetFog(bool active) {
    if (fogEffect) fogEffect->SetActive(active);
}

void KitchenFormView::SetFogEffectColor(const Color& color) {
    if (!fogEffect) return;
    auto* renderer = fogEffect->GetComponent<MeshRenderer>();
    if (!renderer) return;
    // GetMaterial makes this renderer's own copy the first time.
    renderer->GetMaterial().SetColor("_Color", color);
}

void KitchenView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("kitchenFormViews", kitchenFormViews);
}

void KitchenView::Created() { SetForm(1, KitchenFormView::GridType::Metagame); }

// Visits all the forms, so those not chosen are hidden but still initialized. If no form has the
// size, all are hidden and currentForm keeps its earlier value.
void KitchenView::SetForm(std::int32_t environmentSize, KitchenFormView::GridType gridType) {
    for (auto& form : kitchenFormViews) {
        if (!form) continue;
        const bool chosen = form->KitchenFormID() == environmentSize;
        if (chosen) {
            currentForm = form;
            form->SetGridType(gridType);
        }
        form->Object().SetActive(chosen);
        form->LazyInitialize();
    }
}

ZESTORY_COMPONENT(KitchenFormView);
ZESTORY_COMPONENT(KitchenView);

}  // namespace Zestory
