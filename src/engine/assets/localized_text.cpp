/*
 * Shows a translated term when the component is created, on the label of the object in `textComp`
 * or else of its own object.
 */
#include "engine/assets/localized_text.h"

#include "engine/assets/term_localization.h"
#include "engine/scene/fields.h"

namespace Zestory::VexoGame::UI {

ZESTORY_COMPONENT(UI_LocalizedTextBase);

void UI_LocalizedTextBase::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("textId", textId);
    fields.Optional("textComp", textComp);
}

void UI_LocalizedTextBase::Created() {
    SceneObject* target = textComp ? textComp.Get() : &Object();
    // An object without a label is passed over without an error.
    if (auto* label = target->GetComponent<ITextLabel>()) label->SetText(LocalizationManager::GetText(textId));
}

}  // namespace Zestory::VexoGame::UI
