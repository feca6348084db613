/*
 * Switches a configured list of scene objects on or off together, once at creation and again on
 * request.
 */
#include "ui/widgets/cheats_controller.h"

#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(CheatsController);

void CheatsController::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("cheatsObjects", cheatsObjects);
}

void CheatsController::SetObjectsActive(bool active) {
    for (const auto& object : cheatsObjects)
        if (object) object->SetActive(active);
}

}  // namespace Zestory
