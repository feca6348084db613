/*
 * Exposes Click as a named operation, so a button can call it.
 */
#include "ui/core/ui_states.h"

namespace Zestory {

ZESTORY_COMPONENT(UiClickableElement);

void UiClickableElement::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Operation("Click", &UiClickableElement::Click);
}

}  // namespace Zestory
