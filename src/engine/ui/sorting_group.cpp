/*
 * Pushes one sorting order onto every renderer below its object, and pushes it again in LateUpdate
 * once the scene's hierarchy version differs from the one last applied.
 */
#include "engine/ui/sorting_group.h"

#include "engine/scene/fields.h"
#include "engine/scene/renderer.h"
#include "engine/scene/scene.h"

namespace Zestory {

ZESTORY_COMPONENT(SortingGroup);

void SortingGroup::SetSortingOrder(int value) {
    if (value == sortingOrder) return;
    sortingOrder = value;
    // While inactive the group just keeps the value; Enabled applies it later.
    if (IsActiveAndEnabled()) Apply();
}

void SortingGroup::Apply() {
    appliedVersion = GetScene().HierarchyVersion();
    for (Renderer* r : Object().GetComponentsInChildren<Renderer>(true)) r->sortingOrder = sortingOrder;
}

void SortingGroup::LateUpdate() {
    if (appliedVersion != GetScene().HierarchyVersion()) Apply();
}

void SortingGroup::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("sortingOrder", sortingOrder);
}

}  // namespace Zestory
